/*
 * Tests the trace, a ring of 16-bit entries in the system variables that records keys, errors,
 * mode changes and starts. Calls such as SaveSuperMacro and PutSuperMacro add entries at a stored
 * write index, and a wrap mark tells that the ring has come round. GetSuperMacro turns an entry,
 * with the ones that belong to it, into a line of text. The helpers read and write the ring
 * directly, so writing and listing can be tested apart. Some tests hold the rules on what must
 * stay out of the trace, such as employee codes.
 */
#include "engine/core/trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/macro_state.h"
#include "engine/engine_fixture.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/key_event.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

class TraceTest : public EngineTest {
 protected:
  // The macro number and level are globals; macro 99 left playing would stop the tracing in later
  // tests.
  void TearDown() override {
    uwMacLevel = 0;
    auwMacno[0] = 0;
    EngineTest::TearDown();
  }

  // The entries written since the trace was empty, oldest first.
  static std::vector<uint16_t> Entries() {
    std::vector<uint16_t> out;
    const int idx = TraceWriteIndex();
    const bool wrapped = TraceWrapped();
    // After a wrap the write index points at the oldest entry, so reading starts there and runs
    // through the whole ring; before it, the slots from 0 up to the index are in use.
    const int n = wrapped ? kTraceLen : idx;
    for (int i = 0; i < n; ++i) {
      const int slot = wrapped ? (idx + i) % kTraceLen : i;
      out.push_back(GetPgmU16(sysvar::kSuperMacro + 2 * slot));
    }
    return out;
  }

  // Replaces the trace with the given entries.
  static void SetEntries(const std::vector<uint16_t>& values) {
    // Slots past the given values keep their old content, which goes unread because the index
    // stops there and the wrap mark is cleared.
    for (size_t i = 0; i < values.size(); ++i) SetPgmU16(sysvar::kSuperMacro + 2 * uint32_t(i), values[i]);
    SetPgmU16(sysvar::kSuperMacroIdx, uint16_t(values.size()));
    SetPgmU16(sysvar::kSuperMacroWrap, 0);
  }

  // The second argument receives what GetSuperMacro returns: how many further entries the text
  // took in, or a negative number when there is no entry. The fill proves that a terminator is
  // written in either case.
  static std::string Text(int i, int* used = nullptr) {
    char text[kTraceTextSize];
    std::memset(text, 'x', sizeof text);
    const int r = GetSuperMacro(i, text);
    if (used) *used = r;
    EXPECT_NE(std::memchr(text, '\0', sizeof text), nullptr);
    return r < 0 ? "<none>" : text;
  }

  static key_event Key(int code, const char* digits, int sub = 0) {
    key_event ev{};
    ev.ulSource = 1;
    ev.swCode = int16_t(code);
    ev.swSubCode = int16_t(sub);
    std::snprintf(ev.acDigits, sizeof ev.acDigits, "%s", digits);
    return ev;
  }

  static void SetDateFormat(int format) {
    uint8_t opt[128];
    ASSERT_EQ(GetFileRec(F_PRINT_OPT, 0, 1, opt), 1);
    opt[3] = uint8_t((opt[3] & ~0x0C) | (format << 2));
    ASSERT_EQ(PutFileRec(F_PRINT_OPT, 0, 1, opt), 0);
  }
};

using V = std::vector<uint16_t>;

TEST_F(TraceTest, TheRingWrapsAfter1000EntriesAndReadsOldestFirst) {
  EXPECT_EQ(Text(0), "<none>");  // empty trace
  for (int n = 1; n <= 1001; ++n) PutDbgSuperMacro4Ghost(n);
  EXPECT_EQ(TraceWriteIndex(), 1);
  EXPECT_TRUE(TraceWrapped());
  // The 1001st entry took the oldest one's slot: entry 0 is now the second.
  EXPECT_EQ(Text(0), "Debug 40002");
  EXPECT_EQ(Text(998), "Debug 41000");
  EXPECT_EQ(Text(999), "Debug 41001");
  EXPECT_EQ(Text(1000), "<none>");
  EXPECT_EQ(Text(-1), "<none>");
}

TEST_F(TraceTest, BeforeWrappingOnlyWrittenEntriesAreRead) {
  SetEntries({18, 0, 24});
  EXPECT_EQ(Text(0), "[F] CASH");
  EXPECT_EQ(Text(1), "<none>");  // an entry 0 ends the reading
  EXPECT_EQ(Text(2), "[F] CLEAR");
  EXPECT_EQ(Text(3), "<none>");  // at the write index
}

TEST_F(TraceTest, ABadIndexInTheMemoryNeverWritesOutsideTheRing) {
  // Where a write would land if the index of 5000 were used as it stands; the entry has to go to
  // slot 0 instead.
  const uint32_t beyond = sysvar::kSuperMacro + 2 * 5000;
  const uint16_t guard = GetPgmU16(beyond);
  SetPgmU16(sysvar::kSuperMacroIdx, 5000);
  PutSuperMacro(18);
  EXPECT_EQ(GetPgmU16(beyond), guard);
  EXPECT_EQ(GetPgmU16(sysvar::kSuperMacro), 18);
  EXPECT_EQ(TraceWriteIndex(), 1);
}

TEST_F(TraceTest, TasksTracingAtOnceLoseNothingAndKeepStampsWhole) {
  // 4 x 125 calls of one mark and one stamp (1 + 3 entries): 2000 entries.
  constexpr int kThreads = 4, kEach = 125;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        PutDbgSuperMacro4Ghost(t + 1);
        PutSuperMacro(kTrStamp);
      }
    });
  for (auto& th : threads) th.join();
  // 2000 entries are exactly two rounds of 1000, so a single lost write would leave the index
  // short of 0.
  EXPECT_EQ(TraceWriteIndex(), 0);  // no write lost
  EXPECT_TRUE(TraceWrapped());
  const V e = Entries();
  auto is_start = [](uint16_t v) { return v == kTrStamp || (v >= 40001 && v <= 40000 + kThreads); };
  // The oldest stamp may have lost its head to the wrap.
  size_t i = 0;
  while (i < 2 && !is_start(e[i])) ++i;
  while (i < e.size()) {
    ASSERT_TRUE(is_start(e[i])) << i;
    // A stamp is its mark, a date and a minute of the day, and the three must stand together:
    // another thread's entry between them would show as a start mark or as too large a minute.
    if (e[i] == kTrStamp) {
      ASSERT_LE(i + 3, e.size()) << "stamp cut at the newest end";
      EXPECT_FALSE(is_start(e[i + 1])) << i;
      EXPECT_LT(e[i + 2], 24 * 60) << i;
      i += 3;
    } else {
      ++i;
    }
  }
}

// A digit is traced as itself, except that 0 becomes 10, since an entry of 0 reads as none. The
// point is 35, and a letter is added to kTrChar. List key 243 gives one entry, 600 plus the list.
// A PLU key adds its sub-code, so 1001 with 7 gives 1008.
TEST_F(TraceTest, AKeyIsItsDigitsThenItsCode) {
  const struct {
    key_event ev;
    V want;
  } cases[] = {
      {Key(18, "12.5"), {1, 2, 35, 5, 18}},
      {Key(18, "90"), {9, 10, 18}},
      {Key(167, "A"), {kTrChar + 'A', 167}},
      {Key(1001, "", 7), {1008}},
      {Key(1002, "", 37), {11039}},
      {Key(243, "12"), {612}},  // FUNC.LIST#: the list, not the digits
      {Key(117, "12"), {1, 2, 117}},
  };
  for (const auto& c : cases) {
    SetEntries({});
    SaveSuperMacro(&c.ev, TK_KEY);
    EXPECT_EQ(Entries(), c.want) << c.ev.swCode << " " << c.ev.acDigits;
  }
}

// One mask is stored for each digit, so the trace shows how many were keyed but not which.
TEST_F(TraceTest, CodesKeyedBeforeEmployeeAndTimeClockKeysAreMasked) {
  for (int code : {40, 41, 50, 231}) {
    SetEntries({});
    key_event ev = Key(code, "8461");
    SaveSuperMacro(&ev, TK_KEY);
    EXPECT_EQ(Entries(), (V{kTrMasked, kTrMasked, kTrMasked, kTrMasked, uint16_t(code)})) << code;
  }
  // What a listing prints of them.
  EXPECT_EQ(Text(0), "ASCII *");
}

// Digits that begin with the sign-on code leave no entry, not even for key 117 itself. Once the
// setting is changed the same digits are traced in full: five digits and the key make six entries.
TEST_F(TraceTest, MacroNumberWithTheSignOnCodeIsNotTraced) {
  key_event secret = Key(117, "84612");
  SaveSuperMacro(&secret, TK_KEY);
  EXPECT_EQ(Entries(), V{});

  SetSetting("signon_code", "1234");
  SaveSuperMacro(&secret, TK_KEY);  // no longer the code
  EXPECT_EQ(Entries().size(), 6u);
  SetEntries({});
  key_event other = Key(117, "1234");
  SaveSuperMacro(&other, TK_KEY);
  EXPECT_EQ(Entries(), V{});
  SetSetting("signon_code", "8461");
}

TEST_F(TraceTest, NothingIsTracedWhileSwitchedOffOrWhileMacro99Plays) {
  key_event ev = Key(18, "5");
  SetPgmU32(sysvar::kTraceSysWord, kTraceOffBit);
  SaveSuperMacro(&ev, TK_KEY);
  PutSuperMacro(kTrStamp);
  SaveSuperMacro(-51, TK_ERROR);
  EXPECT_EQ(Entries(), V{});
  SetPgmU32(sysvar::kTraceSysWord, 0);

  auwMacno[0] = 99;
  uwMacLevel = 1;
  SaveSuperMacro(&ev, TK_KEY);
  EXPECT_EQ(Entries(), V{});
  auwMacno[0] = 5;  // another macro's keys are traced
  SaveSuperMacro(&ev, TK_KEY);
  EXPECT_EQ(Entries(), (V{5, 18}));
}

// The debug kinds add the value to a base, so 7 becomes 40007, 30007, 50007 or 60007. A negative
// error is kept as its 16-bit pattern, -51 as 65485.
TEST_F(TraceTest, KindsAndTheirEntries) {
  const struct {
    int32_t value;
    int kind;
    V want;
  } cases[] = {
      {0, TK_DONE, {37}},
      {0, TK_MODE_REP, {9991}},
      {0, TK_MODE_PGM, {9992}},
      {0, TK_MODE_S, {9993}},
      {12, TK_SELECT, {kTrSelect, 12}},
      {-51, TK_ERROR, {kTrError, uint16_t(-51)}},
      {3, TK_MEM_CLEAR, {kTrMemClear, 3}},
      {7, TK_DISPATCH, {40007}},
      {7, TK_BRIDGE, {30007}},
      {7, TK_MARK_50, {50007}},
      {7, TK_MARK_60, {60007}},
      {7, 6, {}},  // no such kind
  };
  for (const auto& c : cases) {
    SetEntries({});
    SaveSuperMacro(c.value, c.kind);
    EXPECT_EQ(Entries(), c.want) << c.kind;
  }
  SetEntries({});
  key_event ev = Key(24, "");
  SaveSuperMacro(&ev, TK_SELECT);  // the event's code
  EXPECT_EQ(Entries(), (V{kTrSelect, 24}));
}

TEST_F(TraceTest, StartsAndModeChangesCarryAStamp) {
  date_time dt{};
  dt.year = 2024;
  dt.month = 3;
  dt.day = 15;
  dt.hour = 14;
  dt.minute = 5;
  ASSERT_EQ(ClockSet(dt), 0);
  // The day plus 100 times a month count from the year 2000 gives 15 + 100 x 291 = 29115, which
  // fits 16 bits; the time is minutes since midnight, 845.
  const uint16_t date = 15 + 100 * (24 * 12 + 3), time = 14 * 60 + 5;
  const struct {
    int kind;
    uint16_t first;
  } cases[] = {{TK_POWER_FAIL, kTrPowerFail},
               {TK_ALL_CLEAR, kTrAllClear},
               {TK_MEMORY_KEPT, kTrMemoryKept},
               {TK_MODE_REG, kTrModeReg}};
  for (const auto& c : cases) {
    SetEntries({});
    SaveSuperMacro(nullptr, c.kind);
    EXPECT_EQ(Entries(), (V{c.first, kTrStamp, date, time})) << c.kind;
  }
}

TEST_F(TraceTest, SignOnIsFollowedByTheEmployee) {
  xEcrGP.swEmpNo = 3;
  PutSuperMacro(kTrSignOn);
  EXPECT_EQ(Entries(), (V{kTrSignOn, 3}));
  int used = -1;
  EXPECT_EQ(Text(0, &used), "3 EMPLOYEE IS SIGN ON");
  EXPECT_EQ(used, 1);
  xEcrGP.swEmpNo = 0;
}

// The last column counts the entries read beyond the first. The check number 1, 2, 10 and its end
// mark make 4, with 10 read as the digit 0. Without the end mark, reading stops before the first
// entry that is no digit, so 18 is not taken in.
TEST_F(TraceTest, TextsOfTheEntries) {
  const struct {
    V entries;
    const char* want;
    int used;
  } cases[] = {
      {{18}, "[F] CASH", 0},
      {{10}, "[F] 0", 0},
      {{401}, "[F] MACRO1 <M1>", 0},
      {{499}, "[F] MACRO99 <M99>", 0},
      {{601}, "[K] SCREEN 1", 0},
      {{9990}, "[M] REG", 0},
      {{9991}, "[M] REP", 0},
      {{9992}, "[M] PGM", 0},
      {{9993}, "[M]  S ", 0},
      {{kTrPowerFail}, "** POWER FAIL **", 0},
      {{kTrAllClear}, "** ALL CLEAR **", 0},
      {{kTrMemoryKept}, "** OLD MEMORY KEPT **", 0},
      {{kTrCheckStart, 1, 2, 10, kTrCheckEnd, 18}, "CHECK#120 IS RECALLED", 4},
      {{kTrCheckStart, 4, 18}, "CHECK#4 IS RECALLED", 1},  // no end mark
      {{kTrSelect, 7}, "SELECT ITEM AT 7", 1},
      {{kTrError, uint16_t(-51)}, "[ERR] RANGE OVER", 1},
      {{kTrError, uint16_t(-300)}, "[ERR] GENERAL (-300)", 1},
      {{kTrError, 5}, "[ERR] GENERAL (5)", 1},
      {{kTrMemClear, 2}, "[MC] [2.CLEAR TOTALS AND  COUNTERS]", 1},
      {{kTrMemClear, 40}, "[MC] [40]", 1},
      {{kTrChar + 5}, "ASCII #5", 0},
      {{kTrChar + 31}, "ASCII #31", 0},
      {{kTrChar + 'A'}, "ASCII A", 0},
      {{kTrChar + 127}, "ASCII \x7f", 0},
      {{kTrChar + 128}, "Debug 10128", 0},
      {{40055}, "Debug 40055", 0},
  };
  for (const auto& c : cases) {
    SetEntries(c.entries);
    int used = -1;
    EXPECT_EQ(Text(0, &used), c.want) << c.entries[0];
    EXPECT_EQ(used, c.used) << c.entries[0];
  }
}

TEST_F(TraceTest, StampTextFollowsTheDateFormat) {
  const uint16_t date = 15 + 100 * (24 * 12 + 3), time = 14 * 60 + 5;
  // Dividing 288 by 12 gives year 24 with month 0, which is read as December of the year before.
  const uint16_t december = 31 + 100 * (24 * 12 + 0);  // month 0: December of 2023
  const struct {
    int format;
    uint16_t date;
    const char* want;
  } cases[] = {
      {0, date, "03/15/2024 14:05"},
      {1, date, "15/03/2024 14:05"},
      {2, date, "2024/03/15 14:05"},
      {3, date, "03/15/2024 14:05"},
      {1, december, "31/12/2023 14:05"},
  };
  for (const auto& c : cases) {
    SetDateFormat(c.format);
    SetEntries({kTrStamp, c.date, time});
    int used = -1;
    EXPECT_EQ(Text(0, &used), c.want) << c.format;
    EXPECT_EQ(used, 2);
  }
}

TEST_F(TraceTest, PluEntriesNameThePluOrItsCode) {
  uint8_t rec[12] = {};
  BcdChg(AU, "3", 1, rec, 9);  // PLU3 of the defaults
  // Entry 1001 plus 6 reads record 5, and 1001 plus 7 reads record 6.
  ASSERT_EQ(PutFileRec(F_NLU, 5, 1, rec), 0);
  // PLU 777 is not made, so its code is printed in 18 digits instead of a name.
  BcdChg(AU, "777", 3, rec, 9);
  ASSERT_EQ(PutFileRec(F_NLU, 6, 1, rec), 0);
  BcdChg(AU, "4", 1, rec, 9);
  ASSERT_EQ(PutFileRec(F_RKBDNLU, 7 - 1, 1, rec), 0);  // level 1, position 7
  xEcrGP.ubKbdLevel = 1;

  const struct {
    uint16_t entry;
    const char* want;
  } cases[] = {
      {1001 + 6, "[P] PLU3"},
      {1001 + 7, "[P] PLU000000000000000777"},
      {kTrKbdPlu + 7, "[P] PLU4"},
      {900, "[P] PLU000000000000000000"},  // no NLU record at all
  };
  for (const auto& c : cases) {
    SetEntries({c.entry});
    EXPECT_EQ(Text(0), c.want) << c.entry;
  }
  char text[kTraceTextSize];
  GetPluDescFromNluCode(5, text);
  EXPECT_STREQ(text, "[P] PLU3");
}

}  // namespace
