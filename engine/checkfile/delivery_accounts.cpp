/*
 * Keeps the customer accounts of the delivery file, shares their changes with the other terminals
 * and prints a customer's details. DeliveryTableProc checks the file and the key, then finds,
 * adds, updates or deletes an account by its 5-byte BCD number; a slot whose number is all zero is
 * free. A local change is written under g_fileLock, and once the lock is released UpDelivery sends
 * it to the polling range. DeliveryIrc is the receiving end: it applies records without sending
 * them on, so a change does not circle between terminals. xDelivery holds the one account that the
 * sale totals and the default printout work on.
 */
#include "engine/checkfile/delivery_accounts.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>

#include "devices/print.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

// UpDeliverySale adds the sale to this copy before storing it, and PrintCustomerInfoSub prints it
// when given no record.
delivery_rec xDelivery{};

namespace {

constexpr int kRecSize = int(sizeof(delivery_rec));

// Delete has no constant here: DeliveryTableProc treats any other operation value as a delete.
constexpr int kOpFind = 0, kOpUpdate = 2, kOpAdd = 4;
constexpr int kMaxPriceLevel = 20;
constexpr int kMaxRegister = 32;

// Null until SetDeliverySend installs a sender; atomic because it may be set while another thread
// is in UpDelivery.
std::atomic<DeliverySendFn> g_send{nullptr};
// Scans and writes of the file are whole against the network task applying
// received records. Never held across a question or a send to another
// terminal (that terminal may be sending to us at the same time).
std::mutex g_fileLock;

delivery_rec* Records() { return reinterpret_cast<delivery_rec*>(FileAddr(F_DELIVERY)); }

// Number of slots, or 0 when the file is not allocated or its record size differs from
// delivery_rec. Records() is indexed as an array of delivery_rec, so a differing size would put
// every slot after the first at the wrong address. With 0 the scans below never touch the pointer,
// which may be null.
int RecordCount() {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || a->uwDelivery == 0 || paxFileTab == nullptr || Records() == nullptr) return 0;
  const file_entry& e = paxFileTab[F_DELIVERY];
  if (e.size != kRecSize) return 0;
  return e.max;
}

bool IsZero(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

bool IsFree(const delivery_rec& r) { return IsZero(r.aubAccount, sizeof r.aubAccount); }

// Zero is refused although it is valid BCD: it marks a free slot, so searching for it would match
// an empty record.
bool ValidAccount(const uint8_t* number) { return BcdCheck(number, 5) == 0 && !IsZero(number, 5); }

// The fields other code reads as numbers hold what they claim, so a record
// from another terminal or an editor cannot make them read out of range.
bool ValidRecord(const delivery_rec& r) {
  if (!ValidAccount(r.aubAccount)) return false;
  if (r.uwPluCnt > kDeliveryPlus || r.ubOrderState > (kOrderParked | kOrderDue)) return false;
  // The park time is either all zero bytes or digits throughout; a partly filled one is refused.
  if (!IsZero(reinterpret_cast<const uint8_t*>(r.acParkTime), sizeof r.acParkTime))
    for (char c : r.acParkTime)
      if (c < '0' || c > '9') return false;
  return BcdCheck(r.aubLoyalty, sizeof r.aubLoyalty) == 0 && BcdCheck(&r.ubPriceLevel, 1) == 0 &&
         BcdByte(r.ubPriceLevel) <= kMaxPriceLevel && BcdCheck(r.aubBirth, sizeof r.aubBirth) == 0 &&
         BcdCheck(r.aubSales, sizeof r.aubSales) == 0 && BcdCheck(r.aubAmount, sizeof r.aubAmount) == 0;
}

// The delete message: a free record carrying the number at bytes 5..9.
const uint8_t* DeleteNumber(const uint8_t* rec) { return rec + offsetof(delivery_rec, ulDocket); }

// Expects g_fileLock to be held, as the index is only good while no other task writes the file. A
// zero number would match the first free slot, so callers check the number first.
int Find(const delivery_rec* recs, int count, const uint8_t* number) {
  for (int i = 0; i < count; ++i)
    if (std::memcmp(recs[i].aubAccount, number, 5) == 0) return i;
  return -1;
}

int FirstFree(const delivery_rec* recs, int count) {
  for (int i = 0; i < count; ++i)
    if (IsFree(recs[i])) return i;
  return -1;
}

// Writes one record whole: a cut-off write is rolled back at the next start.
int WriteRecord(int index, const void* rec) {
  // The guard saves the old slot before the write and covers it until return. Callers hold
  // g_fileLock and have checked the index against RecordCount().
  PowerFailGuard guard;
  guard.keep(Records() + index, kRecSize);
  return PutFileRec(F_DELIVERY, uint16_t(index), 1, rec);
}

delivery_rec NewAccount(const uint8_t* number) {
  delivery_rec r{};
  std::memcpy(r.aubAccount, number, 5);
  return r;
}

// Find, and the offer to add the number when it is missing.
int FindAccount(const uint8_t* key, uint8_t* rec) {
  {
    std::lock_guard lock(g_fileLock);
    const delivery_rec* recs = Records();
    const int count = RecordCount();
    // An account already on file gives its index, while one added further down gives 0, so 0 alone
    // does not tell the two apart.
    if (const int i = Find(recs, count, key); i >= 0) {
      std::memcpy(rec, &recs[i], kRecSize);
      return i;
    }
    // Tested before the question, so the operator is not asked to add an account that has no room.
    if (FirstFree(recs, count) < 0) return kErrBufferFull;
  }
  uint8_t yes = 0;
  if (AreUSureWithMsg("NOT EXIST\nADD NEW ACCOUNT?", 0, &yes, 0) < 0 || yes != 1) return kErrCancelled;
  const delivery_rec fresh = NewAccount(key);
  int slot;
  {
    // The file may have changed while the question stood.
    std::lock_guard lock(g_fileLock);
    const delivery_rec* recs = Records();
    const int count = RecordCount();
    if (const int i = Find(recs, count, key); i >= 0) {
      std::memcpy(rec, &recs[i], kRecSize);
      return i;
    }
    slot = FirstFree(recs, count);
    if (slot < 0) return kErrBufferFull;
    if (int rc = WriteRecord(slot, &fresh); rc < 0) return rc;
  }
  std::memcpy(rec, &fresh, kRecSize);
  // The lock's block has ended here, as UpDelivery calls the sender and must not run under
  // g_fileLock.
  UpDelivery(slot, rec);
  return 0;
}

int AddAccount(uint8_t* rec) {
  delivery_rec fresh{};
  int slot = -1;
  {
    std::lock_guard lock(g_fileLock);
    const delivery_rec* recs = Records();
    const int count = RecordCount();
    for (int i = 0; i < count && slot < 0; ++i) {
      if (!IsFree(recs[i])) continue;
      // The slot's position is the candidate number; one in use is skipped.
      uint8_t number[5] = {};
      // Slot 122 gives n = 123: byte 4 takes 23, byte 3 takes 01 and the rest stay 00, making
      // account 0000000123.
      uint64_t n = uint64_t(i) + 1;
      for (int b = 4; b >= 0; --b, n /= 100) number[b] = ToBcdByte(int(n % 100));
      // An account can sit in a slot other than the one its number suggests, so the number may be
      // taken while this slot is free. The search then goes on to the next free slot.
      if (Find(recs, count, number) >= 0) continue;
      fresh = NewAccount(number);
      if (int rc = WriteRecord(i, &fresh); rc < 0) return rc;
      slot = i;
    }
  }
  // Reached when no slot is free, or when the number of every free slot is already in use
  // elsewhere.
  if (slot < 0) return kErrNoData;
  std::memcpy(rec, &fresh, kRecSize);
  UpDelivery(slot, rec);
  return 0;
}

int UpdateAccount(const uint8_t* key, const uint8_t* rec) {
  delivery_rec r;
  // Validation and writing use this copy, so what is stored is exactly what was checked.
  std::memcpy(&r, rec, kRecSize);
  // A record under another number would leave two accounts with one number.
  if (std::memcmp(r.aubAccount, key, 5) != 0 || !ValidRecord(r)) return kErrBadValue;
  int index;
  {
    std::lock_guard lock(g_fileLock);
    index = Find(Records(), RecordCount(), key);
    if (index < 0) return kErrNoData;
    if (int rc = WriteRecord(index, &r); rc < 0) return rc;
  }
  UpDelivery(index, rec);
  return index;
}

int DeleteAccount(const uint8_t* key) {
  int index;
  {
    std::lock_guard lock(g_fileLock);
    index = Find(Records(), RecordCount(), key);
    if (index < 0) return kErrNoData;
  }
  // DelDelivery takes the number from the first five bytes of the record it is given, so a blank
  // account with this key is enough. It also takes g_fileLock itself, which is why the lock is
  // released above: std::mutex cannot be locked twice by one thread.
  const delivery_rec r = NewAccount(key);
  if (int rc = DelDelivery(index, reinterpret_cast<const uint8_t*>(&r)); rc < 0) return rc;
  return index;
}

// Applies one received record; 0, or -5 when an added account has no slot.
int ApplyReceived(const delivery_rec& r) {
  // Runs with g_fileLock held by DeliveryIrc. Records are matched by number and not by position,
  // since the same account may occupy different slots on different terminals.
  delivery_rec* recs = Records();
  const int count = RecordCount();
  if (IsFree(r)) {
    const int i = Find(recs, count, DeleteNumber(reinterpret_cast<const uint8_t*>(&r)));
    // Deleting an account this terminal does not have counts as done.
    if (i < 0) return 0;
    const delivery_rec none{};
    return WriteRecord(i, &none);
  }
  int i = Find(recs, count, r.aubAccount);
  if (i < 0) i = FirstFree(recs, count);
  if (i < 0) return kErrBufferFull;
  return WriteRecord(i, &r);
}

// A received record is either ignorable (first 10 bytes zero), a delete
// (zero account, a number at bytes 5..9) or an account.
bool ValidReceived(const delivery_rec& r) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
  // Must come before the IsFree test, which an all-zero record would also pass and then fail for
  // lack of a number to delete.
  if (IsZero(bytes, 10)) return true;
  if (IsFree(r)) return ValidAccount(DeleteNumber(bytes));
  return ValidRecord(r);
}

constexpr int kFinNetSales = 73;
constexpr int kWidth = 40;

// Packed BCD of `digits` digits (left-aligned, most significant first).
uint64_t BcdValue(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  // Each byte holds two digits, so bytes 12 34 give 12 * 100 + 34 = 1234.
  for (int i = 0; i < bytes; ++i) v = v * 100 + uint64_t(BcdByte(p[i]));
  return v;
}
void PutBcdValue(uint8_t* p, int bytes, uint64_t v) {
  for (int i = bytes - 1; i >= 0; --i) {
    p[i] = ToBcdByte(int(v % 100));
    v /= 100;
  }
}
// Adds a signed amount to a BCD field, kept within 0 and the field's digits.
void AddBcd(uint8_t* p, int bytes, int64_t add) {
  // For a 2-byte field max becomes 10000: 9990 plus 20 is stored as 9999, and 10 minus 30 as 0,
  // instead of wrapping round.
  uint64_t max = 1;
  for (int i = 0; i < bytes; ++i) max *= 100;
  const int64_t v = int64_t(BcdValue(p, bytes)) + add;
  PutBcdValue(p, bytes, uint64_t(std::clamp<int64_t>(v, 0, int64_t(max - 1))));
}

// strnlen stops at the width, because a completely filled field has no terminating zero.
std::string Field(const char* p, size_t width) { return std::string(p, strnlen(p, width)); }

constexpr const char* kDeliveryCaptions[] = {
    "ACCOUNT NO", "TITLE",     "INITIALS",       "SURNAME", "ADDRESS",
    "ADDRESS2",   "SUBURB",    "POST CODE",      "TELEPHONE", "LOYALTY POINTS",
    "E-MAIL",     "BIRTH DATE(MMDDYYYY)", "PRICE LEVEL(0-20)", "CRITERIA",
};
// The values index kDeliveryCaptions, so both lists must keep the same order. The last two
// captions have no name here and are reached only by number through GetDeliveryDesc.
enum DeliveryCaption {
  kCapAccount, kCapTitle, kCapInitials, kCapSurname, kCapAddress, kCapAddress2, kCapSuburb, kCapPostCode,
  kCapTelephone, kCapLoyalty, kCapEmail, kCapBirth,
};
}  // namespace

void SetDeliverySend(DeliverySendFn fn) { g_send.store(fn); }

int DeliveryTableProc(int op, const uint8_t key[5], uint8_t* rec) {
  if (RecordCount() == 0) return kErrMemoryNotAllocated;
  if (rec == nullptr) return kErrBadValue;
  // Add comes before the key check because it makes up its own number and ignores the key.
  if (op == kOpAdd) return AddAccount(rec);
  if (key == nullptr || !ValidAccount(key)) return kErrBadValue;
  if (op == kOpFind) return FindAccount(key, rec);
  if (op == kOpUpdate) return UpdateAccount(key, rec);
  return DeleteAccount(key);
}

int FindDelivery(const uint8_t key[5], uint8_t* rec) {
  if (RecordCount() == 0) return kErrMemoryNotAllocated;
  if (rec == nullptr || key == nullptr || !ValidAccount(key)) return kErrBadValue;
  // Unlike the find operation of DeliveryTableProc, this asks nothing and adds nothing. The lock
  // covers the copy too, so a record being received cannot be read half written.
  std::lock_guard lock(g_fileLock);
  const int i = Find(Records(), RecordCount(), key);
  if (i < 0) return kErrNoData;
  std::memcpy(rec, &Records()[i], kRecSize);
  return i;
}

int RevDelivery(int index, const uint8_t* rec) {
  if (RecordCount() == 0) return kErrMemoryNotAllocated;
  if (rec == nullptr || index < 0 || index >= RecordCount()) return kErrNoData;
  {
    // The inner block ends the lock before UpDelivery sends.
    std::lock_guard lock(g_fileLock);
    if (int rc = WriteRecord(index, rec); rc < 0) return rc;
  }
  return UpDelivery(index, rec);
}

int UpDelivery(int index, const uint8_t* rec) {
  long from = OptBcdValue(smode::kIrcFromRegister);
  long to = OptBcdValue(smode::kIrcToRegister);
  // The network installs the sender; without it this is a lone terminal and
  // nothing is sent.
  const DeliverySendFn send = g_send.load();
  // Both limits at 0 mean no polling range, so nothing is sent. A single 0 is an open end: 0 to 5
  // becomes 1 to 5, and 3 to 0 becomes 3 to 32.
  if (send == nullptr || rec == nullptr || from < 0 || to < 0 || (from == 0 && to == 0)) return 0;
  if (from == 0) from = 1;
  if (to == 0 || to > kMaxRegister) to = kMaxRegister;
  const int own = GetRegNum();
  // Best effort: an unreachable terminal keeps its old record until the
  // account next changes.
  for (long reg = from; reg <= to; ++reg)
    if (reg != own) send(int(reg), index, rec);
  return 0;
}

int DelDelivery(int index, const uint8_t* rec) {
  if (RecordCount() == 0) return kErrMemoryNotAllocated;
  if (rec == nullptr || index < 0 || index >= RecordCount()) return kErrNoData;
  delivery_rec message{};
  // The account stays zero and the number goes to bytes 5..9, the form ApplyReceived takes as a
  // delete. It is copied before the slot is cleared, so rec may point into the file itself.
  std::memcpy(&message.ulDocket, rec, 5);
  {
    std::lock_guard lock(g_fileLock);
    const delivery_rec none{};
    if (int rc = WriteRecord(index, &none); rc < 0) return rc;
  }
  return UpDelivery(index, reinterpret_cast<const uint8_t*>(&message));
}

int DeliveryIrc(int count, const uint8_t* records) {
  if (count <= 0) return 0;
  if (records == nullptr) return kErrBadValue;
  if (RecordCount() == 0) return kErrMemoryNotAllocated;
  // A malformed record refuses the message before anything of it is applied.
  for (int n = 0; n < count; ++n) {
    delivery_rec r;
    std::memcpy(&r, records + size_t(n) * kRecSize, kRecSize);
    if (!ValidReceived(r)) return kErrBadValue;
  }
  // Taken once for the whole message, so no local scan or write falls between its records. If a
  // write fails, the records before it stay applied.
  std::lock_guard lock(g_fileLock);
  for (int n = 0; n < count; ++n) {
    delivery_rec r;
    std::memcpy(&r, records + size_t(n) * kRecSize, kRecSize);
    // Without this skip the record would pass as a delete of number zero, and Find would match the
    // first free slot.
    if (IsZero(records + size_t(n) * kRecSize, 10)) continue;
    if (int rc = ApplyReceived(r); rc < 0) return rc;
  }
  return 0;
}

int DeliveryRecordCount() { return RecordCount(); }

bool ValidDeliveryAccount(const uint8_t number[5]) { return ValidAccount(number); }

const char* GetDeliveryDesc(int n) {
  constexpr int count = int(std::size(kDeliveryCaptions));
  return n >= 0 && n < count ? kDeliveryCaptions[n] : "";
}

int UpDeliverySale(remote_global* ctx) {
  // Training sales and sales without an open delivery account leave the totals alone and report
  // success.
  if (ctx->ubTrainMode || !ctx->ubDeliveryOpen) return 0;
  const cntl_pair& net = ctx->axFinCntl[kFinNetSales];
  AddBcd(xDelivery.aubSales, sizeof xDelivery.aubSales, net.count);
  AddBcd(xDelivery.aubAmount, sizeof xDelivery.aubAmount, net.amount);
  // The key points into the record being stored, so the check for matching numbers in
  // UpdateAccount holds by itself. That call returns the slot index, which is turned into 0 below.
  const int rc = DeliveryTableProc(2, xDelivery.aubAccount, reinterpret_cast<uint8_t*>(&xDelivery));
  return rc < 0 ? rc : 0;
}

void PrintCustomerInfoSub(remote_global* ctx, const uint8_t* account, uint8_t printer, uint16_t* counter,
                          int to_kitchen, int kind) {
  delivery_rec d{};
  // Despite its name, account must point to a whole delivery_rec and not just to the five number
  // bytes.
  std::memcpy(&d, account ? account : reinterpret_cast<const uint8_t*>(&xDelivery), sizeof d);
  char line[2 * kWidth + 1];
  auto out = [&](const char* text) {
    if (to_kitchen) MakePrtOther(ctx, printer, text, counter, kLineNormal);
    else PrnFilter(ctx, printer, text, counter, kLineNormal, 0, kind);
  };
  auto pair = [&](int caption, const std::string& value) {
    // The caption is padded or cut to 19 columns and followed by a space, which leaves 20 of the
    // 40 columns for the value.
    std::snprintf(line, sizeof line, "%-19.19s %s", GetDeliveryDesc(caption), value.c_str());
    out(line);
  };
  char number[11];
  Bcd2Str(number, d.aubAccount, 10);
  std::snprintf(line, sizeof line, "%-19.19s : %s", GetDeliveryDesc(kCapAccount), number);
  out(line);
  pair(kCapTitle, Field(d.acTitle, sizeof d.acTitle));
  pair(kCapInitials, Field(d.acInitials, sizeof d.acInitials));
  pair(kCapSurname, Field(d.acSurname, sizeof d.acSurname));
  out(GetDeliveryDesc(kCapAddress));
  for (const std::string& a : {Field(d.acAddress, sizeof d.acAddress), Field(d.acAddress2, sizeof d.acAddress2),
                               Field(d.acSuburb, sizeof d.acSuburb)}) {
    if (a.empty()) continue;
    // Right-aligned in 40 columns and cut there if longer.
    std::snprintf(line, sizeof line, "%40.40s", a.c_str());
    out(line);
  }
  pair(kCapPostCode, Field(d.acPostCode, sizeof d.acPostCode));
  pair(kCapTelephone, Field(d.acTelephone, sizeof d.acTelephone));
  // The kitchen copy ends here, without loyalty points, e-mail and birth date.
  if (to_kitchen) return;
  char points[9];
  Bcd2Str(points, d.aubLoyalty, 8);
  pair(kCapLoyalty, points);
  const std::string email = Field(d.acEmail, sizeof d.acEmail);
  // More than 20 characters do not fit beside the caption, so the address gets its own line,
  // indented by 10.
  if (email.size() > 20) {
    out(GetDeliveryDesc(kCapEmail));
    std::snprintf(line, sizeof line, "%10s%s", "", email.c_str());
    out(line);
  } else {
    pair(kCapEmail, email);
  }
  const uint8_t* b = d.aubBirth;  // month, day, century, year
  char date[16];
  // Printing BCD bytes in hex shows their digits directly: 12 31 19 80 comes out as 1980/12/31 for
  // settings of 2 and above, otherwise as 12/31/1980.
  if (Opt(print::kDatePrint) >= 2)
    std::snprintf(date, sizeof date, "%02x%02x/%02x/%02x", b[2], b[3], b[0], b[1]);
  else
    std::snprintf(date, sizeof date, "%02x/%02x/%02x%02x", b[0], b[1], b[2], b[3]);
  std::snprintf(line, sizeof line, "%s %s", GetDeliveryDesc(kCapBirth), date);
  out(line);
}
