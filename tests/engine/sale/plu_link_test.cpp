// Link chains as a signed-on cashier meets them: link PLUs rung after their
// caller with its modifiers, chains that come back to a PLU, missing links,
// function lists opened by a PLU and left when they have their choices,
// single-item sales and the free items of buy-one-get-one pairs.
#include "engine/sale/plu_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/func_list_stack.h"
#include "engine/itemz_fixture.h"
#include "engine/sale/plu_reg.h"
#include "store/func_key.h"
#include "store/func_list.h"

namespace {

constexpr int kPlu = 167;

class PluLinkTest : public ItemzTest {
 protected:
  static constexpr int kFirstGroup = 6;  // groups 6..10 are free for links

  void SetUp() override {
    ItemzTest::SetUp();
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on: the base list is level 1
    ctx_->ubPriceLevel = 1;
    Option(gen::kConsolidateLikeItems, 0);
    Lines();
  }

  // PLU `code` with status group `status` (a copy of the plain group that
  // links to `link`, 0 none) and function list `list`.
  static void LinkPlu(uint64_t code, int32_t price, int status, uint64_t link, int list = 0) {
    uint8_t g[stgrp::kSize] = {};
    ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(kPlain - 1), 1, g), 1);
    PutBcd(link, g + 25, 9);
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(status - 1), 1, g), 0);
    price_plu_main p{};
    PutBcd(code, p.aubPluCode, 9);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    std::memcpy(p.acDesc, "ITEM", 4);
    p.ubFlags = kPluPreset;
    p.ubGroup = 1;
    PutBcd(uint64_t(status), p.aubStatus, 2);
    PutBcd(uint64_t(list), p.aubFuncList, 2);
    PutBcd(uint64_t(price), p.axLevel[0].aubPrice, 4);
    for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
    int position = 0, record = 0;
    const int op = BinSrh(p.aubPluCode, &position, &record) == 1 ? kPluOpChange : kPluOpAdd;
    ASSERT_EQ(SramMngPLU(op, &p), 0);
  }
  static void StockLink(uint64_t code, uint64_t link) {
    uint8_t c[9] = {};
    PutBcd(code, c, 9);
    price_plu_main p{};
    int position = 0;
    ASSERT_GE(SrhPLU(&p, c, &position), 0);
    PutBcd(link, p.aubStockLink, 9);
    ASSERT_EQ(SramMngPLU(kPluOpChange, &p), 0);
  }
  static void List(int n, int choices, int key_link) {
    func_list rec;
    ASSERT_EQ(GetFileRec(F_KEYLNK, uint16_t(n), 1, &rec), 1);
    PutBcd(uint64_t(key_link), rec.aubKeyLink, 2);
    PutBcd(uint64_t(choices), &rec.ubNumChoice, 1);
    ASSERT_EQ(PutFileRec(F_KEYLNK, uint16_t(n), 1, &rec), 0);
  }

  int Ring(uint64_t code) { return Key(kPlu, std::to_string(code).c_str()); }
  uint64_t CodeOf(int i) {
    uint64_t v = 0;
    for (uint8_t b : Rec(i)->aubCode) v = v * 100 + (b >> 4) * 10 + (b & 0x0F);
    return v;
  }
  std::vector<uint64_t> Codes(int from = 0) {
    std::vector<uint64_t> out;
    for (int i = from; i < T()->count; ++i)
      if (IsPluLine(i)) out.push_back(CodeOf(i));
    return out;
  }
  bool IsPluLine(int i) { return Rec(i)->ubType == ITM_PLU; }
  int Level() { return ctx_->uwFuncListLevel; }
};

TEST_F(PluLinkTest, EachLinkPluFollowsWithTheModifiersOfItsCaller) {
  LinkPlu(11, 100, 6, 12);
  LinkPlu(12, 200, 7, 13);
  LinkPlu(13, 300, 8, 0);
  // 3 X/TIME as the multiplication key leaves it in the pending record.
  ctx_->xPendReg.ubFlags |= kPendMult;
  ctx_->xPendReg.slMult = 3;
  ASSERT_EQ(Ring(11), 0);
  EXPECT_EQ(Codes(), (std::vector<uint64_t>{11, 12, 13}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Rec(i)->slMult, 3) << i;
    EXPECT_EQ(Qty(i), 300) << i;
    EXPECT_EQ(bool(Rec(i)->ubFlag29 & kItm29Link), i > 0) << i;
  }
  EXPECT_EQ(Total(), 1800);
  EXPECT_EQ(ctx_->ubRedispatch, 0);
  // A plain ring of the same PLU brings plain links.
  ASSERT_EQ(Ring(11), 0);
  EXPECT_EQ(Codes(3), (std::vector<uint64_t>{11, 12, 13}));
  for (int i = 3; i < 6; ++i) EXPECT_EQ(Qty(i), 100) << i;
  EXPECT_TRUE(Tagged(Lines(), "err").empty());
}

TEST_F(PluLinkTest, AChainThatComesBackToAPluEnds) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint64_t, uint64_t>> links;  // PLU, its link
    std::vector<uint64_t> rung;
  };
  const std::vector<Case> cases = {
      {"self link", {{21, 21}}, {21}},
      {"A-B-A", {{21, 22}, {22, 21}}, {21, 22}},
      {"A-B-C-B", {{21, 22}, {22, 23}, {23, 22}}, {21, 22, 23}},
  };
  for (const Case& c : cases) {
    int status = kFirstGroup;
    for (const auto& [plu, link] : c.links) LinkPlu(plu, 100, status++, link);
    const int before = T()->count;
    ASSERT_EQ(Ring(c.links[0].first), 0) << c.name;
    EXPECT_EQ(Codes(before), c.rung) << c.name;
  }
}

TEST_F(PluLinkTest, AFailingLinkKeepsTheItemThatCalledIt) {
  LinkPlu(31, 150, 6, 9999);  // not in the PLU file
  LinkPlu(32, 250, 7, 33);
  LinkPlu(33, 50, 8, 0);
  struct Case {
    const char* name;
    uint64_t plu;
    bool last_line;  // the PLU takes the table's last free line
    int result;
    const char* shown;
  };
  const Case cases[] = {{"missing link PLU", 31, false, -37, "err -37 NO DATA"},
                        {"no room for the link", 32, true, -5, "err -5 BUFFER FULL"},
                        {"no link to make room for", 33, true, 0, nullptr}};
  const uint16_t capacity = T()->capacity;
  for (const Case& c : cases) {
    const int before = T()->count;
    const int32_t total = Total();
    T()->capacity = c.last_line ? uint16_t(before + 1) : capacity;
    EXPECT_EQ(Ring(c.plu), c.result) << c.name;
    EXPECT_EQ(Codes(before), std::vector<uint64_t>{c.plu}) << c.name;
    EXPECT_EQ(Total() - total, Rec(before)->slPrice) << c.name;
    EXPECT_EQ(ctx_->ubState, ST_START) << c.name;
    EXPECT_EQ(ctx_->ubRedispatch, 0) << c.name;
    const std::vector<std::string> errors = Tagged(Lines(), "err");
    EXPECT_EQ(errors, c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{}) << c.name;
  }
}

TEST_F(PluLinkTest, TheLinkSourceFollowsOption67AndReturnsBringNoLink) {
  LinkPlu(41, 100, 6, 42);  // status group link 42
  LinkPlu(42, 200, 7, 0);
  LinkPlu(43, 300, 8, 0);
  StockLink(41, 43);  // the PLU record's stock link PLU
  struct Case {
    int option67;
    bool ret;
    std::vector<uint64_t> rung;
  };
  const Case cases[] = {
      {0, false, {41, 42}},  // "STOCK LINK PLU": the record's field is no link
      {1, false, {41, 42}},
      {2, false, {41, 43}},  // "LINK PLU": the record's field is the link
      {0, true, {41}},
  };
  for (const Case& c : cases) {
    Option(gen::kStockLinkPluOnPluPgm, c.option67);
    const int before = T()->count;
    if (c.ret) ctx_->xPendReg.ubFlags |= kPendReturn;
    ASSERT_EQ(Ring(41), 0) << c.option67;
    EXPECT_EQ(Codes(before), c.rung) << c.option67 << (c.ret ? " return" : "");
  }
}

TEST_F(PluLinkTest, AFunctionListOpensBeforeTheLinkAndIsLeftAfterItsChoices) {
  List(5, 2, 7);
  List(7, 1, 0);
  LinkPlu(51, 100, 6, 52, 5);
  LinkPlu(52, 200, 7, 0);
  LinkPlu(53, 300, 8, 0);
  ASSERT_EQ(Level(), 1);
  ASSERT_EQ(Ring(51), 0);
  EXPECT_EQ(Codes(), (std::vector<uint64_t>{51, 52}));
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(CurrentFuncList(ctx_), 5);
  EXPECT_TRUE(Has(Lines(), "keys 5"));
  EXPECT_EQ(Rec(0)->aubReg[kItmRegByte52] & kItm52LinkWait, 0);
  // The link PLU is no choice: list 5 waits for two.
  EXPECT_EQ(ctx_->aubFuncListItems[2], 0);
  ASSERT_EQ(Ring(53), 0);
  EXPECT_EQ(CurrentFuncList(ctx_), 5);
  ASSERT_EQ(Ring(53), 0);
  // Left after the second choice; its KEY LINK opens list 7 in its place.
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(CurrentFuncList(ctx_), 7);
  EXPECT_TRUE(Has(Lines(), "keys 7"));
  // List 7 has no KEY LINK: its choice leads back to the base list.
  ASSERT_EQ(Ring(53), 0);
  EXPECT_EQ(Level(), 1);
  EXPECT_EQ(Codes(), (std::vector<uint64_t>{51, 52, 53, 53, 53}));
}

TEST_F(PluLinkTest, DoneLeavesAListThatCountsNoChoices) {
  List(6, 0, 0);
  ASSERT_EQ(Key(243, "6"), 0);
  ASSERT_EQ(Level(), 2);
  key_event ev = Event(243, "6");
  EXPECT_EQ(CheckLinks(ctx_, &ev), 0);
  EXPECT_EQ(Level(), 2);  // no choices asked for: it stays
  ctx_->ubDonePressed = 1;
  EXPECT_EQ(CheckLinks(ctx_, &ev), 0);
  EXPECT_EQ(Level(), 1);
  EXPECT_EQ(ctx_->ubDonePressed, 0);
}

TEST_F(PluLinkTest, AHandheldReplayIgnoresTheFunctionList) {
  List(5, 2, 0);
  LinkPlu(51, 100, 6, 52, 5);
  LinkPlu(52, 200, 7, 0);
  ctx_->ubFlags |= 0x01;
  ASSERT_EQ(Ring(51), 0);
  ctx_->ubFlags &= uint8_t(~0x01);
  EXPECT_EQ(Codes(), (std::vector<uint64_t>{51, 52}));
  EXPECT_EQ(Level(), 1);
}

TEST_F(PluLinkTest, ASingleItemSaleIsClosedByCash) {
  LinkPlu(61, 250, 6, 0);
  uint8_t g[stgrp::kSize] = {};
  ASSERT_EQ(GetFileRec(F_PLU_ST, 5, 1, g), 1);
  g[13] |= 0x04;  // single-item sale
  ASSERT_EQ(PutFileRec(F_PLU_ST, 5, 1, g), 0);
  ASSERT_EQ(Ring(61), 0);
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(ctx_->ubSeatState & kSeatSingleItem, 0);
  EXPECT_EQ(ctx_->ubRedispatch, 0);
}

// Direct calls for what a key sequence cannot reach easily.
TEST_F(PluLinkTest, FreeItemsAndTheTableMapEvent) {
  LinkPlu(71, 100, 6, 0);
  ASSERT_EQ(Ring(71), 0);
  trans_opt& o = ctx_->xTransOpt;
  key_event ev = Event(218);
  // Every entry used: the count that no entry backs is dropped.
  o.uwPizzaCnt = 2;
  o.auwPizzaIdx[0] = o.auwPizzaIdx[1] = 0xFFFF;
  EXPECT_EQ(CheckLinks(ctx_, &ev), 1);
  EXPECT_EQ(o.uwPizzaCnt, 0);
  // A free item: its promotion line goes in and its PLU is keyed again.
  o.uwPizzaCnt = 1;
  o.auwPizzaIdx[0] = 0;
  o.aslPizzaAmt[0] = 100;
  const int lines = T()->count;
  EXPECT_EQ(CheckLinks(ctx_, &ev), 0);
  EXPECT_EQ(o.uwPizzaCnt, 0);
  EXPECT_EQ(T()->count, lines + 1);
  EXPECT_EQ(ItemRec(T(), lines)->ubType, ITM_PROMO);
  EXPECT_EQ(ev.swCode, kPlu);
  EXPECT_STREQ(ev.acDigits, "71");
  EXPECT_EQ(ctx_->uwFreeItemIdx, 1);
  ctx_->ubRedispatch = 0;
  // An entry outside the table.
  o.uwPizzaCnt = 1;
  o.auwPizzaIdx[0] = 500;
  EXPECT_EQ(CheckLinks(ctx_, &ev), -51);
  EXPECT_EQ(o.uwPizzaCnt, 0);
  // The function the table map chose runs as a key.
  ctx_->ubTableOpened = 1;
  ev = Event(197, "", 0, 3);
  EXPECT_EQ(CheckLinks(ctx_, &ev), 0);
  EXPECT_EQ(ctx_->ubTableOpened, 0);
  EXPECT_EQ(ctx_->ubRedispatch, 1);
  EXPECT_EQ(ev.ulSource, 1u);
  EXPECT_EQ(ev.swCode, 197);
  ctx_->ubRedispatch = 0;
}

TEST_F(PluLinkTest, AMixAndMatchLineAfterThePluLooksAtThePlu) {
  LinkPlu(81, 100, 6, 82);
  LinkPlu(82, 200, 7, 0);
  uint8_t code[9] = {};
  PutBcd(81, code, 9);
  int position = 0, record = 0;
  ASSERT_EQ(BinSrh(code, &position, &record), 1);
  ASSERT_EQ(Append(Plu(uint16_t(record), 100, 6)), 0);
  itemz_rec mnm = Line(ITM_MNM);
  std::memset(mnm.aubCode, 0x99, sizeof mnm.aubCode);  // mix-and-match data, no code
  ASSERT_EQ(Append(mnm), 0);
  LineRegCopy(ctx_, 1)->slMult = 2;  // the key's record is kept with its last line
  key_event ev = Event(kPlu, "81");
  EXPECT_EQ(CheckPluLink(ctx_, &ev), kLinkChained);
  EXPECT_EQ(ev.swCode, kPlu);
  EXPECT_STREQ(ev.acDigits, "82");
  EXPECT_EQ(ev.ubFlags, kKeyEvChain);
  EXPECT_EQ(ctx_->xPendReg.slMult, 2);
  ctx_->ubRedispatch = 0;
  ctx_->xPendReg = reg_pend{};
}

}  // namespace
