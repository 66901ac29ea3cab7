/*
 * Reads and writes single option fields directly in the in-memory record bytes, with no cached
 * copy. Every access first resolves its place through one bounds-checked lookup, so a missing
 * record reads as zero or empty and rejects writes. Setters check the value, change the bytes,
 * then report the record through FileChanged.
 */
#include "store/options.h"

#include <cstring>

#include "platform/pwfail.h"
#include "store/errors.h"
#include "store/file_watch.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"

namespace {

// The field's bytes in the programmed data, or nullptr when the record is
// not allocated or its stored size does not hold the field.
uint8_t* FieldAt(int file, int byte, int size) {
  uint8_t* rec = FileAddr(file);
  if (rec == nullptr || byte + size > paxFileTab[file].size) return nullptr;
  return rec + byte;
}

// The last `digits` nibbles of (digits + 1) / 2 bytes, or -4 for a non-digit.
long ReadBcd(const uint8_t* p, int digits) {
  const int bytes = (digits + 1) / 2;
  long v = 0;
  // An odd digit count skips the first high nibble: 3 digits in bytes 01 23 start at i = 1 and
  // give 123.
  for (int i = 2 * bytes - digits; i < 2 * bytes; ++i) {
    const int nibble = (i % 2 == 0) ? p[i / 2] >> 4 : p[i / 2] & 0x0F;
    if (nibble > 9) return kErrBadValue;
    v = v * 10 + nibble;
  }
  return v;
}

int DecimalDigits(unsigned n) {
  int d = 0;
  for (; n != 0; n /= 10) ++d;
  return d;
}

}  // namespace

int Opt(const OptBit& o) {
  const uint8_t* p = FieldAt(o.file, o.byte, 1);
  return p ? (*p >> o.Shift()) & o.Max() : 0;
}

int SetOpt(const OptBit& o, int value) {
  if (value < 0 || value > o.Max()) return kErrRangeOver;
  uint8_t* p = FieldAt(o.file, o.byte, 1);
  if (p == nullptr) return kErrWrongFile;
  // Mask 0x02 with width 2 gives shift 1 and field bits 0x06.
  const int field = o.Max() << o.Shift();
  *p = uint8_t((*p & ~field) | (value << o.Shift()));
  FileChanged(o.file);
  return 0;
}

long OptBcdValue(const OptBcd& o) {
  const uint8_t* p = FieldAt(o.file, o.byte, o.Bytes());
  return p ? ReadBcd(p, o.digits) : 0;
}

int SetOptBcd(const OptBcd& o, long value) {
  if (value < 0) return kErrRangeOver;
  uint8_t* p = FieldAt(o.file, o.byte, o.Bytes());
  if (p == nullptr) return kErrWrongFile;
  uint8_t bcd[9] = {};
  long rest = value;
  // Fills nibbles from the right, so 123 in a 3-digit field becomes 01 23; an unused leading
  // nibble is written as 0.
  for (int i = 2 * o.Bytes() - 1; i >= 2 * o.Bytes() - o.digits; --i, rest /= 10)
    bcd[i / 2] |= uint8_t((rest % 10) << ((i % 2 == 0) ? 4 : 0));
  // Digits left over mean the value is too long; the record is still untouched here.
  if (rest != 0) return kErrRangeOver;
  // A killed process must not leave a number half old, half new.
  PowerFailGuard guard;
  guard.write(p, bcd, size_t(o.Bytes()));
  FileChanged(o.file);
  return 0;
}

long OptEmployeeNo(const OptBcd& o) {
  if (o.Bytes() != 2) return OptBcdValue(o);
  const uint8_t* p = FieldAt(o.file, o.byte, 2);
  if (p == nullptr) return 0;
  const alloc_para* a = MemAllocRec();
  const int k = DecimalDigits(a ? a->uwEmployees : 0u);
  // With 100 employees allocated, bytes 01 23 read as 123; with 99, or no allocation record, as
  // 23.
  return k > 2 ? ReadBcd(p, 4) : ReadBcd(p + 1, 2);
}

std::string OptString(const OptChars& o) {
  const uint8_t* p = FieldAt(o.file, o.byte, o.size);
  if (p == nullptr) return {};
  // The search stops at the field's size because a full field has no terminator.
  const void* nul = std::memchr(p, 0, o.size);
  const size_t n = nul ? size_t(static_cast<const uint8_t*>(nul) - p) : o.size;
  return std::string(reinterpret_cast<const char*>(p), n);
}

int OptBytes(const OptChars& o, void* out) {
  const uint8_t* p = FieldAt(o.file, o.byte, o.size);
  if (p == nullptr) {
    std::memset(out, 0, o.size);
    return 0;
  }
  std::memcpy(out, p, o.size);
  return o.size;
}

int OptU16Value(const OptU16& o) {
  const uint8_t* p = FieldAt(o.file, o.byte, 2);
  return p ? p[0] | p[1] << 8 : 0;
}

// An unallocated record reads as 0 and so yields the low end, such as 100 for
// kDrawerOpenTimeRange.
long OptTime(const OptU16& o, OptRange r) { return r.Clamp(OptU16Value(o)); }

long OptTime(const OptBcd& o, OptRange r) {
  const long v = OptBcdValue(o);
  return v < 0 ? r.lo : r.Clamp(v);
}
