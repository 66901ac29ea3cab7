// Last orders of a delivery customer: the purchase list shown page by page,
// quantities set by touch, and the re-order counts left for the replay.
#include "engine/checkfile/delivery_accounts.h"
#include "gui/tableservice/last_order.h"

#include <QCheckBox>
#include <QTabWidget>

#include "engine/register/macro.h"
#include "store/plu.h"
#include "tables_fixture.h"

namespace {

class LastOrderTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    if (HasFatalFailure()) return;
    xDelivery = delivery_rec{};
    std::fill(std::begin(auwDeliveryCnt), std::end(auwDeliveryCnt), uint16_t(7));
  }
  void TearDown() override {
    xDelivery = delivery_rec{};
    TablesTest::TearDown();
  }
  static void PluCode(uint64_t code, uint8_t* out) {
    for (int i = 8; i >= 0; --i, code /= 100) out[i] = uint8_t((code / 10 % 10) << 4 | code % 10);
  }
  // PLU `code` named `name`.
  static void AddPlu(uint64_t code, const char* name) {
    price_plu_main p{};
    PluCode(code, p.aubPluCode);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    std::memcpy(p.acDesc, name, std::strlen(name));
    p.ubFlags = kPluPreset;
    for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0) << code;
  }
  // The account bought these PLUs, in this order.
  static void Bought(std::initializer_list<uint64_t> codes) {
    xDelivery.uwPluCnt = 0;
    for (uint64_t c : codes) PluCode(c, xDelivery.aubPlu[xDelivery.uwPluCnt++]);
  }
  static std::vector<int> Counts(int n) { return std::vector<int>(auwDeliveryCnt, auwDeliveryCnt + n); }
  static QCheckBox* Item(QDialog& d, int n) { return d.findChild<QCheckBox*>(QString("chk%1").arg(n)); }
  static void Tick(QDialog& d, int n) { QTest::mouseClick(Item(d, n), Qt::LeftButton, {}, QPoint(5, 12)); }
  static QStringList Tabs(QDialog& d) {
    auto* tab = d.findChild<QTabWidget*>("LastOrderTab");
    QStringList out;
    for (int i = 0; i < tab->count(); ++i) out << tab->tabText(i);
    return out;
  }
};

// A PLU deleted since is dropped; ticked items keep their quantity, an
// item whose quantity was set but left unticked is not ordered.
TEST_F(LastOrderTest, TickedItemsAreOrderedWithTheirQuantities) {
  AddPlu(901, "SOUP");
  AddPlu(902, "SALAD");
  AddPlu(903, "PIE");
  Bought({901, 999, 902, 903});  // 999 no longer exists
  QString third, tickedName;
  QStringList tabs;
  bool fourthShown = true;
  tables_.QueueAnswer("5");  // SALAD's quantity
  tables_.QueueAnswer("3");  // PIE's quantity
  Answers drive;
  drive.CloseEveryBox().Then("LastOrder", [&](QDialog& d) {
    tabs = Tabs(d);
    third = Item(d, 3)->text().trimmed();
    fourthShown = Item(d, 4)->isVisible();
    Tick(d, 1);
    Tick(d, 3);
    ClickButtons(d, {"btn2", "btn3"});
    tickedName = Item(d, 1)->text().trimmed();
    ClickButtons(d, {"AddOrder"});
  });
  EXPECT_EQ(ShowLastOrder(), 0);
  EXPECT_FALSE(drive.hung());
  EXPECT_EQ(tabs, QStringList{"LAST PURCHASE 1"});
  EXPECT_EQ(tickedName, "SOUP");
  EXPECT_EQ(third, "PIE");
  EXPECT_FALSE(fourthShown);
  EXPECT_EQ(Counts(4), (std::vector<int>{1, 0, 3, 0}));
  EXPECT_EQ(int(xDelivery.uwPluCnt), 3);
  uint8_t pie[9];
  PluCode(903, pie);
  EXPECT_EQ(std::memcmp(xDelivery.aubPlu[2], pie, 9), 0);
  EXPECT_EQ(std::count(xDelivery.aubPlu[3], xDelivery.aubPlu[3] + 9, 0), 9);
  EXPECT_TRUE(Has(Shown(), "num COUNT -> 3"));
  EXPECT_EQ(ubMacroStop, 0);
}

// Seventeen PLUs take two pages, the seventeenth at the top of the second
// page's left column; CANCEL answers -23 and clears every count.
TEST_F(LastOrderTest, SeventeenItemsTakeTwoPagesAndCancelClearsTheCounts) {
  std::vector<uint64_t> codes;
  for (int i = 0; i < 17; ++i) {
    AddPlu(uint64_t(920 + i), ("DISH " + std::to_string(i + 1)).c_str());
    codes.push_back(uint64_t(920 + i));
  }
  xDelivery.uwPluCnt = 0;
  for (uint64_t c : codes) PluCode(c, xDelivery.aubPlu[xDelivery.uwPluCnt++]);
  QStringList tabs;
  QPoint at17;
  bool shown18 = true;
  std::vector<int> opened;
  Answers drive;
  drive.CloseEveryBox().Then("LastOrder", [&](QDialog& d) {
    tabs = Tabs(d);
    at17 = Item(d, 17)->pos();
    shown18 = !Item(d, 18)->isHidden();
    opened = Counts(18);
    Tick(d, 1);
    ClickButtons(d, {"AddCancel"});
  });
  EXPECT_EQ(ShowLastOrder(), -23);
  EXPECT_EQ(tabs, (QStringList{"LAST PURCHASE 1", "LAST PURCHASE 2"}));
  EXPECT_EQ(at17, QPoint(15, 30));
  EXPECT_FALSE(shown18);
  std::vector<int> ones(17, 1);
  ones.push_back(0);
  EXPECT_EQ(opened, ones);
  EXPECT_EQ(Counts(48), std::vector<int>(48, 0));
}

TEST_F(LastOrderTest, NoPurchasesShowOneEmptyPage) {
  QStringList tabs;
  bool anyShown = true;
  Answers drive;
  drive.CloseEveryBox().Then("LastOrder", [&](QDialog& d) {
    tabs = Tabs(d);
    anyShown = !Item(d, 1)->isHidden();
    ClickButtons(d, {"AddOrder"});
  });
  EXPECT_EQ(ShowLastOrder(), 0);
  EXPECT_EQ(tabs, QStringList{"LAST PURCHASE 1"});
  EXPECT_FALSE(anyShown);
  EXPECT_EQ(Counts(48), std::vector<int>(48, 0));
}

}  // namespace
