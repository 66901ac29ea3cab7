// Receipt item lines: the lines of one PLU, the item walk with its filters
// and printing by group, function-only bodies, the small text helpers and
// the reset of the last tender print block.
#include "engine/tender/receipt_items.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "devices/paper.h"
#include "devices/print.h"
#include "engine/itemz_fixture.h"
#include "store/key_event.h"
#include "support/devices/paper.h"

namespace {

// Rings item lines into a register's item table and compares the text their printing leaves on
// paper, column by column. The fixture programs status groups, two PLUs and a printer on port 13;
// a test rings lines, which are appended and computed at once, then prints them as a job and reads
// the paper back. Reading deletes the paper, so each comparison sees its own job only. Options and
// status bytes take effect at the next print, so many tests print the same rung lines again after
// changing one. The plain tests further down call the text and group helpers without a register.
class ReceiptItemsTest : public ItemzTest {
 protected:
  static constexpr int kCondNoAdd = 6;  // condiment that keeps its own price
  static constexpr int kNegative = 7;   // "IS PLU NEGATIVE?"
  static constexpr uint8_t kReceiptPrinter = 0x01;

  void SetUp() override {
    ItemzTest::SetUp();
    // The print state is set before the port and printer are programmed, so that each test starts
    // its first job from the same point whatever the test before it printed.
    sw_step = -1;
    ubStopPrinter = 0;
    ubUsingBackup = 0;
    ubNowPrtReg = 255;
    for (int i = 0; i < 14; ++i) PrintRelease(i);
    SetPort(13, 0x08, 0x00);
    // Printer 1 goes to port 13, the port whose paper file the tests read; kReceiptPrinter is the
    // bit they pass to print there.
    SetPrinter(1, 1, 13);
    // Both groups are programmed before the loop below, which reads groups 1 to 7 back and adds
    // the price bit to byte 18. In the other order the bit would have to survive the programming.
    SetGroup(kCondNoAdd, 0x02, stgrp::kCondiment, 0);
    SetGroup(kNegative, 0x02, stgrp::kNegative, 0);
    // Prices print on the receipt only with "PRINT PRICE ON RECEIPT/DETAIL?".
    for (int g = 1; g <= kNegative; ++g) StatusByte(g, 18, 0x80);
    cola_ = AddPlu(4711, 150, "COLA");
    fries_ = AddPlu(4712, 250, "FRIES");
    // Consolidation is the starting point for these tests. Those on voided lines, slip pages and
    // print filters switch it off to have each rung line on its own.
    Option(gen::kConsolidateLikeItems, 1);
    Option(print::kRcptSeatNo, 0);
  }

  // Changes one byte of a status group and keeps the rest of its record. Bits are cleared before
  // others are set, so a bit named in both ends up set. Groups count from 1, records from 0. A
  // failed ASSERT leaves only this helper: the calling test still runs on.
  static void StatusByte(int group, int byte, uint8_t set, uint8_t clear = 0) {
    uint8_t g[stgrp::kSize] = {};
    ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(group - 1), 1, g), 1);
    g[byte] = uint8_t((g[byte] & ~clear) | set);
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(group - 1), 1, g), 0);
  }
  static void SetPort(int port, uint8_t flags, uint8_t feed_after) {
    uint8_t rec[24] = {};
    ASSERT_GE(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    rec[15] = flags;
    rec[18] = 0;
    rec[19] = feed_after;
    rec[21] = 1;
    rec[22] = 1;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
  }
  static void SetPrinter(int n, int reg, int port) {
    uint8_t rec[16] = {};
    std::memcpy(rec, "PRINTER", 7);
    rec[10] = uint8_t(reg);
    // The port is stored as two decimal digits, one in each half of the byte: 13 becomes 0x13, not
    // 0x0D. This holds for ports up to 99.
    rec[12] = uint8_t(port / 10 << 4 | port % 10);
    ASSERT_EQ(PutFileRec(F_SYS_PRT_ROUTE, uint16_t(n - 1), 1, rec), 0);
  }
  static void SetGroupName(int group, const char* name) {
    uint8_t rec[64] = {};
    ASSERT_EQ(GetFileRec(F_GROUP, uint16_t(group - 1), 1, rec), 1);
    // The name field is 12 characters wide and filled with blanks, without a terminator. A longer
    // name would run into the record's next bytes, which are otherwise kept as read.
    std::memset(rec, ' ', 12);
    std::memcpy(rec, name, std::strlen(name));
    ASSERT_EQ(PutFileRec(F_GROUP, uint16_t(group - 1), 1, rec), 0);
  }

  // The pass must follow the append: it computes the new line, and printing and the display text
  // of the line rely on that result.
  void Ring(const itemz_rec& r) {
    ASSERT_EQ(Append(r), 0);
    ASSERT_GE(Pass(), 0);
  }
  // Works on a copy of the record. With two decimals the multiplier counts hundredths, so 250
  // means 2.5 and 200 means 2.
  static itemz_rec Times(itemz_rec r, int32_t hundredths) {
    r.slMult = hundredths;
    r.ubDecimals = 2;
    return r;
  }

  // The lines a job printed between its opening line and its closing feed.
  static std::vector<std::string> JobLines() {
    // The paper is read whole and then deleted, since a later job would otherwise be added behind
    // this one and be compared together with it.
    const std::string paper = Paper(13);
    std::remove(PaperPath(13).c_str());
    std::vector<std::string> lines;
    std::stringstream s(paper);
    for (std::string l; std::getline(s, l);) lines.push_back(l);
    while (!lines.empty() && (lines.back().empty() || lines.back() == "=== CUT ===")) lines.pop_back();
    // START is only taken off when it is the first line, so a job without it comes back as it is.
    // Blank lines and cuts are dropped at the end alone; a blank line between items stays and
    // makes a comparison fail.
    if (!lines.empty() && lines.front() == "START") lines.erase(lines.begin());
    return lines;
  }
  std::vector<std::string> Items(int device = kDevReceipt) {
    uint16_t counter = 0;
    // One counter runs through opening, items and closing, which makes them a single job. The
    // checks are EXPECT because ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(MakePrtline(ctx_, kReceiptPrinter, "START", &counter, kLineOpen), 0);
    EXPECT_EQ(PrnItemz(ctx_, kReceiptPrinter, &counter, 0, T()->count, device, 0, nullptr), 0);
    EXPECT_EQ(MakePrtStartEnd(ctx_, kReceiptPrinter, "", &counter, kLineClose, 0), 0);
    return JobLines();
  }
  // Builds a 40-column line with the right text against the margin. Right(6, "COLA", "$1.50") has
  // 6 blanks and 4 letters, is filled to column 35 and ends with the 5 characters of the price. An
  // empty right text leaves blanks up to column 40. A left text that is too long would be cut by
  // the resize.
  static std::string Right(int col, const std::string& left, const std::string& right) {
    std::string line(size_t(col), ' ');
    line += left;
    line.resize(40 - right.size(), ' ');
    return line + right;
  }
  // The brackets make trailing blanks visible in a failure message. No lines give an empty string,
  // which differs from one empty line.
  static std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += "[" + l + "]\n";
    return s;
  }

  uint16_t cola_ = 0, fries_ = 0;
};

// Worked values: 2.5 times 1.50 is 3.75, and modifier bits 0x201 are bits 0 and 9, hence modifiers
// 1 and 10. A return prints a quantity line of -1 although no multiplier was entered, while a
// negative PLU only turns its amount.
TEST_F(ReceiptItemsTest, QuantityReturnAndModifierLinesOfOnePlu) {
  struct Case {
    const char* what;
    int32_t qty;     // hundredths, 0 no multiplier
    uint8_t flag2;   // return
    uint32_t modi;
    int status;
    std::vector<std::string> want;
  } cases[] = {
      {"sold once", 0, 0, 0, kPlain, {Right(6, "COLA", "$1.50")}},
      {"two and a half", 250, 0, 0, kPlain, {"      2.5 X          @1.50", Right(6, "COLA", "$3.75")}},
      {"modifier 1 and 10", 0, 0, 0x201, kPlain,
       {"      MODIFIER1", "      MODIFIER10", Right(6, "COLA", "$1.50")}},
      {"a return", 0, kItm2Return, 0, kPlain,
       {"      -1 X           @1.50", "      MDSE RETURN", Right(6, "COLA", "-1.50")}},
      // The negative bit and the status group's option mark one negative PLU.
      {"a negative PLU", 0, 0, 0, kNegative, {Right(6, "COLA", "-1.50")}},
  };
  for (const auto& c : cases) {
    // Emptying the table puts each case's item at index 0 again, where its display text is read,
    // and zeroing the accumulators keeps one case's amounts out of the next.
    T()->count = T()->computed = 0;
    std::memset(Acc(), 0, sizeof *Acc());
    itemz_rec r = c.qty ? Times(Plu(cola_, 150, c.status), c.qty) : Plu(cola_, 150, c.status);
    if (c.status == kNegative) r.ubFlag4 |= kItm4NegPlu;
    r.ubFlag2 = c.flag2;
    r.ulModi = c.modi;
    Ring(r);
    // The display text is taken by the size of its array, not up to a terminator, so the
    // comparison after printing covers all its bytes.
    const std::string shown(Aux(0)->acShort, sizeof Aux(0)->acShort);
    const auto lines = Items();
    EXPECT_EQ(Joined(lines), Joined(c.want)) << c.what;
    // Printing leaves the customer display's text of the line alone.
    EXPECT_EQ(std::string(Aux(0)->acShort, sizeof Aux(0)->acShort), shown) << c.what;
  }
}

TEST_F(ReceiptItemsTest, FunctionTipAndTextLines) {
  // Every kind of line lives in the same record type. Line sets the kind, and the record is then
  // viewed through the struct that belongs to that kind to fill in its fields.
  itemz_rec cashOut = Line(ITM_FUNC);
  reinterpret_cast<itm_func*>(&cashOut)->uwCode = 32;
  reinterpret_cast<itm_func*>(&cashOut)->slAmount = 500;
  Ring(cashOut);
  itemz_rec tip = Line(ITM_TIP);
  reinterpret_cast<itm_tip*>(&tip)->uwCode = 232;
  reinterpret_cast<itm_tip*>(&tip)->slAmount = 100;
  Ring(tip);
  itemz_rec text = Line(ITM_TEXT);
  reinterpret_cast<itm_func*>(&text)->uwCode = 250;
  std::memcpy(reinterpret_cast<uint8_t*>(&text) + 30, "HELLO", 5);
  Ring(text);
  const std::vector<std::string> plain = {Right(6, "CASH OUT", "$5.00"), Right(6, "TIP1", "$1.00"), Right(6, "HELLO", "")};
  EXPECT_EQ(Joined(Items()), Joined(plain));

  // ALPHA TEXT in double width: centred in 15 columns (the paper shows no width).
  func_key alpha{};
  // Function key records count from 0 and key codes from 1, so key 250 is record 249. The line
  // isn't rung again: the changed key status acts on the text already in the table.
  ASSERT_EQ(GetFileRec(F_FUNCKEY, 249, 1, &alpha), 1);
  alpha.ubStatus1 = 0x08;
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 249, 1, &alpha), 0);
  EXPECT_EQ(Items().back(), "     HELLO     ");
  alpha.ubStatus1 = 0x08 | 0x10;  // not on the receipt
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 249, 1, &alpha), 0);
  EXPECT_EQ(Joined(Items()), Joined({plain[0], plain[1]}));
}

TEST_F(ReceiptItemsTest, CondimentsStandOneColumnRightAndAddTheirPriceToTheMainItem) {
  Ring(Times(Plu(cola_, 150), 200));
  // The condiment's price goes into the main item: 2 x (1.50 + 0.50) = 4.00, while the cola's unit
  // price still reads 1.50 and the condiment shows no amount. The second condiment's group doesn't
  // add, so it prints its own 2 x 0.40 = 0.80.
  Ring(Times(Plu(fries_, 50, kCondiment), 200));
  Ring(Times(Plu(fries_, 40, kCondNoAdd), 200));
  EXPECT_EQ(Joined(Items()), Joined({
                                 "      2 X            @1.50",
                                 Right(6, "COLA", "$4.00"),
                                 "       2 X            @0.50",
                                 Right(7, "FRIES", ""),
                                 "       2 X            @0.40",
                                 Right(7, "FRIES", "$0.80"),
                             }));
}

TEST_F(ReceiptItemsTest, AVoidedItemPrintsOnlyWithOption39WithAZeroPriceAndTheVoidMark) {
  Option(gen::kConsolidateLikeItems, 0);
  Ring(Times(Plu(cola_, 150), 200));
  // The void mark is set after the line was computed and no pass follows, so the 3.00 of 2 x 1.50
  // is still there to print beside the mark, though the unit price shows as 0.00.
  Rec(0)->ubFlag2 |= kItm2PvVoid;
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(PrnOnePLU(ctx_, 0, kReceiptPrinter, nullptr, kDevComputeOnly, kPluModeFilter), 0);

  Option(print::kPrintErrorCorrectVoid, 1);
  EXPECT_EQ(Joined(Items()), Joined({
                                 "      2 X            @0.00",
                                 "      COLA                     $3.00 VD ",
                             }));
  // The computing call gives 0 for the voided item with the option off and on: the option changes
  // what is printed, not what the item counts for.
  EXPECT_EQ(PrnOnePLU(ctx_, 0, kReceiptPrinter, nullptr, kDevComputeOnly, kPluModeFilter), 0);
}

TEST_F(ReceiptItemsTest, WeighedItemsPrintTheirWeightAndUnitPrice) {
  struct Case {
    int32_t weight;
    uint8_t code;
    bool pound;
    std::string scale;
    std::string amount;
  } cases[] = {
      {1234, 3, false, "1.234 kg @  $5.00", "$6.17"},
      {1500, 1, true, "1.50 lb @  $5.00", "$7.50"},
      {2000, 0, false, "2.000 kg @  $5.00", "$10.00"},  // a whole net weight after its tare
  };
  for (const auto& c : cases) {
    T()->count = T()->computed = 0;
    itemz_rec r = Plu(cola_, 500, kScale);
    r.slQty = c.weight;
    // The scale code sits in the upper four bits, beside the pound flag. Weights are in
    // thousandths and the code sets the decimals shown: 1234 with code 3 prints 1.234, and times
    // 5.00 gives 6.17; 1500 with code 1 prints 1.50.
    r.ubFlag3 = uint8_t(c.code << 4 | (c.pound ? kItm3Pound : 0));
    Ring(r);
    EXPECT_EQ(Joined(Items()), Joined({"      " + c.scale, Right(6, "COLA", c.amount)})) << c.scale;
  }
}

TEST_F(ReceiptItemsTest, ItemsByGroupWithHeadingsOrWithTotalsOnly) {
  SetGroupName(1, "FOOD");
  SetGroupName(2, "DRINK");
  itemz_rec fries = Plu(fries_, 250);
  fries.ubGroup = 0x02;
  // The group 2 item is rung first, so the expected order, FOOD before DRINK, can only come from
  // the walk by group and not from the order of ringing.
  Ring(fries);
  Ring(Plu(cola_, 150));
  Option(print::kRcptItemsByGroup, 1);
  Option(print::kPrintGroupName, 1);
  // Headings are centred in 40 columns, with an odd blank going to the right: DRINK's heading has
  // 13 characters and leaves 27, split 13 and 14.
  const std::string cut(40, '-');
  EXPECT_EQ(Joined(Items()), Joined({
                                 std::string(14, ' ') + "*** FOOD ***" + std::string(14, ' '),
                                 Right(6, "COLA", "$1.50"),
                                 cut,
                                 std::string(13, ' ') + "*** DRINK ***" + std::string(14, ' '),
                                 Right(6, "FRIES", "$2.50"),
                                 cut,
                             }));

  Option(print::kPrintGroupName, 0);
  Option(print::kPrintGroupTotals, 1);
  Option(print::kNoPluForItemByGroup, 1);
  EXPECT_EQ(Joined(Items()), Joined({Right(3, "** FOOD **", "$1.50"), Right(3, "** DRINK **", "$2.50")}));
}

TEST_F(ReceiptItemsTest, PromotionsCountInTheirGroupButPrintAtTheEndOfAReceiptByGroup) {
  SetGroupName(1, "FOOD");
  Ring(Plu(cola_, 150));
  // Promotion lines live in a table of their own. This one is filled by hand, text and amount
  // included, because the pass isn't run for it.
  itemz_tbl* promo = ctx_->pxVxItemz;
  itemz_rec mnm = Line(ITM_MNM);
  mnm.ubGroup = 0x01;
  std::memcpy(ItemRec(promo, 0), &mnm, sizeof mnm);
  std::memset(ItemAux(promo, 0), 0, sizeof(itemz_aux));
  const std::string mnmLine = Right(6, "TWO FOR ONE", "-0.50");
  std::memcpy(ItemAux(promo, 0)->acLine, mnmLine.c_str(), mnmLine.size() + 1);
  ItemAux(promo, 0)->slAmount = -50;
  promo->count = 1;
  Option(print::kRcptItemsByGroup, 1);
  Option(print::kPrintGroupTotals, 1);
  uint16_t counter = 0;
  ASSERT_EQ(MakePrtline(ctx_, kReceiptPrinter, "START", &counter, kLineOpen), 0);
  // The end index counts the items and then the promotions, so one more than the item count takes
  // in the promotion. The group total is 1.50 - 0.50 = 1.00, though the promotion's own line comes
  // after it.
  ASSERT_EQ(PrnItemz(ctx_, kReceiptPrinter, &counter, 0, T()->count + 1, kDevReceipt, 0, nullptr), 0);
  ASSERT_EQ(MakePrtStartEnd(ctx_, kReceiptPrinter, "", &counter, kLineClose, 0), 0);
  EXPECT_EQ(Joined(JobLines()),
            Joined({Right(6, "COLA", "$1.50"), Right(3, "** FOOD **", "$1.00"), mnmLine}));
}

TEST_F(ReceiptItemsTest, AFullSlipPageIsChangedBeforeTheNextLine) {
  // If like items were consolidated, the second cola could join the first, and there would be no
  // fourth line to open a new page.
  Option(gen::kConsolidateLikeItems, 0);
  Ring(Times(Plu(cola_, 150), 200));  // two lines
  Ring(Plu(fries_, 250));
  Ring(Plu(cola_, 150));
  slip_desc slip{};
  // The cola with its quantity line and the fries fill the three lines. The page changes only when
  // the last cola needs room, so a page that is exactly full isn't changed by itself.
  slip.uwPageLines = 3;
  uint16_t counter = 0;
  ASSERT_EQ(MakePrtline(ctx_, kReceiptPrinter, "START", &counter, kLineOpen), 0);
  ASSERT_EQ(PrnItemz(ctx_, kReceiptPrinter, &counter, 0, T()->count, kDevReceipt, 0, &slip), 0);
  ASSERT_EQ(MakePrtStartEnd(ctx_, kReceiptPrinter, "", &counter, kLineClose, 0), 0);
  EXPECT_EQ(JobLines().size(), 4u);
  EXPECT_EQ(slip.uwBefore, 3);   // the first page
  EXPECT_EQ(slip.uwPrinted, 1);  // the last line opened the second
}

TEST_F(ReceiptItemsTest, OneSeatAndTheGuestCheckOfASplitCheck) {
  itemz_rec cola = Plu(cola_, 150);
  cola.ubSeat = 1;
  Ring(cola);
  itemz_rec fries = Plu(fries_, 250, kNoTax);
  fries.ubSeat = 2;
  Ring(fries);
  ctx_->ubCurrentSeat = 2;
  uint16_t counter = 0;
  ASSERT_EQ(MakePrtline(ctx_, kReceiptPrinter, "START", &counter, kLineOpen), 0);
  // The 1 before the slip argument asks for the current seat only; the other calls pass 0 and
  // print all seats.
  ASSERT_EQ(PrnItemz(ctx_, kReceiptPrinter, &counter, 0, T()->count, kDevReceipt, 1, nullptr), 0);
  ASSERT_EQ(MakePrtStartEnd(ctx_, kReceiptPrinter, "", &counter, kLineClose, 0), 0);
  EXPECT_EQ(Joined(JobLines()), Joined({Right(6, "FRIES", "$2.50")}));

  // A split check's guest check leaves out PLUs not printed on guest checks;
  // without "PRINT PRICE ON GUEST CHECKS?" the line has no amount.
  StatusByte(kPlain, 18, 0, 0x20);
  // In byte 18, bit 0x20 lets a PLU onto the guest check and bit 0x40 prints its price there. The
  // cola's group loses the first and drops out; the fries' group has the first without the second
  // and prints with no amount.
  StatusByte(kNoTax, 18, 0x20, 0x40);
  ctx_->ubSplitScreen = 1;
  EXPECT_EQ(Joined(Items(kDevGuestCheck)), Joined({Right(6, "FRIES", "")}));
}

TEST_F(ReceiptItemsTest, PluCodeLine) {
  Option(print::kPrintPluCode, 1);
  Ring(Plu(cola_, 150));
  EXPECT_EQ(Joined(Items()), Joined({"     PLU#4711", Right(6, "COLA", "$1.50")}));
}

TEST_F(ReceiptItemsTest, RedLinesCarryTheControlByteOnTheJournal) {
  alloc_para a = *MemAllocRec();
  a.ulEjLines = 10;
  ASSERT_GE(Apply(a), 0);
  // The new layout starts the programming afresh.
  SetGroup(kPlain, 0x02, 0, 0);
  StatusByte(kPlain, 18, 0x80);
  StatusByte(kPlain, 19, 0x08);
  SetTax(1, 8250);
  // The PLU number from the setup belongs to the programming that was just replaced, so the cola
  // is added again and its new number kept.
  cola_ = AddPlu(4711, 150, "COLA");
  Option(journal::kActivateEj, 1);
  ClearEj();
  Ring(Plu(cola_, 150));
  ctx_->ulTransKind = 0x0001;
  ctx_->uwTransKindMask = 0xFFFF;
  uint16_t counter = 0;
  // No opening or closing line is printed here, so the journal's write index of 1 counts the item
  // line alone.
  ASSERT_EQ(PrnItemz(ctx_, kReceiptPrinter, &counter, 0, T()->count, kDevEj, 0, nullptr), 0);
  ASSERT_EQ(EjWriteIndex(), 1u);
  ej_record rec{};
  ASSERT_EQ(GetFileRec(F_EJ, 0, 1, &rec), 1);
  // The record's text is the control byte followed by the 40 columns of the line, 41 characters in
  // all.
  EXPECT_EQ(std::string(rec.acText, 41), "\x13" + Right(6, "COLA", "$1.50"));
}

TEST_F(ReceiptItemsTest, FunctionOnlyBodies) {
  struct Case {
    int code;
    const char* digits;
    std::vector<std::string> want;
  } cases[] = {
      {32, "1250", {Right(0, "CASH OUT", "12.50")}},
      {147, "", {std::string(16, ' ') + "#/NOSALE" + std::string(16, ' ')}},
      {147, "123", {}},
      {18, "100", {}},
  };
  // These bodies come from the key event, not the item table. Code 147 prints its centred text
  // only without digits: 8 characters leave 16 blanks on each side.
  for (const auto& c : cases) {
    key_event ev = Event(c.code, c.digits);
    uint16_t counter = 0;
    ASSERT_EQ(MakePrtline(ctx_, kReceiptPrinter, "START", &counter, kLineOpen), 0);
    EXPECT_EQ(PrnFuncItems(ctx_, kReceiptPrinter, &counter, &ev, kDevReceipt), 0);
    ASSERT_EQ(MakePrtStartEnd(ctx_, kReceiptPrinter, "", &counter, kLineClose, 0), 0);
    EXPECT_EQ(Joined(JobLines()), Joined(c.want)) << c.code << " " << c.digits;
  }
}

TEST_F(ReceiptItemsTest, TheReceiptPrintsOnceUnlessMultipleReceiptsAreAllowed) {
  Ring(Plu(cola_, 150));
  const std::string item = Right(6, "COLA", "$1.50");
  auto printed = [&] {
    const std::string paper = Paper(13);
    // Without deleting the paper, a refused print would look successful, because the item of the
    // print before it would still be found.
    std::remove(PaperPath(13).c_str());
    return paper.find(item) != std::string::npos;
  };
  Option(print::kAllowMultipleReceipts, 0);
  const uint8_t route[5] = {kReceiptPrinter, 0, 0, 0, 0};
  ASSERT_EQ(PutFileRec(F_RCPT_ROUTE, 0, 1, route), 0);
  key_event cash = Event(18, "");
  // With the receipt switched off the call succeeds and prints nothing. It doesn't count as the
  // one receipt allowed, since the next call still prints.
  ctx_->ubReceiptOff = 1;
  EXPECT_EQ(PrintRcptItems(ctx_, &cash, kRcptSale), 0);
  EXPECT_FALSE(printed());
  ctx_->ubReceiptOff = 0;
  EXPECT_EQ(PrintRcptItems(ctx_, &cash, kRcptSale), 0);
  EXPECT_TRUE(printed());
  // Earlier display lines are taken away first, so the message checked below can only come from
  // the refused print. That refusal returns 0 too and shows only in the message.
  bridge_.TakeLines();
  EXPECT_EQ(PrintRcptItems(ctx_, &cash, kRcptSale), 0);
  EXPECT_FALSE(printed());
  const auto shown = bridge_.TakeLines();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "err -176 MULTIPLE RECEIPTS NOT ALLOWED");
  Option(print::kAllowMultipleReceipts, 1);
  EXPECT_EQ(PrintRcptItems(ctx_, &cash, kRcptSale), 0);
  EXPECT_TRUE(printed());
}

// The two filters can disagree on the same line: a hidden function line fails IsPrintable and
// passes IsPrintOnly, and a plain text line does the reverse. One can't stand in for the other.
TEST_F(ReceiptItemsTest, PrintFilters) {
  struct Case {
    const char* what;
    uint8_t type, flag2, flag3, flag7;
    int32_t qty;
    bool opt39;
    int device;
    int printable, printOnly;
  } cases[] = {
      {"plain PLU", ITM_PLU, 0, 0, 0, 100, false, kDevReceipt, 1, 1},
      {"not for the receipt", ITM_PLU, 0, kItm3NoReceipt, 0, 100, false, kDevReceipt, 0, 0},
      {"not for the receipt, on the journal", ITM_PLU, 0, kItm3NoReceipt, 0, 100, false, kDevJournal, 1, 1},
      {"not for the journal", ITM_PLU, 0, kItm3NoJournal, 0, 100, false, kDevJournal, 0, 0},
      {"transferred", ITM_PLU, 0, 0, 1, 100, false, kDevReceipt, 0, 0},
      {"function line", ITM_FUNC, 0, 0, 0, 0, false, kDevReceipt, 1, 1},
      {"hidden function line", ITM_FUNC, kItm2NoDisp, 0, 0, 0, false, kDevReceipt, 0, 1},
      {"voided PLU", ITM_PLU, kItm2PvVoid, 0, 0, 0, false, kDevReceipt, 0, 0},
      {"voided PLU, option 39", ITM_PLU, kItm2PvVoid, 0, 0, 0, true, kDevReceipt, 1, 1},
      {"voided PLU, option 39, check", ITM_PLU, kItm2PvVoid, 0, 0, 0, true, kDevCheckNoSeat, 0, 1},
      {"text line", ITM_TEXT, 0, 0, 0, 0, false, kDevReceipt, 1, 0},
      {"voided text, option 39", ITM_TEXT, kItm2Corrected, 0, 0, 0, true, kDevReceipt, 0, 1},
      {"voided mix and match", ITM_MNM, kItm2PvVoid, 0, 0, 100, false, kDevReceipt, 1, 0},
  };
  Option(gen::kConsolidateLikeItems, 0);
  for (const auto& c : cases) {
    Option(print::kPrintErrorCorrectVoid, c.opt39 ? 1 : 0);
    itemz_rec r{};
    r.ubType = c.type;
    r.ubFlag2 = c.flag2;
    r.ubFlag3 = c.flag3;
    r.ubFlag7 = c.flag7;
    r.slQty = c.qty;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&r);
    EXPECT_EQ(IsPrintable(ctx_, b, c.device), c.printable) << c.what;
    EXPECT_EQ(IsPrintOnly(ctx_, b, c.device), c.printOnly) << c.what;
  }
}

// The mark takes the last four columns and the amount moves left by four, at the cost of blanks
// between name and amount, so the line stays 40 wide.
TEST(ReceiptItemTexts, VoidMark) {
  struct Case {
    std::string line, want;
  } cases[] = {
      {"      COLA                          1.50", "      COLA                      1.50 VD "},
      {"      COLA                              ", "      COLA                           VD "},
      {"ABCD", "ABCD"},  // no room to move the amount: the line stays
      {"ABC", "ABC"},
  };
  for (const auto& c : cases) {
    char line[48] = {};
    std::memcpy(line, c.line.c_str(), c.line.size());
    MakeVoidFormat(line);
    EXPECT_EQ(std::string(line), c.want) << c.line;
  }
}

// Zeros are added in place up to n decimals, with a point if there is none, and the new length is
// returned. Longer fractions aren't cut. The buffer needs room for the growth.
TEST(ReceiptItemTexts, ZerosAfterThePoint) {
  struct Case {
    const char* text;
    int n;
    const char* want;
  } cases[] = {{"1.5", 3, "1.500"}, {"12", 2, "12.00"}, {"1.2345", 3, "1.2345"}, {"7.", 1, "7.0"}};
  for (const auto& c : cases) {
    char text[16] = {};
    std::strcpy(text, c.text);
    EXPECT_EQ(FillFollowingZero(text, c.n), int(std::strlen(c.want)));
    EXPECT_STREQ(text, c.want);
  }
}

TEST(ReceiptItemTexts, GroupsAndModifiersOfAnItem) {
  itemz_rec plu{};
  plu.ubType = ITM_PLU;
  plu.ubGroup = 0x12;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&plu);
  EXPECT_EQ(GroupMatch(12, b), 1);
  EXPECT_EQ(GroupMatch(18, b), 0);  // 0x12 is group 12, not 18
  EXPECT_EQ(GroupMatch(0, b), 0);
  plu.ubGroup = 0;
  // Group 0 matches a PLU that has no group, but not a separator line, which belongs to none at
  // all.
  EXPECT_EQ(GroupMatch(0, b), 1);
  itemz_rec corr{};
  corr.ubType = ITM_CORR;
  reinterpret_cast<itm_pcnt*>(&corr)->ubGroup = 0x05;
  EXPECT_EQ(GroupMatch(5, reinterpret_cast<const uint8_t*>(&corr)), 1);
  // A percent line keeps its group in byte 45; byte 34 is the correction line's.
  itemz_rec pcnt{};
  pcnt.ubType = ITM_PCNT;
  reinterpret_cast<itm_pcnt*>(&pcnt)->ubGroup = 0x05;
  reinterpret_cast<itm_pcnt*>(&pcnt)->ubLastGroup = 0x07;
  EXPECT_EQ(GroupMatch(7, reinterpret_cast<const uint8_t*>(&pcnt)), 1);
  EXPECT_EQ(GroupMatch(5, reinterpret_cast<const uint8_t*>(&pcnt)), 0);
  itemz_rec line{};
  line.ubType = ITM_LINE;
  EXPECT_EQ(GroupMatch(0, reinterpret_cast<const uint8_t*>(&line)), 0);
  // Quantity, non-add, promotion and function lines keep their group in
  // byte 37; byte 31 is the last byte of their quantity or number.
  for (uint8_t type : {ITM_MULT, ITM_NONADD, ITM_PROMO, ITM_FUNC}) {
    uint8_t raw[sizeof(itemz_rec)] = {};
    raw[0] = type;
    // 0x78 would read as group 78, so the second check fails if the group is ever taken from this
    // byte.
    raw[31] = 0x78;
    raw[37] = 0x04;
    EXPECT_EQ(GroupMatch(4, raw), 1) << int(type);
    EXPECT_EQ(GroupMatch(78, raw), 0) << int(type);
  }

  uint8_t flags[10];
  plu.ulModi = 0;
  EXPECT_EQ(MkModiIdx(b, flags), 0);
  // 0x281 has bits 0, 7 and 9 set. The result is 1 although three modifiers are present: it tells
  // whether there are any, not how many. The flags array starts unset, so the comparison also
  // needs the zeros to be written.
  plu.ulModi = 0x281;  // MODIFIER1, 8 and 10
  EXPECT_EQ(MkModiIdx(b, flags), 1);
  const uint8_t want[10] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 1};
  EXPECT_EQ(std::memcmp(flags, want, 10), 0);
}

TEST_F(ReceiptItemsTest, QuantityTextsAndBlockStarts) {
  struct Case {
    int32_t qty;
    int width, form;
    const char* want;
  } cases[] = {
      {250, 0, 0, "2.5"}, {200, 0, 0, "2"}, {1205, 0, 3, "12.05@"}, {123456, 3, 0, ".56"}, {-150, 0, 0, "-1.5"},
  };
  // Trailing zeros are dropped, so 250 gives 2.5 and 200 gives 2. A width keeps that many
  // characters from the end: 1234.56 cut to 3 is .56. Form 3 adds the @ sign.
  for (const auto& c : cases) {
    char text[24];
    MakeNumString(ctx_, text, c.qty, c.width, 0, c.form);
    EXPECT_STREQ(text, c.want) << c.qty;
  }
  // Forms 1 and 2 are called with quantity 0 and take their number from this weighed line: 1234
  // thousandths with code 2 is 1.23, without and with the unit.
  itemz_rec w = Plu(cola_, 500, kScale);
  w.slQty = 1234;
  w.ubFlag3 = 2 << 4 | kItm3Pound;
  Ring(w);
  char text[24];
  MakeNumString(ctx_, text, 0, 0, 0, 1);
  EXPECT_STREQ(text, "1.23");
  MakeNumString(ctx_, text, 0, 0, 0, 2);
  EXPECT_STREQ(text, "1.23lb ");
  MakeNumString(ctx_, text, 0, 4, 0, 2);
  EXPECT_STREQ(text, "23lb");  // cut to its last characters, without the blank

  itemz_rec sep = Line(ITM_LINE);
  Ring(Plu(fries_, 250));
  Ring(sep);
  reinterpret_cast<itm_func*>(&sep)->uwCode = 1;
  Ring(sep);
  // The table holds the weighed item, the fries and two separators. The search passes the one at
  // index 2 and stops at index 3, which has code 1; from index 4 there is none left and the end
  // index comes back.
  EXPECT_EQ(GetSubInx(ctx_, 0, T()->count), 3);
  EXPECT_EQ(GetSubInx(ctx_, 4, T()->count), T()->count);
}

TEST_F(ReceiptItemsTest, TheTenderPrintBlockMovesToThePreviousCopy) {
  std::memset(ctx_->aubTendPrn, 0x5A, kTendPrnSize);
  std::memset(ctx_->aubTendPrnPrev, 0, kTendPrnSize);
  ctx_->ubRcptItemsPrinted = 1;
  ClrTendPrn(ctx_);
  // The last byte is checked to show that the whole block was copied, not just its start.
  EXPECT_EQ(ctx_->aubTendPrnPrev[kTendPrnSize - 1], 0x5A);
  EXPECT_EQ(ctx_->aubTendPrn[0], 0);
  EXPECT_EQ(ctx_->ubRcptItemsPrinted, 1);

  // A clerk-interrupt master keeps the block for the interrupted sale.
  Option(gen::kAllowClerkInterrupt, 1);
  ASSERT_EQ(SetOptBcd(smode::kClerkInterruptRegister, 1), 0);
  // A new fill value tells the two outcomes apart: the block keeps 0x33 because it wasn't cleared,
  // and the previous copy keeps 0x5A from the first call because nothing was moved.
  std::memset(ctx_->aubTendPrn, 0x33, kTendPrnSize);
  ClrTendPrn(ctx_);
  EXPECT_EQ(ctx_->aubTendPrn[0], 0x33);
  EXPECT_EQ(ctx_->aubTendPrnPrev[0], 0x5A);
}

}  // namespace
