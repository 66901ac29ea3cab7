// Delivery accounts: the account store, the copies to and from the other
// terminals, and the delivery keys with scripted answers.
#include "engine/checkfile/delivery_accounts.h"
#include "engine/checks/delivery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/checks/check_open.h"
#include "engine/checkfile/check_store.h"
#include "engine/register_fixture.h"
#include "engine/sale/itemizer.h"
#include "engine/core/key_codes.h"
#include "store/itemz.h"
#include "store/mem_alloc.h"
#include "store/options.h"

namespace {

// Kept as an int because it serves as a byte count throughout: whole-file snapshots, captured
// messages and expected zero files are all multiples of it.
constexpr int kRecSize = int(sizeof(delivery_rec));

using Number = std::array<uint8_t, 5>;

// Packs two decimal digits into each byte, lowest pair last, so 900 becomes 00 00 00 09 00. Digits
// above the tenth are dropped.
Number No(uint64_t v) {
  Number n{};
  for (int i = 4; i >= 0; --i, v /= 100) n[i] = uint8_t((v / 10 % 10) << 4 | v % 10);
  return n;
}

// The record starts as zeros, so a name shorter than the field stays terminated. A name that fills
// the field is cut to its size and gets no terminator.
delivery_rec Account(uint64_t number, const char* surname = "") {
  delivery_rec r{};
  const Number n = No(number);
  std::memcpy(r.aubAccount, n.data(), 5);
  std::memcpy(r.acSurname, surname, std::min(std::strlen(surname), sizeof r.acSurname));
  return r;
}

uint8_t* Bytes(delivery_rec& r) { return reinterpret_cast<uint8_t*>(&r); }

struct Sent {
  int reg, index;
  std::vector<uint8_t> rec;
};
std::vector<Sent> g_sent;

// Stands in for the line to the other terminals. The bytes are copied because the sender's pointer
// need not outlive the call, and 0 reports the send as done.
int Capture(int reg, int index, const uint8_t* rec) {
  g_sent.push_back({reg, index, std::vector<uint8_t>(rec, rec + kRecSize)});
  return 0;
}

class DeliveryTest : public RegisterTest {
 protected:
  // The send hook, the captured messages and xDelivery are globals that outlive a test, so they
  // are reset here. Otherwise a test could start with the account or the messages of the one
  // before it.
  void SetUp() override {
    RegisterTest::SetUp();
    g_sent.clear();
    SetDeliverySend(nullptr);
    xDelivery = delivery_rec{};
    ctx_->ubDeliveryOpen = 0;
  }
  void TearDown() override {
    SetDeliverySend(nullptr);
    RegisterTest::TearDown();
  }

  // Changes only the number of delivery accounts and leaves the rest of the current memory
  // allocation as it is. It has to run before Put or At, since the default allocation has no
  // delivery records.
  void Accounts(int count) {
    alloc_para a = *MemAllocRec();
    a.uwDelivery = uint16_t(count);
    ASSERT_GE(Apply(a), 0);
  }
  // Uses EXPECT because ASSERT cannot leave a function that returns a value. After a failed read
  // the test goes on with the record as it stands.
  static delivery_rec At(int index) {
    delivery_rec r{};
    EXPECT_EQ(GetFileRec(F_DELIVERY, uint16_t(index), 1, &r), 1);
    return r;
  }
  // Writes straight to the file, past DeliveryTableProc, so preparing a record neither asks a
  // question nor sends a copy.
  static void Put(int index, const delivery_rec& r) { ASSERT_EQ(PutFileRec(F_DELIVERY, uint16_t(index), 1, &r), 0); }
  // A snapshot of each slot, used or free. Comparing two of them shows a stray write in any field,
  // not just in the ones a test names.
  static std::vector<uint8_t> File() {
    const uint8_t* p = FileAddr(F_DELIVERY);
    return std::vector<uint8_t>(p, p + size_t(paxFileTab[F_DELIVERY].max) * kRecSize);
  }
  // The reverse of No, without a digit check. A free slot reads as 0, which is how the tests
  // recognise one.
  static uint64_t NumberOf(const delivery_rec& r) {
    uint64_t v = 0;
    for (uint8_t b : r.aubAccount) v = v * 100 + (b >> 4) * 10 + (b & 15);
    return v;
  }
  // As the tests use the operations, 0 finds, 2 updates, 1 and 3 delete, and 4 adds. An add picks
  // its own number, so its key is passed as 0. The record is input for an update and receives the
  // account on a find or an add.
  static int Proc(int op, uint64_t key, delivery_rec* rec) {
    const Number n = No(key);
    return DeliveryTableProc(op, n.data(), Bytes(*rec));
  }
  // The open check of the sale: number on track `track` (0..3).
  void OpenCheck(uint64_t number, int track) {
    // The track here counts from 0 while the option kDeliveryTrack counts from 1: with the option
    // at 2, a delivery check is one opened with track 1.
    ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = 1;
    ctx_->ubCheckTrack = uint8_t(track);
    const Number n = No(number);
    std::memcpy(ctx_->aubCheckNo, n.data(), 5);
  }
};

// Records are stored and sent to other terminals as raw bytes. A field that moves would make
// existing files and messages from other terminals read wrongly, even though the code still
// compiles.
TEST_F(DeliveryTest, RecordFieldsSitAtTheirOffsets) {
  const struct {
    size_t at, want;
  } fields[] = {
      {offsetof(delivery_rec, ulDocket), 5},       {offsetof(delivery_rec, acParkTime), 9},
      {offsetof(delivery_rec, acTitle), 13},       {offsetof(delivery_rec, acInitials), 25},
      {offsetof(delivery_rec, acSurname), 37},     {offsetof(delivery_rec, acAddress), 57},
      {offsetof(delivery_rec, acAddress2), 97},    {offsetof(delivery_rec, acSuburb), 127},
      {offsetof(delivery_rec, acPostCode), 157},   {offsetof(delivery_rec, acTelephone), 169},
      {offsetof(delivery_rec, aubLoyalty), 184},   {offsetof(delivery_rec, ubPriceLevel), 188},
      {offsetof(delivery_rec, acEmail), 189},      {offsetof(delivery_rec, aubBirth), 219},
      {offsetof(delivery_rec, uwPluCnt), 223},     {offsetof(delivery_rec, aubPlu), 225},
      {offsetof(delivery_rec, ubOrderState), 657}, {offsetof(delivery_rec, aubSales), 658},
      {offsetof(delivery_rec, aubAmount), 663},
  };
  for (const auto& f : fields) EXPECT_EQ(f.at, f.want);
}

TEST_F(DeliveryTest, WithoutAccountsEveryOperationIsRefused) {
  ASSERT_EQ(int(MemAllocRec()->uwDelivery), 0);
  delivery_rec r = Account(1);
  for (int op : {0, 1, 2, 3, 4}) EXPECT_EQ(Proc(op, 1, &r), -86) << op;
  EXPECT_EQ(RevDelivery(0, Bytes(r)), -86);
  EXPECT_EQ(DelDelivery(0, Bytes(r)), -86);
  EXPECT_EQ(DeliveryIrc(1, Bytes(r)), -86);
  // The refusal has to come before the question whether to add the account, because there is no
  // file to add it to.
  EXPECT_TRUE(Tagged(Lines(), "ask").empty());
}

// A line of the delivery list reads the account; a check without one
// shows no details and asks nothing, and no account is added.
TEST_F(DeliveryTest, AListLineNeverAddsAnAccount) {
  Accounts(3);
  ASSERT_EQ(SetOptBcd(smode::kDeliveryTrack, 1), 0);
  delivery_rec r = Account(15);
  std::memcpy(r.acSurname, "SMITH", 5);
  Put(0, r);
  check_head h{};
  // Account 15 exists and 42 does not, so the surname may appear in the first line only.
  for (uint64_t number : {15u, 42u}) {
    const Number n = No(number);
    std::memcpy(h.aubNumber, n.data(), 5);
    char line[128] = {};
    GetChkStr(reinterpret_cast<const uint8_t*>(&h), 0, line, 0, 72);
    EXPECT_EQ(std::string(line).find("SMITH") != std::string::npos, number == 15) << line;
  }
  EXPECT_TRUE(Tagged(Lines(), "ask").empty());
  // Slot 1 is the first free one, so an account added for 42 would show up here.
  EXPECT_EQ(NumberOf(At(1)), 0u);
}

TEST_F(DeliveryTest, FindOffersToAddAMissingAccount) {
  Accounts(3);
  delivery_rec r{};
  bridge_.QueueAnswer("no");
  // Declining gives -302, the same result as closing a dialog, and the file stays all zeros.
  EXPECT_EQ(Proc(0, 42, &r), -302);
  EXPECT_TRUE(Has(Lines(), "ask NOT EXIST / ADD NEW ACCOUNT? -> no"));
  EXPECT_EQ(File(), std::vector<uint8_t>(3 * kRecSize, 0));

  bridge_.QueueAnswer("yes");
  EXPECT_EQ(Proc(0, 42, &r), 0);
  EXPECT_EQ(NumberOf(r), 42u);
  EXPECT_EQ(NumberOf(At(0)), 42u);

  // Found: copied out with its index, nothing asked.
  Put(2, Account(77, "SMITH"));
  // Reading the lines also discards them, so the check below sees only what the next find puts out
  // and not the question answered above.
  Lines();
  // A find returns the slot index of the account, here 2. Zero is therefore a valid result, and
  // only negative values are failures.
  EXPECT_EQ(Proc(0, 77, &r), 2);
  EXPECT_STREQ(r.acSurname, "SMITH");
  EXPECT_TRUE(Tagged(Lines(), "ask").empty());
}

TEST_F(DeliveryTest, UpdateAndDeleteWorkOnTheMatchingRecordOnly) {
  Accounts(3);
  Put(1, Account(7));
  delivery_rec r = Account(7, "JONES");
  EXPECT_EQ(Proc(2, 7, &r), 1);
  EXPECT_STREQ(At(1).acSurname, "JONES");

  // A missing number, a record under another number or with bad fields
  // writes nothing.
  const std::vector<uint8_t> before = File();
  delivery_rec other = Account(8);
  EXPECT_EQ(Proc(2, 8, &other), -37);
  EXPECT_EQ(Proc(1, 8, &other), -37);
  delivery_rec moved = Account(9);
  // The key names account 7 but the record carries 9. Writing it would renumber the account, so it
  // is refused with -4, while a key that is not in the file gives -37.
  EXPECT_EQ(Proc(2, 7, &moved), -4);
  delivery_rec bad = Account(7);
  bad.uwPluCnt = kDeliveryPlus + 1;
  EXPECT_EQ(Proc(2, 7, &bad), -4);
  EXPECT_EQ(File(), before);

  // Deleting clears the whole record and not just its number, so nothing of the old customer is
  // left in the slot for the next account.
  EXPECT_EQ(Proc(3, 7, &r), 1);
  EXPECT_EQ(File(), std::vector<uint8_t>(3 * kRecSize, 0));
}

TEST_F(DeliveryTest, BadAccountNumbersAreRefused) {
  Accounts(2);
  delivery_rec r{};
  // Zero is what a free slot holds, so it cannot name an account. The other key ends in 1A, whose
  // low half is not a decimal digit.
  const Number zero{}, letter{0x00, 0x00, 0x00, 0x00, 0x1A};
  for (const Number& key : {zero, letter})
    for (int op : {0, 1, 2}) EXPECT_EQ(DeliveryTableProc(op, key.data(), Bytes(r)), -4) << op;
  EXPECT_TRUE(Tagged(Lines(), "ask").empty());
  EXPECT_EQ(File(), std::vector<uint8_t>(2 * kRecSize, 0));
}

TEST_F(DeliveryTest, AFullFileRefusesWithoutAsking) {
  Accounts(2);
  Put(0, Account(1));
  Put(1, Account(5));
  delivery_rec r{};
  // The lack of space is found before the question is put, so the cashier is not asked to add an
  // account that has no room. A find reports -5 here and an add -37.
  EXPECT_EQ(Proc(0, 3, &r), -5);
  EXPECT_EQ(Proc(4, 0, &r), -37);
  EXPECT_TRUE(Tagged(Lines(), "ask").empty());
}

TEST_F(DeliveryTest, AddGivesTheSlotPositionAsNumberUnlessItIsTaken) {
  Accounts(3);
  delivery_rec r{};
  for (uint64_t want : {1, 2, 3}) {
    // Unlike a find, an add returns 0 whichever slot it filled. The caller learns the number from
    // the record: slot 0 gives 1, slot 1 gives 2, slot 2 gives 3.
    EXPECT_EQ(Proc(4, 0, &r), 0);
    EXPECT_EQ(NumberOf(r), want);
    EXPECT_EQ(NumberOf(At(int(want - 1))), want);
  }
  EXPECT_EQ(Proc(4, 0, &r), -37);

  // Account 2 opened by hand in the first slot: 2 is taken, so the second
  // slot is passed over and the third gets 3.
  ASSERT_GE(ZeroFile(F_DELIVERY, 0), 0);
  Put(0, Account(2));
  EXPECT_EQ(Proc(4, 0, &r), 0);
  EXPECT_EQ(NumberOf(r), 3u);
  EXPECT_EQ(NumberOf(At(1)), 0u);
  EXPECT_EQ(NumberOf(At(2)), 3u);
}

TEST_F(DeliveryTest, ChangesGoToEveryOtherTerminalOfTheRange) {
  Accounts(3);
  SetDeliverySend(Capture);
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 3), 0);
  delivery_rec r{};
  ASSERT_EQ(Proc(4, 0, &r), 0);
  // The range is 1 to 3 and this terminal is 1, so it leaves itself out and copies go to 2 and 3
  // only.
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].reg, 2);
  EXPECT_EQ(g_sent[1].reg, 3);
  EXPECT_EQ(g_sent[0].index, 0);
  EXPECT_EQ(g_sent[0].rec, std::vector<uint8_t>(Bytes(r), Bytes(r) + kRecSize));

  // The delete message: zeros with the number at bytes 5..9.
  g_sent.clear();
  ASSERT_EQ(Proc(1, 1, &r), 0);
  ASSERT_EQ(g_sent.size(), 2u);
  std::vector<uint8_t> message(kRecSize, 0);
  message[9] = 0x01;
  EXPECT_EQ(g_sent[0].rec, message);

  const struct {
    int from, to;
    std::vector<int> regs;
  } ranges[] = {{0, 0, {}}, {0, 2, {2}}, {30, 0, {30, 31, 32}}, {1, 1, {}}};
  // A start of 0 with an end of 2 counts from 1, and skipping this terminal leaves 2. An end of 0
  // after a start of 30 runs up to 32. Both at 0 sends nothing, and a range of just this terminal
  // has nobody to send to.
  for (const auto& c : ranges) {
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, c.from), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, c.to), 0);
    g_sent.clear();
    ASSERT_EQ(UpDelivery(0, Bytes(r)), 0);
    std::vector<int> regs;
    for (const Sent& s : g_sent) regs.push_back(s.reg);
    EXPECT_EQ(regs, c.regs) << c.from << ".." << c.to;
  }
}

TEST_F(DeliveryTest, TheCopiesRebuildTheFileOnAnotherTerminal) {
  Accounts(4);
  SetDeliverySend(Capture);
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
  delivery_rec r{};
  ASSERT_EQ(Proc(4, 0, &r), 0);
  ASSERT_EQ(Proc(4, 0, &r), 0);
  bridge_.QueueAnswer("yes");
  ASSERT_EQ(Proc(0, 900, &r), 0);
  delivery_rec named = Account(1, "BROWN");
  ASSERT_EQ(Proc(2, 1, &named), 0);
  // By now slot 0 holds 1, slot 1 holds 2 and slot 2 holds 900. Deleting 2 returns its index 1 and
  // leaves a gap between the others, which the copy has to reproduce.
  ASSERT_EQ(Proc(1, 2, &r), 1);
  const std::vector<uint8_t> sender = File();

  ASSERT_GE(ZeroFile(F_DELIVERY, 0), 0);
  // DeliveryIrc is given the record bytes but not the sender's slot index. The files match because
  // the messages are replayed in their original order into an empty file, so each new account
  // lands in the same first free slot. Replaying the delete before the add of 900 would put 900 in
  // slot 1.
  for (const Sent& s : g_sent) ASSERT_EQ(DeliveryIrc(1, s.rec.data()), 0);
  EXPECT_EQ(File(), sender);
}

TEST_F(DeliveryTest, ReceivedRecordsReplaceAddAndDelete) {
  Accounts(3);
  Put(2, Account(5, "OLD"));
  delivery_rec in = Account(5, "NEW");
  // Account 5 is replaced where it stands in slot 2, although slots 0 and 1 are free. Looking for
  // a free slot first would leave the number in the file twice.
  EXPECT_EQ(DeliveryIrc(1, Bytes(in)), 0);
  EXPECT_STREQ(At(2).acSurname, "NEW");
  in = Account(6);
  EXPECT_EQ(DeliveryIrc(1, Bytes(in)), 0);
  EXPECT_EQ(NumberOf(At(0)), 6u);

  // A delete of a number not in the file, and a record whose first ten
  // bytes are zero, change nothing.
  const std::vector<uint8_t> before = File();
  delivery_rec del{};
  const Number nine = No(9);
  // A message with a zero account number is a delete, and the number to delete follows in the next
  // five bytes.
  std::memcpy(Bytes(del) + 5, nine.data(), 5);
  EXPECT_EQ(DeliveryIrc(1, Bytes(del)), 0);
  delivery_rec noise{};
  std::strcpy(noise.acSurname, "X");
  EXPECT_EQ(DeliveryIrc(1, Bytes(noise)), 0);
  EXPECT_EQ(File(), before);

  const Number five = No(5);
  std::memcpy(Bytes(del) + 5, five.data(), 5);
  EXPECT_EQ(DeliveryIrc(1, Bytes(del)), 0);
  EXPECT_EQ(NumberOf(At(2)), 0u);
}

TEST_F(DeliveryTest, ARecordWithoutAFreeSlotStopsTheMessage) {
  Accounts(2);
  Put(1, Account(1));
  delivery_rec msg[3] = {Account(7), Account(8), Account(1, "LATE")};
  // Account 7 takes the only free slot and 8 finds none, which ends the message with -5. The third
  // record would only have updated account 1, yet it is not applied, while the record already
  // written stays.
  EXPECT_EQ(DeliveryIrc(3, Bytes(msg[0])), -5);
  EXPECT_EQ(NumberOf(At(0)), 7u);
  EXPECT_STREQ(At(1).acSurname, "");
}

TEST_F(DeliveryTest, AMalformedRecordRefusesTheWholeMessage) {
  Accounts(3);
  auto park = [](delivery_rec& r) { std::memcpy(r.acParkTime, "12:3", 4); };
  const struct {
    const char* what;
    void (*spoil)(delivery_rec&);
  } cases[] = {
      {"account nibble", [](delivery_rec& r) { r.aubAccount[4] = 0x1B; }},
      {"PLU count", [](delivery_rec& r) { r.uwPluCnt = kDeliveryPlus + 1; }},
      {"order state", [](delivery_rec& r) { r.ubOrderState = 4; }},
      {"park time", park},
      {"price level", [](delivery_rec& r) { r.ubPriceLevel = 0x21; }},
      {"sales amount", [](delivery_rec& r) { r.aubAmount[0] = 0xF0; }},
      {"delete number", [](delivery_rec& r) {
         // Clearing the record first makes its account number zero, so it is read as a delete. The
         // number to delete is then filled with halves that are not decimal digits.
         r = delivery_rec{};
         std::memset(Bytes(r) + 5, 0xFF, 5);
       }},
  };
  for (const auto& c : cases) {
    // The good record comes first on purpose. The file can only stay all zeros if each record of
    // the message is checked before the first one is written, unlike running out of slots, which
    // keeps the records already stored.
    delivery_rec msg[2] = {Account(4), Account(5)};
    c.spoil(msg[1]);
    EXPECT_EQ(DeliveryIrc(2, Bytes(msg[0])), -4) << c.what;
    EXPECT_EQ(File(), std::vector<uint8_t>(3 * kRecSize, 0)) << c.what;
  }
}

TEST_F(DeliveryTest, ParkNeedsTheDeliveryOrderOfTheOpenCheck) {
  Accounts(2);
  ASSERT_EQ(SetOptBcd(smode::kDeliveryTrack, 2), 0);
  Put(0, Account(7));
  xDelivery = Account(7);
  EXPECT_EQ(RegFuncParkOrder(ctx_, nullptr), -187);
  // The delivery mark alone is not enough while no check is open, and further down an open check
  // of the right number and track is not enough without the mark.
  ctx_->ubDeliveryOpen = 1;
  EXPECT_EQ(RegFuncParkOrder(ctx_, nullptr), -187);
  ctx_->ubDeliveryOpen = 0;
  OpenCheck(7, 1);
  EXPECT_EQ(RegFuncParkOrder(ctx_, nullptr), -187);
  // The mark left by the order of account 7 does not park another check.
  ctx_->ubDeliveryOpen = 1;
  // Each pair breaks one condition: the first has another number on the delivery track, the second
  // the right number on another track.
  for (auto [number, track] : {std::pair{8, 1}, std::pair{7, 0}}) {
    OpenCheck(uint64_t(number), track);
    EXPECT_EQ(RegFuncParkOrder(ctx_, nullptr), -187) << number << " on " << track;
  }
  // The refusals come before the time question, so the cashier never types a time that is then
  // thrown away.
  EXPECT_TRUE(Tagged(Lines(), "num").empty());
  EXPECT_EQ(At(0).ubOrderState, 0);
}

TEST_F(DeliveryTest, ParkTimeIsCheckedBeforeTheAccountChanges) {
  Accounts(2);
  delivery_rec due = Account(7);
  due.ubOrderState = kOrderDue;
  Put(1, due);
  xDelivery = due;
  ASSERT_EQ(SetOptBcd(smode::kDeliveryTrack, 2), 0);
  ctx_->ubDeliveryOpen = 1;
  OpenCheck(7, 1);
  const struct {
    const char* answer;
    // 1275 has 75 minutes, and 930 lacks the fourth digit that HHMM asks for. Leaving the question
    // returns 0, so it is no error, but the order stays due as well.
    int rc;
  } refused[] = {{"1275", -89}, {"930", -89}, {"cancel", 0}};
  for (const auto& c : refused) {
    bridge_.QueueAnswer(c.answer);
    EXPECT_EQ(RegFuncParkOrder(ctx_, nullptr), c.rc) << c.answer;
    EXPECT_EQ(At(1).ubOrderState, kOrderDue) << c.answer;
  }
  EXPECT_TRUE(Has(Lines(), "num ORDER PARK TIME(HHMM) -> 930"));

  bridge_.QueueAnswer("1230");
  EXPECT_EQ(RegFuncParkOrder(ctx_, nullptr), 0);
  const delivery_rec parked = At(1);
  EXPECT_EQ(parked.ubOrderState, kOrderParked);
  // The four digits fill the field without a terminator, so the length has to be given; reading it
  // as a C string would run on into the title.
  EXPECT_EQ(std::string(parked.acParkTime, 4), "1230");
}

TEST_F(DeliveryTest, ServeReadsTheAccountOfTheOpenCheck) {
  Accounts(2);
  ASSERT_EQ(SetOptBcd(smode::kDeliveryTrack, 2), 0);
  delivery_rec parked = Account(7, "GREEN");
  parked.ubOrderState = kOrderParked;
  std::memcpy(parked.acParkTime, "1230", 4);
  Put(0, parked);

  EXPECT_EQ(RegFuncServeOrder(ctx_, nullptr), -187);
  // A check of another track is no delivery order.
  OpenCheck(7, 0);
  EXPECT_EQ(RegFuncServeOrder(ctx_, nullptr), -187);
  EXPECT_EQ(At(0).ubOrderState, kOrderParked);

  // A mark left by the order of account 9 does not serve account 9.
  delivery_rec stale = Account(9);
  stale.ubOrderState = kOrderParked;
  Put(1, stale);
  xDelivery = stale;
  ctx_->ubDeliveryOpen = 1;
  OpenCheck(7, 1);
  // The open check decides which account is served, not xDelivery. Account 7 is read from the file
  // and replaces the stale copy of 9, whose own order stays parked.
  EXPECT_EQ(RegFuncServeOrder(ctx_, nullptr), 0);
  EXPECT_EQ(At(0).ubOrderState, 0);
  EXPECT_EQ(At(1).ubOrderState, kOrderParked);
  EXPECT_STREQ(xDelivery.acSurname, "GREEN");
  EXPECT_EQ(ctx_->ubDeliveryOpen, 1);
}

TEST_F(DeliveryTest, ServeOrderKeyChecksItsEntry) {
  key_event ev = Event(247, "12345");
  // Five digits are refused with -51 and a decimal point with -4, both before any box is shown.
  // The two digits further down pass.
  EXPECT_EQ(RegFuncParkServ(ctx_, &ev), -51);
  ev = Event(247, "1.5");
  ev.ubFlags = kKeyEvDecimalPoint;
  EXPECT_EQ(RegFuncParkServ(ctx_, &ev), -4);
  EXPECT_TRUE(Tagged(Lines(), "box").empty());

  ev = Event(247, "12");
  EXPECT_EQ(RegFuncParkServ(ctx_, &ev), 0);
  char name[kFuncNameLen + 1] = {};
  // The expected text is read from the key's own description, so the test holds whatever name the
  // key carries.
  GetFuncDesc(name, 247, 0, 0, 0);
  EXPECT_TRUE(Has(Lines(), "box NOTIFICATION: " + std::string(name)));
}

TEST_F(DeliveryTest, DeliveryKeyNeedsTheAccountAndTheDeliveryTrack) {
  Accounts(2);
  // A count left from an earlier order. The key clears it even when the dialog is then cancelled,
  // so old items cannot slip into the next order.
  uwDeliverCnt = 3;
  key_event ev = Event(69, "15");
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(RegFuncDelivery(ctx_, &ev), -302);
  EXPECT_EQ(uwDeliverCnt, 0);
  EXPECT_EQ(ctx_->ubDeliveryOpen, 1);  // the dialog was opened
  EXPECT_TRUE(Has(Lines(), "account 15 -> cancel"));

  bridge_.QueueAnswer("15");
  // With no delivery track set, the entered account ends in -146. Once the track is set, account 0
  // is refused with -4, and neither attempt adds a record.
  EXPECT_EQ(RegFuncDelivery(ctx_, &ev), -146);
  ASSERT_EQ(SetOptBcd(smode::kDeliveryTrack, 2), 0);
  bridge_.QueueAnswer("0");
  EXPECT_EQ(RegFuncDelivery(ctx_, &ev), -4);
  EXPECT_EQ(File(), std::vector<uint8_t>(2 * kRecSize, 0));
}

TEST_F(DeliveryTest, DeliveryListHandsTheChosenAccountToTheDeliveryKey) {
  Accounts(3);
  Put(1, Account(42));
  key_event ev = Event(72);
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(RegFuncDeliveryList(ctx_, &ev), -302);
  // Answers count from 1: the first is a free slot and the fourth lies behind the three slots of
  // the file. Both give -37 without opening the account dialog.
  for (const char* empty : {"1", "4"}) {
    bridge_.QueueAnswer(empty);
    EXPECT_EQ(RegFuncDeliveryList(ctx_, &ev), -37) << empty;
  }
  EXPECT_TRUE(Tagged(Lines(), "account").empty());

  // Position 2 is slot index 1, which holds account 42. The second answer is for the account
  // dialog, which opens with that number already filled in.
  bridge_.QueueAnswer("2");
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(RegFuncDeliveryList(ctx_, &ev), -302);
  EXPECT_TRUE(Has(Lines(), "account 42 -> cancel"));
}

// The delivery keys as the cashier meets them on a terminal whose delivery
// accounts are guest checks of track 1.
class DeliveryKeysTest : public DeliveryTest {
 protected:
  void SetUp() override {
    DeliveryTest::SetUp();
    Accounts(5);
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    // With terminal 1 as its own check register the checks of track 1 are kept here, so no other
    // terminal has to answer. The sign-on below is needed before sales keys work, and the last
    // call drops the output of the set-up.
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    ASSERT_EQ(SetOptBcd(smode::kDeliveryTrack, 1), 0);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    Lines();
  }
  // Points into the live item table, so the flags read through it are those left by the key just
  // pressed.
  static const itemz_rec* Line(int i) { return ItemRec(GetECRpxgp()->pxItemzTbl, i); }
};

TEST_F(DeliveryKeysTest, AnOrderIsOpenedParkedServedAndPaid) {
  // Answers are used in the order they are queued: first the account dialog, then the question
  // whether to add the account, which does not exist yet.
  bridge_.QueueAnswer("15");
  bridge_.QueueAnswer("yes");
  ASSERT_GE(Key(69, "15"), 0);
  EXPECT_TRUE(Has(Lines(), "ask NOT EXIST / ADD NEW ACCOUNT? -> yes"));
  EXPECT_EQ(NumberOf(At(0)), 15u);
  EXPECT_EQ(NumberOf(xDelivery), 15u);
  EXPECT_TRUE(ctx_->ubChkOpen1 && ctx_->ubChkOpen2);
  EXPECT_EQ(std::memcmp(ctx_->aubCheckNo, No(15).data(), 5), 0);

  ASSERT_EQ(Key(167, "1"), 0);
  bridge_.QueueAnswer("1130");
  ASSERT_EQ(Key(70), 0);
  EXPECT_EQ(At(0).ubOrderState, kOrderParked);
  EXPECT_EQ(std::string(At(0).acParkTime, 4), "1130");
  // Parking marks the item as held as well as the account as parked. Serving has to undo both, as
  // checked after the next key.
  EXPECT_TRUE(Line(0)->ubFlag30 & kItm30Held);

  ASSERT_EQ(Key(71), 0);
  EXPECT_EQ(At(0).ubOrderState, 0);
  EXPECT_FALSE(Line(0)->ubFlag30 & kItm30Held);

  ASSERT_EQ(Key(kFcCash), 0);
  EXPECT_EQ(int(At(0).uwPluCnt), 1);  // the order is remembered for the next one
  auto sales = [&] {
    const delivery_rec r = At(0);
    return std::vector<uint8_t>(r.aubSales, r.aubSales + sizeof r.aubSales);
  };
  const std::vector<uint8_t> one_sale = {0, 0, 0, 0, 1};
  EXPECT_EQ(sales(), one_sale);
  EXPECT_EQ(At(0).aubAmount[4], 0x01);  // 1.00

  // The next sale is an ordinary one: the account does not take it.
  ASSERT_EQ(Key(167, "2"), 0);
  // The first item of the new sale drops the delivery mark. If it stayed set, the payment below
  // would count as a second sale of account 15.
  EXPECT_EQ(ctx_->ubDeliveryOpen, 0);
  ASSERT_EQ(Key(kFcCash), 0);
  EXPECT_EQ(sales(), one_sale);
}

TEST_F(DeliveryKeysTest, TheLastOrderIsKeyedAgainFromTheAccount) {
  delivery_rec r = Account(15);
  r.uwPluCnt = 1;
  const Number plu = No(1);
  // The PLU code is nine bytes with its digits at the end, and No fills five, so they go in after
  // four zero bytes.
  std::memcpy(r.aubPlu[0] + 4, plu.data(), 5);
  Put(0, r);
  xDelivery = r;
  // Counts of the last-orders screen: one for the remembered PLU, one for
  // a slot that holds none (dropped).
  auwDeliveryCnt[0] = 2;
  auwDeliveryCnt[5] = 1;
  bridge_.QueueAnswer("15");
  ASSERT_GE(Key(69), 0);
  // Counts the different PLUs to key again, not their quantity: the remembered PLU was chosen
  // twice and still makes one entry.
  EXPECT_EQ(uwDeliverCnt, 1);
  EXPECT_EQ(auwDeliveryCnt[5], 0);
  EXPECT_EQ(std::memcmp(aubDeliveryPlu[0], r.aubPlu[0], 9), 0);
}

}  // namespace
