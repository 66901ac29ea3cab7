/*
 * Builds the programming a cleared terminal starts with. SetDefaultPGM is the main path: it
 * empties the record files, then fills them again through small writers that either build a record
 * from zeros or read it, change a few bytes and put it back. Order matters, because later steps
 * read what earlier ones stored: the function key options need the stored keys, and the active
 * list is copied from stored list 0. The allocation record limits how many PLUs, employee numbers
 * and time periods are made. State outside the files lives in pxData. The calendar functions
 * supply the day number for the projection ring.
 */
#include "store/default_pgm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/settings.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/default_layouts.h"
#include "store/default_texts.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sys_cfg.h"
#include "store/sysvars.h"

// Non-zero makes SetDefaultPGM leave out SetDefaultPlus; its other steps still run.
uint8_t ubDoNotMakePlu = 0;
// InitTimeActTbl sets this back to 0 together with the scheduler's stored state.
uint8_t ubTimeActFail = 0;

namespace {

// Writes a number as right-aligned packed BCD into n bytes.
void PutBcd(uint8_t* p, int n, uint64_t v) {
  // Fills from the last byte backwards, two decimal digits at a time: 1234 in 2 bytes gives 0x12
  // 0x34, and 21 gives 0x00 0x21. Digits that do not fit are dropped from the left, so callers
  // must keep v within 2*n digits.
  for (int i = n - 1; i >= 0; --i) {
    p[i] = ToBcdByte(int(v % 100));
    v /= 100;
  }
}

// Writes text into a fixed-width field, NUL-padded.
void PutText(uint8_t* p, int width, const char* text) {
  // Clearing the whole field first removes the rest of a longer old text. A text that fills the
  // width ends without a NUL, so readers must go by the width.
  std::memset(p, 0, size_t(width));
  std::memcpy(p, text, std::min(std::strlen(text), size_t(width)));
}

// Reads all records of a file, lets `edit` change each, writes them back.
template <class Edit>
void EditRecords(int file, Edit edit) {
  // A file without an address is skipped, so callers need not check whether it is allocated.
  if (FileAddr(file) == nullptr) return;
  const file_entry& e = paxFileTab[file];
  std::vector<uint8_t> rec(e.size);
  for (int r = 0; r < e.max; ++r) {
    // A record that cannot be read is left alone; editing it anyway would write back the bytes of
    // the previous record still in the buffer.
    if (GetFileRec(file, uint16_t(r), 1, rec.data()) != 1) continue;
    edit(r, rec.data());
    PutFileRec(file, uint16_t(r), 1, rec.data());
  }
}

// Writes a whole single-record option file from `edit`.
template <class Edit>
void SetOptionRecord(int file, Edit edit) {
  if (FileAddr(file) == nullptr) return;
  // Starts from zeros instead of the stored record, so each option that `edit` does not set ends
  // up cleared. This differs from EditRecords, which keeps the bytes it is not told to change.
  std::vector<uint8_t> rec(paxFileTab[file].size, 0);
  edit(rec.data());
  PutFileRec(file, 0, 1, rec.data());
}

// Text i becomes record i. The one buffer can be reused for all records because PutText clears its
// full width each time. The count must not exceed the length of the array.
void PutTextTable(int file, const char* const* texts, int count, int width) {
  std::vector<uint8_t> rec(static_cast<size_t>(width));
  for (int i = 0; i < count; ++i) {
    PutText(rec.data(), width, texts[i]);
    PutFileRec(file, uint16_t(i), 1, rec.data());
  }
}

// February stands at 28 here; CalcDay adds the leap day itself.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The full century rule: 2000 is a leap year because 400 divides it, while 2100 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Two-digit years turn over at 98: 97 becomes 2097, 98 becomes 1998. Years of 100 and more stay as
// they are, so a second call changes nothing.
void ExpandYear(date_time* dt) {
  if (dt->year < 98) dt->year = uint16_t(2000 + dt->year);
  else if (dt->year < 100) dt->year = uint16_t(1900 + dt->year);
}

// Adds PLU 1 up to the allocated number, but at most 119. Each goes through SramMngPLU instead of
// being written to the file directly. Without an allocation record none are made.
void SetDefaultPlus() {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return;
  const uint32_t plus = a->ulPlus;
  const int n = int(std::min<uint32_t>(plus, 119));
  for (int i = 1; i <= n; ++i) {
    // Zeroed for each PLU, so price levels 2 to 5 get their level number but a price of 0.
    price_plu_main plu{};
    PutBcd(plu.aubPluCode, 9, uint64_t(i));
    char desc[21];
    std::snprintf(desc, sizeof desc, "PLU%d", i);
    PutText(reinterpret_cast<uint8_t*>(plu.acDesc), 20, desc);
    plu.ubGroup = 0x01;
    plu.aubStatus[1] = 0x01;
    plu.ubFlags = kPluPreset | kPluOverride;
    plu.axLevel[0].aubPrice[2] = 0x01;  // 1.00
    for (int l = 0; l < 5; ++l) plu.axLevel[l].ubLevel = uint8_t(l + 1);
    // Defaults are this terminal's own: never sent to the others.
    SramMngPLU(kPluOpAdd, &plu);
  }
}

// Record r becomes employee r + 1, with that number as both codes: the third record is "3
// EMPLOYEE" with codes ending in 0x03. The name field holds 12 characters, so "100 EMPLOYEE" just
// fits and longer ones lose their end.
void SetDefaultEmployees() {
  EditRecords(F_CASHIER, [](int r, uint8_t* rec) {
    char name[32];
    std::snprintf(name, sizeof name, "%d EMPLOYEE", r + 1);
    PutText(rec, 12, name);
    PutBcd(rec + 24, 5, uint64_t(r + 1));  // operating code
    PutBcd(rec + 29, 5, uint64_t(r + 1));  // clock-in code
    rec[34] = 1;                           // authority level
    rec[47] = 1;                           // drawer
  });
}

// Changes the extension data in memory and only then stores it in one write, so the PutFileRec
// must stay last. Without the memory block nothing is written.
void SetDefaultExtension() {
  if (pxOrdTempAlloc == nullptr) return;
  for (int g = 0; g < 100; ++g) {
    char name[24];
    std::snprintf(name, sizeof name, "SIDE GROUP%d", g + 1);
    // The names lie 560 bytes apart; "SIDE GROUP3" starts at offset 1120.
    PutText(pxOrdSideGrp + g * 560, 20, name);
  }
  // This byte is replaced outright, while the next one keeps its other bits.
  pxOrdTempAlloc[5259] = 0x01 | 0x04 | 0x08;
  pxOrdTempAlloc[5260] |= 0x01;
  PutFileRec(F_ORDERMAN, 0, uint16_t(kExtendSize), pxOrdTempAlloc);
}

// `format` must hold exactly one integer conversion, as it is given the record number plus 1. Only
// `width` bytes at `offset` change; the rest of each record is kept.
void SetNamed(int file, int offset, int width, const char* format) {
  EditRecords(file, [&](int r, uint8_t* rec) {
    char name[48];
    std::snprintf(name, sizeof name, format, r + 1);
    PutText(rec + offset, width, name);
  });
}

}  // namespace

// `which` picks the part and 0 means both, but the programs are loaded only if `programs` is
// non-zero as well. LoadDefaultSetup(0, 0) therefore writes just the texts.
void LoadDefaultSetup(int programs, int which) {
  if (which == 0 || which == 1) {
    PutTextTable(F_DISP_MSG, axRegDisMsgConst, 300, kRegDisMsgLen);
    PutTextTable(F_ERRMSG, axErrMsgConst, 300, kErrMsgLen);
    PutTextTable(F_FINRPT_MSG, xFinMsgConst, 250, kRptMsgLen);
    PutTextTable(F_CLKRPT_MSG, xEmpMsgConst, 123, kRptMsgLen);
    // The descriptor texts go straight into the system variables in pxData, not into a record file
    // like the other four tables.
    for (int i = 0; i < 300; ++i) PutText(pxData + sysvar::kDescTexts + i * kDisMsgLen, kDisMsgLen, axDisMsgConst[i]);
  }
  if (programs && (which == 0 || which == 2)) {
    for (int c = 1; c <= kFuncKeyCount; ++c) {
      func_key k = FuncKeyConst(c);
      // Key codes count from 1 and records from 0, so code c is stored in record c - 1.
      // SetDefaultFunckey relies on the same shift.
      PutFileRec(F_FUNCKEY, uint16_t(c - 1), 1, &k);
    }
    uint8_t list[964];
    for (int n = 0; n <= 200; ++n) {
      // A number without a default list is skipped and its record keeps what it held.
      if (BuildDefaultFuncList(n, list) < 0) continue;
      // Byte 963 is the last of the 964-byte list. List 0 does not get the flag here.
      if (n >= 1) list[963] |= kListDoneExit;
      PutFileRec(F_KEYLNK, uint16_t(n), 1, list);
    }
    uint8_t drv[kPrtDrvTypes][110];
    BuildDefaultPrtDrv(drv);
    PutFileRec(F_PRT_DRIVER, 0, kPrtDrvTypes, drv);
  }
}

namespace {

// A 4-digit password default of the settings; the factory value when the
// setting holds no number of 0 to 4 digits.
uint64_t PasswordSetting(const char* key, uint16_t factory) {
  const long v = SettingInt(key, factory);
  // The limit matches the two BCD bytes the password is stored in. PutBcd would cut 12345 down to
  // 2345, so such a setting gives the factory value instead.
  return uint64_t(v >= 0 && v <= 9999 ? v : factory);
}

}  // namespace

// Rebuilds the option records from zeros, so whatever was programmed in them is lost.
// SetDefaultPGM calls it for a full default only, and changes some of the same records again
// further on; those edits have to come after this call.
void SetDefaultOption() {
  const alloc_para* a = MemAllocRec();
  // Without an allocation record the count is 0 and no employee numbers are entered in the general
  // options.
  const int employees = a ? a->uwEmployees : 0;

  SetOptionRecord(F_SMODE_OPT, [](uint8_t* r) {
    r[0] = 0x24;
    PutBcd(r + 28, 2, PasswordSetting("smode_password_default", kFactorySModePassword));
    PutBcd(r + 40, 2, PasswordSetting("manager_password_default", kFactoryManagerPassword));
    PutBcd(r + 94, 2, 21);
    r[59] = 0x04;
    uint16_t v = 200;
    // Copied bytewise because the record is a plain byte buffer; the value is stored in the
    // machine's own byte order.
    std::memcpy(r + 60, &v, 2);
    v = 100;
    std::memcpy(r + 62, &v, 2);
  });
  SetOptionRecord(F_GENERAL_OPT, [employees](uint8_t* r) {
    r[4] |= 0x40;
    r[5] |= 0x40 | 0x80;
    r[7] |= 0x80 | 0x02;
    r[60] |= 0x02;
    r[63] |= 0x01 | 0x02;
    r[38] = 5;
    r[59] = 0x10;  // screen saver minutes, packed BCD
    // Up to ten 2-byte BCD numbers from offset 13. Number 10 lands in bytes 31 and 32, clear of
    // byte 38 set above.
    for (int n = 1; n <= 10 && n <= employees; ++n) PutBcd(r + 13 + 2 * (n - 1), 2, uint64_t(n));
    // Rounding: last digit 0-2 -> 0, 3-7 -> 5, 8-9 -> 10.
    const uint8_t ranges[3][4] = {{0x00, 0x02, 0x00, 0x00}, {0x03, 0x07, 0x00, 0x05}, {0x08, 0x09, 0x00, 0x10}};
    std::memcpy(r + 39, ranges, sizeof ranges);
  });
  SetOptionRecord(F_TAX_OPT, [](uint8_t* r) { r[1] |= 0x02; });
  SetOptionRecord(F_DRAWER_OPT, [](uint8_t* r) {
    r[0] |= 0x02 | 0x04 | 0x08;
    PutBcd(r + 5, 2, 30);
  });
  SetOptionRecord(F_TRAIN_OPT, [](uint8_t* r) { r[0] |= 0x80; });
  SetOptionRecord(F_LEVEL_OPT, [](uint8_t* r) {
    r[3] = 1;
    // A value inside a bit field: 2 shifted left by 1 gives 0x04. The record starts at zero, so OR
    // is enough to set it.
    r[1] |= 2 << 1;  // PLU MOD KEYS: ITEM POPUP
    r[1] |= 0x20;
    r[7] = 1;
  });
  SetOptionRecord(F_TRACK_OPT, [](uint8_t* r) {
    r[0] |= 0x40 | 0x80;
    r[1] |= 0x02;
    // Four 5-byte BCD numbers, each 1, at offsets 4, 9, 14 and 19.
    for (int t = 0; t < 4; ++t) PutBcd(r + 4 + 5 * t, 5, 1);
  });
  SetOptionRecord(F_KPKV_OPT, [](uint8_t* r) { r[0] |= 0x08 | 0x40; });
  SetOptionRecord(F_VALID_OPT, [](uint8_t* r) { r[0] |= 0x20 | 0x40; });
  SetOptionRecord(F_PRINT_OPT, [](uint8_t* r) {
    r[0] |= 0x02 | 0x04 | 0x20 | 0x40 | 0x80;
    r[1] |= 0x20 | 0x01;
    r[2] |= 0x20 | 0x40 | 0x08;
    r[3] |= 0x80;
    r[3] |= 1 << 2;  // DATE PRINT: DDMMYY
    r[3] |= 1 << 5;  // GUEST CHECK PREAMBLE/POSTAMBLE: GUEST CHECK LOGO
    r[27] |= 0x40;
    PutText(r + 6, 3, "$");
    // Continues the 3-byte fields begun at offset 6; the fifth takes bytes 21 to 23.
    for (int c = 1; c <= 5; ++c) PutText(r + 6 + 3 * c, 3, "@");
    // Seven entries of 4 bytes from offset 60. Only the first two bytes of each are set, the other
    // two stay 0.
    for (int p = 0; p < 7; ++p) {
      r[60 + 4 * p] = 192;
      r[61 + 4 * p] = 168;
    }
  });
  SetOptionRecord(F_RPTPRT_OPT, [](uint8_t* r) {
    r[0] |= 0x02 | 0x04 | 0x08 | 0x20 | 0x40 | 0x80;
    r[2] |= 0x04 | 0x40;
  });
  SetOptionRecord(F_REPORT_OPT, [](uint8_t* r) {
    r[0] |= 0x04;
    r[1] |= 0x08 | 0x40;
    r[3] |= 0x02;
    r[7] = 1;
  });
  SetOptionRecord(F_TIMEKEEP_OPT, [](uint8_t* r) {
    r[0] |= 0x02;
    r[0] |= 1 << 4;  // EMPLOYEE TIME-IN/OUT: CLOCK IN CODE
    PutBcd(r + 1, 2, 8);
    r[6] = 0x15;
  });
  SetOptionRecord(F_JOURNAL_OPT, [](uint8_t* r) { r[2] |= 0x04 | 0x08; });

  // The first start then counts the power-up to 0.
  SetPgmU32(sysvar::kPowerUpCount, 0xFFFFFFFFu);
}

// Reads the whole key file, wipes the amounts and the four status bytes, adds the bits of the
// table and writes it back in one go. The other fields of each key are kept, so the keys must have
// been stored by LoadDefaultSetup before. If the read fails, nothing is written.
void SetDefaultFunckey() {
  struct Opt {
    int first, last;
    uint8_t s1, s2;
  };
  // Ranges of key codes, both ends included, with the bits for status bytes 1 and 2. Ranges may
  // overlap because the bits are ORed: % 9 gets 0x80 from the range 157 to 166 and 0x28 from its
  // own row, 0xA8 together.
  static constexpr Opt opts[] = {
      {16, 16, 0x08, 0},                          // CANCEL: print receipt
      {18, 18, 0, 0x02},                          // CASH: open drawer
      {21, 21, 0, 0x02},                          // CHEQUE
      {55, 55, 0, 0x02},                          // FD/S TEND
      {119, 134, 0, 0x02},                        // MISC TEND1..16
      {31, 31, 0x02, 0},                          // void-mode key: manager approval
      {136, 145, 0x08 | 0x20 | 0x40, 0},          // MODIFIER1..10
      {147, 147, 0x02 | 0x04 | 0x20, 0},          // #/NOSALE
      {157, 166, 0, 0x80},                        // % 1..% 10: open
      {165, 165, 0, 0x08 | 0x20},                 // % 9: sale, amount
      {166, 166, 0, 0x08 | 0x40},                 // % 10: sale, plus
      {191, 191, 0x04, 0},                        // PRINT CHECK
      {193, 193, 0xEE, 0},                        // BUY1 GET1 FREE: taxable 1..6
      {197, 200, 0x08, 0x04 | 0x08 | 0x20},       // RECALL CHK1..4
      {214, 217, 0, 0x08 | 0x20},                 // STORE CHK1..4
      {224, 224, 0xEE, 0},                        // TAX EXEMPT: all rates
      {232, 234, 0x04 | 0x08 | 0x20 | 0x40 | 0x80, 0x02},  // TIP1..3: taxable 1..6
      {242, 242, 0x08, 0},                        // WASTE: affect projections
  };
  std::vector<func_key> keys(kFuncKeyCount);
  if (GetFileRec(F_FUNCKEY, 0, kFuncKeyCount, keys.data()) != 1) return;
  for (func_key& k : keys) {
    std::memset(k.aubAmount, 0, sizeof k.aubAmount);
    k.ubStatus1 = k.ubStatus2 = k.ubStatus3 = k.ubStatus4 = 0;
  }
  for (const Opt& o : opts)
    for (int c = o.first; c <= o.last; ++c) {
      keys[size_t(c - 1)].ubStatus1 |= o.s1;
      keys[size_t(c - 1)].ubStatus2 |= o.s2;
    }
  PutFileRec(F_FUNCKEY, 0, kFuncKeyCount, keys.data());
}

// Gives the PLU keys of default lists 1 to 65 consecutive PLU numbers from 1. The counter runs on
// from list to list, so adding or removing a PLU key in one default list shifts the numbers of all
// PLU keys after it.
void SetDefaultNLU() {
  uint64_t counter = 1;
  uint8_t list[964];
  for (int n = 1; n <= 65; ++n) {
    if (BuildDefaultFuncList(n, list) < 0) continue;
    const auto* fl = reinterpret_cast<const func_list*>(list);
    for (int k = 0; k < kFuncListKeys; ++k) {
      if (fl->uwKeyCode[k] != keycode::kPlu) continue;
      uint8_t rec[12] = {};
      PutBcd(rec, 9, counter++);
      // The record index joins list and key position: list n starts at n * kFuncListKeys. Since n
      // starts at 1, the records of list 0 are not written.
      PutFileRec(F_NLU, uint16_t(n * kFuncListKeys + k), 1, rec);
    }
  }
}

// Overwrites both bytes, giving 0xEE and 0x02: seven bits in all, with bits 0 and 4 of the first
// byte clear. The three time table writers place this pair at different offsets.
void SetWeekData(uint8_t mask[2]) {
  mask[0] = 0x02 | 0x04 | 0x08 | 0x20 | 0x40 | 0x80;
  mask[1] = 0x02;
}

void SetTimeActLvl(int file) {
  EditRecords(file, [file](int, uint8_t* r) {
    // The clearing has to come first, as it covers the bytes set below. Bytes from 8 on keep their
    // contents.
    std::memset(r, 0, 8);
    r[0] = r[1] = 0x99;
    SetWeekData(r + 2);
    r[4] = r[5] = 0x99;
    // Only the price table starts with 1 in byte 7; for the others it stays 0.
    if (file == F_TIMEACT_PRICE) r[7] = 1;
  });
}

void SetTimeMacro(int file) {
  EditRecords(file, [](int, uint8_t* r) {
    std::memset(r, 0, 6);
    r[0] = r[1] = 0x99;
    // The mask sits in bytes 4 and 5 here, the last two of the 6 cleared.
    SetWeekData(r + 4);
  });
}

void SetTimeString(int file) {
  EditRecords(file, [](int, uint8_t* r) {
    std::memset(r, 0, 8);
    // Everything lies one byte further on than in the macro table: byte 0 stays 0, the 0x99 pair
    // is in bytes 1 and 2, and the mask in bytes 5 and 6.
    r[1] = r[2] = 0x99;
    SetWeekData(r + 5);
  });
}

void SetShiftTime() {
  EditRecords(F_SHIFT_TIME, [](int rec, uint8_t* r) {
    std::memset(r, 0, 16);
    // The first record ends up with 00 00 23 59 in bytes 12 to 15, which read as times run from
    // 00:00 to 23:59. The other records get 0x99 in all four bytes.
    if (rec == 0) {
      r[14] = 0x23;
      r[15] = 0x59;
    } else {
      std::memset(r + 12, 0x99, 4);
    }
  });
}

// Divides the day into periods with start and end as hhmm in BCD. A count of 24 gives hours, 48
// half hours, and any other count quarter hours from midnight on, so only 96 of those fill the day
// exactly. A count of 0 or less writes nothing.
void SetTimePeriod(int file, int periods) {
  if (periods <= 0 || FileAddr(file) == nullptr) return;
  std::vector<uint8_t> recs(size_t(periods) * 8, 0);
  for (int i = 0; i < periods; ++i) {
    int start, length;
    if (periods == 24) {
      start = i * 100;
      length = 59;
    } else if (periods == 48) {
      // Period 33 of 48 starts at 16 * 100 + 30 = 1630 and ends at 1659.
      start = (i / 2) * 100 + 30 * (i % 2);
      length = 29;
    } else {
      // Period 95 starts at 2345 and ends at 2359. Lengths stop one minute short of the next
      // start, so adding them to hhmm cannot carry past minute 59.
      start = (i / 4) * 100 + 15 * (i % 4);
      length = 14;
    }
    uint8_t* r = recs.data() + size_t(i) * 8;
    PutBcd(r, 2, uint64_t(start));
    PutBcd(r + 2, 2, uint64_t(start + length));
    r[4] |= 0x02;
  }
  PutFileRec(file, 0, uint16_t(periods), recs.data());
}

void InitTimeActTbl() {
  // The state is reset before TimerWake so that the woken task finds the new values, not the old
  // ones.
  std::memset(pxData + sysvar::kTimeActLastMin, 0xFF, 212);
  ubTimeActFail = 0;
  TimerWake();  // the timer task's next slow step examines the day again
}

// Counts whole years, then whole months, then days. The caller's year is expanded even if the date
// is then refused, and years outside 1998 to 2099 are refused.
int CalcDay(date_time* dt) {
  ExpandYear(dt);
  const int y = dt->year;
  if (y < 1998 || y > 2099 || dt->month < 1 || dt->month > 12 || dt->day == 0) return -1;
  int mdays = kMonthDays[dt->month - 1] + (dt->month == 2 && IsLeap(y) ? 1 : 0);
  if (dt->day > mdays) return -1;
  // Dividing by 4 counts the leap years already over, from 1996 on. That holds up to 2099, since
  // 2000 was a leap year. For 1 March 2000 this gives 7 * 365 + 1 = 2556; January and February add
  // 31 + 29, and the day makes it 2617.
  int days = (y - 1993) * 365 + (y - 1993) / 4;
  for (int m = 1; m < dt->month; ++m) days += kMonthDays[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
  return days + dt->day;
}

int week_day(date_time* dt) {
  int d = CalcDay(dt);
  if (d < 0) return 20;
  // Day 1, 1 January 1993, was a Friday, and (1 + 4) % 7 gives 5. For day 2617 the result is 3, a
  // Wednesday.
  return (d + 4) % 7;
}

// Runs in a fixed order: empty the files, load texts and programs, then make the records that
// refine them. The steps under !partial belong to the full default only; the rest, such as PLUs,
// employees and time periods, are redone in both cases.
void SetDefaultPGM(int partial) {
  // Clear the record files.
  for (int f = 1; f < kFileCount; ++f) {
    // These files are kept from clearing in both modes. On a full default LoadDefaultSetup writes
    // over the key, text and printer files; on a partial one they keep their contents.
    if (f == F_FUNCKEY || (f >= F_DISP_MSG && f <= F_CLKRPT_MSG) || f == F_PRT_DRIVER || f == F_MEM_ALLOC)
      continue;
    if (partial && f <= 73) continue;
    if (FileAddr(f) == nullptr) continue;
    ZeroFile(f, 0);
  }
  // Reset before SetDefaultPlus adds its PLUs; done later, it would overwrite the counts those
  // additions left.
  for (int f : {int(F_PLU_INX), int(F_PLU), int(F_PLU_MLVL), int(F_PLU_STK), 114, 157, 193, 226, 259})
    paxFileTab[f].used = 0;

  // Texts, programs, options and names of a full default.
  if (!partial) {
    LoadDefaultSetup(1, 0);
    SetDefaultOption();
    SetPgmU16(sysvar::kSuperMacroIdx, 0);
    SetPgmU16(sysvar::kSuperMacroWrap, 0);
    SetPgmU16(sysvar::kTraceReplayStart, 0);
    SetPgmU32(sysvar::kTraceSysWord, 0);
    EditRecords(F_GROUP, [](int r, uint8_t* rec) {
      char name[32];
      std::snprintf(name, sizeof name, "GROUP%d", r + 1);
      PutText(rec, 12, name);
      rec[12] |= 0x02;
    });
    SetNamed(F_STR_REP, 72, 28, "STRING REPORT #%d");
    EditRecords(F_PORT_TBL, [](int r, uint8_t* rec) {
      char name[32];
      // Records 0 to 11 become PORT1 to PORT12, record 12 is "PRT (R)" and whatever follows is
      // "PRT (J)".
      if (r < 12) std::snprintf(name, sizeof name, "PORT%d", r + 1);
      else std::snprintf(name, sizeof name, "%s", r == 12 ? "PRT (R)" : "PRT (J)");
      PutText(rec, 12, name);
      rec[12] = 0x00;
      rec[13] = 0x96;
      rec[14] = 0x00;
      rec[15] |= 0x08;
      rec[17] = 3;
      rec[19] = 7;
    });
  }
  // The PLU free chain starts empty.
  SetPgmU16(sysvar::kPluFreeHead, kFreeChainEnd);
  // Default PLUs.
  if (!ubDoNotMakePlu) SetDefaultPlus();
  // Employees, extensions and barcode type names.
  SetDefaultEmployees();
  SetDefaultExtension();
  SetNamed(F_BAR_PRN, 0, 20, "BARCODE TYPE#%d");
  // Job codes, authority levels and macro names of a full default.
  if (!partial) {
    SetNamed(F_JOBCODE, 0, 12, "JOB#%d");
    EditRecords(F_AUTH_OPT, [](int r, uint8_t* rec) {
      char name[32];
      std::snprintf(name, sizeof name, "LEVEL %d", r + 1);
      PutText(rec, 12, name);
      static constexpr uint8_t perms[7] = {0x40, 0x2E, 0xE6, 0xEE, 0x6E, 0x2C, 0x80};
      std::memcpy(rec + 12, perms, sizeof perms);
    });
    SetNamed(F_MACRO, 100, 16, "MACRO%d");
  }
  // Discount table and PLU status group names, and like items consolidated.
  SetNamed(F_MNM_TBL, 0, 20, "DISCOUNT#%d");
  EditRecords(F_PLU_ST, [](int r, uint8_t* rec) {
    char name[32];
    std::snprintf(name, sizeof name, "PLU STS %d", r + 1);
    PutText(rec, 12, name);
    rec[15] = 0x6C;
    rec[18] = 0xEE;
    rec[19] = 0x40;
  });
  // Also runs on a partial default, where SetDefaultOption, which sets the same bit, is not
  // called.
  EditRecords(F_GENERAL_OPT, [](int, uint8_t* rec) { rec[7] |= 0x80; });
  // Time periods.
  if (const alloc_para* a = MemAllocRec()) {
    // The period counts come from the allocation, so these tables are rebuilt on a partial default
    // too. A count of 0 leaves its file as cleared or kept above.
    SetTimePeriod(F_TIME_PER, a->uwTimePeriods);
    SetTimePeriod(F_PMIX_TIM, a->uwPmixPeriods);
  }
  // Function keys, time tables and shift times of a full default.
  if (!partial) {
    // Needs the keys LoadDefaultSetup stored above, because it reads them back before setting
    // their options.
    SetDefaultFunckey();
    InitTimeActTbl();
    SetTimeActLvl(F_TIMEACT_KEYBD);
    SetTimeActLvl(F_TIMEACT_REALKBD);
    SetTimeActLvl(F_TIMEACT_PRICE);
    SetTimeMacro(F_TIMEACT_MACRO);
    SetTimeString(F_TIMEACT_STRING);
    SetShiftTime();
    EditRecords(F_KP_TIME, [](int, uint8_t* rec) { rec[0] = rec[1] = 0x99; });
  }
  // Projection day ring.
  {
    date_time now{};
    ClockRead(&now);
    pxData[sysvar::kPrjDaySlot] = 0;
    // With an invalid clock date CalcDay returns -1, and that is what gets stored.
    int32_t day = CalcDay(&now);
    std::memcpy(pxData + sysvar::kPrjDay, &day, 4);
  }
  // DONE may leave every function list but the first.
  EditRecords(F_KEYLNK, [](int r, uint8_t* rec) {
    // Covers lists LoadDefaultSetup did not build, and on a partial default whatever the file
    // holds. Setting the flag twice does no harm.
    if (r >= 1) rec[963] |= kListDoneExit;
  });
  // Of a full default: levels, the fixed and the active function list, and
  // the financial and employee report edit records.
  if (!partial) {
    // SetDefaultOption has already set bytes 3 and 7; byte 2 is new here.
    EditRecords(F_LEVEL_OPT, [](int, uint8_t* rec) { rec[2] = rec[3] = rec[7] = 1; });
    SetPgmU16(sysvar::kFixedFuncList, 0xFFFF);
    // Copies stored list 0 into the system variables as the active list, so it must follow the
    // writing of the lists.
    GetFileRec(F_KEYLNK, 0, 1, pxData + sysvar::kActiveFuncList);
    EditRecords(F_EDIT_FIN_RPT, [](int, uint8_t* rec) { rec[0] |= 0x02; });
    EditRecords(F_EDIT_EMP_RPT, [](int, uint8_t* rec) { rec[0] |= 0x02; });
  }
  // Physical keyboard.
  {
    // Static because the two tables take 8800 bytes together, a lot for a task's stack. They are
    // shared between calls, so two calls must not run at once.
    static uint8_t loc[5][320];
    static uint8_t nlu[800][9];
    // Key type 1 selects map 1; every other type falls back to map 0.
    BuildDefaultKeyboardMap(getKeyType() == 1 ? 1 : 0, loc, nlu);
    PutFileRec(F_RKBDLNK, 0, 5, loc);
    PutFileRec(F_RKBDNLU, 0, 800, nlu);
  }
}
