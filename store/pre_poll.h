// A back-office collection of report totals: the report kinds it asks for,
// and its request and progress record, kept in the programmed data so that
// it outlives a power failure. The PC link's task writes the request and
// follows the collection; the timer task runs the collection and the report
// engine marks its own consolidations in it. Every access goes through the
// functions below, which hold one lock and write the record whole.
#pragma once
#include <cstdint>
#include <functional>

// Report kinds: the place of a totals file in its level set.
inline constexpr int kRepKinds = 37;       // kinds 0..36
inline constexpr int kRepKindSlots = 99;   // places in a level set
inline constexpr int kKindGrandTotals = 33;  // no file: the grand totals
inline constexpr int kKindLevels = 6;      // levels 1..5 and the collected files

// Totals file of kind k at level l (rows 0..4 levels 1..5, row 5 the
// collected file); 0 none.
extern const uint16_t (&uwFnum)[kKindLevels][kRepKindSlots];
// Report run for the Z reset of kind k; 0 for the grand totals.
extern const uint8_t uwRnumGet[kRepKinds];
// Z counter slot of kind k; kNoZcnt for the grand totals.
inline constexpr uint8_t kNoZcnt = 0xFF;
extern const uint8_t aubKindZcntSlot[kRepKinds];
// Bit of kind k in the collection status: byte, mask (mask 0: none).
struct con_st_bit {
  uint8_t ubByte;
  uint8_t ubMask;
};
extern const con_st_bit axKindConSt[kRepKinds];

#pragma pack(push, 1)
struct pre_poll {
  uint16_t uwMode;             // kPrePollReset or kPrePollNoReset
  uint8_t ubState;             // PrePollState
  uint8_t ubReportRun;         // 1: the last collection reached a terminal and ran the report list
  uint8_t ubFirstReg;          // 1..32
  uint8_t ubLastReg;           // 1..32
  uint8_t aubRegFlag[32];      // terminal n at n - 1: kRegToCollect, kRegFailed, 0 not in the range
  uint8_t aubRegMark[32];      // set by nothing: stay 0
  uint8_t aubKindReq[kRepKindSlots];  // per kind: kKindReq* bits; 37..98 carried as they are
  uint8_t aubDate[4];          // packed BCD century, year, month, day of the end
  uint8_t aubTime[2];          // packed BCD hour, minute of the end
};
#pragma pack(pop)
static_assert(sizeof(pre_poll) == 175);

inline constexpr uint16_t kPrePollReset = 0x2208;    // pre-poll with reset (command 0xC0)
inline constexpr uint16_t kPrePollNoReset = 0x2207;  // without (0xC1)

enum PrePollState : uint8_t {
  PP_NONE = 0,
  PP_REQUESTED = 1,
  PP_CONSOLIDATING = 2,  // a consolidated report of the report engine is collecting
  PP_DONE = 3,
};

inline constexpr uint8_t kRegToCollect = 0x01;
inline constexpr uint8_t kRegFailed = 0xFF;

inline constexpr uint8_t kKindReqOn = 0x01;
inline constexpr uint8_t kKindReqLevelMask = 0x0E;  // level index 0..4, shifted left by one
inline constexpr uint8_t kKindReqPrint = 0x10;      // print the kind's report in the pre-poll list
inline constexpr uint8_t kKindReqRead = 0x20;       // read by the PC

// A copy of the record (all 0 without a memory).
pre_poll GetPrePoll();
// Runs `change` on the record under the lock and writes it back whole
// (inside a power-fail bracket). Nothing without a memory.
void UpdatePrePoll(const std::function<void(pre_poll&)>& change);
// Zeroes the whole record (memory clear of the pre-poll status).
void ClearPrePoll();
// At every start: no collection is under way.
void PrePollAtStart();
