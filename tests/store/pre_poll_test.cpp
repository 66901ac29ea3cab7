/*
 * Pins down the pre-poll record in the program data, the tables that tie report kinds to totals
 * files, and what survives a restart. The tests change the record in a callback given to
 * UpdatePrePoll and read it back as a copy from GetPrePoll or as raw bytes in pxData. Restart
 * alone leaves the request's state as it was; PrePollAtStart, called after it, drops the state and
 * keeps the rest.
 */
#include "store/pre_poll.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <thread>

#include "store/mem_alloc.h"
#include "store/store_fixture.h"
#include "store/sysvars.h"

namespace {

class PrePollTest : public StoreTest {
 protected:
  PrePollTest() { readyImage_ = true; }
};

TEST_F(PrePollTest, TheRecordLiesWhereTheProgrammedDataKeepsIt) {
  EXPECT_EQ(offsetof(pre_poll, ubState), 2u);
  EXPECT_EQ(offsetof(pre_poll, ubFirstReg), 4u);
  EXPECT_EQ(offsetof(pre_poll, aubRegFlag), 6u);
  EXPECT_EQ(offsetof(pre_poll, aubRegMark), 38u);
  EXPECT_EQ(offsetof(pre_poll, aubKindReq), 70u);
  EXPECT_EQ(offsetof(pre_poll, aubDate), 169u);
  EXPECT_EQ(offsetof(pre_poll, aubTime), 173u);
  EXPECT_EQ(sysvar::kPrePoll + sizeof(pre_poll), sysvar::kSysFlags);  // nothing after it is touched

  UpdatePrePoll([](pre_poll& p) {
    p.uwMode = kPrePollReset;
    // The 2 shifted up by one gives 0x04, and the two flags add the other 0x11 of the 0x15
    // expected below.
    p.aubKindReq[5] = kKindReqOn | (2 << 1) | kKindReqPrint;
    p.aubTime[1] = 0x59;
  });
  const uint8_t* raw = pxData + sysvar::kPrePoll;
  EXPECT_EQ(raw[0], 0x08);  // little-endian
  EXPECT_EQ(raw[1], 0x22);
  EXPECT_EQ(raw[70 + 5], 0x15);
  // Byte 174 is aubTime[1], at 173 + 1, and also the last byte before kSysFlags, so the record is
  // 175 bytes long.
  EXPECT_EQ(raw[174], 0x59);
  EXPECT_EQ(pxData[sysvar::kSysFlags - 1], 0x59);
}

TEST_F(PrePollTest, ReportKindsNameTheTotalsFilesOfEachLevel) {
  const struct {
    int kind;
    // One file number per level, 0 where the kind has no file there: kind 6 has 158 at index 1 and
    // 293 at index 5.
    uint16_t files[kKindLevels];
    int rnum, zslot, con_byte, con_mask;
  } cases[] = {
      {0, {109, 152, 188, 221, 254, 287}, 17, 0, 0, 0x80},
      {4, {113, 156, 192, 225, 258, 291}, 51, 46, 0, 0x04},
      {6, {0, 158, 0, 0, 0, 293}, 24, 22, 0, 0x01},
      {13, {121, 165, 200, 233, 266, 300}, 31, 11, 4, 0x80},
      {17, {125, 169, 204, 237, 270, 304}, 35, 15, 5, 0x20},
      {21, {129, 173, 208, 241, 274, 308}, 39, 19, 1, 0x01},
      {29, {97, 0, 0, 0, 0, 316}, 54, 50, 2, 0x01},
      {31, {138, 0, 0, 0, 0, 319}, 49, 49, 0, 0},
      {33, {0, 0, 0, 0, 0, 0}, 0, kNoZcnt, 3, 0x40},
      {36, {139, 176, 209, 242, 275, 321}, 16, 55, 3, 0x08},
  };
  for (const auto& c : cases) {
    for (int l = 0; l < kKindLevels; ++l) EXPECT_EQ(uwFnum[l][c.kind], c.files[l]) << c.kind << " " << l;
    EXPECT_EQ(uwRnumGet[c.kind], c.rnum) << c.kind;
    EXPECT_EQ(aubKindZcntSlot[c.kind], c.zslot) << c.kind;
    EXPECT_EQ(axKindConSt[c.kind].ubByte, c.con_byte) << c.kind;
    EXPECT_EQ(axKindConSt[c.kind].ubMask, c.con_mask) << c.kind;
  }
  // Every file of a kind is a totals file the allocation knows, of the level
  // of its row; places 37..98 name none.
  for (int k = 0; k < kRepKindSlots; ++k)
    for (int l = 0; l < kKindLevels; ++l) {
      const int f = uwFnum[l][k];
      if (k >= kRepKinds) {
        EXPECT_EQ(f, 0) << k;
        continue;
      }
      if (f == 0 || f == 97 || f == 56) continue;  // stock and not-found PLUs are no totals layout
      int kind = 0, level = 0;
      // A failed lookup must stop here, since level would still be 0 and would pass for a file of
      // row 0.
      ASSERT_TRUE(RepFileKind(f, &kind, &level)) << f;
      EXPECT_EQ(level, l) << f;
    }
  // Each status bit belongs to one kind.
  for (int a = 0; a < kRepKinds; ++a)
    for (int b = a + 1; b < kRepKinds; ++b)
      if (axKindConSt[a].ubMask != 0) {
        // Skipping a zero mask for a is enough, as a kind b without a bit cannot equal a mask that
        // is not zero.
        EXPECT_FALSE(axKindConSt[a].ubByte == axKindConSt[b].ubByte && axKindConSt[a].ubMask == axKindConSt[b].ubMask)
            << a << " " << b;
      }
}

TEST_F(PrePollTest, ARequestOutlivesARestartButItsStateDoesNot) {
  UpdatePrePoll([](pre_poll& p) {
    p.uwMode = kPrePollNoReset;
    p.ubState = PP_REQUESTED;
    p.ubFirstReg = 2;
    p.ubLastReg = 4;
    // Registers count from 1 and their flags from 0, so registers 2 to 4 set places 1 to 3, and
    // place 4, checked below, stays 0.
    for (int r = 2; r <= 4; ++r) p.aubRegFlag[r - 1] = kRegToCollect;
    p.aubKindReq[1] = kKindReqOn;
  });
  EXPECT_FALSE(Restart());
  pre_poll p = GetPrePoll();
  EXPECT_EQ(p.ubState, PP_REQUESTED);  // the memory alone keeps it
  PrePollAtStart();                    // the engine's start
  p = GetPrePoll();
  EXPECT_EQ(p.ubState, PP_NONE);
  EXPECT_EQ(p.uwMode, kPrePollNoReset);
  EXPECT_EQ(p.ubLastReg, 4);
  EXPECT_EQ(p.aubRegFlag[3], kRegToCollect);
  EXPECT_EQ(p.aubRegFlag[4], 0);
  EXPECT_EQ(p.aubKindReq[1], kKindReqOn);

  ClearPrePoll();
  const pre_poll zero{};
  p = GetPrePoll();
  EXPECT_EQ(std::memcmp(&p, &zero, sizeof p), 0);
}

TEST_F(PrePollTest, TwoTasksChangingTheRecordLoseNoChange) {
  constexpr int kRounds = 2000;
  auto bump = [](int byte) {
    for (int i = 0; i < kRounds; ++i) UpdatePrePoll([byte](pre_poll& p) {
        // Read, then write: without the lock one task's change would be lost.
        const uint16_t v = uint16_t(p.aubKindReq[byte] | p.aubKindReq[byte + 1] << 8);
        // The counter spans two bytes, so a lost carry would show too: 2 * 2000 rounds end at
        // 4000, or 0x0FA0, with 0xA0 in the low byte and 0x0F in the high one.
        p.aubKindReq[byte] = uint8_t(v + 1);
        p.aubKindReq[byte + 1] = uint8_t((v + 1) >> 8);
      });
  };
  std::thread oncm(bump, 40), tmrt(bump, 40);
  oncm.join();
  tmrt.join();
  const pre_poll p = GetPrePoll();
  EXPECT_EQ(p.aubKindReq[40] | p.aubKindReq[41] << 8, 2 * kRounds);
}

TEST_F(PrePollTest, WithoutAMemoryNothingIsReadOrWritten) {
  uint8_t* data = pxData;
  pxData = nullptr;
  bool ran = false;
  UpdatePrePoll([&](pre_poll&) { ran = true; });
  const pre_poll p = GetPrePoll();
  // Put back before the checks, so that what runs after them finds the memory again.
  pxData = data;
  EXPECT_FALSE(ran);
  EXPECT_EQ(p.uwMode, 0);
}

}  // namespace
