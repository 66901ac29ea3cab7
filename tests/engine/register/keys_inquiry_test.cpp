// Price and stock inquiry, #/NOSALE (non-add numbers and the no-sale), REPEAT
// of a recalled check's last order, and the stock and card look-ups behind
// them, keyed as the cashier keys them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "devices/drawer.h"
#include "engine/checkfile/check_store.h"
#include "engine/register/screen_keys.h"
#include "engine/core/screen_lookups.h"
#include "engine/sale/stock_lookup.h"
#include "engine/register_fixture.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale.h"
#include "engine/sale/tax.h"
#include "engine/core/validation.h"
#include "store/bcd.h"
#include "store/employee_rec.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/reg_num.h"
#include "support/store/totals.h"

namespace {

// Drives the register through its key entry points and checks what each key leaves behind: the
// return code, the engine state, the item table, the counters and the lines shown. Each test
// starts from a freshly set up terminal with employee 1 signed on, then programs function keys,
// PLUs and options straight into the record files before pressing anything. The same #/NOSALE key
// is a non-add number when digits come with it and a no-sale when none do. The look-up functions
// are also called directly, without a key. REPEAT tests first need a check that was stored,
// recalled, extended, stored and recalled again.
constexpr int kPluKey = 167, kPriceInq = 169, kStockInq = 213, kNoSale = 147, kRepeat = 207, kDone = 37;
constexpr int kNew1 = 251, kStore1 = 214, kRecall1 = 197;
constexpr int kStockGroup = 1, kPlainGroup = 2;  // PLU status groups: with and without stock
constexpr int kFinNoSale = 101, kEmpNoSale = 60;

using Total = std::pair<long, long>;  // count, amount

// Helpers that write the files use ASSERT where they return void. A failed ASSERT leaves only the
// helper, so the calling test runs on and its later failures may stem from that first one.
class InquiryTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    xValBuf = val_buf{};
    InitSmsMain(1, 1);
    // The setup must precede the options, the sign-on and the status group edits, as all of these
    // need the files and context it prepares.
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);  // this terminal keeps the checks of track 1
    SetCheckRemote(nullptr);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    // Every test can rely on group 1 counting stock and group 2 not counting it. AddPlu picks one
    // of them, or group 0, to decide how a PLU behaves.
    StockFlag(kStockGroup, true);
    StockFlag(kPlainGroup, false);
    // The result is dropped on purpose: the call clears what setup and sign-on put out, so a
    // test's own Lines() begins with its own keys.
    Lines();
    DrawerResetCounts();
  }

  // Reads the key's record, lets `edit` change it and writes it back, so fields that `edit` leaves
  // alone keep their programmed values. Records count from 0 and key codes from 1, hence code - 1:
  // key 169 is record 168. The change lasts until the next Fkey for that key, also across NewSale.
  template <typename F>
  static void Fkey(int code, F edit) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    edit(k);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  static void StockFlag(int group, bool on) {
    uint8_t g[stgrp::kSize] = {};
    ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(group - 1), 1, g), 1);
    // The whole byte is replaced, so any other flag held in byte 14 is cleared too.
    g[14] = on ? stgrp::kStockCounted : 0;
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(group - 1), 1, g), 0);
  }
  // Packs two decimal digits into each byte, filling from the last byte backwards. For 4444 the
  // last two bytes become 0x44 0x44, for 88 the last one 0x88, and the bytes before them stay 0.
  // Digits beyond kPluCodeLen bytes are dropped.
  static std::vector<uint8_t> Code(uint64_t code) {
    std::vector<uint8_t> bcd(kPluCodeLen, 0);
    for (int i = kPluCodeLen - 1; i >= 0; --i, code /= 100) bcd[size_t(i)] = uint8_t((code / 10 % 10) << 4 | code % 10);
    return bcd;
  }
  // PLU `code`: a copy of PLU 1 with its own descriptor, price, status
  // group (0 none) and stock link. Its record number.
  static int AddPlu(uint64_t code, const char* desc, int32_t price, int group, uint64_t link = 0) {
    price_plu_main p{};
    int position = 0;
    // Loads PLU 1 into `p`, so the fields not overwritten below stay valid. EXPECT is used
    // throughout because ASSERT cannot be used in a function that returns a value.
    EXPECT_GE(SrhPLU(&p, Code(1).data(), &position), 0);
    std::memcpy(p.aubPluCode, Code(code).data(), kPluCodeLen);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    // No length check: `desc` must fit in acDesc. The blanks set before it pad the rest, and no
    // terminator is copied.
    std::memcpy(p.acDesc, desc, std::strlen(desc));
    p.aubStatus[0] = 0;
    p.aubStatus[1] = ToBcdByte(group);
    std::memcpy(p.aubStockLink, link ? Code(link).data() : Code(0).data(), kPluCodeLen);
    EXPECT_EQ(BcdChg(LU, &price, 4, p.axLevel[0].aubPrice, 4), 0);
    EXPECT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
    int record = 0;
    // The record number is looked up only after the insert, by the new code. Stock is filed under
    // this number, so SetStock takes it as it stands, without the minus one used for keys and
    // groups.
    EXPECT_EQ(BinSrh(p.aubPluCode, &position, &record), 1);
    return record;
  }
  // This terminal's stock of a PLU record, in hundredths.
  static void SetStock(int record, int32_t count) {
    // The conversion writes only StockCountLen() bytes, so the buffer is zeroed first to give the
    // rest of the cell a known value.
    uint8_t bcd[kStockCellLen] = {};
    ASSERT_EQ(BcdChg(LF, &count, 4, bcd, uint16_t(StockCountLen())), 0);
    ASSERT_EQ(PutFileRec(F_PLU_STK, uint16_t(record), 1, bcd), 0);
  }
  // Reverses the conversion in SetStock, sign included. `len` must match the width the count was
  // written with: StockCountLen() for a single count, kStockCellLen for a cell of a page block.
  static int32_t Signed(const uint8_t* bcd, int len) {
    int32_t v = 0;
    EXPECT_EQ(BcdChg(FL, bcd, uint16_t(len), &v, 4), 0);
    return v;
  }

  // The sale given up outright, back in Ready.
  void NewSale() {
    // Both states are reset, since an inquiry goes back to the state it began in and a leftover
    // one would carry into the next case.
    ctx_->ubState = ctx_->ubPreState = ST_READY;
    InitSaleTrans(ctx_, 10);
  }
  int Ring(uint64_t code) { return Key(kPluKey, std::to_string(code).c_str()); }
  std::vector<std::string> Notes() { return Tagged(Lines(), "note"); }
  itemz_tbl* T() { return ctx_->pxItemzTbl; }
  // Raw view of line `i` for checking fields by byte offset. It points into the item table itself,
  // so `i` must be below the table's count.
  const uint8_t* Bytes(int i) { return reinterpret_cast<const uint8_t*>(ItemRec(T(), i)); }
  int32_t SaleTotal() { return TransTaxBlk(ctx_)->axAble[TAX_REC_SALE].slTotal; }
};

// ---- Price and stock inquiry ----

TEST_F(InquiryTest, PriceInquiryShowsThePriceAndRegistersNothing) {
  AddPlu(77, "SOUP", 1234, kPlainGroup);
  // `after` is the state expected once the price has been shown. A key that does not stay down
  // returns to where the inquiry began, ST_START inside a sale and ST_READY outside. One that
  // stays down remains in ST_PRIINQ either way.
  struct Case {
    bool stay_down;
    bool in_sale;
    uint8_t after;
  } cases[] = {{false, false, ST_READY}, {false, true, ST_START}, {true, false, ST_PRIINQ}, {true, true, ST_PRIINQ}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stay down " << c.stay_down << ", in a sale " << c.in_sale);
    Fkey(kPriceInq, [&](func_key& k) { k.ubStatus1 = c.stay_down ? 0x02 : 0x00; });
    if (c.in_sale) {
      ASSERT_EQ(Ring(1), 0);
    }
    // Taken after the optional sale line, so the later comparisons show that the inquiry itself
    // adds nothing.
    const int lines = T()->count;
    ASSERT_EQ(Key(kPriceInq), 0);
    EXPECT_EQ(ctx_->ubState, ST_PRIINQ);
    // Clears what the inquiry key displayed, so that the notes read below come from the PLU key
    // alone.
    Lines();
    ASSERT_EQ(Ring(77), 0);
    const auto notes = Notes();
    EXPECT_TRUE(Has(notes, "note SOUP                     12.34")) << testing::PrintToString(notes);
    EXPECT_EQ(ctx_->ubState, c.after);
    EXPECT_EQ(T()->count, lines);
    // The answer stands: the bottom line does not replace it.
    EXPECT_EQ(notes.back(), "note SOUP                     12.34");
    // DONE, keyed or the main window's, ends an inquiry that stays down,
    // back in the state it began in.
    if (c.stay_down) {
      EXPECT_EQ(Key(kDone), 0);
      EXPECT_EQ(ctx_->ubState, c.in_sale ? ST_START : ST_READY);
      // The keyed DONE has already closed the inquiry, so it is opened again to try the second way
      // out from the same starting state.
      ASSERT_EQ(Key(kPriceInq), 0);
      RegDoneProcess(ctx_);
      EXPECT_EQ(ctx_->ubState, c.in_sale ? ST_START : ST_READY);
      EXPECT_EQ(T()->count, lines);
    }
    NewSale();
  }
  // A price as wide as the column shows whole.
  AddPlu(78, "SOFA", 1234567, kPlainGroup);
  // The key still has the stay-down flag from the last case, so the inquiry is left open here.
  // Nothing after it depends on the state.
  ASSERT_EQ(Key(kPriceInq), 0);
  ASSERT_EQ(Ring(78), 0);
  EXPECT_TRUE(Has(Notes(), "note SOFA                  12345.67"));
}

TEST_F(InquiryTest, StockInquiryShowsTheStockInHundredths) {
  const int plu = AddPlu(88, "BREAD", 100, kStockGroup);
  // Counts are in hundredths and whole units drop the decimals: 300 shows as 3, while 5 shows as
  // 0.05 and -250 as -2.50.
  for (auto [count, shown] : std::vector<std::pair<int32_t, std::string>>{
           {1750, "17.50"}, {300, "3"}, {-250, "-2.50"}, {5, "0.05"}, {-1234567, "-12345.67"}}) {
    SetStock(plu, count);
    // Pressed again in each round, because the inquiry closes after one answer.
    ASSERT_EQ(Key(kStockInq), 0);
    Lines();
    ASSERT_EQ(Ring(88), 0);
    std::string line = "note BREAD               ";
    // Right-aligns the number in ten columns: 17.50 gets five blanks before it, -12345.67 just
    // one. `shown` may not be longer than ten characters, or the unsigned subtraction wraps.
    line += std::string(10 - shown.size(), ' ') + shown;
    EXPECT_TRUE(Has(Notes(), line)) << count;
    EXPECT_EQ(ctx_->ubState, ST_READY);
  }
}

TEST_F(InquiryTest, StockInquiryRefusals) {
  AddPlu(91, "NOSTOCK", 100, kPlainGroup);
  AddPlu(92, "NOGROUP", 100, 0);
  // Without the stock flag the inquiry only notes it and stays open, even popping up.
  ASSERT_EQ(Key(kStockInq), 0);
  // The return code is 0 although an error line appears, so a caller cannot tell this case from a
  // success by the code alone.
  EXPECT_EQ(Ring(91), 0);
  EXPECT_TRUE(Has(Lines(), "err -110 NO STOCK PLU"));
  EXPECT_EQ(ctx_->ubState, ST_PRIINQ);
  // Without a status group the key is refused and the state goes back.
  EXPECT_EQ(Ring(92), -112);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  // An unknown PLU is refused as well.
  ASSERT_EQ(Key(kStockInq), 0);
  // The refusal before this closed the inquiry, so the stock key had to be pressed again. Without
  // it the PLU key would be tried as a sale.
  EXPECT_LT(Ring(4444), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(T()->count, 0);
}

// ---- Stock look-ups ----

TEST_F(InquiryTest, RegisterRangeIsTheOwnTerminalUnlessBothEndsAreSet) {
  // Terminal 3 is chosen so that falling back to the own number gives 3..3, which differs from
  // every range that is accepted below.
  ASSERT_EQ(SetRegNum(3), 0);
  struct Case {
    long from, to;
    int first, last;
  } cases[] = {{0, 0, 3, 3}, {0, 5, 3, 3}, {2, 0, 3, 3}, {5, 2, 3, 3}, {1, 2, 1, 2}, {2, 6, 2, 6}, {1, 99, 1, 32}};
  for (const Case& c : cases) {
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, c.from), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, c.to), 0);
    // Starting at -1, a result that was never written cannot pass for a terminal number.
    int first = -1, last = -1;
    IrcRegRange(&first, &last);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(c.first, c.last)) << c.from << ".." << c.to;
  }
}

TEST_F(InquiryTest, StockCountOfOnePlu) {
  const int plu = AddPlu(88, "BREAD", 100, kStockGroup);
  AddPlu(91, "NOSTOCK", 100, kPlainGroup);
  AddPlu(92, "NOGROUP", 100, 0);
  SetStock(plu, 1500);
  const int n = StockCountLen();
  uint8_t count[kStockCellLen];
  ASSERT_EQ(GetIrcStockCnt(Code(88).data(), count), 0);
  EXPECT_EQ(Signed(count, n), 1500);
  // A refusal leaves the count untouched.
  for (auto [code, rc] : std::vector<std::pair<uint64_t, int>>{{91, -110}, {92, -112}, {4444, -37}}) {
    // A filler byte that the look-up would have to overwrite to be noticed. Only the first byte is
    // checked afterwards.
    std::memset(count, 0xAA, sizeof count);
    EXPECT_EQ(GetIrcStockCnt(Code(code).data(), count), rc) << code;
    EXPECT_EQ(count[0], 0xAA) << code;
  }
}

TEST_F(InquiryTest, RegistrationSellsOnlyWhatIsInStock) {
  ASSERT_EQ(SetOpt(gen::kAllowSalesForZeroStock, 0), 0);
  // Stock is in hundredths, so 100 is one unit. The first sale uses it up and the second is
  // refused with -204, leaving the total at the price of one, 100.
  SetStock(AddPlu(88, "BREAD", 100, kStockGroup), 100);  // one unit
  EXPECT_EQ(Ring(88), 0);
  EXPECT_EQ(Ring(88), -204);
  EXPECT_EQ(SaleTotal(), 100);
}

TEST_F(InquiryTest, StockOfAPageMarksOnlyStockPlus) {
  const int bread = AddPlu(88, "BREAD", 100, kStockGroup);
  AddPlu(91, "NOSTOCK", 100, kPlainGroup);
  const int linked = AddPlu(93, "SLICE", 100, kPlainGroup, 88);  // counted through BREAD, by its own record
  SetStock(bread, 1500);
  SetStock(linked, -25);
  // The block holds three parallel arrays at fixed offsets: codes, marks and counts. Codes and
  // counts are kStockCellLen apart and marks two bytes, so entry `k` is found by a different step
  // in each.
  uint8_t block[kStockBlockSize] = {};
  const uint64_t codes[] = {88, 91, 4444, 93, 88};
  // A mark other than 0 asks for that cell. The last cell repeats BREAD's code with mark 0, so it
  // must stay at 0 although BREAD has stock.
  const uint16_t marks[] = {1, 1, 1, 7, 0};
  for (int k = 0; k < 5; ++k) {
    std::memcpy(block + kStockCodeOfs + kStockCellLen * k, Code(codes[k]).data(), kPluCodeLen);
    std::memcpy(block + kStockMarkOfs + 2 * k, &marks[k], 2);
  }
  ASSERT_EQ(GetIrcStockMultiple(block), 0);
  // Marks are cleared for the plain and the unknown PLU but otherwise kept as given, so 7 stays 7.
  // SLICE sits in the plain group and still counts because of its link, with its own -25 and not
  // BREAD's 1500.
  const uint16_t want_marks[] = {1, 0, 0, 7, 0};
  const int32_t want_stock[] = {1500, 0, 0, -25, 0};
  for (int k = 0; k < 5; ++k) {
    uint16_t mark = 0;
    // Copied bytewise because the block is a plain byte array with no promise of alignment for a
    // 16-bit read.
    std::memcpy(&mark, block + kStockMarkOfs + 2 * k, 2);
    EXPECT_EQ(mark, want_marks[k]) << "cell " << k;
    EXPECT_EQ(Signed(block + kStockCountOfs + kStockCellLen * k, kStockCellLen), want_stock[k]) << "cell " << k;
  }
}

TEST_F(InquiryTest, PluStatusGroupOfARecord) {
  AddPlu(92, "NOGROUP", 100, 0);
  price_plu_main p{};
  int position = 0;
  ASSERT_GE(SrhPLU(&p, Code(92).data(), &position), 0);
  uint8_t group[stgrp::kSize];
  std::memset(group, 0xAA, sizeof group);
  EXPECT_EQ(GetPluStatus(&p, group), 0);
  EXPECT_EQ(group[0], 0);
  // Only the copy in memory changes, not the file, so the group must be taken from the record
  // passed in. The result is both the group number and the group's data, here the stock flag set
  // in SetUp.
  p.aubStatus[1] = 0x01;
  EXPECT_EQ(GetPluStatus(&p, group), 1);
  EXPECT_EQ(group[14], stgrp::kStockCounted);
}

// ---- Card track and port look-ups ----

TEST_F(InquiryTest, CheckCodeStaysWithinTheTrack) {
  const std::string long_track(150, '7');
  // Offsets count from 1, so offset 3 with length 5 gives 34567. At offset 8 only 890 is left, and
  // that is still a success. Only a length of 0 is an error, and it leaves an empty string as
  // well.
  struct Case {
    long offset, length;
    const char* track;
    int rc;
    std::string out;
  } cases[] = {
      {0, 4, "1234567890", 0, "1234"},      // offset 0 counts as 1
      {1, 4, "1234567890", 0, "1234"},
      {3, 5, "1234567890", 0, "34567"},
      {8, 5, "1234567890", 0, "890"},       // cut where the track ends
      {11, 5, "1234567890", 0, ""},         // starts past the end
      {99, 99, "1234567890", 0, ""},
      {1, 99, long_track.c_str(), 0, std::string(99, '7')},
      {5, 0, "1234567890", -90, ""},        // no length programmed
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetOptBcd(track::kMcrStartingOffset, c.offset), 0);
    ASSERT_EQ(SetOptBcd(track::kMcrDataLength, c.length), 0);
    char out[kCheckCodeSize];
    // Filled with 'x' so that a missing terminator shows up in the comparison instead of being
    // hidden by zeros.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(GetCheckCode(c.track, out), c.rc) << c.offset << "/" << c.length;
    EXPECT_EQ(std::string(out), c.out) << c.offset << "/" << c.length;
  }
}

TEST_F(InquiryTest, PortRecordOfThisAndAnotherTerminal) {
  uint8_t want[24] = {};
  ASSERT_EQ(GetFileRec(F_PORT_TBL, 2, 1, want), 1);
  uint8_t out[24];
  // The own terminal's answer must match the record read straight from the file above, with the
  // same return value 1.
  EXPECT_EQ(GetIrcRegPort(2, GetRegNum(), out), 1);
  EXPECT_EQ(std::memcmp(out, want, sizeof out), 0);
  // No terminal network: another terminal is off line.
  EXPECT_EQ(GetIrcRegPort(2, GetRegNum() + 1, out), -47);
}

// ---- Non-add numbers ----

TEST_F(InquiryTest, NonAddNumberIsALineAndACounter) {
  Fkey(kNoSale, [](func_key& k) { k.ubStatus3 = 0x08; });  // halo of 8 digits
  ASSERT_EQ(Ring(1), 0);
  // Set by hand to a value that can be recognised, because the line is expected to carry it in
  // byte 37.
  ctx_->ubLastMainGroup = 0x04;
  ASSERT_EQ(Key(kNoSale, "12345678"), 0);
  const uint8_t* b = Bytes(1);
  EXPECT_EQ(b[0], ITM_NONADD);
  EXPECT_EQ(b[3], 0);
  EXPECT_TRUE(b[4] & kItm4Master);
  // The key code is stored low byte first in bytes 28 and 29.
  EXPECT_EQ(b[28] | b[29] << 8, kNoSale);
  // Seven bytes hold up to 14 digits, right-aligned: the eight digits fill the last four bytes and
  // the first three stay 0.
  const uint8_t number[7] = {0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(std::memcmp(b + 30, number, 7), 0);
  EXPECT_EQ(b[37], 0x04);
  // The number goes into the amount only. The count of this total belongs to no-sales and stays 0.
  EXPECT_EQ(ctx_->axFinCntl[kFinNoSale].count, 0);
  EXPECT_EQ(ctx_->axFinCntl[kFinNoSale].amount, 12345678);
  EXPECT_EQ(ctx_->axEmpCntl[kEmpNoSale].amount, 12345678);
  EXPECT_TRUE(ctx_->xTransOpt.ubFlags & kTransOptNonAdd);
  EXPECT_TRUE(ctx_->ubCondState & kCondNonAddNow);
  EXPECT_EQ(SaleTotal(), 100);  // no amount in the sale
}

TEST_F(InquiryTest, NonAddNumberStartsASaleAndIsNegatedInVoidMode) {
  ctx_->ubVoidMode = 1;
  ASSERT_EQ(Key(kNoSale, "42"), 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(ctx_->ubPreState, ST_START);
  EXPECT_EQ(Bytes(0)[3] & kItm3VoidMode, kItm3VoidMode);
  // The sign is turned only in the counters' amount; the line itself is marked with the void mode
  // flag.
  EXPECT_EQ(ctx_->axFinCntl[kFinNoSale].amount, -42);
  ctx_->ubVoidMode = 0;
}

TEST_F(InquiryTest, NonAddNumberBeyondAnAmountCountsNothing) {
  ASSERT_EQ(Key(kNoSale, "98765432109876"), 0);
  // All 14 digits fit the line, but the value is too large for the amount, so the line is kept and
  // the counter stays 0.
  const uint8_t number[7] = {0x98, 0x76, 0x54, 0x32, 0x10, 0x98, 0x76};
  EXPECT_EQ(std::memcmp(Bytes(0) + 30, number, 7), 0);
  EXPECT_EQ(ctx_->axFinCntl[kFinNoSale].amount, 0);
}

TEST_F(InquiryTest, NonAddRefusalsChangeNothing) {
  struct Case {
    const char* digits;
    uint8_t s1, s2, halo;
    int rc;
  } cases[] = {
      {"12.5", 0x06, 0, 0, -4},
      {"123456789012345", 0x06, 0, 0, -51},  // 15 digits
      {"1234", 0x02, 0, 0, -79},             // non-add not allowed
      {"123456789", 0x06, 0, 0x08, -26},     // more digits than the halo
      {"1234", 0x06, 0x02, 0x08, -26},       // fewer, and the halo must match
  };
  for (const Case& c : cases) {
    Fkey(kNoSale, [&](func_key& k) {
      k.ubStatus1 = c.s1;
      k.ubStatus2 = c.s2;
      k.ubStatus3 = c.halo;
    });
    // The event is built by hand rather than through Key(), so that the decimal point flag can be
    // set on it for 12.5.
    key_event ev = Event(kNoSale, c.digits);
    if (std::strchr(c.digits, '.')) ev.ubFlags |= kKeyEvDecimalPoint;
    EXPECT_EQ(ProcessKeys(ctx_, &ev, 1), c.rc) << c.digits;
    EXPECT_EQ(T()->count, 0) << c.digits;
    EXPECT_EQ(ctx_->axFinCntl[kFinNoSale].amount, 0) << c.digits;
    EXPECT_FALSE(ctx_->xTransOpt.ubFlags & kTransOptNonAdd) << c.digits;
    EXPECT_EQ(ctx_->ubState, ST_READY) << c.digits;
  }
  // Exactly the halo's digits, matching: accepted.
  EXPECT_EQ(Key(kNoSale, "12345678"), 0);
}

// ---- No-sale ----

TEST_F(InquiryTest, NoSaleOpensTheDrawerAndIsCounted) {
  Fkey(kNoSale, [](func_key& k) { k.ubStatus1 = 0x06; });
  // Totals are compared with their values before the keys, so whatever setup left in them does not
  // matter.
  const Total before = Fin(kFinNoSale);
  const uint32_t cons = GetConsNo(ctx_);
  ASSERT_EQ(Key(kNoSale), 0);
  EXPECT_EQ(DrawerOpenCount(1), 1);
  EXPECT_EQ(Fin(kFinNoSale), Total(before.first + 1, before.second));
  EXPECT_EQ(GetConsNo(ctx_), cons + 1);
  EXPECT_TRUE(Has(Lines(), "box NOTIFICATION: #/NOSALE"));
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(std::string(xValBuf.acText), "#/NOSALE");
  EXPECT_EQ(xValBuf.ubKind, 11);
  // After non-add numbers only, a no-sale ends that sale.
  ASSERT_EQ(Key(kNoSale, "55"), 0);
  ASSERT_EQ(ctx_->ubState, ST_START);
  ASSERT_EQ(Key(kNoSale), 0);
  EXPECT_EQ(DrawerOpenCount(1), 2);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  // The second no-sale adds one to the count, and the 55 keyed before it reaches the amount when
  // that sale ends: two no-sales, 55 in all.
  EXPECT_EQ(Fin(kFinNoSale), Total(before.first + 2, before.second + 55));
}

TEST_F(InquiryTest, NoSaleWaitsForACompulsoryValidation) {
  Fkey(kNoSale, [](func_key& k) { k.ubStatus1 = 0x06 | 0x40; });
  ASSERT_EQ(Key(kNoSale), 0);
  EXPECT_EQ(DrawerOpenCount(1), 0);
  // The drawer stays shut and the key code is kept with the pending validation, so the opening is
  // put off rather than lost.
  EXPECT_EQ(xValBuf.uwDrawerKey, kNoSale);
  EXPECT_EQ(xValBuf.ubFlags & (kValPending | kValDrawerWait), kValPending | kValDrawerWait);
}

TEST_F(InquiryTest, NoSaleRefusalsOpenNothing) {
  struct Case {
    const char* what;
    uint8_t s1;
    bool item, non_add, no_permission, waste;
    int rc;
  } cases[] = {
      {"no permission", 0x06, false, false, true, false, -83},
      {"waste mode", 0x06, false, false, false, true, -67},
      {"not allowed", 0x04, false, false, false, false, -79},
      {"after an item", 0x06, true, false, false, false, -67},
      {"an item after a non-add", 0x06, true, true, false, false, -67},
      {"inactive after a non-add", 0x06 | 0x20, false, true, false, false, -83},
      {"manager refused", 0x06 | 0x08, false, false, false, false, -32},
  };
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);  // asked for, and nobody answers
  for (const Case& c : cases) {
    Fkey(kNoSale, [&](func_key& k) { k.ubStatus1 = c.s1; });
    if (c.non_add) {
      ASSERT_EQ(Key(kNoSale, "9"), 0) << c.what;
    }
    if (c.item) {
      ASSERT_EQ(Ring(1), 0) << c.what;
    }
    // The permission byte and the waste flag are put back by hand below, so one case does not
    // refuse the next for the wrong reason.
    const uint8_t auth = ctx_->aubAuth[kAuthPermBase + 5];
    if (c.no_permission) ctx_->aubAuth[kAuthPermBase + 5] = uint8_t(auth & ~0x08);
    if (c.waste) ctx_->ubSaleMode |= kSaleModeWaste;
    // Taken after the preparing keys, so only what the refused no-sale adds would show. The drawer
    // count is not reset between cases and must stay 0 through all of them.
    const int lines = T()->count;
    const int32_t count = ctx_->axFinCntl[kFinNoSale].count;
    EXPECT_EQ(Key(kNoSale), c.rc) << c.what;
    EXPECT_EQ(DrawerOpenCount(1), 0) << c.what;
    EXPECT_EQ(T()->count, lines) << c.what;
    EXPECT_EQ(ctx_->axFinCntl[kFinNoSale].count, count) << c.what;
    ctx_->aubAuth[kAuthPermBase + 5] = auth;
    ctx_->ubSaleMode &= uint8_t(~kSaleModeWaste);
    NewSale();
  }
}

// ---- REPEAT ----

class RepeatTest : public InquiryTest {
 protected:
  // Check `number` stored with PLU 1, then recalled and stored again with
  // `order`; recalled once more, it stands open.
  void CheckWithLastOrder(const std::vector<uint64_t>& order, const char* number = "12") {
    ASSERT_EQ(Key(kNew1, number), 0);
    ASSERT_EQ(Ring(1), 0);
    ASSERT_EQ(Key(kStore1), 0);
    ASSERT_EQ(Key(kRecall1, number), 0);
    for (uint64_t plu : order) ASSERT_EQ(Ring(plu), 0);
    ASSERT_EQ(Key(kStore1), 0);
    ASSERT_EQ(Key(kRecall1, number), 0);
    Lines();
  }
  // The PLU records of the table's lines from `from` on.
  std::vector<int> PluRecs(int from) {
    std::vector<int> out;
    for (int i = from; i < T()->count; ++i)
      if (ItemRec(T(), i)->ubType == ITM_PLU) out.push_back(ItemRec(T(), i)->uwPluRec);
    return out;
  }
};

TEST_F(RepeatTest, RepeatRegistersTheLastOrderAgain) {
  CheckWithLastOrder({2, 3, 3});
  const int count = T()->count;
  const int32_t total = SaleTotal();
  const std::vector<int> last_order = PluRecs(1);
  ASSERT_EQ(last_order.size(), 3u);
  ASSERT_EQ(Key(kRepeat), 0);
  EXPECT_EQ(T()->count, count + 3);
  EXPECT_EQ(PluRecs(count), last_order);
  // Each of the three PLUs costs 100.
  EXPECT_EQ(SaleTotal(), total + 300);
  // The repeated lines are new to the check and not stored yet, so they must not carry the mark of
  // the recalled ones.
  for (int i = count; i < T()->count; ++i) EXPECT_FALSE(ItemRec(T(), i)->ubFlag3 & kItm3InCheck) << i;
}

TEST_F(RepeatTest, RepeatGoesOnPastALineTheItemizerRefuses) {
  CheckWithLastOrder({2, 3, 4});
  const int count = T()->count;
  const int32_t total = SaleTotal();
  const std::vector<int> last_order = PluRecs(1);
  // PLU 3 of the last order can no longer be computed.
  ItemRec(T(), 2)->uwPluRec = kNotFoundPluRec + 1;
  ASSERT_EQ(Key(kRepeat), 0);
  EXPECT_EQ(Tagged(Lines(), "err").size(), 1u);
  // PLU 2 and PLU 4 are registered; only the refused line is not.
  EXPECT_EQ(T()->count, count + 2);
  // The refused line is taken out again, so no uncomputed line is left at the end of the table to
  // disturb the next sale.
  EXPECT_EQ(T()->computed, T()->count);
  EXPECT_EQ(PluRecs(count), (std::vector<int>{last_order[0], last_order[2]}));
  EXPECT_EQ(SaleTotal(), total + 200);
  // The sale goes on.
  ASSERT_EQ(Ring(5), 0);
  EXPECT_EQ(SaleTotal(), total + 300);
}

TEST_F(RepeatTest, RepeatRefusals) {
  // Outside a guest check.
  ASSERT_EQ(Ring(1), 0);
  EXPECT_EQ(Key(kRepeat), -121);
  NewSale();
  // A check stored without new lines.
  CheckWithLastOrder({}, "12");
  EXPECT_EQ(Key(kRepeat), -6);
  // Puts check 12 away so that another can be opened. The next one uses number 13 because 12 now
  // exists.
  ASSERT_EQ(Key(kStore1), 0);
  // A full item table.
  CheckWithLastOrder({2, 3}, "13");
  const int count = T()->count;
  const uint16_t capacity = T()->capacity;
  // Leaves room for one line while the last order has two. The order must be refused as a whole,
  // not entered in part, which the unchanged count shows.
  T()->capacity = uint16_t(count + 1);
  EXPECT_EQ(Key(kRepeat), -5);
  T()->capacity = capacity;
  EXPECT_EQ(T()->count, count);
  // Hard checks keep no lines to repeat.
  alloc_para* a = MemAllocRec();
  // The record is changed in place and decides how checks are handled everywhere, so the flag is
  // set again after the test of it.
  a->ubFlags1 &= uint8_t(~kAllocSoftCheck);
  EXPECT_EQ(Key(kRepeat), -164);
  a->ubFlags1 |= kAllocSoftCheck;
}

}  // namespace
