#include "engine/remote/pc_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/clock_date.h"
#include "devices/print.h"
#include "engine/core/register_job.h"
#include "engine/remote/request_server.h"
#include "engine/remote/totals_collection.h"
#include "engine/tender/journal.h"
#include "net/downloads.h"
#include "net/irc_requests.h"
#include "net/pc_access.h"
#include "net/pc_link.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"

char aubPcMessage[kPcMessageLen];

namespace {

constexpr int kWrongFileNo = -69;
constexpr int kTooLong = -51;
constexpr int kSequence = -67;
constexpr int kFileFull = -5;
constexpr long kDefaultDownloadWaitS = 300;
// The register task takes the employee check job within this many ticks.
constexpr int kRegisterJobWait = 300;
// A data frame: counter, file, first and last record, then the records.
constexpr int kDataCounter = 2, kDataFile = 4, kDataFirst = 6, kDataLast = 8, kData = 10;
// Stored bytes of a received frame besides its body: DLE ETX and the CRC.
constexpr int kFrameTail = 4;
constexpr int kPluDeleteLimit = 144, kPluChangeLimit = 14;
// Files the PC may write record by record.
constexpr int kFirstPlainFile = 1, kLastPlainFile = 87;
constexpr int kFirstCheckFile = 88, kLastCheckFile = 91;
// Frames of this file are acknowledged and not stored.
constexpr int kDiscarded = 358;
constexpr int kMessageFile = 359, kProgramFile = 364;
constexpr uint16_t kPluFile = 83;
constexpr int kMaxTerminal = 32;
// The image offsets: 99 start offsets, entry k - 1 for image k, entry k its end.
constexpr int kBitmapOffsetCount = kPcBitmapItems + 1;

uint16_t Word(int at) { return uint16_t(ON_RPACK[at] | ON_RPACK[at + 1] << 8); }

// The data bytes of a frame whose stored byte count is r.
int DataBytes(int r) { return r - kFrameTail - kData + 2; }

// The next frame of a download: pc.download_wait_s for it to begin, the
// frame wait for each further part.
int NextFrame() {
  const long s = std::clamp<long>(SettingInt("pc.download_wait_s", kDefaultDownloadWaitS), 1, 3600);
  return RcvDll(ULONG(s) * (1000 / kTickMs), PcFrameWaitTicks());
}

bool IsEot(int r) { return r == 2 && ON_RPACK[1] == kPcEot; }

// Sends a file written here on to the other terminals of the command's range.
void SendOn(int file) {
  const int self = GetRegNum();
  for (int t = uwFirst; t <= uwLast; ++t) {
    if (t == 0 || t == self) continue;
    // The files kept per PLU go in PLU index order, each record with its code.
    if (int rc = SlaveInit(t, file, kNiOriginPc); rc < 0)
      ConsoleTrace("PC link: file %d not sent on to terminal %d (%d)\n\r", file, t, rc);
  }
}

// How a download ends at DLE EOT.
enum class AtEot { kSendOn, kKeep };

// Waits for the next data frame of a download, answering a frame with a CRC
// error, or one without the data-frame fields, DLE NAK. True with the
// frame's stored byte count in *result; false when the download ends, with
// its result: -47 when nothing came, 0 at DLE EOT (*eot set; after sending
// `file` on when asked), -67 (answered DLE NAK) for a frame after the one
// that ended it.
bool NextDataFrame(bool ended, int file, AtEot at_eot, int* result, bool* eot = nullptr) {
  for (;;) {
    const int r = NextFrame();
    *result = r;
    if (r == kPcOffline) return false;
    if (IsEot(r)) {
      if (eot) *eot = true;
      if (at_eot == AtEot::kSendOn) SendOn(file);
      *result = 0;
      return false;
    }
    // A frame too short for the data-frame fields is refused like a broken one.
    if (DataBytes(r) >= 0) break;
    if (r >= 0) ConsoleTrace("PC link: a data frame of %d bytes refused\n\r", r - kFrameTail);
    OnAckNack(r < 0 ? r : kTooLong);
  }
  if (!ended) return true;
  OnAckNack(kSequence);
  *result = kSequence;
  return false;
}

// The guest check files of a check index are written only with HARD check
// tracking and only on the index's master or backup master.
bool CheckFileHere(int file) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || (a->ubFlags1 & kAllocSoftCheck)) return false;
  const long self = GetRegNum();
  const int i = file - kFirstCheckFile;
  return OptBcdValue(smode::kCheckRegister[i]) == self || OptBcdValue(smode::kBackupCheckRegister[i]) == self;
}

// The application program of a download, written under a temporary name in
// the program folder and given its final name only once every frame from
// the first down to counter 0 has come in an unbroken sequence.
class ProgramFile {
 public:
  ~ProgramFile() { Discard(); }

  // One frame: its counter (frames still to follow) and its 700 bytes. 0;
  // -67 out of sequence, -5 when the file cannot be made or written (the
  // part written is removed either way).
  int Frame(int counter, const uint8_t* bytes) {
    if (fd_ < 0) {
      if (done_) return Fail(kSequence);
      fd_ = ::open(Part().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd_ < 0) {
        ConsoleTrace("PC link: %s cannot be made\n\r", Part().c_str());
        return kFileFull;
      }
    } else if (counter != last_ - 1) {
      ConsoleTrace("PC link: program frame %d after frame %d\n\r", counter, last_);
      return Fail(kSequence);
    }
    if (::write(fd_, bytes, kPcProgramChunk) != kPcProgramChunk) return Fail(kFileFull);
    last_ = counter;
    return 0;
  }

  // DLE EOT: the file takes its final name when the frame with counter 0
  // came; else it is dropped. 0, or -67 for a sequence that never ended.
  int Finish() {
    if (fd_ < 0) return done_ ? kSequence : 0;
    if (last_ != 0) return Fail(kSequence);
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    const std::string final_name = ProgramDir() + "/" + kPcProgramName;
    if (!synced || !closed || std::rename(Part().c_str(), final_name.c_str()) != 0) {
      ::unlink(Part().c_str());
      return kFileFull;
    }
    ConsoleTrace("PC link: %s written\n\r", final_name.c_str());
    return 0;
  }

  void Discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(Part().c_str());
  }

 private:
  static std::string Part() { return ProgramDir() + "/" + kPcProgramPartName; }
  int Fail(int rc) {
    Discard();
    done_ = true;
    return rc;
  }
  int fd_ = -1;
  int last_ = 0;
  bool done_ = false;
};

// The bitmap store: a stream of items (16-bit length, low byte first, then
// the bytes) over the frames of one download. Item k (from 1) starts at
// offset entry k - 1; entry k is its end.
class BitmapStream {
 public:
  // False when the store is not allocated.
  bool Begin() {
    area_ = BitmapArea(&size_);
    if (area_ == nullptr) return false;
    paxFileTab[F_BIT_MAP].used = 0;
    SetPgmU32(sysvar::kBitmapOffsets, 0);
    return true;
  }

  // The n bytes of one frame: 0, or -51 when an item would pass the store's
  // end or the item count; then nothing of the frame is stored.
  int Frame(const uint8_t* data, int n) {
    State s = state_;
    struct Copy {
      uint32_t at;
      int from, bytes;
    };
    std::vector<Copy> copies;
    std::vector<std::pair<int, uint32_t>> ends;  // offset entry, value
    int p = 0;
    while (p < n) {
      if (!s.open) {
        if (s.low_pending) {
          s.length = uint16_t(s.low | data[p] << 8);
          s.low_pending = false;
          p += 1;
        } else if (n - p == 1) {
          s.low = data[p];
          s.low_pending = true;
          p += 1;
          break;
        } else {
          s.length = uint16_t(data[p] | data[p + 1] << 8);
          p += 2;
        }
        if (s.item > kPcBitmapItems) return Full("more than 98 images");
        s.start = s.item == 1 ? 0 : s.end;
        s.end = s.start + s.length;
        ends.emplace_back(s.item, s.end);
        s.open = true;
        s.owed = s.length;
        s.written = 0;
      }
      const int take = std::min<int>(int(s.owed), n - p);
      if (uint64_t(s.start) + s.written + uint32_t(take) > size_) return Full("the store is full");
      if (take > 0) copies.push_back({s.start + s.written, p, take});
      s.written += uint32_t(take);
      s.owed -= uint32_t(take);
      p += take;
      if (s.owed > 0) break;
      s.open = false;
      ++s.item;
    }
    for (const Copy& c : copies) std::memcpy(area_ + c.at, data + c.from, size_t(c.bytes));
    for (const auto& [entry, value] : ends) SetPgmU32(sysvar::kBitmapOffsets + 4u * uint32_t(entry), value);
    paxFileTab[F_BIT_MAP].used = uint16_t(s.item - 1);
    for (int k = state_.item; k < s.item; ++k)
      ConsoleTrace("PC link: bitmap image %d of %u bytes stored\n\r", k,
                   unsigned(GetPgmU32(sysvar::kBitmapOffsets + 4u * uint32_t(k)) -
                            GetPgmU32(sysvar::kBitmapOffsets + 4u * uint32_t(k - 1))));
    state_ = s;
    return 0;
  }

 private:
  struct State {
    int item = 1;               // the item being read or next
    bool open = false;          // its length read, bytes owed
    bool low_pending = false;   // its length's low byte ended the last frame
    uint8_t low = 0;
    uint16_t length = 0;
    uint32_t start = 0, end = 0, written = 0, owed = 0;
  };
  static int Full(const char* why) {
    ConsoleTrace("PC link: bitmap frame refused: %s\n\r", why);
    return kTooLong;
  }
  static_assert(kBitmapOffsetCount == 99);
  uint8_t* area_ = nullptr;
  uint32_t size_ = 0;
  State state_;
};

// The system options of the frame laid over the current ones. 0 or the
// error.
int WriteSystemOptions(uint16_t first, int count, int data) {
  const int size = paxFileTab ? paxFileTab[F_SMODE_OPT].size : 0;
  const uint8_t* own = FileAddr(F_SMODE_OPT);
  if (first != 0 || count != 1 || own == nullptr || size <= 0) return kTooLong;
  std::vector<uint8_t> copy(own, own + size);
  std::memcpy(copy.data(), ON_RPACK + kData, size_t(std::min(data, size)));
  return PutFileRec(F_SMODE_OPT, 0, 1, copy.data(), copy.size());
}

// The operator message: shown by the GUI task.
int TakeMessage(int data) {
  if (data < kPcMessageLen) return kTooLong;
  std::memcpy(aubPcMessage, ON_RPACK + kData, kPcMessageLen);
  return PutEventBuff(HO_PC_MESSAGE);
}

// Records of a plain or PLU-keyed record file: only whole records are
// written (a short frame is refused), a check file's download beginning the
// file anew.
int WriteRecords(int file, uint16_t first, int count, int data) {
  const bool plu_keyed = file == F_PLU_MLVL || file == F_PLU_STK;
  const int size = paxFileTab ? paxFileTab[file].size : 0;
  const int unit = size + (plu_keyed ? kPluCodeLen : 0);
  if (count <= 0 || size <= 0 || long(count) * unit > data) return kTooLong;
  if (plu_keyed) return PluEtcPrs(file);
  if (file >= kFirstCheckFile && file <= kLastCheckFile && first == 0)
    if (int rc = ZeroFile(file, 1); rc < 0) return rc;
  return PutFileRec(file, first, uint16_t(count), ON_RPACK + kData, size_t(data));
}

// PLU additions, changes or deletions of one download: each frame is
// acknowledged whatever its records gave, so what was not stored is counted
// here and told once the download ends.
struct PluTally {
  int received = 0, failed = 0;
  // The errors met, with how many PLUs each refused.
  std::vector<std::pair<int, int>> errors;

  void Failed(int rc) {
    ++failed;
    for (auto& [code, count] : errors)
      if (code == rc) {
        ++count;
        return;
      }
    errors.emplace_back(rc, 1);
  }
  // The error that refused the most PLUs (the first of equals).
  int MainError() const {
    int code = 0, most = 0;
    for (const auto& [c, count] : errors)
      if (count > most) {
        code = c;
        most = count;
      }
    return code;
  }
};

int PluFrames(int mode, PluTally* tally) {
  OnAckNack(0);
  const int limit = mode == kPluOpDelete ? kPluDeleteLimit : kPluChangeLimit;
  const int size = mode == kPluOpDelete ? kPluCodeLen : kPluMaxRecSize;
  bool empty_before = false;
  for (;;) {
    int r;
    if (!NextDataFrame(empty_before, kPluFile, AtEot::kSendOn, &r)) return r;
    const int count = std::max(0, int(Word(kDataLast)) - int(Word(kDataFirst)) + 1);
    const int data = DataBytes(r);
    // A frame shorter than its records would be read from the frame before.
    if (count > limit || count * size > data) {
      ConsoleTrace("PC link: PLU frame of %d records and %d bytes refused\n\r", count, data);
      return kTooLong;
    }
    if (Word(kDataFile) != kPluFile) return kWrongFileNo;
    const uint8_t* rec = ON_RPACK + kData;
    for (int i = 0; i < count; ++i, rec += size) {
      static constexpr uint8_t kZero[kPluCodeLen] = {};
      if (BcdCheck(rec, kPluCodeLen) != 0 || std::memcmp(rec, kZero, kPluCodeLen) == 0) {
        ConsoleTrace("PC link: PLU record %d of the frame passed over\n\r", i + 1);
        continue;
      }
      ++tally->received;
      if (int rc = OnMngPlu(mode, 1, rec, 0, 0); rc < 0) {
        ConsoleTrace("PC link: PLU record %d of the frame not stored (%d)\n\r", i + 1, rc);
        tally->Failed(rc);
      }
    }
    empty_before = count == 0;
    OnAckNack(0);
  }
}

// Notices for the register task (hand-off code HO_PC_NOTICE): PLUs of a
// download the PLU file did not take, and why.
struct PcNotice {
  int count, error;
};
std::mutex g_notice_mu;
std::vector<PcNotice> g_notices;

void PostPluNotice(int count, int error) {
  {
    std::lock_guard lock(g_notice_mu);
    g_notices.push_back({count, error});
  }
  // The hand-off shows every notice waiting; one refused here (a full ring)
  // is shown with the next.
  if (PutEventBuff(HO_PC_NOTICE) < 0) ConsolePrintf("PC link: the notice of PLUs not stored waits\n\r");
}

}  // namespace

int PluPrs(int mode) {
  // The PLU file stays open over the download's frames.
  PluWriteRun run;
  PluTally tally;
  const int result = PluFrames(mode, &tally);
  if (tally.failed > 0) {
    ConsolePrintf("PC link: %d of the %d PLUs of the download not stored (%d)\n\r", tally.failed, tally.received,
                  tally.MainError());
    if (mode != kPluOpDelete) PostPluNotice(tally.failed, tally.MainError());
  }
  return result;
}

void ShowPcNotices(remote_global* ctx) {
  std::vector<PcNotice> notices;
  {
    std::lock_guard lock(g_notice_mu);
    notices.swap(g_notices);
  }
  for (const PcNotice& n : notices) {
    char reason[kErrTextLen + 1] = {};
    ErrorText(ctx, n.error, reason, sizeof reason);
    // One line of the notification line's 40 columns, the journal's width too.
    const std::string text =
        ("PC PLU: " + std::to_string(n.count) + " NOT STORED - " + reason).substr(0, size_t(kNotifyLen));
    // In red on the journal, as the terminal's other warnings are; the
    // line does not stand for a transaction's header.
    const std::string line = "\x13" + text;
    const uint8_t head = ctx->ubJournalHead;
    PrintJournalLines(ctx, line.c_str(), int(line.size()), 1);
    ctx->ubJournalHead = head;
    CloseScreenSaver();
    DspNotification(ctx, text.c_str());
  }
}

int DllTimeDate() {
  OnAckNack(0);
  for (;;) {
    int r;
    if (!NextDataFrame(false, -1, AtEot::kKeep, &r)) return r;
    // hour, minute, second, month, day and the year's four digits
    const uint8_t* b = ON_RPACK + 5;
    date_time dt{};
    dt.hour = uint8_t(BcdByte(b[0]));
    dt.minute = uint8_t(BcdByte(b[1]));
    dt.second = uint8_t(BcdByte(b[2]));
    dt.month = uint8_t(BcdByte(b[3]));
    dt.day = uint8_t(BcdByte(b[4]));
    dt.year = uint16_t(BcdByte(b[5]) * 100 + BcdByte(b[6]));
    // A date that does not exist sets nothing: the clock keeps its time.
    if (r - kFrameTail < 10 || BcdCheck(b, 7) != 0 || RTC_Check(&dt, 2) != 0 || RTC_Write(&dt) != 0) {
      ConsoleTrace("PC link: date and time refused\n\r");
      OnAckNack(kWrongFileNo);
      continue;
    }
    ConsoleTrace("PC link: clock set to %04d-%02d-%02d %02d:%02d:%02d\n\r", dt.year, dt.month, dt.day, dt.hour,
                 dt.minute, dt.second);
    const int self = GetRegNum();
    for (int t = uwFirst; t <= uwLast; ++t)
      if (t != 0 && t != self) IrcDtset(t, kNiOriginPc);
    OnAckNack(0);
  }
}

int PluEtcPrs(int file) {
  if (paxFileTab == nullptr) return kWrongFileNo;
  const int size = kPluCodeLen + paxFileTab[file].size;
  const int count = int(Word(kDataLast)) - int(Word(kDataFirst)) + 1;
  const uint8_t* rec = ON_RPACK + kData;
  for (int i = 0; i < count; ++i, rec += size) {
    int position, record;
    if (BinSrh(rec, &position, &record) != 1) continue;
    if (int rc = PutFileRec(file, uint16_t(record), 1, rec + kPluCodeLen, size_t(size - kPluCodeLen)); rc < 0)
      return rc;
  }
  return 0;
}

int DllPrs(int file) {
  const bool check = file >= kFirstCheckFile && file <= kLastCheckFile;
  const bool plain = (file >= kFirstPlainFile && file <= kLastPlainFile) || file == F_PLU_STK ||
                     (check && CheckFileHere(file));
  if (file == kProgramFile && !PcProgramDownloadAllowed()) {
    ConsolePrintf("PC link: download of the application program refused (setting pc.program_download)\n\r");
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  BitmapStream bitmap;
  const bool taken = plain || file == kDiscarded || file == kMessageFile || file == kProgramFile ||
                     (file == F_BIT_MAP && bitmap.Begin());
  if (!taken) {
    ConsoleTrace("PC link: file %d is not written from the PC\n\r", file);
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  OnAckNack(0);
  // A download of the PLU file writes it through one open file.
  std::optional<PluWriteRun> plu_run;
  if (file == kPluFile) plu_run.emplace();
  ProgramFile program;
  // Check files, the message, the program and the discarded file are not sent on.
  const bool send_on = !check && file != kDiscarded && file != kMessageFile && file != kProgramFile;
  bool last_before = false;
  for (;;) {
    int r;
    bool eot = false;
    if (!NextDataFrame(last_before, file, send_on ? AtEot::kSendOn : AtEot::kKeep, &r, &eot)) {
      if (eot && file == kProgramFile) return program.Finish();
      if (r == 0 && file == F_PLU_STK) CopyStocks(GetECRpxgp());
      return r;
    }
    if (Word(kDataFile) != file) {
      ConsoleTrace("PC link: a frame of file %u in the download of file %d\n\r", unsigned(Word(kDataFile)), file);
      OnAckNack(kWrongFileNo);
      return kWrongFileNo;
    }
    const bool last = ON_RPACK[kDataCounter] == 0 && ON_RPACK[kDataCounter + 1] == 0;
    const uint16_t first = Word(kDataFirst);
    const int count = int(Word(kDataLast)) - int(first) + 1;
    const int data = DataBytes(r);
    int rc = 0;
    switch (file) {
      case kDiscarded:
        break;
      case kMessageFile:
        rc = TakeMessage(data);
        break;
      case kProgramFile:
        if (data < kPcProgramChunk) {
          rc = kTooLong;
          break;
        }
        // The counter here is a 16-bit number, high byte first.
        rc = program.Frame(ON_RPACK[kDataCounter] << 8 | ON_RPACK[kDataCounter + 1], ON_RPACK + kData);
        if (rc < 0) {
          OnAckNack(rc);
          return rc;
        }
        break;
      case F_BIT_MAP:
        // The first record field counts the frame's bytes.
        if (first > data) {
          rc = kTooLong;
          break;
        }
        if (rc = bitmap.Frame(ON_RPACK + kData, first); rc < 0) {
          OnAckNack(rc);
          return rc;
        }
        break;
      case F_MEM_ALLOC: {
        if (count != 1 || data < int(sizeof(alloc_para)) || paxFileTab[F_MEM_ALLOC].size != sizeof(alloc_para)) {
          rc = kTooLong;
          break;
        }
        alloc_para incoming;
        std::memcpy(&incoming, ON_RPACK + kData, sizeof incoming);
        OnAckNack(0);
        // The allocation ends the download.
        if (int applied = TakeMemAlloc(incoming); applied < 0)
          ConsoleTrace("PC link: memory allocation refused (%d)\n\r", applied);
        return 0;
      }
      case F_SMODE_OPT:
        rc = WriteSystemOptions(first, count, data);
        if (rc < 0) break;
        DoChangeSaleArea(uint8_t(Opt(smode::kSalesArea)));
        // The signed-on employee's check is opened again in the register task.
        if (rc = RunInRegisterTask(EmployeeCheckJob, nullptr, kRegisterJobWait); rc < 0) {
          ConsoleTrace("PC link: system options taken, the employee check failed (%d)\n\r", rc);
          OnAckNack(rc);
          return rc;
        }
        rc = 0;
        break;
      default:
        rc = WriteRecords(file, first, count, data);
        break;
    }
    if (rc < 0) {
      ConsoleTrace("PC link: records %u to %u of file %d refused (%d)\n\r", unsigned(first),
                   unsigned(Word(kDataLast)), file, rc);
    } else {
      last_before = last;
    }
    OnAckNack(rc);
  }
}

int PcSendFileOn(int file) {
  OnAckNack(0);
  SendOn(file);
  return 0;
}

int PcClearJournal(int terminal) {
  if (terminal != 0 && terminal != GetRegNum()) return ComZFile(terminal, F_EJ, 1);
  ClearEj();
  return std::min(ZeroFile(F_EJ, 0), 0);
}

int PcClearJournals() {
  int result = 0;
  bool own_done = false;
  const int self = GetRegNum();
  for (int t = uwFirst; t <= std::min<int>(uwLast, kMaxTerminal); ++t) {
    // 0 stands for this terminal: its journal is cleared once.
    const bool own = t == 0 || t == self;
    if (own && own_done) continue;
    own_done = own_done || own;
    if (int rc = PcClearJournal(t); rc < 0) {
      ConsoleTrace("PC link: the journal of terminal %d not cleared (%d)\n\r", t, rc);
      if (result == 0) result = rc;
    }
  }
  OnAckNack(result);
  return result;
}
