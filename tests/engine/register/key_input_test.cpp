// Key input: events built from key presses, the hardware key queue and the
// mode lock, the GUI hand-off ring and the scanner line ring.
#include "devices/card_reader.h"
#include "engine/register/handoff.h"
#include "engine/register/key_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/register/timer_task.h"
#include "engine/register_fixture.h"
#include "platform/console.h"
#include "platform/micom.h"
#include "store/employee_rec.h"
#include "store/func_list.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/shell_state.h"

namespace {

class KeyInputTest : public RegisterTest {
 protected:
  // Keys of one kind, each expected to change only the entry.
  void Keys(int kind, std::initializer_list<int> keys) {
    key_event ev;
    for (int k : keys) ASSERT_EQ(InputManager(ctx_, &ev, kind, 0, k), 1) << "key " << k;
  }
  // Key-scan passes of the GUI task.
  void Scan(int passes = 1) {
    for (int i = 0; i < passes; ++i) KeyScanEtc(ctx_);
  }
  // Lays keyboard level 1 out with the given codes at their positions.
  static void Keyboard(std::initializer_list<std::pair<int, uint16_t>> keys) {
    rkbd_lnk map{};
    for (auto [position, code] : keys) map.uwKeyCode[position - 1] = code;
    ASSERT_EQ(PutFileRec(F_RKBDLNK, 0, 1, &map), 0);
  }
  std::vector<std::string> Modes() { return Tagged(Lines(), "mode"); }
};

TEST_F(KeyInputTest, ThirtyCharactersAreAcceptedAndTheThirtyFirstClearsTheEntry) {
  const struct {
    int kind;
    int digit;
    bool shown;  // the pad shows the error itself
  } cases[] = {{IK_FUNC, 7, false}, {IK_MACRO, 7, false}, {IK_NUMPAD, 7, true}};
  for (const auto& c : cases) {
    key_event ev;
    for (int i = 0; i < 30; ++i) ASSERT_EQ(InputManager(ctx_, &ev, c.kind, 0, c.digit), 1);
    EXPECT_EQ(ctx_->ubEntryCnt, 30);
    Lines();
    EXPECT_EQ(InputManager(ctx_, &ev, c.kind, 0, c.digit), -51) << c.kind;
    EXPECT_EQ(ctx_->ubEntryCnt, 0);
    EXPECT_STREQ(ctx_->acEntry, "");
    EXPECT_EQ(Has(Lines(), "err -51 RANGE OVER"), c.shown) << c.kind;
  }
  // "000" may bring the entry to 32 characters.
  key_event ev;
  for (int i = 0; i < 29; ++i) InputManager(ctx_, &ev, IK_FUNC, 0, 1);
  EXPECT_EQ(InputManager(ctx_, &ev, IK_FUNC, 0, 12), 1);
  EXPECT_EQ(ctx_->ubEntryCnt, 32);
}

TEST_F(KeyInputTest, TheGlobalEntryLimitRefusesEveryPadKeyOnceReached) {
  ASSERT_EQ(SetOpt(gen::kGlobalEntryLimit, 4), 0);
  Keys(IK_NUMPAD, {1, 2, 3, 4});
  key_event ev;
  EXPECT_EQ(InputManager(ctx_, &ev, IK_NUMPAD, 0, 5), -51);
  EXPECT_TRUE(Has(Lines(), "err -51 RANGE OVER"));
  EXPECT_STREQ(ctx_->acEntry, "");
  // CLEAR at the limit is refused the same way; the entry is gone either way.
  Keys(IK_NUMPAD, {1, 2, 3, 4});
  EXPECT_EQ(InputManager(ctx_, &ev, IK_NUMPAD, 0, 30), -51);
  EXPECT_EQ(ctx_->ubEntryCnt, 0);
  // Function-code digits are not limited by it.
  Keys(IK_FUNC, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(ctx_->ubEntryCnt, 6);
}

TEST_F(KeyInputTest, TheEntryBecomesTheDigitTextOfTheNextKey) {
  const struct {
    int kind;
    std::vector<int> keys;
    const char* text;
    int decimals;
    uint8_t flags;
  } cases[] = {
      {IK_FUNC, {1, 35, 5}, "1.5", 1, kKeyEvDecimalPoint},
      {IK_NUMPAD, {20, 5}, "0.5", 1, kKeyEvDecimalPoint},  // a leading point gets its 0
      {IK_NUMPAD, {1, 2, 20, 5, 0}, "12.50", 2, kKeyEvDecimalPoint},
      {IK_NUMPAD, {1, 40}, "100", 0, 0},
      {IK_FUNC, {1, 10, 11, 12}, "1000000", 0, 0},
      {IK_FUNC, {}, "", 0, 0},
  };
  for (const auto& c : cases) {
    key_event ev;
    for (int k : c.keys) ASSERT_EQ(InputManager(ctx_, &ev, c.kind, 0, k), 1);
    ASSERT_EQ(InputManager(ctx_, &ev, IK_FUNC, 0, 18), 0);
    EXPECT_EQ(ev.ulSource, 1u);
    EXPECT_EQ(ev.swCode, 18);
    EXPECT_STREQ(ev.acDigits, c.text);
    EXPECT_EQ(ev.uwDecimals, c.decimals) << c.text;
    EXPECT_EQ(ev.ubFlags, c.flags) << c.text;
    EXPECT_EQ(ctx_->ubEntryCnt, 0);
    EXPECT_STREQ(ctx_->acEntry, "");
  }
  key_event ev;
  ctx_->swEmpNo = 1;  // signed on: the entry line shows the digits
  ASSERT_EQ(InputManager(ctx_, &ev, IK_NUMPAD, 0, 20), 1);
  EXPECT_STREQ(ctx_->acEntry, "0.");
  EXPECT_TRUE(Has(Lines(), "entry 0."));
}

TEST_F(KeyInputTest, ClearEmptiesTheEntryAndResetsTheContext) {
  for (auto [kind, clear] : {std::pair{IK_FUNC, 24}, std::pair{IK_NUMPAD, 30}}) {
    Keys(IK_FUNC, {4, 2});
    ctx_->ubListSelMark = 1;
    Lines();
    key_event ev;
    EXPECT_EQ(InputManager(ctx_, &ev, kind, 0, clear), 1);
    EXPECT_STREQ(ctx_->acEntry, "");
    EXPECT_EQ(ctx_->ubClearPressed, 1);
    EXPECT_EQ(ctx_->ubListSelMark, 0);
    EXPECT_TRUE(Has(Lines(), "note EMPLOYEE SIGN ON")) << kind;  // RegClear with the sign-on prompt
  }
}

TEST_F(KeyInputTest, TouchListKeysTakeTheirCodeFromTheList) {
  func_list list{};
  list.uwKeyCode[6] = 1001;
  list.uwKeyCode[7] = 18;
  ASSERT_EQ(PutFileRec(F_KEYLNK, 3, 1, &list), 0);
  const struct {
    int list, position;
    int rc, code, sub;
  } cases[] = {
      {3, 200, 0, 37, 0},  // DONE wherever it stands
      {3, 7, 0, 1001, 3 * 40 + 7},
      {3, 8, 0, 18, 0},
      {41, 8, -51, 0, 0},
      {3, 41, -51, 0, 0},
      {3, -2, -51, 0, 0},
      {3, 0, -51, 0, 0},
  };
  for (const auto& c : cases) {
    ctx_->ubEntryCnt = 1;
    std::strcpy(ctx_->acEntry, "9");
    key_event ev{};
    ASSERT_EQ(InputManager(ctx_, &ev, IK_LIST_KEY, c.list, c.position), c.rc) << c.list << "/" << c.position;
    EXPECT_EQ(ctx_->ubEntryCnt, 0);
    if (c.rc != 0) continue;
    EXPECT_EQ(ev.swCode, c.code);
    EXPECT_EQ(ev.swSubCode, c.sub);
    EXPECT_STREQ(ev.acDigits, "9");
  }
}

TEST_F(KeyInputTest, MainScreenKeysTakeTheirCodeFromTheLayout) {
  auto place = [](int position, uint16_t code) {
    SetPgmU16(sysvar::kActiveFuncList + 2 * uint32_t(position - 1), code);
  };
  place(3, 18);
  place(4, 5);
  place(6, 1001);
  SetFuncListNum(&ctx_->aswFuncList[0], 2);
  Keys(IK_FUNC, {7});
  key_event ev;
  // A digit key returns at once with only its code: the entry stays.
  ASSERT_EQ(InputManager(ctx_, &ev, IK_MAIN_KEY, 0, 4), 0);
  EXPECT_EQ(ev.swCode, 5);
  EXPECT_STREQ(ev.acDigits, "");
  EXPECT_STREQ(ctx_->acEntry, "7");
  ASSERT_EQ(InputManager(ctx_, &ev, IK_MAIN_KEY, 0, 3), 0);
  EXPECT_EQ(ev.swCode, 18);
  EXPECT_STREQ(ev.acDigits, "7");
  ASSERT_EQ(InputManager(ctx_, &ev, IK_MAIN_KEY, 0, 6), 0);
  EXPECT_EQ(ev.swCode, 1001);
  EXPECT_EQ(ev.swSubCode, 2 * 40 + 6);
  EXPECT_EQ(InputManager(ctx_, &ev, IK_MAIN_KEY, 0, 0), -51);
  // The code itself, with the position of a keyboard PLU.
  ASSERT_EQ(InputManager(ctx_, &ev, IK_CODE, 37, 1002), 0);
  EXPECT_EQ(ev.swCode, 1002);
  EXPECT_EQ(ev.swSubCode, 37);
}

TEST_F(KeyInputTest, OnlyMacroPlaybackKeysWhileAMacroPlays) {
  uwMacLevel = 1;
  auwMacno[0] = 5;
  key_event ev;
  for (int kind : {IK_MAIN_KEY, IK_NUMPAD, IK_LIST_KEY, IK_CODE, IK_FUNC})
    EXPECT_EQ(InputManager(ctx_, &ev, kind, 0, 3), -302) << kind;
  EXPECT_EQ(ctx_->ubEntryCnt, 0);
  EXPECT_EQ(InputManager(ctx_, &ev, IK_MACRO, 0, 3), 1);
  EXPECT_STREQ(ctx_->acEntry, "3");
}

TEST_F(KeyInputTest, AKeyboardPluKeyIsCode1002WithItsPosition) {
  Keyboard({{37, 1001}, {5, 18}});
  char text[8] = "";
  EXPECT_EQ(GetKeyLoc(0, 37, text), 1002);
  EXPECT_STREQ(text, "37");
  EXPECT_EQ(GetKeyLoc(0, 5, text), 18);
  EXPECT_EQ(GetKeyLoc(0, 0, text), 0);
  EXPECT_EQ(GetKeyLoc(0, 161, text), 0);
  // Keyed: the scan makes it the pending key and the key check dispatches it.
  MicomPushScan(37);
  Scan();
  EXPECT_EQ(ctx_->uwPendingKey, 1002);
  EXPECT_EQ(xMsgQueue.uwRead + 1, xMsgQueue.uwWrite);  // left for the key check
  Scan();  // the entry waits while the key is pending
  EXPECT_EQ(xMsgQueue.uwRead + 1, xMsgQueue.uwWrite);
  EXPECT_EQ(DispatchPendingKey(ctx_), -17);  // nobody signed on
  EXPECT_EQ(ctx_->uwPendingKey, 0);
  EXPECT_EQ(xMsgQueue.uwRead, xMsgQueue.uwWrite);
  const std::vector<uint16_t> t = Traced();
  EXPECT_NE(std::find(t.begin(), t.end(), kTrKbdPlu + 37), t.end());
}

// The dialogs that wait for a physical key read the last position the scan
// passed on; card, Dallas key and version reports leave it alone.
TEST_F(KeyInputTest, TheScanLeavesTheLastPositionForTheDialogsThatPollIt) {
  g_slKey = 0;
  bridge_.SetFocus(false);
  MicomPushScan(37);
  Scan();
  EXPECT_EQ(g_slKey, 37);
  MicomPushScan(0xC4);
  Scan();
  EXPECT_EQ(g_slKey, 0xC4);
  std::vector<uint8_t> m(kMicomDataLen, 0);
  for (int scan : {0xE1, 0xE2, 0xE3, 0xE4, 0xE7, 0}) {
    PutMsgQueue(scan, m.data(), 0);
    EXPECT_EQ(g_slKey, 0xC4) << scan;
  }
  Scan(3);
  EXPECT_EQ(g_slKey, 0xC4) << "the scan never clears it";
  bridge_.SetFocus(true);
  g_slKey = 0;
}

TEST_F(KeyInputTest, KeyboardDigitsGoStraightIntoTheEntry) {
  Keyboard({{7, 7}, {8, 11}, {9, 24}});
  for (uint8_t p : {7, 8}) {
    MicomPushScan(p);
    Scan();
  }
  EXPECT_STREQ(ctx_->acEntry, "700");
  EXPECT_EQ(xMsgQueue.uwRead, xMsgQueue.uwWrite);
  MicomPushScan(9);
  Scan();
  EXPECT_STREQ(ctx_->acEntry, "");
  // Outside a registration page a key only clicks.
  bridge_.ChangeMode(kModeX);
  MicomPushScan(7);
  Scan(2);
  EXPECT_STREQ(ctx_->acEntry, "");
  EXPECT_EQ(xMsgQueue.uwRead, xMsgQueue.uwWrite);
}

TEST_F(KeyInputTest, OffModeIgnoresKeysButTheModeLockIsStillRead) {
  Keyboard({{7, 7}, {5, 18}});
  bridge_.ChangeMode(kModeOff);
  ASSERT_EQ(ctx_->ubOffMode, 1);
  Lines();
  for (uint8_t p : {7, 5}) PutMsgQueue(p, nullptr, 0);
  EXPECT_EQ(xMsgQueue.uwWrite, 0);
  // Turned to REG: the key scan passes it on after the debounce.
  MicomPushScan(5);
  MicomPushScan(0xC3);
  Scan(8);
  EXPECT_EQ(Modes(), std::vector<std::string>{"mode REG"});
  EXPECT_EQ(ctx_->ubOffMode, 0);
  EXPECT_EQ(ctx_->uwPendingKey, 0);
}

TEST_F(KeyInputTest, QuickModeLockTurnsActOnlyOnTheLast) {
  MicomPushScan(0xC4);  // X, after a long rest: at once
  Scan();
  EXPECT_EQ(Modes(), std::vector<std::string>{"mode X"});
  for (uint8_t code : {0xC5, 0xC6, 0xC3}) {  // Z, P, REG in consecutive passes
    MicomPushScan(code);
    Scan();
  }
  EXPECT_TRUE(Modes().empty());
  Scan();
  EXPECT_EQ(Modes(), std::vector<std::string>{"mode REG"});
  Scan(5);
  EXPECT_TRUE(Modes().empty());
}

TEST_F(KeyInputTest, ATurnWhileADialogHasTheFocusWaitsForTheMainWindow) {
  bridge_.SetFocus(false);
  MicomPushScan(0xC4);
  Scan();
  EXPECT_EQ(xMsgQueue.uwRead + 1, xMsgQueue.uwWrite);  // filed, not lost
  Scan();
  EXPECT_TRUE(Has(Lines(), "modewait REG"));
  EXPECT_EQ(xMsgQueue.uwRead + 1, xMsgQueue.uwWrite);
  bridge_.SetFocus(true);
  Scan(5);
  EXPECT_EQ(Modes(), std::vector<std::string>{"mode X"});
  EXPECT_EQ(xMsgQueue.uwRead, xMsgQueue.uwWrite);
}

TEST_F(KeyInputTest, TheMessageQueueIsDroppedWhenItsIndexesDisagree) {
  const struct {
    uint16_t read, write;
    bool dropped;
    int trace;
  } cases[] = {
      {0, 4, false, 31},  {0, 5, true, 46},     {10, 3, true, 44},
      {498, 2, false, 31}, {499, 3, true, 44},  // after a wrap only while the writer is at 0..2
  };
  for (const auto& c : cases) {
    SetPgmU16(sysvar::kSuperMacroIdx, 0);
    for (uint16_t& code : xMsgQueue.auwCode) code = 0x2001;  // card track: consumed and dropped
    xMsgQueue.uwRead = c.read;
    xMsgQueue.uwWrite = c.write;
    Scan();
    EXPECT_EQ(xMsgQueue.uwRead, c.dropped ? c.write : (c.read + 1) % kMsgQueueLen) << c.read << "/" << c.write;
    EXPECT_TRUE(TracedMark(c.trace)) << c.read << "/" << c.write;
  }
}

TEST_F(KeyInputTest, HandOffRingIsFirstInFirstOutAndRefusesWhenFull) {
  std::vector<std::string> console;
  SetConsoleSink([&](std::string_view s) { console.emplace_back(s); });
  xEventCon.ubRead = xEventCon.ubWrite = 90;  // the codes wrap round the end
  for (int i = 1; i <= 99; ++i) ASSERT_EQ(PutEventBuff(uint8_t(i)), 0) << i;
  EXPECT_EQ(PutEventBuff(100), -5);
  SetConsoleSink({});
  EXPECT_EQ(console.size(), 1u);
  EXPECT_TRUE(EventWaiting());
  for (int i = 1; i <= 99; ++i) {
    GetEventBuff();
    ASSERT_EQ(ubDelayStart, i);
    EXPECT_EQ(xEventCon.ubFlags & 0x01, 0x01);
    ChkEventBuff();
    EXPECT_EQ(xEventCon.ubFlags & 0x01, 0);
  }
  EXPECT_FALSE(EventWaiting());
  EXPECT_TRUE(bridge_.TakeTimer(MainTimer::kHandOff));
  // An empty ring takes nothing and only puts a stray read index back.
  ubDelayStart = 0;
  xEventCon.ubRead = xEventCon.ubWrite = 120;
  GetEventBuff();
  EXPECT_EQ(ubDelayStart, 0);
  EXPECT_EQ(xEventCon.ubRead, 0);
}

TEST_F(KeyInputTest, HandOffRingKeepsEveryCodeOfSeveralWriters) {
  constexpr int kWriters = 4, kEach = 24;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([w] {
      for (int i = 0; i < kEach; ++i) PutEventBuff(uint8_t(w * kEach + i + 1));
    });
  for (auto& t : writers) t.join();
  std::vector<int> taken;
  while (EventWaiting()) {
    GetEventBuff();
    taken.push_back(ubDelayStart);
  }
  std::sort(taken.begin(), taken.end());
  std::vector<int> all(kWriters * kEach);
  for (size_t i = 0; i < all.size(); ++i) all[i] = int(i) + 1;
  EXPECT_EQ(taken, all);
}

TEST_F(KeyInputTest, AScannerLineReachesTheEntryAndTheBarcodePath) {
  ASSERT_EQ(PutTempSerialBuff(ctx_, "4901234567894", 13), 0);
  EXPECT_EQ(xTempSeialBuff.uwWrite, 14);  // with its CR
  EXPECT_TRUE(Lines().empty());           // the timer task takes it out
  Keys(IK_FUNC, {2});                     // keyed before the scan: kept in front
  GetTempSerialBuff(ctx_);
  EXPECT_STREQ(ctx_->acEntry, "24901234567894");
  EXPECT_TRUE(Has(Lines(), "scan 24901234567894"));
  EXPECT_EQ(xTempSeialBuff.uwRead, xTempSeialBuff.uwWrite);
  EXPECT_EQ(xTempSeialBuff.ubBusy, 0);
  EXPECT_EQ(ubObrOn, 0);
  // A line split at the end of the ring comes out whole.
  ctx_->ubEntryCnt = 0;
  ctx_->acEntry[0] = '\0';
  xTempSeialBuff.uwRead = xTempSeialBuff.uwWrite = 195;
  ASSERT_EQ(PutTempSerialBuff(ctx_, "0123456789", 10), 0);
  EXPECT_EQ(xTempSeialBuff.uwWrite, 6);
  GetTempSerialBuff(ctx_);
  EXPECT_STREQ(ctx_->acEntry, "0123456789");
  // Nothing is taken out while a macro runs.
  ASSERT_EQ(PutTempSerialBuff(ctx_, "55", 2), 0);
  ubDelayStart = 1;
  GetTempSerialBuff(ctx_);
  EXPECT_NE(xTempSeialBuff.uwRead, xTempSeialBuff.uwWrite);
}

TEST_F(KeyInputTest, OutsideTheRegistrationPageALineGoesStraightToTheBarcodePath) {
  Shell().SetPageShown(2);
  Keys(IK_FUNC, {9});
  ASSERT_EQ(PutTempSerialBuff(ctx_, "123", 3), 0);
  EXPECT_STREQ(ctx_->acEntry, "123");
  EXPECT_TRUE(Has(Lines(), "scan 123"));
  EXPECT_EQ(xTempSeialBuff.uwWrite, 0);
}

TEST_F(KeyInputTest, ALineThatDoesNotFitIsRefusedWhole) {
  const std::string fits(50, '7'), too_long(51, '7');
  ASSERT_EQ(PutTempSerialBuff(ctx_, fits.c_str(), 50), 0);
  EXPECT_EQ(PutTempSerialBuff(ctx_, too_long.c_str(), 51), -51);
  EXPECT_TRUE(Has(Lines(), "err -51 RANGE OVER"));
  EXPECT_EQ(xTempSeialBuff.uwWrite, 51);
  // Lines not yet taken out are never overwritten.
  ASSERT_EQ(PutTempSerialBuff(ctx_, fits.c_str(), 50), 0);
  ASSERT_EQ(PutTempSerialBuff(ctx_, fits.c_str(), 50), 0);
  EXPECT_EQ(PutTempSerialBuff(ctx_, fits.c_str(), 50), -5);  // 153 of 199 used
  EXPECT_TRUE(Has(Lines(), "err -5 BUFFER FULL"));
  ASSERT_EQ(PutTempSerialBuff(ctx_, "1234", 4), 0);
  for (const char* expected : {fits.c_str(), fits.c_str(), fits.c_str(), "1234"}) {
    ctx_->ubEntryCnt = 0;
    GetTempSerialBuff(ctx_);
    EXPECT_STREQ(ctx_->acEntry, expected);
  }
  EXPECT_EQ(xTempSeialBuff.uwRead, xTempSeialBuff.uwWrite);
}

}  // namespace

// Card tracks and Dallas keys as the controller's key messages deliver
// them through the key input: what each buffer holds and that it is taken
// once, a Dallas key's text and record without a queued code, and a key
// touched on the registration page reaching the engine through the timer
// task's hand-off, where it signs its employee on.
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
