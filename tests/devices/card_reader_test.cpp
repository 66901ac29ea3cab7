// Card tracks and Dallas keys: a later swipe and the buffers' clearing,
// the key ring's limit and order, and when a touched key starts the key
// check box. The controller's key messages that fill them come through the
// engine's key input (key_input_card_test).
#include "devices/card_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/screen_fixture.h"
#include "platform/micom.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/shell_state.h"

namespace {

class CardReaderTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Shell().SetPageShown(0);  // the registration page, as at rest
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
    ScreenTest::TearDown();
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
};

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
    Shell().SetPageShown(c.page);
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
  Shell().SetPageShown(1);
  ubChkDallas = 1;
  EXPECT_EQ(DallasExist(), 0);  // a dialog reads it: kept
  ubChkDallas = 0;
  EXPECT_EQ(DallasExist(), 1);  // nobody reads it: dropped
  Shell().SetPageShown(0);
  uint8_t rec[kDallasRecLen];
  EXPECT_EQ(getDallasStruct(rec), 1);
}

}  // namespace
