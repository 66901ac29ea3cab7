/*
 * Edits the string report chains on paged rows of step buttons, using p_StringRpt as the one
 * working copy of the record shown. StringRep_win_create loads a chain and draws a page; the row
 * handlers turn a row into a step with Step(), change that step's bytes, save the whole record
 * with Write() and redraw. Each change is stored at once, so closing has nothing left to save.
 * Paging past either end of a chain moves on to the neighbouring chain.
 */
#include "gui/reports/string_rep_dlg.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/text_conv.h"
#include "gui/menus.h"
#include "reports/report_pgm_texts.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/record_files.h"
#include "store/report_short_names.h"
#include "system/dialog_parts.h"

// Each step takes three bytes, flags, level and report, so step 5 is at bytes 15 to 17. The
// chain's name starts at kStrRptNameAt.
uint8_t p_StringRpt[kStrRptSize] = {};

namespace {

constexpr const char* xStringRptNo[] = {"1", "2", "3", "4"};
constexpr const char* xStringRptLevel[] = {"0", "1", "2", "3", "4", "5"};
constexpr uint16_t kReportList = 62;
constexpr int kLastReport = 69, kShortNameLen = 15;
// Bits 1 and 2 of the flags byte hold the run mode; bit 3 is kPrompt and must survive a change of
// mode.
constexpr uint8_t kModeMask = 0x06;
// Reports that only ever read: their steps run as X.
constexpr int kReadOnly[] = {7, 8, 9, 20, 21, 23, 48, 50, 70};

// Takes the decimal report number, so the stored byte must go through BcdByte first.
bool ReadOnly(int report) { return std::find(std::begin(kReadOnly), std::end(kReadOnly), report) != std::end(kReadOnly); }

uint8_t& Flags(int step) { return p_StringRpt[3 * step]; }
uint8_t& Level(int step) { return p_StringRpt[3 * step + 1]; }
// The report number is kept as BCD: report 47 is stored as 0x47.
uint8_t& Report(int step) { return p_StringRpt[3 * step + 2]; }

}  // namespace

// init() loads the first chain, so it runs after the rows and headers it fills have been created.
// The group ids arrive in the slots as row numbers.
P_StringRepDlg::P_StringRepDlg(QWidget* parent, const char* name)
    : ReportPgmForm(parent, name ? name : "P_StringRepDlg", 82) {
  title_->setObjectName("StringRep_Label");
  repNoLbl_ = MakeLabel(this, "StringRep_RepNo_Lbl", 10, 44, 180, 34);
  repNo_ = MakeButton(this, "StringRep_RepNo_Btn", 190, 44, 60, 34);
  descLbl_ = MakeLabel(this, "StringRep_Desc_Lbl", 270, 44, 130, 34);
  desc_ = MakeButton(this, "StringRep_Desc_Btn", 400, 44, 390, 34);
  constexpr int kX[] = {10, 60, 170, 260, 330, 650}, kW[] = {45, 105, 85, 65, 315, 140};
  headers_[0] = Header("StringRep_Cnt_Lbl", kX[0], kW[0]);
  headers_[1] = Header("StringRep_XnZ_Lbl", kX[1], kW[1]);
  headers_[2] = Header("StringRep_Lvl", kX[2], kW[2]);
  headers_[3] = Header("StringRep_Rpt_Lbl", kX[3], kW[3]);
  headers_[4] = Header("StringRep_Dsc_Lbl", kX[4], kW[4]);
  headers_[5] = Header("StringRep_Pse_Lbl", kX[5], kW[5]);
  LabelColumn("StringRep_Cnt", kX[0], kW[0], cnt_);
  QButtonGroup* xnz = Column("StringRep_XnZ_GBtn", "StringRep_XnZ", kX[1], kW[1], false, xnz_);
  QButtonGroup* lvl = Column("StringRep_Lvl_GBtn", "StringRep_Lvl", kX[2], kW[2], false, lvl_);
  QButtonGroup* rpt = Column("StringRep_Rpt_GBtn", "StringRep_Rpt", kX[3], kW[3], false, rpt_);
  LabelColumn("StringRep_Dsc", kX[4], kW[4], dsc_);
  QButtonGroup* pse = Column("StringRep_Pse_GBtn", "StringRep_Pse", kX[5], kW[5], true, pse_);
  pageUp_->setObjectName("StringRep_PageUp");
  pageDn_->setObjectName("StringRep_PageDn");
  close_->setObjectName("StringRep_Close");
  connect(repNo_, &QPushButton::clicked, this, &P_StringRepDlg::StringRep_RepNo_Btn_clicked);
  connect(desc_, &QPushButton::clicked, this, &P_StringRepDlg::StringRep_Desc_Btn_clicked);
  connect(xnz, &QButtonGroup::idClicked, this, &P_StringRepDlg::StringRep_XnZ_Btn_clicked);
  connect(lvl, &QButtonGroup::idClicked, this, &P_StringRepDlg::StringRep_Lvl_Btn_clicked);
  connect(rpt, &QButtonGroup::idClicked, this, &P_StringRepDlg::StringRep_Rpt_Btn_clicked);
  connect(pse, &QButtonGroup::idClicked, this, &P_StringRepDlg::StringRep_Pse_Btn_clicked);
  languageChange();
  init();
}

void P_StringRepDlg::init() { StringRep_win_create(0, 0); }

void P_StringRepDlg::languageChange() { setWindowTitle("String Report Programming"); }

// Three pages of ten rows give 30 places for 24 steps. On page 2, row 3 is step 23 and row 4 would
// be 24, which is refused. Callers must stop on false, since step is then outside the chain.
bool P_StringRepDlg::Step(int row) {
  step = page * kRows + row;
  return step >= 0 && step < kStrRptSteps;
}

void P_StringRepDlg::Write() { PutFileRec(F_STR_REP, uint16_t(report), 1, p_StringRpt, kStrRptSize); }

void P_StringRepDlg::ShowRow(int row) {
  const size_t r = size_t(row);
  const int s = page * kRows + row;
  char text[16];
  std::snprintf(text, sizeof text, "%02d", s + 1);
  cnt_[r]->setText(text);
  // Flags of 0x0A give mode 1 with the prompt bit set. Mode 3 has no caption and shows blank.
  const int mode = (Flags(s) >> 1) & 3;
  xnz_[r]->setText(mode < 3 ? StringXnZ[mode] : "");
  std::snprintf(text, sizeof text, "%d", Level(s) & 0x0F);
  lvl_[r]->setText(text);
  const int n = BcdByte(Report(s));
  std::snprintf(text, sizeof text, "%02d", n);
  rpt_[r]->setText(text);
  // Names are stored from report 1 on, hence n - 1; an empty step, report 0, shows no name.
  dsc_[r]->setText(n >= 1 && n <= kLastReport ? FieldText(apubRepName[n - 1], kShortNameLen) : QString());
  SetYesNo(pse_[r], Flags(s) & kPrompt);
  xnz_[r]->setEnabled(!ReadOnly(n));
}

void P_StringRepDlg::StringRep_win_create(int shown, int shownPage) {
  report = std::clamp(shown, 0, kReports - 1);
  page = std::clamp(shownPage, 0, kPages - 1);
  // The buffer is cleared first so that a failed read shows an empty chain rather than the
  // previous one.
  std::memset(p_StringRpt, 0, sizeof p_StringRpt);
  GetFileRec(F_STR_REP, uint16_t(report), 1, p_StringRpt, kStrRptSize);
  char text[40];
  // StringMenu[0] serves as the format string, so its text must take exactly one int.
  std::snprintf(text, sizeof text, StringMenu[0], report + 1);
  title_->setText(toUniString2(text, 0));
  repNoLbl_->setText(StringMenu[1]);
  descLbl_->setText(StringMenu[2]);
  for (int c = 0; c < 6; ++c) headers_[size_t(c)]->setText(toUniString2(StringMenu[c + 3], 0));
  std::snprintf(text, sizeof text, "%d", report + 1);
  repNo_->setText(text);
  desc_->setText(FieldText(p_StringRpt + kStrRptNameAt, kDescLen));
  for (int r = 0; r < kRows; ++r) {
    // On the last page the rows past step 23 are hidden, not drawn, because their bytes would lie
    // beyond the steps.
    const bool shownRow = page * kRows + r < kStrRptSteps;
    if (shownRow) ShowRow(r);
    for (QWidget* w : std::initializer_list<QWidget*>{cnt_[size_t(r)], xnz_[size_t(r)], lvl_[size_t(r)],
                                                      rpt_[size_t(r)], dsc_[size_t(r)], pse_[size_t(r)]})
      w->setVisible(shownRow);
  }
  SetBottomCaptions();
}

// A cancelled popup keeps the chain shown; a new choice opens at its first page.
void P_StringRepDlg::StringRep_RepNo_Btn_clicked() {
  doTouchBuzzer();
  const int chosen = menus::Popup(StringMenu[1], xStringRptNo, kReports);
  if (chosen < 0 || chosen >= kReports) return;
  StringRep_win_create(chosen, 0);
}

void P_StringRepDlg::StringRep_Desc_Btn_clicked() {
  doTouchBuzzer();
  GetFileRec(F_STR_REP, uint16_t(report), 1, p_StringRpt, kStrRptSize);
  // The extra byte gives a terminator to a name that fills all 25 bytes.
  char stored[kDescLen + 1] = {}, text[kDescLen + 1] = {};
  std::memcpy(stored, p_StringRpt + kStrRptNameAt, kDescLen);
  if (GetStrInput(StringMenu[2], stored, text, sizeof text, kDescLen, 0, 1, 0) < 0) return;
  // The field is zeroed first so that a shorter name leaves no tail of the old one.
  std::memset(p_StringRpt + kStrRptNameAt, 0, kDescLen);
  std::memcpy(p_StringRpt + kStrRptNameAt, text, std::strlen(text));
  Write();
  desc_->setText(FieldText(p_StringRpt + kStrRptNameAt, kDescLen));
}

void P_StringRepDlg::StringRep_XnZ_Btn_clicked(int row) {
  doTouchBuzzer();
  if (!Step(row)) return;
  GetFileRec(F_STR_REP, uint16_t(report), 1, p_StringRpt, kStrRptSize);
  // A report that only reads keeps X.
  if (ReadOnly(BcdByte(Report(step)))) return;
  const int mode = menus::Popup(StringMenu[4], StringXnZ, 3);
  if (mode < 0 || mode > 2) return;
  // Only the mode bits change: flags 0x0A with mode 2 become 0x0C, prompt bit kept. The page is
  // then reloaded from the record.
  Flags(step) = uint8_t((Flags(step) & ~kModeMask) | (mode << 1));
  Write();
  StringRep_win_create(report, page);
}

void P_StringRepDlg::StringRep_Lvl_Btn_clicked(int row) {
  doTouchBuzzer();
  if (!Step(row)) return;
  GetFileRec(F_STR_REP, uint16_t(report), 1, p_StringRpt, kStrRptSize);
  // The captions start at 0, so the popup index is the level itself.
  const int level = menus::Popup(StringMenu[5], xStringRptLevel, 6);
  if (level < 0 || level > 5) return;
  Level(step) = uint8_t(level);
  Write();
  ShowRow(row);
}

void P_StringRepDlg::StringRep_Rpt_Btn_clicked(int row) {
  doTouchBuzzer();
  if (!Step(row)) return;
  const int n = GetItemList(kReportList, 0, 0, 0);
  if (n < 0 || n > kLastReport) return;
  Report(step) = ToBcdByte(n);
  // Clearing a step with report 0 also clears its level, while a step given a report needs at
  // least level 1. The mode bits go back to 0 for an empty step or a read-only report. Choosing 48
  // on an empty step stores 0x48 with level 1.
  if (n == 0) Level(step) = 0;
  else if ((Level(step) & 0x0F) == 0) Level(step) = 1;
  if (n == 0 || ReadOnly(n)) Flags(step) &= uint8_t(~kModeMask);
  ShowRow(row);
  Write();
}

void P_StringRepDlg::StringRep_Pse_Btn_clicked(int row) {
  doTouchBuzzer();
  if (!Step(row)) return;
  // The click has already toggled the button, so isChecked() gives the new state.
  const bool on = pse_[size_t(row)]->isChecked();
  if (on) Flags(step) |= kPrompt;
  else Flags(step) &= uint8_t(~kPrompt);
  SetYesNo(pse_[size_t(row)], on);
  Write();
}

// Going back from the first page of chain 0 leads to the last page of chain 3.
void P_StringRepDlg::StringRep_PageUp_clicked() {
  doTouchBuzzer();
  if (page > 0) StringRep_win_create(report, page - 1);
  else StringRep_win_create(report == 0 ? kReports - 1 : report - 1, kPages - 1);
}

// Going on from the last page of chain 3 leads to the first page of chain 0.
void P_StringRepDlg::StringRep_PageDn_clicked() {
  doTouchBuzzer();
  if (page < kPages - 1) StringRep_win_create(report, page + 1);
  else StringRep_win_create(report == kReports - 1 ? 0 : report + 1, 0);
}

void P_StringRepDlg::StringRep_Close_clicked() {
  doTouchBuzzer();
  accept();
}

void RunStringRep(QWidget* parent) {
  P_StringRepDlg dlg(parent);
  dlg.exec();
}
