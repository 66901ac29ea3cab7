// The string reports (reports 61 to 64, record file 30): for each of the 24
// steps of a chain its run mode (X, Z or the run's own), report level,
// report and whether the operator confirms it first, and the chain's
// descriptor; ten steps a page, the pages of the four chains in a ring.
#pragma once
#include <array>
#include <cstdint>

#include "gui/reports/report_pgm_form.h"
#include "reports/report_string.h"

// The working copy of the string report shown.
extern uint8_t p_StringRpt[kStrRptSize];

class P_StringRepDlg : public ReportPgmForm {
  Q_OBJECT

 public:
  static constexpr int kReports = 4, kPages = 3, kDescLen = 25;
  static constexpr uint8_t kPrompt = 0x08;

  explicit P_StringRepDlg(QWidget* parent = nullptr, const char* name = nullptr);

  int report = 0;
  int page = 0;
  int step = 0;

 public slots:
  virtual void StringRep_win_create(int report, int page);
  virtual void StringRep_RepNo_Btn_clicked();
  virtual void StringRep_Desc_Btn_clicked();
  virtual void StringRep_XnZ_Btn_clicked(int row);
  virtual void StringRep_Lvl_Btn_clicked(int row);
  virtual void StringRep_Rpt_Btn_clicked(int row);
  virtual void StringRep_Pse_Btn_clicked(int row);
  virtual void StringRep_PageUp_clicked();
  virtual void StringRep_PageDn_clicked();
  virtual void StringRep_Close_clicked();
  virtual void languageChange();

 protected:
  void PageUp() override { StringRep_PageUp_clicked(); }
  void PageDown() override { StringRep_PageDn_clicked(); }
  void Close() override { StringRep_Close_clicked(); }

 private:
  void init();
  bool Step(int row);
  void Write();
  void ShowRow(int row);

  QLabel* repNoLbl_ = nullptr;
  QPushButton* repNo_ = nullptr;
  QLabel* descLbl_ = nullptr;
  QPushButton* desc_ = nullptr;
  std::array<QLabel*, 7> headers_{};
  std::array<QLabel*, kRows> cnt_{};
  std::array<QPushButton*, kRows> xnz_{};
  std::array<QPushButton*, kRows> lvl_{};
  std::array<QPushButton*, kRows> rpt_{};
  std::array<QLabel*, kRows> dsc_{};
  std::array<QPushButton*, kRows> pse_{};
};

void RunStringRep(QWidget* parent);
