/*
 * Exercises the path from a sale item to the list the cashier sees. A test appends records to the
 * main or promotion item table, MkSaleDispMsg builds each line's text in the aux entry of the same
 * index, and DspItemz or DspMnmItemz then puts the marked lines into the list held by bridge_,
 * where the test reads them back. The order matters: the tests build a line's text before the
 * redraw that shows it, and set the refresh bit again when a line shown earlier has changed.
 * Context, item tables, record files and the validation buffer are shared state, which the fixture
 * sets to a known start before each test.
 */
#include "engine/sale/sale_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/register_fixture.h"
#include "engine/sale/tax.h"
#include "engine/core/validation.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/itemz.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

constexpr int kNoSym = kSdNoSymbol;

// A 40-column line from pieces placed at their columns.
std::string Row(std::initializer_list<std::pair<int, std::string>> parts) {
  // Parts are laid down in order, so a later one overwrites an earlier one: the six-column
  // quantity at column 1 reaches column 6, where the descriptor then replaces its last blank. A
  // part must end by column 40, or replace lengthens the row.
  std::string row(40, ' ');
  for (const auto& [col, text] : parts) row.replace(size_t(col), text.size(), text);
  return row;
}
// The text must not be longer than width, because the unsigned subtraction would wrap to a huge
// count of blanks.
std::string Right(const std::string& text, int width = 40) { return std::string(size_t(width) - text.size(), ' ') + text; }

class SaleListTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    // Both pointers borrow tables that belong to the context; the fixture frees nothing.
    main_ = ctx_->pxItemzTbl;
    promo_ = ctx_->pxVxItemz;
    main_->count = promo_->count = 0;
    // The validation buffer is a global, so a text request made by one test would otherwise still
    // be pending in the next.
    xValBuf = {};
    std::memset(ctx_->aubTaxBlk, 0, kTaxBlkSize);
    ctx_->ubState = ST_START;
    ctx_->uwLastCode = 0;
    ctx_->uwLastRedrawCnt = ctx_->uwRedrawFrom = ctx_->uwMnmPoleCnt = 0;
    Program();
  }

  // PLU records 0 and 1; status group 1 plain, 2 a condiment, 3 a condiment
  // whose price goes to its main item.
  static void Program() {
    AddPlu(0, "COFFEE");
    AddPlu(1, "MILK");
    uint8_t st[36] = {};
    ASSERT_EQ(PutFileRec(F_PLU_ST, 0, 1, st), 0);
    st[13] = 0x08;
    ASSERT_EQ(PutFileRec(F_PLU_ST, 1, 1, st), 0);
    // The buffer is not cleared between writes, so group 3 keeps the condiment bit set in byte 13
    // for group 2 and adds this one. Group n is stored as record n - 1.
    st[19] = 0x80;
    ASSERT_EQ(PutFileRec(F_PLU_ST, 2, 1, st), 0);
  }

  static void AddPlu(int rec, const char* desc) {
    price_plu_main plu{};
    // The record number plus one becomes the last code byte, giving each record its own code;
    // being BCD, this holds for records 0 to 8.
    plu.aubPluCode[8] = uint8_t(rec + 1);
    std::memcpy(plu.acDesc, desc, std::strlen(desc));
    ASSERT_EQ(PutFileRec(F_PLU, uint16_t(rec), 1, &plu), 0);
  }

  itemz_rec* Item(int i, itemz_tbl* t = nullptr) {
    t = t ? t : main_;
    // The table is a raw byte block walked in steps of kItemzRecSize. The index is not checked, so
    // a caller may also look at a slot beyond count.
    return reinterpret_cast<itemz_rec*>(t->items + i * kItemzRecSize);
  }
  itemz_aux* Aux(int i, itemz_tbl* t = nullptr) {
    t = t ? t : main_;
    return reinterpret_cast<itemz_aux*>(t->aux + i * kItemzAuxSize);
  }

  // Appends a PLU line of record `rec` and status group `group`, marked for display.
  int AddItem(int rec, int group, int32_t price, int32_t qty) {
    // The slot is taken first and then cleared, since the table memory may still hold a line from
    // earlier use. Capacity is not checked.
    const int i = main_->count++;
    *Item(i) = itemz_rec{};
    *Aux(i) = itemz_aux{};
    Item(i)->ubType = ITM_PLU;
    Item(i)->uwPluRec = uint16_t(rec);
    Item(i)->uwStatus = uint16_t(group);
    Item(i)->slPrice = price;
    Item(i)->slQty = qty;
    // Without the master bit a redraw leaves the line out, and the refresh bit marks it as due to
    // be written.
    Item(i)->ubFlag4 = kItm4Master | kItm4Refresh;
    return i;
  }
  // An item of another type with bytes 28.. as given.
  int AddOther(ItemType type, std::initializer_list<std::pair<int, int32_t>> fields, itemz_tbl* t = nullptr) {
    t = t ? t : main_;
    const int i = t->count++;
    *Item(i, t) = itemz_rec{};
    *Aux(i, t) = itemz_aux{};
    Item(i, t)->ubType = type;
    Item(i, t)->ubFlag4 = kItm4Master | kItm4Refresh;
    // Offsets from 44 up are written as two bytes and lower ones as four, so neighbouring 16-bit
    // fields are not overwritten. Fields are stored in the order given: for a tip, the value at 30
    // spills into 32 and 33, and the amount at 32 must come after it.
    for (const auto& [at, v] : fields) std::memcpy(reinterpret_cast<uint8_t*>(Item(i, t)) + at, &v, at >= 44 ? 2 : 4);
    return i;
  }
  std::string Text(int i, int32_t qty, int32_t amount, int mask = kNoSym, int mode = 0) {
    // The size of 41 is 40 columns plus the terminator. The text lands in the aux entry of the
    // main table, which is what DspItemz shows later.
    EXPECT_EQ(MkSaleDispMsg(ctx_, i, Aux(i)->acLine, qty, amount, 99, 41, mask, mode), 0);
    return Aux(i)->acLine;
  }
  void SetSaleTotal(int32_t total) {
    tax_able sale{};
    sale.slTotal = total;
    // The sale's totals stand at the start of the tax block, which is a byte array, so the struct
    // is copied in as bytes.
    std::memcpy(ctx_->aubTaxBlk, &sale, sizeof sale);
  }
  static std::string KeyName(int code) {
    func_key k{};
    GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k);
    // A name may fill all 16 bytes without a terminator, hence the bounded length. Key codes count
    // from 1 and records from 0.
    return std::string(k.acName, strnlen(k.acName, 16));
  }

  itemz_tbl* main_ = nullptr;
  itemz_tbl* promo_ = nullptr;
};

TEST_F(SaleListTest, PluLineWithQuantityDescriptorAndAmount) {
  const int i = AddItem(0, 1, 150, 100);
  // Quantities are in hundredths, so 100 reads as 1, and amounts are in the smallest currency
  // unit, so 150 reads as 1.50.
  EXPECT_EQ(Text(i, 100, 150), Row({{1, "  1   "}, {6, "COFFEE"}, {36, "1.50"}}));
  EXPECT_EQ(std::string(Aux(i)->acShort, 20), "  1  COFFEE     1.50");
  EXPECT_EQ(std::string(Aux(i)->acLong, 40), Row({{0, "COFFEE"}, {21, "   1    "}, {36, "1.50"}}));

  // A condiment of one shows no quantity and stands one column further in.
  const int c = AddItem(1, 2, 25, 100);
  EXPECT_EQ(Text(c, 100, 25), Row({{7, "MILK"}, {36, "0.25"}}));
  EXPECT_EQ(Text(c, 200, 50), Row({{2, "  2   "}, {7, "MILK"}, {36, "0.50"}}));
  // One whose price goes to its main item shows no amount at all.
  const int a = AddItem(1, 3, 25, 100);
  EXPECT_EQ(Text(a, 100, 25), Row({{7, "MILK"}}));
}

TEST_F(SaleListTest, QuantityTexts) {
  const int i = AddItem(0, 1, 100, 100);
  const struct {
    int32_t qty;
    const char* start;  // columns 0..11
  } cases[] = {
      {150, "  1.5 COFFEE"}, {125, "  1.25COFFEE"}, {-200, "   -2 COFFEE"}, {1234567, " 45.67COFFEE"},
      {-1234567, " -45.67COFFE"},  // a quantity that fills its six columns pushes the descriptor on
  };
  // A trailing zero of the hundredths is dropped: 150 gives 1.5 while 125 gives 1.25. For 1234567,
  // which is 12345.67, the leading digits are cut and 45.67 remains; a minus sign is kept in front
  // of it.
  for (const auto& c : cases) EXPECT_EQ(Text(i, c.qty, 100).substr(0, 12), c.start) << c.qty;
  EXPECT_EQ(Text(i, 0, 100).substr(0, 6), "      ");
  EXPECT_EQ(Text(i, 300, 100, kNoSym | kSdNoQty).substr(0, 6), "      ");
}

TEST_F(SaleListTest, ALineOfOneMultipliedRegistrationShowsTheQuantityItCharges) {
  const struct {
    int32_t mult, div;
    uint8_t decimals;  // divisor's in the high nibble
    int32_t qty;
    const char* start;  // columns 0..13 of the line
    const char* shortStart;
    const char* longQty;  // columns 21..28 of the long text
  } cases[] = {
      {333, 0, 0x03, 33, " 0.333COFFEE  ", "0.333COFFEE", " 0.333  "},
      {12345, 0, 0x03, -1235, " -12.345COFFEE", "-12.345COFFEE", "-12.345 "},
      {100, 800, 0x22, 13, " 0.125COFFEE  ", "0.125COFFEE", " 0.125  "},  // a pack of 8
      // Hundredths where they tell the quantity, or where nothing else fits:
      {5, 0, 0x01, 50, "  0.5 COFFEE  ", " 0.5 COFFEE", "  0.5   "},
      {100, 300, 0x22, 33, "  0.33COFFEE  ", " 0.33COFFEE", "  0.33  "},  // a pack of 3
      {333, 0, 0x03, 66, "  0.66COFFEE  ", " 0.66COFFEE", "  0.66  "},  // not the multiplier's quantity
  };
  // The line quantity is rounded to hundredths while the multiplier may be finer. 333 with three
  // decimals is 0.333 and rounds to 33, so the line shows 0.333; 1.00 / 8.00 is 0.125 and rounds
  // to 13, so it shows 0.125. A quantity of 66 does not match the 33 that 0.333 gives, so the
  // hundredths are shown instead.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    const int i = AddItem(0, 1, 777, c.qty);
    Item(i)->slMult = c.mult;
    Item(i)->slDiv = c.div;
    Item(i)->ubDecimals = c.decimals;
    EXPECT_EQ(Text(i, c.qty, 259).substr(0, 14), c.start);
    EXPECT_EQ(std::string(Aux(i)->acShort, 20).substr(0, std::strlen(c.shortStart)), c.shortStart);
    EXPECT_EQ(std::string(Aux(i)->acLong, 40).substr(21, 8), c.longQty);
  }
}

TEST_F(SaleListTest, MarksOverwriteTheEndOfALongDescriptor) {
  // Twenty letters plus the six characters of the marks need 26 columns. With 24 free the last two
  // letters give way; an amount of 1.00 leaves 40 - 6 - 5 = 29 and nothing is cut.
  AddPlu(0, "ABCDEFGHIJKLMNOPQRST");
  const int i = AddItem(0, 1, 0, 0);
  Item(i)->ubSeat = 2;
  Item(i)->ubTax = 0x05;  // taxes 1 and 3
  ASSERT_EQ(SetOpt(tax::kStatusIndicatorDisplay, 1), 0);
  // 40 - 6 - (9 + 1) = 24 columns for the descriptor and its marks.
  EXPECT_EQ(Text(i, 0, 12345678), Row({{6, "ABCDEFGHIJKLMNOPQR S2T13"}, {31, "123456.78"}}));
  // With room to spare the marks follow the descriptor.
  EXPECT_EQ(Text(i, 0, 100), Row({{6, "ABCDEFGHIJKLMNOPQRST S2T13"}, {36, "1.00"}}));
  // Without a seat; the print form follows its own option.
  EXPECT_EQ(Text(i, 0, 100, kNoSym | kSdNoSeat), Row({{6, "ABCDEFGHIJKLMNOPQRST T13"}, {36, "1.00"}}));
  // The test switches on the display option alone, so the print form is expected without the tax
  // mark.
  EXPECT_EQ(Text(i, 0, 100, kNoSym | kSdNoSeat | kSdPrintTax), Row({{6, "ABCDEFGHIJKLMNOPQRST"}, {36, "1.00"}}));
}

TEST_F(SaleListTest, VoidedDeletedAndSuspendedItems) {
  const int i = AddItem(0, 1, 150, 100);
  Item(i)->ubFlag2 = kItm2Corrected;
  // Filling the line first proves that all 41 bytes are cleared for a voided item, not just the
  // first.
  std::memset(Aux(i)->acLine, 'x', sizeof Aux(i)->acLine);
  EXPECT_EQ(Text(i, 100, 150), "");
  EXPECT_EQ(std::string(Aux(i)->acLine, 41), std::string(41, '\0'));
  EXPECT_EQ(Text(i, 100, 150, kNoSym | kSdKeepVoided), Row({{1, "  1   "}, {6, "COFFEE"}, {36, "1.50"}}));

  Item(i)->ubFlag2 = 0;
  // No PLU is stored under this record number, so a fixed text replaces the descriptor while
  // quantity and amount stay.
  Item(i)->uwPluRec = 65001;
  EXPECT_EQ(Text(i, 100, 150), Row({{1, "  1   "}, {6, "DELETED PLU"}, {36, "1.50"}}));

  ctx_->ubOutputSuspend = 1;
  // While output is suspended the call still returns 0 but must leave the buffer as it was.
  std::memcpy(Aux(i)->acLine, "KEPT", 5);
  EXPECT_EQ(Text(i, 100, 150), "KEPT");
  ctx_->ubOutputSuspend = 0;
  char small[8];
  EXPECT_EQ(MkSaleDispMsg(ctx_, 7, small, 100, 150, 99, 8, 0, 0), -51);
}

TEST_F(SaleListTest, ValidationTextOfTheNextItem) {
  const int i = AddItem(0, 1, 150, 200);
  xValBuf.ubFlags = kValTextReq;
  Text(i, 200, 300);
  // The validation text carries the unit price of 1.50, not the line amount of 3.00 passed in.
  // Building it also replaces the request flag with the ready flag.
  EXPECT_EQ(std::string(xValBuf.acText), "COFFEE" + Right("1.50", 28));
  EXPECT_EQ(xValBuf.ubFlags, kValTextReady);
}

TEST_F(SaleListTest, LinesOfOtherItemTypes) {
  const int sub = AddOther(ITM_FUNC, {{28, 218}, {32, 1500}});
  EXPECT_EQ(Text(sub, 0, 0), Row({{6, KeyName(218)}, {35, "15.00"}}));
  const int tip = AddOther(ITM_TIP, {{30, 232}, {32, 250}});
  EXPECT_EQ(Text(tip, 0, 0), Row({{6, KeyName(232)}, {36, "2.50"}}));
  const int pcnt = AddOther(ITM_PCNT, {{28, 157}});
  // A percent line takes its amount from the argument, whereas the function and tip lines above
  // are passed 0 and show the amount stored in their record.
  EXPECT_EQ(Text(pcnt, 0, -75), Row({{6, KeyName(157)}, {35, "-0.75"}}));
  EXPECT_EQ(std::string(Aux(pcnt)->acShort, 20), KeyName(157) + Right("-0.75", 20 - int(KeyName(157).size())));
  Item(pcnt)->ubFlag2 = kItm2PvVoid;
  EXPECT_EQ(Text(pcnt, 0, -75), "");
  const int coupon = AddOther(ITM_PCNT, {{28, 158}, {44, kPcnt44Coupon}});
  EXPECT_EQ(Text(coupon, 0, -75), Row({{6, KeyName(158)}}));
  // On a little-endian machine the value puts 12 34 56 78 into bytes 33 to 36, which are read as
  // BCD digit pairs and shown with leading zeros to 14 digits.
  const int nonadd = AddOther(ITM_NONADD, {{28, 147}, {33, 0x78563412}});
  EXPECT_EQ(Text(nonadd, 0, 0), Row({{6, "NON-ADD#"}, {25, "00000012345678"}}));
  const int line = AddOther(ITM_LINE, {{28, 1}});
  EXPECT_EQ(Text(line, 0, 0), std::string(40, '-'));
  const int text = AddOther(ITM_TEXT, {{28, 250}});
  // Sixteen characters go in and the line shows fifteen of them.
  std::memcpy(reinterpret_cast<uint8_t*>(Item(text)) + 30, "NO ONIONS PLEASE", 16);
  EXPECT_EQ(Text(text, 0, 0), Row({{6, "NO ONIONS PLEAS"}}));
  const int pbal = AddOther(ITM_PBAL, {{28, 148}, {32, 4200}});
  EXPECT_EQ(Text(pbal, 0, 0), Row({{0, KeyName(148)}, {35, "42.00"}}));
  const int other = AddOther(ITM_MULT, {});
  EXPECT_EQ(Text(other, 0, 0), "");
}

TEST_F(SaleListTest, RedrawShowsChangedItemsAndTheTotal) {
  const int a = AddItem(0, 1, 150, 100);
  const int b = AddItem(1, 1, 25, 200);
  const std::string rowA = Text(a, 100, 150), rowB = Text(b, 200, 50);
  SetSaleTotal(200);
  // Reading the log also empties it, so what is read later comes from the redraw alone.
  Lines();
  DspItemz(ctx_, 0);
  EXPECT_EQ(bridge_.SaleList(), (std::vector<std::string>{rowA, rowB}));
  EXPECT_EQ(bridge_.RegLine(1), "TOTAL" + Right("2.00", 35));
  EXPECT_EQ(Item(a)->ubFlag4 & kItm4Refresh, 0);
  EXPECT_EQ(ctx_->uwLastRedrawCnt, 2);

  // Only what changed is written again.
  Item(b)->ubFlag4 |= kItm4Refresh;
  Item(b)->slQty = 300;
  // The text must be rebuilt after the quantity changes, as the redraw shows the stored line.
  const std::string rowB3 = Text(b, 300, 75);
  Lines();
  DspItemz(ctx_, 0);
  // The log drops trailing blanks, so the expected row is cut after its last visible character.
  EXPECT_TRUE(Has(Lines(), "row 1 " + rowB3.substr(0, rowB3.find_last_not_of(' ') + 1)));
  EXPECT_EQ(bridge_.SaleList(), (std::vector<std::string>{rowA, rowB3}));

  // A voided line gives up its row; a line appended since the last redraw goes.
  MngDisplayRegString(ctx_, -1, "SUBTOTAL TEXT", 0);
  Item(a)->ubFlag2 = kItm2Corrected;
  Item(a)->ubFlag4 |= kItm4Refresh;
  const int c = AddItem(0, 1, 150, 100);
  const std::string rowC = Text(c, 100, 150);
  DspItemz(ctx_, 0);
  EXPECT_EQ(bridge_.SaleList(), (std::vector<std::string>{rowB3, rowC}));
  // The focus follows the last line. It stands in the second row, yet the answer is item index 2,
  // because the voided first item has no row.
  EXPECT_EQ(GetItemzFromFocus(ctx_), c);
}

TEST_F(SaleListTest, TotalOfAMillionStillShows) {
  SetSaleTotal(10000000);
  DspItemz(ctx_, 0);
  EXPECT_EQ(bridge_.RegLine(1), "TOTAL" + Right("100000.00", 35));
  SetSaleTotal(-1234);
  DspItemz(ctx_, 0);
  EXPECT_EQ(bridge_.RegLine(1), "TOTAL" + Right("-12.34", 35));

  ctx_->ubTotalDispOff = 1;
  Lines();
  DspItemz(ctx_, 0);
  EXPECT_TRUE(Tagged(Lines(), "line1").empty());
  ctx_->ubTotalDispOff = 0;
  // The hold silences the whole redraw, while the switch above suppresses just the total line.
  ctx_->ubDispHold = 1;
  DspItemz(ctx_, 0);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(SaleListTest, HeldAndSplitMarksInColumnZero) {
  const int held = AddItem(0, 1, 150, 100);
  Item(held)->ubFlag30 = kItm30Held;
  const int selected = AddItem(0, 1, 150, 100);
  Item(selected)->ubFlag30 = kItm30Held;
  Aux(selected)->ubMarks = kAux80Selected;
  const int split = AddItem(0, 1, 150, 100);
  // Both bits are set to show that the split mark wins over the selected one; the item before it
  // shows that selected wins over held.
  Aux(split)->ubMarks = kAux80Split | kAux80Selected;
  for (int i : {held, selected, split}) Text(i, 100, 150);
  DspItemz(ctx_, 0);
  const std::vector<std::string> rows = bridge_.SaleList();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(0, 4), "H  1");
  EXPECT_EQ(rows[1].substr(0, 4), "S  1");
  EXPECT_EQ(rows[2].substr(0, 4), "*  1");
}

TEST_F(SaleListTest, ItemsThatAreNotShown) {
  const int a = AddItem(0, 1, 150, 100);
  const int hidden = AddItem(0, 1, 150, 100);
  Item(hidden)->ubFlag2 = kItm2NoDisp;
  const int merged = AddItem(0, 1, 150, 0);
  // A line left without the master bit stays in the table but gets no row.
  Item(merged)->ubFlag4 = kItm4Refresh;  // not Master: merged into another line
  const int paid = AddItem(0, 1, 150, 100);
  Item(paid)->ubFlag7 = 0x01;
  const int b = AddItem(1, 1, 25, 100);
  // Every line gets a text, so a missing row can only come from its flags and not from an empty
  // line.
  for (int i = 0; i < main_->count; ++i) Text(i, 100, 150);
  DspItemz(ctx_, 0);
  EXPECT_EQ(bridge_.SaleList(), (std::vector<std::string>{Aux(a)->acLine, Aux(b)->acLine}));
  for (int i : {hidden, merged, paid}) EXPECT_EQ(Item(i)->ubFlag4 & kItm4Refresh, 0) << i;

  bridge_.SetFocusedItem(1);
  // Row 1 belongs to item 4, since the three items between the visible ones take no row.
  EXPECT_EQ(GetItemzFromFocus(ctx_), b);
  bridge_.SetFocusedItem(0);
  EXPECT_EQ(GetItemzFromFocus(ctx_), a);
  bridge_.RegMainClear(ctx_);
  EXPECT_EQ(GetItemzFromFocus(ctx_), -37);
}

TEST_F(SaleListTest, WritingLinesIntoTheList) {
  DisplayRegString(ctx_, 1, -1, "FIRST", 0);
  DisplayRegString(ctx_, 1, -1, "SECOND", 0);
  // Rows count from 1 and -1 appends. Writing to row 5 of a two-row list fills rows 3 and 4 with
  // empty lines.
  DisplayRegString(ctx_, 1, 5, "FIFTH", 0);
  EXPECT_EQ(bridge_.SaleList(), (std::vector<std::string>{"FIRST", "SECOND", "", "", "FIFTH"}));
  EXPECT_EQ(ctx_->swListCount, 5);

  DisplayRegString(ctx_, 5, 2, "XYZ", 0);  // the first four characters stay
  EXPECT_EQ(bridge_.SaleList()[1], Row({{0, "SECO"}, {4, "XYZ"}}));
  // Columns count from 1 as well, so column 38 leaves room for three characters and the rest is
  // cut off.
  DisplayRegString(ctx_, 38, 1, "ABCDEF", 0);
  EXPECT_EQ(bridge_.SaleList()[0], Row({{0, "FIRST"}, {37, "ABC"}}));
  DisplayRegString(ctx_, 1, 3, "THIRD", 0);
  EXPECT_EQ(bridge_.SaleList()[2], Row({{0, "THIRD"}}));

  Lines();
  // Column 0 and row 0 are out of range, and both calls are ignored without output.
  DisplayRegString(ctx_, 0, 1, "NOT", 0);
  DisplayRegString(ctx_, 1, 0, "NOT", 0);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(SaleListTest, MixAndMatchLinesAndThePoleMemory) {
  alloc_para alloc = DefaultMemAlloc();
  alloc.uwMnmTables = 2;
  alloc.uwMnmItems = 2;
  ASSERT_GE(Apply(alloc), 0);
  // SetUp wrote the files and reset the counts before the new allocation was applied, so both are
  // done again.
  Program();
  main_->count = promo_->count = 0;
  uint8_t table[1116] = {};
  std::memcpy(table, "TWO FOR ONE", 11);
  ASSERT_EQ(PutFileRec(F_MNM_TBL, 0, 1, table), 0);
  const int m = AddOther(ITM_MNM, {{34, 7}, {48, 1}}, promo_);
  // The flag makes the builder take item m from the promotion table instead of the main one. It
  // must be reset before the main line of the same index is built below.
  ctx_->ubPromoPass = 1;
  EXPECT_EQ(MkSaleDispMsg(ctx_, m, Aux(m, promo_)->acLine, 100, -150, 99, 41, kNoSym, 0), 0);
  ctx_->ubPromoPass = 0;
  EXPECT_EQ(std::string(Aux(m, promo_)->acLine), Row({{6, "TWO FOR ONE"}, {35, "-1.50"}}));
  // The promotion texts stay with the promotion line (the customer display
  // reads them there); the main table's line of that index keeps its own.
  EXPECT_EQ(std::string(Aux(m, promo_)->acMnmShort, 20), "TWO FOR ONE    -1.50");
  EXPECT_EQ(std::string(Aux(m)->acMnmShort, 20), std::string(20, '\0'));
  EXPECT_EQ(ctx_->uwMnmPoleCnt, 1);  // the pole was given the pair

  AddItem(0, 1, 150, 100);
  Text(0, 100, 150);
  ctx_->ubState = ST_START;
  DspItemz(ctx_, 0);
  Item(m, promo_)->ubFlag4 |= kItm4Refresh;
  // Promotion lines follow the sale lines, so the main table is redrawn first.
  DspMnmItemz(ctx_, 1, 0);
  const std::vector<std::string> rows = bridge_.SaleList();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2], Aux(m, promo_)->acLine);
  EXPECT_EQ(Item(m, promo_)->ubFlag4 & kItm4Refresh, 0);

  // With promotion display off the call adds no row, even though the line is marked for refresh
  // again.
  ctx_->ubMnmDispOff = 1;
  Item(m, promo_)->ubFlag4 |= kItm4Refresh;
  DspMnmItemz(ctx_, 1, 0);
  EXPECT_EQ(bridge_.SaleList().size(), 3u);
}

TEST_F(SaleListTest, PoleMemoryTakesEachPairOnce) {
  itemz_rec a{}, b{};
  a.uwPluRec = 7;
  b.uwPluRec = 8;
  const auto* pa = reinterpret_cast<const uint8_t*>(&a);
  const auto* pb = reinterpret_cast<const uint8_t*>(&b);
  // The memory is keyed by item and amount together: 1 means the pair is new and should be shown,
  // 0 that it was shown already.
  EXPECT_EQ(IsMnmPole(ctx_, pa, -150), 1);
  EXPECT_EQ(IsMnmPole(ctx_, pa, -150), 0);
  EXPECT_EQ(IsMnmPole(ctx_, pb, -150), 1);
  EXPECT_EQ(IsMnmPole(ctx_, pa, -100), 1);
  EXPECT_EQ(IsMnmPole(ctx_, pa, 0), 1);
  EXPECT_EQ(IsMnmPole(ctx_, pa, 0), 1);  // a zero amount is never remembered as shown
  // The 600 different amounts exceed the capacity, so the count stops at kMaxMnmPole. The 2000
  // used next lies outside 1000 to 1599 and is therefore a new pair.
  for (int i = 0; i < 600; ++i) IsMnmPole(ctx_, pa, 1000 + i);
  EXPECT_EQ(ctx_->uwMnmPoleCnt, kMaxMnmPole);
  EXPECT_EQ(IsMnmPole(ctx_, pa, 2000), 1);  // full: shown again, not remembered
  EXPECT_EQ(IsMnmPole(ctx_, pa, 2000), 1);
}

TEST_F(SaleListTest, RemovedItemsAndSystemTexts) {
  const int a = AddItem(0, 1, 150, 100);
  const int b = AddItem(0, 1, 150, 100);
  Item(b)->ubFlag2 = kItm2PvVoid;
  EXPECT_EQ(IsRemoveItem(ctx_, a), 0);
  EXPECT_EQ(IsRemoveItem(ctx_, b), 1);
  // An index beyond the two items counts as not removed rather than as an error.
  EXPECT_EQ(IsRemoveItem(ctx_, 9), 0);

  char text[kSysDescLen + 1];
  // The filler reveals whether a terminator is written: with a last argument of 0 the sixth
  // character stays as it was, with 1 the text is terminated. The length returned is 5 both times.
  std::memset(text, '#', sizeof text);
  EXPECT_EQ(GetSysDesc(text, 9, 0), 5);
  EXPECT_EQ(std::string(text, 6), "TOTAL#");
  EXPECT_EQ(GetSysDesc(text, 9, 1), 5);
  EXPECT_STREQ(text, "TOTAL");
}

}  // namespace
