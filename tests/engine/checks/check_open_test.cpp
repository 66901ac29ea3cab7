// Opening and recalling guest checks at the check keys, the paged check
// lists and the table-map status, against this terminal's own check store.
#include "devices/pole_fixture.h"
#include "engine/checkfile/check_number.h"
#include "engine/checkfile/open_check.h"
#include "engine/checks/check_open.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/checkfile/check_store.h"
#include "engine/register_fixture.h"
#include "engine/sale/plu_reg.h"
#include "engine/tender/sale_end.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/options.h"

namespace {

constexpr int kRecall1 = 197, kStore1 = 214, kNew1 = 251, kList1 = 64, kPbal = 148;

// Packs ten decimal digits as BCD, two to a byte, with the lowest pair in p[4]: 4321 becomes 00 00
// 00 43 21. Digits above the tenth are dropped because the loop ends after five bytes.
void PutNo(uint8_t* p, uint64_t v) {
  for (int i = 4; i >= 0; --i, v /= 100) p[i] = uint8_t((v / 10 % 10) << 4 | v % 10);
}
// Inverse of PutNo, highest pair first: the bytes 43 21 give 43 * 100 + 21 = 4321.
uint64_t GetNo(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 5; ++i) v = v * 100 + BcdByte(p[i]);
  return v;
}

// Keeps the lines each check-list page showed.
class ListBridge : public ScriptBridge {
 public:
  // A page ends at the first null line or after seven. The texts are copied here, so the record
  // does not depend on the caller's buffers, and the base class still supplies the queued answer
  // as the result.
  int ShowListCheck(const char* heading, const char* const lines[7]) override {
    std::vector<std::string> page;
    for (int i = 0; i < 7 && lines[i]; ++i) page.emplace_back(lines[i]);
    pages.push_back(page);
    headings.emplace_back(heading);
    return ScriptBridge::ShowListCheck(heading, lines);
  }
  // One entry for each time a page is shown, so a page that is redrawn counts again. Tests that
  // open several lists clear this in between.
  std::vector<std::vector<std::string>> pages;
  std::vector<std::string> headings;
};

// Runs the tests as terminal 1 with employee 1 signed on and terminal 1 as the master of check
// track 1. The helpers reach the store through CheckHandle directly, so a test can prepare or
// inspect checks without pressing keys.
class CheckOpenTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    SetBridge(&list_);
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    // Names register 1 as the master of the first track, which keeps its checks in this terminal's
    // store. The other tracks get no master here, and TrackWithoutMasterOrOtherTableTrack relies
    // on that.
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    SetCheckRemote(nullptr);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    // Drops what the start and the sign-on displayed, so that a test reads output from its own
    // keys.
    list_.TakeLines();
  }
  void TearDown() override {
    // The bridge is a member of this fixture, so it has to be unhooked before the fixture is
    // destroyed or the engine would keep a dangling pointer.
    SetBridge(nullptr);
    RegisterTest::TearDown();
  }

  // Rewrites the four status bytes of a key's record, which is stored at code - 1, and keeps the
  // rest of it. Bytes left out of the call become 0, so each call also clears the options an
  // earlier call had set.
  static void Fkey(int code, uint8_t s1, uint8_t s2 = 0, uint8_t s3 = 0, uint8_t s4 = 0) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    k.ubStatus1 = s1;
    k.ubStatus2 = s2;
    k.ubStatus3 = s3;
    k.ubStatus4 = s4;
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  // "12. ALLOW EDIT ANY CHECKS" for the signed-on employee.
  void MayEditAnyCheck() { ctx_->aubAuth[14] |= 0x02; }

  // A check stored in track 1, not held.
  void Make(uint64_t number, int employee, int table = 0, uint16_t held = 0) {
    // The buffer has room for the header and 50 item records, matching the 50 passed to the store
    // calls below.
    std::vector<uint8_t> b(kCheckHeadSize + 50 * kItemRecSize, 0);
    auto* h = reinterpret_cast<check_head*>(b.data());
    PutNo(h->aubNumber, number);
    h->uwEmployee = uint16_t(employee);
    // Create leaves the check held by terminal 1. The store call at the end writes the completed
    // header and gives up that hold, which is why Exists then reads -15.
    ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpCreate, b.data(), 0, 50, 0), 0) << number;
    // The table number is split into two BCD bytes: table 12 gives 00 12, table 115 gives 01 15.
    h->aubTable[0] = ToBcdByte(table / 100);
    h->aubTable[1] = ToBcdByte(table % 100);
    h->uwHeldItems = held;
    h->uwGuests = 2;
    h->slTotal = 1250;
    ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpStore, b.data(), 0, 50, 0), 0) << number;
  }
  // The stored header of a check as terminal `reg` sees it: -15 free or
  // its own, -74 held by another, 0 absent.
  int Exists(uint64_t number, check_head* out = nullptr, int reg = 2) {
    // Just the number goes in; the stored header comes back in the same buffer. With the default
    // terminal 2, a check held by terminal 1 reads as -74, which is how the tests see that this
    // terminal holds it.
    uint8_t b[kCheckHeadSize] = {};
    PutNo(reinterpret_cast<check_head*>(b)->aubNumber, number);
    const int rc = CheckHandle(ctx_, F_CHK_TBL1, kRecall1, reg, kChkOpExists, b, 0, 0, 0);
    if (out) std::memcpy(out, b, kCheckHeadSize);
    return rc;
  }
  // Opens the check for a terminal and does not store it, so the hold remains. The result of an
  // open can be above 0, hence the test for not negative.
  void HoldBy(uint64_t number, int reg) {
    std::vector<uint8_t> b(kCheckHeadSize + 50 * kItemRecSize, 0);
    PutNo(reinterpret_cast<check_head*>(b.data())->aubNumber, number);
    ASSERT_GE(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, reg, kChkOpOpen, b.data(), 0, 50, 0), 0);
  }
  // Takes all pending output, not just the errors, so other lines are gone after this call.
  std::vector<std::string> Errs() { return Tagged(list_.TakeLines(), "err"); }

  ListBridge list_;
};

TEST_F(CheckOpenTest, CheckNumberHelpers) {
  const struct {
    const char* text;
    int rc;
    uint64_t number;
    const char* back;
  } cases[] = {
      {"", 0, 0, "0"},
      {"7", 0, 7, "7"},
      {"0012", 0, 12, "12"},
      {"9876543210", 0, 9876543210ull, "9876543210"},
      {"123456789012", 0, 3456789012ull, "3456789012"},  // the last ten digits
      {"12a", -4, 0, ""},
      {"1.5", -4, 0, ""},
  };
  for (const auto& c : cases) {
    // 0xAA holds no decimal digits, so a byte that MakeCheckAU left unwritten would not pass for a
    // zero.
    uint8_t n[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(MakeCheckAU(c.text, n), c.rc) << c.text;
    // After a refusal neither the number bytes nor the text are examined.
    if (c.rc < 0) continue;
    EXPECT_EQ(GetNo(n), c.number) << c.text;
    char text[16];
    MakeCheckNo(n, text);
    EXPECT_STREQ(text, c.back) << c.text;
  }
  uint8_t a[5], b[5];
  PutNo(a, 100);
  PutNo(b, 99);
  EXPECT_EQ(CheckComp(a, b), 1);
  EXPECT_EQ(CheckComp(b, a), -1);
  MakeCheck2UBCD(b, a);
  EXPECT_EQ(CheckComp(a, b), 0);
}

TEST_F(CheckOpenTest, NewCheckOpensHoldsAndShowsTheTitle) {
  ASSERT_EQ(Key(kNew1, "12"), 0);
  EXPECT_EQ(ctx_->ubChkOpen1, 1);
  EXPECT_EQ(ctx_->ubChkOpen2, 1);
  EXPECT_EQ(GetNo(ctx_->aubCheckNo), 12u);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(ctx_->ubCheckTrack, 0);
  check_head h{};
  EXPECT_EQ(Exists(12, &h), -74) << "held by this terminal";
  EXPECT_EQ(h.uwEmployee, 1);
  EXPECT_EQ(ctx_->ubChkTitleShown, 1);
  EXPECT_EQ(ctx_->ubListFirstLine, 1);
  const std::vector<std::string> all = list_.TakeLines();
  const std::vector<std::string> rows = Tagged(all, "row");
  ASSERT_FALSE(rows.empty());
  // rfind with position 0 matches at the start of the row or not at all, so this is a test for the
  // prefix; what follows it may vary.
  EXPECT_EQ(rows.back().rfind("row 0 CHK#        12/TBL#  /GST#   0/1 EMPLOYE", 0), 0u) << rows.back();

  // A second check key in the same sale.
  EXPECT_EQ(Key(kNew1, "13"), -67);
  // The refusal has to come before check 13 is created, otherwise it would be found here.
  EXPECT_EQ(Exists(13), 0);

  InitCheckVars(ctx_);
  EXPECT_EQ(ctx_->ubChkTitleShown, 0);
  EXPECT_EQ(ctx_->ubListFirstLine, 0);
  // The marks are joined with OR, so a single comparison with 0 proves that all three are clear.
  EXPECT_EQ(ctx_->ubChkOpen1 | ctx_->ubChkOpen2 | ctx_->ubRecallMark, 0);
  EXPECT_EQ(GetNo(ctx_->aubCheckNo), 0u);
}

TEST_F(CheckOpenTest, NewCheckOfAnExistingNumberIsRefusedWithoutTakingIt) {
  Make(40, 2);
  EXPECT_EQ(Key(kNew1, "40"), -179);
  // Had the refused key taken the check on its way, terminal 2 would read -74 here.
  EXPECT_EQ(Exists(40), -15) << "still free";
  EXPECT_EQ(ctx_->ubChkOpen1, 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
}

TEST_F(CheckOpenTest, KeyedNumberRefusals) {
  const struct {
    int code;
    const char* digits;
    uint8_t s1, s2, s3, s4;
    int rc;
  } cases[] = {
      {kNew1, "", 0, 0, 0, 0, -89},                      // no number
      {kNew1, "0", 0, 0, 0, 0, -89},                     // number 0
      {kNew1, "123456789012", 0, 0, 0, 0, -89},          // more than ten digits
      {kRecall1, "123", 0, 0, 0, 0x04, -89},             // open: length 4 asked
      {kRecall1, "123", 0x80, 0, 0, 0x04, -88},          // recall: length 4 asked
      {kRecall1, "0", 0x80, 0, 0, 0, -73},               // recall of number 0
      {kRecall1, "12a", 0, 0, 0, 0, -89},                // not a number: refused at the entry
      {kRecall1, "55", 0x80, 0, 0, 0, -36},              // recall of a missing number
      {kRecall1, "56", 0, 0, 0x04, 0, -79},              // "DISABLE OPEN A NEW CHECK?"
  };
  for (const auto& c : cases) {
    // The options are set on the RECALL CHK key even for rows that press the new-check key; their
    // zeros then clear what the previous row left.
    Fkey(kRecall1, c.s1, c.s2, c.s3, c.s4);
    const int rc = Key(c.code, c.digits);
    // The letter is turned away while the digits are entered, so for this row any negative result
    // will do and the rc in the table is not compared.
    if (std::strchr(c.digits, 'a')) {
      EXPECT_LT(rc, 0) << c.digits;
    } else {
      EXPECT_EQ(rc, c.rc) << c.code << " " << c.digits;
    }
    EXPECT_EQ(ctx_->ubChkOpen1, 0) << c.digits;
    // Counts the records in the check file, so a check that was created and then refused would
    // show up even under another number.
    EXPECT_EQ(paxFileTab[F_CHK_TBL1].used, 0) << c.digits << ": nothing left in the store";
  }
}

TEST_F(CheckOpenTest, TrackWithoutMasterOrOtherTableTrack) {
  EXPECT_EQ(Key(kNew1 + 1, "5"), -90);  // track 2 has no master
  // The sale is given table 15 on the second track (index 1), while the key pressed next belongs
  // to the first (index 0). That mismatch gives -132.
  ctx_->aubTableNo[1] = 0x15;
  ctx_->ubCheckTrack = 1;
  EXPECT_EQ(Key(kNew1, "5"), -132);
}

TEST_F(CheckOpenTest, AssignedByRegisterGivesTheNextNumber) {
  Fkey(kRecall1, 0x80);
  // With 0x80 set, digits on this key recall that check, while no digits ask for a new number. The
  // store is empty, so the number is 1.
  ASSERT_EQ(Key(kRecall1), 0);
  EXPECT_EQ(GetNo(ctx_->aubCheckNo), 1u);
  EXPECT_EQ(Exists(1), -74);
}

TEST_F(CheckOpenTest, CheckHeldByAnotherTerminalIsRefusedAndStaysItsOwn) {
  Make(5, 1);
  HoldBy(5, 3);
  for (int code : {kRecall1, kNew1}) {
    // Both ways to reach an existing number are tried: recall, which needs 0x80, and the new-check
    // key, which runs with the options cleared.
    Fkey(kRecall1, code == kRecall1 ? 0x80 : 0);
    EXPECT_EQ(Key(code, "5"), -74) << code;
    check_head h{};
    // Asks as terminal 4, which is neither the holder nor the terminal that pressed the key, so a
    // hold by either one would read as -74; the next line tells them apart.
    EXPECT_EQ(Exists(5, &h, 4), -74);
    // The holding terminal is kept above the two lowest bits of ubHold, so 3 is stored as 12 plus
    // those bits.
    EXPECT_EQ(h.ubHold >> 2, 3) << "the hold stays with terminal 3";
    EXPECT_EQ(ctx_->ubChkOpen1, 0);
  }
  EXPECT_FALSE(Errs().empty()) << "the refusal is shown";
}

TEST_F(CheckOpenTest, AccessRuleReleasesAnotherEmployeesCheck) {
  const struct {
    bool exclusive, permission;
    int rc;
  } cases[] = {{true, true, -91}, {false, false, -83}};
  // Check 21 belongs to employee 2 while employee 1 is signed on. The first row shows that the key
  // option refuses even an employee with the permission; the second shows the refusal for lack of
  // it.
  Make(21, 2);
  for (const auto& c : cases) {
    Fkey(kRecall1, 0x80, c.exclusive ? 0x02 : 0);
    ctx_->aubAuth[14] = c.permission ? 0x02 : 0;
    EXPECT_EQ(Key(kRecall1, "21"), c.rc);
    // The owner is known once the check has been opened, so a refusal has to release it again. The
    // second row also depends on this, as it recalls the same check.
    EXPECT_EQ(Exists(21), -15) << "released";
    EXPECT_EQ(ctx_->ubChkOpen1, 0);
  }
}

TEST_F(CheckOpenTest, CheckOfAnotherTableIsReleased) {
  Make(30, 1, 12);
  Fkey(kRecall1, 0);
  ASSERT_EQ(Key(167, "1"), 0);  // a sale of table 15 has begun
  // BCD for table 15; check 30 was made for table 12, so the recall conflicts with the sale that
  // is under way.
  ctx_->aubTableNo[1] = 0x15;
  EXPECT_EQ(Key(kRecall1, "30"), -92);
  EXPECT_EQ(Exists(30), -15);
  EXPECT_EQ(ctx_->ubChkOpen1, 0);

  Fkey(kRecall1, 0x08);  // "MULTIPLE CHECKS ALLOWED FOR EACH TABLE"
  // The refusal above did not end the sale, so the same recall now meets the same table conflict
  // and passes because of the option alone.
  EXPECT_EQ(Key(kRecall1, "30"), 0);
  EXPECT_EQ(Exists(30), -74);
  EXPECT_EQ(GetNo(ctx_->aubCheckNo), 30u);
}

int SaleLines(remote_global* ctx) { return ctx->pxItemzTbl->count; }
// The items lie in one byte array, kItemRecSize bytes apart, and the first byte of each is its
// type.
int TypeAt(remote_global* ctx, int i) { return ctx->pxItemzTbl->items[i * kItemRecSize]; }

// A check is opened, rung, stored and recalled with its lines, then paid.
TEST_F(CheckOpenTest, StoredCheckIsRecalledWithItsLinesAndPaid) {
  ASSERT_EQ(Key(kNew1, "12"), 0);
  ASSERT_EQ(Key(167, "1"), 0);
  ASSERT_EQ(Key(167, "2"), 0);
  ASSERT_EQ(Key(kStore1), 0);
  check_head h{};
  ASSERT_EQ(Exists(12, &h), -15) << "stored and free";
  ASSERT_EQ(h.uwLines, 2);
  // Kept from the stored header, because the recall has to bring exactly this amount back as the
  // previous balance.
  const int32_t total = h.slTotal;
  EXPECT_NE(total, 0);

  ASSERT_EQ(Key(kRecall1, "12"), 0);
  EXPECT_EQ(Exists(12), -74);
  EXPECT_EQ(ctx_->ubRecallMark, 1);
  EXPECT_EQ(ctx_->slPrevBal, total);
  // The recall may add lines of its own after the two rung items, so the count is a lower limit
  // and the types of the first two are compared.
  ASSERT_GE(SaleLines(ctx_), 2);
  EXPECT_EQ(TypeAt(ctx_, 0), ITM_PLU);
  EXPECT_EQ(TypeAt(ctx_, 1), ITM_PLU);
  EXPECT_EQ(Key(kRecall1, "12"), -67) << "one check a sale";

  ASSERT_EQ(Key(18), 0);  // CASH
  EXPECT_EQ(Exists(12), 0) << "a paid check leaves the store";
}

TEST_F(CheckOpenTest, RecallByRegisterReturnsTheLineCount) {
  ASSERT_EQ(Key(kNew1, "7"), 0);
  ASSERT_EQ(Key(167, "1"), 0);
  ASSERT_EQ(Key(167, "1"), 0);
  ASSERT_EQ(Key(167, "2"), 0);
  ASSERT_EQ(Key(kStore1), 0);
  Fkey(kRecall1, 0x80);
  InitTendEnd(ctx_, kRecall1);  // the next key begins a new sale
  // Called directly because Key reports 0 for a successful recall, while ChkFuncPbal returns the
  // number of recalled lines. PLU 1 was rung twice and has two lines, so with PLU 2 the result is
  // 3.
  key_event ev = Event(kRecall1, "7");
  EXPECT_EQ(ChkFuncPbal(ctx_, &ev), 3);
  EXPECT_EQ(Exists(7), -74);
}

// Hard checks keep no lines: a recalled check shows one previous-balance
// line of its total.
TEST_F(CheckOpenTest, HardCheckRecallShowsItsBalance) {
  alloc_para a = *MemAllocRec();
  a.ubFlags1 &= uint8_t(~kAllocSoftCheck);
  ASSERT_GE(Apply(a), 0);
  // Set again after Apply, so the test does not depend on SetUp's master setting surviving the new
  // memory allocation.
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  ASSERT_EQ(Key(kNew1, "8"), 0);
  ASSERT_EQ(SaleLines(ctx_), 1);
  EXPECT_EQ(TypeAt(ctx_, 0), ITM_PBAL) << "a new hard check starts with a zero balance line";
  ASSERT_EQ(Key(167, "1"), 0);
  ASSERT_EQ(Key(kStore1), 0);
  check_head h{};
  ASSERT_EQ(Exists(8, &h), -15);
  ASSERT_NE(h.slTotal, 0);

  ASSERT_EQ(Key(kRecall1, "8"), 0);
  int pbal = 0;
  for (int i = 0; i < SaleLines(ctx_); ++i) {
    if (TypeAt(ctx_, i) != ITM_PBAL) continue;
    ++pbal;
    int32_t amount;
    // The amount lies 32 bytes into the item record; memcpy reads it without requiring alignment.
    std::memcpy(&amount, ctx_->pxItemzTbl->items + i * kItemRecSize + 32, 4);
    EXPECT_EQ(amount, h.slTotal);
  }
  // Exactly one balance line may appear: a second one would count the check's total twice.
  EXPECT_EQ(pbal, 1);
}

TEST_F(CheckOpenTest, NewCheckTooSmallForTheSaleIsNotLeftInTheStore) {
  alloc_para a = *MemAllocRec();
  a.uwCheckLines = 2;
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  for (const char* plu : {"1", "2"}) ASSERT_EQ(Key(167, plu), 0);
  // Set by hand, since a sale of three lines is above the two lines a check may have here.
  ctx_->pxItemzTbl->count = 3;  // a sale the check cannot hold
  key_event ev = Event(kNew1, "9");
  EXPECT_EQ(ChkFuncPbal(ctx_, &ev), -5);
  // The check is created before the sale turns out not to fit, so the failed open has to remove it
  // again; the file count below confirms that no record remains.
  EXPECT_EQ(Exists(9), 0);
  EXPECT_EQ(paxFileTab[F_CHK_TBL1].used, 0);
  EXPECT_EQ(ctx_->ubChkOpen1, 0);
}

// A check that does not fit the sale is released and leaves the sale's
// balance as it was.
TEST_F(CheckOpenTest, RecallThatDoesNotFitChangesNoBalance) {
  alloc_para a = *MemAllocRec();
  a.uwCheckLines = 2;
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  ASSERT_EQ(Key(kNew1, "12"), 0);
  for (const char* plu : {"1", "2"}) ASSERT_EQ(Key(167, plu), 0);
  ASSERT_EQ(Key(kStore1), 0);
  check_head h{};
  ASSERT_EQ(Exists(12, &h), -15);
  ASSERT_NE(h.slTotal, 0);

  // One line in the new sale plus the two stored in check 12 makes three, above the limit of two.
  ASSERT_EQ(Key(167, "1"), 0);
  EXPECT_EQ(Key(kRecall1, "12"), -5);
  // This would hold the check's total if the balance were added before the lines were found not to
  // fit.
  EXPECT_EQ(ctx_->slPrevBal, 0);
  EXPECT_EQ(Exists(12), -15) << "released";
  EXPECT_EQ(SaleLines(ctx_), 1);
}

TEST_F(CheckOpenTest, AutoCheckManagementRecallsTheLowest) {
  Make(9, 1);
  Make(4, 1);
  // 0x40 in the second status byte lets the key choose the check itself. Number 4 is the lowest
  // although it was made after 9.
  Fkey(kRecall1, 0, 0x40);

  // The lowest check is open in the handheld context: refused, and it stays
  // held for that context.
  HoldBy(4, 1);
  // The handheld context shares terminal 1, so the hold in the store cannot tell the two contexts
  // apart. The open mark and the number in the other context do.
  remote_global* ord = GetORDpxgp();
  ord->ubChkOpen1 = 1;
  PutNo(ord->aubCheckNo, 4);
  // The key is refused and does not move on to check 9.
  EXPECT_EQ(Key(kRecall1), -74);
  ord->ubChkOpen1 = 0;
  std::memset(ord->aubCheckNo, 0, sizeof ord->aubCheckNo);
  EXPECT_EQ(Exists(4), -74) << "still held for the handheld context";
  EXPECT_EQ(ctx_->ubChkOpen1, 0);

  // Terminal 1 still holds check 4, but no other context claims it now, so the same key press
  // succeeds.
  ASSERT_EQ(Key(kRecall1), 0);
  EXPECT_EQ(GetNo(ctx_->aubCheckNo), 4u);
  EXPECT_EQ(Exists(4), -74);
  EXPECT_EQ(Exists(9), -15);
}

// The status bytes a RECALL CHK key reads as "ASSIGNED BY REGISTER?", "AUTO
// CHECK MANAGEMENT?" and the number length are a STORE CHK key's tax
// exemptions, negative-balance approval and hard-check printer.
TEST_F(CheckOpenTest, StoreKeyOptionsAreNotCheckKeyOptions) {
  // Read as RECALL CHK options, 0x80 would turn this into a recall of check 12, which does not
  // exist, and give -36 as in KeyedNumberRefusals. The result 0 shows that a new check was opened
  // instead.
  Fkey(kStore1, 0x80, 0x40, 0, 0x05);
  key_event ev = Event(kStore1, "12");
  EXPECT_EQ(ChkFuncPbal(ctx_, &ev), 0);
  EXPECT_EQ(GetNo(ctx_->aubCheckNo), 12u);
  EXPECT_EQ(Exists(12), -74);
}

// The deposits of a recalled check are shown with their sum.
TEST_F(CheckOpenTest, RecallShowsTheCheckDeposits) {
  const struct {
    int32_t deposits[3];
    const char* box;
  } cases[] = {
      {{1000, 250, 0}, "box NOTIFICATION: DEPOSIT : $12.50"},
      {{INT32_MAX, INT32_MAX, 0}, "box NOTIFICATION: DEPOSIT : $21474836.47"},  // a damaged record
  };
  uint64_t number = 40;
  for (const auto& c : cases) {
    Make(number, 1);
    std::vector<uint8_t> b(kCheckHeadSize + 50 * kItemRecSize, 0);
    auto* h = reinterpret_cast<check_head*>(b.data());
    PutNo(h->aubNumber, number);
    // The open takes the hold and loads the stored check into b; the deposits are written in
    // afterwards so that the following store saves them with the rest.
    ASSERT_GE(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpOpen, b.data(), 0, 50, 0), 0);
    std::memcpy(h->aslDeposit, c.deposits, sizeof c.deposits);
    ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpStore, b.data(), 0, 50, 0), 0);
    list_.TakeLines();
    ASSERT_EQ(Key(kRecall1, std::to_string(number).c_str()), 0) << number;
    EXPECT_TRUE(Has(list_.TakeLines(), c.box)) << c.box;
    // The recalled check is neither stored nor paid, so the sale and the check marks are reset by
    // hand. The check stays held, which is why the next row uses another number.
    InitTendEnd(ctx_, kRecall1);
    InitCheckVars(ctx_);
    ++number;
  }
}

// A deposit belongs to its check: another check paid in the same register
// takes nothing off, the check recalled later takes off its own deposit.
TEST_F(CheckOpenTest, TenderTakesOffTheDepositOfItsOwnCheck) {
  ASSERT_EQ(SetOpt(track::kDepositTracking[0], 1), 0);
  ASSERT_EQ(Key(kNew1, "12"), 0);
  ASSERT_EQ(Key(167, "1"), 0);
  // Queued before the key is pressed, because the key asks for the deposit while it runs.
  list_.QueueAnswer("50 0 0");
  ASSERT_EQ(Key(201), 0);  // RECD ACCT1: 0.50 cash deposit
  ASSERT_EQ(Key(kStore1), 0);

  ASSERT_EQ(Key(kNew1, "13"), 0);
  ASSERT_EQ(Key(167, "2"), 0);
  ASSERT_EQ(Key(18, "500"), 0);
  // Check 13 is charged in full: the 50 deposited on check 12 is still recorded there and not in
  // the register.
  EXPECT_EQ(ctx_->slSaleTotal, 100);

  ASSERT_EQ(Key(kRecall1, "12"), 0);
  ASSERT_EQ(Key(18, "500"), 0);
  // The total of 100 less the deposit of 50.
  EXPECT_EQ(ctx_->slSaleTotal, 50);
}

TEST_F(CheckOpenTest, PreviousBalance) {
  EXPECT_EQ(Key(kPbal), -89);
  key_event dot = Event(kPbal, "5.00");
  // The flag is set on the event by hand and the event goes straight to ProcessKeys. A decimal
  // point in a balance is refused and leaves no line behind.
  dot.ubFlags |= kKeyEvDecimalPoint;
  EXPECT_EQ(ProcessKeys(ctx_, &dot, 1), -4);
  EXPECT_EQ(SaleLines(ctx_), 0);
  ASSERT_EQ(Key(kPbal, "500"), 0);
  ASSERT_EQ(Key(kPbal, "250"), 0);
  EXPECT_EQ(ctx_->slPrevBal, 750);
  ASSERT_EQ(SaleLines(ctx_), 2);
  EXPECT_EQ(TypeAt(ctx_, 0), ITM_PBAL);
  EXPECT_EQ(ctx_->ubChkOpen1, 1);
  // Unlike a new check, which sets both marks, a keyed balance sets just the first.
  EXPECT_EQ(ctx_->ubChkOpen2, 0);
  EXPECT_EQ(ctx_->ubState, ST_START);

  // The balance stays within the range of a sale.
  ASSERT_EQ(Key(kPbal, "499999250"), 0);
  EXPECT_EQ(Key(kPbal, "1"), -51);
  EXPECT_EQ(ctx_->slPrevBal, 500000000);
  EXPECT_EQ(SaleLines(ctx_), 3);
}

TEST_F(CheckOpenTest, TableListOfOneCheckOpensItAtOnce) {
  // Check 70 belongs to employee 2, so without this right the signed-on employee could not open
  // it.
  MayEditAnyCheck();
  Make(70, 2, 12);
  Make(71, 1, 13);
  EXPECT_EQ(GetMCheck(ctx_, 2, F_CHK_TBL1, 219, 12), 0);
  EXPECT_TRUE(list_.pages.empty()) << "no list shown";
  EXPECT_EQ(GetNo(ctx_->aubCheckNo), 70u);
  // The sale takes over the table of the opened check, in BCD.
  EXPECT_EQ(ctx_->aubTableNo[1], 0x12);
  EXPECT_EQ(Exists(70), -74);
  EXPECT_EQ(Exists(71), -15);
}

TEST_F(CheckOpenTest, ListChoiceRecallsAndRefusesOthersChecks) {
  Make(81, 1);
  Make(82, 2);
  ctx_->aubAuth[14] = 0;  // no "12. ALLOW EDIT ANY CHECKS"
  // The answer is the position on the page, not the check number: 2 selects check 82.
  list_.QueueAnswer("2");
  EXPECT_EQ(GetMCheck(ctx_, 0, F_CHK_TBL1, kList1, 0), -1) << "another employee's check";
  EXPECT_EQ(Exists(82), -15) << "released again";
  EXPECT_FALSE(Errs().empty());
  list_.QueueAnswer("1");
  EXPECT_EQ(GetMCheck(ctx_, 0, F_CHK_TBL1, kList1, 0), 0);
  EXPECT_EQ(GetNo(ctx_->aubCheckNo), 81u);
  EXPECT_EQ(Exists(81), -74);
}

TEST_F(CheckOpenTest, ListPagesForwardAndBack) {
  MayEditAnyCheck();
  for (int n = 1; n <= 9; ++n) Make(100 + n, 1 + n % 2);
  // 88888 pages forward and 99999 back. Nine checks fill a page of 7 and a page of 2; paging past
  // either end shows the same page again, which gives the sizes 7, 2, 2, 7, 7.
  for (const char* a : {"88888", "88888", "99999", "99999", "cancel"}) list_.QueueAnswer(a);
  EXPECT_EQ(GetMCheck(ctx_, 0, F_CHK_TBL1, kList1, 0), -1);
  ASSERT_EQ(list_.pages.size(), 5u);
  const size_t sizes[] = {7, 2, 2, 7, 7};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(list_.pages[i].size(), sizes[i]) << "page " << i;
  EXPECT_NE(list_.pages[1][0].find("108"), std::string::npos) << list_.pages[1][0];
  EXPECT_EQ(list_.headings[0], "TABLE#(1) CHECK# GUEST#     SERVER  TIME   BALANCE");
  EXPECT_EQ(ctx_->ubState, ST_READY);
  for (int n = 101; n <= 109; ++n) EXPECT_EQ(Exists(n), -15) << n << " not held by a list";
}

// The handheld context has no list screen: its list is closed at once.
TEST_F(CheckOpenTest, HandheldListShowsNoScreen) {
  Make(1, 1);
  Make(2, 1);
  // No answer is queued: the list has to close by itself, with the same -1 as a cancelled one.
  EXPECT_EQ(GetMCheck(GetORDpxgp(), 0, F_CHK_TBL1, kList1, 0), -1);
  EXPECT_TRUE(list_.pages.empty());
  EXPECT_EQ(Exists(1), -15);
  EXPECT_EQ(Exists(2), -15);
}

TEST_F(CheckOpenTest, ListOfExactlyOnePageStaysOnIt) {
  for (int n = 1; n <= 7; ++n) Make(n, 1);
  // Seven checks fill the page exactly, so paging forward has to show it again and not an empty
  // second page.
  for (const char* a : {"88888", "cancel"}) list_.QueueAnswer(a);
  EXPECT_EQ(GetMCheck(ctx_, 4, F_CHK_TBL1, kList1, 0), -1);
  ASSERT_EQ(list_.pages.size(), 2u);
  EXPECT_EQ(list_.pages[1].size(), 7u);
}

TEST_F(CheckOpenTest, EmptyListAndListKey) {
  // An empty list has its own result, -37, different from the -1 of a list that was closed.
  EXPECT_EQ(GetMCheck(ctx_, 0, F_CHK_TBL1, kList1, 0), -37);
  Make(3, 1);
  list_.QueueAnswer("cancel");
  EXPECT_EQ(Key(kList1), 0) << "a closed list is no error";
  Fkey(kList1, 0x02);  // "MANAGER REQUIRED?"
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  list_.QueueAnswer("cancel");
  // The cancel that gave 0 above now gives -32, because the manager's approval is required first.
  EXPECT_EQ(Key(kList1), -32);
}

// An employee who may use every check still gets only his own checks in the
// held-items and own-checks lists; the all-checks list shows everyone's.
TEST_F(CheckOpenTest, OwnListsOfAnAllChecksEmployeeAreHisOwn) {
  // Without this right the own-checks lists could be short merely because the other checks are out
  // of reach; with it, the kind of list alone decides.
  MayEditAnyCheck();
  Make(11, 1, 0, 2);
  Make(12, 2, 0, 3);
  Make(13, 1);
  Make(14, 2);
  const struct {
    int kind;
    std::vector<std::string> numbers;
  } cases[] = {{1, {"11"}}, {4, {"11", "13"}}, {0, {"11", "12", "13", "14"}}};
  for (const auto& c : cases) {
    list_.pages.clear();
    list_.QueueAnswer("cancel");
    EXPECT_EQ(GetMCheck(ctx_, c.kind, F_CHK_TBL1, kList1, 0), -1) << c.kind;
    ASSERT_EQ(list_.pages.size(), 1u) << c.kind;
    ASSERT_EQ(list_.pages[0].size(), c.numbers.size()) << c.kind;
    // The spaces around the number keep it from matching inside a longer number or another column.
    for (size_t i = 0; i < c.numbers.size(); ++i)
      EXPECT_NE(list_.pages[0][i].find(" " + c.numbers[i] + " "), std::string::npos)
          << c.kind << ": " << list_.pages[0][i];
  }
  EXPECT_EQ(list_.headings.back().substr(0, 9), "TABLE#(1)");
}

TEST_F(CheckOpenTest, HandOverListGivesTheCheckToTheNewEmployee) {
  Make(61, 2);
  Make(62, 2);
  list_.QueueAnswer("2");
  // The last argument packs two employees: the present owner 2 in the low 16 bits and the new one
  // 3 in the high 16. The choice selects check 62, and 61 keeps its owner.
  EXPECT_EQ(GetMCheck(ctx_, 3, F_CHK_TBL1, kList1, 2u | 3u << 16), 0);
  check_head h{};
  EXPECT_EQ(Exists(62, &h), -15);
  EXPECT_EQ(h.uwEmployee, 3);
  EXPECT_EQ(Exists(61, &h), -15);
  EXPECT_EQ(h.uwEmployee, 2);
}

TEST_F(CheckOpenTest, ListLineLayouts) {
  check_head h{};
  PutNo(h.aubNumber, 4321);
  h.aubTable[1] = 0x12;
  h.uwGuests = 3;
  h.xOpened.hour = 9;
  h.xOpened.minute = 5;
  h.uwHeldItems = 4;
  h.slTotal = 1250;
  h.uwEmployee = 0;
  char line[60];
  // With 1 the line ends in the held-item count, 4, and has no balance. With 0 the time moves
  // right to make room for the server, blank here, and the line ends in the balance, 1250 shown as
  // 12.50.
  GetChkStr(reinterpret_cast<const uint8_t*>(&h), 1, line, 0, kList1);
  EXPECT_STREQ(line, "  12        4321     3  09:05             4");
  GetChkStr(reinterpret_cast<const uint8_t*>(&h), 0, line, 0, kList1);
  EXPECT_STREQ(line, "  12       4321      3              09:05    12.50");
}

TEST_F(CheckOpenTest, TableMapStatus) {
  uint8_t number[5];
  PutNo(number, 12);
  // A raw table record. The test addresses the guests at byte 12, the amount at 16 and the state
  // in the two lowest bits of byte 22.
  uint8_t table[52] = {};
  table[12] = 4;     // guests
  table[16] = 0x10;  // amount
  table[22] = 0x02;  // state 2
  table[24] = 7;
  EXPECT_EQ(GetCheckStatus(ctx_, number, 1, table, nullptr, 0), 0);
  EXPECT_EQ(table[12] | table[16] | (table[22] & 3) | table[24], 0) << "no check: cleared";
  // The last argument names an employee, and 0 means that the owner does not matter. Naming one
  // while no check exists gives -301, not 0.
  EXPECT_EQ(GetCheckStatus(ctx_, number, 1, table, nullptr, 5), -301);
  EXPECT_EQ(GetCheckStatus(ctx_, number, 5, table, nullptr, 0), -51);

  Make(12, 2);
  check_head h{};
  EXPECT_EQ(GetCheckStatus(ctx_, number, 1, table, &h, 0), 1);
  EXPECT_EQ(table[12], 2);
  int32_t amount;
  std::memcpy(&amount, table + 16, 4);
  EXPECT_EQ(amount, 1250);
  EXPECT_EQ(h.uwEmployee, 2);
  EXPECT_EQ(GetCheckStatus(ctx_, number, 1, table, nullptr, 2), 1);
  // Check 12 belongs to employee 2, so asking for employee 2 gives 1 and asking for employee 1 is
  // refused.
  EXPECT_EQ(GetCheckStatus(ctx_, number, 1, table, nullptr, 1), -301);
  // Replaces the two state bits and keeps the other bits of the byte. The query then has to report
  // 2 and not set the state back to 1.
  table[22] = uint8_t((table[22] & ~3) | 2);
  EXPECT_EQ(GetCheckStatus(ctx_, number, 1, table, nullptr, 0), 2) << "printed stays printed";
}

// A master elsewhere answers the exists query without -15: the header it
// sends back says whether the check is there.
TEST_F(CheckOpenTest, TableMapStatusFromAnotherMaster) {
  // Makes register 2 the master of the first track, so the query goes to the handler set below and
  // not to the local store.
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 2), 0);
  // Static, so that the lambda can read it without a capture.
  static bool there = false;
  SetCheckRemote([](remote_global*, int, int, int, int op, uint8_t* head) {
    EXPECT_EQ(op, kChkOpExists);
    auto* h = reinterpret_cast<check_head*>(head);
    if (!there) {
      // The handler returns 0 in both cases; this mark in the table number is what tells the
      // caller that the check is absent.
      h->aubTable[0] = kChkNotInFile;
      return 0;
    }
    h->uwGuests = 3;
    h->slTotal = 700;
    h->uwEmployee = 1;
    return 0;
  });
  uint8_t number[5];
  PutNo(number, 12);
  uint8_t table[52] = {};
  EXPECT_EQ(GetCheckStatus(ctx_, number, 1, table, nullptr, 0), 0);
  there = true;
  EXPECT_EQ(GetCheckStatus(ctx_, number, 1, table, nullptr, 0), 1);
  EXPECT_EQ(table[12], 3);
  EXPECT_EQ(GetCheckStatus(ctx_, number, 1, table, nullptr, 1), 1);
  SetCheckRemote(nullptr);
}

TEST_F(CheckOpenTest, OptionMarks) {
  Fkey(kRecall1, 0x02 | 0x04 | 0x20);
  // With a last argument of 0 the seat requirement is set but the table and guest requirements are
  // not; with 1 those two are set as well.
  ChkTrkOpts(ctx_, 0, 0);
  EXPECT_TRUE(ctx_->ubSeatState & kSeatRequired);
  EXPECT_EQ(ctx_->xTransOpt.ubFlags & (kTransOptTableReq | kTransOptGuestReq), 0);
  ChkTrkOpts(ctx_, 0, 1);
  EXPECT_EQ(ctx_->xTransOpt.ubFlags & (kTransOptTableReq | kTransOptGuestReq), kTransOptTableReq | kTransOptGuestReq);
}

}  // namespace

// The title of an open check on a pole display: its number on the first
// line, its total on the second.
namespace {

TEST_F(PoleDisplayTest, ACheckTitleShowsItsNumberAndTotalOnTwoLines) {
  Pty& pole = Pole(1, kPoleEpson);
  Open();
  char title[64];
  // Without a check header the title comes from the context, where no sale has begun, so the total
  // is 0.00.
  GetChkDspTitle(ctx_, nullptr, title);
  EXPECT_EQ(std::string(ctx_->acPole1[0]).substr(0, 1), "#");
  EXPECT_EQ(std::string(ctx_->acPole2[0]), "TOTAL     0.00");
  const std::string line1 = kEsc40 + ctx_->acPole1[0] + "\n\r";
  // The total text has 14 characters; the six spaces in front bring the line to 20.
  const std::string line2 = Sp(6) + "TOTAL     0.00\n\r";
  EXPECT_EQ(Got(pole, line1 + line2), line1 + line2);
}

}  // namespace
