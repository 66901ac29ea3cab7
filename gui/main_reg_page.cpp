// The registration page: the sale list, the two register display lines, the
// notification line and the popup message, the sale area's size and side,
// and the register buttons and numeric pad.
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "devices/device_layer.h"
#include "engine/register/dispatch.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/register/screen_keys.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/trace.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/main_window.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr uint8_t kSaleAreaOnLeft = 0x80;  // CASHIER byte 48: "SALE AREA POSITION"
constexpr int kCodeCash = 18, kCodeCheck = 52, kCodeClearKey = 241, kCodeSubtotal = 218, kCodeXtime = 244,
              kCodePlu = 167, kCodeDallas = 801, kPadClear = 30;

// Key block width and font sizes (sale list, line 1, line 2) by "23. SALES AREA CONFIGURATION".
struct SaleArea {
  uint16_t width;
  int list, line1, line2;
};
constexpr SaleArea kSaleAreas[] = {{413, 15, 12, 14}, {207, 22, 18, 20}, {104, 26, 22, 24}, {0, 32, 26, 32}};

bool NoBox(const remote_global* ctx) { return ctx != nullptr && ctx->ubNoBox; }

// Makes a row current and, unless the list takes no selection, the selected one.
void SelectRow(QListWidget* list, int row) {
  const bool selects = list->selectionMode() != QAbstractItemView::NoSelection;
  list->setCurrentRow(row, selects ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
}

std::string EngineText(const QString& shown) { return fromUniString(shown).toLatin1().toStdString(); }

// Holds ubFromSale while the page itself moves the sale list's current row.
class FromSale {
 public:
  FromSale() : was_(ubFromSale) { ubFromSale = 1; }
  ~FromSale() { ubFromSale = was_; }
  FromSale(const FromSale&) = delete;
  FromSale& operator=(const FromSale&) = delete;

 private:
  uint8_t was_;
};

// ---- The check title of the sale list ----

// The engine writes the title of an open check as one sale-list line,
// "CHK#<number>/TBL#<table>/GST#<guests>/<employee>", cut to the list's 40
// columns: the employee's name loses its end and every value runs into the
// next caption. The list keeps that text (the engine reads its lines back);
// a row widget over it shows each caption with its value, apart, and the
// name whole.
struct CheckTitle {
  std::string number, table, guests, name;
};

std::string Trimmed(std::string s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The text between `caption` at `at` and the next "/"; `at` moves past it.
bool TitleField(const std::string& line, const char* caption, size_t* at, std::string* value) {
  const size_t n = std::strlen(caption);
  if (line.compare(*at, n, caption) != 0) return false;
  const size_t end = line.find('/', *at + n);
  if (end == std::string::npos) return false;
  *value = Trimmed(line.substr(*at + n, end - *at - n));
  *at = end + 1;
  return true;
}

bool ParseCheckTitle(const std::string& line, CheckTitle* t) {
  size_t at = 0;
  if (!TitleField(line, "CHK#", &at, &t->number) || !TitleField(line, "TBL#", &at, &t->table) ||
      !TitleField(line, "GST#", &at, &t->guests))
    return false;
  t->name = Trimmed(line.substr(at));
  return true;
}

std::string NameText(const char* name, size_t size) { return Trimmed(std::string(name, strnlen(name, size))); }

// The whole name of the employee whose cut name the title shows: the open
// check's owner or the signed-on employee, whichever the cut name begins.
std::string WholeName(const remote_global* ctx, const std::string& shown) {
  if (ctx == nullptr || shown.empty()) return shown;
  std::vector<std::string> names;
  if (ctx->ubChkOpen2 && ctx->pubPbal != nullptr) {
    const int owner = reinterpret_cast<const check_head*>(ctx->pubPbal)->uwEmployee;
    cashier_rec rec{};
    if (owner > 0 && GetFileRec(F_CASHIER, uint16_t(owner - 1), 1, &rec) == 1)
      names.push_back(NameText(rec.acName, sizeof rec.acName));
  }
  names.push_back(NameText(ctx->acEmpName, sizeof ctx->acEmpName));
  for (const std::string& name : names)
    if (name.size() >= shown.size() && name.compare(0, shown.size(), shown) == 0) return name;
  return shown;
}

class CheckTitleRow : public QWidget {
 public:
  CheckTitleRow(QListWidget* list, QListWidgetItem* item)
      : QWidget(list->viewport()), list_(list), row_(list->indexFromItem(item)) {
    setObjectName("RegChkTitle");
    // Opaque over the list line it stands for.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    const char* captions[] = {"CHK#", "TBL#", "GST#"};
    const char* names[] = {"RegChkTitle_Chk", "RegChkTitle_Tbl", "RegChkTitle_Gst"};
    for (int i = 0; i < 3; ++i) {
      captions_[i] = Label(QString(names[i]) + "Caption");
      captions_[i]->setText(captions[i]);
      values_[i] = Label(names[i]);
    }
    name_ = Label("RegChkTitle_Name");
  }

  void Set(const CheckTitle& t) {
    values_[0]->setText(toUniString(t.number.c_str(), 0));
    values_[1]->setText(toUniString(t.table.c_str(), 0));
    values_[2]->setText(toUniString(t.guests.c_str(), 0));
    name_->setText(toUniString(t.name.c_str(), 0));
    Arrange();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    Arrange();
  }
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) Arrange();
  }

 private:
  QLabel* Label(const QString& name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setContentsMargins(0, 0, 0, 0);
    l->setIndent(0);
    return l;
  }

  // Caption and value stay together, one blank apart, two blanks between
  // fields; a field that does not fit the rest of the line starts the next.
  void Arrange() {
    const QFontMetrics fm(font());
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    const int line = fm.height() + 2;
    const int width = list_->viewport()->width();
    int x = 0, y = 0, widest = 0;
    auto place = [&](std::initializer_list<QLabel*> field) {
      int need = -blank;
      for (QLabel* l : field) need += fm.horizontalAdvance(l->text()) + blank;
      if (x > 0 && x + need > width) {
        x = 0;
        y += line;
      }
      for (QLabel* l : field) {
        const int w = fm.horizontalAdvance(l->text());
        l->setGeometry(x, y, w, line);
        x += w + blank;
      }
      widest = std::max(widest, x - blank);
      x += blank;
    };
    for (int i = 0; i < 3; ++i) place({captions_[i], values_[i]});
    name_->setVisible(!name_->text().isEmpty());
    if (!name_->text().isEmpty()) place({name_});
    // The row may be gone already while this widget waits to be deleted.
    QListWidgetItem* item = row_.isValid() ? list_->itemFromIndex(row_) : nullptr;
    const QSize hint(widest, y + line);
    if (item != nullptr && item->sizeHint() != hint) item->setSizeHint(hint);
  }

  QListWidget* list_;
  QPersistentModelIndex row_;
  QLabel* captions_[3];
  QLabel* values_[3];
  QLabel* name_;
};

// Lays the row out as a check title when its text is one, and takes a
// title's layout off a row that no longer holds one.
void ShowCheckTitle(QListWidget* list, const remote_global* ctx, int row) {
  QListWidgetItem* item = list->item(row);
  if (item == nullptr) return;
  CheckTitle title;
  if (!ParseCheckTitle(EngineText(item->text()), &title)) {
    if (list->itemWidget(item) != nullptr) {
      list->removeItemWidget(item);
      item->setSizeHint(QSize());
    }
    return;
  }
  title.name = WholeName(ctx, title.name);
  auto* shown = static_cast<CheckTitleRow*>(list->itemWidget(item));
  if (shown == nullptr) {
    shown = new CheckTitleRow(list, item);
    list->setItemWidget(item, shown);
  }
  shown->Set(title);
}

// The signed-on employee (own context, not by the system password) wants the sale area on the left.
bool SaleAreaLeft() {
  const remote_global* ctx = GetECRpxgp();
  if (ctx->swEmpNo <= 0 || ctx->ubSysPass) return false;
  cashier_rec rec{};
  if (GetFileRec(F_CASHIER, uint16_t(ctx->swEmpNo - 1), 1, &rec) != 1) return false;
  return (rec.ubFlags & kSaleAreaOnLeft) != 0;
}

// A button's key: only an event the input layer completed is dispatched.
void KeyIn(remote_global* ctx, int kind, int key) {
  key_event ev{};
  if (InputManager(ctx, &ev, kind, 0, key) == 0) ProcessKeys(ctx, &ev, 1);
}

}  // namespace

// ---- Display lines and sale list ----

void zoq9000Dialog::QTDisplayRegLines(remote_global* ctx, int pos, unsigned char line, const char* text) {
  if (NoBox(ctx) || text == nullptr) return;
  QLabel* label = line == 1 ? Rg_Main_SBTL : Rg_Main_Input;
  if (pos <= 1) {
    label->setText(toUniString(text, 0));
    return;
  }
  const size_t width = line == 1 ? kRegLine1Len : kRegLine2Len;
  std::string shown = EngineText(label->text());
  shown.resize(width, ' ');
  // From the column on the text replaces the rest of the line, cut at the line's width.
  const size_t from = std::min(size_t(pos - 1), width);
  shown = shown.substr(0, from) + std::string(text, strnlen(text, width - from));
  label->setText(toUniString(shown.c_str(), 0));
}

void zoq9000Dialog::QTDisplayRegString(remote_global* ctx, int row, const char* text, unsigned char attr) {
  if (NoBox(ctx)) return;
  if (row == -1) {
    if (text == nullptr) return;
    RegSaleList->addItem(toUniString2(text, 0));
    row = RegSaleList->count() - 1;
  } else if (row < 0 || row >= RegSaleList->count()) {
    return;
  } else if (text != nullptr) {
    RegSaleList->item(row)->setText(toUniString2(text, 0));
  }
  if (text != nullptr) ShowCheckTitle(RegSaleList, ctx, row);
  if (attr == kSaleAttrKeepSelection) return;
  FromSale moving;
  SelectRow(RegSaleList, row);
  // The line shows as the second visible row, so the one above stays in sight.
  RegSaleList->scrollToItem(RegSaleList->item(std::max(row - 1, 0)), QAbstractItemView::PositionAtTop);
}

void zoq9000Dialog::QTRegClear(remote_global* ctx) {
  if (ctx != nullptr) ctx->ubTrainLogo = 0;
  if (NoBox(ctx)) return;
  FromSale moving;
  RegSaleList->clear();
}

void zoq9000Dialog::QTRemoveItem(remote_global* ctx, unsigned row) {
  if (NoBox(ctx) || row >= unsigned(RegSaleList->count())) return;
  FromSale moving;
  delete RegSaleList->takeItem(int(row));
}

int zoq9000Dialog::GetCount() const { return RegSaleList->count(); }

int zoq9000Dialog::GetListItemDesc(int row, char* out, size_t size) const {
  if (out == nullptr || size == 0) return -1;
  out[0] = '\0';
  if (row < 0 || row >= RegSaleList->count()) return -1;
  const std::string text = EngineText(RegSaleList->item(row)->text());
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return 0;
}

void zoq9000Dialog::setSelection(int kind) {
  if (NoBox(GetECRpxgp())) return;
  switch (kind) {
    case 0:
      RegSaleList->setSelectionMode(QAbstractItemView::NoSelection);
      break;
    case 1:
      RegSaleList->setSelectionMode(QAbstractItemView::SingleSelection);
      break;
    case 2:
      RegSaleList->setSelectionMode(QAbstractItemView::MultiSelection);
      break;
    default:
      break;
  }
}

int zoq9000Dialog::FocusedItem() const { return RegSaleList->currentRow(); }

void zoq9000Dialog::SetFocusedItem(int row) {
  if (row < 0 || row >= RegSaleList->count()) return;
  FromSale moving;
  RegSaleList->setCurrentRow(row, QItemSelectionModel::NoUpdate);
}

void zoq9000Dialog::SetSelectedItem(int row, int scroll) {
  if (row < 0 || row >= RegSaleList->count()) return;
  FromSale moving;
  SelectRow(RegSaleList, row);
  if (scroll < 0) RegSaleList->scrollToItem(RegSaleList->item(row), QAbstractItemView::PositionAtTop);
  if (scroll > 0) RegSaleList->scrollToItem(RegSaleList->item(row), QAbstractItemView::PositionAtBottom);
}

// ---- Notification line and popup message ----

void zoq9000Dialog::DspNotification(remote_global* ctx, const char* text) {
  if (IsOrdContext(ctx)) return;
  RegNotifyLabel->setText(toUniString(text ? text : "", 0));
}

void zoq9000Dialog::GetNotification(remote_global* ctx, char* out) {
  if (out == nullptr) return;
  out[0] = '\0';
  if (NoBox(ctx)) return;
  const std::string text = EngineText(RegNotifyLabel->text());
  const size_t n = std::min<size_t>(text.size(), kNotifyLen);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

void zoq9000Dialog::ShowNotifyLabel() { RegNotifyLabel->show(); }

void zoq9000Dialog::DspMsgDirect(const char* text) { RegNotifyLabel->setText(toUniString(text ? text : "", 0)); }

void zoq9000Dialog::DspPopupMessage(const char* text) {
  RegPopupBox->show();
  RegPopupMessage->setText(toUniString(text ? text : "", 0));
}

void zoq9000Dialog::HidePopupMessage() {
  RegPopupMessage->setText(QString());
  RegPopupBox->hide();
}

// ---- Sale area ----

void zoq9000Dialog::ChangeSaleArea(unsigned char area) {
  if (area < std::size(kSaleAreas)) {
    const SaleArea& a = kSaleAreas[area];
    uwSaleListWidth = a.width;
    RegSaleList->setFont(VeraMono(a.list));
    Rg_Main_SBTL->setFont(VeraMono(a.line1));
    Rg_Main_Input->setFont(VeraMono(a.line2));
  } else {
    RegSaleList->setFont(VeraMono());
    Rg_Main_SBTL->setFont(VeraMono());
    Rg_Main_Input->setFont(VeraMono());
  }
  SetLeftRightHand();
}

void zoq9000Dialog::SetLeftRightHand() {
  const int w = uwSaleListWidth;
  if (SaleAreaLeft()) {
    RegMainDspFrame->setGeometry(1, 42, 798 - w, 435);
    RegNotifyLabel->setGeometry(1, 2, 798 - w, 35);
    if (w != 0) RegMainBtnGrp->setGeometry(800 - w, 5, w, 475);
    RegMainDspFrame->show();
  } else {
    RegMainDspFrame->setGeometry(w + 2, 42, 798 - w, 435);
    RegNotifyLabel->setGeometry(w + 2, 2, 798 - w, 35);
    if (w != 0) RegMainBtnGrp->setGeometry(0, 5, w, 475);
  }
  RegMainBtnGrp->setVisible(w != 0);
}

// ---- DONE ----

void zoq9000Dialog::RegDoneProcess(remote_global* ctx) {
  const bool to_engine = ctx->ubState == ST_RAPO;
  ::RegDoneProcess(ctx);
  // Leaving a list with DONE may have changed the keys whose stock is shown.
  if (!to_engine) RefreshStockCounts(0);
}

void zoq9000Dialog::Reg_Main_Done_clicked() { RegDoneProcess(GetECRpxgp()); }

// ---- Register buttons ----
// InputManager sounds the key click itself, and refuses keys while a macro plays.

void zoq9000Dialog::Reg_Main_Cash_clicked() {
  KeyIn(GetECRpxgp(), IK_FUNC, kCodeCash);
  RefreshStockCounts(0);
}

void zoq9000Dialog::Reg_Main_Check_clicked() {
  KeyIn(GetECRpxgp(), IK_FUNC, kCodeCheck);
  RefreshStockCounts(0);
}

void zoq9000Dialog::Reg_NumClear_clicked() {
  KeyIn(GetECRpxgp(), IK_FUNC, kCodeClearKey);
  RefreshStockCounts(0);
}

void zoq9000Dialog::Reg_Main_Subtotal_clicked() {
  if (!IsMacroPlaying()) doTouchBuzzer();
  key_event ev{};
  ev.ulSource = 1;
  ev.swCode = kCodeSubtotal;
  ProcessKeys(GetECRpxgp(), &ev, 1);
  RefreshStockCounts(0);
}

void zoq9000Dialog::Reg_Main_Xtime_clicked() {
  KeyIn(GetECRpxgp(), IK_CODE, kCodeXtime);
  RefreshStockCounts(0);
}

void zoq9000Dialog::Reg_Main_VDMode_clicked() {
  // The pad's CLEAR: the keyed entry goes, no key is served.
  key_event ev{};
  InputManager(GetECRpxgp(), &ev, IK_NUMPAD, 0, kPadClear);
  RefreshStockCounts(0);
}

void zoq9000Dialog::Reg_Main_PLU_clicked() {
  remote_global* ctx = GetECRpxgp();
  uint8_t dallas[148] = {};
  const bool pending = Services().getDallasData && Services().getDallasData(dallas) == 0;
  if (!pending) {
    KeyIn(ctx, IK_CODE, kCodePlu);
  } else {
    if (Services().dallasInit) Services().dallasInit();
    if (dallas[0] != 0 || Opt(smode::kUseDallasKey)) {
      key_event ev{};
      ev.ulSource = 1;
      ev.swCode = kCodeDallas;
      if (!IsMacroPlaying()) doTouchBuzzer();
      ProcessKeys(ctx, &ev, 1);
    }
  }
  RefreshStockCounts(0);
}

void zoq9000Dialog::RegNumBtnGrp_clicked(int id) { RegNumBtnClick(GetECRpxgp(), id); }

// ---- Sale list ----

void zoq9000Dialog::RegSaleList_selectionChanged() { GetECRpxgp()->ubListSelMark = 0; }

void zoq9000Dialog::RegSaleList_clicked(QListWidgetItem*) {
  remote_global* ctx = GetECRpxgp();
  ctx->ubListSelMark = 0;
  ctx->ubClearPressed = 0;
}

void zoq9000Dialog::RegSaleList_highlighted(int row) {
  if (ubFromSale || row < 0) return;
  SaveSuperMacro(int32_t(row + 1), TK_SELECT);
}
