// Registration checks shared by the key handlers, amounts as text and the
// status line's marks.
#include "engine/core/reg_checks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/register_fixture.h"
#include "store/options.h"
#include "store/reg_num.h"

namespace {

class RegChecksTest : public RegisterTest {
 protected:
  // Item record i of the main table: a PLU line with its own quantity.
  struct Line {
    int32_t amount;
    uint16_t group;
    uint8_t type = 0;
    uint8_t flags4 = 0x04;
    // Quantities are in hundredths, so 100 is one piece.
    int32_t quantity = 100;
  };
  // Writes the records straight into the item table. Each is zeroed first, which also clears byte
  // 2, where a test may set the void and error-correct bits afterwards.
  void Items(const std::vector<Line>& lines) {
    itemz_tbl* t = ctx_->pxItemzTbl;
    ASSERT_NE(t->items, nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
      uint8_t* rec = t->items + i * kItemzRecSize;
      std::memset(rec, 0, kItemzRecSize);
      rec[0] = lines[i].type;
      rec[4] = lines[i].flags4;
      std::memcpy(rec + 8, &lines[i].amount, 4);
      std::memcpy(rec + 12, &lines[i].quantity, 4);
      std::memcpy(rec + 32, &lines[i].group, 2);
    }
    t->count = uint16_t(lines.size());
  }
  // Takes a plain decimal number and packs it into four BCD bytes: 1250 becomes 00 00 12 50. The
  // record is read first so that its other fields are kept, and its number is the code minus one.
  static void SetAmount(int code, uint32_t bcd_digits) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    for (int i = 3; i >= 0; --i, bcd_digits /= 100)
      k.aubAmount[i] = uint8_t((bcd_digits / 10 % 10) << 4 | bcd_digits % 10);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
};

constexpr uint16_t kPlain = 3;

TEST_F(RegChecksTest, ChkInputSplitsTheDigitTextAroundItsPoint) {
  const struct {
    const char* text;
    int rc;
    uint8_t before, decimals;
    int32_t value;
  } cases[] = {
      {"12.50", 0, 3, 2, 1250},  {"1250", 0, 4, 0, 1250}, {"", 0, 0, 0, 0},       {"0.", 0, 2, 0, 0},
      {".5", 0, 1, 1, 5},        {"12a", -4, 0, 0, 0},    {"1.2.3", -4, 0, 0, 0}, {"-5", -4, 0, 0, 0},
      {"99999999", 0, 8, 0, 99999999},
  };
  for (const auto& c : cases) {
    key_event ev = Event(18, c.text);
    ev.uwDecimals = 7;
    uint8_t sizes[2] = {99, 99};
    int32_t value = -1;
    EXPECT_EQ(ChkInput(&ev, sizes, &value, 0), c.rc) << c.text;
    if (c.rc != 0) continue;
    EXPECT_EQ(sizes[0], c.before) << c.text;
    EXPECT_EQ(sizes[1], c.decimals) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    if (!std::strchr(c.text, '.')) {
      EXPECT_EQ(ev.uwDecimals, 0) << c.text;
    }
  }
  // Too big for 32 bits: the conversion error, with the value 0.
  key_event ev = Event(18, "99999999999");
  uint8_t sizes[2];
  int32_t value = 5;
  EXPECT_LT(ChkInput(&ev, sizes, &value, 0), 0);
  EXPECT_EQ(value, 0);
  // Checking only: the value is left alone.
  value = 5;
  EXPECT_EQ(ChkInput(&ev, sizes, &value, 1), 0);
  EXPECT_EQ(value, 5);
}

TEST_F(RegChecksTest, ChkFuncStatusGivesThePresetAndAsksForTheRightAuthority) {
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);  // nobody answers its box
  SetAmount(18, 1250);
  uint32_t amount = 0;
  EXPECT_EQ(ChkFuncStatus(ctx_, 18, &amount, 2), 0);
  EXPECT_EQ(amount, 1250u);

  // Which status bit asks for the manager depends on the key: 0x02 does for key 16 but not for 31,
  // where 0x04 does. The mode counts as well, since key 18 with 0x02 is refused in mode 0 and
  // passes in mode 2. For keys 21 and 224 the refusal is -42, and it falls away while the
  // transaction is non-add.
  const struct {
    int code;
    int byte;  // status byte 1..3
    uint8_t bit;
    int mode;
    bool non_add;
    int rc;
  } cases[] = {
      {18, 1, 0x02, 0, false, -32},   {18, 1, 0x04, 1, false, 0},     {16, 1, 0x02, 2, false, -32},
      {16, 1, 0x04, 2, false, 0},     {140, 1, 0x02, 2, false, -32},  {256, 1, 0x02, 2, false, -32},
      {31, 1, 0x04, 2, false, -32},   {213, 1, 0x04, 2, false, -32},  {31, 1, 0x02, 2, false, 0},
      {147, 1, 0x08, 2, false, -32},  {198, 3, 0x02, 2, false, -32},  {216, 3, 0x02, 2, false, -32},
      {239, 2, 0x02, 2, false, -32},  {21, 2, 0x80, 2, false, -42},   {21, 2, 0x80, 2, true, 0},
      {125, 2, 0x80, 2, false, -42},  {224, 2, 0x02, 2, false, -42},  {224, 2, 0x02, 2, true, 0},
      {242, 1, 0x02, 2, false, 0},    {18, 1, 0x02, 2, false, 0},
  };
  for (const auto& c : cases) {
    SetStatus(c.code, c.byte == 1 ? c.bit : 0, c.byte == 2 ? c.bit : 0, c.byte == 3 ? c.bit : 0);
    ctx_->xTransOpt.ubFlags = c.non_add ? kTransOptNonAdd : 0;
    EXPECT_EQ(ChkFuncStatus(ctx_, c.code, &amount, c.mode), c.rc) << c.code << " mode " << c.mode;
    SetStatus(c.code, 0);
  }
  // NEW CHECK2 follows the manager status of RECALL CHK2.
  SetStatus(198, 0, 0, 0x02);
  EXPECT_EQ(ChkFuncStatus(ctx_, 252, &amount, 2), -32);
  SetStatus(198, 0);
  SetStatus(252, 0, 0, 0x02);
  EXPECT_EQ(ChkFuncStatus(ctx_, 252, &amount, 2), 0);
}

// A halo of 0 means no limit; otherwise sizes are compared without sign and an equal amount
// passes. INT32_MIN has no positive 32-bit counterpart: its size, 2147483648, must exceed a halo
// of 1 and, as the halo, must still admit INT32_MAX.
TEST_F(RegChecksTest, HaloRefusesLargerAmountsOfEitherSign) {
  const struct {
    int32_t halo, amount;
    int rc;
  } cases[] = {{0, 999999, 0},       {500, 600, -26},     {500, -600, -26}, {-500, 600, -26},
               {500, 500, 0},        {500, -500, 0},      {500, 0, 0},      {1, INT32_MIN, -26},
               {INT32_MIN, INT32_MAX, 0}};
  for (const auto& c : cases) EXPECT_EQ(FuncKeyHaloChk(c.halo, c.amount), c.rc) << c.halo << " " << c.amount;
}

// The drawer number must not be 0, and the bound byte, when not 0, names a terminal in BCD: 0x12
// matches register 12, while 0x11 gives -38 unless the remote drawer option is on. Employee 3 is
// read from record 2, one less than the number.
TEST_F(RegChecksTest, AnEmployeeNeedsADrawerOfThisTerminal) {
  auto employee = [](uint8_t drawer, uint8_t bound) {
    uint8_t rec[60] = {};
    rec[47] = drawer;
    rec[59] = bound;
    ASSERT_EQ(PutFileRec(F_CASHIER, 2, 1, rec), 0);
  };
  ASSERT_EQ(SetRegNum(12), 0);
  const struct {
    int16_t emp;
    uint8_t drawer, bound;
    bool remote;
    int rc;
  } cases[] = {
      {0, 1, 0, false, -38},  {3, 1, 0, false, 0},    {3, 0, 0, false, -38}, {3, 2, 0x12, false, 0},
      {3, 1, 0x11, false, -38}, {3, 1, 0x11, true, 0}, {9, 1, 0, false, -51},  // no such record
  };
  for (const auto& c : cases) {
    employee(c.drawer, c.bound);
    ASSERT_EQ(SetOpt(drawer::kOpenRemoteDrawer, c.remote), 0);
    ctx_->swEmpNo = c.emp;
    EXPECT_EQ(ChkClerkDrw(ctx_), c.rc) << c.emp << " " << int(c.drawer) << " " << int(c.bound) << c.remote;
  }
}

// The symbol is left off for zero, for negative amounts and for currency 33. Asking for 99
// decimals gives the same result as 2 here. A size of 4 leaves room for three characters and the
// terminator, so $12.50 is cut to $12.
TEST_F(RegChecksTest, AmountsAreWrittenWithTheCurrencySymbol) {
  const struct {
    int32_t amount;
    int size, currency, decimals;
    const char* text;
  } cases[] = {
      {1250, 41, 0, 2, "$12.50"}, {1250, 41, 0, 99, "$12.50"}, {-1250, 41, 0, 2, "-12.50"},
      {1250, 41, 33, 2, "12.50"}, {5, 41, 0, 2, "$0.05"},      {0, 41, 0, 2, "0.00"},
      {1250, 4, 0, 2, "$12"},     {1250, 41, 0, 0, "$1250"},   {INT32_MIN, 41, 0, 2, "-21474836.48"},
  };
  for (const auto& c : cases) {
    char text[41];
    std::memset(text, 'x', sizeof text);
    MakeAmtSym(c.amount, text, c.size, c.currency, c.decimals);
    EXPECT_STREQ(text, c.text) << c.amount;
  }
}

TEST_F(RegChecksTest, SmallHelpers) {
  EXPECT_EQ(PowerN(10, 0), 1);
  EXPECT_EQ(PowerN(10, 3), 1000);
  EXPECT_EQ(PowerN(3, 3), 27);
  // Each amount fills its own decimal place, so a slot left out of the sum would show: 54321 with
  // the -1 makes 54320.
  const int32_t taxes[6] = {1, 20, 300, 4000, 50000, -1};
  EXPECT_EQ(GetNetTax(taxes), 54320);
  char marks[12] = "           ";
  ubSetMacFlag = 1;
  ChkGrillMacMark(ctx_, marks);
  EXPECT_EQ(marks[5], 'M');
}

// The marks of the status line: the macro and grill marks, and the backup
// check master's state only while its option is set (no check store has
// failed on the backup here, so it stands up).
TEST_F(RegChecksTest, StatusMarks) {
  // The text has eleven places: counted from 0, M goes to place 5, G to 6, and BO to 9 and 10. The
  // other places keep their blanks.
  const struct {
    uint8_t macro, grill, option;
    const char* marks;
  } cases[] = {
      {0, 0, 0, "           "}, {1, 0, 0, "     M     "}, {0, 1, 0, "      G    "},
      {1, 1, 1, "     MG  BO"}, {0, 0, 1, "         BO"},
  };
  for (const auto& c : cases) {
    ubSetMacFlag = c.macro;
    ctx_->ubGrillMode = c.grill;
    ASSERT_EQ(SetOpt(track::kShowBackupMasterDown, c.option), 0);
    char marks[12] = "           ";
    ChkGrillMacMark(ctx_, marks);
    EXPECT_STREQ(marks, c.marks) << int(c.macro) << int(c.grill) << int(c.option);
  }
  ubSetMacFlag = 0;
  ctx_->ubGrillMode = 0;
}

// A refused number must leave the stored one alone, so 7 is read back after each bad value.
TEST_F(RegChecksTest, TheRegisterNumberIsOneTo32) {
  ASSERT_EQ(SetRegNum(7), 0);
  for (int n : {33, 0, -1, 1000}) {
    EXPECT_EQ(SetRegNum(n), -51) << n;
    EXPECT_EQ(GetRegNum(), 7) << n;
  }
  EXPECT_EQ(SetRegNum(32), 0);
  EXPECT_EQ(GetRegNum(), 32);
}

// Only track 2 has its deposit option switched on here, so the check must be open and on that
// track to count.
TEST_F(RegChecksTest, DepositChecksFollowTheirTrack) {
  ASSERT_EQ(SetOpt(track::kDepositTracking[2], 1), 0);
  const struct {
    bool open;
    uint8_t track;
    int deposit;
  } cases[] = {{true, 2, 1}, {true, 1, 0}, {false, 2, 0}, {true, 7, 0}};
  for (const auto& c : cases) {
    ctx_->ubChkOpen1 = c.open;
    ctx_->ubCheckTrack = c.track;
    EXPECT_EQ(IsDeposit(ctx_), c.deposit) << c.open << int(c.track);
  }
}

TEST_F(RegChecksTest, OnlyCountedPluLinesAddToThePluCount) {
  Items({{100, kPlain, 0, 0x04, 300},    // 3
         {100, kPlain, 0, 0x04, 250},    // 2: hundredths are cut
         {100, kPlain, 0, 0x00, 500},    // not standing with its own quantity
         {100, kPlain, 9, 0x04, 700},    // a function line
         {100, kPlain, 0, 0x04, 900},    // voided below
         {100, kPlain, 0, 0x04, 900}});  // error-corrected below
  uint8_t* items = ctx_->pxItemzTbl->items;
  // Byte 2 carries these marks and is set after Items, which zeroes it. What still counts is 3
  // plus 2, giving 5.
  items[4 * kItemzRecSize + 2] = 0x02;
  items[5 * kItemzRecSize + 2] = 0x01;
  EXPECT_EQ(GetRealPluCnt(ctx_), 5);
}

TEST_F(RegChecksTest, SplitPaymentShowsThePartDue) {
  ctx_->ubSplitCnt = 3;
  // The index counts from 0, so 1 is printed as part 2 of 3.
  ctx_->ubSplitIdx = 1;
  ctx_->aslSplitAmt[0] = 1250;
  ShowSplitPayAmt(ctx_);
  EXPECT_EQ(Tagged(Lines(), "note"), std::vector<std::string>{"note AMT DUE $12.50 (2 OF 3)"});
}

}  // namespace
