/*
 * Edits the custom report one field at a time. A tap on a row's button reads that line's record
 * into the single buffer p_CustomRpt, changes one field there, writes the record back and
 * refreshes the row. The handlers share that buffer and `line`, so Read has to succeed before the
 * field helpers, ShowRow or Write are used. Each change reaches the record file at once, so
 * closing the dialog has nothing left to save. Paging redraws the rows through
 * CustomRep_win_create, which reuses the same buffer for every row.
 */
#include "gui/reports/custom_rep_dlg.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/text_conv.h"
#include "gui/menus.h"
#include "reports/report_pgm_texts.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"

uint8_t p_CustomRpt[kCustomRecLen] = {};

namespace {

constexpr uint16_t kListKind = 59, kSourceList = 1, kTotalList = 2;
constexpr int kSources = 2;  // 1 financial, 2 time period
constexpr int kFinancialTotals = 196, kFinMsgLen = 20;
// Whole-number division: 50 lines at ten rows a page give 5 pages, numbered 0 to 4. A line count
// that is not a multiple of kRows would lose its last lines here.
constexpr int kPages = kCustomLines / ReportPgmForm::kRows;

int Source() { return BcdByte(p_CustomRpt[kCustomSourceAt]); }
// The hundreds digit sits in the low half of the first byte and the other two digits are BCD in
// the second, so 998 is stored as 09 98 and read back as 9 * 100 + 98.
int Total() { return (p_CustomRpt[kCustomTotalAt] & 0x0F) * 100 + BcdByte(p_CustomRpt[kCustomTotalAt + 1]); }
// Expects n from 0 to 999; the hundreds must fit the one digit that Total() reads back.
void SetTotal(int n) {
  p_CustomRpt[kCustomTotalAt] = uint8_t(n / 100);
  p_CustomRpt[kCustomTotalAt + 1] = ToBcdByte(n % 100);
}
void SetDescriptor(const char* text) {
  // Clearing the whole field first keeps the tail of a longer old text from showing after a
  // shorter new one. A text of the full 17 characters is stored without a terminator, so readers
  // must go by kCustomDescLen.
  std::memset(p_CustomRpt, 0, kCustomDescLen);
  std::memcpy(p_CustomRpt, text, std::min(std::strlen(text), size_t(kCustomDescLen)));
}

// Without an allocation record the count is 0, and DescriptorOf then finds no valid time period.
int TimePeriods() {
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? a->uwTimePeriods : 0;
}

// The descriptor that total n of `source` gives a line: the financial line's
// name or the period's times; empty for a cut line, a subtotal or a total
// that its file does not hold.
void DescriptorOf(int source, int n) {
  char text[kFinMsgLen + 1] = {};
  if (source == 1 && n >= 1 && n <= kFinancialTotals) {
    // Totals count from 1 and records from 0, so total 1 is record 0. The buffer is one byte
    // longer than the name and starts zeroed, which keeps the text terminated.
    GetFileRec(F_FINRPT_MSG, uint16_t(n - 1), 1, text, kFinMsgLen);
  } else if (source == 2 && n >= 1 && n <= TimePeriods()) {
    uint8_t rec[64] = {};
    // A record that would not fit `rec` is not read and the descriptor stays empty. The bytes are
    // printed as hex because they hold BCD: 08 30 17 00 becomes "08:30 - 17:00".
    if (paxFileTab[F_TIME_PER].size <= sizeof rec && GetFileRec(F_TIME_PER, uint16_t(n - 1), 1, rec, sizeof rec) >= 0)
      std::snprintf(text, sizeof text, "%02x:%02x - %02x:%02x", rec[0], rec[1], rec[2], rec[3]);
  }
  // Cuts a 20-character financial name to the 17 that a line can hold.
  text[kCustomDescLen] = '\0';
  SetDescriptor(text);
}

void ShowRange() { DispErr(GetECRpxgp(), kErrRangeOver); }

}  // namespace

P_CustomRepDlg::P_CustomRepDlg(QWidget* parent, const char* name)
    : ReportPgmForm(parent, name ? name : "P_CustomRepDlg", 44) {
  title_->setObjectName("CustomRep_Label");
  constexpr int kX[] = {10, 70, 160, 270, 380, 520}, kW[] = {50, 80, 100, 100, 130, 270};
  constexpr const char* kHeaders[] = {"CustomRep_Cnt_Lbl", "CustomRep_Rpt_Lbl", "CustomRep_Ttl_Lbl",
                                      "CustomRep_Red_Lbl", "CustomRep_Add",     "CustomRep_Dsc_Lbl"};
  for (int c = 0; c < 6; ++c) headers_[size_t(c)] = Header(kHeaders[c], kX[c], kW[c]);
  LabelColumn("CustomRep_Cnt", kX[0], kW[0], cnt_);
  QButtonGroup* rpt = Column("CustomRep_Rpt_GBtn", "CustomRep_Rpt", kX[1], kW[1], false, rpt_);
  QButtonGroup* ttl = Column("CustomRep_Ttl_GBtn", "CustomRep_Ttl", kX[2], kW[2], false, ttl_);
  QButtonGroup* red = Column("CustomRep_Red_GBtn_YN", "CustomRep_Red_TBtn_YN", kX[3], kW[3], true, red_);
  QButtonGroup* add = Column("CustomRep_Add_GBtn", "CustomRep_Add", kX[4], kW[4], false, add_);
  QButtonGroup* dsc = Column("CustomRep_Dsc_GBtn", "CustomRep_Dsc", kX[5], kW[5], false, dsc_);
  pageUp_->setObjectName("CustomRep_PageUp");
  pageDn_->setObjectName("CustomRep_PageDn");
  close_->setObjectName("CustomRep_Close");
  connect(rpt, &QButtonGroup::idClicked, this, &P_CustomRepDlg::CustomRep_Rpt_Btn_clicked);
  connect(ttl, &QButtonGroup::idClicked, this, &P_CustomRepDlg::CustomRep_Ttl_Btn_clicked);
  connect(red, &QButtonGroup::idClicked, this, &P_CustomRepDlg::CustomRep_Red_Btn_YN_clicked);
  connect(add, &QButtonGroup::idClicked, this, &P_CustomRepDlg::CustomRep_Add_Btn_clicked);
  connect(dsc, &QButtonGroup::idClicked, this, &P_CustomRepDlg::CustomRep_Dsc_Btn_clicked);
  languageChange();
  init();
}

void P_CustomRepDlg::init() {
  page = 0;
  CustomRep_win_create(0);
}

void P_CustomRepDlg::languageChange() { setWindowTitle("Custom Report Programming"); }

// Also selects the line that Write will store: page 2, row 3 sets `line` to 23. The buffer is
// cleared before the read, so nothing of the previously read line remains when the read fails.
bool P_CustomRepDlg::Read(int row) {
  line = page * kRows + row;
  std::memset(p_CustomRpt, 0, sizeof p_CustomRpt);
  return line >= 0 && line < kCustomLines && GetFileRec(F_CUSTOM_RPT, uint16_t(line), 1, p_CustomRpt, kCustomRecLen) >= 0;
}

void P_CustomRepDlg::Write() { PutFileRec(F_CUSTOM_RPT, uint16_t(line), 1, p_CustomRpt, kCustomRecLen); }

// Draws from the buffer and `line`, not from the file, so `row` must be the row last given to
// Read.
void P_CustomRepDlg::ShowRow(int row) {
  const size_t r = size_t(row);
  char text[16];
  std::snprintf(text, sizeof text, "%02d", line + 1);
  cnt_[r]->setText(text);
  std::snprintf(text, sizeof text, "%d", Source());
  rpt_[r]->setText(text);
  std::snprintf(text, sizeof text, "%03d", Total() % 1000);
  ttl_[r]->setText(text);
  SetYesNo(red_[r], p_CustomRpt[kCustomFlagsAt] & kCustomRed);
  // Bits 2 and 3 hold the part in subtotals. Flags of 0x0A mean red (0x02) and part 2; the value 3
  // has no menu text and shows blank.
  const int part = (p_CustomRpt[kCustomFlagsAt] >> 2) & 3;
  add_[r]->setText(part < 3 ? xCustomPlusMenu[part] : "");
  dsc_[r]->setText(FieldText(p_CustomRpt, kCustomDescLen));
}

void P_CustomRepDlg::CustomRep_win_create(int shown) {
  page = shown;
  title_->setText(toUniString2(CustomMenu[0], 0));
  for (int c = 0; c < 6; ++c) headers_[size_t(c)]->setText(toUniString2(CustomMenu[c + 1], 0));
  for (int r = 0; r < kRows; ++r)
    if (Read(r)) ShowRow(r);
  SetBottomCaptions();
}

void P_CustomRepDlg::CustomRep_Rpt_Btn_clicked(int row) {
  doTouchBuzzer();
  if (!Read(row)) return;
  const int s = GetItemList(kListKind, kSourceList, kSources, 0);
  if (s < 0) return;
  // The list takes 998 and 999 as well; a line's source is 0 to 2 only.
  if (s > kSources) {
    ShowRange();
    return;
  }
  p_CustomRpt[kCustomSourceAt] = ToBcdByte(s);
  // The total number survives a change of source, but its descriptor is fetched again because the
  // same number now means something else. Going from source 1 to 2 with total 5 brings the times
  // of period 5, or an empty text if there are fewer periods. Source 0 clears both.
  const int t = Total();
  if (s == 0) {
    SetTotal(0);
    SetDescriptor("");
  } else if (t != 0) {
    DescriptorOf(s, t);
  }
  Write();
  ShowRow(row);
}

void P_CustomRepDlg::CustomRep_Ttl_Btn_clicked(int row) {
  doTouchBuzzer();
  if (!Read(row)) return;
  const int s = Source();
  int n = 0;
  if (s == 1 || s == 2) {
    n = GetItemList(kListKind, kTotalList, uint16_t(s == 1 ? kFinancialTotals : TimePeriods()), uint16_t(s));
    if (n < 0) return;
    SetTotal(n);
    // A number outside the source's own range, such as 998, gets an empty descriptor here.
    DescriptorOf(s, n);
  } else {
    // A line without a source has no list to pick from, so the number is keyed: 0, 998 or 999.
    // Keying 500 returns before anything is changed or written.
    char result[8] = {}, initial[] = "0";
    if (GetNumInput(CustomMenu[3], result, sizeof result, initial, 0, kCustomSubtotal, 3, 0, 0, 0, 59) < 0) return;
    n = std::atoi(result);
    if (n != 0 && n != kCustomCutLine && n != kCustomSubtotal) return;  // the entry refuses these
    SetTotal(n);
    if (n != 0) SetDescriptor("");  // a cut line prints no descriptor, a subtotal starts empty
  }
  Write();
  ShowRow(row);
}

void P_CustomRepDlg::CustomRep_Red_Btn_YN_clicked(int row) {
  doTouchBuzzer();
  if (!Read(row)) return;
  // The button has already switched when the click arrives, so this is the new state. Only the red
  // bit is altered; the part in subtotals shares the byte and must survive.
  const bool on = red_[size_t(row)]->isChecked();
  if (on) p_CustomRpt[kCustomFlagsAt] |= kCustomRed;
  else p_CustomRpt[kCustomFlagsAt] &= uint8_t(~kCustomRed);
  Write();
  SetYesNo(red_[size_t(row)], on);
}

void P_CustomRepDlg::CustomRep_Add_Btn_clicked(int row) {
  doTouchBuzzer();
  if (!Read(row)) return;
  const int part = menus::Popup(CustomMenu[5], xCustomPlusMenu, 3);
  if (part < 0 || part > 2) return;
  // Clears the old part before setting the new one: flags 0x06 with part 2 become 0x02, then 0x0A,
  // and the red bit is kept.
  p_CustomRpt[kCustomFlagsAt] = uint8_t((p_CustomRpt[kCustomFlagsAt] & ~0x0C) | (part << 2));
  Write();
  ShowRow(row);
}

void P_CustomRepDlg::CustomRep_Dsc_Btn_clicked(int row) {
  doTouchBuzzer();
  if (!Read(row)) return;
  // One byte more than the field, so the longest descriptor still ends in a zero for the strlen in
  // SetDescriptor.
  char text[kCustomDescLen + 1] = {};
  if (GetStrInput(CustomMenu[6], "", text, sizeof text, kCustomDescLen, 0, 1, 0) < 0) return;
  SetDescriptor(text);
  Write();
  ShowRow(row);
}

void P_CustomRepDlg::CustomRep_PageUp_clicked() {
  doTouchBuzzer();
  // Paging wraps round: up from page 0 shows page 4, and down from page 4 shows page 0.
  CustomRep_win_create(page == 0 ? kPages - 1 : page - 1);
}

void P_CustomRepDlg::CustomRep_PageDn_clicked() {
  doTouchBuzzer();
  CustomRep_win_create(page >= kPages - 1 ? 0 : page + 1);
}

void P_CustomRepDlg::CustomRep_Close_clicked() {
  doTouchBuzzer();
  accept();
}

void RunCustomRep(QWidget* parent) {
  P_CustomRepDlg dlg(parent);
  dlg.exec();
}
