/*
 * Builds three fixed pages of check boxes and quantity buttons, then shows only as many as the
 * purchase list in xDelivery needs. init compacts that list and sets the count of each listed item
 * in auwDeliveryCnt to 1. A quantity button overwrites its count at once through AskCount, while
 * the ticks are read only when OK is pressed. A PLU in xDelivery, its two widgets and its count
 * share one index, so none of them may be reordered alone. CANCEL goes through reject, which
 * zeroes the counts.
 */
#include "gui/tableservice/last_order.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/checkfile/delivery_accounts.h"
#include "engine/register/macro.h"
#include "engine/sale/item_names.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/tableservice/table_widgets.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"

namespace {

// Lies outside the ids 0..15 of the quantity buttons, so AskCount can tell a tick from a quantity
// request by the id alone.
constexpr int kCheckBoxGroupId = 999;  // check boxes only toggle
constexpr const char* kColumnTitle = "DESCRIPTION                  QTY";
constexpr const char* kPageTitle = "LAST PURCHASE ";

const char* const kTitleNames[LastOrder::kPages][2] = {
    {"OrderTitle1L", "OrderTitle1R"}, {"OrderTitle2L", "OrderTitle2R"}, {"OrderTitle3L", "OrderTitle3R"}};
const char* const kLineNames[LastOrder::kPages] = {"line1", "line1_4", "line1_3"};

}  // namespace

LastOrder::LastOrder(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::Dialog) {
  setObjectName(name ? name : "LastOrder");
  setModal(modal);
  resize(640, 480);

  tab_ = new QTabWidget(this);
  tab_->setObjectName("LastOrderTab");
  tab_->setGeometry(0, 0, 640, 430);
  tab_->setFocusPolicy(Qt::NoFocus);
  for (int p = 0; p < kPages; ++p) {
    auto* page = new QWidget(tab_);
    page->setObjectName(QString("tab%1").arg(p + 1));
    pages_[size_t(p)] = page;
    auto* area = new QFrame(page);
    area->setObjectName(QString("OrderGrp%1").arg(p + 1));
    area->setGeometry(0, 0, 636, 395);
    auto* group = new QButtonGroup(this);
    // An exclusive group would untick one check box as soon as another is ticked.
    group->setExclusive(false);
    groups_[size_t(p)] = group;
    auto* line = new QFrame(area);
    line->setObjectName(kLineNames[p]);
    line->setFrameShape(QFrame::VLine);
    line->setGeometry(315, 5, 6, 385);
    MakeTableLabel(area, kTitleNames[p][0], 15, 5, 270, 22);
    MakeTableLabel(area, kTitleNames[p][1], 340, 5, 270, 22);
    for (int k = 0; k < kPerPage; ++k) {
      const int n = kPerPage * p + k;
      // Items 0..7 of a page fill the left column and 8..15 the right one: k = 9 gives x = 325 and
      // y = 30 + 45 * 1 = 75.
      const int x = k < 8 ? 0 : 325, y = 30 + 45 * (k % 8);
      auto* check = new QCheckBox(area);
      check->setObjectName(QString("chk%1").arg(n + 1));
      check->setGeometry(15 + x, y, 165, 25);
      check->setFocusPolicy(Qt::NoFocus);
      group->addButton(check, kCheckBoxGroupId);
      checks_[size_t(n)] = check;
      auto* count = MakeTableButton(area, QString("btn%1").arg(n + 1).toLatin1().constData());
      count->setGeometry(190 + x, y, 85, 30);
      group->addButton(count, k);
      counts_[size_t(n)] = count;
    }
    tab_->addTab(page, QString());
  }
  connect(groups_[0], &QButtonGroup::idClicked, this, &LastOrder::OrderGrp1_clicked);
  connect(groups_[1], &QButtonGroup::idClicked, this, &LastOrder::OrderGrp2_clicked);
  connect(groups_[2], &QButtonGroup::idClicked, this, &LastOrder::OrderGrp3_clicked);

  ok_ = MakeTableButton(this, "AddOrder");
  ok_->setGeometry(5, 430, 141, 45);
  cancel_ = MakeTableButton(this, "AddCancel");
  cancel_->setGeometry(490, 430, 141, 45);
  connect(ok_, &QPushButton::clicked, this, &LastOrder::AddOrder_clicked);
  connect(cancel_, &QPushButton::clicked, this, &LastOrder::AddCancel_clicked);
  // languageChange blanks the captions and init writes them, so this order must stay.
  languageChange();
  init();
}

LastOrder::~LastOrder() = default;

void LastOrder::languageChange() {
  setWindowTitle("LastOrder");
  for (QLabel* l : findChildren<QLabel*>()) l->setText(QString());
  for (QCheckBox* c : checks_) c->setText(QString());
  for (QPushButton* b : counts_) b->setText(QString());
  for (int p = 0; p < tab_->count(); ++p) tab_->setTabText(p, QString());
  ok_->setText(QString());
  cancel_->setText(QString());
}

void LastOrder::init() {
  setCursor(Qt::BlankCursor);
  tab_->setFont(VeraMono(14));
  ok_->setFont(VeraMono(18));
  cancel_->setFont(VeraMono(18));
  for (int p = 0; p < kPages; ++p)
    for (const char* name : kTitleNames[p])
      if (auto* l = findChild<QLabel*>(name)) l->setText(toUniString2(kColumnTitle, 0));

  // Only PLUs that still exist stay on the purchase list; the account record
  // changes when the delivery dialog stores it.
  remote_global* ctx = GetECRpxgp();
  const int held = std::min<int>(xDelivery.uwPluCnt, kDeliveryPlus);
  char names[kItems][kPluNameLen + 1] = {};
  int kept = 0;
  for (int i = 0; i < held; ++i) {
    char name[kPluNameLen + 1] = {};
    // A negative result drops the PLU, and later entries move down. If entry 1 of 0..2 is gone,
    // entry 2 is copied to slot 1 and kept ends at 2. kept never passes i, so a copy cannot
    // overwrite an entry still to be read.
    if (GetPluName(ctx, xDelivery.aubPlu[i], name) < 0) continue;
    if (kept != i) std::memcpy(xDelivery.aubPlu[kept], xDelivery.aubPlu[i], sizeof xDelivery.aubPlu[i]);
    std::memcpy(names[kept], name, sizeof name);
    ++kept;
  }
  // The slots behind the last kept entry may still hold old copies of PLUs that moved down.
  for (int i = kept; i < kDeliveryPlus; ++i) std::memset(xDelivery.aubPlu[i], 0, sizeof xDelivery.aubPlu[i]);
  xDelivery.uwPluCnt = uint16_t(kept);
  listed_ = kept;

  for (int i = 0; i < kItems; ++i) {
    const bool shown = i < kept;
    checks_[size_t(i)]->setVisible(shown);
    counts_[size_t(i)]->setVisible(shown);
    if (!shown) continue;
    checks_[size_t(i)]->setText(toUniString(names[i], kPluNameLen));
    counts_[size_t(i)]->setText("1");
  }
  // Counts behind the listed items stay 0, which lets AddOrder_clicked stop at listed_.
  std::fill(std::begin(auwDeliveryCnt), std::end(auwDeliveryCnt), uint16_t(0));
  for (int i = 0; i < kept; ++i) auwDeliveryCnt[i] = 1;

  // Up to 16 items need one page, 17 to 32 two and more than that three; an empty list keeps the
  // first page. removeTab does not delete the page widget, so the pointers in checks_ and counts_
  // stay valid.
  const int pages = kept <= kPerPage ? 1 : kept <= 2 * kPerPage ? 2 : 3;
  while (tab_->count() > pages) tab_->removeTab(tab_->count() - 1);
  for (int p = 0; p < pages; ++p) tab_->setTabText(p, QString::asprintf("%s%d", kPageTitle, p + 1));

  ok_->setText(toUniString(apubYesNo[4], 0));
  cancel_->setText(toUniString(apubYesNo[5], 0));
}

// The page offset plus the button id gives the item: first = 16 and id = 3 is item 19. A negative
// result of the entry keeps the old count. The tick is not touched, so a count entered for an item
// that stays unticked is dropped on OK.
void LastOrder::AskCount(int first, int id) {
  doTouchBuzzer();
  if (id < 0 || id >= kPerPage) return;  // the check boxes
  const int item = first + id;
  char entered[8] = {};
  char start[] = "0";
  if (GetNumInput("COUNT", entered, sizeof entered, start, 0, 99, 2, 0, 0, 0, 0) < 0) return;
  const int count = std::atoi(entered);
  if (count < 0 || count > 99) return;
  auwDeliveryCnt[item] = uint16_t(count);
  counts_[size_t(item)]->setText(QString::number(count));
}

void LastOrder::OrderGrp1_clicked(int id) { AskCount(0, id); }
void LastOrder::OrderGrp2_clicked(int id) { AskCount(kPerPage, id); }
void LastOrder::OrderGrp3_clicked(int id) { AskCount(2 * kPerPage, id); }

// OK ends with 0, the value Qt calls Rejected, so callers must go by the number and not by the
// accepted or rejected signal.
void LastOrder::End(int result) {
  done(result);
}

// Ticks are applied here and not when a box changes, so a quantity entered before its box is
// ticked survives.
void LastOrder::AddOrder_clicked() {
  doTouchBuzzer();
  for (int i = 0; i < listed_; ++i)
    if (!checks_[size_t(i)]->isChecked()) auwDeliveryCnt[i] = 0;
  End(0);
}

void LastOrder::AddCancel_clicked() {
  doTouchBuzzer();
  reject();
}

// init has already set the listed counts to 1; without this clearing, a cancelled dialog would
// leave an order for each listed item.
void LastOrder::reject() {
  std::fill(std::begin(auwDeliveryCnt), std::end(auwDeliveryCnt), uint16_t(0));
  End(1);
}

// Other keys are dropped and not passed on, so QDialog's own handling of Enter and Escape does not
// apply.
void LastOrder::keyPressEvent(QKeyEvent* event) {
  if (IsCloseKey(event)) AddCancel_clicked();
}
