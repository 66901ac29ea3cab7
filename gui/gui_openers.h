// The screen's opener role: the report, program and system screens the
// engine and the reports open, each run modally inside the call. The report
// range, terminal selection, report display and the X/Z of the open report
// selection are in gui/reports/ (report_range.cpp, reg_select.cpp,
// report_display.cpp, report_select.cpp); the result and progress forms in
// bridge_entry.cpp; the journal report's choice, a delivery account's last
// orders, the PLU pickers and the memory allocation screen in
// bridge_openers.cpp.
#pragma once
#include <cstdint>

#include "store/bridge_openers.h"

class GuiOpeners : public virtual ScreenOpenerRole {
 public:
  int GetRangeInput(uint8_t scan, int lower, int upper, int length, char* from, char* to) override;
  int GetRegSelect(uint8_t ticked[32]) override;
  int GetEJSelect() override;
  void ShowDspInfo(const int* results, int count) override;
  int CreateProgress(unsigned long kind, uint8_t* file) override;
  // The report display: lines, page buttons and the modal run of the
  // registered display.
  void AddReportLine(const char* text) override;
  void XzRptSetEnable(int flag) override;
  void ShowRpt() override;
  int GetRptXz() override;
  int ShowLastOrder() override;
  int Search_Plu_Desc(uint8_t plu[9]) override;
  int GetSideGrpPluCode(uint8_t plu[9]) override;
  int ResetMemAlloc() override;
};
