// The request server fed packets on one end of a socket pair, its answers
// read on the other.
#include "engine/checkfile/check_number.h"
#include "engine/remote/request_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/register_fixture.h"
#include "net/ni_packet.h"
#include "net/ni_send.h"
#include "engine/checkfile/check_store.h"
#include "platform/kernel.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/floor_plan.h"
#include "store/options.h"
#include "store/reg_num.h"
#include "store/shell_state.h"
#include "store/sysvars.h"

namespace {

// Each test hands one hand-built packet to OnlFileProc on one end of a socket pair and reads the
// answer from the other end. Serve builds the request and returns the raw answer, whose first 8
// bytes are the header; FileReq lays out the 9-byte file request, and ResultOf picks the result
// code out of an answer. The tests then compare the code, the answer bytes and the stored files
// that FileAddr points into. A second fixture sends requests to a register on which employees sign
// on by key. The base SetUp has to run first, since the tables and files the tests read belong to
// it.
class RequestServerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
    // A report request left here by an earlier test would make the next one answer -7, so the slot
    // starts out empty.
    std::memset(SLV_RPT, 0, sizeof SLV_RPT);
  }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
    // The sockets are closed before the base class takes the engine down, the reverse of the order
    // in SetUp.
    EngineTest::TearDown();
  }

  // Serves a request from terminal 2 with `payload`; the answer, or an
  // empty vector when none came.
  std::vector<uint8_t> Serve(uint16_t command, std::vector<uint8_t> payload, uint16_t flags = kNiOriginReg) {
    // The packet starts zeroed, so whatever lies behind a short payload reads as 0 and not as
    // leftovers from the stack.
    ni_packet p{};
    p.command = command;
    p.flags = flags;
    p.length = uint16_t(payload.size());
    if (!payload.empty()) std::memcpy(p.data, payload.data(), payload.size());
    // The call returns only after the request has been handled, so an answer is already waiting in
    // the socket buffer when the read below starts. No second thread is needed.
    OnlFileProc(fds_[0], 2, &p);
    ni_packet a{};
    const int n = NiReadPacket(fds_[1], &a, 0);
    if (n <= 0) return {};
    // The count read includes the 8 header bytes, which is why the tests expect sizes such as 8 +
    // 7.
    return std::vector<uint8_t>(a.bytes(), a.bytes() + n);
  }
  // The result follows the 8 header bytes and one length byte, so it occupies bytes 9 to 12. It is
  // copied out because that offset is not aligned for an int32_t. The answer must hold at least 13
  // bytes.
  static int32_t ResultOf(const std::vector<uint8_t>& a) {
    int32_t r = 0;
    std::memcpy(&r, a.data() + 9, 4);
    return r;
  }
  // Byte 0 gives the number of header bytes behind it. File, first record and count follow low
  // byte first: file 324 (0x0144) becomes 0x44, 0x01, and a count of 2983 (0x0BA7) becomes 0xA7,
  // 0x0B. Bytes 5 and 6 stay 0. A size above 9 leaves room for record data from byte 9 on, and a
  // size below 9 is not allowed.
  static std::vector<uint8_t> FileReq(int file, int first, int count, size_t size = 9) {
    std::vector<uint8_t> v(size, 0);
    v[0] = 8;
    v[1] = uint8_t(file), v[2] = uint8_t(file >> 8);
    v[3] = uint8_t(first), v[4] = uint8_t(first >> 8);
    v[7] = uint8_t(count), v[8] = uint8_t(count >> 8);
    return v;
  }

  // With -1 as the start value, closing in TearDown after a failed socketpair merely returns an
  // error and hits no other descriptor.
  int fds_[2] = {-1, -1};
};

// Requests that do not hold what their command needs are answered with an
// error and change nothing.
TEST_F(RequestServerTest, RequestsThatDoNotFitTheirCommandAreRefused) {
  const file_entry cashier = paxFileTab[F_CASHIER];
  // One record more than 2983 bytes of answer can carry. With records of 100 bytes, 29 would fit
  // and 30 are asked for.
  const int too_many = 2983 / cashier.size + 1;
  auto download = FileReq(F_GENERAL_OPT, 0, 2, 9 + paxFileTab[F_GENERAL_OPT].size);  // one record sent, two named
  // Floors count from 0 in the requests, so a 5 names the sixth floor. The tracks count from 1,
  // and there a 5 names the fifth.
  struct Case {
    const char* what;
    uint16_t command;
    std::vector<uint8_t> payload;
    int32_t result;
  } cases[] = {
      {"file info of file 0", 0x3607, FileReq(0, 0, 0), -69},
      {"file info of file 324", 0x3607, FileReq(324, 0, 0), -69},
      {"records beyond one answer", 0x3707, FileReq(F_CASHIER, 0, too_many), -57},
      {"records beyond the file", 0x3707, FileReq(F_CASHIER, cashier.max, 1), -51},
      {"a read without its count", 0x3707, {8, F_CASHIER, 0}, -57},
      {"a download naming more records than it holds", 0x3207, download, -57},
      {"a download of a file outside the table", 0x3207, FileReq(400, 0, 0), -69},
      {"zeroing a programming file", 0x2408, {88, F_PLU, 0}, -69},
      {"an echo under 8 bytes", 0x9998, {1, 2, 3}, -57},
      {"a check operation without its header", 0x3509, std::vector<uint8_t>(100, 0), -57},
      {"an unknown command", 0x350F, {}, -57},
      {"a print packet longer than it is", 0x5A05, {6, 1, 0, 0, 0, 3, 0}, -57},
      {"a drawer request without its drawer", 0x5A08, {6}, -57},
      {"a table of a sixth floor", 0x6C07, {0, 5, 0, 0, 0, 1}, -57},
      {"a reset with no reset installed", 0x4A05, std::vector<uint8_t>(89, 0), -57},
      {"a reset without its job options", 0x4A05, std::vector<uint8_t>(60, 0), -57},
      {"a clerk release without its employee", 0x6D20, {3, 0, 1}, -57},
      {"table states of a fifth track", 0x6EE3, {3, 0, 0, 0, 5}, -57},
      {"table states of a sixth floor", 0x6EE3, {3, 5, 0, 0, 1}, -57},
      {"table states without their track", 0x6EE3, {3, 0, 0, 0}, -57},
  };
  // The copy runs over max records, not just the used ones, so a stray write into the free part of
  // the file shows too.
  std::vector<uint8_t> plu(FileAddr(F_PLU), FileAddr(F_PLU) + paxFileTab[F_PLU].max * paxFileTab[F_PLU].size);
  // Two records are kept because the short download names two: neither the one it carries nor the
  // one it lacks may be stored.
  std::vector<uint8_t> general(FileAddr(F_GENERAL_OPT), FileAddr(F_GENERAL_OPT) + 2 * paxFileTab[F_GENERAL_OPT].size);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto a = Serve(c.command, c.payload);
    // A refusal is 8 header bytes and 9 bytes of result. The size is asserted before the bytes are
    // indexed, as Serve returns an empty vector when no answer came.
    ASSERT_EQ(a.size(), 17u);
    EXPECT_EQ(a[0] | a[1] << 8, c.command);
    // A refusal sets all four low flag bits, while the answer to a line echo further down has 0x0D
    // there.
    EXPECT_EQ(a[2], kNiOriginReg | 0x0F);
    EXPECT_EQ(ResultOf(a), c.result);
  }
  // Comparing once after the loop covers every case, since the copies were taken before the first
  // request.
  EXPECT_EQ(0, std::memcmp(plu.data(), FileAddr(F_PLU), plu.size()));
  EXPECT_EQ(0, std::memcmp(general.data(), FileAddr(F_GENERAL_OPT), general.size()));
}

// Another terminal's printed state lands in the check-state bits of its
// floor and slot, and nowhere else.
TEST_F(RequestServerTest, TableStateChangeSetsThatTablesCheckState) {
  table_mng t{};
  t.in_use = 1;
  t.track = 1;
  t.guests = 3;
  // The low bits hold check state 1, and the shape code sits in the 0x0C bits. Both neighbours of
  // the state are set so that a server writing the whole byte would be noticed.
  t.status = uint8_t(kTblReserved | 0x08 | 1);
  ASSERT_EQ(WriteTableMng(2, 17, t), 0);
  std::vector<uint8_t> before(FileAddr(F_G_TABLE), FileAddr(F_G_TABLE) + kFloorPlanSize);
  // The payload names floor 2, table slot 17 and the new state 2, and the answer's payload is as
  // long as the request's.
  const auto a = Serve(0x6C07, {0, 2, 0, 17, 0, 2, 0});
  ASSERT_EQ(a.size(), 8u + 7);
  EXPECT_EQ(a[2] & kNiAnswer, kNiAnswer);
  table_mng after{};
  ASSERT_EQ(ReadTableMng(2, 17, &after), 0);
  EXPECT_EQ(after.status, kTblReserved | 0x08 | 2);
  EXPECT_EQ(after.guests, 3);
  // The status is byte 22 of a table entry. Putting the expected value into the old copy lets a
  // single comparison of the whole floor plan prove that nothing else moved.
  before[TableMngOffset(2, 17) + 22] = after.status;
  EXPECT_EQ(0, std::memcmp(before.data(), FileAddr(F_G_TABLE), before.size())) << "no other byte changes";
}

// The table states of a floor from this terminal's checks: guests, amount,
// state and opening time of the track's tables, as the requester stores them.
TEST_F(RequestServerTest, TableStatesOfAFloorFromThisTerminalsChecks) {
  InitSmsMain(1, 1);
  ASSERT_EQ(FirstStartSetup(1), 0);
  // The first check-register option gets this terminal's own number, so the checks created below
  // are kept here.
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], GetRegNum()), 0);
  remote_global* ctx = GetECRpxgp();
  // Room for the check head and 50 item records, matching the 50 passed to CheckHandle. The head
  // is filled in place through h.
  std::vector<uint8_t> b(kCheckHeadSize + 50 * kItemRecSize, 0);
  auto* h = reinterpret_cast<check_head*>(b.data());
  ASSERT_EQ(MakeCheckAU("12", h->aubNumber), 0);
  h->uwEmployee = 1;
  // The check is created with its number and employee first. Guests, total and opening time are
  // set afterwards and reach the check file with the store operation.
  ASSERT_EQ(CheckHandle(ctx, F_CHK_TBL1, 197, 1, kChkOpCreate, b.data(), 0, 50, 0), 0);
  h->uwGuests = 4;
  h->slTotal = 1250;
  h->xOpened = date_time{0, 30, 19, 2, 15, 12, 2026};
  ASSERT_EQ(CheckHandle(ctx, F_CHK_TBL1, 197, 1, kChkOpStore, b.data(), 0, 50, 0), 0);
  // The slot plus one goes into in_use so that it is never 0. An ASSERT in here leaves only the
  // lambda, but still marks the test as failed.
  auto table = [](int slot, const char* number, int track) {
    table_mng t{};
    ASSERT_EQ(MakeCheckAU(number, t.table_no), 0);
    t.in_use = uint16_t(slot + 1);
    t.track = uint16_t(track);
    SetShapeCode(t, 3);
    ASSERT_EQ(WriteTableMng(1, slot, t), 0);
  };
  table(4, "12", 1);
  table(5, "13", 1);
  table(6, "12", 2);  // another track's table 12

  const auto a = Serve(0x6EE3, {3, 1, 0, 0, 1});
  // 844 bytes are 4 leading bytes and 42 entries of 20 bytes, one entry for each slot.
  ASSERT_EQ(a.size(), 8u + 844);
  // Slot 4 starts at 8 + 4 + 80 = 92. Within an entry the guests are bytes 0 and 1, the amount
  // bytes 4 to 7, the status byte 8, and the opening time starts at byte 12.
  const uint8_t* e = a.data() + 8 + 4 + 20 * 4;
  EXPECT_EQ(e[0] | e[1] << 8, 4);
  EXPECT_EQ(e[4] | e[5] << 8 | e[6] << 16 | e[7] << 24, 1250);
  EXPECT_EQ(e[8], 0x0C | 1) << "open, shape 3";
  EXPECT_EQ(e[12 + 1], 30);
  EXPECT_EQ(e[12 + 2], 19);
  // Table 13 has no check, so its state bits are 0 while its shape code is still sent.
  const uint8_t* free_table = a.data() + 8 + 4 + 20 * 5;
  EXPECT_EQ(free_table[8], 0x0C);
  const uint8_t* other = a.data() + 8 + 4 + 20 * 6;
  EXPECT_EQ(other[0], 0) << "not of track 1: as recorded here";
  EXPECT_EQ(other[8], 0x0C);
  table_mng own{};
  ASSERT_EQ(ReadTableMng(1, 4, &own), 0);
  EXPECT_EQ(CheckState(own), 0) << "the answer leaves this terminal's floor plan alone";
}

// Three kinds of packet stay without a reply: one flagged as not to be served, one that is itself
// an answer, and one with no origin flag. Replying to answers could keep two terminals answering
// each other.
TEST_F(RequestServerTest, PacketsNotToBeServedAndAnswersGetNoAnswer) {
  EXPECT_TRUE(Serve(0x3607, FileReq(F_PLU, 0, 0), kNiOriginReg | kNiNotServed).empty());
  EXPECT_TRUE(Serve(0x3607, FileReq(F_PLU, 0, 0), kNiOriginReg | kNiAnswer).empty());
  EXPECT_TRUE(Serve(0x9998, std::vector<uint8_t>(20, 1), 0).empty());
}

TEST_F(RequestServerTest, RecordsAreReadWithTheRequestEchoed) {
  // Records 1 and 2 are asked for, so the data must start one record into the file. It follows the
  // header and the echoed 9-byte request, at byte 17.
  const file_entry e = paxFileTab[F_GROUP];
  const auto a = Serve(0x3707, FileReq(F_GROUP, 1, 2), kNiOriginPc | kNiFirst | kNiLast);
  ASSERT_EQ(a.size(), 8u + 9 + 2 * e.size);
  EXPECT_EQ(a[2], kNiOriginPc | kNiFirst | kNiLast | kNiAnswer);
  EXPECT_EQ(0, std::memcmp(a.data() + 17, FileAddr(F_GROUP) + e.size, 2 * e.size));
}

TEST_F(RequestServerTest, FileInfoAndJournalInfo) {
  // An ordinary file answers with 7 bytes, record size at 3 and used records at 5. The journal's
  // answer is 14 bytes long and has its maximum at 10.
  auto a = Serve(0x3607, FileReq(F_GROUP, 0, 0));
  ASSERT_EQ(a.size(), 8u + 7);
  EXPECT_EQ(a[8 + 3] | a[8 + 4] << 8, paxFileTab[F_GROUP].size);
  EXPECT_EQ(a[8 + 5] | a[8 + 6] << 8, paxFileTab[F_GROUP].used);
  a = Serve(0x3607, FileReq(F_EJ, 0, 0));
  ASSERT_EQ(a.size(), 8u + 14);
  EXPECT_EQ(a[8 + 10] | a[8 + 11] << 8, paxFileTab[F_EJ].max);
}

TEST_F(RequestServerTest, LineEchoSendsTheRequestBack) {
  std::vector<uint8_t> payload(100);
  // Each byte equals its index, so a shifted copy could not pass as the echo. Only 92 of the 100
  // bytes come back, which with the header makes 100.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i);
  const auto a = Serve(0x9998, payload, kNiOriginPc);
  ASSERT_EQ(a.size(), 8u + 92);
  EXPECT_EQ(a[2], 0x1D);
  EXPECT_EQ(0, std::memcmp(a.data() + 8, payload.data(), 92));
}

TEST_F(RequestServerTest, ASecondReportRequestWaitsForThePolling) {
  std::vector<uint8_t> req(12, 0);
  // Byte 0 counts the 11 bytes behind it. Byte 1 ends up in SLV_RPT[0] and byte 11 in SLV_RPT[27].
  req[0] = 11, req[1] = 7, req[11] = 3;
  EXPECT_EQ(ResultOf(Serve(0x2308, req)), 0);
  EXPECT_EQ(SLV_RPT[0], 7);
  EXPECT_EQ(SLV_RPT[27], 3);
  EXPECT_EQ(ResultOf(Serve(0x2308, req)), -7);
  // Clearing byte 28 stands in for the poll that takes the report. Until then a further request is
  // answered -7.
  SLV_RPT[28] = 0;
  EXPECT_EQ(ResultOf(Serve(0x2308, req)), 0);
}

// Whether the timer task was woken since the last look (the look takes the
// wake): its idle wait then ends after its first tick.
bool TimerWoken() {
  // The replacement sleep returns at once, so the look costs no real time. It is removed again
  // below, before any other test sleeps.
  SetSleepSource([](ULONG) {});
  const bool woken = TimerIdleWait(2) == 1;
  SetSleepSource(nullptr);
  return woken;
}

TEST_F(RequestServerTest, AReportRequestWakesTheTimerTaskThatTakesIt) {
  std::vector<uint8_t> req(12, 0);
  req[0] = 11, req[1] = 7, req[11] = 3;
  // Takes a wake that may be left from earlier work; otherwise the check at the end could pass
  // without the request having woken anything.
  TimerWoken();
  EXPECT_EQ(ResultOf(Serve(0x2308, req)), 0);
  EXPECT_TRUE(TimerWoken());
}

TEST_F(RequestServerTest, SmodeDownloadKeepsThisTerminalsNetworkPlace) {
  const int size = paxFileTab[F_SMODE_OPT].size;
  // This points into the stored options themselves, so own[] shows the outcome of the download
  // without reading the file again.
  uint8_t* own = FileAddr(F_SMODE_OPT);
  own[116] = 0x06;
  own[117] = 10, own[118] = 1, own[119] = 2, own[120] = 3;
  own[35] |= 0x08;
  auto req = FileReq(F_SMODE_OPT, 0, 1, 9 + size);
  // The request starts as a copy of the stored record, so the bytes changed below are the only
  // differences between the two.
  std::memcpy(req.data() + 9, own, size_t(size));
  req[9 + 116] = 0;
  req[9 + 117] = 192;
  req[9 + 35] &= uint8_t(~0x08);
  req[9 + 6] = 0x07;  // a setting that does travel
  EXPECT_EQ(ResultOf(Serve(0x3207, req)), 0);
  EXPECT_EQ(own[6], 0x07);
  // A plain copy of the request would leave 0 here, 192 in byte 117 and the 0x08 bit of byte 35
  // cleared.
  EXPECT_EQ(own[116], 0x06);
  EXPECT_EQ(own[117], 10);
  EXPECT_EQ(own[35] & 0x08, 0x08);
}

TEST_F(RequestServerTest, DownloadsOfTheIndexAreAnsweredWithoutStoring) {
  // Ten records of 4 bytes each. The download is filled with 0x55 so that storing it would show,
  // yet the sender still gets result 0.
  std::vector<uint8_t> index(FileAddr(F_PLU_INX), FileAddr(F_PLU_INX) + 40);
  auto req = FileReq(F_PLU_INX, 0, 10, 9 + 40);
  std::memset(req.data() + 9, 0x55, 40);
  const auto a = Serve(0x3207, req);
  ASSERT_EQ(a.size(), 17u);
  EXPECT_EQ(ResultOf(a), 0);
  EXPECT_EQ(0, std::memcmp(index.data(), FileAddr(F_PLU_INX), 40));
}

// The bitmap area: bytes at fragment number x 2983, the trailer (image
// offsets and count) at the end of the last fragment, also alone.
TEST_F(RequestServerTest, BitmapDownloadsFillTheAreaAndTakeTheTrailer) {
  EXPECT_EQ(ResultOf(Serve(0x3207, FileReq(F_BIT_MAP, 0, 0), kNiOriginReg | kNiFirst)), -69);  // no area yet
  alloc_para a;
  std::memcpy(&a, MemAllocRec(), sizeof a);
  a.ubFlags1 |= kAllocBitmap;
  // 3100 bytes take one full fragment of 2983 and a second of 117, which leaves the last fragment
  // partly filled.
  a.ulBitmapBytes = 3100;
  ASSERT_GE(Apply(a), 0);
  uint32_t bytes = 0;
  const uint8_t* area = BitmapArea(&bytes);
  ASSERT_NE(area, nullptr);

  // For this file the record field carries the fragment number and the count field the number of
  // bytes.
  auto first = FileReq(F_BIT_MAP, 0, 2983, 9 + 2983);
  std::memset(first.data() + 9, 0x11, 2983);
  EXPECT_EQ(ResultOf(Serve(0x3207, first, kNiOriginReg | kNiFirst)), 0);
  auto second = FileReq(F_BIT_MAP, 1, 117, 9 + 117);
  std::memset(second.data() + 9, 0x22, 117);
  EXPECT_EQ(ResultOf(Serve(0x3207, second, kNiOriginReg)), 0);
  // The trailer is 396 bytes of offsets and a two-byte count, here 5. Its first offset byte is 1,
  // so that value must turn up at the start of the stored offsets.
  auto trailer = FileReq(F_BIT_MAP, 2, 398, 9 + 398);
  for (int i = 0; i < 396; ++i) trailer[9 + size_t(i)] = uint8_t(i + 1);
  trailer[9 + 396] = 5;
  EXPECT_EQ(ResultOf(Serve(0x3207, trailer, kNiOriginReg | kNiLast)), 0);
  EXPECT_EQ(area[0], 0x11);
  EXPECT_EQ(area[2982], 0x11);
  EXPECT_EQ(area[2983], 0x22);
  EXPECT_EQ(area[3099], 0x22);
  EXPECT_EQ(pxData[sysvar::kBitmapOffsets], 1);
  EXPECT_EQ(paxFileTab[F_BIT_MAP].used, 5);
  // Bytes beyond the area change nothing.
  auto over = FileReq(F_BIT_MAP, 1, 118, 9 + 118);
  // Fragment 1 starts at 2983, and 118 bytes from there end at 3101, one past the area.
  EXPECT_EQ(ResultOf(Serve(0x3207, over, kNiOriginReg)), -51);
}

TEST_F(RequestServerTest, ZeroingATotalsFileClearsIt) {
  uint8_t* fin = FileAddr(F_FIN1);
  ASSERT_NE(fin, nullptr);
  // A non-zero byte is planted first, as a file that was empty anyway would prove nothing.
  fin[0] = 0x12;
  EXPECT_EQ(ResultOf(Serve(0x2408, {88, F_FIN1, 0})), 0);
  EXPECT_EQ(fin[0], 0);
}

TEST_F(RequestServerTest, IdQueryAnswersTheInstallationId) {
  const auto a = Serve(0x6A07, {4});
  // The payload is 6 bytes, and the id takes the 3 bytes behind its length byte.
  ASSERT_EQ(a.size(), 8u + 6);
  const InstallationId id = GetInstallationId();
  EXPECT_EQ(0, std::memcmp(a.data() + 9, id.id, 3));
}

// Requests on the register context of this terminal's own keys.
class RegisterRequestTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
  }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
    RegisterTest::TearDown();
  }
  // Sends the request as a single packet, first and last at once, and returns the result code. A
  // missing or short answer gives 1, a value that no test here expects.
  int32_t Serve(uint16_t command, const std::vector<uint8_t>& payload) {
    ni_packet p{};
    p.command = command;
    p.flags = kNiOriginReg | 0x0C;
    p.length = uint16_t(payload.size());
    std::memcpy(p.data, payload.data(), payload.size());
    OnlFileProc(fds_[0], 2, &p);
    ni_packet a{};
    if (NiReadPacket(fds_[1], &a, 0) < 17) return 1;
    int32_t r = 0;
    std::memcpy(&r, a.data + 1, 4);
    return r;
  }
  // Three bytes follow the length byte: a 0, then the employee number low byte first. Employee 3
  // gives 3, 0, 3, 0.
  static std::vector<uint8_t> Release(int employee) { return {3, 0, uint8_t(employee), uint8_t(employee >> 8)}; }

  int fds_[2] = {-1, -1};
};

TEST_F(RegisterRequestTest, ClerkReleaseSignsTheNamedEmployeeOffAndNoOtherState) {
  struct Case {
    const char* what;
    int signed_on;
    int asked;
    uint8_t page;
    int32_t result;
  } cases[] = {
      {"nobody signed on", 0, 3, 0, -37},
      {"another employee", 2, 3, 0, -37},
      {"the report page open", 3, 3, 1, -7},
      {"the employee asked for", 3, 3, 0, 0},
  };
  // The cases run in order on one register, so each has to leave it ready for the next.
  for (const Case& c : cases) {
    if (c.signed_on) {
      ASSERT_EQ(Key(40, std::to_string(c.signed_on).c_str()), 0) << c.what;
    }
    // The page is shown only while the request is served and is taken away before the register is
    // used again.
    Shell().SetPageShown(c.page);
    EXPECT_EQ(Serve(0x6D20, Release(c.asked)), c.result) << c.what;
    Shell().SetPageShown(0);
    // Only the successful case signs the employee off. After a refusal the same employee, or
    // nobody, is signed on as before.
    EXPECT_EQ(ctx_->swEmpNo, c.result == 0 ? 0 : c.signed_on) << c.what;
    EXPECT_EQ(ctx_->ubFlags & kCtxRemoteRelease, 0) << c.what;
    EXPECT_FALSE(Shell().PopUpsHeld()) << c.what;
    // A refused case leaves its employee signed on, so the key is entered once more with that
    // number before the next case signs on its own.
    if (ctx_->swEmpNo) {
      ASSERT_EQ(Key(40, std::to_string(ctx_->swEmpNo).c_str()), 0) << c.what;
    }
  }
}

TEST_F(RegisterRequestTest, SystemOptionsFromAnotherTerminalOpenTheEmployeeCheckAgain) {
  ASSERT_EQ(Key(40, "3"), 0);
  // No employee check may be open beforehand, or the count of 1 at the end would not show that the
  // download opened it.
  ASSERT_EQ(paxFileTab[F_CLK_INT].used, 0);
  const int size = paxFileTab[F_SMODE_OPT].size;
  std::vector<uint8_t> req(9 + size_t(size), 0);
  req[0] = 8;
  req[1] = F_SMODE_OPT;
  req[7] = 1;
  // Sends the options as they stand with one byte changed. The employee signed on before the
  // download must remain signed on after it.
  std::memcpy(req.data() + 9, FileAddr(F_SMODE_OPT), size_t(size));
  req[9 + 31] = ToBcdByte(GetRegNum());  // this terminal keeps the employee checks
  EXPECT_EQ(Serve(0x3207, req), 0);
  EXPECT_EQ(paxFileTab[F_CLK_INT].used, 1);
  EXPECT_EQ(ctx_->ubClkChkOpen, 1);
  EXPECT_EQ(ctx_->swEmpNo, 3);
}

}  // namespace

namespace {

TEST_F(RequestServerTest, GrandTotalsAreAnsweredBehindTheEcho) {
  uint8_t* gt = pxData + sysvar::kGrandTotals;
  std::memset(gt, 0, 30);
  // Each total is 10 bytes of packed BCD whose last half-byte is the sign, C for plus and D for
  // minus. Thus 0x01, 0x2C reads as +12 and 0x3D as -3.
  gt[9] = 0x5C;                // gross 5
  gt[18] = 0x01, gt[19] = 0x2C;  // net 12
  gt[29] = 0x3D;               // negative -3
  const std::vector<uint8_t> req = FileReq(F_FIN1, 0, 0);
  const auto a = Serve(0x2109, req, kNiOriginReg | kNiFirst | kNiLast);
  // 39 bytes are the 9 of the echoed request and three totals of 10 bytes.
  ASSERT_EQ(a.size(), 8u + 39u);
  EXPECT_EQ(std::memcmp(a.data() + 8, req.data(), 9), 0);
  // FIN1 holds nothing yet: the stored totals are the answer.
  EXPECT_EQ(std::vector<uint8_t>(a.begin() + 17, a.end()), std::vector<uint8_t>(gt, gt + 30));
}

}  // namespace
