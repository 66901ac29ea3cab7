/*
 * Sends requests to other terminals and copies their answers back to the caller. The usual path
 * checks the terminal number, locks a buffer slot, fills the payload, sends it by Exchange or
 * SimCom and tests the answer's length before copying from it. The lock has to last until that
 * copy is done, because the answer slot is shared just like the send buffer. Several requests are
 * served from local files or the local clock when the terminal is this one. Negative results are
 * errors.
 */
#include "net/irc_requests.h"

#include <algorithm>
#include <cstring>

#include "devices/clock_date.h"
#include "net/ni_send.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

constexpr int kStockCells = 40, kStockCell = 9;
constexpr int kChkReqHead = 12;                          // payload bytes before the check header
constexpr int kChkReqLen = kChkReqHead + kCheckHeadSize; // 480
constexpr int kChkLineCountOfs = 14;                     // 16-bit line count in the header

// Any origin other than the register's uses slot 1.
int SlotOfOrigin(int origin) { return origin == kNiOriginReg ? 0 : 1; }
bool BadTerminal(int terminal) { return terminal < 1 || terminal > 32; }

// 16-bit payload fields have the low byte first: 300 travels as 0x2C, 0x01.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void PutU16(uint8_t* p, int v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
// Copied bytewise because the values read here may start at odd payload offsets, such as byte 1.
int32_t I32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

const ni_packet& Answer(int slot) { return axAppNiRxbuff[slot == 0 ? 0 : 1]; }

// The polling range, each terminal 1 to 32 of it once.
template <class F>
void ForRange(F&& each) {
  // Limits the configured range to real terminal numbers: 0 to 99 becomes 1 to 32. A start above
  // the end asks nobody.
  const long from = std::max(1L, OptBcdValue(smode::kIrcFromRegister));
  const long to = std::min(32L, OptBcdValue(smode::kIrcToRegister));
  for (long t = from; t <= to; ++t)
    if (!each(int(t))) return;
}

// One request of `length` payload bytes in the held buffer `slot`.
int Exchange(NiBufferLock& lock, uint16_t command, uint16_t flags, int terminal, int length, int slot) {
  // PipeCom's result is handed on unchanged, including a positive one; SimCom turns those into 0.
  MkNiMhead(command, flags, &lock.tx(), uint16_t(length));
  return PipeCom(-1, terminal, length, &lock.tx(), slot);
}

int StockWidth() {
  const alloc_para* a = MemAllocRec();
  // The limits keep the width within one 9-byte cell, on which the right alignment in
  // IrcStockMultiple depends. Without an allocation record the width is 4.
  return a != nullptr ? std::clamp(CountSize(*a), 1, kStockCell) : 4;
}

}  // namespace

// The caller must already hold the lock of the origin's slot and have the payload in its buffer,
// since no lock is taken here. The packet is marked first and last, so it is a complete transfer.
int SimCom(uint16_t command, int terminal, int length, int origin) {
  const int slot = SlotOfOrigin(origin);
  ni_packet& p = axNiTxbuff[slot];
  MkNiMhead(command, uint16_t(origin | kNiFirst | kNiLast), &p, uint16_t(length));
  const int rc = PipeCom(-1, terminal, length, &p, slot);
  return rc < 0 ? rc : 0;
}

namespace {

// Asks every other terminal of the range in turn, from the register's
// buffer: `fill` writes the zeroed payload of `length` bytes, `answered`
// takes SimCom's result and says whether to ask the next terminal. The
// buffer held by this task already (a nested request) is -7 and ends it.
template <class Fill, class Answered>
void AskOthers(uint16_t command, int length, Fill fill, Answered answered) {
  const int own = GetRegNum();
  ForRange([&](int t) {
    if (t == own) return true;
    // Locked anew for each terminal, so the buffer is free between two requests.
    NiBufferLock lock(0);
    if (!lock.ok()) {
      answered(kNiBusy);
      return false;
    }
    uint8_t* d = lock.tx().data;
    std::memset(d, 0, size_t(length));
    fill(d);
    // `answered` runs before the lock is released, so it may still read answer slot 0, as
    // ClerkRelease does.
    return answered(SimCom(command, t, length, kNiOriginReg));
  });
}

}  // namespace

int IRCFileInfo(int file, int terminal, int origin) {
  NiBufferLock lock(SlotOfOrigin(origin));
  if (!lock.ok()) return kNiBusy;
  // The buffer may hold bytes of an earlier request, so those not set below are cleared.
  std::memset(lock.tx().data, 0, 7);
  PutU16(lock.tx().data + 1, file);
  return SimCom(0x3607, terminal, 7, origin);
}

// Command 0x3207 writes from `buffer`; any other command reads into it. For this terminal the
// files are accessed directly, with no packet and no buffer lock.
int IrcFileRec(uint16_t command, int terminal, int file, int first, int count, int size, void* buffer, int slot) {
  if (file < 1 || file > 323) return kIrcErrBadFile;
  if (size > kIrcMaxData) return kIrcErrTooLarge;
  if (BadTerminal(terminal)) return kIrcErrRange;
  // Negative values are refused before the conversion to size_t would make them huge, and `first`
  // must fit its 16-bit field.
  if (count < 0 || size < 0 || long(count) * size > kIrcMaxData || first < 0 || first > 0xFFFF)
    return kIrcErrTooLarge;
  const size_t bytes = size_t(count) * size_t(size);
  const bool write = command == 0x3207;
  if (terminal == GetRegNum()) {
    const int rc = write ? PutFileRec(file, uint16_t(first), uint16_t(count), buffer, bytes)
                         : GetFileRec(file, uint16_t(first), uint16_t(count), buffer, bytes);
    return rc < 0 ? rc : 0;
  }
  const int s = slot == 1 ? 1 : 0;
  NiBufferLock lock(s);
  if (!lock.ok()) return kNiBusy;
  uint8_t* d = lock.tx().data;
  // Nine bytes precede the records: the file in bytes 1 and 2, the first record in 3 and 4, the
  // count in 7 and 8. A read answer has its records at the same offset.
  std::memset(d, 0, 9);
  d[0] = 8;
  PutU16(d + 1, file);
  PutU16(d + 3, first);
  d[5] = 20;
  d[6] = 5;
  PutU16(d + 7, count);
  int length = 9;
  if (write) {
    std::memcpy(d + 9, buffer, bytes);
    length += int(bytes);
  }
  // The upper digit of the flags is the origin, 0x10 for slot 1 and 0x20 for slot 0, so it has to
  // agree with the slot used.
  const int rc = Exchange(lock, command, s == 1 ? 0x1C : 0x2C, terminal, length, s);
  if (rc < 0) return rc;
  if (!write) {
    // An answer shorter than the records asked for is not taken half.
    const ni_packet& a = Answer(s);
    if (a.length < 9 + bytes) return kNiOffline;
    // Example: 3 records of 40 bytes are 120 bytes, so the answer must have at least 129. Bytes
    // beyond that are ignored.
    std::memcpy(buffer, a.data + 9, bytes);
  }
  return 0;
}

int IrcGetFileRec(int terminal, int file, int first, int count, int size, void* buffer, int slot) {
  return IrcFileRec(0x3707, terminal, file, first, count, size, buffer, slot);
}

int IrcPutFileRec(int terminal, int file, int first, int count, int size, const void* buffer, int slot) {
  // The cast lets both directions share IrcFileRec; with 0x3207 a remote request copies from the
  // buffer and does not write to it.
  return IrcFileRec(0x3207, terminal, file, first, count, size, const_cast<void*>(buffer), slot);
}

// `buffer` serves both ways: its 9 bytes are sent to a remote terminal, and the answer replaces
// the first 5. For this terminal `record` selects the stock record and 9 bytes are replaced; a
// remote request does not use `record`.
int IrcStockReq(int terminal, uint8_t* buffer, int record, int slot) {
  if (BadTerminal(terminal)) return kIrcErrRange;
  if (terminal == GetRegNum()) {
    uint8_t rec[64] = {};
    if (int rc = GetFileRec(F_PLU_STK, uint16_t(record), 1, rec); rc < 0) return rc;
    std::memcpy(buffer, rec, kStockCell);
    return 0;
  }
  const int s = slot == 1 ? 1 : 0;
  NiBufferLock lock(s);
  if (!lock.ok()) return kNiBusy;
  uint8_t* d = lock.tx().data;
  std::memset(d, 0, 4);
  d[0] = 3;
  d[2] = 1;
  std::memcpy(d + 4, buffer, kStockCell);
  const int rc = Exchange(lock, 0x3807, 0x2C, terminal, 4 + kStockCell, s);
  if (rc < 0) return rc;
  const ni_packet& a = Answer(s);
  if (a.length < 9) return kNiOffline;
  std::memcpy(buffer, a.data + 4, 5);
  return 0;
}

int IrcStockMultiple(int terminal, uint8_t* buffer, const uint16_t* markers, int slot) {
  if (BadTerminal(terminal)) return kIrcErrRange;
  constexpr int kCodes = kStockCells * kStockCell;  // 360
  // The caller's buffer has two halves of 360 bytes: 40 cells to send, then 40 cells for the
  // answer.
  uint8_t* out = buffer + kCodes;
  if (terminal == GetRegNum()) {
    const int q = StockWidth();
    std::memset(out, 0, kCodes);
    for (int k = 0; k < kStockCells; ++k) {
      // A marker is the record number plus 1, so 1 reads record 0, while 0 leaves its cell zero.
      if (markers[k] == 0) continue;
      uint8_t rec[64] = {};
      if (int rc = GetFileRec(F_PLU_STK, uint16_t(markers[k] - 1), 1, rec); rc < 0) return rc;
      // Puts the count at the right end of its cell behind leading zeros. With q = 4 and k = 2 it
      // starts at 18 + 9 - 4 = 23 and fills bytes 23 to 26.
      std::memcpy(out + kStockCell * k + kStockCell - q, rec, size_t(q));
    }
    return 0;
  }
  const int s = slot == 1 ? 1 : 0;
  NiBufferLock lock(s);
  if (!lock.ok()) return kNiBusy;
  uint8_t* d = lock.tx().data;
  std::memset(d, 0, 4);
  d[0] = 3;
  d[2] = 1;
  std::memcpy(d + 4, buffer, kCodes);
  // The markers follow the codes, from payload byte 364 on, which makes the request 444 bytes
  // long.
  for (int k = 0; k < kStockCells; ++k) PutU16(d + 4 + kCodes + 2 * k, markers[k]);
  const int rc = Exchange(lock, 0x380A, 0x2C, terminal, 4 + kCodes + 2 * kStockCells, s);
  if (rc < 0) return rc;
  const ni_packet& a = Answer(s);
  if (a.length < 4 + kCodes) return kNiOffline;
  std::memcpy(out, a.data + 4, kCodes);
  return 0;
}

int GetTmioRec(int terminal, int file, int first, int count, void* buffer) {
  // The record size comes from this terminal's file table and is applied to the remote file too. A
  // file outside the table gets size 0; the file number itself is checked in IrcFileRec.
  const int size = file >= 1 && file < kFileCount && paxFileTab ? paxFileTab[file].size : 0;
  return IrcGetFileRec(terminal, file, first, count, size, buffer, 0);
}

int PutTmioRec(int terminal, int file, int first, int count, const void* buffer) {
  const int size = file >= 1 && file < kFileCount && paxFileTab ? paxFileTab[file].size : 0;
  return IrcPutFileRec(terminal, file, first, count, size, buffer, 0);
}

namespace {

// A request of kind 3 ([0] 3, [2] 1) whose answer carries `n` bytes from
// payload byte 4 on, copied to `out`.
int AskKind3(uint16_t command, int terminal, void* out, int n, int slot) {
  const int s = slot == 1 ? 1 : 0;
  NiBufferLock lock(s);
  if (!lock.ok()) return kNiBusy;
  uint8_t* d = lock.tx().data;
  std::memset(d, 0, 4);
  d[0] = 3;
  d[2] = 1;
  const int rc = Exchange(lock, command, 0x2C, terminal, 4, s);
  if (rc < 0) return rc;
  const ni_packet& a = Answer(s);
  // Tested before the copy, so a short answer leaves `out` untouched. A longer one is accepted and
  // cut to n bytes.
  if (a.length < 4 + n) return kNiOffline;
  std::memcpy(out, a.data + 4, size_t(n));
  return 0;
}

}  // namespace

int IrcClkIntReq(int terminal, uint16_t* out, int slot) {
  if (BadTerminal(terminal)) return kIrcErrRange;
  if (terminal == GetRegNum()) {
    *out = paxFileTab ? paxFileTab[F_CLK_INT].used : 0;
    return 0;
  }
  // Received as bytes and then combined low byte first; the caller's value changes only on
  // success.
  uint8_t used[2];
  if (int rc = AskKind3(0x3B07, terminal, used, 2, slot); rc < 0) return rc;
  *out = U16(used);
  return 0;
}

int IrcTmioReq(int terminal, date_time* out, int slot) {
  if (BadTerminal(terminal)) return kIrcErrRange;
  if (terminal == GetRegNum()) return RTCRead(out) < 0 ? kIrcErrRange : 0;
  // The structure is copied as raw bytes, so both terminals must lay out date_time alike.
  return AskKind3(0x3907, terminal, out, int(sizeof *out), slot);
}

int IrcDtset(int terminal, int origin) {
  if (BadTerminal(terminal)) return kIrcErrRange;
  NiBufferLock lock(SlotOfOrigin(origin));
  if (!lock.ok()) return kNiBusy;
  uint8_t* d = lock.tx().data;
  std::memset(d, 0, 12);
  d[0] = 3;
  // Read after the buffer is locked, so time spent getting the buffer does not age the value sent.
  date_time now{};
  RTCRead(&now);
  std::memcpy(d + 4, &now, sizeof now);
  return SimCom(0x3107, terminal, 12, origin);
}

int IrcGetSpecialId(int terminal, uint8_t out[5]) {
  if (BadTerminal(terminal)) return kIrcErrRange;
  NiBufferLock lock(1);
  if (!lock.ok()) return kNiBusy;
  std::memset(lock.tx().data, 0, 5);
  lock.tx().data[0] = 4;
  const int rc = Exchange(lock, 0x6A07, 0x2C, terminal, 5, 1);
  if (rc < 0) return rc;
  const ni_packet& a = Answer(1);
  if (a.length < 4) return kNiOffline;
  std::memset(out, 0, 5);
  // Takes what follows answer byte 0, up to 5 bytes. An answer of 4 bytes supplies 3 and the other
  // two stay zero; one of 6 or more supplies 5.
  std::memcpy(out, a.data + 1, size_t(std::min(5, a.length - 1)));
  return 0;
}

// Updates existing table records in place: parts of each record come from the answer and the rest
// stays as the caller had it. `items` and `floor_data` may each be null to skip that part, but the
// answer must still have its full length.
int IrcGetDspTable(int terminal, int floor, uint8_t* items, int selector, int kind, uint8_t* floor_data) {
  constexpr int kEntry = 20, kEntries = 4, kAnswerLen = kEntries + kIrcTablesPerFloor * kEntry + kIrcFloorDataLen;
  constexpr int kStatus = 22;
  constexpr uint8_t kStatusBits = 0x9F;  // bits 0-1, 2-4 and 7
  if (BadTerminal(terminal)) return kIrcErrRange;
  NiBufferLock lock(0);
  if (!lock.ok()) return kNiBusy;
  uint8_t* d = lock.tx().data;
  d[0] = 3;
  d[1] = uint8_t(floor);
  PutU16(d + 2, selector);
  d[4] = uint8_t(kind);
  const int rc = Exchange(lock, 0x6EE3, 0x2C, terminal, 5, 0);
  if (rc < 0) return rc;
  const ni_packet& a = Answer(0);
  if (a.length < kAnswerLen) return kNiOffline;
  for (int i = 0; items != nullptr && i < kIrcTablesPerFloor; ++i) {
    const uint8_t* e = a.data + kEntries + kEntry * i;
    uint8_t* rec = items + kIrcTableRecLen * i;
    std::memcpy(rec + 12, e, 8);
    // Bits 5 and 6 stay the caller's, the others come from the answer. A record byte 0x65 with
    // answer byte 0x82 becomes 0x60 | 0x82 = 0xE2.
    rec[kStatus] = uint8_t((rec[kStatus] & ~kStatusBits) | (e[8] & kStatusBits));
    std::memcpy(rec + 24, e + 12, 8);
  }
  if (floor_data != nullptr) std::memcpy(floor_data, a.data + kEntries + kIrcTablesPerFloor * kEntry, kIrcFloorDataLen);
  return 0;
}

int IrcGetKpNum(int terminal) {
  if (BadTerminal(terminal)) return kIrcErrRange;
  NiBufferLock lock(0);
  if (!lock.ok()) return kNiBusy;
  std::memset(lock.tx().data, 0, 5);
  lock.tx().data[0] = 4;
  const int rc = Exchange(lock, 0x6A06, 0x2C, terminal, 5, 0);
  if (rc < 0) return rc;
  const ni_packet& a = Answer(0);
  if (a.length < 5) return kNiOffline;
  // The answered number is signed, so a negative result can be the other terminal's value as well
  // as an error of the exchange.
  return I32(a.data + 1);
}

int ChangeChkDsp(int floor, int table, int state) {
  int last = 0;
  AskOthers(0x6C07, 7, [&](uint8_t* d) {
    d[1] = uint8_t(floor);
    PutU16(d + 3, table);
    d[5] = uint8_t(state);
  }, [&](int rc) {
    // A failing terminal does not end the round, and the result is that of the last terminal
    // asked; 0 when there was none.
    last = rc;
    return true;
  });
  return last;
}

int SendChkMaster(int terminal, int holder, int index) {
  if (BadTerminal(terminal)) return kIrcErrRange;
  NiBufferLock lock(0);
  if (!lock.ok()) return kNiBusy;
  uint8_t* d = lock.tx().data;
  std::memset(d, 0, 7);
  d[1] = ToBcdByte(holder);  // kept as the packed-BCD option byte there
  PutU16(d + 3, index);
  return SimCom(0x6D18, terminal, 7, kNiOriginReg);
}

int ClerkRelease(int employee) {
  int result = 0;
  AskOthers(0x6D20, 4, [&](uint8_t* d) {
    d[0] = 3;
    PutU16(d + 2, employee);
  }, [&](int rc) {
    // Asked on until one terminal releases the employee.
    result = rc < 0 ? rc : I32(Answer(0).bytes() + 9);
    // True asks the next terminal. An error or a negative answer goes on, and the first result of
    // 0 or more ends the round. If nobody gives one, the last negative value is returned.
    return rc < 0 || result < 0;
  });
  return result;
}

// `check` is both input and output: a 468-byte header with the line count at byte 14, then up to
// `capacity` lines. Operation 2 reads the lines page by page, 3 and 7 write them that way, and the
// others take one exchange. The header must be filled in beforehand, as it goes out with every
// request.
int ChkInq(int file, int second, int terminal, int operation, uint8_t* check, int capacity) {
  if (BadTerminal(terminal)) return kIrcErrRange;
  NiBufferLock lock(0);
  if (!lock.ok()) return kNiBusy;
  uint8_t* d = lock.tx().data;
  // A reference to the slot, so after each Exchange it shows the newest answer.
  const ni_packet& a = Answer(0);
  const uint16_t command = uint16_t(0x3507 + operation);
  const bool read_pages = operation == 2, write_pages = operation == 3 || operation == 7;
  const int own_lines = std::min<int>(U16(check + kChkLineCountOfs), capacity);
  int total = write_pages ? own_lines : 0;  // read: known once page 0 is answered
  int rc = 0;
  // The loop moves on at its bottom, so `continue` repeats the same page. `tries` counts the wrong
  // answers for one page and restarts with the next.
  for (int page = 0, tries = 0;;) {
    std::memset(d, 0, kChkReqHead);
    d[0] = 223;
    d[1] = uint8_t(operation);
    PutU16(d + 2, file);
    PutU16(d + 4, second);
    d[6] = uint8_t(GetRegNum());
    std::memcpy(d + kChkReqHead, check, kCheckHeadSize);
    int length = kChkReqLen;
    const int first = kChkPageLines * page;
    int lines = 0;
    if (read_pages) {
      PutU16(d + 8, first);
      d[10] = kChkPageLines;
    } else if (write_pages) {
      // The last page carries the remainder: if a page had 10 lines, 25 lines would go as 10, 10
      // and 5. A check without lines still sends one packet with its header.
      lines = std::clamp(total - first, 0, kChkPageLines);
      PutU16(d + 8, first);
      PutU16(d + 10, lines);
      std::memcpy(d + kChkReqLen, check + kCheckHeadSize + kItemRecSize * first, size_t(kItemRecSize) * lines);
      length += kItemRecSize * lines;
    }
    rc = Exchange(lock, command, 0x2C, terminal, length, 0);
    if (rc < 0) {
      // For operation 9 these two errors leave the caller's header as it was; other failures clear
      // it, so that it cannot pass for an answered check.
      if (operation == 9 && (rc == kErrDuplicate || rc == kErrUsing)) return rc;
      std::memset(check, 0, kCheckHeadSize);
      return rc;
    }
    if (read_pages) {
      if (a.length < kChkReqLen || U16(a.data + 8) != first) {
        // The master answered another page: ask for this one again, a few times.
        if (++tries >= kChkPageTries) {
          std::memset(check, 0, kCheckHeadSize);
          return kNiOffline;
        }
        continue;
      }
      if (page == 0) {
        std::memcpy(check, a.data + kChkReqHead, kCheckHeadSize);
        // The line count is known once page 0 has brought the header. Limiting it to `capacity`
        // keeps the later copies within the caller's buffer.
        total = std::min<int>(U16(check + kChkLineCountOfs), capacity);
      }
      const int got = std::clamp(total - first, 0, kChkPageLines);
      // A page with fewer lines than due voids the whole read: the header is cleared even if
      // earlier pages were already copied.
      if (a.length < kChkReqLen + kItemRecSize * got) {
        std::memset(check, 0, kCheckHeadSize);
        return kNiOffline;
      }
      std::memcpy(check + kCheckHeadSize + kItemRecSize * first, a.data + kChkReqLen, size_t(kItemRecSize) * got);
    }
    // Tested after the exchange, so at least one request goes out, and a read of 0 lines ends with
    // page 0.
    if (!(read_pages || write_pages) || kChkPageLines * (page + 1) >= total) break;
    ++page;
    tries = 0;
  }
  if (operation == 1 || operation == 9) {
    // A short answer replaces just the start of the header; the bytes behind it keep the caller's
    // values.
    const int n = std::clamp(int(a.length) - kChkReqHead, 0, kCheckHeadSize);
    std::memcpy(check, a.data + kChkReqHead, size_t(n));
  } else if (operation == 6) {
    // Has to be read before the copy below overwrites it. It selects how the answer's size is
    // found: a 16-bit count at byte 52 times 5, or the byte at 12 times 60. A count of 30 gives
    // 150 bytes, a byte of 3 gives 180; both are limited to what arrived and to the header's size.
    const bool counted = check[1] == 0xFB;
    check[0] = 0;
    const int want = counted ? U16(a.data + 52) * 5 : a.data[12] * 60;
    const int n = std::clamp(std::min(want, int(a.length) - kChkReqHead), 0, kCheckHeadSize);
    std::memcpy(check, a.data + kChkReqHead, size_t(n));
  }
  return rc;
}

int NiDeviceRequest(int terminal, uint16_t command, const void* payload, int length, int fragment, int origin,
                    uint16_t* extra) {
  // Set first so that the early error returns leave a defined 0.
  if (extra) *extra = 0;
  if (BadTerminal(terminal)) return kIrcErrRange;
  if (length < 0 || length > kNiMaxPayload) return kIrcErrTooLarge;
  const int slot = SlotOfOrigin(origin);
  // The answer slot first, then the device layer's send buffer: the order
  // every requester takes them in.
  NiBufferLock answer(slot);
  if (!answer.ok()) return kNiBusy;
  NiBufferLock lock(kNiTxDevices);
  if (!lock.ok()) return kNiBusy;
  std::memcpy(lock.tx().data, payload, size_t(length));
  // Reduces the origin to one of the two known values and lets just the fragment bits 0x0C
  // through, so stray bits of the arguments do not reach the header.
  const uint16_t flags = uint16_t((origin == kNiOriginReg ? kNiOriginReg : kNiOriginPc) | (fragment & 0x0C));
  // A stale answer of an earlier request must not lend its extra value.
  ni_packet& a = axAppNiRxbuff[slot];
  a.flags = 0;
  a.length = 0;
  const int rc = Exchange(lock, command, flags, terminal, length, slot);
  // Seven bytes hold the result in 1 to 4 and the extra value in 5 and 6. Without such an answer a
  // send error is returned, or kNiOffline if PipeCom reported none.
  if (!(a.flags & kNiAnswer) || a.length < 7) return rc < 0 ? rc : kNiOffline;
  if (extra) *extra = U16(a.data + 5);
  // The extra value is delivered even when PipeCom returned an error along with an answer; that
  // error then takes precedence over the answered result.
  return rc < 0 ? rc : I32(a.data + 1);
}
