#include "engine/remote/pc_task.h"

#include <algorithm>
#include <cstring>

#include "engine/remote/pc_download.h"
#include "engine/remote/pc_poll.h"
#include "engine/remote/pc_upload.h"
#include "net/pc_ether.h"
#include "net/pc_link.h"
#include "platform/console.h"
#include "store/bcd.h"
#include "store/options.h"
#include "store/plu.h"

namespace {

constexpr int kWrongFileNo = -69;
constexpr uint16_t kPluFile = 83;
constexpr int kFirstCheckFile = 88, kLastCheckFile = 91, kJournalFile = 100, kInfoFile = 363;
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

}  // namespace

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
  switch (code) {
    case kPcDownload: return DllPrs(file);
    case kPcPluChange: return PluPrs(kPluOpAdd);
    case kPcPluDelete: return PluPrs(kPluOpDelete);
    case kPcTimeDate: return DllTimeDate();
    case kPcSendFile: return PcSendFileOn(file);
    case kPcClearJournal: return PcClearJournals();
    case kPcUpload: return file == kInfoFile ? UlPrs1(file) : UlPrs(file);
    case kPcUploadChecks: return UlChk(file, code);
    case kPcStatus: return StatusRequest(EtherPCSocket);
    case kPcPrepollStatus: return PrepollSt();
    case kPcPrePollReset: return PrePollPrs(1);
    case kPcPrePollRead: return PrePollPrs(0);
    case kPcResetTotal: {
      const int rc = ResetTotal();
      if (rc == 0) ON_CLR_F = 1;
      return rc;
    }
    case kPcTotals:
    case kPcTotalsReset:
      // The guest checks and the journal are read as they are; the totals
      // files after a collection.
      if ((file >= kFirstCheckFile && file <= kLastCheckFile) || file == kJournalFile)
        return PcReadFile(file, code == kPcTotalsReset);
      return TotalPoll(file);
    default:
      // A code that is no PC-link command is refused as a wrong file.
      ConsoleTrace("PC link: command 0x%02X is not a PC-link command\n\r", code);
      OnAckNack(kWrongFileNo);
      return kWrongFileNo;
  }
}

// Each pass waits inside the receiving routine (on the channel's bytes, or
// without a channel on a port change for a while), so passes follow each
// other with no pause of their own.
void OncommTask(ULONG, ULONG, ULONG, ULONG) {
  for (;;) OnReceive();
}
