// Kitchen printer tickets: routing of kitchen entries to the printers of the
// routing rows, ticket layout, grill and cancel tickets, and what happens to
// the entries of a send that did not print.
#include <algorithm>
#include <cstring>
#include <string>

#include "devices/print_fixture.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/itemizer.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/options.h"

namespace {

// KP groups of a status group: KP#1 and KP#2 of "29. PRINT ON KP GROUP#".
constexpr uint8_t kKp1 = 0x08, kKp2 = 0x20;
// Status groups of the fixture.
enum : int { kMain1 = 1, kMain2 = 2, kCond2 = 3, kCondFree = 4, kBoth = 5, kKvOnly = 6 };

class KitchenTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    WireContextBuffers(ctx_, true);
    ctx_->pxItemzTbl->count = 0;
    if (ctx_->pxItemzTbl->capacity == 0) ctx_->pxItemzTbl->capacity = 200;
    InitKreg(ctx_);
    // Kitchen printers 3 and 4 on the receipt and journal paper.
    SetPrinter(3, 1, 13);
    SetPrinter(4, 1, 14);
    Group(kMain1, kKp1, 0);
    Group(kMain2, kKp2, 0);
    Group(kCond2, kKp2, 0x08);
    Group(kCondFree, 0, 0x08);
    Group(kBoth, kKp1 | kKp2, 0);
    uint8_t kv[36] = {};
    kv[16] = 0x04 | kKp1;  // "25. PRINT ON KV?", KP#1, but not "28. PRINT ON KP?"
    ASSERT_EQ(PutFileRec(F_PLU_ST, kKvOnly - 1, 1, kv), 0);
    // Period 1: row 0 prints KP#1 on printer 3, row 1 KP#2 on printer 4.
    Route(0, 3, {1});
    Route(1, 4, {2});
  }

  static void Group(int n, uint8_t kp_groups, uint8_t byte13, uint8_t byte19 = 0) {
    uint8_t st[36] = {};
    st[13] = byte13;
    st[16] = kp_groups;
    st[19] = uint8_t(0x20 | byte19);  // "28. PRINT ON KP?"
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(n - 1), 1, st), 0);
  }
  void Route(int row, int printer, std::initializer_list<int> cells) {
    GetFileRec(F_KP_ROUTE, 0, 1, route_);
    route_[row * 10] = uint8_t(printer);
    int c = 0;
    for (int g : cells) route_[row * 10 + 1 + c++] = uint8_t(g);
    ASSERT_EQ(PutFileRec(F_KP_ROUTE, 0, 1, route_), 0);
  }

  // A PLU line with its kitchen entry.
  int Item(const char* name, int group, int32_t qty = 100, int32_t amount = 500) {
    itemz_tbl* t = ctx_->pxItemzTbl;
    const int i = t->count++;
    *ItemRec(t, i) = itemz_rec{};
    ItemRec(t, i)->uwStatus = uint16_t(group);
    itemz_aux* aux = ItemAux(t, i);
    *aux = itemz_aux{};
    std::memcpy(aux->acDesc, name, std::min(std::strlen(name), sizeof aux->acDesc));
    aux->slQty = qty;
    aux->slAmount = amount;
    EXPECT_EQ(SaveKitem(ctx_, i), 0);
    return i;
  }
  int Text(const char* text) {
    itemz_tbl* t = ctx_->pxItemzTbl;
    const int i = t->count++;
    *ItemRec(t, i) = itemz_rec{};
    ItemRec(t, i)->ubType = ITM_TEXT;
    std::memcpy(reinterpret_cast<char*>(ItemRec(t, i)) + 30, text, std::strlen(text));
    *ItemAux(t, i) = itemz_aux{};
    EXPECT_EQ(PutKitem(ctx_, i, 0), 0);
    return i;
  }
  int SendAll(int texts = 0) { return SendKp(ctx_, 0, ctx_->swKpItemCnt - 1, 0, texts); }

  static int Count(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
  static int Tickets(const std::string& paper) { return Count(paper, "=== CUT ==="); }
  bool Shown(const std::string& prefix) {
    const auto lines = bridge_.TakeLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }

  static std::string KeyName(int code) {
    const func_key key = ReadFuncKey(code);
    std::string name(key.acName, strnlen(key.acName, sizeof key.acName));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  }

  uint8_t route_[400] = {};
};

TEST_F(KitchenTest, MainItemsShowTheirQuantityUnlessItIsOne) {
  const struct {
    int32_t qty;
    const char* line;  // nullptr: no quantity line
  } cases[] = {{100, nullptr}, {250, "  2.5 X"}, {125, "  1.25 X"}, {300, "  3 X"}, {-100, nullptr}};
  for (const auto& c : cases) {
    std::remove(PaperPath(13).c_str());
    InitKreg(ctx_);
    ctx_->pxItemzTbl->count = 0;
    Item("BURGER", kMain1, c.qty);
    ASSERT_EQ(SendAll(), 0) << c.qty;
    const std::string paper = Paper(13);
    EXPECT_EQ(Count(paper, "  BURGER"), 1) << c.qty;
    if (c.line) EXPECT_EQ(Count(paper, c.line), 1) << c.qty << "\n" << paper;
    else EXPECT_EQ(Count(paper, " X"), 0) << c.qty << "\n" << paper;
  }
}

TEST_F(KitchenTest, ACondimentWhoseMainWentElsewherePrintsItsOwnQuantity) {
  Item("STEAK", kMain1);
  Item("SAUCE", kCond2);
  Item("FRIES", kMain2, 200);
  Item("SALT", kCondFree);  // no KP group: follows its main item
  ASSERT_EQ(SendAll(), 0);
  const std::string p3 = Paper(13), p4 = Paper(14);
  EXPECT_EQ(Tickets(p3), 1);
  EXPECT_NE(p3.find("  STEAK"), std::string::npos);
  EXPECT_EQ(p3.find("SAUCE"), std::string::npos);
  EXPECT_EQ(p3.find("SALT"), std::string::npos);
  // Printer 4: the sauce alone with "1 X"; the salt after the fries, without.
  EXPECT_NE(p4.find("     1 X\n     SAUCE"), std::string::npos) << p4;
  EXPECT_NE(p4.find("  2 X\n  FRIES"), std::string::npos) << p4;
  EXPECT_NE(p4.find("  FRIES" + std::string(13, ' ') + "\n     SALT"), std::string::npos) << p4;
  EXPECT_EQ(Count(p4, " X"), 2);
  EXPECT_EQ(ctx_->aubKpPrtUsed[2], 1);
  EXPECT_EQ(ctx_->aubKpPrtUsed[3], 1);
}

TEST_F(KitchenTest, AVoidedCondimentOnItsOwnPrinterIsMarkedVoid) {
  SetOpt(kpkv::kPrintVoidedOrders, 1);
  const int main = Item("STEAK", kMain1);
  const int sauce = Item("SAUCE", kCond2);
  ASSERT_EQ(SendBatKp0(ctx_), 0);
  std::remove(PaperPath(14).c_str());
  // The void copies the line past the table end, as the void key does.
  itemz_tbl* t = ctx_->pxItemzTbl;
  std::memcpy(ItemRec(t, t->count), ItemRec(t, sauce), sizeof(itemz_rec));
  std::memcpy(ItemAux(t, t->count), ItemAux(t, sauce), sizeof(itemz_aux));
  ItemAux(t, t->count)->slQty = 100;
  const int copy = t->count++;
  ASSERT_EQ(PvoidKitem(ctx_, sauce, copy, copy + 1), 0);
  (void)main;
  const std::string p4 = Paper(14);
  EXPECT_NE(p4.find("== VOID ITEM =="), std::string::npos) << p4;
  EXPECT_NE(p4.find("     1 X"), std::string::npos) << p4;
  EXPECT_EQ(ctx_->swKpItemCnt, 2);  // the void entry is gone again
}

TEST_F(KitchenTest, SeparateByItemGivesEachMainItemItsOwnTicket) {
  SetOpt(kpkv::kSeparateByKpItem, 1);
  for (const char* name : {"ONE", "TWO", "THREE"}) {
    Item(name, kMain1);
    Item("KETCHUP", kCondFree);
  }
  ASSERT_EQ(SendAll(), 0);
  const std::string paper = Paper(13);
  ASSERT_EQ(Tickets(paper), 3) << paper;
  size_t start = 0;
  for (const char* name : {"ONE", "TWO", "THREE"}) {
    const size_t end = paper.find("=== CUT ===", start);
    const std::string ticket = paper.substr(start, end - start);
    EXPECT_EQ(Count(ticket, std::string("  ") + name + " "), 1) << ticket;
    EXPECT_EQ(Count(ticket, "KETCHUP"), 1) << ticket;
    start = end + 1;
  }
}

TEST_F(KitchenTest, SpecialOrderFormPrintsACookingItemAgainOnItsOwnTicket) {
  SetOpt(kpkv::kSpecialKpOrderForm, 1);
  Group(kMain2, kKp1, 0, 0x40);  // "40. COOKING ITEM?"
  Item("SALAD", kMain1);
  Item("PASTA", kMain2);
  ASSERT_EQ(SendAll(), 0);
  const std::string paper = Paper(13);
  EXPECT_EQ(Tickets(paper), 2) << paper;
  EXPECT_EQ(Count(paper, "  SALAD"), 1);
  EXPECT_EQ(Count(paper, "  PASTA"), 2);
  EXPECT_GT(paper.rfind("  PASTA"), paper.find("=== CUT ==="));
}

TEST_F(KitchenTest, AnItemMatchingTwoCellsOfARowPrintsTwice) {
  Route(0, 3, {1, 2});
  Route(1, 0, {});
  Item("COMBO", kBoth);
  ASSERT_EQ(SendAll(), 0);
  const std::string paper = Paper(13);
  EXPECT_EQ(Tickets(paper), 1);
  EXPECT_EQ(Count(paper, "  COMBO"), 2);
}

TEST_F(KitchenTest, ATicketOfTextsOnlyRecordsNoPrinter) {
  Item("SOUP", kKvOnly);  // reaches the kitchen table, but no kitchen printer
  Text("NO SALT");
  ASSERT_EQ(SendAll(1), 0);
  const std::string paper = Paper(13);
  EXPECT_EQ(Count(paper, "NO SALT"), 1) << paper;
  EXPECT_EQ(paper.find("SOUP"), std::string::npos);
  EXPECT_TRUE(std::all_of(std::begin(ctx_->aubKpPrtUsed), std::end(ctx_->aubKpPrtUsed), [](uint8_t b) { return b == 0; }));
  CanKitchen(ctx_);
  EXPECT_EQ(Tickets(Paper(13)), 1);  // no cancel ticket either
}

TEST_F(KitchenTest, ThePrintKeyCollectsAGrillTicket) {
  func_key key = ReadFuncKey(190);
  key.ubStatus1 = 0x03;  // "OUTPUT PRINTER # (0-40)"
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 189, 1, &key), 0);
  ctx_->ubState = ST_START;
  // Twice with nothing between: no ticket.
  ASSERT_EQ(GrillKeyIn(ctx_, nullptr), 0);
  EXPECT_EQ(ctx_->ubGrillMode, 1);
  ASSERT_EQ(GrillKeyIn(ctx_, nullptr), 0);
  EXPECT_EQ(ctx_->ubGrillMode, 0);
  EXPECT_EQ(Paper(13), "");
  Item("RIBS", kMain2);  // routed to printer 4 by KP group
  ASSERT_EQ(GrillKeyIn(ctx_, nullptr), 0);
  Item("WINGS", kMain2);
  ASSERT_EQ(GrillKeyIn(ctx_, nullptr), 0);
  const std::string paper = Paper(13);
  EXPECT_EQ(Tickets(paper), 1);
  EXPECT_NE(paper.find("== PRINT =="), std::string::npos) << paper;
  EXPECT_NE(paper.find("  WINGS"), std::string::npos);
  EXPECT_EQ(paper.find("RIBS"), std::string::npos);
}

TEST_F(KitchenTest, OptionalLinesOfTheTicket) {
  SetOpt(kpkv::kPrintNumberOfItems, 1);
  SetOpt(kpkv::kPrintTotalAmountLine, 1);
  SetOpt(kpkv::kPrintPluPrice, 1);
  SetOpt(kpkv::kPrintSeatNo, 1);
  func_key mod = ReadFuncKey(137);
  mod.ubStatus1 |= 0x40;  // "PRINT DESCRIPTOR ON KP?" of MODIFIER2
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 136, 1, &mod), 0);
  ctx_->aubTableNo[1] = 0x12;
  const int line = Item("STEAK", kMain1, 250, 1250);
  ItemRec(ctx_->pxItemzTbl, line)->ubSeat = 3;
  KpItems(ctx_)[0].ulModi = 0x02;
  ASSERT_EQ(SendAll(), 0);
  const std::string paper = Paper(13);
  for (const std::string& want : {KeyName(219), std::string("#12"), "  [" + KeyName(209) + " : 03]",
                                  std::string("  2.5 X"), std::string("12.50"), "     " + KeyName(137),
                                  std::string("2.50\n"), std::string("TOTAL")})
    EXPECT_NE(paper.find(want), std::string::npos) << want << "\n" << paper;
  // Seat before quantity before name before price before modifier.
  EXPECT_LT(paper.find(" : 03]"), paper.find("2.5 X"));
  EXPECT_LT(paper.find("2.5 X"), paper.find("  STEAK"));
  EXPECT_LT(paper.find("  STEAK"), paper.find("12.50"));
  EXPECT_LT(paper.find("12.50"), paper.find(KeyName(137)));
}

TEST_F(KitchenTest, MealOrderPrintsOneCourseAtATime) {
  func_key key = ReadFuncKey(190);
  key.ubStatus2 = 0x01;  // "AUTOMATICALLY PRINT MEAL ORDERLY"
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 189, 1, &key), 0);
  ctx_->ubState = ST_READY;
  EXPECT_EQ(GrillKeyIn(ctx_, nullptr), -67);
  // Groups 1 and 2: courses 0 and 1.
  uint8_t group[16] = {};
  ASSERT_EQ(PutFileRec(F_GROUP, 0, 1, group), 0);
  group[12] = 1 << 2;
  ASSERT_EQ(PutFileRec(F_GROUP, 1, 1, group), 0);
  ctx_->ubState = ST_START;
  Item("STARTER", kMain1);
  Item("DESSERT", kMain1);
  Item("NO GROUP", kMain1);
  ItemRec(ctx_->pxItemzTbl, 0)->ubGroup = 0x01;
  ItemRec(ctx_->pxItemzTbl, 1)->ubGroup = 0x02;
  ASSERT_EQ(GrillKeyIn(ctx_, nullptr), 0);
  std::string paper = Paper(13);
  EXPECT_EQ(Count(paper, "STARTER"), 1);
  EXPECT_EQ(Count(paper, "DESSERT"), 0);
  ASSERT_EQ(GrillKeyIn(ctx_, nullptr), 0);
  paper = Paper(13);
  EXPECT_EQ(Tickets(paper), 2);
  EXPECT_EQ(Count(paper, "STARTER"), 1);
  EXPECT_EQ(Count(paper, "DESSERT"), 1);
  EXPECT_EQ(paper.find("NO GROUP"), std::string::npos);
  EXPECT_EQ(ctx_->ubMealOrder, 2);
}

TEST_F(KitchenTest, CancelPrintsACancelTicketOnEveryPrinterUsed) {
  Item("STEAK", kMain1);
  Item("FRIES", kMain2);
  ASSERT_EQ(SendAll(), 0);
  CanKitchen(ctx_);
  for (int port : {13, 14}) {
    const std::string paper = Paper(port);
    EXPECT_NE(paper.find("== CANCEL =="), std::string::npos) << port << "\n" << paper;
  }
}

TEST_F(KitchenTest, CancelGoesToTheKitchenVideoBackupWhenTheVideoIsOff) {
  uint8_t route[16] = {};
  std::memcpy(route, "KV 1", 4);
  route[10] = 0x02;    // register 2, which does not answer
  route[11] = 0x04;    // backup PRINTER#: system printer 4
  route[12] = 1 << 1;  // port 1
  ASSERT_EQ(PutFileRec(F_KV_ROUTE, 0, 1, route), 0);
  ctx_->ubKvUsed = 1;
  CanKitchen(ctx_);
  EXPECT_NE(Paper(14).find("== CANCEL =="), std::string::npos) << Paper(14);
  EXPECT_EQ(Paper(13), "");
}

// Kitchen video orders printed on a backup printer that has no port are
// not taken as printed.
TEST_F(KitchenTest, AKitchenVideoBackupWithoutPortIsNoBackup) {
  uint8_t route[16] = {};
  route[10] = 0x02;    // register 2, which does not answer
  route[11] = 0x05;    // backup PRINTER#: system printer 5, no port
  route[12] = 1 << 1;  // port 1
  ASSERT_EQ(PutFileRec(F_KV_ROUTE, 0, 1, route), 0);
  Item("SOUP", kKvOnly);
  bridge_.QueueAnswer("no");
  EXPECT_EQ(SendKv(ctx_, 0, ctx_->swKpItemCnt - 1, '3', 1), kErrPrinterOffline);
  EXPECT_TRUE(Shown("err -151"));
}

// A ticket whose employee line cannot be made is cancelled: the printer is
// free again, the operator is told and the order is sent at the next point.
TEST_F(KitchenTest, ATicketWithoutItsEmployeeIsCancelledAndKeptUnsent) {
  ctx_->swEmpNo = 9;  // no such employee record
  for (int i = 0; i < 45; ++i) Item("STEAK", kMain1);  // more lines than one packet
  EXPECT_LT(SendBatKp0(ctx_), 0);
  EXPECT_TRUE(Shown("err "));
  EXPECT_EQ(ctx_->swKpBatIdx, 0);
  EXPECT_TRUE(PortFree(13));
  EXPECT_EQ(Tickets(Paper(13)), 0);
  ctx_->swEmpNo = 0;
  EXPECT_EQ(SendBatKp0(ctx_), 0);
  const std::string paper = Paper(13);
  EXPECT_EQ(Tickets(paper), 1) << paper;
  EXPECT_EQ(Count(paper, "NO.0"), 1);
  EXPECT_EQ(ctx_->swKpBatIdx, 45);
}

// A ticket that cannot print is never taken as sent.
TEST_F(KitchenTest, AnUnprogrammedPrinterFailsTheSendAndKeepsTheOrder) {
  Route(1, 5, {2});  // system printer 5 has no port
  const int line = Item("FRIES", kMain2);
  Item("STEAK", kMain1);
  EXPECT_EQ(SendBatKp0(ctx_), kErrPrinterOffline);
  EXPECT_TRUE(Shown("err -151"));
  EXPECT_EQ(ctx_->swKpBatIdx, 0);
  EXPECT_EQ(ItemRec(ctx_->pxItemzTbl, line)->ubFlag7 & kItm7KpMark, 0);
  // Once the printer is there, the next send point sends the order.
  SetPrinter(5, 1, 14);
  EXPECT_EQ(SendBatKp0(ctx_), 0);
  EXPECT_NE(Paper(14).find("  FRIES"), std::string::npos);
  EXPECT_EQ(ctx_->swKpBatIdx, 2);
  EXPECT_EQ(ItemRec(ctx_->pxItemzTbl, line)->ubFlag7 & kItm7KpMark, kItm7KpSent);
}

TEST_F(KitchenTest, AnOfflinePrinterUsesItsBackupOrTellsTheOperator) {
  Route(1, 6, {2});
  // Main printer on register 2, which does not answer; backup the journal paper.
  SetPrinter(6, 2, 13, 1, 14);
  Item("FRIES", kMain2);
  EXPECT_EQ(SendBatKp0(ctx_), 0);
  EXPECT_NE(Paper(14).find("  FRIES"), std::string::npos);
  EXPECT_EQ(ctx_->swKpBatIdx, 1);

  SetPrinter(6, 2, 13);  // no backup: the operator declines to retry
  Item("SALAD", kMain2);
  bridge_.QueueAnswer("no");
  EXPECT_EQ(SendBatKp0(ctx_), kErrOffLine);
  EXPECT_TRUE(Shown("err -47"));
  EXPECT_EQ(ctx_->swKpBatIdx, 1);
  EXPECT_EQ(ItemRec(ctx_->pxItemzTbl, 1)->ubFlag7 & kItm7KpMark, 0);
}

}  // namespace
