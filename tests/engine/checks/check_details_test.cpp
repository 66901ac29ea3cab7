// Table, guests and alpha text of a check as the cashier keys them, the
// store key's tax exemption of stored lines, and the delivery account block.
#include "engine/checkfile/delivery_accounts.h"
#include "engine/checks/check_details.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/paper.h"
#include "engine/checkfile/check_store.h"
#include "engine/register_fixture.h"
#include "engine/sale/itemizer.h"
#include "store/employee_rec.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/reg_num.h"
#include "support/devices/paper.h"

namespace {

constexpr int kTable1 = 219, kTable2 = 220, kGuest = 56, kAlpha = 250, kStoreChk1 = 214, kEmployee1 = 40;
constexpr int kLines = 50;  // lines per check of the default allocation
constexpr uint8_t kPermTableTransfer = 0x40, kPermEditAny = 0x02;  // permission byte 2

// Packs a number into five bytes of BCD from the last byte up, two digits a pass: 409 gives 0x04
// in p[3] and 0x09 in p[4]. Digits beyond the tenth are dropped.
void PutNo(uint8_t* p, uint64_t v) {
  for (int i = 4; i >= 0; --i, v /= 100) p[i] = uint8_t((v / 10 % 10) << 4 | v % 10);
}
// Two BCD bytes, so 1234 becomes 0x12 0x34. The thousands digit is not reduced modulo 10, so v
// must not exceed 9999.
void PutTable(uint8_t* p, int v) {
  p[0] = uint8_t((v / 1000) << 4 | (v / 100 % 10));
  p[1] = uint8_t((v / 10 % 10) << 4 | v % 10);
}

// Tests act on the register in two ways: Key() presses a key as the cashier would, while Handle()
// calls one key function directly with the context prepared by hand. Checks are made in the store
// through a separate buffer, so they do not touch the sale's check buffer until a test opens one.
class CheckDetailsTest : public RegisterTest {
 protected:
  // The check register option has to be set before a test makes a check, because without a master
  // the track cannot be asked. The closing Lines() drops what the sign-on showed, so a test later
  // reads its own output only.
  void SetUp() override {
    RegisterTest::SetUp();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    ASSERT_EQ(Key(kEmployee1, "1"), 0);
    Lines();
  }

  // Check `number` stored on track 1 with a table, free of any hold.
  void Make(uint64_t number, int table, int employee = 1, int32_t total = 0) {
    // The store calls below are told kLines lines, so the buffer has room for the header and that
    // many records, all zero.
    std::vector<uint8_t> b(kCheckHeadSize + kLines * kItemRecSize);
    auto* h = reinterpret_cast<check_head*>(b.data());
    PutNo(h->aubNumber, number);
    h->uwEmployee = uint16_t(employee);
    h->slTotal = total;
    ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, 197, 1, kChkOpCreate, b.data(), 0, kLines, 0), 0);
    // The check is created without a table; the table reaches the stored header with the store
    // call, which also leaves the check free.
    PutTable(h->aubTable, table);
    ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, 197, 1, kChkOpStore, b.data(), 0, kLines, 0), 0);
  }
  // Opens check `number` into the sale as a check key does.
  void OpenInSale(uint64_t number) {
    // Only the number is given. Table, owner and balance in the header come from the store when
    // the check is opened, which is why the context fields are copied from the header afterwards.
    std::memset(ctx_->pubPbal, 0, kCheckHeadSize);
    PutNo(Head()->aubNumber, number);
    ASSERT_GE(MngCheck(ctx_, F_CHK_TBL1, 197, kChkOpOpen, ctx_->pubPbal), 0);
    // These marks are set by hand to the state a table key recall leaves. The check's lines are
    // not loaded into the sale.
    ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = 1;
    ctx_->ubCheckTrack = 0;
    std::memcpy(ctx_->aubCheckNo, Head()->aubNumber, 5);
    std::memcpy(ctx_->aubTableNo, Head()->aubTable, 2);
    ctx_->ubState = ctx_->ubPreState = ST_START;
  }
  // The stored header of check `number`.
  check_head Stored(uint64_t number) {
    uint8_t b[kCheckHeadSize] = {};
    auto* h = reinterpret_cast<check_head*>(b);
    PutNo(h->aubNumber, number);
    // -15 is the answer for a check that exists. Asked as terminal 1, it is also the answer while
    // this terminal holds the check, so the hold can be inspected without disturbing it.
    EXPECT_EQ(CheckHandle(ctx_, F_CHK_TBL1, 197, 1, kChkOpExists, b, 0, 0, 0), -15);
    return *h;
  }
  check_head* Head() { return reinterpret_cast<check_head*>(ctx_->pubPbal); }
  static int TableOf(const uint8_t t[2]) {
    return (t[0] >> 4) * 1000 + (t[0] & 15) * 100 + (t[1] >> 4) * 10 + (t[1] & 15);
  }
  // Replaces the whole permission byte in the context, so rights given by an earlier call are
  // gone. The authority file is not changed.
  void Permit(uint8_t bits) { ctx_->aubAuth[kAuthPermBase + 2] = bits; }
  int Handle(int (*fn)(remote_global*, key_event*), int code, const char* digits, int sub = 0) {
    key_event ev = Event(code, digits, sub);
    // The decimal point flag is set here from the digits text, so "1.5" reaches the function as an
    // entry with a point.
    if (std::strchr(digits, '.')) ev.ubFlags |= kKeyEvDecimalPoint;
    return fn(ctx_, &ev);
  }
  itemz_rec* Line(int i) { return ItemRec(ctx_->pxItemzTbl, i); }
  int Count() const { return ctx_->pxItemzTbl->count; }
  // The text takes bytes 30 to 44 of the line. A text of 15 characters fills them without a
  // terminator, so the length is bounded.
  static std::string TextOf(const itemz_rec* r) {
    const char* t = reinterpret_cast<const char*>(r) + 30;
    return std::string(t, strnlen(t, 15));
  }
  // Records count from 0, so key 250 is record 249. The record is read first and written back with
  // one byte changed, which keeps the key's other settings.
  static void AlphaOptions(uint8_t status1) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, kAlpha - 1, 1, &k), 1);
    k.ubStatus1 = status1;
    ASSERT_EQ(PutFileRec(F_FUNCKEY, kAlpha - 1, 1, &k), 0);
  }
  // Preset n is display message record 290 + n - 1, so preset 3 is record 292.
  static std::string Preset(int n) {
    char rec[28] = {};
    GetFileRec(F_DISP_MSG, uint16_t(290 + n - 1), 1, rec);
    return std::string(rec, strnlen(rec, 15));
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (int i = 0; i < Count(); ++i)
      if (Line(i)->ubType == ITM_TEXT) out.push_back(TextOf(Line(i)));
    return out;
  }
};

TEST_F(CheckDetailsTest, TableDigitsAreOneToFourWithoutLeadingZero) {
  struct Case {
    const char* digits;
    int rc;
  } cases[] = {{"012", -4}, {"", -4}, {"12345", -4}, {"1.5", -4}, {"0", -4}, {"9999", 0}, {"12", 0}};
  for (const Case& c : cases) {
    // An accepted number starts a sale and sets the table, so state and table are put back for
    // each case. A refused entry must then leave the table at 0.
    ctx_->ubState = ctx_->ubPreState = ST_READY;
    std::memset(ctx_->aubTableNo, 0, 2);
    EXPECT_EQ(Handle(ChkFuncTable, kTable1, c.digits), c.rc) << c.digits;
    if (c.rc == 0) EXPECT_EQ(TableOf(ctx_->aubTableNo), std::atoi(c.digits)) << c.digits;
    else EXPECT_EQ(TableOf(ctx_->aubTableNo), 0) << c.digits;
  }
}

TEST_F(CheckDetailsTest, TableWithoutCheckStartsTableOnlySale) {
  ASSERT_EQ(Key(kTable2, "12"), 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(TableOf(ctx_->aubTableNo), 12);
  // The track is counted from 0: the second table key gives 1.
  EXPECT_EQ(ctx_->ubCheckTrack, 1);
  EXPECT_EQ(ctx_->ubChkOpen1, 0);
}

TEST_F(CheckDetailsTest, TableKeyRecallsTheTablesCheck) {
  // The signed-on employee owns check 1, so the recall must work without any permission. Check 2
  // at table 13 shows that the table decides which check is taken.
  Permit(0);
  Make(1, 12);
  Make(2, 13);
  ASSERT_EQ(Key(kTable1, "12"), 0);
  EXPECT_EQ(ctx_->ubChkOpen1, 1);
  EXPECT_EQ(ctx_->ubChkOpen2, 1);
  EXPECT_EQ(ctx_->ubRecallMark, 1);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(ctx_->aubCheckNo[4], 0x01);
  EXPECT_EQ(TableOf(ctx_->aubTableNo), 12);
  // The hold above its two low bits is 1 while this terminal has the check open and 0 once it is
  // released.
  EXPECT_EQ(Stored(1).ubHold >> 2, 1);
}

// A refusal has to undo the whole recall: the hold, both open marks, number, table and previous
// balance. The key is pressed outside a sale, inside one, and finally with the permission.
TEST_F(CheckDetailsTest, TableCheckOfAnotherEmployeeIsReleasedAndLeftOutOfTheSale) {
  Permit(0);
  Make(1, 12, 2, 500);
  EXPECT_EQ(Key(kTable1, "12"), -83);
  EXPECT_EQ(Stored(1).ubHold >> 2, 0) << "released";
  EXPECT_EQ(ctx_->ubChkOpen1, 0);
  EXPECT_EQ(ctx_->ubChkOpen2, 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(TableOf(ctx_->aubTableNo), 0);
  EXPECT_EQ(std::vector<uint8_t>(ctx_->aubCheckNo, ctx_->aubCheckNo + 5), std::vector<uint8_t>(5, 0));
  EXPECT_EQ(ctx_->slPrevBal, 0);
  EXPECT_EQ(Count(), 0);
  // Pressed in a sale, the refused check leaves the sale's own lines alone.
  ASSERT_EQ(Key(167, "3"), 0);  // PLU 3
  EXPECT_EQ(Key(kTable1, "12"), -83);
  EXPECT_EQ(Stored(1).ubHold >> 2, 0) << "released";
  EXPECT_EQ(ctx_->ubChkOpen2, 0);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(ctx_->slPrevBal, 0);
  ASSERT_EQ(Key(18), 0);  // CASH
  // With the right to edit any check the same key then takes it, once.
  Permit(kPermEditAny);
  ASSERT_EQ(Key(kTable1, "12"), 0);
  EXPECT_EQ(ctx_->ubChkOpen2, 1);
  // The balance is 500, not 1000 or 1500, so neither of the two refused presses left its amount
  // behind.
  EXPECT_EQ(ctx_->slPrevBal, 500);
}

TEST_F(CheckDetailsTest, TableOfAnotherTrackIsRefusedWithCheckOpen) {
  Make(1, 5);
  OpenInSale(1);
  EXPECT_EQ(Handle(ChkFuncTable, kTable2, "7"), -132);
  EXPECT_EQ(TableOf(ctx_->aubTableNo), 5);
}

TEST_F(CheckDetailsTest, PreviousBalanceOnlyJustSetsTable) {
  // Only the first open mark is set and no check is made in the store, so the table must be
  // accepted without a stored check to update.
  ctx_->ubChkOpen1 = 1;
  ctx_->ubChkOpen2 = 0;
  ctx_->ubState = ST_START;
  ASSERT_EQ(Handle(ChkFuncTable, kTable1, "44"), 0);
  EXPECT_EQ(TableOf(ctx_->aubTableNo), 44);
}

TEST_F(CheckDetailsTest, TableTakenByAnotherCheckUnlessMultipleAllowed) {
  SetStatus(197, 0);
  Make(1, 5);
  Make(2, 7);
  OpenInSale(1);
  // The transfer right is given so that the refusal below can only come from the table being
  // taken.
  Permit(kPermTableTransfer);
  EXPECT_EQ(Handle(ChkFuncTable, kTable1, "7"), -15);
  EXPECT_EQ(TableOf(ctx_->aubTableNo), 5);
  EXPECT_EQ(TableOf(Stored(1).aubTable), 5);

  SetStatus(197, 0x08);  // "MULTIPLE CHECKS ALLOWED FOR EACH TABLE"
  ASSERT_EQ(Handle(ChkFuncTable, kTable1, "7"), 0);
  EXPECT_EQ(TableOf(ctx_->aubTableNo), 7);
  EXPECT_EQ(TableOf(Head()->aubTable), 7);
}

TEST_F(CheckDetailsTest, FreeTableMovesTheCheckAndClearsTheTableMark) {
  SetStatus(197, 0);
  Make(1, 5);
  OpenInSale(1);
  Permit(kPermTableTransfer);
  // The mark is set beforehand to show that a successful change clears it. The new table must then
  // agree in three places: the context, the check buffer and the stored header.
  ctx_->xTransOpt.ubFlags |= kTransOptTableReq;
  ASSERT_EQ(Handle(ChkFuncTable, kTable1, "9"), 0);
  EXPECT_EQ(TableOf(ctx_->aubTableNo), 9);
  EXPECT_EQ(TableOf(Head()->aubTable), 9);
  EXPECT_EQ(TableOf(Stored(1).aubTable), 9);
  EXPECT_EQ(ctx_->xTransOpt.ubFlags & kTransOptTableReq, 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
}

// A change refused for want of the table transfer permission writes
// nothing: the stored check keeps its table and stays held as it was.
TEST_F(CheckDetailsTest, RefusedTableChangeLeavesStoredCheckAsItWas) {
  SetStatus(197, 0);
  Make(1, 5);
  OpenInSale(1);
  Permit(kPermEditAny);
  const check_head before = Stored(1);
  // Makes sure the check really is held; otherwise the comparison of the holds below would also
  // pass for a free check.
  ASSERT_EQ(before.ubHold >> 2, 1);
  EXPECT_EQ(Handle(ChkFuncTable, kTable1, "9"), -92);
  const check_head after = Stored(1);
  EXPECT_EQ(TableOf(after.aubTable), 5);
  EXPECT_EQ(after.ubHold, before.ubHold);
  EXPECT_EQ(TableOf(ctx_->aubTableNo), 5);
  EXPECT_EQ(TableOf(Head()->aubTable), 5);
  // Table 9 is still free for another check.
  Make(3, 0);
  // Asks the store directly whether check 3 could take table 9. -36 is the answer for a free
  // table, so it would differ if the refused change had already been written.
  uint8_t req[kCheckHeadSize] = {};
  PutNo(reinterpret_cast<check_head*>(req)->aubNumber, 3);
  PutTable(reinterpret_cast<check_head*>(req)->aubTable, 9);
  EXPECT_EQ(CheckHandle(ctx_, F_CHK_TBL1, 197, 1, kChkOpTable, req, 0, 0, 0), -36);
}

TEST_F(CheckDetailsTest, GuestCount) {
  struct Case {
    const char* digits;
    int rc;
    int guests;
  } cases[] = {{"0", -51, 3}, {"10000", -51, 3}, {"1.5", -4, 3}, {"1", 0, 1}, {"9999", 0, 9999}};
  // Each case starts from 3 guests, so a refused entry must still show 3. The accepted range is 1
  // to 9999, tested at both ends and just outside them.
  for (const Case& c : cases) {
    ctx_->uwGuests = 3;
    EXPECT_EQ(Handle(ChkFuncGuest, kGuest, c.digits), c.rc) << c.digits;
    EXPECT_EQ(ctx_->uwGuests, c.guests) << c.digits;
  }
  ASSERT_EQ(Key(kGuest, "4"), 0);
  EXPECT_EQ(ctx_->uwGuests, 4);
  EXPECT_EQ(ctx_->ubState, ST_START);
}

TEST_F(CheckDetailsTest, AlphaLineLayout) {
  ctx_->ubCurrentSeat = 3;
  // Void mode is on only during the call; the line must take over the mode, seat and main group
  // the context has at that moment.
  ctx_->ubVoidMode = 1;
  ctx_->ubLastMainGroup = 7;
  ASSERT_EQ(RegFuncAlphaSub(ctx_, "NO ONIONS PLEASE TODAY", 2, 1), 0);
  ctx_->ubVoidMode = 0;
  ASSERT_EQ(Count(), 1);
  const itemz_rec* r = Line(0);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(r);
  EXPECT_EQ(r->ubType, ITM_TEXT);
  EXPECT_EQ(r->ubFlag4, 4);
  EXPECT_EQ(r->ubSeat, 3);
  EXPECT_EQ(r->ubFlag3 & kItm3VoidMode, kItm3VoidMode);
  // The key code 250 is stored low byte first, in bytes 28 and 29. The 22-character text is cut to
  // the 15 that fit before byte 45.
  EXPECT_EQ(b[28] | b[29] << 8, 250);
  EXPECT_EQ(TextOf(r), "NO ONIONS PLEAS");
  EXPECT_EQ(b[45], 7);
  EXPECT_EQ(b[46] & 1, 1);
  EXPECT_EQ(ctx_->ubState, ST_START);
}

// In this state the text goes to the context and the display, cut from 16 to 15 characters, and no
// line may enter the sale.
TEST_F(CheckDetailsTest, AlphaInPaidOutIsShownNotRegistered) {
  ctx_->ubState = ctx_->ubPreState = ST_RAPO;
  ASSERT_EQ(RegFuncAlphaSub(ctx_, "INVOICE 12345678", 0, 0), 0);
  EXPECT_EQ(Count(), 0);
  EXPECT_STREQ(ctx_->acRapoAlpha, "INVOICE 1234567");
  EXPECT_EQ(bridge_.RegLine(2), "INVOICE 1234567");
}

TEST_F(CheckDetailsTest, AlphaKeyFreeEntry) {
  AlphaOptions(0);
  bridge_.QueueAnswer("EXTRA HOT");
  ASSERT_EQ(Key(kAlpha), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{"EXTRA HOT"});
  // Reading the output empties it, so it is kept for both the check and the failure message.
  const auto shown = Lines();
  EXPECT_TRUE(Has(shown, "alpha ALPHA MESSAGE: -> EXTRA HOT")) << ::testing::PrintToString(shown);

  AlphaOptions(0x40);  // "DO NOT ALLOW MANUAL ALPHA ENTRY"
  EXPECT_EQ(Key(kAlpha), -39);
  EXPECT_EQ(Count(), 1);
}

TEST_F(CheckDetailsTest, AlphaKeyMultipleLinesUntilClosed) {
  AlphaOptions(0x02);  // "PERMIT MULTIPLE LINES"
  // Answers must be queued before the key is pressed. "cancel" ends the questions, adds no line of
  // its own and still lets the key answer 0.
  for (const char* a : {"ONE", "TWO", "cancel"}) bridge_.QueueAnswer(a);
  ASSERT_EQ(Key(kAlpha), 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"ONE", "TWO"}));
  EXPECT_EQ(ctx_->ubState, ST_START);
}

TEST_F(CheckDetailsTest, AlphaKeyPresets) {
  AlphaOptions(0x04);  // "USE PRE-DEFINED ALPHA DESCRIPTOR"
  // The expected text is read from the file, so the test does not depend on the wording of the
  // preset.
  const std::string third = Preset(3);
  bridge_.QueueAnswer("3");
  ASSERT_EQ(Key(kAlpha), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{third});

  AlphaOptions(0x04 | 0x40);
  // With manual entry barred, answer 0 gets the same -39 as free entry does, while closing the
  // menu is no error. Neither adds a line.
  bridge_.QueueAnswer("0");
  EXPECT_EQ(Key(kAlpha), -39);
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(Key(kAlpha), 0);
  EXPECT_EQ(Count(), 1);
}

// A preset being replaced is not registered; the menu comes back, and a
// closed number question goes back to the menu too.
TEST_F(CheckDetailsTest, AlphaKeyReplacesPreset) {
  AlphaOptions(0x04 | 0x80);  // presets, "ALLOW ON SCREEN ALPHATEXT EDIT"
  // The first "0" asks to replace a preset and "cancel" closes the number question, which returns
  // to the menu. The second "0" with "2" and the text replaces preset 2, and the last "cancel"
  // closes the menu. No answer may be left over at the end.
  for (const char* a : {"0", "cancel", "0", "2", "BIRTHDAY CAKE", "cancel"}) bridge_.QueueAnswer(a);
  ASSERT_EQ(Key(kAlpha), 0);
  EXPECT_EQ(Preset(2), "BIRTHDAY CAKE");
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(ctx_->ubAlphaPreset, 0);
  EXPECT_EQ(bridge_.PendingAnswers(), 0u);
}

TEST_F(CheckDetailsTest, ExemptTaxClearsStoredPluTaxBits) {
  // Tax n is bit n of the key's status but bit n-1 of a line, so taxes 1 and 3 clear the mask
  // 0x05: 0x07 becomes 0x02 and 0x3F becomes 0x3A. uwLines limits the work to the first three
  // records.
  SetStatus(kStoreChk1, 0x02 | 0x08);  // "EXEMPT TAX": taxes 1 and 3
  std::vector<uint8_t> b(kCheckHeadSize + 4 * kItemRecSize);
  auto* h = reinterpret_cast<check_head*>(b.data());
  auto* l = reinterpret_cast<itemz_rec*>(b.data() + kCheckHeadSize);
  l[0].ubType = ITM_PLU, l[0].ubTax = 0x07;
  l[1].ubType = ITM_PLU2, l[1].ubTax = 0x3F;
  l[2].ubType = ITM_TEXT, l[2].ubTax = 0xFA;  // code 250 of a text line
  l[3].ubType = ITM_PLU, l[3].ubTax = 0x3F;   // beyond the check's lines
  h->uwLines = 3;
  ExemptItmezTax(ctx_, h, kStoreChk1);
  EXPECT_EQ(l[0].ubTax, 0x02);
  EXPECT_EQ(l[1].ubTax, 0x3A);
  EXPECT_EQ(l[2].ubTax, 0xFA);
  EXPECT_EQ(l[3].ubTax, 0x3F);
}

TEST_F(CheckDetailsTest, DeliveryRemembersAtMost48Plus) {
  xDelivery = delivery_rec{};
  uint8_t code[9] = {};
  for (int i = 1; i <= 48; ++i) {
    code[8] = uint8_t(i);
    ASSERT_EQ(UpDeliveryItem(code), 0);
  }
  // With all 48 places used, a PLU already kept is still accepted; only a new one is refused, and
  // the list stays as it was.
  code[8] = 5;
  EXPECT_EQ(UpDeliveryItem(code), 0);  // already kept
  code[8] = 49;
  EXPECT_EQ(UpDeliveryItem(code), -5);
  EXPECT_EQ(uint16_t(xDelivery.uwPluCnt), 48);
  EXPECT_EQ(xDelivery.aubPlu[47][8], 48);
}

// The PLUs of a delivery check that were sold go into the account once each;
// a new account gets the next receipt's number as its docket.
TEST_F(CheckDetailsTest, DeliveryOrderUpdatesItsAccount) {
  // The allocation must give the delivery file room before the account can be written to it.
  alloc_para a = *MemAllocRec();
  a.uwDelivery = 5;
  ASSERT_GE(Apply(a), 0);
  xDelivery = delivery_rec{};
  PutNo(xDelivery.aubAccount, 3);
  ASSERT_EQ(PutFileRec(F_DELIVERY, 0, 1, &xDelivery), 0);
  auto plu = [](int code, uint8_t flag2 = 0) {
    itemz_rec r{};
    r.ubType = ITM_PLU;
    r.aubCode[8] = uint8_t(code);
    r.ubFlag2 = flag2;
    return r;
  };
  std::memset(ctx_->pubPbal, 0, kCheckHeadSize + kItemRecSize);
  Head()->uwLines = 1;
  const itemz_rec stored = plu(0x11);
  std::memcpy(ctx_->pubPbal + kCheckHeadSize, &stored, sizeof stored);
  // Of these lines only 0x12 adds to the account: 0x13 is voided, 0x14 returned, 0x15 corrected,
  // and 0x11 is already in the stored check. The account therefore ends with two PLUs, the check's
  // 0x11 first and then 0x12.
  const itemz_rec sale[] = {plu(0x12), plu(0x13, kItm2PvVoid), plu(0x11), plu(0x14, kItm2Return),
                            plu(0x15, kItm2Corrected)};
  for (int i = 0; i < 5; ++i) std::memcpy(ItemRec(ctx_->pxItemzTbl, i), &sale[i], sizeof sale[i]);
  ctx_->pxItemzTbl->count = 5;
  ctx_->ubDeliveryOpen = 1;
  ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = 1;

  ASSERT_EQ(UpdateDelivery(ctx_), 0);
  delivery_rec written{};
  ASSERT_EQ(GetFileRec(F_DELIVERY, 0, 1, &written), 1);
  EXPECT_EQ(uint16_t(written.uwPluCnt), 2);
  EXPECT_EQ(written.aubPlu[0][8], 0x11);
  EXPECT_EQ(written.aubPlu[1][8], 0x12);
  EXPECT_EQ(uint32_t(written.ulDocket), GetConsNo(ctx_) + 1);

  // A count of 2 and an amount of 350 are posted twice, giving 4 and 700, in BCD 0x04 and 0x07
  // 0x00. The third call runs in training mode and must add nothing.
  ctx_->axFinCntl[73] = {2, 350};
  ASSERT_EQ(UpDeliverySale(ctx_), 0);
  ASSERT_EQ(UpDeliverySale(ctx_), 0);
  ctx_->ubTrainMode = 1;
  ASSERT_EQ(UpDeliverySale(ctx_), 0);
  ctx_->ubTrainMode = 0;
  ASSERT_EQ(GetFileRec(F_DELIVERY, 0, 1, &written), 1);
  const uint8_t sales[5] = {0, 0, 0, 0, 0x04}, amount[6] = {0, 0, 0, 0, 0x07, 0x00};
  EXPECT_EQ(std::memcmp(written.aubSales, sales, 5), 0);
  EXPECT_EQ(std::memcmp(written.aubAmount, amount, 6), 0);
}

TEST_F(CheckDetailsTest, CustomerBlockOnReceipt) {
  xDelivery = delivery_rec{};
  PutNo(xDelivery.aubAccount, 42);
  std::memcpy(xDelivery.acSurname, "SMITH", 5);
  std::memcpy(xDelivery.acAddress, "1 HIGH ST", 9);
  std::memcpy(xDelivery.acEmail, "a.very.long.name@example.com", 28);
  const uint8_t birth[4] = {0x03, 0x15, 0x19, 0x80};
  std::memcpy(xDelivery.aubBirth, birth, 4);
  // Printed once with the default date order and once with the year first, so the paper holds both
  // forms of the same BCD birth date.
  PrintCustomerInfo(ctx_, nullptr, 0);
  ASSERT_EQ(SetOpt(print::kDatePrint, 2), 0);  // YYMMDD
  PrintCustomerInfo(ctx_, nullptr, 0);
  const std::string paper = Paper(13);
  EXPECT_NE(paper.find("ACCOUNT NO          : 0000000042"), std::string::npos) << paper;
  EXPECT_NE(paper.find("SURNAME             SMITH"), std::string::npos) << paper;
  EXPECT_NE(paper.find(std::string(31, ' ') + "1 HIGH ST"), std::string::npos) << paper;
  EXPECT_NE(paper.find("\n          a.very.long.name@example.com"), std::string::npos) << paper;
  EXPECT_NE(paper.find("BIRTH DATE(MMDDYYYY) 03/15/1980"), std::string::npos) << paper;
  EXPECT_NE(paper.find("BIRTH DATE(MMDDYYYY) 1980/03/15"), std::string::npos) << paper;
}

TEST_F(CheckDetailsTest, OpenCheckOfEmployee) {
  EXPECT_EQ(IsThereOpenCheck(ctx_, 1), 0);
  Make(1, 5, 2);
  EXPECT_EQ(IsThereOpenCheck(ctx_, 1), 0);
  EXPECT_EQ(IsThereOpenCheck(ctx_, 2), 1);
  // An employee's checks that cannot be looked up must give an error, not 0, which would read as
  // having no open check.
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 0), 0);  // no master: the track cannot be asked
  EXPECT_EQ(IsThereOpenCheck(ctx_, 2), -73);
}

}  // namespace
