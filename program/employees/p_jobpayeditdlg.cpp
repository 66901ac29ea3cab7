/*
 * Drives four small tables through one set of ten rows, with uwMode choosing the file, captions,
 * value format and record count. The mode, and for a tax table its number, must be set before
 * JobPayEdit_win_create, which derives the last page from the mode. A click maps the row and page
 * to a record number, asks for the value, stores it and redraws that row from where it was stored.
 * Tax items take the same path but live in the global buffer px_TaxTable, which survives paging
 * and is written to the file by the close handler.
 */
#include "program/employees/p_jobpayeditdlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/func_key_text.h"
#include "entry/text_conv.h"
#include "platform/pwfail.h"
#include "optmodel/employee_texts.h"
#include "optmodel/tax_table_texts.h"
#include "optmodel/option_value.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/record_files.h"

using namespace itemscreen;

// Filled by JobPayEdit_win_create, then read by ValueText and changed by EditTaxItem without going
// to the file.
tax_rec px_TaxTable{};
// While this is 1, redraws keep the buffer with its unsaved entries. A successful close and
// reject() both set it to 0, so that the next opening loads its own table instead of showing this
// one.
uint8_t ubTaxOpen = 0;

namespace {

constexpr int kJobCodes = 20, kPayRates = 50, kTares = 20;
// Pay rate and tare records have the same length: a rate fills the first two bytes, a weight the
// first three.
constexpr int kNameLen = 12, kSmallRecLen = 4;
// Four leading items and 100 break points.
constexpr int kTaxItems = 104;
constexpr int kMaxBreaks = 100;


// Where item `item` (1..104) of a tax record is, how many digits it has and
// whether it is a count of breaks.
struct TaxItem {
  // Points into the record itself, so writing through it changes the buffer.
  uint8_t* field;
  int digits;
  bool count;
};

// Item 5 is the first break point and item 104 the last, index 99. There is no range check here,
// so callers must keep the item within 1..104.
TaxItem TaxItemAt(tax_rec& r, int item) {
  switch (item) {
    case 1: return {r.aubNotaxAmt, 5, false};
    case 2: return {r.aubFtaxAmt, 4, false};
    case 3: return {&r.ubNrBreaks, 2, true};
    case 4: return {&r.ubRBreaks, 2, true};
    default: return {r.aubBreaks[item - 5], 4, false};
  }
}

// Break points are numbered from 1 in the caption: item 7 is shown as number 3.
std::string TaxCaption(int item) {
  if (item <= 4) return apubTaxtblStr[item - 1];
  return kBreakPointCaption + std::to_string(item - 4);
}

// A count is one BCD byte: 0x12 means 12 breaks, not 18.
int CountOf(const uint8_t* field) { return BcdByte(*field); }

// `n` counts from 0. The last tax page covers items beyond 104, and those rows get an empty
// caption instead of one for a break point that does not exist.
std::string RowCaption(uint16_t mode, int n) {
  char text[32] = {};
  switch (mode) {
    case P_JobPayEditDlg::kModeJobCode: std::snprintf(text, sizeof text, "JOB CODE%d", n + 1); break;
    case P_JobPayEditDlg::kModePayRate: std::snprintf(text, sizeof text, "PAY RATE%d", n + 1); break;
    case P_JobPayEditDlg::kModeTare: std::snprintf(text, sizeof text, emptext::apubTareWgtStr[1], n + 1); break;
    default: return n < kTaxItems ? TaxCaption(n + 1) : std::string();
  }
  return text;
}

// The tare weight as two integer and two decimal digits.
std::string TareText(const uint8_t* rec) {
  // Stored digits 01250 give 01.25; the fifth digit, the third decimal, is left out.
  const std::string d = BcdDigits(rec, 5);
  return d.substr(0, 2) + "." + d.substr(2, 2);
}

// An entry with a point: the fraction padded or cut to the decimals, the
// point dropped; without one the digits are taken as they are.
std::string Implied(const char* result, int decimals) {
  // With two decimals, 1.5 becomes 150 and 1.567 becomes 156, while 150 keyed without a point
  // stays 150.
  std::string entry = result;
  if (const size_t point = entry.find('.'); point != std::string::npos) {
    std::string fraction = entry.substr(point + 1);
    fraction.resize(size_t(decimals), '0');
    entry = entry.substr(0, point) + fraction;
  }
  // Leading zeros go, so that a length check on the result sees significant digits alone; an entry
  // of nothing but zeros still yields one 0.
  const size_t first = entry.find_first_not_of('0');
  return first == std::string::npos ? "0" : entry.substr(first);
}

// A mode that is not one of the three named here is handled as the tax table, as in the other
// switches.
int RecordCount(uint16_t mode) {
  switch (mode) {
    case P_JobPayEditDlg::kModeJobCode: return kJobCodes;
    case P_JobPayEditDlg::kModePayRate: return kPayRates;
    case P_JobPayEditDlg::kModeTare: return kTares;
    default: return kTaxItems;
  }
}

}  // namespace

P_JobPayEditDlg::P_JobPayEditDlg(QWidget* parent) : ItemEditor(parent) { init(); }

void P_JobPayEditDlg::init() {
  title_ = MakeScreen(this, "P_JobPayEditDlg", "Job & Pay Edit Programming");
  title_->setObjectName("JobPayEdit_Label");
  auto* frame = new QWidget(this);
  frame->setObjectName("JobPayEdit_Frame_Opt");
  frame->setGeometry(0, 40, 800, 385);
  auto* group = new QButtonGroup(this);
  group->setObjectName("JobPayEdit_GBtn");
  // The row is also the button's id in the group, which is how the click handler learns it.
  for (int r = 0; r < kRows; ++r) {
    const QChar letter('a' + r);
    labels_[r] = new QLabel(frame);
    labels_[r]->setObjectName(QString("JobPayEdit_Lbl_") + letter);
    labels_[r]->setGeometry(20, r * 38, 420, 34);
    buttons_[r] = MakeButton(frame, QString("JobPayEdit_Btn_") + letter, 450, r * 38, 320, 34);
    group->addButton(buttons_[r], r);
  }
  connect(group, &QButtonGroup::idClicked, this, &P_JobPayEditDlg::JobPayEdit_Btn_clicked);
  auto* end = new QWidget(this);
  end->setObjectName("JobPayEdit_Frame_End");
  end->setGeometry(0, 428, 800, 52);
  pageUp_ = MakeButton(end, "JobPayEdit_PageUp", 260, 2, 170, 45);
  pageDn_ = MakeButton(end, "JobPayEdit_PageDn", 440, 2, 170, 45);
  close_ = MakeButton(end, "JobPayEdit_Close", 620, 2, 170, 45);
  connect(pageUp_, &QPushButton::clicked, this, &P_JobPayEditDlg::JobPayEdit_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &P_JobPayEditDlg::JobPayEdit_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_JobPayEditDlg::JobPayEdit_Close_clicked);
  languageChange();
  // The dialog starts in job code mode and draws nothing yet; RunJobPayEditor sets the mode and
  // then draws.
  uwPage = uwTable = uwMode = 0;
}

void P_JobPayEditDlg::languageChange() { setWindowTitle("Job & Pay Edit Programming"); }

// The three file modes read the record on each call, so after an entry the row shows what the file
// now holds. The buffers start at zero, which is what a read that fills nothing leaves to be
// shown. Tax values come from px_TaxTable.
QString P_JobPayEditDlg::ValueText(int n) const {
  switch (uwMode) {
    case kModeJobCode: {
      uint8_t rec[kNameLen] = {};
      GetFileRec(F_JOBCODE, uint16_t(n), 1, rec, sizeof rec);
      return FieldText(rec, kNameLen);
    }
    case kModePayRate: {
      uint8_t rec[kSmallRecLen] = {};
      GetFileRec(F_PAYRATE, uint16_t(n), 1, rec, sizeof rec);
      // A rate is four BCD digits without a point; the system's decimals decide where the point is
      // shown.
      return QString::fromStdString(DisplayNumber(BcdDigits(rec, 4), 4, PgmSystemDecimals())).trimmed();
    }
    case kModeTare: {
      uint8_t rec[kSmallRecLen] = {};
      GetFileRec(F_TARE, uint16_t(n), 1, rec, sizeof rec);
      return QString::fromStdString(TareText(rec));
    }
    default: {
      if (n >= kTaxItems) return {};
      const TaxItem it = TaxItemAt(px_TaxTable, n + 1);
      if (it.count) return QString::number(CountOf(it.field));
      return QString::fromStdString(DisplayNumber(BcdDigits(it.field, it.digits), it.digits, PgmSystemDecimals()))
          .trimmed();
    }
  }
}

// Neither uwPage nor uwTable is changed here, so callers that turn the page set uwPage first.
void P_JobPayEditDlg::JobPayEdit_win_create(unsigned short table, unsigned short page) {
  // Rounds up to whole pages and counts from 0: 20 records end at page 1, 50 at page 4 and 104 at
  // page 10.
  uwLastPage = uint16_t((RecordCount(uwMode) + kRows - 1) / kRows - 1);
  char title[40] = {};
  switch (uwMode) {
    case kModeJobCode: std::snprintf(title, sizeof title, "JOB CODE PROGRAMMING"); break;
    case kModePayRate: std::snprintf(title, sizeof title, "PAY RATE PROGRAMMING"); break;
    case kModeTare: std::snprintf(title, sizeof title, "%s", emptext::apubTareWgtStr[0]); break;
    default:
      std::snprintf(title, sizeof title, "TAX#%d BY TABLE", table + 1);
      // Page turns come through here too; loading again would throw away the entries not yet
      // stored.
      if (!ubTaxOpen) {
        ubTaxOpen = 1;
        // Cleared first, so that nothing of an earlier table remains if the read delivers nothing.
        std::memset(&px_TaxTable, 0, sizeof px_TaxTable);
        GetFileRec(F_TAXTBL, table, 1, &px_TaxTable, sizeof px_TaxTable);
        // An error from the analysis is shown, but the editor still opens on what the buffer
        // holds.
        if (const int rc = AnalTaxTable(&px_TaxTable); rc < 0) ShowErrorTitled(title, rc);
      }
      break;
  }
  title_->setText(title);
  for (int r = 0; r < kRows; ++r) {
    const int n = kRows * page + r;
    labels_[r]->setText(toUniString(QString::fromStdString(RowCaption(uwMode, n))));
    buttons_[r]->setText(ValueText(n));
    // On the last tax page the records end at row 3, so the other six buttons are hidden.
    buttons_[r]->setHidden(n >= RecordCount(uwMode));
  }
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDn_->setText(FuncKeyText(kPageDownCode));
  close_->setText(apubYesNo[2]);
}

// Returns false on a cancel or a refused count, before the field is touched; the caller then skips
// the redraw.
bool P_JobPayEditDlg::EditTaxItem(int item) {
  const TaxItem it = TaxItemAt(px_TaxTable, item);
  const std::string caption = TaxCaption(item);
  char text[16] = {}, result[16] = {};
  std::snprintf(text, sizeof text, "%s", BcdDigits(it.field, it.digits).c_str());
  const uint32_t max = it.count ? kMaxBreaks : 0;
  if (GetNumInput(caption.c_str(), result, sizeof result, text, 0, max, it.digits, 0, it.count ? 0 : 2, 0, 0) < 0)
    return false;
  if (it.count) {
    // The two counts share the record's 100 break points.
    const int other = CountOf(item == 3 ? &px_TaxTable.ubRBreaks : &px_TaxTable.ubNrBreaks);
    // With 60 breaks in the other count, 40 is accepted and 41 refused. The length test also keeps
    // 100 out, which the two-digit field could not hold.
    const std::string keyed = Implied(result, 0);
    if (keyed.size() > 2 || std::atoi(keyed.c_str()) + other > kMaxBreaks) {
      ShowErrorTitled(caption.c_str(), kErrRangeOver);
      return false;
    }
  }
  return PutBcdDigits(it.field, it.digits, Implied(result, it.count ? 0 : 2).c_str());
}

// Each case returns early on a cancel or a value that cannot be converted, leaving the stored
// record as it was; a completed entry reaches the redraw at the end.
void P_JobPayEditDlg::JobPayEdit_Btn_clicked(int row) {
  doTouchBuzzer();
  if (row < 0 || row >= kRows) return;
  const int n = kRows * uwPage + row;
  // Rows past the last record are hidden, but a row number must still not reach a record that does
  // not exist.
  if (n >= RecordCount(uwMode)) return;
  const std::string caption = RowCaption(uwMode, n);
  char text[24] = {}, result[24] = {};
  const int decimals = PgmSystemDecimals();
  switch (uwMode) {
    case kModeJobCode: {
      uint8_t rec[kNameLen] = {};
      GetFileRec(F_JOBCODE, uint16_t(n), 1, rec, sizeof rec);
      // A name of 12 characters has no terminator in the record; the zeroed longer buffer supplies
      // it.
      std::memcpy(text, rec, kNameLen);
      if (GetStrInput(caption.c_str(), text, result, sizeof result, kNameLen, 0, 1, 0) < 0) return;
      // The record is cleared before the copy, so a shorter name leaves no tail of the longer one
      // it replaces.
      std::memset(rec, 0, sizeof rec);
      std::memcpy(rec, result, strnlen(result, kNameLen));
      PutFileRec(F_JOBCODE, uint16_t(n), 1, rec, sizeof rec);
      break;
    }
    case kModePayRate: {
      uint8_t rec[kSmallRecLen] = {};
      GetFileRec(F_PAYRATE, uint16_t(n), 1, rec, sizeof rec);
      std::snprintf(text, sizeof text, "%s", DisplayInputNum(BcdDigits(rec, 4), 4, decimals).c_str());
      if (GetNumInput(caption.c_str(), result, sizeof result, text, 0, 0, 4, 0, uint8_t(decimals), 0, 0) < 0) return;
      // Converted apart from the record, so that a value that does not fit ends here with nothing
      // written.
      uint8_t rate[2] = {};
      if (!PutBcdDigits(rate, 4, Implied(result, decimals).c_str())) return;
      std::memset(rec, 0, sizeof rec);
      std::memcpy(rec, rate, sizeof rate);
      PutFileRec(F_PAYRATE, uint16_t(n), 1, rec, sizeof rec);
      break;
    }
    case kModeTare: {
      uint8_t rec[kSmallRecLen] = {};
      GetFileRec(F_TARE, uint16_t(n), 1, rec, sizeof rec);
      std::snprintf(text, sizeof text, "%s", TareText(rec).c_str());
      if (GetNumInput(caption.c_str(), result, sizeof result, text, 0, 0, 4, 0, 2, 0, 0) < 0) return;
      // Two decimals keyed; the record holds three.
      const std::string digits = Implied(result, 2) + "0";
      // An entry of 1.25 becomes 125, then 1250 with the extra digit, which in five digits is
      // 01250 and reads back as 01.25.
      uint8_t weight[3] = {};
      if (!PutBcdDigits(weight, 5, digits.c_str())) return;
      std::memset(rec, 0, sizeof rec);
      std::memcpy(rec, weight, sizeof weight);
      PutFileRec(F_TARE, uint16_t(n), 1, rec, sizeof rec);
      break;
    }
    default:
      if (!EditTaxItem(n + 1)) return;
      break;
  }
  buttons_[row]->setText(ValueText(n));
}

void P_JobPayEditDlg::JobPayEdit_PageUp_clicked() {
  doTouchBuzzer();
  // Zero is tested before subtracting, as the unsigned page would otherwise become 65535.
  uwPage = uwPage == 0 ? uwLastPage : uint16_t(uwPage - 1);
  JobPayEdit_win_create(uwTable, uwPage);
}

void P_JobPayEditDlg::JobPayEdit_PageDn_clicked() {
  doTouchBuzzer();
  uwPage = uwPage >= uwLastPage ? 0 : uint16_t(uwPage + 1);
  JobPayEdit_win_create(uwTable, uwPage);
}

void P_JobPayEditDlg::JobPayEdit_Close_clicked() {
  if (closed()) return;
  doTouchBuzzer();
  if (uwMode == kModeTaxTable) {
    // The buffer is stored, checked and turned back into increments; when
    // the check fails the record goes back to what it was.
    tax_rec before{};
    // Without a copy of the old record there would be nothing to go back to, so a failed read ends
    // the attempt before any write.
    int rc = GetFileRec(F_TAXTBL, uwTable, 1, &before, sizeof before) == 1 ? 0 : kErrWrongFile;
    if (rc == 0) {
      // Lives to the end of this block, so the write, the rebuild and a possible write-back all
      // fall within it.
      PowerFailGuard whole;
      rc = PutFileRec(F_TAXTBL, uwTable, 1, &px_TaxTable, sizeof px_TaxTable);
      // BuildTaxTable gets only the table number, so the buffer has to be in the file before it
      // runs.
      if (rc >= 0) rc = BuildTaxTable(uwTable);
      if (rc < 0) PutFileRec(F_TAXTBL, uwTable, 1, &before, sizeof before);
    }
    // Returns with ubTaxOpen still set: the entries stay in the buffer for the user to correct and
    // close again.
    if (rc < 0) {
      char title[40] = {};
      std::snprintf(title, sizeof title, "TAX#%d BY TABLE", uwTable + 1);
      ShowErrorTitled(title, rc);
      return;
    }
    ubTaxOpen = 0;
  }
  Leave();
}

void P_JobPayEditDlg::reject() {
  // Closed by the window system: the tax buffer is given up, nothing stored.
  if (uwMode == kModeTaxTable) ubTaxOpen = 0;
  Leave();
}

void P_JobPayEditDlg::keyPressEvent(QKeyEvent* e) {
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: JobPayEdit_Close_clicked(); break;
    case KeyAct::kPageUp: JobPayEdit_PageUp_clicked(); break;
    case KeyAct::kPageDown: JobPayEdit_PageDn_clicked(); break;
    case KeyAct::kNone: break;
  }
}

void RunJobPayEditor(QWidget* parent, uint16_t mode, uint16_t table) {
  P_JobPayEditDlg dlg(parent);
  // The mode has to be set before drawing, or the dialog would show the job codes it starts with.
  dlg.setMode(mode);
  if (mode == P_JobPayEditDlg::kModeTaxTable) dlg.setTable(table);
  dlg.JobPayEdit_win_create(mode == P_JobPayEditDlg::kModeTaxTable ? table : 0, 0);
  dlg.exec();
}

void RunTaxTableEditor(QWidget* parent, uint16_t table) {
  // A number past the last tax table opens nothing and shows no error.
  if (table >= kTaxCount) return;
  RunJobPayEditor(parent, P_JobPayEditDlg::kModeTaxTable, table);
}
