#include "net/downloads.h"

#include <algorithm>
#include <cstring>

#include "net/irc_requests.h"
#include "net/ni_send.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"

namespace {

constexpr int kDllHead = 9;  // payload bytes before the records of a 0x3207
constexpr int kPluProHead = 4;
constexpr int kBitmapOffsetsLen = 396;
constexpr uint16_t kCmdDownload = 0x3207, kCmdPluChange = 0x3307;

int OriginBits(int origin) { return origin == kNiOriginReg ? kNiOriginReg : kNiOriginPc; }
int SlotOfOrigin(int origin) { return origin == kNiOriginReg ? 0 : 1; }
bool BadTerminal(int terminal) { return terminal < 1 || terminal > 32; }

void PutU16(uint8_t* p, int v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Flags of fragment k of n: the first and the last marked, one alone both.
uint16_t FragmentFlags(int origin, int k, int n) {
  uint16_t flags = uint16_t(OriginBits(origin));
  if (k == 0) flags |= kNiFirst;
  if (k == n - 1) flags |= kNiLast;
  return flags;
}

// What one fragment of a download holds: [3-4], [7-8] and its data bytes.
struct Fragment {
  int first = 0, count = 0, bytes = 0;
};

// Sends `n` fragments of file `file`; `fill(k, out)` writes fragment k's
// data from payload byte 9 and says what it holds (bytes < 0: that error).
// Stops at the first error.
template <class Fill>
int SendFragments(uint16_t command, int terminal, int file, int origin, int n, Fill&& fill) {
  const int slot = SlotOfOrigin(origin);
  for (int k = 0; k < n; ++k) {
    NiBufferLock lock(slot);
    if (!lock.ok()) return kNiBusy;
    uint8_t* d = lock.tx().data;
    std::memset(d, 0, kDllHead);
    const Fragment f = fill(k, d + kDllHead);
    if (f.bytes < 0) return f.bytes;
    d[0] = 8;
    PutU16(d + 1, file);
    PutU16(d + 3, f.first);
    PutU16(d + 7, f.count);
    const int length = kDllHead + f.bytes;
    MkNiMhead(command, FragmentFlags(origin, k, n), &lock.tx(), uint16_t(length));
    if (int rc = PipeCom(-1, terminal, length, &lock.tx(), slot); rc < 0) return rc;
  }
  return 0;
}

int Fragments(long total, int per) { return int((total + per - 1) / per); }

// File 99: the image area and the trailer (the image offsets of the
// programmed data and the image count) as one stream, fragment k carrying
// the bytes from P x k. The receiver takes the last 398 bytes of the last
// fragment as the trailer; when the stream would leave fewer in it, the
// images end in the fragment before and the trailer goes alone.
int BitmapDll(uint16_t command, int terminal, int origin) {
  uint32_t area_bytes = 0;
  const uint8_t* area = BitmapArea(&area_bytes);
  const uint16_t images = paxFileTab[F_BIT_MAP].used;
  if (area == nullptr || area_bytes == 0 || images == 0) return kDllNothing;
  uint8_t trailer[kBitmapTrailerLen];
  std::memcpy(trailer, pxData + sysvar::kBitmapOffsets, kBitmapOffsetsLen);
  std::memcpy(trailer + kBitmapOffsetsLen, &images, 2);
  const int trailer_len = command == kCmdDownload ? kBitmapTrailerLen : 0;

  const int per = kIrcMaxData / paxFileTab[F_BIT_MAP].size;
  const long images_end = long(area_bytes), total = images_end + trailer_len;
  int n = Fragments(total, per);
  const bool alone = trailer_len > 0 && total - long(per) * (n - 1) < trailer_len;
  if (alone) n = Fragments(images_end, per) + 1;
  auto stream = [&](long from, long to, uint8_t* out) {
    for (long at = from; at < to; ++at) *out++ = at < images_end ? area[at] : trailer[at - images_end];
  };
  return SendFragments(command, terminal, F_BIT_MAP, origin, n, [&](int k, uint8_t* out) {
    long from = long(per) * k, to = std::min(total, from + per);
    if (alone) {
      if (k == n - 1) from = images_end;
      else to = std::min(to, images_end);
    }
    stream(from, to, out);
    return Fragment{k, int(to - from), int(to - from)};
  });
}

}  // namespace

int TblDll(uint16_t command, int terminal, int file, int origin) {
  if (!((file >= 1 && file <= 87) || file == F_BIT_MAP) || paxFileTab == nullptr) return kIrcErrBadFile;
  if (BadTerminal(terminal)) return kIrcErrRange;
  const file_entry e = paxFileTab[file];
  if (e.size == 0) return kDllNothing;
  if (file == F_BIT_MAP) return BitmapDll(command, terminal, origin);
  if (e.size > kIrcMaxData) return kIrcErrTooLarge;
  // A terminal's ports are its own; only the back office hands them out.
  if (origin == kNiOriginReg && file == F_PORT_TBL) return 0;
  const int records = e.used;
  if (records == 0) return kDllNothing;
  const int per = kIrcMaxData / e.size;
  return SendFragments(command, terminal, file, origin, Fragments(records, per), [&](int k, uint8_t* out) {
    const int first = per * k, count = std::min(per, records - first);
    const int bytes = count * e.size;
    const int rc = GetFileRec(file, uint16_t(first), uint16_t(count), out, size_t(bytes));
    return Fragment{first, count, rc < 0 ? rc : bytes};
  });
}

int PluDll(uint16_t command, int terminal, int file, int origin) {
  if ((file != F_PLU && file != F_PLU_MLVL && file != F_PLU_STK) || paxFileTab == nullptr) return kIrcErrBadFile;
  if (BadTerminal(terminal)) return kIrcErrRange;
  const int size = paxFileTab[file].size;
  if (size == 0) return kDllNothing;
  // A PLU record begins with its code; the others follow their PLU's code.
  const int code_len = file == F_PLU ? 0 : kPluCodeLen;
  const int entry = code_len + size;
  if (entry > kIrcMaxData) return kIrcErrTooLarge;
  const int plus = paxFileTab[F_PLU_INX].used;
  if (plus == 0) return kDllNothing;
  const int per = kIrcMaxData / entry;
  return SendFragments(command, terminal, file, origin, Fragments(plus, per), [&](int k, uint8_t* out) {
    const int first = per * k, count = std::min(per, plus - first);
    for (int i = 0; i < count; ++i) {
      uint8_t* at = out + i * entry;
      const int record = Inx2Rec(first + i);
      if (record < 0) return Fragment{first, count, record};
      if (code_len > 0)
        if (int rc = GetPLUCode(record, at); rc < 0) return Fragment{first, count, rc};
      if (int rc = GetFileRec(file, uint16_t(record), 1, at + code_len, size_t(size)); rc < 0)
        return Fragment{first, count, rc};
    }
    return Fragment{first, count, count * entry};
  });
}

int SlaveInit(int terminal, int file, int origin) {
  if (terminal == GetRegNum()) return 0;
  if (file == kDllDateTime) return IrcDtset(terminal, origin);
  if (file == F_PLU || file == F_PLU_MLVL || file == F_PLU_STK) return PluDll(kCmdDownload, terminal, file, origin);
  return TblDll(kCmdDownload, terminal, file, origin);
}

int PluProSub(int operation, int terminal, int count, const void* records, int size, int no_fragment,
              int origin) {
  if (size <= 0 || size > kPluProMaxData) return kIrcErrTooLarge;
  if (BadTerminal(terminal)) return kIrcErrRange;
  if (count < 0 || (count > 0 && records == nullptr)) return kIrcErrTooLarge;
  const int per = kPluProMaxData / size;
  const int n = count <= per ? 1 : Fragments(count, per);
  const int slot = SlotOfOrigin(origin);
  const auto* p = static_cast<const uint8_t*>(records);
  for (int k = 0; k < n; ++k) {
    const int first = per * k, in_packet = std::min(per, count - first);
    uint16_t flags = FragmentFlags(origin, k, n);
    if (n == 1 && no_fragment) flags = uint16_t(OriginBits(origin));
    NiBufferLock lock(slot);
    if (!lock.ok()) return kNiBusy;
    uint8_t* d = lock.tx().data;
    d[0] = 3;
    d[1] = uint8_t(operation);
    PutU16(d + 2, in_packet);
    if (in_packet > 0) std::memcpy(d + kPluProHead, p + size_t(first) * size_t(size), size_t(in_packet) * size_t(size));
    const int length = kPluProHead + in_packet * size;
    MkNiMhead(kCmdPluChange, flags, &lock.tx(), uint16_t(length));
    if (int rc = PipeCom(-1, terminal, length, &lock.tx(), slot); rc < 0) return rc;
  }
  return 0;
}
