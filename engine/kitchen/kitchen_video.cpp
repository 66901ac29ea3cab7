// Kitchen video: the fixed-length ASCII records of a sale's kitchen items
// and of its order events, packed up to 36 to a packet and written to the
// VIDEO serial port of the terminal that kv_route names; when it cannot be
// reached the items go to the backup printer as a kitchen ticket.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/print.h"
#include "devices/remote_device.h"
#include "devices/serial_port.h"
#include "engine/checkfile/check_number.h"
#include "engine/checks/check_lines.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/tax.h"
#include "net/irc_requests.h"
#include "platform/kernel.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/default_texts.h"
#include "store/errors.h"
#include "store/itemz.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"

namespace {

constexpr int kRetryDesc = 146;  // "RETRY?"
constexpr int kTxtEmployee = 133;

// Record layout.
constexpr int kHeadLen = 22, kEndLen = 69, kShortLen = 24;
constexpr int kOffOrder = 2, kOffTable = 6, kOffCheck = 10, kOffDest = 20, kOffType = 21;
// Item record from byte 22 on: kind, zeros, two group digits at 37, 16 characters of text, then
// quantity and amount as eight digits and a sign each. The offsets follow one another without
// gaps, so widening one field moves each field after it.
constexpr int kOffKind = 22, kOffGroup = 37, kOffDesc = 39, kOffQty = 55, kOffAmt = 64, kOffColour = 73,
              kOffGrill = 75, kOffSeq = 76, kOffTrain = 79;
// End record, which reuses byte 22 onward for another layout. Each sum is ten digits and a sign,
// hence the steps of 11 from 22 to 55; the 12 name characters end at byte 66 and leave 67 and 68
// for CR LF, which gives kEndLen 69.
constexpr int kOffTotal = 22, kOffPrevBal = 33, kOffSum = 44, kOffName = 55;

// Packet: the 8-byte network head, then the payload.
constexpr int kNiHead = 8, kPayHead = 7;
constexpr int kPacketSize = kNiHead + kPayHead + kKvRecLen * kKvPacketRecs;
constexpr int kMaxReg = 32, kMaxPort = 4;

// Alpha text lines keep their text in bytes 30..44.
constexpr int kAlphaTextAt = 30, kAlphaLen = 15;

// Each task builds its packets in its own send buffer.
thread_local uint8_t g_packet[kPacketSize];

struct kv_routing {
  int reg;     // 0 none
  int backup;  // system printer, 0 none
  int port;    // 0 none
};

// An unreadable record yields all zeros, which SendKvPack takes as no kitchen video. The port sits
// in bits 1 to 3 of byte 12, so 0x06 gives port 3; values up to 7 can come out, and SendKvPack
// checks them against kMaxPort.
kv_routing Routing() {
  uint8_t rec[16] = {};
  if (GetFileRec(F_KV_ROUTE, 0, 1, rec) != 1) return {};
  return {BcdByte(rec[10]), BcdByte(rec[11]), (rec[12] >> 1) & 0x07};
}

struct status_group {
  // Stays false when the group cannot be read; the accessors then answer false or 0, so an item of
  // such a group is not shown on the kitchen video.
  bool ok = false;
  uint8_t b[stgrp::kSize] = {};
  bool Kv() const { return ok && (b[stgrp::kKvByte] & stgrp::kPrintOnKv); }
  int KvGroup() const { return ok ? BcdByte(b[stgrp::kKvGroupByte]) % 100 : 0; }
  int Colour() const { return ok ? BcdByte(b[stgrp::kKvColourByte]) % 100 : 0; }
  bool Grill() const { return ok && (b[stgrp::kKpByte] & stgrp::kAutoGrill); }
};

status_group StatusGroup(int n) {
  status_group g;
  g.ok = ReadKpStatus(n, g.b);
  return g;
}

// Writes exactly n characters of text (no terminator) at dst.
void Put(char* dst, int n, const char* fmt, long value) {
  // The value must print to at least n characters, and of a longer one the leading digits would be
  // kept. That is why callers reduce the value first, with a remainder or a maximum.
  char buf[24];
  std::snprintf(buf, sizeof buf, fmt, value);
  std::memcpy(dst, buf, size_t(n));
}

// n digits of |value| and the sign character: "0000000123-".
void PutSigned(char* dst, int digits, int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*lld", digits, std::llabs(v) % 10000000000LL);
  std::memcpy(dst, buf, size_t(digits));
  dst[digits] = v < 0 ? '-' : '+';
}

// Reads the table number as packed decimal, two digits a byte: 0x01 0x25 gives 125. A half-byte
// above 9 makes the whole number 0.
int TableNumber(const remote_global* ctx) {
  int n = 0;
  for (uint8_t b : ctx->aubTableNo) {
    if ((b >> 4) > 9 || (b & 0x0F) > 9) return 0;
    n = n * 100 + BcdByte(b);
  }
  return n;
}

bool KitchenTable(remote_global* ctx, kp_item** items, int* count) {
  *items = KpItems(ctx);
  *count = ctx->swKpItemCnt;
  return *items != nullptr && *count > 0;
}

// Gives null for an index outside the itemizer table, so callers can pass an index straight from a
// kitchen entry and test the result.
itemz_rec* LineOf(remote_global* ctx, int index) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || index < 0 || index >= t->count) return nullptr;
  return ItemRec(t, index);
}

// The tests every kitchen video walk applies to an entry.
bool PassedOver(remote_global* ctx, const kp_item& e) {
  if (e.ubFlags & kKpWalkMask) return true;
  if (const itemz_rec* item = LineOf(ctx, e.uwItem); item && item->ubType == ITM_PLU && (item->ubFlag6 & kItm6NoKitchen))
    return true;
  // A text entry keeps the index of its own line in ulModi, while uwItem names the item line; the
  // corrected test has to look at the entry's own line.
  const int own = (e.ubFlags & kKpAlpha) ? int(e.ulModi) : int(e.uwItem);
  const itemz_rec* r = LineOf(ctx, own);
  return r == nullptr || (r->ubFlag2 & kItm2Corrected);
}

// The KV group of the main item a condiment or alpha text line belongs to.
int MainItemKvGroup(remote_global* ctx, int line) {
  const int main = GetNextMainItem(ctx, line, 0, 1, 0, 0, 7);
  const itemz_rec* r = LineOf(ctx, main);
  return r ? StatusGroup(r->uwStatus).KvGroup() : 0;
}

// Clears the answer before asking, so that no old value can pass for a yes. Callers try again on 1
// and give up on anything else.
void ShowFailure(remote_global* ctx, int rc, uint8_t* answer) {
  DispRegErr(ctx, rc);
  *answer = 0;
  AreUSure(ctx, kRetryDesc, 0, answer, 0);
}

bool KnownType(uint8_t t) { return (t >= '1' && t <= '9') || (t >= 'A' && t <= 'C'); }

// Types '1' and '2' are item records and go out at full length. The types listed next carry the
// sums and the name, and the rest, such as '5', '6' and 'C', are the head with CR LF.
int LengthOfType(uint8_t t) {
  if (t == '1' || t == '2') return kKvRecLen;
  if ((t >= '3' && t <= '4') || (t >= '7' && t <= '9') || t == 'A' || t == 'B') return kEndLen;
  return kShortLen;
}

// At most eight characters, so that KvEnd's "#" and three digits still fit the 12-character name
// field.
std::string EmployeeText() {
  char rec[kRegDisMsgLen] = {};
  if (GetFileRec(F_DISP_MSG, kTxtEmployee, 1, rec) != 1) return "EMPLOYEE";
  return std::string(rec, strnlen(rec, 8));
}

}  // namespace

// Turns the zero bytes left between fields into ch and stops at the line feed, so CR LF must
// already be in place when it is called.
void fill_ch(char* record, char ch) {
  for (int i = 0; i < kKvRecLen && record[i] != '\n'; ++i)
    if (record[i] == '\0') record[i] = ch;
}

void MkKvHead(remote_global* ctx, char* record, int type) {
  // Called before anything is written because the order number is read from ctx just below.
  GetKpOrderNum(ctx);
  Put(record, 2, "%02ld", long(GetRegNum() % 100));
  // The order field carries the order number's last four digits, which tell
  // consecutive orders apart; the table number keeps its own field.
  Put(record + kOffOrder, 4, "%04ld", long(ctx->ulKpOrderNo % 10000));
  Put(record + kOffTable, 4, "%04ld", long(TableNumber(ctx)));
  char check[12] = {};
  MakeCheckNo(ctx->aubCheckNo, check);
  const int len = int(strnlen(check, sizeof check));
  // Right-aligned over zeros: check "1234" becomes "0000001234", and of a longer number the last
  // ten characters are kept.
  std::memset(record + kOffCheck, '0', 10);
  if (len >= 10)
    std::memcpy(record + kOffCheck, check + len - 10, 10);
  else
    std::memcpy(record + kOffCheck + 10 - len, check, size_t(len));
  record[kOffDest] = char('0' + ctx->xTransOpt.ubDestination);
  record[kOffType] = char(type);
}

// The counter runs over all records of one transmission, and its remainder by 36 is the next free
// slot. Mode 0 stores the record and sends when the packet is full, mode 1 stores and sends at
// once, mode 2 stores nothing and sends what is held; record may be null in mode 2 alone. Start
// each transmission with a counter of 0.
int MakeKvPack(uint16_t* counter, const char* record, int mode) {
  uint8_t* payload = g_packet + kNiHead;
  const int slot = *counter % kKvPacketRecs;
  if (mode != 2) {
    std::memcpy(payload + kPayHead + kKvRecLen * slot, record, kKvRecLen);
    ++*counter;
  } else if (slot == 0) {
    return 0;  // nothing held
  }
  const int held = *counter % kKvPacketRecs;
  // After a store a remainder of 0 means a full packet: counter 36 gives 36 records, counter 40
  // gives 4. The empty case of mode 2 has already returned above.
  const uint16_t n = uint16_t(held == 0 ? kKvPacketRecs : held);
  payload[5] = uint8_t(n & 0xFF);
  payload[6] = uint8_t(n >> 8);
  if (mode == 0 && slot != kKvPacketRecs - 1) return 0;
  const int rc = SendKvPack(g_packet, 32);
  return rc < 0 ? rc : 0;
}

int SendKvPack(uint8_t* buffer, int flag) {
  const kv_routing r = Routing();
  // Without a terminal or port there is no kitchen video, and the packet counts as delivered, so a
  // sale goes on without an error.
  if (r.reg == 0 || r.port == 0) return 0;
  if (r.reg > kMaxReg || r.port > kMaxPort) return kErrSystem;
  uint8_t* payload = buffer + kNiHead;
  payload[0] = 6;
  payload[1] = uint8_t(r.port);
  // The terminal that owns the port writes to it directly; any other one sends the same payload
  // over the network.
  if (r.reg == GetRegNum()) {
    const int n = payload[5] | payload[6] << 8;
    return KvPacket(r.port, payload, kPayHead + kKvRecLen * n);
  }
  return SendKvPacket(r.reg, r.port, buffer, 12, flag);
}

// The owning terminal feeds its kitchen video; while it is off line the send
// fails as "OFF LINE!" and the caller moves to the backup or asks the
// operator.
int SendKvPacket(int reg, int port, uint8_t* buffer, int flags, int flag) {
  uint8_t* payload = buffer + kNiHead;
  payload[0] = 6;
  payload[1] = uint8_t(port);
  // The count comes out of the buffer itself; the clamp keeps the request length within a packet
  // of 36 records.
  const int n = std::clamp(payload[5] | payload[6] << 8, 0, kKvPacketRecs);
  return NiDeviceRequest(reg, kDevReqKitchenVideo, payload, kPayHead + kKvRecLen * n, flags,
                         flag == 0x20 ? kNiOriginReg : kNiOriginPc, nullptr);
}

int KvPacket(int port, const uint8_t* payload, int length) {
  if (port < 1 || port > kMaxPort || payload == nullptr || length < kPayHead) return kErrSystem;
  const int n = payload[5] | payload[6] << 8;
  if (n < 1 || n > kKvPacketRecs || kPayHead + kKvRecLen * n > length) return kErrSystem;
  // All types are checked before the first byte is written, so a malformed packet leaves nothing
  // on the display.
  for (int i = 0; i < n; ++i)
    if (!KnownType(payload[kPayHead + kKvRecLen * i + kOffType])) return kErrSystem;
  const uint8_t crlf[2] = {'\r', '\n'};
  if (int rc = KvDsp(crlf, 2, port - 1); rc < 0) return rc;
  for (int i = 0; i < n; ++i) {
    const uint8_t* rec = payload + kPayHead + kKvRecLen * i;
    // Records sit at a fixed distance in the packet, but each goes out at the length of its type.
    // Ports count from 1 here and from 0 in KvDsp.
    if (int rc = KvDsp(rec, LengthOfType(rec[kOffType]), port - 1); rc < 0) return rc;
  }
  return 0;
}

int KvDsp(const uint8_t* data, int length, int port_index) {
  if (port_index < 0 || port_index >= kMaxPort || length < 2 || length > kKvRecLen) return kErrSystem;
  // The port must be set up as a video port; otherwise kitchen records could reach a device of
  // another kind on the same number.
  uint8_t def[kPortRecSize] = {};
  if (GetFileRec(F_PORT_TBL, uint16_t(port_index), 1, def) != 1 || def[kPortKind] != kDevVideo)
    return kErrNotReady;
  // The port is shared with printing: wait for it as long as a job holds it.
  int rc;
  while ((rc = PrintTryTake(port_index)) == kErrBusy) tm_wkafter(1);
  if (rc < 0) return kErrSystem;
  uint8_t out[kKvRecLen];
  std::memcpy(out, data, size_t(length));
  // The last two bytes are forced to CR LF in a copy, so the caller's packet stays unchanged and
  // each write ends its line.
  out[length - 2] = '\r';
  out[length - 1] = '\n';
  rc = SerialWrite(port_index + 1, out, length, 0);
  // Released before the result is looked at, so a failed write does not leave the port held and
  // printing blocked.
  PrintRelease(port_index);
  return rc < 0 ? kErrKvOffline : 0;
}

// Builds the record of one kitchen entry and hands it to MakeKvPack in mode 0, so it may only be
// held in the packet when this returns; the caller must flush. entry is not checked here and has
// to lie within the kitchen table. group is the display group the caller has settled on, not the
// entry's status group.
int IssueKv(remote_global* ctx, int entry, int item, int group, uint16_t* counter, int32_t* total) {
  kp_item& e = KpItems(ctx)[entry];
  e.ulSent |= kKpSentKv;
  char rec[kKvRecLen] = {};
  MkKvHead(ctx, rec, ctx->ubRecallMark ? '2' : '1');

  const itemz_rec* line = LineOf(ctx, item);
  const bool is_void = (e.ubFlags & kKpVoid) != 0;
  const bool back = is_void || (line && (line->ubFlag2 & kItm2Return));
  // '1' is an item and '2' a condiment, '3' and '4' the same for a void or return. A text line
  // counts as an item even when its condiment flag is set.
  if ((e.ubFlags & kKpCondiment) && !(e.ubFlags & kKpAlpha))
    rec[kOffKind] = back ? '4' : '2';
  else
    rec[kOffKind] = back ? '3' : '1';
  std::memset(rec + kOffKind + 1, '0', kOffDesc - kOffKind - 1);
  Put(rec + kOffGroup, 2, "%02ld", long(group % 100));

  char desc[21] = {};
  if (e.ubFlags & kKpAlpha) {
    if (const itemz_rec* text = LineOf(ctx, int(e.ulModi)))
      std::memcpy(desc, reinterpret_cast<const uint8_t*>(text) + kAlphaTextAt, kAlphaLen);
  } else if (line) {
    std::memcpy(desc, ItemAux(ctx->pxItemzTbl, item)->acDesc, 20);
  }
  std::memset(rec + kOffDesc, ' ', 16);
  std::memcpy(rec + kOffDesc, desc, strnlen(desc, 16));

  // Quantities are held in hundredths and shown whole: 250 gives "00000002+", -300 gives
  // "00000003-".
  const long qty = std::labs(long(e.slQty)) / 100;
  Put(rec + kOffQty, 8, "%08ld", qty);
  // A quantity of zero has no sign of its own, so the sign comes from the void or return state.
  if (e.slQty == 0)
    rec[kOffQty + 8] = back ? '-' : '+';
  else
    rec[kOffQty + 8] = e.slQty < 0 ? '-' : '+';

  // A void shows the opposite sign: 1250 becomes "00001250-". Widening to 64 bits first keeps the
  // negation from overflowing at the lowest 32-bit value.
  const int64_t amount = is_void ? -int64_t(e.slAmount) : int64_t(e.slAmount);
  // A larger amount shows the field's maximum, never a plausible smaller one.
  Put(rec + kOffAmt, 8, "%08ld", long(std::min<int64_t>(std::llabs(amount), 99999999)));
  rec[kOffAmt + 8] = amount < 0 ? '-' : '+';

  const status_group g = StatusGroup(KpGroupOf(ctx, e));
  Put(rec + kOffColour, 2, "%02ld", long(g.Colour()));
  rec[kOffGrill] = g.Grill() ? '1' : '0';
  rec[kKvRecLen - 2] = '\r';
  rec[kKvRecLen - 1] = '\n';
  fill_ch(rec, ' ');
  // Written after fill_ch, and counted per record built, not per packet; 999 is followed by 000.
  Put(rec + kOffSeq, 3, "%03ld", long(ctx->uwKvSeq % 1000));
  ++ctx->uwKvSeq;
  rec[kOffTrain] = ctx->ubTrainMode ? '1' : '0';

  if (int rc = MakeKvPack(counter, rec, 0); rc < 0) return rc;
  ctx->ubKvUsed = 1;
  *total = int32_t(int64_t(*total) + e.slAmount);  // wraps, never overflows
  return 0;
}

// Adds the closing record and sends it together with the item records still held, since mode 1
// does not wait for a full packet.
int KvEnd(remote_global* ctx, uint16_t* counter, int32_t, int type, int) {
  char rec[kKvRecLen] = {};
  MkKvHead(ctx, rec, type);
  if (LengthOfType(uint8_t(type)) == kEndLen) {
    const int32_t total = GetTotal(ctx, TransTaxBlk(ctx), 0);
    const int32_t prev = ctx->slPrevBal;
    PutSigned(rec + kOffTotal, 10, total);
    PutSigned(rec + kOffPrevBal, 10, prev);
    // Added in 64 bits so that two large balances cannot overflow. Total 1250 with a previous
    // balance of -300 gives "0000000950+".
    PutSigned(rec + kOffSum, 10, int64_t(total) + prev);
    char name[32];
    if (ctx->acEmpName[0] != '\0')
      std::snprintf(name, sizeof name, "%.12s", ctx->acEmpName);
    else
      std::snprintf(name, sizeof name, "%s#%03d", EmployeeText().c_str(), int(ctx->swEmpNo));
    std::memset(rec + kOffName, ' ', 12);
    std::memcpy(rec + kOffName, name, std::min<size_t>(12, std::strlen(name)));
    rec[kEndLen - 2] = '\r';
    rec[kEndLen - 1] = '\n';
  } else {
    rec[kShortLen - 2] = '\r';
    rec[kShortLen - 1] = '\n';
  }
  return MakeKvPack(counter, rec, 1);
}

// Sums the amounts of the entries SendKv would show, by the same two tests; a change to the tests
// there belongs here too. The result is held to the 32-bit range instead of wrapping.
int32_t GetKvTotal(remote_global* ctx) {
  kp_item* items = nullptr;
  int count = 0;
  if (!KitchenTable(ctx, &items, &count)) return 0;
  int64_t total = 0;
  for (int i = 0; i < count; ++i)
    if (!PassedOver(ctx, items[i]) && StatusGroup(KpGroupOf(ctx, items[i])).Kv()) total += items[i].slAmount;
  return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// Sends entries from to to, both included, and closes with an end record of the given type, or
// with flush just empties the packet. On failure it tries the backup printer, then asks the
// operator; a yes starts again at from with a new counter. Returns 0 or more once the order is out
// on either way, else the error that was shown.
int SendKv(remote_global* ctx, int from, int to, int type, int flush) {
  for (;;) {
    kp_item* items = nullptr;
    int count = 0;
    const bool any = KitchenTable(ctx, &items, &count);
    if (any) {
      for (int i = 0; i < count; ++i) items[i].ubFlags &= uint8_t(~kKpDone);
      ConKitem(ctx, from, to);
    }
    uint16_t counter = 0;
    int32_t total = 0;
    int rc = 0;
    // Group of the last main item shown, -1 before the first. A condiment or text line without a
    // group of its own follows it: after a main item of group 3 it goes to 3. When the range
    // starts in the middle of an item, the main item is looked up instead.
    int main_group = -1;
    ctx->ubKvSent = 0;
    for (int i = std::max(from, 0); any && i <= to && i < count; ++i) {
      kp_item& e = items[i];
      if (PassedOver(ctx, e)) continue;
      const status_group g = StatusGroup(KpGroupOf(ctx, e));
      if (!g.Kv()) continue;
      int group = g.KvGroup();
      if (e.ubFlags & (kKpCondiment | kKpAlpha)) {
        if (group == 0) group = main_group >= 0 ? main_group : MainItemKvGroup(ctx, e.uwItem);
      } else {
        main_group = group;
      }
      if ((rc = IssueKv(ctx, i, e.uwItem, group, &counter, &total)) < 0) break;
      ctx->ubKvSent = 1;
    }
    if (rc >= 0) {
      if (ctx->ubKvSent)
        rc = flush ? MakeKvPack(&counter, nullptr, 2) : KvEnd(ctx, &counter, total, type, 1);
      else if (type != '0')
        rc = KvEnd(ctx, &counter, total, type, 1);
      ctx->ubKvSent = 0;
      if (rc >= 0) return 0;
    }
    ctx->ubKvSent = 0;
    // A backup printer that fails too is told like the kitchen video: the
    // order is never dropped unseen.
    int failure = kErrKvOffline;
    if (Routing().backup != 0) {
      if ((rc = SendKvBak(ctx, from, to)) >= 0) return rc;
      failure = rc;
    }
    uint8_t answer = 0;
    ShowFailure(ctx, failure, &answer);
    if (answer != 1) return failure;
  }
}

// Prints the same entries as a kitchen ticket. Both semaphores are held to the end, and any other
// code taking the two must keep this order, or the tasks could block each other.
int SendKvBak(remote_global* ctx, int from, int to) {
  const int printer = Routing().backup;
  kp_item* items = nullptr;
  int count = 0;
  if (!KitchenTable(ctx, &items, &count)) return 0;
  // Kitchen tickets share the print path's state with the other context.
  SemLock prtg(EngineSemId(SEM_PRTG));
  SemLock kpsd(EngineSemId(SEM_KPSD));
  for (int i = 0; i < count; ++i) items[i].ubFlags &= uint8_t(~kKpDone);
  ConKitem(ctx, from, to);
  uint16_t counter = 0;
  int32_t total = 0, pieces = 0;
  int rc = 0, main_printed = 0;
  bool opened = false;
  for (int i = std::max(from, 0); i <= to && i < count; ++i) {
    const kp_item& e = items[i];
    if (PassedOver(ctx, e)) continue;
    const int group = KpGroupOf(ctx, e);
    if (!StatusGroup(group).Kv()) continue;
    if (!opened) {
      // The ticket is opened at the first entry that qualifies, so a range without kitchen video
      // items prints no empty ticket.
      if ((rc = KpHead(ctx, printer, &counter, 0)) < 0) return rc;
      opened = true;
    }
    if (!(e.ubFlags & kKpCondiment)) main_printed = 1;
    if ((rc = IssueKp(ctx, printer, i, e.uwItem, group, &counter, &total, &pieces, main_printed)) < 0) return rc;
  }
  if (opened) rc = KpEnd(ctx, printer, &counter, total, pieces);
  return rc;
}

// Sends what was added since the last successful call: with index 3 and five entries, entries 3
// and 4 go out and the index becomes 5.
int SendBatKv0(remote_global* ctx, int type) {
  const bool real_time = Opt(kpkv::kKvsRealTime);
  const int from = real_time ? ctx->swKvRtIdx : ctx->swKvBatIdx;
  const int rc = SendKv(ctx, from, ctx->swKpItemCnt - 1, type, 0);
  // The indexes move on success alone, so entries that failed are part of the next call. Real-time
  // mode moves the batch index too, which keeps a later batch send from repeating them.
  if (rc >= 0) {
    if (real_time) ctx->swKvRtIdx = ctx->swKpItemCnt;
    ctx->swKvBatIdx = ctx->swKpItemCnt;
  }
  return 0;
}

// Sends a single record without items. Types '6' and 'C' are about a given order, or the last one
// when order is 0.
void KvCommLine(remote_global* ctx, uint32_t order, int type) {
  const bool order_cmd = type == '6' || type == 'C';
  const uint32_t saved = ctx->ulKpOrderNo;
  if (order_cmd) {
    if (order == 0) {
      order = GetulLastKpOrderNum();
      if (order == 0) DispRegErr(ctx, kErrNoData);
    }
    ctx->ulKpOrderNo = order % 1000000;
  }
  for (;;) {
    char rec[kKvRecLen] = {};
    MkKvHead(ctx, rec, type);
    // MkKvHead takes the order number from ctx, so it is borrowed for the head and put back before
    // anything can fail or wait for the operator. A retry has to set it again.
    if (order_cmd) ctx->ulKpOrderNo = saved;
    const int len = LengthOfType(uint8_t(type));
    rec[len - 2] = '\r';
    rec[len - 1] = '\n';
    uint16_t counter = 0;
    if (MakeKvPack(&counter, rec, 1) >= 0) return;
    uint8_t answer = 0;
    ShowFailure(ctx, kErrKvOffline, &answer);
    if (answer != 1) return;
    if (order_cmd) ctx->ulKpOrderNo = order % 1000000;
  }
}
