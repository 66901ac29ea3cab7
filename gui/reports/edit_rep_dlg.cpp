/*
 * Edits the print and red marks of the report lines, one flag byte per line, in the file that
 * `kind` selects. EditRep_win_create stores page and kind and fills the rows; the constructor
 * leaves them unfilled, so it has to be called before the dialog is run. A tap goes through
 * Toggle, which reads the byte, changes one bit and writes it back at once. Close therefore has
 * nothing to save.
 */
#include "gui/reports/edit_rep_dlg.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <cstdio>

#include "devices/device_layer.h"
#include "entry/text_conv.h"
#include "store/record_files.h"

namespace {

constexpr int kFinLines = 196, kEmpLines = 123;
// Names are read at their full 20 bytes, but only the first 17 are shown.
constexpr int kDescLen = 20, kDescShown = 17;
constexpr const char* kReportNames[] = {"FINANCIAL REPORT", "EMPLOYEE REPORT"};

}  // namespace

P_EditRepDlg::P_EditRepDlg(QWidget* parent, const char* name) : ReportPgmForm(parent, name ? name : "P_EditRepDlg", 44) {
  title_->setObjectName("EditRep_Label");
  cntLbl_ = Header("EditRep_Cnt_Lbl", 10, 90);
  dscLbl_ = Header("EditRep_Dsc_Lbl", 110, 300);
  prtLbl_ = Header("EditRep_Prt_Lbl", 420, 170);
  redLbl_ = Header("EditRep_Red_Lbl", 600, 170);
  LabelColumn("EditRep_Cnt", 10, 90, cnt_);
  LabelColumn("EditRep_Dsc", 110, 300, dsc_);
  for (QLabel* l : dsc_) l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QButtonGroup* prt = Column("EditRep_Prt_GBtn_YN", "EditRep_Prt_TBtn_YN", 420, 170, true, prt_);
  QButtonGroup* red = Column("EditRep_Red_GBtn_YN", "EditRep_Red_TBtn_YN", 600, 170, true, red_);
  pageUp_->setObjectName("EditRep_PageUp");
  pageDn_->setObjectName("EditRep_PageDn");
  close_->setObjectName("EditRep_Close");
  connect(prt, &QButtonGroup::idClicked, this, &P_EditRepDlg::EditRep_Prt_Btn_YN_clicked);
  connect(red, &QButtonGroup::idClicked, this, &P_EditRepDlg::EditRep_Red_Btn_YN_clicked);
  languageChange();
  init();
}

void P_EditRepDlg::init() { page = line = 0; }

void P_EditRepDlg::languageChange() {}

// Lines and FlagFile both follow `kind`, so the line count and the file change together. Any value
// other than kFinancial counts as the employee report.
int P_EditRepDlg::Lines() const { return kind == kFinancial ? kFinLines : kEmpLines; }
int P_EditRepDlg::FlagFile() const { return kind == kFinancial ? F_EDIT_FIN_RPT : F_EDIT_EMP_RPT; }

void P_EditRepDlg::EditRep_win_create(int shown, int k) {
  // Page and kind are stored first because Lines() and FlagFile() below depend on them.
  page = shown;
  kind = k;
  char title[48];
  std::snprintf(title, sizeof title, "EDIT %s", kReportNames[kind == kFinancial ? 0 : 1]);
  title_->setText(toUniString2(title, 0));
  cntLbl_->setText("TTL#");
  dscLbl_->setText("DESCRIPTOR");
  prtLbl_->setText("PRINT");
  redLbl_->setText("RED");
  const int descFile = kind == kFinancial ? F_FINRPT_MSG : F_CLKRPT_MSG;
  for (int r = 0; r < kRows; ++r) {
    const int n = page * kRows + r;
    const bool shownRow = n < Lines();
    if (shownRow) {
      // Starting from 0 shows both marks as off if the flag cannot be read.
      uint8_t flag = 0;
      GetFileRec(FlagFile(), uint16_t(n), 1, &flag, 1);
      char number[16];
      std::snprintf(number, sizeof number, "%03d", n + 1);
      cnt_[size_t(r)]->setText(number);
      uint8_t desc[kDescLen] = {};
      GetFileRec(descFile, uint16_t(n), 1, desc, sizeof desc);
      dsc_[size_t(r)]->setText(FieldText(desc, kDescShown));
      SetYesNo(prt_[size_t(r)], flag & kPrint);
      SetYesNo(red_[size_t(r)], flag & kRed);
    }
    cnt_[size_t(r)]->setVisible(shownRow);
    dsc_[size_t(r)]->setVisible(shownRow);
    prt_[size_t(r)]->setVisible(shownRow);
    red_[size_t(r)]->setVisible(shownRow);
  }
  SetBottomCaptions();
}

void P_EditRepDlg::Toggle(int row, uint8_t bit, QPushButton* toggle) {
  doTouchBuzzer();
  line = page * kRows + row;
  // Rows past the report's last line have no flag byte to change.
  if (line >= Lines()) return;
  uint8_t flag = 0;
  if (GetFileRec(FlagFile(), uint16_t(line), 1, &flag, 1) < 0) return;
  const bool on = toggle->isChecked();
  // Changes the one bit and keeps the other mark: a flag of 0x06 with print switched off becomes
  // 0x04, still red.
  flag = on ? uint8_t(flag | bit) : uint8_t(flag & ~bit);
  SetYesNo(toggle, on);
  PutFileRec(FlagFile(), uint16_t(line), 1, &flag, 1);
}

void P_EditRepDlg::EditRep_Prt_Btn_YN_clicked(int row) { Toggle(row, kPrint, prt_[size_t(row)]); }
void P_EditRepDlg::EditRep_Red_Btn_YN_clicked(int row) { Toggle(row, kRed, red_[size_t(row)]); }

void P_EditRepDlg::EditRep_PageUp_clicked() {
  doTouchBuzzer();
  // Gives the last page's number, 19 for 196 lines and 12 for 123. This holds as long as the line
  // count is not a multiple of kRows; an exact multiple would add an empty page.
  const int last = Lines() / kRows;
  EditRep_win_create(page == 0 ? last : page - 1, kind);
}

void P_EditRepDlg::EditRep_PageDn_clicked() {
  doTouchBuzzer();
  const int last = Lines() / kRows;
  EditRep_win_create(page >= last ? 0 : page + 1, kind);
}

void P_EditRepDlg::EditRep_Close_clicked() {
  doTouchBuzzer();
  accept();
}

void RunEditRep(QWidget* parent, int kind) {
  P_EditRepDlg dlg(parent);
  dlg.page = 0;
  dlg.kind = kind;
  // Needed before exec: it puts the captions, names and marks of the chosen report into the rows.
  dlg.EditRep_win_create(0, kind);
  dlg.exec();
}
