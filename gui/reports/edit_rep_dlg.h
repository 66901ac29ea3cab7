// The financial and employee report lines: for each line of report 1
// (financial, flag file 53) or report 13 (employees, flag file 54) whether
// it is printed and whether in red, ten lines a page.
#pragma once
#include <array>
#include <cstdint>

#include "gui/reports/report_pgm_form.h"

class P_EditRepDlg : public ReportPgmForm {
  Q_OBJECT

 public:
  static constexpr int kFinancial = 1, kEmployee = 2;
  static constexpr uint8_t kPrint = 0x02, kRed = 0x04;

  explicit P_EditRepDlg(QWidget* parent = nullptr, const char* name = nullptr);

  int page = 0;
  int kind = kFinancial;
  int line = 0;  // page * 10 + row of the line last touched

 public slots:
  virtual void EditRep_win_create(int page, int kind);
  virtual void EditRep_Prt_Btn_YN_clicked(int row);
  virtual void EditRep_Red_Btn_YN_clicked(int row);
  virtual void EditRep_PageUp_clicked();
  virtual void EditRep_PageDn_clicked();
  virtual void EditRep_Close_clicked();
  virtual void languageChange();

 protected:
  void PageUp() override { EditRep_PageUp_clicked(); }
  void PageDown() override { EditRep_PageDn_clicked(); }
  void Close() override { EditRep_Close_clicked(); }

 private:
  void init();
  int Lines() const;
  int FlagFile() const;
  void Toggle(int row, uint8_t bit, QPushButton* toggle);

  std::array<QLabel*, kRows> cnt_{};
  std::array<QLabel*, kRows> dsc_{};
  std::array<QPushButton*, kRows> prt_{};
  std::array<QPushButton*, kRows> red_{};
  QLabel* cntLbl_ = nullptr;
  QLabel* dscLbl_ = nullptr;
  QLabel* prtLbl_ = nullptr;
  QLabel* redLbl_ = nullptr;
};

// The program menu's entry: the editor of `kind` run modally over `parent`.
void RunEditRep(QWidget* parent, int kind);
