/*
 * Offers a two-page button menu that either prints listings of the programmed data or restores one
 * section of a backup from SD or USB. The mode and the current page together decide what a button
 * stands for. In scan mode a press becomes an item number, the register context is marked as a
 * program scan, and RunItem asks for a range or choice before it calls the matching print
 * function. In a restore mode the same press becomes a section number for DoRestorePgm. The mode
 * must be set before the dialog is run, as RunPgmScan does.
 */
#include "program/p_pgmscandlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/tender/journal.h"
#include "entry/from_to_dlg.h"
#include "entry/func_key_text.h"
#include "entry/message_box.h"
#include "entry/text_conv.h"
#include "platform/console.h"
#include "program/menu_texts.h"
#include "program/program_form.h"
#include "reports/listings/option_listings.h"
#include "reports/listings/scan_entries.h"
#include "reports/backup/pgm_backup.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"

using namespace itemscreen;

namespace {

// Entry 0 is the title. The index of every other entry is also its case number in RunItem, so a
// new or moved entry needs the switch and kItems changed with it.
constexpr const char* xPmodeScanMenu[] = {"P-MODE PROGRAM SCAN PRINTING",
                                          "PLU BY RANGE",
                                          "PLU BY PLU STATUS GROUP",
                                          "PLU BY SELECTED PRICE LEVEL",
                                          "PLU STATUS GROUP BY RANGE",
                                          "GROUP BY RANGE",
                                          "ALL FUNCTION KEYS",
                                          "SYSTEM OPTION",
                                          "TAXES",
                                          "MESSAGES",
                                          "TIME PERIOD",
                                          "EMPLOYEE BY RANGE",
                                          "JOB CODE",
                                          "PAY RATE",
                                          "AUTHORITY LEVEL",
                                          "PRINTER TABLES & KV ROUTING",
                                          "INGREDIENT INVENTORY",
                                          "TIME ACTIVATED FUNCTIONS",
                                          "PRODUCT MIX GROUPS",
                                          "MIX & MATCH TABLE",
                                          "CUSTOM REPORT",
                                          "STRING REPORT",
                                          "PLU STOCK BY RANGE",
                                          "PLU MINIMUM STOCK BY RANGE",
                                          "NON-PLU CODE",
                                          "TARE WEIGHTS",
                                          "MACRO",
                                          "GROUPS BY EMPLOYEE BY RANGE",
                                          "DELIVERY INFO"};
constexpr int kItems = 28;
// Entry 0 is the popup title and the other three are its choices, in the order FunctionKeyMenu
// tests them.
constexpr const char* xPmodeScanFunc[] = {"FUNCTION KEY", "ONE FUNCTION KEY", "FUNCTION KEY RANGE",
                                          "ALL FUNCTION KEYS"};
constexpr const char* xPmodeScanRange[] = {"FROM FUNCTION KEY", "TO FUNCTION KEY"};
constexpr const char* xPluByScanDesc[] = {"FROM PLU CODE #", "TO PLU CODE #", "ABRIDGED PLU LIST"};
constexpr const char* xPluStsGrpByRangeScanDesc[] = {"FROM PLU STATUS GROUP #", "TO PLU STATUS GROUP #"};
constexpr const char* xGroupByRangeDesc[] = {"FROM GROUP #", "TO GROUP #"};
constexpr const char* xEmployeeRangeDesc[] = {"FROM EMPLOYEE #", "TO   EMPLOYEE #"};
constexpr const char* kSelectFuncKey = "SELECT FUNCTION KEY";
constexpr int kSections = kRestoreGroups;  // restore groups of the backup
constexpr const char* kRestoreTitle[] = {"RESTORE PGM FROM SD", "RESTORE PGM FROM USB"};
// The option groups of the option menu and, last, all of them.
constexpr const char* kAllSysOpt = "ALL SYSTEM OPTIONS";
constexpr int kSysOptGroups = 13;
constexpr const char* kMessagesTitle = "MESSAGES";
constexpr int kMsgKinds = 8;  // the pole display message has no listing
// Message kind of each entry of the message menu (REPORT DESCRIPTORS asks further).
constexpr int kMsgKind[] = {0, 1, 2, -1, 5, 6, 7, 8};
constexpr const char* kClose = "CLOSE";

constexpr int kRangeOver = -51;
constexpr uint32_t kKindPgmScan = 0x0800;
constexpr int kStatusGroupList = 33;
constexpr int kFuncKeyList = 96;
constexpr int kPluDigits = 18;
constexpr uint16_t kPopupWidth = 280;
constexpr uint8_t kPopupClose = 2;  // "CLOSE" of the yes/no texts
// Serves both as the highest key number accepted in a range and as the end of the full listing.
constexpr uint16_t kFuncKeys = 800;

// Returns the position counted from 0, or a negative number when the popup is left without a
// choice.
int Popup(const char* title, const char* const* entries, int count) {
  return DspPopupMenu(uint16_t(count), title, entries, 0, 0, kPopupClose, kPopupWidth, kPopupCentre, kPopupCentre);
}

void RangeOver() { DispErr(GetECRpxgp(), kRangeOver); }

// A from/to range asked in the range dialog; false when it is cancelled.
struct Range {
  // Cleared at the start, so an end that was never filled in reads as 0.
  unsigned char from[FromToDlg::kValueSize] = {};
  unsigned char to[FromToDlg::kValueSize] = {};
  int toggle = 0;
  // Text without leading digits gives 0, which several callers refuse as a missing number. The
  // result is cut to 16 bits, so this suits group, key and employee numbers only.
  uint16_t From() const { return uint16_t(std::strtoul(reinterpret_cast<const char*>(from), nullptr, 10)); }
  uint16_t To() const { return uint16_t(std::strtoul(reinterpret_cast<const char*>(to), nullptr, 10)); }
  // PLU codes have up to 18 digits, far too many for From and To, and are therefore handed on as
  // text.
  const char* FromText() const { return reinterpret_cast<const char*>(from); }
  const char* ToText() const { return reinterpret_cast<const char*>(to); }
};

// Callers fill this by position, so the order of the fields matters. One length serves both ends,
// and a max of 0 means that no limit is set on the dialog.
struct RangeAsk {
  const char* title;
  const char* fromCaption;
  const char* toCaption;
  uint16_t length;
  uint16_t max = 0;
  bool scan = false;
  bool abridged = false;
};

bool AskRange(QWidget* parent, const RangeAsk& ask, Range* range) {
  FromToDlg dlg(parent);
  dlg.setTitle(toUniString(ask.title));
  dlg.setFromString(toUniString(ask.fromCaption));
  dlg.setToString(toUniString(ask.toCaption));
  dlg.setFromLength(ask.length);
  dlg.setToLength(ask.length);
  if (ask.max != 0) dlg.setMaxValue(ask.max);
  if (ask.scan) dlg.InputScanFlag(true);
  if (ask.abridged) dlg.setMode(FromToDlg::kModeAbridged);
  // Any result but 1 counts as cancelled and leaves the caller's range untouched.
  if (dlg.exec() != 1) return false;
  dlg.getFromValue(range->from);
  dlg.getToValue(range->to);
  // Meaningful only when the abridged choice was offered; RunItem uses it to pick between the two
  // PLU listings.
  range->toggle = dlg.getTrackValue();
  return true;
}

// Digits of the range entries of the status group listing: one below 10
// groups, else as many as the file table's record count of the file has.
uint16_t StatusGroupDigits(int groups) {
  if (groups < 10) return 1;
  // From 10 groups on, the width follows the file table and not the number of groups: 12 groups in
  // a file of 250 records give 3 digits. Without a file table the group count is used, giving 2.
  const int count = paxFileTab != nullptr ? paxFileTab[F_PLU_ST].max : groups;
  return count >= 1000 ? 4 : count >= 100 ? 3 : 2;
}

// 9 employees need one digit, 10 need two and 100 need three.
uint16_t EmployeeDigits(int employees) { return employees < 10 ? 1 : employees < 100 ? 2 : 3; }

// Comes back to the popup after each listing until it is closed, unlike the other menu items,
// which end after one listing.
void FunctionKeyMenu() {
  for (;;) {
    const int choice = Popup(xPmodeScanFunc[0], xPmodeScanFunc + 1, 3);
    if (choice < 0) return;
    if (choice == 0) {
      const int code = GetItemList(kFuncKeyList, 0, 0, 0);
      // The print function takes the number before the first key and the number of the last one:
      // key 5 alone is 4 and 5, keys 10 to 20 are 9 and 20, and all keys are 0 and 800. A code
      // below 1 means no key was picked.
      if (code >= 1) P_SCAN_Prt_AllFuncKey(uint16_t(code - 1), uint16_t(code));
    } else if (choice == 1) {
      Range r;
      if (AskRange(nullptr, {kSelectFuncKey, xPmodeScanRange[0], xPmodeScanRange[1], 3, kFuncKeys}, &r))
        P_SCAN_Prt_AllFuncKey(uint16_t(r.From() - 1), r.To());
    } else {
      P_SCAN_Prt_AllFuncKey(0, kFuncKeys);
    }
  }
}

// Asks once and prints one kind of message. Closing either popup prints nothing.
void MessageMenu() {
  ConsolePrintf("P_PGM_SCAN_MSG act\n\r");
  const int choice = Popup(kMessagesTitle, xMsgMenu, kMsgKinds);
  if (choice < 0) return;
  int kind = kMsgKind[choice];
  if (kind < 0) {
    const int report = Popup(xMsgMenu[3], xRepDescMenu, 2);
    if (report < 0) return;
    kind = 3 + report;
  }
  P_SCAN_Prt_Message(kind);
}

}  // namespace

P_PgmScanDlg::P_PgmScanDlg(QWidget* parent) : ItemEditor(parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setObjectName("P_PgmScanDlg");
  setModal(true);
  setWindowTitle("Program scan printing");
  setGeometry(95, 37, 610, 405);
  QFrame* main = MakeProgramForm(this, "P_PgmScan_Main_frame", QRect(0, 0, 610, 405));
  main->setStyleSheet("#P_PgmScan_Main_frame { background-color: rgb(176, 176, 176); }");
  title_ = MakeProgramTitle(main, "P_PgmScan_Title_label", 610);

  auto* box = new QWidget(main);
  box->setObjectName("P_PgmScan_buttonGroup");
  box->setGeometry(5, 40, 600, 317);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  // The ids given here equal the index in content_, and the click handler calculates the item from
  // them. The grid fills row by row in two columns, so button 5 sits in row 2, column 1.
  auto* group = new QButtonGroup(this);
  for (int k = 0; k < kButtons; ++k) {
    content_[k] = new QPushButton(box);
    content_[k]->setObjectName(QString("P_PgmScan_content%1_button").arg(k + 1));
    content_[k]->setMinimumSize(292, 35);
    grid->addWidget(content_[k], k / 2, k % 2);
    group->addButton(content_[k], k);
  }
  auto* menu = new QFrame(main);
  menu->setObjectName("P_PgmScan_menu_Frame");
  menu->setGeometry(5, 363, 600, 35);
  auto* row = new QHBoxLayout(menu);
  row->setContentsMargins(0, 0, 0, 0);
  pageUp_ = MakeButton(menu, "P_PgmScan_PageUp_button", 0, 0, 0, 0);
  pageDown_ = MakeButton(menu, "P_PgmScan_PageDn_button", 0, 0, 0, 0);
  close_ = MakeButton(menu, "P_PgmScan_Close_button", 0, 0, 0, 0);
  // The row layout places these buttons, so they are created without a position or size.
  for (QPushButton* b : {pageUp_, pageDown_, close_}) row->addWidget(b);

  connect(group, &QButtonGroup::idClicked, this, &P_PgmScanDlg::P_PgmScan_buttonGroup_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_PgmScanDlg::P_PgmScan_PageUp_button_clicked);
  connect(pageDown_, &QPushButton::clicked, this, &P_PgmScanDlg::P_PgmScan_PageDn_button_clicked);
  connect(close_, &QPushButton::clicked, this, &P_PgmScanDlg::P_PgmScan_Close_button_clicked);
  // The focus runs from CLOSE through the content buttons in order, then to page down and page up.
  QWidget::setTabOrder(close_, content_[0]);
  for (int k = 1; k < kButtons; ++k) QWidget::setTabOrder(content_[k - 1], content_[k]);
  QWidget::setTabOrder(content_[kButtons - 1], pageDown_);
  QWidget::setTabOrder(pageDown_, pageUp_);

  // The texts start out as those of the scan menu; setMode replaces the title and refills the
  // buttons for a restore.
  title_->setText(toUniString2(xPmodeScanMenu[0], 0));
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDown_->setText(FuncKeyText(kPageDownCode));
  close_->setText(toUniString(kClose));
  DoDisplayPgmScanDesc(0);
}

// Any mode other than the two restore modes is ignored, so passing the scan mode leaves the menu
// as the constructor built it.
void P_PgmScanDlg::setMode(uint16_t mode) {
  if (mode != kModeRestoreSd && mode != kModeRestoreUsb) return;
  uwMode = mode;
  title_->setText(toUniString2(kRestoreTitle[mode == kModeRestoreSd ? 0 : 1], 0));
  DoDisplayPgmScanDesc(int(ulPage));
}

// Fills the buttons for page 0 or 1. The first page uses all of them; the second shows what is
// left of the list and hides the rest.
void P_PgmScanDlg::DoDisplayPgmScanDesc(int page) {
  const bool restore = uwMode != kModeScan;
  const int shown = page == 0 ? kButtons : restore ? kSections - kButtons : kItems - kButtons;
  for (int k = 0; k < kButtons; ++k) {
    QPushButton* b = content_[k];
    if (k >= shown) {
      b->hide();
      continue;
    }
    const int n = k + kButtons * page;
    // The scan menu starts with its title and the section names do not, hence the + 1 for the menu
    // only. Button 0 on page 1 shows section kButtons or menu entry kButtons + 1.
    b->setText(toUniString(restore ? apubBackupDesc[n] : xPmodeScanMenu[n + 1]));
    // The first section of the second restore page is shown but cannot be pressed. Setting the
    // state for every visible button also enables this one again when the page changes.
    b->setEnabled(!(restore && page == 1 && k == 0));
    b->show();
  }
}

// The same id means a section counted from 0 in a restore and an item counted from 1 in a scan.
// Numbers beyond the end of the list are ignored.
void P_PgmScanDlg::P_PgmScan_buttonGroup_clicked(int id) {
  doTouchBuzzer();
  if (id < 0 || id >= kButtons) return;
  if (uwMode != kModeScan) {
    const int section = id + kButtons * int(ulPage);
    if (section >= kSections) return;
    const int medium = uwMode == kModeRestoreSd ? 0 : 1;
    {
      // A message without buttons, run with a timer. exec returns before the restore begins, and
      // the inner block destroys the box by then.
      ConfirmDlg box(this);
      box.setTitle(toUniString2(kRestoreTitle[medium], 0));
      box.setContent(toUniString2("PLEASE WAIT..", 0));
      box.setMode(ConfirmDlg::kModeNoButton);
      box.SetTimer(1);
      box.exec();
    }
    // Only a negative result is reported; any other ends without a message.
    if (const int rc = DoRestorePgm(section, medium); rc < 0) DispErr(GetECRpxgp(), rc);
    return;
  }
  const int item = id + 1 + kButtons * int(ulPage);
  if (item > kItems) return;
  remote_global* ctx = GetECRpxgp();
  // The kind is set before MakeEJMask fills in the mask, and both stay in place while RunItem
  // prints. They are cleared afterwards even if the operator cancelled, so later work does not run
  // as a program scan.
  ctx->ulTransKind = kKindPgmScan;
  MakeEJMask(&ctx->uwTransKindMask);
  RunItem(item);
  ctx->ulTransKind = 0;
  ctx->uwTransKindMask = 0;
}

void P_PgmScanDlg::RunItem(int item) {
  const char* caption = xPmodeScanMenu[item];
  // Without an allocation record both counts are 0, and a range asked with such a count has no
  // upper limit set.
  const alloc_para* a = MemAllocRec();
  const int groups = a ? a->uwPluStatus : 0;
  const int employees = a ? a->uwEmployees : 0;
  Range r;
  switch (item) {
    case 1:
      // The abridged toggle selects the short listing. Either function reports an unusable range
      // by a nonzero result, which is shown as the range error.
      if (!AskRange(this, {caption, xPluByScanDesc[0], xPluByScanDesc[1], kPluDigits, 0, true, true}, &r)) return;
      if ((r.toggle == 1 ? P_SCAN_Prt_PLUSimple(r.FromText(), r.ToText())
                         : P_SCAN_Prt_PLUProgram(r.FromText(), r.ToText())) != 0)
        RangeOver();
      return;
    case 2: {
      const int group = GetItemList(kStatusGroupList, 0, uint16_t(groups), 0);
      // Group 0 is a valid choice here; only a negative result means that nothing was picked.
      if (group >= 0) P_SCAN_Prt_PLUbyStatusGrp(group);
      return;
    }
    case 3: {
      char text[] = "00";
      char result[4] = {};
      if (GetNumInput(caption, result, sizeof result, text, 1, 20, 2, 0, 0, 0, 0) < 0) return;
      const int level = std::atoi(result);
      // The entry starts as 00, so confirming it unchanged gives level 0 and could print nothing
      // useful; the test lets only levels 1 to 20 through.
      if (level >= 1 && level <= 20) P_SCAN_Prt_PriceLevel(uint8_t(level));
      return;
    }
    case 4: {
      const RangeAsk ask{caption, xPluStsGrpByRangeScanDesc[0], xPluStsGrpByRangeScanDesc[1],
                         StatusGroupDigits(groups), uint16_t(groups)};
      if (!AskRange(this, ask, &r)) return;
      // Both ends may be the same, so 3 to 3 prints one group. A start of 0 or a reversed range
      // shows the range error.
      if (r.From() == 0 || r.From() > r.To()) return RangeOver();
      P_SCAN_Prt_PLUStsGrpRange(r.From(), r.To());
      return;
    }
    case 5:
      if (!AskRange(this, {caption, xGroupByRangeDesc[0], xGroupByRangeDesc[1], 2}, &r)) return;
      // The end must lie above the start: 3 to 4 prints, while 3 to 3 shows the range error.
      if (r.From() == 0 || r.From() >= r.To()) return RangeOver();
      Do_Prt_GroupbyRange(r.From(), r.To());
      return;
    case 6: FunctionKeyMenu(); return;
    case 7: {
      // Inside this case the name hides the status group count declared above.
      const char* groups[kSysOptGroups + 1];
      // Entry 0 of the option menu is its title and is skipped. Positions 0 to 12 are then the
      // single groups, and position 13, added last, stands for all of them.
      for (int g = 0; g < kSysOptGroups; ++g) groups[g] = xSysOptMenu[g + 1];
      groups[kSysOptGroups] = kAllSysOpt;
      const int group = Popup(xSysOptMenu[0], groups, kSysOptGroups + 1);
      if (group >= 0) P_SCAN_Prt_PgmSysOpt(uint16_t(group));
      return;
    }
    case 8: P_SCAN_Prt_TaxPgm(); return;
    case 9: MessageMenu(); return;
    case 10: P_SCAN_Prt_TimePeriod(63); return;
    case 11: {
      const RangeAsk ask{caption, xEmployeeRangeDesc[0], xEmployeeRangeDesc[1], EmployeeDigits(employees),
                         uint16_t(employees)};
      if (!AskRange(this, ask, &r)) return;
      if (r.From() == 0 || r.From() > r.To()) return RangeOver();
      P_SCAN_Prt_EmployeeRange(r.From(), r.To());
      return;
    }
    // Job codes and pay rates share one listing function; the argument selects which of them is
    // printed.
    case 12: P_SCAN_Prt_JobPayRate(0); return;
    case 13: P_SCAN_Prt_JobPayRate(1); return;
    case 14: P_SCAN_Prt_Authority(); return;
    case 15: P_SCAN_Prt_PrtTblsKvRouting(); return;
    case 16: P_SCAN_Prt_Ingredient(); return;
    case 17: P_SCAN_Prt_TimeActFunc(); return;
    // Calls the same function as item 10; only the number tells the two listings apart.
    case 18: P_SCAN_Prt_TimePeriod(70); return;
    case 19: P_SCAN_Prt_MnMTbl(); return;
    case 20: P_SCAN_Prt_CustomRpt(); return;
    case 21: P_SCAN_Prt_StringRpt(); return;
    case 22:
    case 23:
      if (!AskRange(this, {caption, xPluByScanDesc[0], xPluByScanDesc[1], kPluDigits, 0, true}, &r)) return;
      // Both stock listings come from one function: the number sign selects the stock of item 22,
      // the dollar sign the minimum stock of item 23.
      if (P_SCAN_Prt_PluStockByRange(r.FromText(), r.ToText(), item == 22 ? '#' : '$') != 0) RangeOver();
      return;
    case 24: P_SCAN_Prt_NonPluCode(); return;
    case 25: P_SCAN_Prt_TareWeight(); return;
    case 26: P_SCAN_Prt_Macro(); return;
    case 27:
      if (!AskRange(this, {caption, xEmployeeRangeDesc[0], xEmployeeRangeDesc[1], 1}, &r)) return;
      // Employee numbers have one digit here, and a start of 0 is accepted, so the widest range is
      // 0 to 9. Only a reversed range is refused.
      if (r.From() > r.To()) return RangeOver();
      P_SCAN_Prt_GroupByEmployeeByRange(r.From(), r.To());
      return;
    case 28: P_SCAN_Prt_DeliveryInfo(); return;
    default: return;
  }
}

// The buzzer sounds on every press, but the page changes only when the second one is showing.
void P_PgmScanDlg::P_PgmScan_PageUp_button_clicked() {
  doTouchBuzzer();
  if (ulPage != 1) return;
  ulPage = 0;
  DoDisplayPgmScanDesc(0);
}

void P_PgmScanDlg::P_PgmScan_PageDn_button_clicked() {
  doTouchBuzzer();
  if (ulPage != 0) return;
  ulPage = 1;
  DoDisplayPgmScanDesc(1);
}

// A repeated press or key after the dialog has been left does nothing, not even sound the buzzer.
void P_PgmScanDlg::P_PgmScan_Close_button_clicked() {
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

// Keys act through the button handlers, so they sound the buzzer and obey the same page limits.
// Keys without an action are dropped.
void P_PgmScanDlg::keyPressEvent(QKeyEvent* e) {
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: P_PgmScan_Close_button_clicked(); break;
    case KeyAct::kPageUp: P_PgmScan_PageUp_button_clicked(); break;
    case KeyAct::kPageDown: P_PgmScan_PageDn_button_clicked(); break;
    case KeyAct::kNone: break;
  }
}

void RunPgmScan(QWidget* parent, uint16_t mode) {
  P_PgmScanDlg dlg(parent);
  // Done before exec so that the menu first appears with the right title and entries.
  dlg.setMode(mode);
  dlg.exec();
}
