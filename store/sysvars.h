// Map of the programmed-data block: offsets from pxData of the system
// variables that lie between the fixed record files and the variable area.
// This is a stored format (backups and the back-office PC exchange it).
// Multi-byte numbers are little-endian and may be unaligned; BCD fields are
// packed, most significant digits first.
#pragma once
#include <cstdint>

namespace sysvar {

inline constexpr uint32_t kFixedFilesEnd = 392743;   // fixed record files 1..65 end here
inline constexpr uint32_t kPrjDaySlot = 392743;      // u8: product-mix projection day slot, 0..28
inline constexpr uint32_t kPrjDay = 392744;          // i32: CalcDay number of the day the slot last moved
inline constexpr uint32_t kConsNo = 392748;          // u32: consecutive number, 1..999999
inline constexpr uint32_t kEjRingPos = 392752;       // u32: electronic-journal ring position
inline constexpr uint32_t kEjRingWrapped = 392756;   // u8: electronic-journal ring flag
inline constexpr uint32_t kBitmapOffsets = 392760;   // 99 x u32: start of each stored printer image in file 99
inline constexpr uint32_t kBitmapPortTbl = 393056;   // 100 per port p at +100 p: image count, then slot image numbers
inline constexpr uint32_t kBitmapPrintList = 393556; // 99 x u8: images to print on the receipt, 0 none
inline constexpr uint32_t kLinesPerTrans = 393656;   // u16: copy of alloc_para lines per transaction
inline constexpr uint32_t kRegNum = 393658;          // u16: this terminal's register number, 1..32
inline constexpr uint32_t kTimeActLvlMark = 393660;  // u8: time-activated level marker
inline constexpr uint32_t kTimeActPrcLvl = 393662;   // u8: time-activated price level, plain number
inline constexpr uint32_t kNfoundPluC = 394476;      // 99 x 9: not-found PLUs of level C (file 322)
inline constexpr uint32_t kDescTexts = 395368;       // 300 x 44: descriptor texts
inline constexpr uint32_t kSramAddr = 408568;        // u32: SRAM base (stored as offset 0)
inline constexpr uint32_t kVarAreaEnd = 408572;      // u32: end of the allocated variable area (SRAM offset)
inline constexpr uint32_t kActiveFuncList = 408584;  // 964: func_list shown on the main window
inline constexpr uint32_t kFuncListOverlay = 409548; // u32: 1 once a function list is shown as an overlay
inline constexpr uint32_t kSerDataAddr = 409556;     // u32: serial receive buffers (not in SRAM: kept 0)
inline constexpr uint32_t kTempBlkSize = 409560;     // u32: size of a context's temporary report block
inline constexpr uint32_t kGuestTable = 409564;      // guest-table area (file 58)
inline constexpr uint32_t kAutoCheckNo = 417504;     // 4 x 5 BCD: next automatic check number of check file n at +5 (n - 1)
inline constexpr uint32_t kMnmItemWords = 417524;    // u32: SRAM offset of the promotion-table item words
inline constexpr uint32_t kGlobalOrderNo = 417528;   // u32: global kitchen order number, 1..999999
inline constexpr uint32_t kZCounters = 417536;       // 5 x 99 x u16: Z counters by report level
inline constexpr uint32_t kTimeActLastMin = 418528;  // 106 x i16: minute of day examined up to, -1 none
inline constexpr uint32_t kFixedFuncList = 418740;   // i16: function list used in place of the defaults, -1 none
inline constexpr uint32_t kPrePoll = 418742;         // 175: back-office pre-poll request record
inline constexpr uint32_t kSysFlags = 418917;        // u8: 0x01 table management, 0x04 dialog open, 0x08 main window ready
// Bit of kSysFlags: the main window (or the bridge that stands for it) is
// ready; the timer's time-activated work runs only while it is set.
inline constexpr uint8_t kSysMainReady = 0x08;
inline constexpr uint32_t kPowerUpCount = 418920;    // i32: starts counted, -1 after a memory clear
inline constexpr uint32_t kPowerUpSpare = 418924;    // 6 BCD: fixed value written with the counter, never read
// A Z report printed or saved from the report display whose reset waits
// for the display's CLOSE (reports/report_reset.cpp): a mark byte, the
// report number (u16), the job (84 bytes) and the report's Z run options
// (8 bytes). No place of its own in the stored layout; it uses free bytes
// after the power-up spare.
inline constexpr uint32_t kPendingZReset = 418932;
inline constexpr uint32_t kPendingZResetLen = 95;
inline constexpr uint32_t kGrandTotals = 419100;     // 3 x 10 BCD: gross, net, negative grand totals
inline constexpr uint32_t kGrandTotalsC = 419130;    // 3 x 10 BCD: consolidated gross, net, negative
inline constexpr uint32_t kSuperMacro = 419160;      // 1000 x u16: operation trace ring
inline constexpr uint32_t kSuperMacroIdx = 421160;   // u16: next trace entry to write
inline constexpr uint32_t kSuperMacroWrap = 421162;  // u16: 1 once the trace ring has wrapped
inline constexpr uint32_t kPluFreeHead = 421172;     // u16: head of the PLU free chain (0xFFFF none)
inline constexpr uint32_t kDeclaredFloat = 421174;   // 5 BCD: float of the cash declaration
// Paid-check rings (check_store.cpp): 2 x u16 write positions, 2 x u16
// wrapped flags. No place of their own in the stored layout; they use free
// bytes after the declared float.
inline constexpr uint32_t kBackChkIdx = 421180;
inline constexpr uint32_t kBackChkFull = 421184;
// The current report shift (u8, 1..4, 0 none yet), set by SHIFT CHANGE. No
// place of its own in the stored layout; it uses a free byte after the
// paid-check rings.
inline constexpr uint32_t kCurrentShift = 421188;
// Framing options of the serial receive blocks (serial_rx.cpp): 14 x 12
// bytes, port p at +12 (p - 1). No place of its own in the stored layout;
// it uses free bytes after the current shift.
inline constexpr uint32_t kSerOptTbl = 421192;
// Print jobs of a finished sale that are not yet wholly printed
// (devices/print_hold.cpp): 2 x 20 bytes, the own context's, then the
// handheld context's. No place of their own in the stored layout; they use
// free bytes after the serial framing options.
inline constexpr uint32_t kPrintDue = 421360;
inline constexpr uint32_t kPrintDueLen = 20;
// The command of the last totals collection (u16), used again by the back
// office's polling. No place of its own in the stored layout; it uses free
// bytes after the print jobs due.
inline constexpr uint32_t kLastColCmd = 421400;
// The date (i32, CalcDay number) the last-minute table was examined on: a
// new date starts its day again. No place of its own in the stored layout;
// it uses free bytes before the time-activated keyboard level.
inline constexpr uint32_t kTimeActDay = 421424;
inline constexpr uint32_t kTimeActKbdLvl = 421430;   // u8: time-activated keyboard level, plain number
inline constexpr uint32_t kVarFilesStart = 421432;   // first byte of the variable record files

// Operation trace (trace.cpp). These two have no place of their own in the
// stored layout; they use free bytes between the trace's wrap flag and the
// PLU free-chain head.
inline constexpr uint32_t kTraceReplayStart = 421164;  // u16: trace index where macro 99's replay starts
inline constexpr uint32_t kTraceSysWord = 421166;      // u32: system word; 0x800000 switches the trace off

}  // namespace sysvar
