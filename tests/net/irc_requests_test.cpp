/*
 * Runs the terminal-to-terminal request functions against a FakeTerminal on loopback and checks
 * both sides: what the caller gets back, and the bytes the fake read. A fake built with port 0
 * stores its port in "net.port", so it has to exist before the first request. Its answer function
 * runs on the fake's own thread. A request is recorded before it is answered, so once a call has
 * returned with its answer, requests() already holds it. These fakes serve one request a link, so
 * a check read in three pages comes over three links.
 */
#include "net/irc_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devices/port_def.h"
#include "net/fake_terminal.h"
#include "net/ni_send.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "store/options.h"
#include "store/store_fixture.h"

namespace {

// Low byte first, as the packet fields read here are laid out: bytes 0x34, 0x12 give 0x1234.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

class IrcRequestsTest : public StoreTest {
 protected:
  // Set in the constructor because StoreTest::SetUp runs after it.
  IrcRequestsTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    // A fatal failure inside StoreTest::SetUp returns from that function only; without this check
    // the options would be set on a store that failed to come up.
    if (HasFatalFailure()) return;
    // The range runs from terminal 1, this one, to terminal 2, the one the fakes play.
    SetOptBcd(smode::kIrcFromRegister, 1);
    SetOptBcd(smode::kIrcToRegister, 2);
  }
};

TEST_F(IrcRequestsTest, TerminalsOutOfRangeAreRefusedBeforeAnythingIsSent) {
  // It would answer any request with success, so a call that skipped its own check would give 0
  // and leave a request behind for the last line to find.
  FakeTerminal master(2, [](const ni_packet& r) { return NiResult(r, 0); });
  uint8_t code[9] = {1, 2, 3};
  uint8_t block[800] = {};
  uint16_t markers[40] = {1};
  uint8_t rec[40];
  // The nearest numbers on either side of the valid terminals 1 to 32.
  for (int t : {0, 33}) {
    EXPECT_EQ(IrcStockReq(t, code, 0, 0), kIrcErrRange);
    EXPECT_EQ(IrcStockMultiple(t, block, markers, 0), kIrcErrRange);
    EXPECT_EQ(IrcGetFileRec(t, 47, 0, 1, 40, rec, 0), kIrcErrRange);
    EXPECT_EQ(IrcGetKpNum(t), kIrcErrRange);
  }
  EXPECT_EQ(IrcGetFileRec(2, 0, 0, 1, 40, rec, 0), kIrcErrBadFile);
  EXPECT_EQ(IrcGetFileRec(2, 324, 0, 1, 40, rec, 0), kIrcErrBadFile);
  // The terminal and file are valid here, so the record length alone causes the refusal; rec holds
  // only 40 bytes.
  EXPECT_EQ(IrcGetFileRec(2, 47, 0, 1, 2984, rec, 0), kIrcErrTooLarge);
  EXPECT_TRUE(master.requests().empty());
}

TEST_F(IrcRequestsTest, RecordsAreWrittenAndReadAsTheCommandTableLaysThemOut) {
  std::vector<uint8_t> records(120);
  for (size_t i = 0; i < records.size(); ++i) records[i] = uint8_t(i);
  FakeTerminal master(2, [&](const ni_packet& r) {
    if (r.command == 0x3207) return NiResult(r, 0);
    // A read is answered with the request's nine-byte head, then the records. They go back in
    // reverse byte order, so a match below can only come from the answer.
    std::vector<uint8_t> p(r.data, r.data + 9);
    p.insert(p.end(), records.rbegin(), records.rend());
    return NiReply(r, p);
  });
  ASSERT_EQ(IrcPutFileRec(2, 87, 5, 3, 40, records.data(), 0), 0);
  std::vector<uint8_t> back(120);
  ASSERT_EQ(IrcGetFileRec(2, 87, 5, 3, 40, back.data(), 1), 0);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), records.rbegin()));

  const auto seen = master.requests();
  ASSERT_EQ(seen.size(), 2u);
  const ni_packet& put = seen[0];
  EXPECT_EQ(put.command, 0x3207);
  // 0x0C with the register's origin bit 0x20. The last argument of the call picks the origin: 0
  // here, 1 for the read below, which carries 0x10 instead.
  EXPECT_EQ(put.flags, 0x2C);
  EXPECT_EQ(put.length, 129);  // 9 + 3 x 40
  const uint8_t head[9] = {8, 87, 0, 5, 0, 20, 5, 3, 0};
  EXPECT_EQ(std::memcmp(put.data, head, 9), 0);
  EXPECT_EQ(std::memcmp(put.data + 9, records.data(), 120), 0);
  EXPECT_EQ(seen[1].command, 0x3707);
  EXPECT_EQ(seen[1].flags, 0x1C);  // the PC link's slot
  // A read sends the nine-byte head alone; the records travel only in the answer.
  EXPECT_EQ(seen[1].length, 9);
}

TEST_F(IrcRequestsTest, OwnRecordsAreReadHereWithoutTheNetwork) {
  FakeTerminal master(2, [](const ni_packet& r) { return NiResult(r, 0); });
  port_para own{}, asked{};
  // GetFileRec gives the number of records read, while IrcGetFileRec gives 0 for success, hence
  // the different expected values.
  ASSERT_EQ(GetFileRec(F_PORT_TBL, 2, 1, &own), 1);
  ASSERT_EQ(IrcGetFileRec(GetRegNum(), F_PORT_TBL, 2, 1, sizeof asked, &asked, 0), 0);
  EXPECT_EQ(std::memcmp(&own, &asked, sizeof own), 0);
  EXPECT_TRUE(master.requests().empty());
}

TEST_F(IrcRequestsTest, StockOfOnePluAndOfFortyComesFromTheAnswer) {
  FakeTerminal master(2, [](const ni_packet& r) {
    std::vector<uint8_t> p(r.data, r.data + 4);
    if (r.command == 0x3807) {
      p.insert(p.end(), {0x00, 0x00, 0x00, 0x12, 0x34});
    } else {
      // Four head bytes, then 40 counts of 9 bytes. In the request the 40 marker words follow at 4
      // + 360 = 364, which makes 364 + 80 = 444 bytes in all.
      p.resize(4 + 360, 0);
      // Only marked entries get a count, in the last of their nine bytes: marker 3 sets p[4 + 27 +
      // 8] = p[39] to 4.
      for (int k = 0; k < 40; ++k)
        if (U16(r.data + 364 + 2 * k) != 0) p[4 + 9 * k + 8] = uint8_t(k + 1);
    }
    return NiReply(r, p);
  });
  // The buffer is both the code sent and the place for the count. Its first byte, 9, is looked for
  // in the request below, after the answer has overwritten it here.
  uint8_t buffer[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  ASSERT_EQ(IrcStockReq(2, buffer, 0, 0), 0);
  const uint8_t count[5] = {0, 0, 0, 0x12, 0x34};
  EXPECT_EQ(std::memcmp(buffer, count, 5), 0);

  uint8_t block[800] = {};
  uint16_t markers[40] = {};
  markers[3] = 17;
  markers[39] = 1;
  ASSERT_EQ(IrcStockMultiple(2, block, markers, 0), 0);
  // The counts land in the second 360 bytes of the block: entry 3 ends at 360 + 27 + 8 = 395 and
  // holds 4. Unmarked entries stay 0.
  for (int k = 0; k < 40; ++k) EXPECT_EQ(block[360 + 9 * k + 8], markers[k] ? k + 1 : 0) << k;

  const auto seen = master.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].length, 13);
  EXPECT_EQ(seen[0].data[0], 3);
  EXPECT_EQ(seen[0].data[2], 1);
  EXPECT_EQ(seen[0].data[4], 9);
  EXPECT_EQ(seen[1].command, 0x380A);
  EXPECT_EQ(seen[1].length, 444);
  EXPECT_EQ(U16(seen[1].data + 364 + 6), 17);
}

TEST_F(IrcRequestsTest, KitchenOrderNumberAndDeviceResultsWithTheirExtraValue) {
  FakeTerminal master(2, [](const ni_packet& r) {
    if (r.command == 0x6A06) {
      // A shorter answer than the standard one: a lead byte and the number in bytes 1-4, with no
      // extra value.
      std::vector<uint8_t> p(5, 0);
      const int32_t n = 123456;
      std::memcpy(&p[1], &n, 4);
      return NiReply(r, p);
    }
    if (r.command == 0x5A07) return NiResult(r, 1, 66);    // a slip printer, 66 lines
    // NiResult adds the error flag to a negative result; the extra value has to reach the caller
    // all the same.
    if (r.command == 0x5A05) return NiResult(r, -45, 0x0812);  // not ready, the status word
    return NiResult(r, 0);
  });
  EXPECT_EQ(IrcGetKpNum(2), 123456);
  uint16_t extra = 0;
  const uint8_t slip[2] = {6, 3};
  EXPECT_EQ(NiDeviceRequest(2, 0x5A07, slip, 2, 0x0C, kNiOriginReg, &extra), 1);
  EXPECT_EQ(extra, 66);
  EXPECT_EQ(NiDeviceRequest(2, 0x5A05, slip, 2, 0x04, kNiOriginPc, &extra), -45);
  EXPECT_EQ(extra, 0x0812);
  const auto seen = master.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].length, 5);
  EXPECT_EQ(seen[0].data[0], 4);
  EXPECT_EQ(seen[1].flags, 0x2C);
  // 0x04 with the PC origin bit 0x10, against 0x0C with 0x20 in the request before.
  EXPECT_EQ(seen[2].flags, 0x14);
}

TEST_F(IrcRequestsTest, AClosedLinkBeforeTheAnswerIsOfflineAndLendsNoStaleValue) {
  {
    // Leaves a good answer with 99 behind it. The scope ends this fake, joining its thread and
    // closing its listener, before the silent one takes over the same address.
    FakeTerminal master(2, [](const ni_packet& r) { return NiResult(r, 1, 99); });
    uint16_t extra = 0;
    const uint8_t slip[2] = {6, 3};
    ASSERT_EQ(NiDeviceRequest(2, 0x5A07, slip, 2, 0x0C, kNiOriginReg, &extra), 1);
  }
  // An empty answer makes the fake close the link without sending a byte.
  FakeTerminal silent(2, [](const ni_packet&) { return std::vector<uint8_t>{}; });
  // Neither this 7 nor the 99 of the earlier answer may remain: a failed request has to set the
  // value to 0.
  uint16_t extra = 7;
  const uint8_t slip[2] = {6, 3};
  EXPECT_EQ(NiDeviceRequest(2, 0x5A07, slip, 2, 0x0C, kNiOriginReg, &extra), kNiOffline);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(IrcGetKpNum(2), kNiOffline);
}

// A check master keeping one check of `lines` item lines (line i's bytes
// all i + 1), answering reads page by page.
std::vector<uint8_t> PageAnswer(const ni_packet& r, int lines, int shift_page) {
  // Twelve bytes of request head and the 468-byte check header make 480. The check's line count,
  // at 14 in the header, is therefore at 12 + 14 here.
  std::vector<uint8_t> p(r.data, r.data + 480);
  p[12 + 14] = uint8_t(lines);
  p[12 + 15] = uint8_t(lines >> 8);
  int first = U16(r.data + 8);
  if (first == shift_page * 44 && shift_page > 0) first = 0;  // the wrong page
  p[8] = uint8_t(first);
  p[9] = uint8_t(first >> 8);
  const int n = std::clamp(lines - first, 0, 44);
  p[10] = uint8_t(n);
  for (int i = 0; i < n; ++i) p.insert(p.end(), 56, uint8_t(first + i + 1));
  return NiReply(r, p);
}

TEST_F(IrcRequestsTest, AChecksLinesAreReadPageByPage) {
  struct Case {
    int lines;
    // The first line of each page asked for. 88 and 44 lines fill their pages exactly and must not
    // cause a further, empty request; a check without lines still takes one request for its
    // header.
    std::vector<int> pages;
  } cases[] = {{100, {0, 44, 88}}, {88, {0, 44}}, {44, {0}}, {0, {0}}};
  for (const Case& c : cases) {
    FakeTerminal master(2, [&](const ni_packet& r) { return PageAnswer(r, c.lines, -1); });
    std::vector<uint8_t> check(468 + 56 * 200, 0);
    ASSERT_EQ(ChkInq(88, 197, 2, 2, check.data(), 200), 0) << c.lines;
    EXPECT_EQ(U16(&check[14]), c.lines);
    // The last byte of each 56-byte line, which shows that the line arrived whole and in its own
    // place.
    for (int i = 0; i < c.lines; ++i) ASSERT_EQ(check[468 + 56 * i + 55], i + 1) << c.lines << " line " << i;
    // The first byte after the last line is still 0, so nothing was written beyond the check's
    // lines.
    EXPECT_EQ(check[468 + 56 * c.lines], 0) << c.lines;
    const auto seen = master.requests();
    ASSERT_EQ(seen.size(), c.pages.size()) << c.lines;
    for (size_t p = 0; p < seen.size(); ++p) {
      EXPECT_EQ(seen[p].command, 0x3509);
      EXPECT_EQ(seen[p].length, 480);
      EXPECT_EQ(seen[p].data[0], 223);
      EXPECT_EQ(seen[p].data[6], GetRegNum());
      EXPECT_EQ(U16(seen[p].data + 8), c.pages[p]);
      // A full page of 44 is asked for each time, even when fewer lines are left.
      EXPECT_EQ(seen[p].data[10], 44);
    }
  }
}

TEST_F(IrcRequestsTest, AChecksLinesAreWrittenPageByPage) {
  FakeTerminal master(2, [](const ni_packet& r) { return NiReply(r, std::vector<uint8_t>(r.data, r.data + 480)); });
  std::vector<uint8_t> check(468 + 56 * 100, 0);
  // The line count in the check header; it agrees with the count passed to ChkInq.
  check[14] = 100;
  for (int i = 0; i < 100; ++i) check[468 + 56 * i] = uint8_t(i + 1);
  ASSERT_EQ(ChkInq(88, 197, 2, 3, check.data(), 100), 0);
  const auto seen = master.requests();
  ASSERT_EQ(seen.size(), 3u);
  const int lines[] = {44, 44, 12};
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(seen[p].command, 0x350A);
    EXPECT_EQ(U16(seen[p].data + 8), 44 * p);
    EXPECT_EQ(U16(seen[p].data + 10), lines[p]);
    // Unlike a read, a write carries its lines: 480 + 56 x 44 = 2944 bytes for a full page and
    // 1152 for the last 12 lines.
    EXPECT_EQ(seen[p].length, 480 + 56 * lines[p]);
    EXPECT_EQ(seen[p].data[480], 44 * p + 1);
  }
}

TEST_F(IrcRequestsTest, AFailedCheckRequestClearsTheHeader) {
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>(const ni_packet&)> answer;
    int operation, result;
    size_t requests;
  } cases[] = {
      {"server error", [](const ni_packet& r) { return NiResult(r, -36); }, 1, -36, 1},
      {"no answer", [](const ni_packet&) { return std::vector<uint8_t>{}; }, 1, kNiOffline, 1},
      // A master that keeps answering another page is asked a few times only.
      {"wrong page", [](const ni_packet& r) { return PageAnswer(r, 100, 1); }, 2, kNiOffline, 1 + kChkPageTries},
  };
  for (const Case& c : cases) {
    FakeTerminal master(2, c.answer);
    // Filled with 0xAB so that zeros in the header can only come from the clearing, even where a
    // good first page had already arrived.
    std::vector<uint8_t> check(468 + 56 * 200, 0xAB);
    check[14] = 0;
    EXPECT_EQ(ChkInq(88, 197, 2, c.operation, check.data(), 200), c.result) << c.what;
    EXPECT_TRUE(std::all_of(check.begin(), check.begin() + 468, [](uint8_t b) { return b == 0; })) << c.what;
    EXPECT_EQ(master.requests().size(), c.requests) << c.what;
  }
}

TEST_F(IrcRequestsTest, TheRangeIsToldInTurn) {
  // Only this terminal in the range: nobody is asked.
  SetOptBcd(smode::kIrcToRegister, 1);
  // Only the clerk release gets a result other than 0, so its 3 below shows that the other
  // terminal's result is passed on.
  FakeTerminal master(2, [](const ni_packet& r) { return NiResult(r, r.command == 0x6D20 ? 3 : 0); });
  EXPECT_EQ(ClerkRelease(7), 0);
  EXPECT_EQ(ChangeChkDsp(1, 5, 2), 0);
  EXPECT_TRUE(master.requests().empty());

  // Now terminal 2 is in the range as well, and each of the three calls sends it one request.
  SetOptBcd(smode::kIrcToRegister, 2);
  EXPECT_EQ(ClerkRelease(7), 3);
  EXPECT_EQ(ChangeChkDsp(1, 5, 2), 0);
  EXPECT_EQ(SendChkMaster(2, 12, 3), 0);
  const auto seen = master.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].length, 4);
  EXPECT_EQ(U16(seen[0].data + 2), 7);
  // A zero byte, then the arguments 1, 5 and 2 as 16-bit values, low byte first.
  const uint8_t table[7] = {0, 1, 0, 5, 0, 2, 0};
  EXPECT_EQ(seen[1].length, 7);
  EXPECT_EQ(std::memcmp(seen[1].data, table, 7), 0);
  EXPECT_EQ(seen[2].data[1], 0x12);  // the holder as its packed-BCD option byte
  EXPECT_EQ(U16(seen[2].data + 3), 3);
}

}  // namespace

namespace {

// The clock, the employee check count, the installation id and the table
// states of another terminal, taken from where the command table puts them.
TEST_F(IrcRequestsTest, ClockEmployeeChecksIdAndTableStatesComeFromTheirAnswerBytes) {
  const date_time there{5, 4, 3, 2, 1, 12, 2031};
  FakeTerminal master(2, [&](const ni_packet& r) {
    std::vector<uint8_t> p(r.data, r.data + r.length);
    switch (r.command) {
      case 0x3907:
        p.resize(12);
        std::memcpy(&p[4], &there, 8);
        return NiReply(r, p);
      case 0x3B07:
        // Four head bytes and a 16-bit count, low byte first, so the caller reads 0x1234.
        p.resize(6);
        p[4] = 0x34, p[5] = 0x12;
        return NiReply(r, p);
      case 0x6A07:
        return NiReply(r, {4, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5});
      case 0x6EE3: {
        // Four head bytes, 30 table entries of 20 bytes, and from 4 + 600 = 604 on 240 bytes of
        // floor data.
        p.assign(844, 0);
        for (int i = 0; i < 30; ++i) {
          uint8_t* e = &p[4 + 20 * i];
          for (int k = 0; k < 8; ++k) e[k] = uint8_t(i + k);
          e[8] = 0xFF;
          for (int k = 12; k < 20; ++k) e[k] = uint8_t(0x80 + k);
        }
        std::fill(p.begin() + 604, p.end(), 0x5A);
        return NiReply(r, p);
      }
      default:
        return NiResult(r, 0);
    }
  });
  date_time got{};
  EXPECT_EQ(IrcTmioReq(2, &got, 0), 0);
  EXPECT_EQ(0, std::memcmp(&got, &there, sizeof got));
  uint16_t used = 0;
  EXPECT_EQ(IrcClkIntReq(2, &used, 0), 0);
  EXPECT_EQ(used, 0x1234);
  EXPECT_EQ(IrcDtset(2, kNiOriginReg), 0);
  uint8_t id[5] = {};
  EXPECT_EQ(IrcGetSpecialId(2, id), 0);
  EXPECT_EQ(std::vector<uint8_t>(id, id + 5), (std::vector<uint8_t>{0xA1, 0xB2, 0xC3, 0xD4, 0xE5}));
  // The fill also shows which bytes of a record the answer leaves alone.
  std::vector<uint8_t> tables(30 * kIrcTableRecLen, 0x60);  // status bits 5 and 6 kept
  std::vector<uint8_t> floor(kIrcFloorDataLen);
  EXPECT_EQ(IrcGetDspTable(2, 3, tables.data(), 0x0102, 1, floor.data()), 0);
  // Table 7 is traced through: entry bytes 0-7 go to 12-19 of the record (7 to 14), byte 8 to 22,
  // and bytes 12-19 to 24-31, the first being 0x80 + 12 = 0x8C. Bytes 20 and 32 lie outside these
  // fields and keep the fill.
  const uint8_t* rec = &tables[7 * kIrcTableRecLen];
  EXPECT_EQ(rec[12], 7);
  EXPECT_EQ(rec[19], 14);
  EXPECT_EQ(rec[20], 0x60);  // between the fields taken
  EXPECT_EQ(rec[22], 0xFF);
  EXPECT_EQ(rec[24], 0x8C);
  EXPECT_EQ(rec[32], 0x60);
  EXPECT_EQ(floor[0], 0x5A);

  const auto seen = master.requests();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ((std::vector<int>{seen[0].length, seen[0].data[0], seen[0].data[2]}), (std::vector<int>{4, 3, 1}));
  EXPECT_EQ(seen[2].command, 0x3107);
  EXPECT_EQ(seen[2].length, 12);
  EXPECT_EQ(seen[2].flags, 0x2C);
  EXPECT_EQ(seen[3].data[0], 4);
  EXPECT_EQ((std::vector<int>{seen[4].length, seen[4].data[1], U16(seen[4].data + 2), seen[4].data[4]}),
            (std::vector<int>{5, 3, 0x0102, 1}));
  // Out of range: nothing sent.
  EXPECT_EQ(IrcTmioReq(33, &got, 0), kIrcErrRange);
  // The null buffers show that the terminal number is checked before either is touched.
  EXPECT_EQ(IrcGetDspTable(0, 0, nullptr, 0, 1, nullptr), kIrcErrRange);
  EXPECT_EQ(master.requests().size(), 5u);
}

}  // namespace
