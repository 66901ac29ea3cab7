#include "engine/remote/request_server.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/clock_date.h"
#include "devices/device_layer.h"
#include "devices/drawer.h"
#include "devices/print.h"
#include "devices/slip.h"
#include "engine/checkfile/delivery_accounts.h"
#include "engine/checks/check_open.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/drawer.h"
#include "engine/core/key_serve.h"
#include "engine/core/register_job.h"
#include "engine/keys/employee.h"
#include "engine/sale/stock_lookup.h"
#include "engine/kitchen/kitchen.h"
#include "engine/tender/grand_totals.h"
#include "net/ni_packet.h"
#include "net/ni_send.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/kernel.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/default_pgm.h"
#include "store/floor_plan.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/shell_state.h"
#include "store/sysvars.h"

uint8_t SLV_RPT[kSlvRptSize] = {};

namespace {

constexpr int kBadRequest = -57;    // "SYSTEM ERROR": what the request holds does not fit its command
constexpr int kBadFile = -69;       // "WRONG FILE NO"
constexpr int kRangeOver = -51;     // "RANGE OVER"
constexpr int kNotFound = -37;
constexpr int kRecordsRoom = 2983;  // data bytes behind the 9-byte echo of a record answer
constexpr int kBitmapTrailer = 398;
constexpr int kBitmapOffsetsLen = 396;
constexpr int kCheckPayload = 480;  // 12 bytes of request and a check header
constexpr int kTrackFiles = 4, kSmodeMasterOff = 8;
constexpr int kStockCell = 9, kStockPositions = 40;
constexpr int kCodeEmployee = 40;
// How long a request waits for the register task to take it: well inside
// the requester's answer wait.
constexpr int kRegisterJobWait = 300;

// One request being served: where it came from and what it holds.
struct Request {
  int socket;
  int source;
  ni_packet* p;
  uint16_t command;
  uint16_t origin;    // request flags & 0x30, copied into every answer
  uint16_t fragment;  // request flags & 0x0C
  int length;         // payload bytes actually held (at most 3000)
  uint8_t* d;         // the payload

  uint16_t u16(int at) const { return uint16_t(d[at] | d[at + 1] << 8); }
  bool holds(int bytes) const { return length >= bytes; }
};

// Sends `length` payload bytes of `answer` (payload bytes of the request
// held in place, or built apart) as the answer to `r`, in send buffer 2.
int Answer(const Request& r, const uint8_t* payload, int length, uint16_t flags) {
  NiBufferLock lock(kNiSlotServer);
  if (!lock.ok()) return kNiBusy;
  ni_packet& tx = lock.tx();
  length = std::clamp(length, 0, kNiMaxPayload);
  std::memmove(tx.data, payload, size_t(length));
  MkNiMhead(r.command, flags, &tx, uint16_t(length));
  return AppNiSend(nullptr, r.socket, 0, r.source, &tx, length, kNiSlotServer, 0);
}

// Answer of a handler that filled the request's payload in place.
int AnswerInPlace(const Request& r, int length) {
  return Answer(r, r.d, length, uint16_t(r.fragment | r.origin | kNiAnswer));
}

int Result(const Request& r, int32_t result, uint16_t extra = 0) {
  return SendResult(r.socket, r.command, r.source, r.origin, result, extra);
}

const file_entry* Entry(int file) {
  if (file <= 0 || file >= kFileCount || paxFileTab == nullptr) return nullptr;
  return &paxFileTab[file];
}

bool CheckFile(int file) { return file >= F_CHK_TBL1 && file <= F_CHK_TBL1 + 3; }

// ---- Record reads: 0x2107, 0x2108, 0x2207, 0x2208, 0x3707; 0x2109 the
// grand totals ----
int InFileCol(const Request& r) {
  if (!r.holds(9)) return kBadRequest;
  const int file = r.u16(1);
  const file_entry* e = Entry(file);
  if (e == nullptr || file > 323) return kBadFile;
  if (r.command == 0x2109) {
    uint8_t* out = r.d + 9;
    if (int rc = CalStandGrand(file, out, out + kGrandTotalLen, out + 2 * kGrandTotalLen); rc < 0) return rc;
    return AnswerInPlace(r, 9 + 3 * kGrandTotalLen);
  }
  const int first = r.u16(3), count = r.u16(7);
  uint8_t* out = r.d + 9;
  int data = 0;
  if (CheckFile(file)) {
    if (int rc = GetChkRec(file, first, 0, 0, out); rc < 0) return rc;
    data = kCheckHeadSize;
  } else if (IsPLURep(file)) {
    const int size = e->size + 9;
    if (count * size > kRecordsRoom) return kBadRequest;
    for (int i = 0; i < count; ++i) {
      uint8_t* at = out + i * size;
      if (int rc = GetPLUCode(first + i, at); rc < 0) return rc;
      if (int rc = GetFileRec(file, uint16_t(first + i), 1, at + 9, size_t(e->size)); rc < 0) return rc;
    }
    data = count * size;
  } else {
    data = count * e->size;
    if (data > kRecordsRoom) return kBadRequest;
    if (count > 0)
      if (int rc = GetFileRec(file, uint16_t(first), uint16_t(count), out, size_t(data)); rc < 0) return rc;
  }
  return AnswerInPlace(r, 9 + data);
}

// ---- 0x2308: a report request of the back office ----
int InSlaveReport(const Request& r) {
  if (!r.holds(12)) return kBadRequest;
  if (SLV_RPT[28]) return kNiBusy;
  std::memcpy(SLV_RPT, r.d + 1, 4);
  SLV_RPT[27] = r.d[11];
  SLV_RPT[28] = 1;
  TimerWake();  // the timer task's slow step takes the request
  return Result(r, 0);
}

// Totals files (some kind at some level) and the electronic journal are
// the files another terminal may clear; programming never.
bool ZeroableFile(int file) {
  if (file == F_EJ) return true;
  for (int kind = 0; kind <= 36; ++kind)
    for (int level = 0; level <= 4; ++level)
      if (RepFileNum(kind, level) == file) return true;
  return false;
}

// ---- 0x2408 ----
int InZeroFile(const Request& r) {
  if (!r.holds(3)) return kBadRequest;
  const int file = r.u16(1);
  if (Entry(file) == nullptr || file > 323 || !ZeroableFile(file) || FileAddr(file) == nullptr) return kBadFile;
  if (file == F_EJ) ClearEj();
  if (int rc = ZeroFile(file, 0); rc < 0) return rc;
  return Result(r, 0);
}

// ---- 0x4A05: the Z reset of a report ----
RemoteResetFn g_remoteReset = nullptr;

int InResetRep(const Request& r) {
  constexpr int kOptions = 5, kOptionsSize = 84;
  constexpr int kPosFrom = 8, kPosTo = 10, kCodeFrom = 14, kCodeTo = 33, kCodeDigits = 19, kJobState = 5;
  constexpr uint8_t kRemoteReset = 0x08;
  if (!r.holds(kOptions + kOptionsSize)) return kBadRequest;
  if (g_remoteReset == nullptr) return kBadRequest;
  const int file = r.u16(1), report = r.u16(3);
  if (report < 1 || report > 70) return kBadRequest;
  uint8_t options[kOptionsSize];
  std::memcpy(options, r.d + kOptions, sizeof options);
  // Reports 4 and 55 reset a PLU range; 6 and 57 may carry one too (their
  // reset goes by the group).
  const bool range = report == 4 || report == 55;
  const bool codes_given = options[kCodeFrom] != 0 && options[kCodeTo] != 0;
  if (range && !codes_given) return kBadRequest;
  if ((range || report == 6 || report == 57) && codes_given) {
    uint8_t codes[2][kPluCodeLen] = {};
    for (int k = 0; k < 2; ++k) {
      const char* text = reinterpret_cast<const char*>(options + (k == 0 ? kCodeFrom : kCodeTo));
      char digits[kCodeDigits + 1] = {};
      std::memcpy(digits, text, kCodeDigits);
      const size_t n = strnlen(digits, kCodeDigits);
      if (n > 18 || std::strspn(digits, "0123456789") != n) return kBadRequest;
      if (BcdChg(AU, digits, uint16_t(n), codes[k], kPluCodeLen) != 0) return kBadRequest;
    }
    int from = 0, to = 0;
    if (int rc = PluRangePositions(codes[0], codes[1], &from, &to); rc < 0) return rc;
    options[kPosFrom] = uint8_t(from);
    options[kPosFrom + 1] = uint8_t(from >> 8);
    options[kPosTo] = uint8_t(to);
    options[kPosTo + 1] = uint8_t(to >> 8);
  }
  options[kJobState] |= kRemoteReset;
  if (int rc = g_remoteReset(file, report, options); rc < 0) return rc;
  return Result(r, 0);
}

// ---- 0x3107 ----
int InDateSet(const Request& r) {
  if (!r.holds(12)) return kBadRequest;
  date_time dt{};
  std::memcpy(&dt, r.d + 4, sizeof dt);
  if (int rc = RTC_Write(&dt); rc < 0) return rc;
  return Result(r, 0);
}

// Records keyed by PLU code (9 bytes, then the record); unknown codes are
// passed over.
int InPluEtc(int file, int count, const uint8_t* entries) {
  const file_entry* e = Entry(file);
  const int size = e->size;
  for (int i = 0; i < count; ++i) {
    const uint8_t* at = entries + i * (9 + size);
    int position = 0, record = 0;
    if (BinSrh(at, &position, &record) < 0) continue;
    if (int rc = PutFileRec(file, uint16_t(record), 1, at + 9, size_t(size)); rc < 0) return rc;
  }
  return 0;
}

// The clerk release another terminal asks for: the employee signed on here
// is signed off as by his EMPLOYEE key, with no box shown. Runs in the
// register task.
int ReleaseClerkJob(remote_global* ctx, void* arg) {
  const int employee = *static_cast<const int*>(arg);
  CloseScreenSaver();
  if (Shell().PageShown() != 0) return kNiBusy;
  if (ctx->ubState == ST_NULL || ctx->swEmpNo != employee) return kNotFound;
  key_event ev{};
  ev.ulSource = 1;
  ev.swCode = kCodeEmployee;
  std::snprintf(ev.acDigits, sizeof ev.acDigits, "%d", employee);
  ctx->ubFlags |= kCtxRemoteRelease;
  Shell().HoldPopUps(true);
  const int rc = ServeKey(ctx, &ev, 0);
  Shell().HoldPopUps(false);
  ctx->ubFlags &= uint8_t(~kCtxRemoteRelease);
  return rc;
}

// S-mode options of this terminal's own network place survive a download.
void KeepOwnNetwork(uint8_t* incoming) {
  const uint8_t* own = FileAddr(F_SMODE_OPT);
  if (own == nullptr) return;
  incoming[35] = uint8_t((incoming[35] & ~0x08) | (own[35] & 0x08));
  incoming[32] = own[32];
  incoming[33] = own[33];
  incoming[116] = uint8_t((incoming[116] & ~0x06) | (own[116] & 0x06));
  std::memcpy(incoming + 117, own + 117, 20);
}

// ---- 0x3207: a fragment of a file download ----
int InTblDll(const Request& r) {
  if (!r.holds(9)) return kBadRequest;
  const int file = r.u16(1), first = r.u16(3), count = r.u16(7);
  const file_entry* e = Entry(file);
  if (e == nullptr || file > 323) return kBadFile;
  const uint8_t* records = r.d + 9;
  const int room = r.length - 9;
  // Every terminal builds its own PLU index: nothing to store.
  if (file == F_PLU_INX) return Result(r, 0);
  if (file == F_BIT_MAP) {
    // A byte area the allocation sizes: the fragment's bytes go to
    // fragment number x P; the last 398 bytes of the last fragment are the
    // trailer, which may come alone.
    uint32_t area_bytes = 0;
    uint8_t* area = BitmapArea(&area_bytes);
    if (e->size == 0 || area == nullptr) return kBadFile;
    const int per = kRecordsRoom / e->size;
    const int trailer = (r.fragment & kNiLast) ? kBitmapTrailer : 0;
    if (count > room || count < trailer) return kBadRequest;
    const long at = long(first) * per, bytes = long(count - trailer);
    if (bytes > 0 && at + bytes > long(area_bytes)) return kRangeOver;
    if (bytes > 0) std::memcpy(area + at, records, size_t(bytes));
    if (trailer) {
      std::memcpy(pxData + sysvar::kBitmapOffsets, records + bytes, kBitmapOffsetsLen);
      uint16_t used = 0;
      std::memcpy(&used, records + bytes + kBitmapOffsetsLen, 2);
      paxFileTab[file].used = std::min<uint16_t>(used, kBitmapOffsetsLen / 4 - 1);
    }
    return Result(r, 0);
  }
  if (e->size == 0 || FileAddr(file) == nullptr) return kBadFile;
  if (first > e->used) return kRangeOver;
  const bool keyed = file == F_PLU_MLVL || file == F_PLU_STK;
  const long need = long(count) * (e->size + (keyed ? 9 : 0));
  if (need > room) return kBadRequest;
  int rc = 0;
  switch (file) {
    case F_PLU:
      rc = InMngPlu(kPluOpAdd, count, records);
      break;
    case F_PLU_MLVL:
    case F_PLU_STK:
      rc = InPluEtc(file, count, records);
      if (rc >= 0 && file == F_PLU_STK && (r.fragment & kNiLast)) CopyStocks(GetECRpxgp());
      break;
    case F_MEM_ALLOC: {
      if (count != 1 || e->size != sizeof(alloc_para)) return kBadRequest;
      alloc_para incoming{};
      std::memcpy(&incoming, records, sizeof incoming);
      rc = TakeMemAlloc(incoming);
      break;
    }
    case F_DELIVERY:
      rc = DeliveryIrc(count, records);
      break;
    case F_SMODE_OPT: {
      if (count != 1 || first != 0 || e->size < 137) return kBadRequest;
      uint8_t incoming[512];
      if (e->size > sizeof incoming) return kBadRequest;
      std::memcpy(incoming, records, e->size);
      KeepOwnNetwork(incoming);
      rc = PutFileRec(file, 0, 1, incoming, e->size);
      if (rc >= 0) rc = RunInRegisterTask(EmployeeCheckJob, nullptr, kRegisterJobWait);
      break;
    }
    default:
      if (count > 0) rc = PutFileRec(file, uint16_t(first), uint16_t(count), records, size_t(need));
      break;
  }
  if (rc < 0) return rc;
  return Result(r, 0);
}

// ---- 0x3307: PLU records of another terminal's maintenance ----
int InPluMng(const Request& r) {
  if (!r.holds(4)) return kBadRequest;
  const int op = r.d[1], count = r.u16(2);
  const file_entry* e = Entry(F_PLU);
  const int size = op == kPluOpDelete ? 9 : e->size;
  if (op < kPluOpAdd || op > kPluOpDelete || long(count) * size > r.length - 4) return kBadRequest;
  InMngPlu(op, count, r.d + 4);
  return Result(r, 0);
}

// ---- 0x3508 to 0x350E, 0x3510: a guest-check operation on this master ----
int InChkMng(const Request& r) {
  const int op = r.command == 0x3510 ? kChkOpExists : r.command - 0x3507;
  if (!r.holds(kCheckPayload)) return kBadRequest;
  const int first = r.u16(8), count = r.u16(10);
  // The lines travel behind the header, in this packet.
  if (kCheckPayload + long(count) * kItemRecSize > kNiMaxPayload) return kBadRequest;
  const int rc = CheckHandle(GetECRpxgp(), r.u16(2), r.u16(4), r.d[6], op, r.d + 12, first, count, r.p->flags);
  if (rc < 0 && !(op == kChkOpExists && (rc == kErrDuplicate || rc == kErrUsing))) return rc;
  int length = kCheckPayload;
  if (op == kChkOpOpen) length = kCheckPayload + std::clamp(rc, 0, count) * kItemRecSize;
  else if (op == kChkOpList) length = 1 + std::max(rc, 0) * kChkListEntrySize;
  else if (op == kChkOpExists) length = 48;
  return AnswerInPlace(r, std::min(length, kNiMaxPayload));
}

// ---- 0x3607 ----
int InFileInfo(const Request& r) {
  if (!r.holds(3)) return kBadRequest;
  const int file = r.u16(1);
  const file_entry* e = Entry(file);
  if (e == nullptr || file > 323) return kBadFile;
  uint8_t out[14] = {};
  std::memcpy(out, r.d, 3);
  if (file == F_EJ) {
    const uint32_t index = EjWriteIndex();
    const uint8_t full = EjFullMark();
    const uint16_t held = full ? e->max : e->used;
    out[1] = full;
    std::memcpy(out + 2, &index, 4);
    std::memcpy(out + 8, &e->size, 2);
    std::memcpy(out + 10, &e->max, 2);
    std::memcpy(out + 12, &held, 2);
    return Answer(r, out, 14, uint16_t(r.origin | 0x0D));
  }
  std::memcpy(out + 3, &e->size, 2);
  std::memcpy(out + 5, &e->used, 2);
  return Answer(r, out, 7, uint16_t(r.origin | 0x0D));
}

// The stock record of a PLU code; its first `n` bytes right-aligned in the
// `cell` bytes at `out`.
int StockOf(const uint8_t* code, uint8_t* out, int cell, int n) {
  int position = 0, record = 0;
  if (int rc = BinSrh(code, &position, &record); rc < 0) return rc;
  uint8_t stock[64] = {};
  if (int rc = GetFileRec(F_PLU_STK, uint16_t(record), 1, stock); rc < 0) return rc;
  n = std::min(n, cell);
  std::memset(out, 0, size_t(cell));
  std::memcpy(out + cell - n, stock, size_t(n));
  return 0;
}

// ---- 0x3807 ----
int InGetStock(const Request& r) {
  if (!r.holds(13)) return kBadRequest;
  uint8_t code[9];
  std::memcpy(code, r.d + 4, 9);
  int position = 0, record = 0;
  if (int rc = BinSrh(code, &position, &record); rc < 0) return rc;
  uint8_t stock[64] = {};
  if (int rc = GetFileRec(F_PLU_STK, uint16_t(record), 1, stock); rc < 0) return rc;
  std::memcpy(r.d + 4, stock, 5);
  return AnswerInPlace(r, 9);
}

// ---- 0x380A ----
int InGetStockMulti(const Request& r) {
  constexpr int kMarkers = 4 + kStockCell * kStockPositions;
  if (!r.holds(kMarkers + 2 * kStockPositions)) return kBadRequest;
  uint8_t codes[kStockCell * kStockPositions];
  std::memcpy(codes, r.d + 4, sizeof codes);
  const int n = StockCountLen();
  for (int i = 0; i < kStockPositions; ++i) {
    uint8_t* slot = r.d + 4 + kStockCell * i;
    if (r.u16(kMarkers + 2 * i) == 0) {
      std::memset(slot, 0, kStockCell);
      continue;
    }
    if (int rc = StockOf(codes + kStockCell * i, slot, kStockCell, n); rc < 0) return rc;
  }
  return AnswerInPlace(r, kMarkers);
}

// ---- 0x3907, 0x3B07 ----
int InTmioReq(const Request& r) {
  if (!r.holds(4)) return kBadRequest;
  date_time dt{};
  ClockRead(&dt);
  std::memcpy(r.d + 4, &dt, sizeof dt);
  return AnswerInPlace(r, 12);
}

int InClkIntReq(const Request& r) {
  if (!r.holds(4)) return kBadRequest;
  const file_entry* e = Entry(F_CLK_INT);
  const uint16_t used = e ? e->used : 0;
  std::memcpy(r.d + 4, &used, 2);
  return AnswerInPlace(r, 6);
}

// ---- Devices of this terminal for another one ----
int PortOf(const Request& r) { return r.d[1] >= 1 && r.d[1] <= 14 ? r.d[1] : 0; }

int InPrint(const Request& r) {
  constexpr int kHead = 7, kLine = int(sizeof(print_line));
  if (!r.holds(kHead) || PortOf(r) == 0) return kBadRequest;
  print_packet pk{};
  std::memcpy(&pk, r.d, kHead);
  if (pk.uwEnd > kPacketLines || pk.uwFirst > pk.uwEnd || r.length < kHead + kLine * pk.uwEnd)
    return kBadRequest;
  std::memcpy(pk.axLine, r.d + kHead, size_t(kLine) * pk.uwEnd);
  for (print_line& line : pk.axLine) line.acText[sizeof line.acText - 1] = 0;
  uint16_t failed = 0;
  const int rc = PrtPacket(r.source, pk.ubPort, &pk, r.fragment, &failed);
  return Result(r, rc, rc < 0 ? failed : 0);
}

int InSlipEject(const Request& r) {
  if (!r.holds(2) || PortOf(r) == 0) return kBadRequest;
  OwnSlipEject(r.d[1]);
  return Result(r, 0);
}

int InIsSlip(const Request& r) {
  if (!r.holds(2) || PortOf(r) == 0) return kBadRequest;
  int lines = 0;
  const int yes = OwnIsSlipPrt(r.d[1], &lines);
  return Result(r, yes, uint16_t(lines));
}

int InDrawerOpen(const Request& r) {
  if (!r.holds(2)) return kBadRequest;
  if (int rc = IoDrawer(r.d[1]); rc < 0) return rc;
  return Result(r, 0);
}

int InDrawerStatus(const Request& r) {
  if (!r.holds(2)) return kBadRequest;
  return Result(r, GetDrawerSts(r.d[1]));
}

int InKitchenVideo(const Request& r) {
  if (!r.holds(2) || PortOf(r) == 0) return kBadRequest;
  return Result(r, KvPacket(r.d[1], r.d, r.length));
}

// ---- Kitchen order numbers and the installation id ----
int InKpOrderNum(const Request& r) {
  uint8_t out[5] = {r.holds(1) ? r.d[0] : uint8_t(0)};
  const int32_t n = int32_t(IssueKpOrderNum());
  std::memcpy(out + 1, &n, 4);
  return Answer(r, out, 5, uint16_t(r.origin | 0x0D));
}

int InIdQuery(const Request& r) {
  uint8_t out[6] = {r.holds(1) ? r.d[0] : uint8_t(0)};
  const InstallationId id = GetInstallationId();
  std::memcpy(out + 1, id.id, 3);
  return Answer(r, out, 6, uint16_t(r.origin | 0x0D));
}

// ---- Floor plan and check masters ----
int InCheckStsCng(const Request& r) {
  if (!r.holds(6)) return kBadRequest;
  const int floor = r.u16(1), table = r.u16(3);
  table_mng rec{};
  if (!ValidSlot(floor, table)) return kBadRequest;
  if (int rc = ReadTableMng(floor, table, &rec); rc < 0) return rc;
  rec.status = uint8_t((rec.status & ~kTblStateBits) | (r.d[5] & kTblStateBits));
  if (int rc = WriteTableMng(floor, table, rec); rc < 0) return rc;
  return AnswerInPlace(r, 7);
}

// 0x6EE3: the table states of a floor from this terminal's checks, 20 bytes
// a table, then 8 bytes of each check's header.
int InGetDspTable(const Request& r) {
  constexpr int kEntry = 20, kEntries = 4, kFloorData = kFloorSlots * 8;
  constexpr uint8_t kStatusBits = 0x9F;  // check state, shape and the reservation
  if (!r.holds(5)) return kBadRequest;
  const int floor = r.d[1], track = r.d[4];
  if (floor >= kFloors || track < 1 || track > kTrackFiles) return kBadRequest;
  uint8_t records[kFloorSlots * kTableMngSize];
  uint8_t extra[kFloorData] = {};
  const int rc = GetDspMyChk(GetECRpxgp(), track, floor, records, r.u16(2), extra);
  if (rc < 0 && rc != kErrNotOwner) return rc;
  uint8_t out[kEntries + kFloorSlots * kEntry + kFloorData] = {};
  std::memcpy(out, r.d, kEntries);
  for (int i = 0; i < kFloorSlots; ++i) {
    const uint8_t* rec = records + i * kTableMngSize;
    uint8_t* e = out + kEntries + i * kEntry;
    std::memcpy(e, rec + 12, 8);
    e[8] = uint8_t(rec[22] & kStatusBits);
    std::memcpy(e + 12, rec + 24, 8);
  }
  std::memcpy(out + kEntries + kFloorSlots * kEntry, extra, kFloorData);
  return Answer(r, out, int(sizeof out), uint16_t(r.fragment | r.origin | kNiAnswer));
}

int InCheckMasterCng(const Request& r) {
  if (!r.holds(5)) return kBadRequest;
  const int index = r.u16(3);
  uint8_t* smode = FileAddr(F_SMODE_OPT);
  if (index >= kTrackFiles || smode == nullptr) return kBadRequest;
  if ((r.d[1] & 0x0F) > 9 || (r.d[1] >> 4) > 9) return kBadRequest;
  smode[kSmodeMasterOff + index] = r.d[1];
  return AnswerInPlace(r, 7);
}

// ---- 0x6D20 ----
int InClerkRelease(const Request& r) {
  if (!r.holds(4)) return kBadRequest;
  int employee = r.u16(2);
  return Result(r, RunInRegisterTask(ReleaseClerkJob, &employee, kRegisterJobWait));
}

// ---- 0x9998: the line test's echo ----
int InLineEcho(const Request& r) {
  if (r.length < 8) return kBadRequest;
  if (!(r.origin & (kNiOriginPc | kNiOriginReg))) return 0;
  const uint16_t flags = (r.origin & kNiOriginPc) ? 0x1D : 0x2D;
  // The echo is the request as it came, its length field 8 less.
  return Answer(r, r.d, r.length - 8, flags);
}

using Handler = int (*)(const Request&);
struct Command {
  uint16_t code;
  Handler serve;
};

constexpr Command kCommands[] = {
    {0x2107, InFileCol},        {0x2108, InFileCol},       {0x2207, InFileCol},       {0x2208, InFileCol},
    {0x3707, InFileCol},        {0x2109, InFileCol},       {0x2308, InSlaveReport},   {0x2408, InZeroFile},
    {0x3107, InDateSet},        {0x3207, InTblDll},        {0x3307, InPluMng},        {0x4A05, InResetRep},        {0x3508, InChkMng},
    {0x3509, InChkMng},         {0x350A, InChkMng},        {0x350B, InChkMng},        {0x350C, InChkMng},
    {0x350D, InChkMng},         {0x350E, InChkMng},        {0x3510, InChkMng},        {0x3607, InFileInfo},
    {0x3807, InGetStock},       {0x380A, InGetStockMulti}, {0x3907, InTmioReq},       {0x3B07, InClkIntReq},
    {0x5A05, InPrint},          {0x5A06, InSlipEject},     {0x5A07, InIsSlip},        {0x5A08, InDrawerOpen},
    {0x5A09, InDrawerStatus},   {0x6A05, InKitchenVideo},  {0x6A06, InKpOrderNum},    {0x6A07, InIdQuery},
    {0x6C07, InCheckStsCng},    {0x6EE3, InGetDspTable},    {0x6D18, InCheckMasterCng}, {0x6D20, InClerkRelease},   {0x9998, InLineEcho},
};

}  // namespace

void SetRemoteReset(RemoteResetFn fn) { g_remoteReset = fn; }

void AppProcIRC(int connection, int source, ni_packet* packet) {
  // Answers reach their requesters on the requesters' own links.
  if (packet->flags & kNiAnswer) return;
  Request r{connection, source, packet, packet->command, uint16_t(packet->flags & kNiOrigins),
            uint16_t(packet->flags & (kNiFirst | kNiLast)), std::min<int>(packet->length, kNiMaxPayload),
            packet->data};
  Handler serve = nullptr;
  for (const Command& c : kCommands)
    if (c.code == r.command) serve = c.serve;
  const int rc = serve ? serve(r) : kBadRequest;
  if (rc < 0 && rc != kNiOffline) {
    if (rc == kBadRequest || rc == kBadFile)
      ConsoleTrace("network: request 0x%04X of %d bytes from REG %d refused: %d\n\r", r.command, r.length, source,
                   rc);
    Result(r, rc);
  }
}

int OnlFileProc(int connection, int source, ni_packet* packet) {
  if (packet->flags & kNiNotServed) return -1;
  LED_Process(113);
  AppProcIRC(connection, source, packet);
  LED_Process(114);
  return 0;
}

int EmployeeCheckJob(remote_global* ctx, void*) {
  if (ctx->swEmpNo == 0 || OptBcdValue(smode::kClerkInterruptRegister) <= 0) return 0;
  return ReopenClkCheck(ctx);
}

int TakeMemAlloc(const alloc_para& incoming) {
  const alloc_para* own = MemAllocRec();
  if (!Shell().MemAllocDialogOpen() || (own != nullptr && std::memcmp(own, &incoming, sizeof incoming) == 0)) return 0;
  // A record that would be refused is refused here, the allocation and its
  // files untouched; the dialog shows why and closes.
  if (const int fault = AllocFault(incoming, nullptr); fault < 0) {
    ConsoleTrace("memory allocation received and refused (%d)\n\r", fault);
    SendMemAllocClose(fault);
    return fault;
  }
  // Laid out by the dialog's opener in the screen's task once the dialog
  // has closed: never while the dialog works on the memory it sizes.
  if (!PostMemAlloc(incoming)) return 0;
  SendMemAllocClose(0);
  return 0;
}
