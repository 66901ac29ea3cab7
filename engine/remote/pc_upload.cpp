#include "engine/remote/pc_upload.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "devices/media.h"
#include "devices/print.h"
#include "engine/core/trace.h"
#include "engine/remote/pc_download.h"
#include "net/irc_requests.h"
#include "net/ni_packet.h"
#include "net/ni_send.h"
#include "net/pc_ether.h"
#include "net/pc_link.h"
#include "platform/console.h"
#include "platform/sram.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/pre_poll.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"

namespace {

constexpr int kWrongFileNo = -69;
// Data bytes of one frame.
constexpr int kFrameData = 1300;
constexpr int kData = 10;
constexpr int kCodeLen = kPluCodeLen;
constexpr int kCodeWithDesc = 29;  // the PLU code and its descriptor
constexpr int kFirstCheckFile = 88, kLastCheckFile = 91;
constexpr int kTraceFile = 358, kTableFile = 360, kIdsFile = 361, kGrandFile = 362, kInfoFile = 363,
              kScreenFile = 365;
constexpr int kIdRecord = 5, kTerminals = 32;
constexpr int kStockcFile = 316;
constexpr int kPluTotalsFiles[] = {114, 157, 193, 226, 259, 292};
constexpr int kEjRecord = sizeof(ej_record);
// The screen goes as rows of 600 pixels.
constexpr int kScreenRecord = 1200;
constexpr int kScreenRecords = kPcScreenWidth * kPcScreenHeight * 2 / kScreenRecord;
// Terminal information record.
constexpr int kInfoSize = 152, kInfoVersion = 1, kInfoVersionLen = 25, kInfoFree = 26, kInfoAlloc = 31;
constexpr int kGrandSize = 30;  // gross, net and negative, 10 packed-BCD bytes each
constexpr char kAppVersion[] = "ZOQ900 APPLICATION 1.00";
constexpr size_t kSramOwnUse = 425484;
// Guest check frames: the header with up to 14 item lines, then 23 lines.
constexpr int kFirstFrameLines = 14, kNextFrameLines = 23;
// The STOCK PLU option of a PLU status group.
constexpr int kStatusStockByte = 14;
constexpr uint8_t kStatusStockBit = 0x80;

// How one frame went.
enum class Sent { kTaken, kEnded, kOffline };

// Sends the frame in ON_TPACK and waits for the PC's answer, sending it
// again while the PC refuses it: kTaken for DLE ACK; kEnded (DLE EOT sent)
// when the PC sends a frame instead or has refused it pc.frame_sends times;
// kOffline when the PC did not answer in time.
Sent SendFrame(int length) {
  const int sends = PcFrameSends();
  for (int n = 1;; ++n) {
    PCwrite(EtherPCSocket, ON_TPACK, length);
    const int r = RcvResp(PcAnswerWaitTicks());
    if (r == kPcOffline) {
      ConsoleTrace("PC link: no answer to a frame\n\r");
      return Sent::kOffline;
    }
    const bool answer = r == 2;
    if (answer && ON_RPACK[1] == kPcAck) return Sent::kTaken;
    if (!answer || n >= sends) {
      ConsoleTrace("PC link: upload ended by the PC after %d sends\n\r", n);
      OnSendEot();
      return Sent::kEnded;
    }
  }
}

// What an upload reads, unit by unit.
struct Source {
  int file;
  int count;  // units to send
  int unit;   // bytes of one unit in a frame
  int start;  // the reading position of the first unit
  // Reads `want` units from *position on into `out`, stepping *position
  // past what it read (and passed over): the units placed, or an error.
  std::function<int(int* position, int want, uint8_t* out)> fill;
};

// How an upload ended.
struct Outcome {
  int result = 0;
  bool whole = false;  // every frame taken by the PC
};

Outcome Send(const Source& s) {
  if (s.count <= 0) {
    OnSendEot();
    return {0, true};
  }
  const int per = s.unit > 0 ? kFrameData / s.unit : 0;
  if (per == 0) {
    OnAckNack(kWrongFileNo);
    return {kWrongFileNo, false};
  }
  const int frames = (s.count + per - 1) / per;
  int position = s.start;
  for (int f = 0; f < frames; ++f) {
    const int want = std::min(per, s.count - f * per);
    const int first = position;
    const int placed = s.fill(&position, want, ON_TPACK + kData);
    if (placed < 0) {
      ConsoleTrace("PC link: file %d not read (%d)\n\r", s.file, placed);
      OnAckNack(placed);
      OnSendEot();
      return {placed, false};
    }
    const int length = MakeTpack(uint16_t(s.file), frames - 1 - f, uint16_t(first), placed, s.unit, 0);
    if (length < 0) return {length, false};
    switch (SendFrame(length)) {
      case Sent::kOffline: return {kPcOffline, false};
      case Sent::kEnded: return {0, false};
      case Sent::kTaken: break;
    }
  }
  OnSendEot();
  return {0, true};
}

// A source of records read whole from a buffer taken when the command came.
Source FromBuffer(int file, int unit, std::vector<uint8_t> bytes) {
  const int count = int(bytes.size()) / unit;
  return {file, count, unit, 0, [unit, bytes = std::move(bytes)](int* position, int want, uint8_t* out) {
            std::memcpy(out, bytes.data() + size_t(*position) * size_t(unit), size_t(want) * size_t(unit));
            *position += want;
            return want;
          }};
}

bool CheckFile(int file) { return file >= kFirstCheckFile && file <= kLastCheckFile; }

// The check index's master (S-mode) and backup master.
long CheckMaster(int file) { return OptBcdValue(smode::kCheckRegister[file - kFirstCheckFile]); }
long CheckBackup(int file) { return OptBcdValue(smode::kBackupCheckRegister[file - kFirstCheckFile]); }
bool CheckHere(int file) {
  const long self = GetRegNum();
  return CheckMaster(file) == self || CheckBackup(file) == self;
}

bool PluTotalsFile(int file) { return std::find(std::begin(kPluTotalsFiles), std::end(kPluTotalsFiles), file) != std::end(kPluTotalsFiles); }
bool PluKeyed(int file) { return file == F_PLU_MLVL || file == F_PLU_STK || file == kStockcFile || PluTotalsFile(file); }

// The terminal the command reads the journal or the not-found list of.
int FirstTerminal() { return uwFirst == 0 ? GetRegNum() : uwFirst; }

bool StockPlu(int record) {
  price_plu_main plu{};
  if (GetFileRec(F_PLU, uint16_t(record), 1, &plu, std::min<size_t>(sizeof plu, size_t(PluRecSize()))) < 0)
    return false;
  const int status = BcdByte(plu.aubStatus[0]) * 100 + BcdByte(plu.aubStatus[1]);
  const int size = paxFileTab[F_PLU_ST].size;
  if (status < 1 || size <= kStatusStockByte) return false;
  std::vector<uint8_t> st(size_t(size), 0);
  return GetFileRec(F_PLU_ST, uint16_t(status - 1), 1, st.data(), st.size()) >= 0 &&
         (st[kStatusStockByte] & kStatusStockBit) != 0;
}

// The PLU file and the files kept per PLU, in PLU index order.
Source PluSource(int file) {
  const int size = paxFileTab[file].size;
  const int prefix = file == F_PLU ? 0 : (PluTotalsFile(file) && Opt(smode::kSendPluDescriptor)) ? kCodeWithDesc : kCodeLen;
  const int unit = file == F_PLU ? kPluMaxRecSize : prefix + size;
  return {file, paxFileTab[F_PLU_INX].used, unit, 0, [file, size, prefix, unit](int* position, int want, uint8_t* out) {
            int placed = 0;
            for (int i = 0; i < want; ++i, ++*position) {
              const int record = Inx2Rec(*position);
              if (record < 0) return record;
              if (file == kStockcFile && !StockPlu(record)) continue;
              uint8_t* at = out + size_t(placed) * size_t(unit);
              std::memset(at, 0, size_t(unit));
              if (file == F_PLU) {
                if (int rc = GetFileRec(F_PLU, uint16_t(record), 1, at, size_t(std::min(size, unit))); rc < 0) return rc;
              } else {
                uint8_t plu[kPluMaxRecSize] = {};
                if (int rc = GetFileRec(F_PLU, uint16_t(record), 1, plu, size_t(PluRecSize())); rc < 0) return rc;
                std::memcpy(at, plu, size_t(prefix));
                if (int rc = GetFileRec(file, uint16_t(record), 1, at + prefix, size_t(size)); rc < 0) return rc;
              }
              ++placed;
            }
            return placed;
          }};
}

// The headers of the used guest checks, free slots passed over.
Source CheckSource(int file) {
  const file_entry e = paxFileTab[file];
  return {file, e.used, kCheckHeadSize, 0, [file, e](int* position, int want, uint8_t* out) {
            int placed = 0;
            std::vector<uint8_t> rec(size_t(e.size), 0);
            while (placed < want) {
              if (*position >= e.max) return int(kWrongFileNo);
              if (int rc = GetChkRec(file, *position, 0, 0, rec.data()); rc < 0) return rc;
              ++*position;
              static constexpr uint8_t kFree[5] = {};
              if (std::memcmp(rec.data() + 1, kFree, sizeof kFree) == 0) continue;
              std::memcpy(out + size_t(placed++) * kCheckHeadSize, rec.data(), kCheckHeadSize);
            }
            return placed;
          }};
}

// Records of a ring of `total` records read from `start` on, wrapping at
// its end.
Source RingSource(int file, int count, int unit, int start, int total,
                  std::function<int(int first, int n, uint8_t* out)> read) {
  return {file, count, unit, start, [unit, total, read](int* position, int want, uint8_t* out) {
            int done = 0;
            while (done < want) {
              if (*position >= total) *position = 0;
              const int n = std::min(want - done, total - *position);
              if (int rc = read(*position, n, out + size_t(done) * size_t(unit)); rc < 0) return rc;
              done += n;
              *position += n;
            }
            if (*position >= total) *position = 0;
            return done;
          }};
}

// The journal of the command's first terminal.
int JournalSource(Source* s) {
  const int terminal = FirstTerminal();
  uint32_t index = 0, total = 0;
  bool full = false;
  if (terminal == GetRegNum()) {
    index = EjWriteIndex();
    full = EjFullMark() != 0;
    total = EjCapacity();
  } else {
    if (int rc = IRCFileInfo(F_EJ, terminal, kNiOriginPc); rc < 0) return rc;
    const ni_packet& a = axAppNiRxbuff[1];
    if (a.length < 14) return kNiOffline;
    full = a.data[1] != 0;
    std::memcpy(&index, a.data + 2, 4);
    total = uint32_t(a.data[10] | a.data[11] << 8);
  }
  if (index > total) index = total;
  int count = 0, start = 0;
  if (total > 0 && full) {
    count = int(total);
    start = int(index % total);
  } else if (total > 0) {
    count = int(index);
  }
  *s = RingSource(F_EJ, count, kEjRecord, start, int(total), [terminal](int first, int n, uint8_t* out) {
    return std::min(IrcGetFileRec(terminal, F_EJ, first, n, kEjRecord, out, 1), 0);
  });
  return 0;
}

// The not-found PLU list of the command's first terminal.
int NotFoundSource(Source* s) {
  const int terminal = FirstTerminal();
  const int size = paxFileTab[F_NFOUND_PLU].size;
  int used = paxFileTab[F_NFOUND_PLU].used;
  if (terminal != GetRegNum()) {
    if (int rc = IRCFileInfo(F_NFOUND_PLU, terminal, kNiOriginPc); rc < 0) return rc;
    const ni_packet& a = axAppNiRxbuff[1];
    if (a.length < 7) return kNiOffline;
    used = a.data[5] | a.data[6] << 8;
  }
  *s = {F_NFOUND_PLU, used, size, 0, [terminal, size](int* position, int want, uint8_t* out) {
          if (int rc = IrcGetFileRec(terminal, F_NFOUND_PLU, *position, want, size, out, 1); rc < 0) return rc;
          *position += want;
          return want;
        }};
  return 0;
}

// The installation ids of terminals 1 to 32: this terminal's own, those
// of the command's range asked of them, spaces for the others.
std::vector<uint8_t> InstallationIds() {
  std::vector<uint8_t> out(size_t(kIdRecord) * kTerminals);
  const int self = GetRegNum();
  const int first = std::clamp<int>(uwFirst == 0 ? 1 : uwFirst, 1, kTerminals);
  const int last = std::clamp<int>(uwLast == 0 ? 1 : uwLast, 1, kTerminals);
  for (int t = 1; t <= kTerminals; ++t) {
    uint8_t* rec = out.data() + size_t(t - 1) * kIdRecord;
    std::memset(rec, ' ', 3);
    rec[3] = '\r';
    rec[4] = '\n';
    if (t == self) {
      std::memcpy(rec, GetInstallationId().id, 3);
    } else if (t >= first && t <= last) {
      uint8_t answer[5] = {};
      if (int rc = IrcGetSpecialId(t, answer); rc < 0)
        ConsoleTrace("PC link: the id of terminal %d not read (%d)\n\r", t, rc);
      else
        std::memcpy(rec, answer, 3);
    }
  }
  return out;
}

// The source of a file, or the refusal: 0, 1 for a file with nothing to
// send, or the error.
int SourceOf(int file, Source* s) {
  if (paxFileTab == nullptr) return kWrongFileNo;
  switch (file) {
    case kTraceFile: {
      std::vector<uint16_t> entries(kTraceLen);
      const int n = CopyTrace(entries.data(), kTraceLen);
      std::vector<uint8_t> bytes(size_t(n) * 2);
      for (int i = 0; i < n; ++i) {
        bytes[size_t(i) * 2] = uint8_t(entries[size_t(i)]);
        bytes[size_t(i) * 2 + 1] = uint8_t(entries[size_t(i)] >> 8);
      }
      *s = FromBuffer(file, 2, std::move(bytes));
      return 0;
    }
    case kTableFile: {
      const auto* table = reinterpret_cast<const uint8_t*>(paxFileTab);
      *s = FromBuffer(file, sizeof(file_entry), std::vector<uint8_t>(table, table + kFileCount * sizeof(file_entry)));
      return 0;
    }
    case kIdsFile:
      *s = FromBuffer(file, kIdRecord, InstallationIds());
      return 0;
    case kScreenFile: {
      std::vector<uint16_t> window;
      int width = 0, height = 0;
      if (!GrabWindowScreen(window, width, height)) return kWrongFileNo;
      std::vector<uint8_t> bytes(size_t(kPcScreenWidth) * kPcScreenHeight * 2, 0);
      for (int y = 0; y < std::min(height, kPcScreenHeight); ++y)
        for (int x = 0; x < std::min(width, kPcScreenWidth); ++x) {
          const uint16_t p = window[size_t(y) * size_t(width) + size_t(x)];
          const size_t at = (size_t(y) * kPcScreenWidth + size_t(x)) * 2;
          bytes[at] = uint8_t(p);
          bytes[at + 1] = uint8_t(p >> 8);
        }
      *s = FromBuffer(file, kScreenRecord, std::move(bytes));
      static_assert(kScreenRecords == 640);
      return 0;
    }
    case F_EJ:
      return JournalSource(s);
    case F_NFOUND_PLU:
      return NotFoundSource(s);
    default:
      break;
  }
  if (file < 1 || file >= kFileCount || file == F_PLU_INX) return kWrongFileNo;
  if (CheckFile(file)) {
    if (!CheckHere(file)) return kWrongFileNo;
    *s = CheckSource(file);
    return 0;
  }
  const file_entry e = paxFileTab[file];
  if (e.size == 0 || FileAddr(file) == nullptr) return kWrongFileNo;
  if (file == F_PLU || PluKeyed(file)) {
    *s = PluSource(file);
    return s->unit > kFrameData ? kWrongFileNo : 0;
  }
  if (e.size > kFrameData) return kWrongFileNo;
  *s = {file, e.used, e.size, 0, [file, e](int* position, int want, uint8_t* out) {
          const int rc = GetFileRec(file, uint16_t(*position), uint16_t(want), out, size_t(want) * e.size);
          if (rc < 0) return rc;
          *position += want;
          return want;
        }};
  return 0;
}

// The PC has read what the pre-poll asked for of report kind `kind`.
void MarkKindRead(int kind) {
  UpdatePrePoll([kind](pre_poll& p) {
    if (p.aubKindReq[kind] & kKindReqOn) p.aubKindReq[kind] |= kKindReqRead;
  });
}

// The level and the report kind of a totals file 109 to 323 (untouched for
// any other file).
void FindTotalsFile(int file, int* level, int* kind) {
  if (file < 109 || file > 323) return;
  for (int l = 0; l < kKindLevels; ++l)
    for (int k = 0; k < kRepKinds; ++k)
      if (uwFnum[l][k] == file) {
        *level = l;
        *kind = k;
        return;
      }
}

// The PC has read a collected totals file that a pre-poll asked for.
void MarkRead(int file) {
  if (oGetZinx(file) != 5) return;
  const int kind = oGetPinx(file);
  if (kind >= kRepKinds) return;
  MarkKindRead(kind);
}

Outcome UlPrsSub(int file) {
  Source s;
  if (int rc = SourceOf(file, &s); rc < 0) {
    ConsoleTrace("PC link: file %d is not read by the PC (%d)\n\r", file, rc);
    if (rc == kWrongFileNo) OnAckNack(rc);
    return {rc, false};
  }
  ConsoleTrace("PC link: file %d, %d records of %d bytes\n\r", file, s.count, s.unit);
  const Outcome o = Send(s);
  if (o.whole) MarkRead(file);
  return o;
}

// One frame of a guest check; the same answers as any frame.
Sent SendCheckFrame(int place, int counter, int first, int count, int length) {
  const int n = mk_tblpack(uint16_t(place), counter, uint16_t(first), count, length);
  return n < 0 ? Sent::kEnded : SendFrame(n);
}

}  // namespace

int oGetPinx(int file) {
  int level = 0, kind = 99;
  FindTotalsFile(file, &level, &kind);
  return kind;
}

int oGetZinx(int file) {
  int level = 0, kind = 99;
  FindTotalsFile(file, &level, &kind);
  return level;
}

int UlPrs(int file) { return UlPrsSub(file).result; }

int UlPrs1(int file) {
  uint8_t* d = ON_TPACK + kData;
  int size = 0;
  if (file == kInfoFile) {
    size = kInfoSize;
    std::memset(d, 0, kInfoSize);
    std::memcpy(d + kInfoVersion, kAppVersion, std::min<size_t>(sizeof kAppVersion - 1, kInfoVersionLen));
    uint64_t free_bytes = kSramSize > kSramOwnUse ? kSramSize - kSramOwnUse : 0;
    for (int i = 4; i >= 0; --i, free_bytes /= 100)
      d[kInfoFree + i] = uint8_t((free_bytes % 100 / 10) << 4 | free_bytes % 10);
    if (const alloc_para* a = MemAllocRec()) std::memcpy(d + kInfoAlloc, a, sizeof(alloc_para));
  } else if (file == kGrandFile) {
    // The consolidated grand totals a collection has gathered.
    size = kGrandSize;
    std::memcpy(d, pxData + sysvar::kGrandTotalsC, kGrandSize);
  } else {
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  const int length = MakeTpack(uint16_t(file), 0, 0, 1, size, 0);
  switch (SendFrame(length)) {
    case Sent::kOffline: return kPcOffline;
    case Sent::kEnded: return 0;
    case Sent::kTaken: break;
  }
  OnSendEot();
  if (file == kGrandFile) MarkKindRead(kKindGrandTotals);
  return 0;
}

int UlChk(int file, int) {
  if (!CheckFile(file) || paxFileTab == nullptr || FileAddr(file) == nullptr) {
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  if (CheckMaster(file) == 0 && CheckBackup(file) == 0) {
    OnSendEot();
    return 0;
  }
  if (!CheckHere(file)) {
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  const file_entry e = paxFileTab[file];
  const alloc_para* a = MemAllocRec();
  const bool soft = a != nullptr && (a->ubFlags1 & kAllocSoftCheck);
  const int max_lines = soft ? a->uwCheckLines : 0;
  std::vector<uint8_t> check(size_t(kCheckHeadSize) + size_t(kItemRecSize) * size_t(max_lines), 0);
  int place = 0;
  for (int slot = 0; place < e.used && slot < e.max; ++slot) {
    if (int rc = GetChkRec(file, slot, 0, max_lines, check.data()); rc < 0) {
      OnAckNack(rc);
      OnSendEot();
      return rc;
    }
    static constexpr uint8_t kFree[5] = {};
    if (std::memcmp(check.data() + 1, kFree, sizeof kFree) == 0) continue;
    uint16_t lines = 0;
    std::memcpy(&lines, check.data() + 14, 2);
    const int n = std::min<int>(lines, max_lines);
    const int first_lines = std::min(n, kFirstFrameLines);
    const int more = (n - first_lines + kNextFrameLines - 1) / kNextFrameLines;
    // The first frame: the header and its first lines.
    std::memcpy(ON_TPACK + kData, check.data(), kCheckHeadSize + size_t(first_lines) * kItemRecSize);
    Sent sent = SendCheckFrame(place, more, 0, 1 + first_lines, kCheckHeadSize + first_lines * kItemRecSize);
    for (int f = 0; f < more && sent == Sent::kTaken; ++f) {
      const int from = first_lines + f * kNextFrameLines;
      const int count = std::min(kNextFrameLines, n - from);
      std::memcpy(ON_TPACK + kData, check.data() + kCheckHeadSize + size_t(from) * kItemRecSize,
                  size_t(count) * kItemRecSize);
      sent = SendCheckFrame(place, more - 1 - f, 1 + from, count, count * kItemRecSize);
    }
    if (sent == Sent::kOffline) return kPcOffline;
    if (sent == Sent::kEnded) return 0;
    ++place;
  }
  OnSendEot();
  return 0;
}

int PcReadFile(int file, bool reset) {
  const Outcome o = UlPrsSub(file);
  if (!reset || !o.whole) return o.result;
  if (file == F_EJ) {
    if (int rc = PcClearJournal(uwFirst); rc < 0) {
      ConsoleTrace("PC link: the journal of terminal %d not cleared (%d)\n\r", int(uwFirst), rc);
      return rc;
    }
    ConsoleTrace("PC link: the journal of terminal %d cleared\n\r", FirstTerminal());
    return 0;
  }
  // A check file is cleared on its master only.
  if (CheckMaster(file) != GetRegNum()) return 0;
  if (int rc = ZeroFile(file, 1); rc < 0) return rc;
  static constexpr uint8_t kOne[5] = {0, 0, 0, 0, 1};
  std::memcpy(pxData + sysvar::kAutoCheckNo + 5 * uint32_t(file - kFirstCheckFile), kOne, sizeof kOne);
  ConsoleTrace("PC link: check file %d cleared\n\r", file);
  return 0;
}
