#include "engine/net/pc_task.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "devices/clock_date.h"
#include "engine/net/pc_poll.h"
#include "net/downloads.h"
#include "net/irc_requests.h"
#include "net/pc_ether.h"
#include "net/pc_link.h"
#include "platform/console.h"
#include "platform/settings.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

constexpr int kWrongFileNo = -69;
constexpr int kNotReady = -45;
constexpr int kTooLong = -51;
constexpr int kSequence = -67;
constexpr long kDefaultDownloadWaitS = 300;
// A data frame: counter, file, first and last record, then the records.
constexpr int kDataCounter = 2, kDataFile = 4, kDataFirst = 6, kDataLast = 8, kData = 10;
// Stored bytes of a received frame besides its body: DLE ETX and the CRC.
constexpr int kFrameTail = 4;
constexpr int kPluDeleteLimit = 144, kPluChangeLimit = 14;
// Files the PC may write record by record; the others wait to be built.
constexpr int kFirstPlainFile = 1, kLastPlainFile = 87;
constexpr int kGeneralOpt = 3, kSmodeOpt = 15, kMemAlloc = 55, kPluMlvl = 84, kPluStk = 97;
constexpr int kFirstCheckFile = 88, kLastCheckFile = 91;
constexpr int kEjFile = 100;
// Frames of this file are acknowledged and not stored.
constexpr int kDiscarded = 358;
constexpr uint16_t kPluFile = 83;
// The pre-poll commands carry their id and range behind the 99 request bytes.
constexpr int kPrePollId = 102, kPrePollFirst = 105;
constexpr int kCommandId = 5, kCommandFirst = 8;

bool PrePoll(uint8_t code) { return code == kPcPrePollReset || code == kPcPrePollRead; }

// Commands that are read or written anew clear the totals-reset mark.
bool ClearsResetMark(uint8_t code) {
  switch (code) {
    case kPcPrePollReset: case kPcPrePollRead: case kPcTotals: case kPcTotalsReset: case kPcUpload:
    case kPcUploadChecks: case kPcDownload:
      return true;
    default:
      return false;
  }
}

bool Known(uint8_t code) {
  switch (code) {
    case kPcStatus: case kPcResetTotal: case kPcPrepollStatus: case kPcPluDelete: case kPcPluChange:
    case kPcTimeDate: case kPcSendFile: case kPcClearJournal:
      return true;
    default:
      return ClearsResetMark(code);
  }
}

uint16_t Word(int at) { return uint16_t(ON_RPACK[at] | ON_RPACK[at + 1] << 8); }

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

// Waits for the next data frame of a download, answering a frame with a CRC
// error, or one without the data-frame fields, DLE NAK. True with the frame's stored byte count in *result; false
// when the download ends, with its result: -47 when nothing came, 0 at DLE
// EOT (after sending `file` on, unless it is below 0), -67 (answered DLE
// NAK) for a frame after the one that ended it.
bool NextDataFrame(bool ended, int file, int* result) {
  for (;;) {
    const int r = NextFrame();
    *result = r;
    if (r == kPcOffline) return false;
    if (IsEot(r)) {
      if (file >= 0) SendOn(file);
      *result = 0;
      return false;
    }
    // A frame too short for the data-frame fields is refused like a broken one.
    if (r - kFrameTail >= kData - 2) break;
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

}  // namespace

int PluPrs(int mode) {
  OnAckNack(0);
  const int limit = mode == kPluOpDelete ? kPluDeleteLimit : kPluChangeLimit;
  const int size = mode == kPluOpDelete ? kPluCodeLen : kPluMaxRecSize;
  bool empty_before = false;
  for (;;) {
    int r;
    if (!NextDataFrame(empty_before, kPluFile, &r)) return r;
    const int count = std::max(0, int(Word(kDataLast)) - int(Word(kDataFirst)) + 1);
    const int data = r - kFrameTail - kData + 2;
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
      if (int rc = OnMngPlu(mode, 1, rec, 0, 0); rc < 0)
        ConsoleTrace("PC link: PLU record %d of the frame not stored (%d)\n\r", i + 1, rc);
    }
    empty_before = count == 0;
    OnAckNack(0);
  }
}

int DllTimeDate() {
  OnAckNack(0);
  for (;;) {
    int r;
    if (!NextDataFrame(false, -1, &r)) return r;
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
  const bool plu_keyed = file == kPluMlvl || file == kPluStk;
  const bool check = file >= kFirstCheckFile && file <= kLastCheckFile;
  const bool plain = (file >= kFirstPlainFile && file <= kLastPlainFile && file != kGeneralOpt &&
                      file != kSmodeOpt && file != kMemAlloc && !plu_keyed) ||
                     (check && CheckFileHere(file));
  if (!plain && !plu_keyed && file != kDiscarded) {
    ConsoleTrace("PC link: file %d is not written from the PC\n\r", file);
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  OnAckNack(0);
  bool last_before = false;
  for (;;) {
    int r;
    // Check files and the discarded file are not sent on.
    if (!NextDataFrame(last_before, file == kDiscarded || check ? -1 : file, &r)) {
      if (r == 0 && file == kPluStk) CopyStocks(GetECRpxgp());
      return r;
    }
    if (Word(kDataFile) != file) {
      ConsoleTrace("PC link: a frame of file %u in the download of file %d\n\r", unsigned(Word(kDataFile)), file);
      OnAckNack(kWrongFileNo);
      return kWrongFileNo;
    }
    last_before = ON_RPACK[kDataCounter] == 0 && ON_RPACK[kDataCounter + 1] == 0;
    const uint16_t first = Word(kDataFirst);
    const int count = int(Word(kDataLast)) - int(first) + 1;
    const int data = r - kFrameTail - kData + 2;
    // Only whole records of the frame are written: a short frame is refused
    // (PutFileRec checks the record files' own records against the data).
    int rc = 0;
    if (file != kDiscarded) {
      const int size = plu_keyed && paxFileTab ? kPluCodeLen + paxFileTab[file].size : 0;
      const int whole = paxFileTab ? count * paxFileTab[file].size : 0;
      if (count <= 0 || (plu_keyed && (size <= kPluCodeLen || count * size > data)) || whole > data) {
        rc = kTooLong;
      } else if (plu_keyed) {
        rc = PluEtcPrs(file);
      } else {
        // A check file's download begins the file anew.
        if (check && first == 0) rc = ZeroFile(file, 1);
        if (rc >= 0) rc = PutFileRec(file, first, uint16_t(count), ON_RPACK + kData, size_t(data));
      }
    }
    if (rc < 0) ConsoleTrace("PC link: records %u to %u of file %d refused (%d)\n\r", unsigned(first),
                             unsigned(Word(kDataLast)), file, rc);
    OnAckNack(rc);
  }
}

void PcClampRange(int first, int last, uint16_t* clamped_first, uint16_t* clamped_last) {
  const long from = OptBcdValue(smode::kIrcFromRegister);
  const long to = OptBcdValue(smode::kIrcToRegister);
  if (from > 0 && first < from) first = int(from);
  if (to > 0 && last > to) last = int(to);
  *clamped_first = uint16_t(first);
  *clamped_last = uint16_t(last);
}

int OnReceive() {
  const int r = RcvIdle();
  if (r == kPcOffline) return r;
  if (r < 0) {
    ConsoleTrace("PC link: frame refused (%d)\n\r", r);
    OnAckNack(r);
    return r;
  }
  // The stored bytes hold at least DLE ETX and the CRC; a frame too short
  // for its command's fields is refused as well.
  const int body = r - 4;
  const uint8_t code = body >= 1 ? ON_RPACK[2] : 0;
  const bool prepoll = PrePoll(code);
  // Body byte k is frame byte k + 2: the range's last byte ends the fields.
  const int at = prepoll ? kPrePollFirst : kCommandFirst;
  if (body < at) {
    ConsoleTrace("PC link: frame of %d bytes too short for command 0x%02X\n\r", body, code);
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  // The pre-poll commands carry the id further on; it is checked there.
  if (CheckStoreId(ON_RPACK + (prepoll ? kPrePollId : kCommandId)) != 0) {
    ConsoleTrace("PC link: command 0x%02X of another installation ignored\n\r", code);
    return -1;
  }
  PcClampRange(BcdByte(ON_RPACK[at]), BcdByte(ON_RPACK[at + 1]), &uwFirst, &uwLast);
  const uint16_t file = uint16_t(ON_RPACK[3] | ON_RPACK[4] << 8);
  ConsoleTrace("PC link: command 0x%02X file %u terminals %u to %u\n\r", code, unsigned(file), unsigned(uwFirst),
               unsigned(uwLast));
  if (ClearsResetMark(code)) ON_CLR_F = 0;
  if ((code == kPcPluDelete || code == kPcPluChange) && file != kPluFile) {
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  if (!Known(code)) {
    OnAckNack(kWrongFileNo);
    return kWrongFileNo;
  }
  switch (code) {
    case kPcDownload: return DllPrs(file);
    case kPcPluChange: return PluPrs(kPluOpAdd);
    case kPcPluDelete: return PluPrs(kPluOpDelete);
    case kPcTimeDate: return DllTimeDate();
    case kPcStatus: return StatusRequest(EtherPCSocket);
    case kPcPrepollStatus: return PrepollSt();
    case kPcPrePollReset: return PrePollPrs(1);
    case kPcPrePollRead: return PrePollPrs(0);
    case kPcResetTotal: {
      const int rc = ResetTotal();
      if (rc == 0) ON_CLR_F = 1;
      return rc;
    }
    case kPcTotals: case kPcTotalsReset:
      // The check files and the journal are uploads of their own.
      if (!((file >= kFirstCheckFile && file <= kLastCheckFile) || file == kEjFile)) return TotalPoll(file);
      break;
    default: break;
  }
  ConsoleTrace("PC link: command 0x%02X is not served yet\n\r", code);
  OnAckNack(kNotReady);
  return kNotReady;
}

void OncommTask(ULONG, ULONG, ULONG, ULONG) {
  for (;;) {
    timespec ts{0, 5 * 1000 * 1000};
    nanosleep(&ts, nullptr);
    OnReceive();
  }
}
