#include "program/options/sys_opt_dlg.h"

#include <QButtonGroup>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "engine/core/engine_init.h"
#include "platform/pwfail.h"
#include "program/items/p_genrnddlg.h"
#include "program/options/sys_opt_tables.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr int kDoneKey = 1037;       // the terminal's DONE key (1000 + function code)
constexpr int kRowsPerPage = 10;
constexpr int kErrNotAllocated = -86;  // "MEMORY NOT ALLOCATED"
constexpr int kChoiceTextMax = 40;

constexpr int kCodeDrawer = 5;
constexpr int kCodeLevel = 7;

int DecimalDigits(unsigned n) {
  int d = 0;
  for (; n != 0; n /= 10) ++d;
  return d;
}

// The last `digits` nibbles of (digits + 1) / 2 bytes as a number; -1 when a
// nibble is no decimal digit.
long long ReadBcd(const uint8_t* p, int digits) {
  const int bytes = (digits + 1) / 2;
  long long v = 0;
  for (int i = 2 * bytes - digits; i < 2 * bytes; ++i) {
    const int nibble = (i % 2 == 0) ? p[i / 2] >> 4 : p[i / 2] & 0x0F;
    if (nibble > 9) return -1;
    v = v * 10 + nibble;
  }
  return v;
}

// Writes v as `digits` packed-BCD digits into (digits + 1) / 2 bytes, the
// unused leading nibble zero, in one power-fail bracket. False when v does
// not fit.
bool WriteBcd(uint8_t* p, int digits, long long v) {
  const int bytes = (digits + 1) / 2;
  uint8_t bcd[10] = {};
  if (v < 0 || bytes > int(sizeof bcd)) return false;
  for (int i = 2 * bytes - 1; i >= 2 * bytes - digits; --i, v /= 10)
    bcd[i / 2] |= uint8_t((v % 10) << ((i % 2 == 0) ? 4 : 0));
  if (v != 0) return false;
  PowerFailGuard guard;
  guard.write(p, bcd, size_t(bytes));
  return true;
}

void WriteByte(uint8_t* p, uint8_t v) {
  PowerFailGuard guard;
  guard.write(p, &v, 1);
}

// A number with `decimals` implied decimals as shown: "123.456", "0.005".
std::string FormatNumber(long long v, int decimals) {
  std::string s = std::to_string(v < 0 ? 0 : v);
  if (decimals <= 0) return s;
  if (int(s.size()) <= decimals) s.insert(0, size_t(decimals + 1 - int(s.size())), '0');
  s.insert(s.size() - size_t(decimals), ".");
  return s;
}

// The digits of an entry with `decimals` implied decimals as a number; -1
// for an entry that is not a number.
long long ParseNumber(const char* text, int decimals) {
  std::string whole = text, frac;
  const size_t point = whole.find('.');
  if (point != std::string::npos) {
    frac = whole.substr(point + 1);
    whole.resize(point);
  }
  if (int(frac.size()) > decimals) return -1;
  frac.append(size_t(decimals - int(frac.size())), '0');
  const std::string digits = whole + frac;
  if (digits.empty() || digits.size() > 18) return digits.empty() ? 0 : -1;
  long long v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

int SystemDecimals() { return Opt(smode::kDecimalPosition); }

QFont Mono(int points) { return QFont("vera_mono", points); }

}  // namespace

P_SysOptDlg::P_SysOptDlg(QWidget* parent, uint16_t menu_index)
    : QDialog(parent, Qt::FramelessWindowHint),
      menu_index_(menu_index),
      group_code_(SysOptGroupCode(menu_index)),
      desc_(SysOptDesc(menu_index)) {
  setObjectName("P_SysOptDlg");
  setModal(true);
  setGeometry(0, 0, 800, 480);
  auto* frame = new QFrame(this);
  frame->setObjectName("SysOpt_Frame_Main");
  frame->setGeometry(0, 0, 800, 480);
  frame->setFont(Mono(14));
  title_ = new QLabel(frame);
  title_->setObjectName("SysOpt_Label");
  title_->setGeometry(10, 5, 660, 40);
  title_->setFont(Mono(18));
  close_ = new QPushButton(frame);
  close_->setObjectName("SysOpt_Close");
  close_->setGeometry(680, 5, 110, 40);
  connect(close_, &QPushButton::clicked, this, &P_SysOptDlg::SysOpt_Close_clicked);

  const int items = desc_ != nullptr ? desc_->items : 0;
  const int pages = desc_ != nullptr && desc_->pages > 1 ? desc_->pages : 1;
  labels_.assign(size_t(items), nullptr);
  buttons_.assign(size_t(items), nullptr);
  // The rows: a single page holds every item, tabs ten to a page.
  std::vector<QWidget*> page_widgets;
  if (pages > 1) {
    tabs_ = new QTabWidget(frame);
    tabs_->setObjectName("SysOpt_TabMain");
    tabs_->setGeometry(5, 50, 790, 425);
    tabs_->setFont(Mono(12));
    for (int p = 0; p < pages; ++p) {
      auto* w = new QWidget;
      w->setFont(Mono(14));
      tabs_->addTab(w, QString("OPTION#%1").arg(p + 1));
      page_widgets.push_back(w);
    }
    connect(tabs_, &QTabWidget::currentChanged, this, &P_SysOptDlg::SysOpt_TabMain_currentChanged);
  } else {
    auto* w = new QWidget(frame);
    w->setGeometry(5, 50, 790, 425);
    page_widgets.push_back(w);
  }
  auto* value_group = new QButtonGroup(this);
  auto* toggle_group = new QButtonGroup(this);
  toggle_group->setExclusive(false);
  const int rows = pages > 1 ? kRowsPerPage : (items > 1 ? items - 1 : 1);
  const int row_height = pages > 1 ? 38 : std::min(38, 420 / std::max(rows, 1));
  for (int i = 1; i < items; ++i) {
    const int p = pages > 1 ? (i - 1) / kRowsPerPage : 0;
    const int r = pages > 1 ? (i - 1) % kRowsPerPage : i - 1;
    if (p >= int(page_widgets.size())) break;
    if (!SysOptRowShown(menu_index_, i)) continue;
    QWidget* page = page_widgets[size_t(p)];
    const QString tag = QString("%1%2").arg(p + 1).arg(QChar('a' + r));
    auto* label = new QLabel(page);
    label->setObjectName("SysOpt_Lbl_" + tag);
    label->setGeometry(5, 2 + r * row_height, 480, row_height - 2);
    labels_[size_t(i)] = label;
    const uint8_t kind = desc_->item[i].kind;
    if (kind == kPgmHeading) continue;
    auto* button = new QPushButton(page);
    button->setGeometry(490, 2 + r * row_height, 290, row_height - 2);
    buttons_[size_t(i)] = button;
    if (kind == kPgmYesNo) {
      button->setObjectName("SysOpt_YN_" + tag);
      button->setCheckable(true);
      toggle_group->addButton(button, i - 1);
    } else {
      button->setObjectName("SysOpt_Btn_" + tag);
      value_group->addButton(button, i - 1);
    }
  }
  connect(value_group, &QButtonGroup::idClicked, this, &P_SysOptDlg::SysOpt_Btn_clicked);
  connect(toggle_group, &QButtonGroup::idClicked, this, &P_SysOptDlg::SysOpt_YN_clicked);

  if (group_code_ == kCodeLevel) {
    if (const uint8_t* rec = Record()) {
      level_at_open_[0] = rec[level::kDefaultPriceLevel.byte];
      level_at_open_[1] = rec[level::kDefaultScreen.byte];
      level_at_open_[2] = rec[level::kDefaultScreen.byte + 1];
    }
  }
  silent_tab_ = true;
}

P_SysOptDlg::~P_SysOptDlg() = default;

uint8_t* P_SysOptDlg::Record() const {
  const int file = SysOptRecordFile(group_code_);
  return file > 0 ? FileAddr(file) : nullptr;
}

void P_SysOptDlg::Point(int item) {
  PgmCursor& c = PgmCursorNow();
  if (c.pxMainPgm != desc_ || c.pub_opt_ptr != Record()) {
    const int file = SysOptRecordFile(group_code_);
    c.Open(*desc_, Record(), uint16_t(file > 0 && paxFileTab ? paxFileTab[file].size : 0));
  }
  c.Point(item);
  c.Read();
}

bool P_SysOptDlg::Secret() const {
  const PgmCursor& c = PgmCursorNow();
  return group_code_ == gen::kGeldkartePassword.file && c.ub_type == kPgmNumber &&
         c.uw_offset == gen::kGeldkartePassword.byte;
}

QString P_SysOptDlg::ToggleText(bool on) const {
  const PgmItem* it = PgmCursorNow().pxPitem;
  if (it == nullptr || it->choices == nullptr) return {};
  return QString::fromLatin1(it->choices[on ? 0 : 1]);
}

QString P_SysOptDlg::ValueText() const {
  const PgmCursor& c = PgmCursorNow();
  const PgmItem* it = c.pxPitem;
  const uint8_t* rec = Record();
  if (it == nullptr || rec == nullptr) return {};
  const uint8_t* at = rec + it->offset;
  switch (it->kind) {
    case kPgmBits1:
    case kPgmBits2:
    case kPgmBits3:
    case kPgmBits4:
    case kPgmBits5: {
      const int n = PgmBitCount(it->kind);
      const int shift = it->mask ? std::countr_zero(unsigned(it->mask)) : 0;
      return QString::number((*at >> shift) & ((1 << n) - 1));
    }
    case kPgmChoice: {
      const int shift = it->mask ? std::countr_zero(unsigned(it->mask)) : 0;
      const int pos = it->width == 0 ? *at : (*at >> shift) & ((1 << it->width) - 1);
      // Only the texts of the list are read; a value past them shows nothing.
      if (pos >= int(it->maximum / kPgmChoiceBytes)) return {};
      return QString::fromLatin1(it->choices[pos]).left(kChoiceTextMax);
    }
    case kPgmNumber: {
      if (it->size == kPgmRecordNumber) {
        const alloc_para* a = MemAllocRec();
        const int k = DecimalDigits(a ? a->uwEmployees : 0u);
        const long long v = k > 2 ? ReadBcd(at, 4) : ReadBcd(at + 1, 2);
        return QString::number(v < 0 ? 0 : v);
      }
      const long long v = ReadBcd(at, it->size);
      if (Secret()) return QString(it->size, QChar('*'));
      return QString::fromStdString(FormatNumber(v, it->width));
    }
    case kPgmAmount: return QString::fromStdString(FormatNumber(ReadBcd(at, it->size), SystemDecimals()));
    case kPgmText: {
      char buf[257] = {};
      std::memcpy(buf, at, it->size);
      return QString::fromLatin1(buf).left(kChoiceTextMax);
    }
    case kPgmSubEditor: return it->choices ? QString::fromLatin1(it->choices[0]) : QString();
    default: return {};
  }
}

void P_SysOptDlg::Refresh(int item) {
  if (item <= 0 || item >= int(buttons_.size()) || buttons_[size_t(item)] == nullptr) return;
  Point(item);
  QPushButton* b = buttons_[size_t(item)];
  if (PgmCursorNow().ub_type == kPgmYesNo) {
    const bool on = (PgmCursorNow().ub_value & PgmCursorNow().ub_mask) != 0;
    b->setChecked(on);
    b->setText(ToggleText(on));
  } else {
    b->setText(ValueText());
  }
}

void P_SysOptDlg::SysOpt_win_create() {
  if (desc_ == nullptr) return;
  title_->setText(desc_->captions ? QString::fromLatin1(desc_->captions[0]) : QString());
  close_->setText("CLOSE");
  for (int i = 1; i < desc_->items; ++i) {
    if (labels_[size_t(i)] != nullptr) labels_[size_t(i)]->setText(QString::fromLatin1(desc_->captions[i]));
    Refresh(i);
  }
}

void P_SysOptDlg::SysOpt_Btn_clicked(int id) {
  doTouchBuzzer();
  const int item = id + 1;
  if (desc_ == nullptr || item >= desc_->items || Record() == nullptr) return;
  Point(item);
  switch (desc_->item[item].kind) {
    case kPgmBits1:
    case kPgmBits2:
    case kPgmBits3:
    case kPgmBits4:
    case kPgmBits5: EditBits(item); break;
    case kPgmChoice: EditChoice(item); break;
    case kPgmNumber:
      if (desc_->item[item].size == kPgmRecordNumber) EditEmployeeNo(item);
      else EditNumber(item);
      break;
    case kPgmAmount: EditAmount(item); break;
    case kPgmText: EditText(item); break;
    case kPgmSubEditor: OpenSubEditor(item); return;
    default: return;
  }
  Refresh(item);
}

void P_SysOptDlg::EditBits(int item) {
  const PgmItem& it = desc_->item[item];
  uint8_t* at = Record() + it.offset;
  const int n = PgmBitCount(it.kind);
  const int shift = it.mask ? std::countr_zero(unsigned(it.mask)) : 0;
  const int field = (1 << n) - 1;
  char text[16], result[16] = {};
  std::snprintf(text, sizeof text, "%d", (*at >> shift) & field);
  if (GetNumInput(desc_->captions[item], result, sizeof result, text, 0, it.maximum, 1, 0, 0, 0, 0) < 0) return;
  const long long v = ParseNumber(result, 0);
  if (v < 0 || v > field || (it.maximum != 0 && v > it.maximum)) return;
  WriteByte(at, uint8_t((*at & ~(field << shift)) | (int(v) << shift)));
}

void P_SysOptDlg::EditChoice(int item) {
  const PgmItem& it = desc_->item[item];
  const int texts = int(it.maximum / kPgmChoiceBytes);
  const int offered = std::min<int>(it.size, std::min(texts, kPgmMaxChoices));
  uint16_t width = 280;
  if (group_code_ == gen::kDefaultDestination.file && item == 10) width = 340;
  if (group_code_ == 12 && item == 13) width = 320;
  const std::string title = std::string(desc_->captions[item]).substr(0, kChoiceTextMax);
  const int pos = DspPopupMenu(uint16_t(offered), title.c_str(), it.choices, 0, 1, 0, width, 999, 999);
  if (pos < 0 || pos >= offered) return;
  uint8_t* at = Record() + it.offset;
  if (it.width == 0) {
    WriteByte(at, uint8_t(pos));
    return;
  }
  const int shift = it.mask ? std::countr_zero(unsigned(it.mask)) : 0;
  const int field = (1 << it.width) - 1;
  WriteByte(at, uint8_t((*at & ~(field << shift)) | (pos << shift)));
}

void P_SysOptDlg::EditNumber(int item) {
  const PgmItem& it = desc_->item[item];
  uint8_t* at = Record() + it.offset;
  const bool secret = Secret();
  const long long now = ReadBcd(at, it.size);
  char text[32] = {}, result[32] = {};
  // A secret is never put into the entry: it is typed anew.
  if (!secret) std::snprintf(text, sizeof text, "%s", FormatNumber(now < 0 ? 0 : now, it.width).c_str());
  const int length = it.size + (it.width > 0 ? 1 : 0);
  if (GetNumInput(desc_->captions[item], result, sizeof result, text, it.minimum, it.maximum, length, secret ? 1 : 0,
                  it.width, 0, 0) < 0)
    return;
  const long long v = ParseNumber(result, it.width);
  if (v < 0 || (it.minimum != 0 && v < it.minimum) || (it.maximum != 0 && v > it.maximum)) return;
  if (!WriteBcd(at, it.size, v)) return;
  if (menu_index_ == 1 && it.offset == gen::kScreenSaverMinutes.byte) DoScreenSaverInterval();
}

void P_SysOptDlg::EditEmployeeNo(int item) {
  const PgmItem& it = desc_->item[item];
  uint8_t* at = Record() + it.offset;
  const alloc_para* a = MemAllocRec();
  const unsigned employees = a ? a->uwEmployees : 0u;
  const int k = DecimalDigits(employees);
  if (k == 0) {
    // No employee records: there is no number to link.
    DispErr(GetECRpxgp(), kErrNotAllocated);
    return;
  }
  char text[24] = {}, result[24] = {};
  const long long now = k > 2 ? ReadBcd(at, 4) : ReadBcd(at + 1, 2);
  std::snprintf(text, sizeof text, "%lld", now < 0 ? 0 : now);
  if (GetNumInput(desc_->captions[item], result, sizeof result, text, it.minimum, employees, k, 0, 0, 0, 0) < 0)
    return;
  const long long v = ParseNumber(result, 0);
  if (v < 0 || v > employees) return;
  // Both bytes are written either way, so that no digit of a larger
  // allocation stays in the first byte.
  WriteBcd(at, 4, v);
}

void P_SysOptDlg::EditAmount(int item) {
  const PgmItem& it = desc_->item[item];
  uint8_t* at = Record() + it.offset;
  const int decimals = SystemDecimals();
  const long long now = ReadBcd(at, it.size);
  char text[32] = {}, result[32] = {};
  std::snprintf(text, sizeof text, "%s", FormatNumber(now < 0 ? 0 : now, decimals).c_str());
  const int length = it.size + (decimals > 0 ? 1 : 0);
  if (GetNumInput(desc_->captions[item], result, sizeof result, text, 0, 0, length, 0, uint8_t(decimals), 0, 0) < 0)
    return;
  const long long v = ParseNumber(result, decimals);
  if (v >= 0) WriteBcd(at, it.size, v);
}

void P_SysOptDlg::EditText(int item) {
  const PgmItem& it = desc_->item[item];
  uint8_t* at = Record() + it.offset;
  char now[257] = {}, result[257] = {};
  std::memcpy(now, at, it.size);
  if (GetStrInput(desc_->captions[item], now, result, sizeof result, it.size, 0, 1, 0) < 0) return;
  uint8_t bytes[256] = {};
  std::strncpy(reinterpret_cast<char*>(bytes), result, it.size);
  PowerFailGuard guard;
  guard.write(at, bytes, it.size);
}

void P_SysOptDlg::OpenSubEditor(int item) {
  switch (desc_->item[item].width) {
    case kSubEditHash: RunSysOptEditor(this, kMenuHash); break;
    case kSubEditRounding: RunGenRndEditor(this); break;
    default: break;
  }
}

void P_SysOptDlg::SysOpt_YN_clicked(int id) {
  doTouchBuzzer();
  const int item = id + 1;
  if (desc_ == nullptr || item >= desc_->items || Record() == nullptr) return;
  Point(item);
  const PgmCursor& c = PgmCursorNow();
  QPushButton* b = buttons_[size_t(item)];
  const bool on = b->isChecked();
  WriteByte(Record() + c.uw_offset, uint8_t(on ? c.ub_value | c.ub_mask : c.ub_value & ~c.ub_mask));
  b->setText(ToggleText(on));
  // The engine reads "44. ALLOW CLERK INTERRUPT" from the record at every
  // use; the terminal keeps no copy of it to update here.
}

void P_SysOptDlg::SysOpt_Close_clicked() {
  if (closed_) return;
  closed_ = true;
  doTouchBuzzer();
  if (const uint8_t* rec = Record()) {
    if (group_code_ == kCodeDrawer) SetDrawerAlarm(Opt(drawer::kActivateOpenAlarm));
    if (group_code_ == kCodeLevel) {
      remote_global* ctx = GetECRpxgp();
      if (rec[level::kDefaultScreen.byte] != level_at_open_[1] ||
          rec[level::kDefaultScreen.byte + 1] != level_at_open_[2])
        ctx->aswFuncList[0] = int16_t(std::max(0L, OptBcdValue(level::kDefaultScreen)));
      if (rec[level::kDefaultPriceLevel.byte] != level_at_open_[0])
        ctx->ubPriceLevel = uint8_t(std::max(0L, OptBcdValue(level::kDefaultPriceLevel)));
    }
  }
  close();
}

void P_SysOptDlg::SysOpt_TabMain_currentChanged(int) {
  if (silent_tab_) {
    silent_tab_ = false;
    return;
  }
  doTouchBuzzer();
}

void P_SysOptDlg::keyPressEvent(QKeyEvent* e) {
  if (e->key() == kDoneKey || e->key() == Qt::Key_Escape) SysOpt_Close_clicked();
}

void P_SysOptDlg::reject() {
  if (!closed_) SysOpt_Close_clicked();
  QDialog::reject();
}

void RunSysOptEditor(QWidget* parent, uint16_t menu_index) {
  // An editor opened over another gives the outer one's cursor back.
  PgmCursorKeep keep;
  P_SysOptDlg dlg(parent, menu_index);
  dlg.SysOpt_win_create();
  dlg.exec();
}
