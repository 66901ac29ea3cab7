// The handheld designer driven by touch: the start PLU and status numbers
// entered, the lists of each mode, cook and side groups and their links, what
// OK stores and switches on, CANCEL, and the printed layout.
#include "system/orderman_dlg.h"

#include <QLabel>
#include <memory>

#include "devices/paper.h"
#include "engine/sale/itemizer.h"
#include "store/func_key.h"
#include "store/options.h"
#include "store/orderman.h"
#include "store/reg_num.h"
#include "support/devices/paper.h"
#include "system/handheld_fixture.h"

namespace {

using Rows_ = std::vector<std::string>;

class OrdermanDlgTest : public HandheldDlgTest {
 protected:
  static constexpr int kCommon = 2, kCook = 3, kSide = 9;

  void SetUp() override {
    HandheldDlgTest::SetUp();
    // Categories 1000-1002, locations 1003-1006, cooking texts from 1007.
    const char* names[] = {"STARTERS", "MAINS", "DESSERTS", "TERRACE", "BAR", "ROOM 1", "ROOM 2", "RARE", "MEDIUM",
                           "WELL DONE"};
    for (int i = 0; i < 10; ++i) Add(1000 + i, names[i]);
    for (int i = 0; i < 12; ++i) Add(2000 + i, "DISH " + std::to_string(i + 1));
    // Three categories and four locations stored; the rest is entered.
    auto rec = std::make_unique<orderman_rec>();
    GetOrderman(rec.get());
    rec->xCfg.uwCategCnt = 3;
    rec->xCfg.uwLocCnt = 4;
    rec->xCfg.uwCookTxtCnt = 3;
    ASSERT_EQ(PutOrderman(*rec), 0);
    first_ = std::move(rec);
  }

  // Opens the designer and enters the start PLU and the three status
  // numbers as an operator does.
  void Open() {
    dlg_ = std::make_unique<OrdermanDlg>();
    dlg_->show();
    Enter("OrdermanPluStart", "1000");
    Enter("OrdermanCommonStatus", std::to_string(kCommon));
    Enter("OrdermanCookStartStatus", std::to_string(kCook));
    Enter("OrdermanSideGrpSts", std::to_string(kSide));
    Lines();
  }
  void Enter(const char* button, const std::string& answer) {
    bridge_.QueueAnswer(answer);
    Click(dlg_.get(), button);
  }
  void Mode(int m) { Click(dlg_.get(), ("OrdermanRadio" + std::to_string(m + 1)).c_str()); }
  void Press(const char* name) { Click(dlg_.get(), name); }
  QListWidget* Left() { return Child<QListWidget>(dlg_.get(), "OrdermanList"); }
  QListWidget* Right() { return Child<QListWidget>(dlg_.get(), "OrdermanListPlu"); }
  std::unique_ptr<orderman_rec> Stored() {
    auto rec = std::make_unique<orderman_rec>();
    GetOrderman(rec.get());
    return rec;
  }
  static std::string Name(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

  std::unique_ptr<OrdermanDlg> dlg_;
  std::unique_ptr<orderman_rec> first_;
};

TEST_F(OrdermanDlgTest, CategoriesLocationsAndCookingTextsCountFromTheStartPlu) {
  Open();
  EXPECT_EQ(Rows(Left()), (Rows_{"STARTERS", "MAINS", "DESSERTS"}));
  EXPECT_EQ(Child<QLabel>(dlg_.get(), "OrdermanFromLabel")->text().toStdString(), "#1000 ~ #1002");
  Mode(1);
  EXPECT_EQ(Rows(Left()), (Rows_{"TERRACE", "BAR", "ROOM 1", "ROOM 2"}));
  EXPECT_EQ(Child<QLabel>(dlg_.get(), "OrdermanFromLabel")->text().toStdString(), "#1003 ~ #1006");
  Mode(2);
  EXPECT_EQ(Rows(Left()), (Rows_{"RARE", "MEDIUM", "WELL DONE"}));

  // A category PLU that is missing is not listed and lowers the count.
  uint8_t code[9];
  Code(1001, code);
  ASSERT_GE(DelPLU(code), 0);
  Mode(0);
  EXPECT_EQ(Rows(Left()), (Rows_{"STARTERS", "DESSERTS"}));
  Press("OrdermanPushOK");
  bridge_.QueueAnswer("no");
  EXPECT_EQ(int(Stored()->xCfg.uwCategCnt), 2);
}

TEST_F(OrdermanDlgTest, SideGroupsTakePicksAndReleaseKeepsTheOrder) {
  Open();
  Mode(5);
  Press("OrdermanCreate");
  Press("OrdermanCreate");
  EXPECT_EQ(Rows(Left()), (Rows_{"SIDE GROUP1", "SIDE GROUP2"}));
  Touch(Left(), 0);
  for (const char* plu : {"2000", "2001", "2002"}) {
    bridge_.QueueAnswer(plu);
    Press("OrdermanAdd");
  }
  EXPECT_EQ(Rows(Right()), (Rows_{"DISH 1", "DISH 2", "DISH 3"}));
  // A picker closed with CANCEL adds nothing.
  bridge_.QueueAnswer("cancel");
  Press("OrdermanAdd");
  Touch(Right(), 1);
  Press("OrdermanDelete");
  EXPECT_EQ(Rows(Right()), (Rows_{"DISH 1", "DISH 3"}));

  bridge_.QueueAnswer("no");
  Press("OrdermanPushOK");
  const auto rec = Stored();
  EXPECT_EQ(int(rec->xCfg.uwSideGrpCnt), 2);
  EXPECT_EQ(int(rec->xCfg.auwSideCnt[0]), 2);
  uint8_t first[9], third[9];
  Code(2000, first);
  Code(2002, third);
  EXPECT_EQ(std::memcmp(rec->axSide[0].aubPlu[0], first, 9), 0);
  EXPECT_EQ(std::memcmp(rec->axSide[0].aubPlu[1], third, 9), 0);
  // Every PLU of a side group gets the side-group status at OK.
  EXPECT_EQ(Read(2002).aubStatus[1], 0x09);
  EXPECT_EQ(Read(2001).aubStatus[1], 0x01);
}

TEST_F(OrdermanDlgTest, APluTakesFiveSideGroupLinksAndReleaseFreesOne) {
  Open();
  Mode(5);
  for (int i = 0; i < 6; ++i) Press("OrdermanCreate");
  Mode(6);
  // Only PLUs outside the common status are offered; none is common yet.
  Touch(Left(), 0);
  EXPECT_EQ(Rows(Left()).front(), "STARTERS");
  for (int g = 0; g < 5; ++g) {
    Touch(Right(), g);
    Press("OrdermanAdd");
  }
  EXPECT_EQ(Rows(Right()), (Rows_{"VSIDE GROUP1", "VSIDE GROUP2", "VSIDE GROUP3", "VSIDE GROUP4",
                                  "VSIDE GROUP5", " SIDE GROUP6"}));
  Lines();
  Touch(Right(), 5);
  Press("OrdermanAdd");
  EXPECT_EQ(ErrorBoxes(), Rows_{"errbox -5"});
  Touch(Right(), 2);
  Press("OrdermanDelete");
  Touch(Right(), 5);
  Press("OrdermanAdd");
  const price_plu_main p = Read(1000);
  EXPECT_EQ(p.aubRsv[0], 0x21);  // groups 1 and 2
  EXPECT_EQ(p.aubRsv[1], 0x46);  // group 6 in the freed field, 4
  EXPECT_EQ(p.aubRsv[2] & 0x0F, 0x05);
}

TEST_F(OrdermanDlgTest, CookGroupsLinksAndCancelAfterLink) {
  Open();
  Mode(3);
  Press("OrdermanCreate");
  Press("OrdermanCreate");
  ASSERT_EQ(Left()->count(), 2);
  Touch(Left(), 0);
  for (int t : {0, 1, 2}) {
    Touch(Right(), t);
    Press("OrdermanAdd");
  }
  Touch(Right(), 1);
  Press("OrdermanDelete");
  EXPECT_EQ(Rows(Right()), (Rows_{"VRARE", " MEDIUM", "VWELL DONE"}));

  // Mode 4 links at once: CANCEL keeps the PLU's new status group but
  // stores nothing of the configuration.
  Mode(4);
  Touch(Left(), 0);
  Touch(Right(), 1);
  Press("OrdermanAdd");
  EXPECT_EQ(Read(1000).aubStatus[1], 0x04);
  Press("OrdermanPushNO");
  EXPECT_EQ(dlg_->result(), QDialog::Rejected);
  EXPECT_EQ(Read(1000).aubStatus[1], 0x04);
  EXPECT_EQ(int(Stored()->xCfg.uwCookGrpCnt), 0);
  EXPECT_EQ(OrdPluNumber(Stored()->xCfg.aubStartPlu), 0u);
}

// OK stores the configuration and sets the status groups; the three system
// options are named and asked for first.
TEST_F(OrdermanDlgTest, OkStoresTheConfigurationAndAsksBeforeSwitchingOptions) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    SetOpt(kpkv::kSendAlphaTextToKp, 0);
    SetOpt(kpkv::kPrintVoidedOrders, 0);
    SetOpt(gen::kAllowClerkChangeWithoutSignOff, 0);
    const func_key before = ReadFuncKey(165);
    ASSERT_EQ(PutOrderman(*first_), 0);
    Open();
    Mode(3);
    Press("OrdermanCreate");
    Mode(7);
    Press("OrdOptSplitBtn");
    Press("OrdOptVoidBtn");  // on by default: now off
    EXPECT_EQ(Child<QPushButton>(dlg_.get(), "OrdOptSplitBtn")->text().toStdString(), "YES");
    bridge_.QueueAnswer(yes ? "yes" : "no");
    Press("OrdermanPushOK");
    EXPECT_EQ(dlg_->result(), QDialog::Accepted);
    bool asked = false;
    for (const std::string& l : Lines())
      asked |= l.find("ask") == 0 && l.find("18. SEND ALPHA TEXT TO KP") != std::string::npos &&
               l.find("8.  PRINT VOIDED ORDERS AT KP OR KVS") != std::string::npos &&
               l.find("46. ALLOW CLERK CHANGE WITHOUT SIGN-OFF") != std::string::npos;
    EXPECT_TRUE(asked);
    EXPECT_EQ(Opt(kpkv::kSendAlphaTextToKp), yes);
    EXPECT_EQ(Opt(kpkv::kPrintVoidedOrders), yes);
    EXPECT_EQ(Opt(gen::kAllowClerkChangeWithoutSignOff), yes);

    const auto rec = Stored();
    EXPECT_EQ(OrdPluNumber(rec->xCfg.aubStartPlu), 1000u);
    EXPECT_EQ(int(rec->xCfg.uwCommonStatus), kCommon);
    EXPECT_EQ(int(rec->xCfg.uwCookStatus), kCook);
    EXPECT_EQ(int(rec->xCfg.uwSideStatus), kSide);
    EXPECT_EQ(int(rec->xCfg.uwCookGrpCnt), 1);
    EXPECT_EQ(int(rec->xCfg.ubOpt1), kOrdOpt1SplitBill | kOrdOpt1TableTransfer | kOrdOpt1Discount);
    uint8_t code[9];
    Code(1003, code);
    EXPECT_EQ(std::memcmp(rec->xCfg.aubLocCode[0], code, 9), 0);

    uint8_t g[stgrp::kSize];
    ASSERT_EQ(GetFileRec(F_PLU_ST, kCommon - 1, 1, g), 1);
    EXPECT_EQ(g[13] & 0x08, 0);
    EXPECT_EQ(g[14] & 0x40, 0x40);
    EXPECT_EQ(g[18] & 0xC0, 0);
    EXPECT_EQ(g[19] & 0x20, 0x20);
    ASSERT_EQ(GetFileRec(F_PLU_ST, kCook - 1, 1, g), 1);
    EXPECT_EQ(g[14] & 0x40, 0);
    EXPECT_EQ(g[18] & 0xC0, 0xC0);
    ASSERT_EQ(GetFileRec(F_PLU_ST, kSide - 1, 1, g), 1);
    EXPECT_EQ(g[13] & 0x08, 0x08);
    // Categories and locations take the common status, cooking texts lose their prices.
    EXPECT_EQ(Read(1002).aubStatus[1], 0x02);
    EXPECT_EQ(Read(1006).aubStatus[1], 0x02);
    EXPECT_EQ(Read(1008).axLevel[0].aubPrice[3], 0);
    EXPECT_EQ(Read(2000).axLevel[0].aubPrice[3], 0x50);
    // Discount available: "% 9" an amount, "% 10" a percentage, both open and by sale.
    const func_key k9 = ReadFuncKey(165), k10 = ReadFuncKey(166);
    EXPECT_EQ(k9.ubStatus2 & 0xE8, 0x88);
    EXPECT_EQ(k10.ubStatus2 & 0xE8, 0xA8);
    EXPECT_EQ(k9.ubStatus1, before.ubStatus1);
  }
}

TEST_F(OrdermanDlgTest, OkWithoutDiscountLeavesTheDiscountKeys) {
  const func_key k9 = ReadFuncKey(165), k10 = ReadFuncKey(166);
  Open();
  Mode(7);
  Press("OrdOptDiscountBtn");  // on by default: now off
  bridge_.QueueAnswer("no");
  Press("OrdermanPushOK");
  EXPECT_EQ(ReadFuncKey(165).ubStatus2, k9.ubStatus2);
  EXPECT_EQ(ReadFuncKey(166).ubStatus2, k10.ubStatus2);
}

TEST_F(OrdermanDlgTest, EntriesOutOfRangeAndMissingCommonStatus) {
  dlg_ = std::make_unique<OrdermanDlg>();
  dlg_->show();
  Enter("OrdermanCookStartStatus", "5");  // no common status yet: the box, no entry
  bool box = false;
  for (const std::string& l : Lines()) box |= l.rfind("box", 0) == 0;
  EXPECT_TRUE(box);
  Enter("OrdermanCommonStatus", "4");
  Enter("OrdermanCookStartStatus", "999");  // more than the PLU status groups
  EXPECT_EQ(ErrorBoxes(), Rows_{"errbox -51"});
  // A start PLU too close to the end of the index: stored all the same.
  Enter("OrdermanPluStart", "2011");
  EXPECT_EQ(ErrorBoxes(), Rows_{"errbox -51"});
}

// DESCRIPTOR CHANGE renames what the touched row stands for; a cancelled
// entry changes nothing.
TEST_F(OrdermanDlgTest, DescriptorChangeRenamesTheTouchedRow) {
  Open();
  Touch(Left(), 1);
  Enter("OrdermanDescChange", "MAIN COURSE");
  EXPECT_EQ(Name(Read(1001).acDesc, 20).substr(0, 11), "MAIN COURSE");
  Enter("OrdermanDescChange", "cancel");
  EXPECT_EQ(Rows(Left())[1], "MAIN COURSE");

  Mode(3);
  Press("OrdermanCreate");
  Touch(Left(), 0);
  Enter("OrdermanDescChange", "GRILL");
  EXPECT_EQ(Rows(Left()), Rows_{"GRILL"});
  Touch(Right(), 0);
  Enter("OrdermanDescChange", "BLUE");
  EXPECT_EQ(Rows(Right())[0], " BLUE");

  Mode(5);
  Press("OrdermanCreate");
  Touch(Left(), 0);
  Enter("OrdermanDescChange", "SAUCES");
  EXPECT_EQ(Rows(Left()), Rows_{"SAUCES"});
  bridge_.QueueAnswer("no");
  Press("OrdermanPushOK");
  EXPECT_EQ(Name(Stored()->axSide[0].acName, 20), "SAUCES");
}

TEST_F(OrdermanDlgTest, PrintsTheLayout) {
  // The receipt printer of this terminal prints on port 13's paper file.
  uint8_t port[24] = {};
  ASSERT_GE(GetFileRec(F_PORT_TBL, 12, 1, port), 0);
  port[21] = 1;
  port[22] = 1;
  ASSERT_EQ(PutFileRec(F_PORT_TBL, 12, 1, port), 0);
  uint8_t prt[16] = {};
  std::memcpy(prt, "PRINTER", 7);
  prt[10] = uint8_t(GetRegNum());
  prt[12] = 0x13;
  ASSERT_EQ(PutFileRec(F_SYS_PRT_ROUTE, 0, 1, prt), 0);
  uint8_t route[5] = {0x01};
  ASSERT_EQ(PutFileRec(F_RCPT_ROUTE, uint16_t(GetRegNum() - 1), 1, route), 0);

  Open();
  Mode(3);
  Press("OrdermanCreate");
  Touch(Right(), 2);
  Press("OrdermanAdd");
  Mode(5);
  Press("OrdermanCreate");
  bridge_.QueueAnswer("2003");
  Press("OrdermanAdd");
  const size_t before = Paper(13).size();
  Press("OrdermanPushPrint");
  const std::string paper = Paper(13).substr(before);
  const std::string cut(40, '-'), blank(40, ' ');
  auto plu = [](const char* desc) { return "  " + std::string(desc) + std::string(20 - std::strlen(desc), ' '); };
  const std::vector<std::string> want = {
      "         ORDERMAN DESIGNER SCAN         ",
      cut,
      "PLU STATUS# FOR COMMON COOK/LOC/CATE : 2",
      cut,
      "PLU STATUS# FOR  SIDE GROUPS : 9",
      cut,
      "START PLU STATUS# FOR COOK GROUP : 3",
      cut,
      "CATEGORY : 3", plu("STARTERS"), plu("MAINS"), plu("DESSERTS"),
      cut,
      "LOCATION : 4", plu("TERRACE"), plu("BAR"), plu("ROOM 1"), plu("ROOM 2"),
      cut,
      "COOKGROUP : 1", "PLU STS 3", plu("WELL DONE"), blank,
      cut,
      "SIDE GROUPS : 1", "SIDE GROUP1", plu("DISH 4"), blank,
      cut,
  };
  std::string body;
  for (const std::string& l : want) body += l + "\n";
  EXPECT_NE(paper.find(body), std::string::npos) << paper;
}

}  // namespace
