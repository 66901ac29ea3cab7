// Card tracks and Dallas keys as the controller's key messages deliver
// them: what each buffer holds, taking and clearing, the key ring's limit
// and order, and when a touched key starts the key check box.
#include "devices/card_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/keys/employee.h"
#include "engine/core/handoff.h"
#include "engine/core/key_input.h"
#include "store/employee_rec.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "engine/register_fixture.h"
#include "platform/micom.h"

namespace {

class CardReaderTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    mcr2Init();
    mcr3Init();
    DallasReset();
    ubChkDallas = 0;
    ubDallasOld = 0;
    bridge_.SetFocus(true);
  }
  void TearDown() override {
    DallasReset();
    ubChkDallas = 0;
    RegisterTest::TearDown();
  }

  // A controller message whose bytes are first + i, never 0.
  static std::vector<uint8_t> Message(uint8_t first) {
    std::vector<uint8_t> m(kMicomDataLen);
    for (size_t i = 0; i < m.size(); ++i) m[i] = uint8_t(first + i % 200 + 1);
    return m;
  }
  static std::vector<uint8_t> DallasRec(uint8_t id) {
    std::vector<uint8_t> r(kDallasRecLen, 0);
    r[0] = 0x01;
    r[1] = id;
    return r;
  }
  static uint16_t LastQueued() { return xMsgQueue.auwCode[(xMsgQueue.uwWrite + kMsgQueueLen - 1) % kMsgQueueLen]; }
};

TEST_F(CardReaderTest, EachTrackFillsItsBufferAndIsTakenOnce) {
  struct Case {
    int scan, fill, len;
    uint16_t code;
  };
  const Case cases[] = {{0xE1, kTrack1Fill, kMcr3DataLen, 0x2001},
                        {0xE2, kTrack2Fill, kMcr2DataLen, 0x2002},
                        {0xE3, kTrack3Fill, kMcr3DataLen, 0x2003}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scan);
    // A longer track 3 swipe first: a track 1 swipe leaves none of it behind.
    PutMcrTrack(3, Message(0x50).data(), kMicomDataLen);
    PutMcrTrack(2, Message(0x50).data(), kMicomDataLen);
    const std::vector<uint8_t> m = Message(uint8_t(c.scan));
    PutMsgQueue(c.scan, m.data(), 0);
    EXPECT_EQ(LastQueued(), c.code);
    uint8_t out[kMcr3DataLen + 1];
    std::memset(out, 0xEE, sizeof out);
    auto take = c.len == kMcr2DataLen ? getMcr2Data : getMcr3Data;
    ASSERT_EQ(take(out), 0);
    EXPECT_EQ(std::memcmp(out, m.data(), size_t(c.fill)), 0);
    for (int i = c.fill; i < c.len; ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_EQ(out[c.len], 0xEE);  // nothing written past the buffer's length
    EXPECT_EQ(take(out), 1);
    mcr2Init();
    mcr3Init();
  }
}

TEST_F(CardReaderTest, ALaterSwipeOverwritesAndInitDropsAnUnreadOne) {
  PutMcrTrack(2, Message(1).data(), kMicomDataLen);
  PutMcrTrack(2, Message(9).data(), kMicomDataLen);
  uint8_t out[kMcr2DataLen] = {};
  ASSERT_EQ(getMcr2Data(out), 0);
  EXPECT_EQ(out[0], Message(9)[0]);

  PutMcrTrack(2, Message(1).data(), kMicomDataLen);
  PutMcrTrack(3, Message(1).data(), kMicomDataLen);
  EXPECT_EQ(mcr2Init(), 0);
  EXPECT_EQ(mcr3Init(), 0);
  uint8_t out3[kMcr3DataLen] = {};
  EXPECT_EQ(getMcr2Data(out), 1);
  EXPECT_EQ(getMcr3Data(out3), 1);
  // A message without data and an unknown track fill nothing.
  EXPECT_EQ(PutMcrTrack(2, nullptr, 0), -1);
  EXPECT_EQ(PutMcrTrack(4, Message(1).data(), kMicomDataLen), -1);
  EXPECT_EQ(getMcr2Data(out), 1);
  EXPECT_EQ(getMcr2Data(nullptr), 1);
}

TEST_F(CardReaderTest, DallasKeyMessageGivesTextAndARecordButNoQueuedCode) {
  std::vector<uint8_t> m(kMicomDataLen, 0x77);
  const uint8_t id[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  std::memcpy(m.data(), id, sizeof id);
  ctx_->ubEntryCnt = 3;
  const uint16_t write = xMsgQueue.uwWrite;
  PutMsgQueue(0xE4, m.data(), 0);
  EXPECT_EQ(xMsgQueue.uwWrite, write);
  EXPECT_EQ(ctx_->ubEntryCnt, 0);
  EXPECT_EQ(ubDallasflag, 1);

  uint8_t text[kDallasKeyTextLen];
  std::memset(text, 0xEE, sizeof text);
  ASSERT_EQ(getDallasData(text), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), "0123456789abcdef");
  for (int i = 16; i < kDallasKeyTextLen; ++i) ASSERT_EQ(text[i], 0) << i;
  EXPECT_EQ(getDallasData(text), 0);  // the text stays until dallasInit

  uint8_t rec[kDallasRecLen];
  std::memset(rec, 0xEE, sizeof rec);
  ASSERT_EQ(getDallasStruct(rec), 0);
  EXPECT_EQ(std::memcmp(rec, m.data(), kMicomDataLen), 0);
  for (int i = int(kMicomDataLen); i < kDallasRecLen; ++i) EXPECT_EQ(rec[i], 0);
  EXPECT_EQ(getDallasStruct(rec), 1);

  EXPECT_EQ(dallasInit(), 0);
  EXPECT_EQ(ubDallasflag, 0);
  EXPECT_EQ(getDallasData(text), 1);
}

TEST_F(CardReaderTest, RingHoldsNineteenInOrderAcrossTheWrap) {
  // Move the indexes so the ring wraps while it fills.
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(PutDallasQue(DallasRec(0).data()), 0);
    uint8_t rec[kDallasRecLen];
    ASSERT_EQ(getDallasStruct(rec), 0);
  }
  for (int i = 1; i <= kDallasRingLen - 1; ++i) ASSERT_EQ(PutDallasQue(DallasRec(uint8_t(i)).data()), 0) << i;
  EXPECT_EQ(PutDallasQue(DallasRec(99).data()), 1);
  EXPECT_EQ(DallasExist(), 0);
  for (int i = 1; i <= kDallasRingLen - 1; ++i) {
    uint8_t rec[kDallasRecLen];
    ASSERT_EQ(getDallasStruct(rec), 0);
    EXPECT_EQ(rec[1], i);
  }
  uint8_t rec[kDallasRecLen];
  EXPECT_EQ(getDallasStruct(rec), 1);
  EXPECT_EQ(DallasExist(), 1);
  EXPECT_EQ(PutDallasQue(nullptr), 1);
}

TEST_F(CardReaderTest, KeyStartsTheCheckBoxUnlessSomeoneElseReadsIt) {
  struct Case {
    uint8_t chk, page;
    bool focus, box;
  };
  const Case cases[] = {
      {0, 0, true, false},  // the registration page: the timer task hands it over
      {0, 0, false, true},  // a dialog has the focus but does not read keys
      {0, 1, true, true},   // another page
      {1, 1, true, false},  // a dialog reads keys itself
      {1, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.chk) << int(c.page) << c.focus);
    DallasReset();
    ubChkDallas = c.chk;
    ubCurrentMode = c.page;
    bridge_.SetFocus(c.focus);
    bridge_.TakeTimer(MainTimer::kDallas);
    Lines();
    EXPECT_EQ(PutDallasQue(DallasRec(1).data()), 0);
    EXPECT_EQ(Has(Lines(), "timer dallas"), c.box);
  }
}

TEST_F(CardReaderTest, DallasExistEmptiesTheRingOnlyWhenNobodyReads) {
  EXPECT_EQ(DallasExist(), 1);
  ubDallasOld = 1;
  EXPECT_EQ(DallasExist(), 0);  // a retry is pending
  ubDallasOld = 0;

  bridge_.SetFocus(true);
  ASSERT_EQ(PutDallasQue(DallasRec(1).data()), 0);
  EXPECT_EQ(DallasExist(), 0);
  ubCurrentMode = 1;
  ubChkDallas = 1;
  EXPECT_EQ(DallasExist(), 0);  // a dialog reads it: kept
  ubChkDallas = 0;
  EXPECT_EQ(DallasExist(), 1);  // nobody reads it: dropped
  ubCurrentMode = 0;
  uint8_t rec[kDallasRecLen];
  EXPECT_EQ(getDallasStruct(rec), 1);
}

TEST_F(CardReaderTest, KeyOnTheRegistrationPageReachesTheEngineThroughTheTimerTask) {
  const uint8_t id[kDallasIdLen] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD};
  cashier_rec r{};
  ASSERT_EQ(GetFileRec(F_CASHIER, 1, 1, &r), 1);
  std::memcpy(r.aubDallas, id, sizeof id);
  ASSERT_EQ(PutFileRec(F_CASHIER, 1, 1, &r), 0);
  ASSERT_EQ(SetOpt(gen::kEmployeeSignOn, 1), 0);
  std::memset(aubDallas, 0, sizeof aubDallas);
  timer_state st;
  const auto touch = [&](const uint8_t* key) {
    std::vector<uint8_t> m(kMicomDataLen, 0);
    std::memcpy(m.data(), key, kDallasIdLen);
    PutMsgQueue(0xE4, m.data(), 0);
    TimerPass(st);
    ASSERT_EQ(ubDelayStart, HO_DALLAS);
    RegLoopHandler(ctx_);
    EXPECT_EQ(ubDelayStart, 0);
    EXPECT_EQ(DallasExist(), 1);
    TimerPass(st);  // frees the hand-off ring for the next code
  };

  touch(id);
  EXPECT_EQ(ctx_->swEmpNo, 2);
  EXPECT_EQ(ubDallasOld, 0);

  // A key record of zeros is a key taken away: nothing is keyed and the
  // key-read flag goes.
  const uint8_t none[kDallasIdLen] = {};
  touch(none);
  EXPECT_EQ(ctx_->swEmpNo, 2);
  EXPECT_EQ(ubDallasflag, 0);
  std::memset(aubDallas, 0, sizeof aubDallas);
}

}  // namespace
