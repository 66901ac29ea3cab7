/*
 * Edits one option record field by field, straight in the programmed data. A press on a value
 * button goes through Point, which aims the shared descriptor cursor at the item, then to the Edit
 * method for the item's kind, which asks for a value and stores it, and last to Refresh, which
 * reads the record again and redraws the row. Toggles store at once without asking. Because the
 * cursor is shared with other editors, it is aimed again after an input dialog has run. The menu
 * index and group code must be set before SysOpt_win_create, since the descriptor and the record
 * are looked up from them.
 */
#include "program/options/sys_opt_dlg.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "devices/device_layer.h"
#include "engine/register/timer_task.h"
#include "program/items/p_genrnddlg.h"
#include "optmodel/option_layout.h"
#include "optmodel/option_value.h"
#include "optmodel/sys_opt_tables.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr int kDoneKey = 1037;  // the terminal's DONE key (1000 + function code)
// Upper bound on the tabs that get a page title, whatever page count the descriptor gives.
constexpr int kLastTab = 8;

constexpr uint16_t kCodeGeneral = 3;
constexpr uint16_t kCodeDrawer = 5;
constexpr uint16_t kCodeLevel = 7;
constexpr uint16_t kCodeRptPrt = 12;

std::function<int()> g_ports;

QFont Mono(int points) { return QFont("vera_mono", points); }

// The width of an item's choice popup.
uint16_t PopupWidth(uint16_t group, int item) {
  if (group == kCodeGeneral && item == 10) return 340;  // "5.  ROUNDING ON SPLIT PRICE/DECIMAL MULT"
  if (group == kCodeRptPrt && item == 13) return 320;   // "7.  USE FUNCTION KEY DESCRIPTOR IN RPT"
  return 280;
}

// Gives 0 when there is no allocation record, so callers need no null test of their own.
unsigned EmployeesAllocated() {
  const alloc_para* a = MemAllocRec();
  return a ? a->uwEmployees : 0u;
}

}  // namespace

void SetSysOptPortList(std::function<int()> ports) { g_ports = std::move(ports); }

P_SysOptDlg::P_SysOptDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl, unsigned short code)
    : SysOptForm(parent, name, modal, fl, code), group_code_(code) {
  init();
}

// The form is built and init has run before the menu index is stored here, so nothing in that path
// may use Desc. Captions and values still wait for SysOpt_win_create.
P_SysOptDlg::P_SysOptDlg(QWidget* parent, uint16_t menu_index)
    : P_SysOptDlg(parent, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint, SysOptGroupCode(menu_index)) {
  menu_index_ = menu_index;
}

P_SysOptDlg::~P_SysOptDlg() = default;

void P_SysOptDlg::init() {
  // The tab widget selected its first page while the form was built, before
  // this editor could hear it: the next change is the operator's.
  silent_tab_ = tabWidget() == nullptr;
  setGeometry(0, 0, 800, 480);
  frame()->setFont(Mono(14));
  titleLabel()->setFont(Mono(18));
}

// A descriptor without an item table or with no items counts as none, so callers test one pointer
// only.
const PgmDesc* P_SysOptDlg::Desc() const {
  const PgmDesc* d = SysOptDesc(menu_index_);
  return d != nullptr && d->item != nullptr && d->items > 0 ? d : nullptr;
}

// A file number of 0 or below means the group has no record.
uint8_t* P_SysOptDlg::Record() const {
  const int file = SysOptRecordFile(group_code_);
  return file > 0 ? FileAddr(file) : nullptr;
}

uint16_t P_SysOptDlg::RecordSize() const {
  const int file = SysOptRecordFile(group_code_);
  return file > 0 && paxFileTab ? uint16_t(paxFileTab[file].size) : 0;
}

// Must succeed before anything here reads or stores through the cursor. It reopens the cursor only
// if that stands on another descriptor or record, then moves to the item and reads it. It fails
// when the descriptor or record is absent or the cursor refuses the item.
bool P_SysOptDlg::Point(int item) {
  const PgmDesc* desc = Desc();
  if (desc == nullptr || Record() == nullptr) return false;
  PgmCursor& c = PgmCursorNow();
  // An editor opened over this one may have left the cursor elsewhere.
  if (c.pxMainPgm != desc || c.pub_opt_ptr != Record()) c.Open(*desc, Record(), RecordSize());
  if (!c.Point(item)) return false;
  c.Read();
  return true;
}

// Item 0 is the title, so rows start at item 1. On tabs, item 1 is page 0, row 0, and item
// kOptPageRows + 1 is page 1, row 0; without tabs the row is simply item - 1.
bool P_SysOptDlg::RowOf(int item, int* page, int* row) const {
  const PgmDesc* desc = Desc();
  if (desc == nullptr || item < 1 || item >= desc->items) return false;
  const bool tabbed = tabWidget() != nullptr;
  *page = tabbed ? (item - 1) / kOptPageRows : 0;
  *row = tabbed ? (item - 1) % kOptPageRows : item - 1;
  // The form may have fewer rows than the descriptor has items, so the label decides whether the
  // item is shown.
  return rowLabel(*page, *row) != nullptr;
}

// Compares group, type and byte offset, because an offset alone can occur in several records.
// Valid only after Point.
bool P_SysOptDlg::Secret() const {
  const PgmCursor& c = PgmCursorNow();
  return group_code_ == gen::kGeldkartePassword.file && c.ub_type == kPgmNumber &&
         c.uw_offset == gen::kGeldkartePassword.byte;
}

QString P_SysOptDlg::ValueText() const {
  const PgmItem* it = PgmCursorNow().pxPitem;
  if (it == nullptr) return {};
  // A sub-editor item has no value of its own; its first choice text serves as a fixed button
  // label.
  if (it->kind == kPgmSubEditor) return it->choices ? QString::fromLatin1(it->choices[0]) : QString();
  // Here the size is a marker and not a digit count, so this case must come before any use of the
  // size as a width.
  if (it->kind == kPgmNumber && it->size == kPgmRecordNumber)
    return QString::fromStdString(PgmRecordNumberText(EmployeesAllocated()));
  // The mask is as long as the field, not the stored number, so it does not show how many digits
  // are in use.
  if (Secret()) return QString(it->size, QChar('*'));
  return QString::fromLatin1(PgmValueText(PgmCoding::kSysOpt).c_str());
}

// Reads from the record instead of taking the entered value, so the row is right after a cancelled
// or refused entry as well.
void P_SysOptDlg::Refresh(int item) {
  int page = 0, row = 0;
  if (!RowOf(item, &page, &row) || !Point(item)) return;
  QPushButton* b = rowButton(page, row);
  if (b == nullptr) return;
  const PgmItem& it = *PgmCursorNow().pxPitem;
  if (it.kind == kPgmYesNo) {
    const bool on = PgmYesNo();
    b->setChecked(on);
    b->setText(QString::fromLatin1(PgmYesNoText(it, on)));
  } else {
    b->setText(ValueText());
  }
}

void P_SysOptDlg::SysOpt_win_create() {
  const PgmDesc* desc = Desc();
  if (desc == nullptr) return;
  // Without a record the captions are still filled in, but Refresh fails in Point and leaves the
  // buttons alone.
  if (uint8_t* rec = Record()) PgmCursorNow().Open(*desc, rec, RecordSize());
  titleLabel()->setText(QString::fromLatin1(desc->captions[0]));
  closeButton()->setText("CLOSE");
  if (QTabWidget* tabs = tabWidget()) {
    tabs->setFont(Mono(12));
    for (int p = 0; p < desc->pages && p < kLastTab; ++p) {
      QWidget* page = tabPage(p);
      if (page == nullptr) continue;
      page->setFont(Mono(14));
      tabs->setTabText(tabs->indexOf(page), QString::fromLatin1(xPgmPageNo[p]));
    }
  }
  for (int i = 1; i < desc->items; ++i) {
    int page = 0, row = 0;
    if (!RowOf(i, &page, &row)) continue;
    rowLabel(page, row)->setText(QString::fromLatin1(desc->captions[i]));
    Refresh(i);
  }
  // Kept for SysOpt_Close_clicked, which compares these bytes to see what was edited. The default
  // screen takes two bytes.
  if (group_code_ == kCodeLevel) {
    if (const uint8_t* rec = Record()) {
      level_at_open_[0] = rec[level::kDefaultPriceLevel.byte];
      level_at_open_[1] = rec[level::kDefaultScreen.byte];
      level_at_open_[2] = rec[level::kDefaultScreen.byte + 1];
    }
  }
}

// Button ids count from 0 and items from 1, so id 0 edits item 1. The Edit methods rely on the
// cursor being aimed here. A sub-editor returns without Refresh because its label is fixed.
void P_SysOptDlg::SysOpt_Btn_clicked(int id) {
  doTouchBuzzer();
  const int item = id + 1;
  if (!Point(item)) return;
  switch (PgmCursorNow().pxPitem->kind) {
    case kPgmBits1:
    case kPgmBits2:
    case kPgmBits3:
    case kPgmBits4:
    case kPgmBits5: EditBits(item); break;
    case kPgmChoice: EditChoice(item); break;
    case kPgmNumber:
      if (PgmCursorNow().pxPitem->size == kPgmRecordNumber) EditRecordNumber(item);
      else EditNumber(item);
      break;
    case kPgmAmount: EditNumber(item); break;
    case kPgmText: EditText(item); break;
    case kPgmSubEditor: OpenSubEditor(item); return;
    default: return;
  }
  Refresh(item);
}

void P_SysOptDlg::EditBits(int item) {
  const PgmItem& it = *PgmCursorNow().pxPitem;
  // This maximum marks a port field, which is filled from the port list instead of a typed number.
  if (it.maximum == kPgmPortFieldMax) {
    // The port list: left without a choice it stores "no port".
    const int port = g_ports ? std::max(g_ports(), 0) : 0;
    Point(item);
    PgmStoreField(PgmCoding::kSysOpt, port);
    return;
  }
  char text[16] = {}, result[16] = {};
  std::snprintf(text, sizeof text, "%d", std::max(PgmFieldValue(PgmCoding::kSysOpt), 0));
  if (GetNumInput(Desc()->captions[item], result, sizeof result, text, 0, it.maximum, 1, 0, 0, 0, 0) < 0) return;
  std::string digits;
  // Entries of more than three digits are dropped, which keeps the conversion below far from
  // overflow.
  if (!PgmEntryDigits(result, 0, &digits) || digits.size() > 3) return;
  // The input dialog may have moved the shared cursor, and storing without aiming again could
  // write to another item.
  Point(item);
  PgmStoreField(PgmCoding::kSysOpt, std::stol(digits));
}

void P_SysOptDlg::EditChoice(int item) {
  const PgmItem& it = *PgmCursorNow().pxPitem;
  const std::vector<std::string> texts = PgmChoiceTexts(it);
  if (texts.empty()) return;
  // These pointers lead into texts, which must stay unchanged until the popup has returned.
  std::vector<const char*> entries;
  for (const std::string& t : texts) entries.push_back(t.c_str());
  const std::string title = std::string(Desc()->captions[item]).substr(0, kPgmChoiceTextLen);
  const int pos = DspPopupMenu(uint16_t(entries.size()), title.c_str(), entries.data(), 0, 1, 0,
                               PopupWidth(group_code_, item), 999, 999);
  if (pos < 0) return;
  Point(item);
  // The popup position is the value: the first entry stores 0, the third stores 2.
  PgmStoreField(PgmCoding::kSysOpt, pos);
}

void P_SysOptDlg::EditNumber(int item) {
  const PgmItem& it = *PgmCursorNow().pxPitem;
  const int decimals = PgmItemDecimals(it);
  const bool secret = Secret();
  // A secret is never put into the entry: it is typed anew.
  std::string initial = secret ? std::string() : PgmDigits();
  if (!secret && decimals > 0) initial = DisplayInputNum(initial, it.size, decimals);
  char text[32] = {}, result[32] = {};
  std::snprintf(text, sizeof text, "%s", initial.c_str());
  // Amounts pass 0 for both bounds, so the minimum test further down does not apply to them.
  const uint32_t lo = it.kind == kPgmAmount ? 0 : it.minimum;
  const uint32_t hi = it.kind == kPgmAmount ? 0 : it.maximum;
  if (GetNumInput(Desc()->captions[item], result, sizeof result, text, lo, hi, it.size, secret ? 1 : 0,
                  uint8_t(decimals), 0, 0) < 0)
    return;
  std::string digits;
  if (!PgmEntryDigits(result, decimals, &digits)) return;
  // With a minimum of 5, an entry of 3 stores nothing. Up to nine digits fit in 32 bits; longer
  // entries skip the comparison.
  if (lo != 0 && digits.size() <= 9 && std::stoul(digits) < lo) return;
  Point(item);
  if (PgmStoreNumber(digits) != 0) return;
  // Offsets repeat between records, so the menu index is tested too. The new interval takes effect
  // at once, but only after a successful store.
  if (menu_index_ == 1 && it.offset == gen::kScreenSaverMinutes.byte) DoScreenSaverInterval();
}

// The number of allocated employees sets both the highest number accepted and the number of
// digits.
void P_SysOptDlg::EditRecordNumber(int item) {
  const unsigned employees = EmployeesAllocated();
  const int k = PgmRecordNumberDigits(employees);
  if (k == 0) {
    // No employee records: there is no number to link.
    DispErr(GetECRpxgp(), kErrMemoryNotAllocated);
    return;
  }
  char text[24] = {}, result[24] = {};
  std::snprintf(text, sizeof text, "%s", PgmRecordNumberText(employees).c_str());
  if (GetNumInput(Desc()->captions[item], result, sizeof result, text, PgmCursorNow().pxPitem->minimum, employees, k,
                  0, 0, 0, 0) < 0)
    return;
  std::string digits;
  if (!PgmEntryDigits(result, 0, &digits)) return;
  Point(item);
  PgmStoreRecordNumber(employees, digits);
}

void P_SysOptDlg::EditText(int item) {
  const PgmItem& it = *PgmCursorNow().pxPitem;
  const std::string now = PgmValueText(PgmCoding::kSysOpt);
  char result[257] = {};
  if (GetStrInput(Desc()->captions[item], now.c_str(), result, sizeof result, it.size, 0, 1, 0) < 0) return;
  Point(item);
  // The length is capped at the field size, so an entry that fills the field needs no terminator
  // inside it.
  PgmStoreText(std::string(result, strnlen(result, it.size)));
}

void P_SysOptDlg::OpenSubEditor(int item) {
  // For a sub-editor item the width field selects which editor to open.
  switch (Desc()->item[item].width) {
    case kSubEditHash: RunSysOptEditor(this, kMenuHash); break;
    case kSubEditRounding: RunGenRndEditor(this); break;
    default: break;
  }
}

void P_SysOptDlg::SysOpt_YN_clicked(int id) {
  doTouchBuzzer();
  const int item = id + 1;
  int page = 0, row = 0;
  if (!RowOf(item, &page, &row) || !Point(item)) return;
  QPushButton* b = rowButton(page, row);
  // The toggle has changed its state already.
  const bool on = b->isChecked();
  if (PgmStoreYesNo(on) != 0) {
    // The store was refused, so the toggle goes back to the state held in the record.
    Refresh(item);
    return;
  }
  b->setText(QString::fromLatin1(PgmYesNoText(*PgmCursorNow().pxPitem, on)));
  // The engine reads "44. ALLOW CLERK INTERRUPT" from the record at every
  // use; the terminal keeps no copy of it to update here.
}

// The flag is set first because close() leads back into reject, and the side effects must run only
// once.
void P_SysOptDlg::SysOpt_Close_clicked() {
  if (closed_) return;
  closed_ = true;
  doTouchBuzzer();
  if (const uint8_t* rec = Record()) {
    if (group_code_ == kCodeDrawer) SetDrawerAlarm(Opt(drawer::kActivateOpenAlarm));
    if (group_code_ == kCodeLevel) {
      remote_global* ctx = GetECRpxgp();
      // The register's current screen and price level are replaced only if their default was
      // edited; looking at the record changes neither. A negative option value becomes 0.
      if (rec[level::kDefaultScreen.byte] != level_at_open_[1] ||
          rec[level::kDefaultScreen.byte + 1] != level_at_open_[2])
        ctx->aswFuncList[0] = int16_t(std::max(0L, OptBcdValue(level::kDefaultScreen)));
      if (rec[level::kDefaultPriceLevel.byte] != level_at_open_[0])
        ctx->ubPriceLevel = uint8_t(std::max(0L, OptBcdValue(level::kDefaultPriceLevel)));
    }
  }
  close();
}

void P_SysOptDlg::SysOpt_TabMain_currentChanged(QWidget*) {
  if (silent_tab_) {
    silent_tab_ = false;
    return;
  }
  doTouchBuzzer();
}

// Other keys are not passed to QDialog, so Enter arriving here does not press a default button.
void P_SysOptDlg::keyPressEvent(QKeyEvent* e) {
  if (e->key() == kDoneKey || e->key() == Qt::Key_Escape) SysOpt_Close_clicked();
}

// When this is the first way out, SysOpt_Close_clicked runs and its close() calls reject again;
// that inner call finds closed_ set and goes straight to the base class.
void P_SysOptDlg::reject() {
  if (!closed_) SysOpt_Close_clicked();
  QDialog::reject();
}

void RunSysOptEditor(QWidget* parent, uint16_t menu_index) {
  // An editor opened over another gives the outer one's cursor back.
  PgmCursorKeep keep;
  const uint16_t code = SysOptGroupCode(menu_index);
  P_SysOptDlg dlg(parent, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint, code);
  // The constructor takes only the group code, and Desc needs the menu index, so it is set before
  // the captions are filled.
  dlg.setMenuIndex(menu_index);
  dlg.setGroupCode(code);
  dlg.SysOpt_win_create();
  dlg.exec();
}
