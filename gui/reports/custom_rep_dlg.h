// The custom report's lines (report 65, record file 44): for each of the 50
// lines its source (none, a financial total, a time period), its total
// number (998 a cut line, 999 a subtotal), the red mark, its part in
// subtotals and its descriptor, ten lines a page.
#pragma once
#include <array>
#include <cstdint>

#include "gui/reports/report_pgm_form.h"

// One line of the custom report (24 bytes of record file 44).
inline constexpr int kCustomRecLen = 24, kCustomDescLen = 17, kCustomLines = 50;
inline constexpr int kCustomSourceAt = 17, kCustomTotalAt = 18, kCustomFlagsAt = 20;
inline constexpr uint8_t kCustomRed = 0x02;
inline constexpr int kCustomCutLine = 998, kCustomSubtotal = 999;

// The working copy of the line being edited.
extern uint8_t p_CustomRpt[kCustomRecLen];

class P_CustomRepDlg : public ReportPgmForm {
  Q_OBJECT

 public:
  explicit P_CustomRepDlg(QWidget* parent = nullptr, const char* name = nullptr);

  int page = 0;
  int line = 0;

 public slots:
  virtual void CustomRep_win_create(int page);
  virtual void CustomRep_Rpt_Btn_clicked(int row);
  virtual void CustomRep_Ttl_Btn_clicked(int row);
  virtual void CustomRep_Red_Btn_YN_clicked(int row);
  virtual void CustomRep_Add_Btn_clicked(int row);
  virtual void CustomRep_Dsc_Btn_clicked(int row);
  virtual void CustomRep_PageUp_clicked();
  virtual void CustomRep_PageDn_clicked();
  virtual void CustomRep_Close_clicked();
  virtual void languageChange();

 protected:
  void PageUp() override { CustomRep_PageUp_clicked(); }
  void PageDown() override { CustomRep_PageDn_clicked(); }
  void Close() override { CustomRep_Close_clicked(); }

 private:
  void init();
  bool Read(int row);
  void Write();
  void ShowRow(int row);

  std::array<QLabel*, kRows> cnt_{};
  std::array<QPushButton*, kRows> rpt_{};
  std::array<QPushButton*, kRows> ttl_{};
  std::array<QPushButton*, kRows> red_{};
  std::array<QPushButton*, kRows> add_{};
  std::array<QPushButton*, kRows> dsc_{};
  std::array<QLabel*, 6> headers_{};
};

void RunCustomRep(QWidget* parent);
