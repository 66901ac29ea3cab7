// ADD CHECK as the cashier meets it: stored guest checks combined into one
// payment, the summary lines, the refusals and what stays held on the
// check master.
#include "engine/checks/add_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/checkfile/check_store.h"
#include "engine/register_fixture.h"
#include "store/bcd.h"
#include "store/employee_rec.h"
#include "store/mem_alloc.h"
#include "store/options.h"

namespace {

constexpr int kAddCheck = 13, kRecall1 = 197, kStore1 = 214, kNew1 = 251, kTable1 = 219, kPlu = 167, kCash = 18,
              kClear = 24;

void PutNo(uint8_t* p, uint64_t v) {
  for (int i = 4; i >= 0; --i, v /= 100) p[i] = uint8_t((v / 10 % 10) << 4 | v % 10);
}

class AddCheckTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    SetCheckRemote(nullptr);
    // Employees 1 and 2 are at authority level 1, which may combine any check.
    for (int e : {1, 2}) Level(e, 1);
    Permission(1, 0x20);
    ASSERT_EQ(Key(40, "1"), 0);
    Lines();
  }

  static void Level(int employee, uint8_t level) {
    cashier_rec r{};
    ASSERT_EQ(GetFileRec(F_CASHIER, uint16_t(employee - 1), 1, &r), 1);
    r.ubAuthLevel = level;
    ASSERT_EQ(PutFileRec(F_CASHIER, uint16_t(employee - 1), 1, &r), 0);
  }
  static void Permission(int level, uint8_t byte2) {
    uint8_t a[kAuthRecSize] = {};
    ASSERT_EQ(GetFileRec(F_AUTH_OPT, uint16_t(level - 1), 1, a), 1);
    a[kAuthPermBase + 2] = byte2;
    ASSERT_EQ(PutFileRec(F_AUTH_OPT, uint16_t(level - 1), 1, a), 0);
  }
  // A check of track 1 rung with PLUs 1..n (1.00 each) and stored.
  void Stored(const char* number, int plus) {
    ASSERT_EQ(Key(kNew1, number), 0) << number;
    for (int i = 1; i <= plus; ++i) ASSERT_EQ(Key(kPlu, std::to_string(i).c_str()), 0);
    ASSERT_EQ(Key(kStore1), 0);
    Lines();
  }
  // -15 stored and free, -74 held by this terminal's sale, 0 absent (as terminal 2 sees it).
  int Exists(uint64_t number, check_head* out = nullptr) {
    uint8_t b[kCheckHeadSize] = {};
    PutNo(reinterpret_cast<check_head*>(b)->aubNumber, number);
    const int rc = CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 2, kChkOpExists, b, 0, 0, 0);
    if (out) std::memcpy(out, b, kCheckHeadSize);
    return rc;
  }
  // The sale-list rows written, deletions dropped: what the list shows at the end.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (const std::string& l : Lines()) {
      if (l.rfind("rowdel ", 0) == 0) ADD_FAILURE() << l;
      if (l.rfind("row ", 0) == 0) out.push_back(l);
    }
    return out;
  }
  static std::string ErrText(int code) {
    char text[64] = {};
    ErrorText(GetECRpxgp(), code, text, sizeof text);
    return text;
  }
  // A key refused with its error shown: the error line.
  std::string Refused(int code, const char* digits) {
    Lines();
    EXPECT_EQ(Key(code, digits), 0);
    const std::vector<std::string> errs = Tagged(Lines(), "err");
    return errs.size() == 1 ? errs[0] : "(" + std::to_string(errs.size()) + " errors)";
  }
  std::string Errors() {
    std::string out;
    for (const std::string& l : Tagged(Lines(), "err")) out += l + "\n";
    return out;
  }
  int Combined() const { return ctx_->xTransOpt.ubCombinedCnt; }
  // A stored check of track 1 made at the store: owner, table, guests, no lines.
  void Made(uint64_t number, int owner, int table = 0, uint16_t guests = 0) {
    std::vector<uint8_t> b(kCheckHeadSize + 10 * kItemRecSize, 0);
    auto* h = reinterpret_cast<check_head*>(b.data());
    PutNo(h->aubNumber, number);
    h->uwEmployee = uint16_t(owner);
    ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpCreate, b.data(), 0, 10, 0), 0) << number;
    h->aubTable[0] = uint8_t((table / 1000) << 4 | (table / 100 % 10));
    h->aubTable[1] = uint8_t((table / 10 % 10) << 4 | (table % 10));
    h->uwGuests = guests;
    ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpStore, b.data(), 0, 10, 0), 0) << number;
  }
};

TEST_F(AddCheckTest, TwoStoredChecksArePaidTogetherAndClosed) {
  Stored("101", 1);
  Stored("102", 2);
  ASSERT_EQ(Key(kAddCheck), 0);
  EXPECT_EQ(ctx_->ubState, ST_ADDCHK);
  ASSERT_EQ(Key(kRecall1, "101"), 0);
  ASSERT_EQ(Key(kRecall1, "102"), 0);
  EXPECT_EQ(Combined(), 2);
  EXPECT_EQ(ctx_->pxItemzTbl->count, 3);
  EXPECT_EQ(Exists(101), -74);
  EXPECT_EQ(Exists(102), -74);
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "row 0 ADD CHECK");
  EXPECT_EQ(rows[1], "row 1 TBL CHECK#     GST EMPL.TIME  BALANCE");
  // Table, check number, guests, owner, opening time and the check's own balance.
  EXPECT_EQ(rows[2].substr(0, 30), "row 2     101          01 EMPL");
  EXPECT_EQ(rows[2].substr(rows[2].size() - 10), "     $1.00");
  EXPECT_EQ(rows[3].substr(rows[3].size() - 10), "     $2.00");

  ASSERT_EQ(Key(kCash), 0);
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
  EXPECT_EQ(ctx_->slSaleTotal, 300);
  EXPECT_EQ(Exists(101), 0) << "paid checks leave the store";
  EXPECT_EQ(Exists(102), 0);
  EXPECT_EQ(Combined(), 0);
  EXPECT_EQ(ctx_->ubAddcFlags, 0);
  EXPECT_EQ(Errors(), "");
}

// A refused check key shows its error and leaves the adding as it was.
TEST_F(AddCheckTest, KeyRefusals) {
  // A STORE key counts only after a check was added.
  key_event store = Event(kStore1, "5");
  EXPECT_EQ(RegFuncAddc(ctx_, &store), -67);
  ASSERT_EQ(Key(kAddCheck), 0);
  Lines();
  // Table numbers: 1 to 4 digits, no leading zero, no decimals.
  for (const char* bad : {"0", "012", "12345"}) EXPECT_EQ(Refused(kTable1, bad), "err -4 BAD VALUE") << bad;
  EXPECT_EQ(Refused(kRecall1, "12345678901"), "err -89 " + ErrText(-89));
  EXPECT_EQ(RegFuncAddc(ctx_, &store), -999);
  EXPECT_EQ(Errors(), "err -67 WRONG SEQUENCE\n");
  EXPECT_EQ(ctx_->ubState, ST_ADDCHK);
  // A track without a check master: before any check the adding ends.
  EXPECT_EQ(Key(kRecall1 + 1, "7"), -90);
  EXPECT_EQ(ctx_->ubState, ST_READY);
}

TEST_F(AddCheckTest, NoCheckAfterATip) {
  Made(101, 1);
  Made(102, 1);
  ASSERT_EQ(Key(kAddCheck), 0);
  ASSERT_EQ(Key(kRecall1, "101"), 0);
  ctx_->ubAddcFlags |= kAddcTip;  // as the tip key leaves it
  EXPECT_EQ(Refused(kRecall1, "102"), "err -67 WRONG SEQUENCE");
  EXPECT_EQ(Exists(102), -15) << "not opened";
  EXPECT_EQ(Exists(101), -74) << "still combined";
}

// A check listed twice or an eleventh check: refused, and held by this
// terminal exactly as before.
TEST_F(AddCheckTest, DuplicateAndEleventhCheck) {
  alloc_para a = *MemAllocRec();
  a.aulTrackChecks[0] = 20;
  ASSERT_GE(Apply(a), 0);
  for (int n = 1; n <= 11; ++n) Made(100 + n, 1);
  ASSERT_EQ(Key(kAddCheck), 0);
  ASSERT_EQ(Key(kRecall1, "101"), 0);
  EXPECT_EQ(Refused(kRecall1, "101"), "err -15 " + ErrText(-15));
  EXPECT_EQ(Exists(101), -74) << "still held for the list";
  for (int n = 2; n <= 10; ++n) ASSERT_EQ(Key(kRecall1, std::to_string(100 + n).c_str()), 0) << n;
  EXPECT_EQ(Combined(), 10);
  EXPECT_EQ(Refused(kRecall1, "111"), "err -5 " + ErrText(-5));
  EXPECT_EQ(Exists(111), -15) << "not held";
  EXPECT_EQ(Combined(), 10);

  // CLEAR gives every listed check back to its master.
  Key(kClear);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(Exists(100 + n), -15) << n;
}

TEST_F(AddCheckTest, UnknownNumberOpensANewCheckForTheEmployee) {
  ASSERT_EQ(Key(kAddCheck), 0);
  Lines();
  ASSERT_EQ(Key(kRecall1, "555"), 0);
  EXPECT_TRUE(Has(Lines(), "box NOTIFICATION: NEW CHECK OPENED"));
  check_head h{};
  ASSERT_EQ(Exists(555, &h), -74);
  EXPECT_EQ(h.uwEmployee, 1);
  EXPECT_EQ(ctx_->pxItemzTbl->count, 0);
  EXPECT_EQ(Combined(), 1);
}

TEST_F(AddCheckTest, OnlyAnEmployeeWhoMayCombineTheCheck) {
  Made(201, 1);
  Made(202, 2);
  // Level 1 may combine only its own checks.
  Permission(1, 0x08);
  ASSERT_EQ(Key(kAddCheck), 0);
  ASSERT_EQ(Key(kRecall1, "201"), 0);
  EXPECT_EQ(Refused(kRecall1, "202"), "err -62 " + ErrText(-62));
  EXPECT_EQ(Exists(202), -15) << "released";
  EXPECT_EQ(Combined(), 1);
  // With neither permission not even his own.
  Permission(1, 0);
  Made(203, 1);
  EXPECT_EQ(Refused(kRecall1, "203"), "err -62 " + ErrText(-62));
  EXPECT_EQ(Exists(203), -15);
}

// A refused check leaves the check added last in the buffer: STORE keeps the
// combined sale in that check, under its own owner.
TEST_F(AddCheckTest, StoreAfterARefusedCheckKeepsTheLastAddedCheck) {
  Made(201, 1);
  Made(202, 2);
  Stored("205", 1);
  Permission(1, 0x08);
  ASSERT_EQ(Key(kAddCheck), 0);
  ASSERT_EQ(Key(kRecall1, "201"), 0);
  ASSERT_EQ(Key(kRecall1, "205"), 0);
  EXPECT_EQ(Refused(kRecall1, "202"), "err -62 " + ErrText(-62));
  ASSERT_EQ(Key(kStore1), 0);
  check_head h{};
  EXPECT_EQ(Exists(201), 0) << "combined into 205";
  ASSERT_EQ(Exists(205, &h), -15);
  EXPECT_EQ(h.uwEmployee, 1);
  EXPECT_EQ(h.uwLines, 1);
  ASSERT_EQ(Exists(202, &h), -15);
  EXPECT_EQ(h.uwEmployee, 2);
}

// A check whose summary line cannot be made (its owner is not on file) is
// refused before it adds anything to the sale.
TEST_F(AddCheckTest, CheckOfAnOwnerNotOnFileLeavesTheSaleAsItWas) {
  Stored("101", 1);
  Made(102, 60000, 0, 4);
  ASSERT_EQ(Key(kAddCheck), 0);
  ASSERT_EQ(Key(kRecall1, "101"), 0);
  const uint16_t guests = ctx_->uwGuests;
  EXPECT_EQ(Refused(kRecall1, "102"), "err -51 " + ErrText(-51));
  EXPECT_EQ(ctx_->uwGuests, guests);
  EXPECT_EQ(Exists(102), -15) << "released";
  EXPECT_EQ(Combined(), 1);
}

// The check the handheld context has open is refused and stays held for it.
TEST_F(AddCheckTest, CheckOpenInTheHandheldContextStaysHeld) {
  Made(101, 1);
  std::vector<uint8_t> b(kCheckHeadSize + 10 * kItemRecSize, 0);
  PutNo(reinterpret_cast<check_head*>(b.data())->aubNumber, 101);
  ASSERT_GE(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpOpen, b.data(), 0, 10, 0), 0);
  remote_global* ord = GetORDpxgp();
  ord->ubChkOpen1 = 1;
  PutNo(ord->aubCheckNo, 101);
  ASSERT_EQ(Key(kAddCheck), 0);
  EXPECT_EQ(Refused(kRecall1, "101"), "err -74 " + ErrText(-74));
  ord->ubChkOpen1 = 0;
  std::memset(ord->aubCheckNo, 0, sizeof ord->aubCheckNo);
  EXPECT_EQ(Exists(101), -74) << "still held";
  EXPECT_EQ(Combined(), 0);
}

// Each summary line shows its own check: table, number and guests.
TEST_F(AddCheckTest, TableKeyAddsTheCheckOfTheTable) {
  Made(301, 1, 12, 3);
  Made(302, 1, 14, 2);
  ASSERT_EQ(Key(kAddCheck), 0);
  EXPECT_EQ(Refused(kTable1, "13"), "err -37 " + ErrText(-37));
  EXPECT_EQ(ctx_->ubState, ST_ADDCHK);
  ASSERT_EQ(Key(kTable1, "12"), 0);
  ASSERT_EQ(Key(kTable1, "14"), 0);
  EXPECT_EQ(ctx_->ubState, ST_ADDCHK);
  EXPECT_EQ(Exists(301), -74);
  EXPECT_EQ(Exists(302), -74);
  EXPECT_EQ(Combined(), 2);
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, 30), "row 2  12 301          31 EMPL");
  EXPECT_EQ(rows[1].substr(0, 30), "row 3  14 302          21 EMPL");
}

TEST_F(AddCheckTest, TableOfManyChecksIsChosenFromItsPagedList) {
  for (int n = 1; n <= 9; ++n) Made(400 + n, 1, 20);
  ASSERT_EQ(Key(kAddCheck), 0);
  Lines();
  for (const char* a : {"88888", "99999", "88888", "2"}) bridge_.QueueAnswer(a);
  ASSERT_EQ(Key(kTable1, "20"), 0);
  EXPECT_EQ(Tagged(Lines(), "checks").size(), 4u);
  EXPECT_EQ(Combined(), 1);
  EXPECT_EQ(ctx_->axCombChk[0].aubNo[4], 0x09) << "the second check of the second page";
  EXPECT_EQ(Exists(409), -74);
  EXPECT_EQ(Exists(408), -15);
  // A closed list adds nothing.
  bridge_.QueueAnswer("cancel");
  ASSERT_EQ(Key(kTable1, "20"), 0);
  EXPECT_EQ(Combined(), 1);
  EXPECT_EQ(ctx_->ubState, ST_ADDCHK);
}

TEST_F(AddCheckTest, AddcIdxTakesTheFirstFreeSlot) {
  uint8_t a[5] = {0, 0, 0, 0x01, 0x23}, b[5] = {0, 0, 0, 0x04, 0x56};
  EXPECT_EQ(GetAddcIdx(ctx_, a, 0), 0);
  EXPECT_EQ(GetAddcIdx(ctx_, a, 1), 1) << "another track is another check";
  EXPECT_EQ(GetAddcIdx(ctx_, a, 0), -15);
  std::memset(ctx_->axCombChk[0].aubNo, 0, 5);
  EXPECT_EQ(GetAddcIdx(ctx_, b, 0), 0);
  EXPECT_EQ(GetAddcIdx(ctx_, a, 1), -15);
}

}  // namespace
