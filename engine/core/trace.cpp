/*
 * Records keys, mode changes, errors and other events as 16-bit entries in a ring in the pxData
 * memory, and turns them back into text. Writers pass through Put, which drops everything while
 * the trace is off, to Store, which moves the index. Some entries are followed by operands, such
 * as the two of a time stamp, so the writing side and GetSuperMacro must agree on their number.
 * The functions that touch the ring first check that the memory is there, then take one lock for
 * the whole record.
 */
#include "engine/core/trace.h"

#include "store/bridge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "devices/clock_date.h"
#include "engine/core/macro_state.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/default_pgm.h"
#include "store/default_texts.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/key_event.h"
#include "store/mem_clear_menu.h"
#include "store/nlu.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

constexpr int kTraceDigitsMax = 50;     // characters of a digit text that are recorded
constexpr int kCheckDigitsMax = 20;     // digits of a recalled check number
constexpr int kEmpNameLen = 12;
constexpr int kCodeMacroNo = 117;       // MACRO #
constexpr int kCodeFuncListNo = 243;    // FUNC.LIST#
constexpr int kCodeClkInOut = 231;

// Several tasks trace at once: one lock keeps every call whole and the
// index inside the ring.
std::mutex& TraceLock() {
  // Built at first use, so tracing does not depend on the order in which static objects are set
  // up. The mutex is not recursive: helpers marked as needing the lock must not take it again.
  static std::mutex mu;
  return mu;
}

bool TraceReady() { return pxData != nullptr; }

// There is no range check here: the slot must be below kTraceLen.
uint16_t Entry(int slot) { return GetPgmU16(sysvar::kSuperMacro + 2 * uint32_t(slot)); }

// The index read back from the SRAM may be anything after a fault: out of
// range it restarts the ring.
int LoadIndex() {
  const uint16_t idx = GetPgmU16(sysvar::kSuperMacroIdx);
  return idx < kTraceLen ? idx : 0;
}

// Caller holds the lock.
void Store(uint16_t value) {
  int idx = LoadIndex();
  // The value goes in before the index moves, so the index never passes a slot that is still
  // unwritten.
  SetPgmU16(sysvar::kSuperMacro + 2 * uint32_t(idx), value);
  if (++idx >= kTraceLen) {
    idx = 0;
    // From now on every slot holds an entry, and the index marks the oldest one as well as the
    // next to be overwritten.
    SetPgmU16(sysvar::kSuperMacroWrap, 1);
  }
  SetPgmU16(sysvar::kSuperMacroIdx, uint16_t(idx));
}

bool TraceOff() { return (GetPgmU32(sysvar::kTraceSysWord) & kTraceOffBit) != 0; }

// Caller holds the lock.
void Put(uint16_t value) {
  // Tested once per call, so a stamp is written with all three entries or not at all.
  if (TraceOff()) return;
  if (value == kTrStamp) {
    date_time dt{};
    RTCRead(&dt);
    Store(kTrStamp);
    // Months since 2000 times 100, plus the day: 15 March 2024 is (24 * 12 + 3) * 100 + 15 =
    // 29115. StampText takes it apart again.
    Store(uint16_t(dt.day + 100 * ((int(dt.year) - 2000) * 12 + dt.month)));
    Store(uint16_t(dt.hour * 60 + dt.minute));
    return;
  }
  Store(value);
  // The employee number follows as an operand, taken from the terminal's own context at this
  // moment.
  if (value == kTrSignOn) Store(uint16_t(GetECRpxgp()->swEmpNo));
}

// Keys whose digits are an employee's operating code, a clock-in code, a
// password or a Dallas key's data.
bool SecretDigits(int code) { return (code >= 40 && code <= 50) || code == kCodeClkInOut || code == 801; }

bool StartsWithSignOnCode(const char* text) {
  const long code = SettingInt("signon_code", kFactorySModePassword);
  // A code of 0 or less switches the comparison off.
  if (code <= 0) return false;
  const std::string prefix = std::to_string(code);
  return std::strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

bool Macro99Playing() {
  // Copied once, so that the range check and the index use the same level. Levels count from 1,
  // the array from 0.
  const uint16_t level = uwMacLevel;
  return level != 0 && level <= kMacroLevels && auwMacno[level - 1] == 99;
}

uint16_t DigitEntry(char c, bool secret) {
  if (secret) return kTrMasked;
  if (c >= '1' && c <= '9') return uint16_t(c - '0');
  // Zero is stored as 10, because the reader takes an entry of 0 as empty.
  if (c == '0') return 10;
  if (c == '.') return 35;
  return uint16_t(kTrChar + uint8_t(c));
}

// The keyed list number of FUNC.LIST#; 0 when the text holds no number.
int KeyedNumber(const char* text) {
  int n = 0;
  for (int i = 0; i < kTraceDigitsMax && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    // Stopping here also keeps a long run of digits from overflowing the int.
    if (n > 9999) return 9999;
  }
  return n;
}

void SaveKey(const key_event* ev) {
  const int code = ev->swCode;
  const char* text = ev->acDigits;
  // The digit field may be full without a terminator, so its size bounds the length.
  const size_t len = strnlen(text, sizeof ev->acDigits);
  // This key leaves no entry at all, whereas the digits of the secret keys leave one mask each.
  if (code == kCodeMacroNo && StartsWithSignOnCode(text)) return;
  if (Macro99Playing()) return;
  // Held over the digits and the key code, so that no other task's entry lands between them.
  std::lock_guard lock(TraceLock());
  // FUNC.LIST# carries its number in its own entry: list 12 becomes 612.
  if (code != kCodeFuncListNo) {
    const bool secret = SecretDigits(code);
    // The digits come before their key: 2, 0 and key 5 are stored as 2, 10, 5.
    for (size_t i = 0; i < len && i < size_t(kTraceDigitsMax); ++i) Put(DigitEntry(text[i], secret));
  }
  // Sub code 4 gives 1005; the reader subtracts 1002 and looks up NLU record 3, so sub codes count
  // from 1.
  if (code == 1001) Put(uint16_t(1001 + ev->swSubCode));
  else if (code == kCodeFuncListNo) Put(uint16_t(600 + KeyedNumber(text)));
  else if (code == 1002) Put(uint16_t(kTrKbdPlu + ev->swSubCode));
  else Put(uint16_t(code));
}

void Save(int32_t value, int kind) {
  // Held over a mark and its operand: an entry of another task between them would be read as the
  // operand.
  std::lock_guard lock(TraceLock());
  switch (kind) {
    case TK_DONE: Put(37); break;
    case TK_POWER_FAIL: Put(kTrPowerFail); Put(kTrStamp); break;
    case TK_ALL_CLEAR: Put(kTrAllClear); Put(kTrStamp); break;
    case TK_MEMORY_KEPT: Put(kTrMemoryKept); Put(kTrStamp); break;
    case TK_MODE_REG: Put(kTrModeReg); Put(kTrStamp); break;
    case TK_MODE_REP:
    case TK_MODE_PGM:
    // The entry keeps the distance of the kind from TK_MODE_REG, so these kinds must stay in the
    // order of the mode names in GetSuperMacro.
    case TK_MODE_S: Put(uint16_t(kTrModeReg + kind - TK_MODE_REG)); break;
    case TK_SELECT: Put(kTrSelect); Put(uint16_t(value)); break;
    // A negative code is kept as its 16-bit pattern: -302 becomes 65234, and the reader casts it
    // back to int16_t.
    case TK_ERROR: Put(kTrError); Put(uint16_t(value)); break;
    case TK_MEM_CLEAR: Put(kTrMemClear); Put(uint16_t(value)); break;
    case TK_DISPATCH: Put(uint16_t(value + kTrDispatchMark)); break;
    case TK_BRIDGE: Put(uint16_t(value + kTrBridgeMark)); break;
    case TK_MARK_50: Put(uint16_t(value + 50000)); break;
    case TK_MARK_60: Put(uint16_t(value + 60000)); break;
    default: break;
  }
}

// ---- Rendering ----

// A fixed-width field as a C string.
std::string Field(const char* p, size_t width) { return std::string(p, strnlen(p, width)); }

std::string PluText(const uint8_t code[kPluCodeLen]) {
  price_plu_main plu{};
  int position = 0;
  // A PLU that is not found is shown by its code, two digits to a byte.
  if (SrhPLU(&plu, code, &position) >= 0) return "[P] " + Field(plu.acDesc, sizeof plu.acDesc);
  char digits[2 * kPluCodeLen + 1] = {};
  Bcd2Str(digits, code, 2 * kPluCodeLen);
  return std::string("[P] PLU") + digits;
}

std::string ErrText(int code) {
  // Error -1 is record 0 and -299 is record 298. Codes outside that range, or without a readable
  // record, show their number: -302 gives "GENERAL (-302)".
  if (code <= -1 && code >= -299) {
    char text[kErrMsgLen] = {};
    if (GetFileRec(F_ERRMSG, uint16_t(-code - 1), 1, text) == 1) return "[ERR] " + Field(text, sizeof text);
  }
  return "[ERR] GENERAL (" + std::to_string(code) + ")";
}

std::string EmployeeName(int emp) {
  char rec[60] = {};
  // Employee numbers count from 1, records from 0. The name is the first 12 bytes; without a
  // record the number stands in for it.
  if (emp >= 1 && GetFileRec(F_CASHIER, uint16_t(emp - 1), 1, rec) == 1) return Field(rec, kEmpNameLen);
  return std::to_string(emp);
}

std::string MemClearText(int item) {
  std::string text = item >= 0 && item < kMemClearMenuLen && xMemoryClearMenu[item] ? xMemoryClearMenu[item]
                                                                                   : std::to_string(item);
  // Menu texts may hold line breaks, which would split the trace line.
  for (char& c : text)
    if (c == '\n') c = ' ';
  return "[MC] [" + text + "]";
}

std::string StampText(uint16_t date, uint16_t time) {
  const int day = date % 100;
  int months = date / 100;
  int year = 2000 + months / 12;
  int month = months % 12;
  // December 2024 is stored as month 24 * 12 + 12 = 300, which divides into year 2025 and month 0.
  if (month == 0) {  // December of the year before
    month = 12;
    --year;
  }
  const int format = Opt(print::kDatePrint);
  const int hour = time / 60, minute = time % 60;
  char text[kTraceTextSize];
  if (format == 1) std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", day, month, year, hour, minute);
  else if (format == 2) std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", year, month, day, hour, minute);
  else std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", month, day, year, hour, minute);
  return text;
}

// Reverses DigitEntry for digits and plain characters. The '\0' answer tells GetSuperMacro that
// the check number ends here.
char CheckDigit(uint16_t v) {
  if (v >= 1 && v <= 9) return char('0' + v);
  if (v == 10) return '0';
  if (v > kTrChar && v < kTrChar + 128) return char(v - kTrChar);
  return '\0';
}

// Entries i + 1 .. of the ring as the reader sees them (0 past the end).
struct Window {
  int start = 0;      // slot of the oldest entry
  int available = 0;  // entries that may be read
  uint16_t at(int logical) const {
    return logical >= 0 && logical < available ? Entry((start + logical) % kTraceLen) : 0;
  }
};

// The entries written so far, oldest first. Caller holds the lock.
Window CurrentWindow() {
  Window w;
  // After a wrap the reading starts at the index, where the oldest entry lies; before it, only the
  // slots below the index have been written.
  if (GetPgmU16(sysvar::kSuperMacroWrap) != 0) {
    w.start = LoadIndex();
    w.available = kTraceLen;
  } else {
    w.available = LoadIndex();
  }
  return w;
}

}  // namespace

void PutSuperMacro(uint16_t value) {
  if (!TraceReady()) return;
  std::lock_guard lock(TraceLock());
  Put(value);
}

void SaveSuperMacro(const key_event* ev, int kind) {
  if (!TraceReady()) return;
  if (kind == TK_KEY) {
    if (ev) SaveKey(ev);
    return;
  }
  if (kind == TK_SELECT) {
    if (ev) Save(ev->swCode, kind);
    return;
  }
  Save(0, kind);
}

void SaveSuperMacro(int32_t value, int kind) {
  // A key needs its event for the digits, so it is accepted only by the other overload.
  if (!TraceReady() || kind == TK_KEY) return;
  Save(value, kind);
}

void PutDbgSuperMacro4Ghost(int n) { SaveSuperMacro(int32_t(n), TK_DISPATCH); }
void PutDbgSuperMacro(int n) { SaveSuperMacro(int32_t(n), TK_BRIDGE); }

void EmptyTrace() {
  if (!TraceReady()) return;
  std::lock_guard lock(TraceLock());
  // The old entries stay in memory, but with index and wrap flag at 0 the window over them is
  // empty.
  SetPgmU16(sysvar::kSuperMacroIdx, 0);
  SetPgmU16(sysvar::kSuperMacroWrap, 0);
}

int TraceWriteIndex() {
  if (!TraceReady()) return 0;
  std::lock_guard lock(TraceLock());
  return LoadIndex();
}

bool TraceWrapped() {
  if (!TraceReady()) return false;
  std::lock_guard lock(TraceLock());
  return GetPgmU16(sysvar::kSuperMacroWrap) != 0;
}

int CopyTrace(uint16_t* out, int n) {
  if (!TraceReady() || n <= 0) return 0;
  std::lock_guard lock(TraceLock());
  const Window w = CurrentWindow();
  // When n is smaller than the trace, the oldest n entries are copied, not the newest.
  const int count = std::min(n, w.available);
  for (int i = 0; i < count; ++i) out[i] = w.at(i);
  return count;
}

int GetSuperMacro(int i, char* text) {
  text[0] = '\0';
  if (!TraceReady() || i < 0 || i >= kTraceLen) return -1;
  // The entries this text may use, taken whole while no one writes.
  uint16_t v[kCheckDigitsMax + 2] = {};
  {
    std::lock_guard lock(TraceLock());
    const Window w = CurrentWindow();
    if (i >= w.available) return -1;
    // Room for the first entry, 20 check digits and the end mark. Working on this copy lets the
    // file look-ups below run without the lock.
    for (int k = 0; k < int(std::size(v)); ++k) v[k] = w.at(i + k);
  }
  const uint16_t value = v[0];
  if (value == 0) return -1;

  std::string out;
  int used = 0;
  // Tested before the wider range 1..600, which would swallow it: 412 is shown with <M12>.
  if (value >= 401 && value <= 499) {
    out = "[F] " + ReadFuncKeyName(value) + " <M" + std::to_string(value - 400) + ">";
  } else if (value >= 1 && value <= 600) {
    out = "[F] " + ReadFuncKeyName(value);
  } else if (value >= 601 && value <= 800) {
    out = "[K] " + ReadFuncKeyName(value);
  } else if (value >= kTrModeReg && value <= kTrModeReg + 3) {
    static const char* const kModes[] = {"REG", "REP", "PGM", " S "};
    out = std::string("[M] ") + kModes[value - kTrModeReg];
  } else if (value == kTrPowerFail) {
    out = "** POWER FAIL **";
  } else if (value == kTrAllClear) {
    out = "** ALL CLEAR **";
  } else if (value == kTrMemoryKept) {
    out = "** OLD MEMORY KEPT **";
  } else if (value == kTrStamp) {
    out = StampText(v[1], v[2]);
    used = 2;
  } else if (value == kTrSignOn) {
    out = EmployeeName(v[1]) + " IS SIGN ON";
    used = 1;
  } else if (value == kTrCheckStart) {
    std::string digits;
    int k = 1;
    for (; k <= kCheckDigitsMax && v[k] != kTrCheckEnd; ++k) {
      const char c = CheckDigit(v[k]);
      if (c == '\0') break;
      digits += c;
    }
    // The end mark belongs to this text, but an entry that broke the number off is left for the
    // next call. Digits 1, 2, 3 use 4 entries with the mark and 3 without it.
    used = v[k] == kTrCheckEnd ? k : k - 1;
    out = "CHECK#" + digits + " IS RECALLED";
  } else if (value == kTrSelect) {
    out = "SELECT ITEM AT " + std::to_string(v[1]);
    used = 1;
  } else if (value == kTrError) {
    out = ErrText(int16_t(v[1]));
    used = 1;
  } else if (value == kTrMemClear) {
    out = MemClearText(v[1]);
    used = 1;
  } else if (value >= kTrKbdPlu + 1 && value <= 12001) {
    uint8_t code[kPluCodeLen] = {};
    remote_global* ctx = GetECRpxgp();
    // The entry holds no keyboard level, so the key is resolved with the level in force when the
    // trace is read.
    Nlu2Plu(ctx, code, value - kTrKbdPlu, 1002, ctx->ubKbdLevel - 1);
    out = PluText(code);
  } else if (value < kTrChar) {
    char plu[kTraceTextSize];
    GetPluDescFromNluCode(value - 1002, plu);
    out = plu;
  } else if (value < kTrChar + 32) {
    out = "ASCII #" + std::to_string(value - kTrChar);
  } else if (value < kTrChar + 128) {
    out = std::string("ASCII ") + char(value - kTrChar);
  } else {
    out = "Debug " + std::to_string(value);
  }
  // The caller's buffer must hold kTraceTextSize bytes; longer text is cut. The result tells the
  // caller how many further entries to skip.
  std::snprintf(text, kTraceTextSize, "%s", out.c_str());
  return used;
}

void GetPluDescFromNluCode(int n, char* text) {
  uint8_t rec[12] = {};
  // The record begins with the PLU code, the part that PluText reads. A number outside 0..65535 is
  // not read, since the cast would turn it into another record.
  if (n >= 0 && n <= 0xFFFF) GetFileRec(F_NLU, uint16_t(n), 1, rec);
  std::snprintf(text, kTraceTextSize, "%s", PluText(rec).c_str());
}

