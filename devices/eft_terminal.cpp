// The authorisation exchange with the card terminal and the frame layer
// shared with the payment drivers (devices/eft_drivers.cpp).
#include "devices/eft_terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "platform/console.h"
#include "platform/kernel.h"
#include "platform/settings.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/reg_num.h"
#include "store/text_fmt.h"

// The send steps leave the ACK or NAK in this buffer and the receive steps assemble frames in it,
// so its content does not survive the next call; finished messages are copied out to the caller's
// own buffer.
uint8_t aubEFTBuffer[kEftBufLen];

namespace {

constexpr short kMediaCashOut = 32, kFirstMedia = 119, kLastMedia = 134;
constexpr int kDispEmployee = 133, kDispNotification = 208;
constexpr int kRequestTries = 3, kAnswerFailures = 3;

int EftPort() { return GetDevice(kDevEft, 0); }

int WaitMs(const char* key, long ticks) {
  const long ms = SettingInt(key, ticks * long(kTickMs));
  return int(std::clamp<long>(ms, 0, 24L * 3600 * 1000));
}

// Twelve digits of an amount, all '0' for 0.
void Amount12(uint8_t* dst, long value) {
  // The text is formatted aside because snprintf adds a NUL, which would overwrite the byte after
  // the field; 1234 gives 000000001234.
  char text[24];
  std::snprintf(text, sizeof text, "%012ld", value);
  std::memcpy(dst, text, 12);
}

int ReadOne(int port, uint8_t* dst) { return GetBytes232(port, dst, 1); }

}  // namespace

uint8_t get_lrc(const uint8_t* data, int len) {
  uint8_t x = 0;
  // Starts at 1 because STX is not part of the check; a len of 1 or less gives 0.
  for (int i = 1; i < len; ++i) x ^= data[i];
  return x;
}

int DelDle(uint8_t* dst, const uint8_t* src, int len) {
  int n = 0;
  for (int i = 0; i < len; ++i) {
    if (src[i] == kEftDle && i + 1 < len) {
      const uint8_t next = src[i + 1];
      if (next == kEftStx || next == kEftEtx || next == kEftAck || next == kEftDle || next == kEftNak) {
        dst[n++] = next;
        // Steps over the byte just kept, so the second DLE of a pair does not act on what follows:
        // 10 10 03 becomes 10 03.
        ++i;
        continue;
      }
    }
    dst[n++] = src[i];
  }
  return n;
}

// Layout: type at byte 2, reference at 3 to 5, three 12-digit amounts at 6, 18 and 30, ETX at 42
// and the check byte at 43. The fill with '0' comes first, so amounts that a case does not set
// read as zero.
void make_req(uint8_t out[kEftReqLen], short media, int amount, int amount2, int ref) {
  std::memset(out, '0', kEftReqLen);
  out[0] = kEftStx;
  out[1] = 'T';
  char text[8];
  std::snprintf(text, sizeof text, "%03d", ref % 1000);
  std::memcpy(out + 3, text, 3);
  const long a = amount, b = amount2;
  if (media == kMediaCashOut) {
    out[2] = 'C';
    Amount12(out + 18, b);
  } else if (a < 0) {
    // A negative amount is sent without its sign in the third field; the type 'R' carries the
    // direction.
    out[2] = 'R';
    Amount12(out + 30, -a);
  } else {
    out[2] = 'P';
    // With 1000 due, 1000 or 0 tendered sends 1000; 600 tendered sends 600; 1500 tendered sends
    // 1000 in the first field and the excess 500 in the second.
    if (a == b || b == 0) {
      Amount12(out + 6, a);
    } else if (a > b) {
      Amount12(out + 6, b);
    } else {
      Amount12(out + 6, a);
      Amount12(out + 18, b - a);
    }
  }
  out[42] = kEftEtx;
  out[43] = get_lrc(out, 43);
}

void send_resp_frame(uint8_t out[kEftRespLen]) {
  out[0] = kEftStx;
  out[1] = 'D';
  out[2] = '0';
  out[3] = '0';
  out[4] = kEftEtx;
  // The check byte must come last, since it covers the bytes set above: 44 xor 30 xor 30 xor 03
  // gives 47 in hexadecimal.
  out[5] = get_lrc(out, 5);
}

void ChkLineOperator(remote_global* ctx, char out[9]) {
  char name[13] = {};
  std::memcpy(name, ctx->acEmpName, sizeof ctx->acEmpName);
  std::string op;
  if (name[0] != '\0') {
    op = name;
  } else {
    char desc[kDescriptorSize] = {};
    GetDescriptors(kTblDispMsg, kDispEmployee, desc);
    char num[16];
    std::snprintf(num, sizeof num, "#%03d", int(ctx->swEmpNo));
    // At most four characters of the text plus "#007" for employee 7 fill the eight places
    // exactly.
    op = std::string(desc, strnlen(desc, 4)) + num;
  }
  // Pads a short operator with blanks and cuts a longer one, so the copy below always has eight
  // characters to read.
  op.resize(8, ' ');
  std::memcpy(out, op.data(), 8);
  out[8] = '\0';
}

void ChkLineMakeReq(uint8_t out[kChkLineReqLen], int key, int amount, int amount2, uint32_t cons, const char* op,
                    int reg, int store) {
  char text[64];
  out[0] = kEftStx;
  // Key 1 is sent as '1' whatever the sign; for the other key the sign chooses '3' or '2', because
  // the amounts below go out without it.
  out[1] = key == 1 ? '1' : amount < 0 ? '3' : '2';
  // Gives exactly 26 characters, as an int has at most ten digits. The number sent is the one
  // after cons, widened before the addition so that it cannot wrap; 999999 is followed by 000000.
  std::snprintf(text, sizeof text, "%010lld%010lld%06lu", std::llabs(amount), std::llabs(amount2),
                (unsigned long)((uint64_t(cons) + 1) % 1000000));
  std::memcpy(out + 2, text, 26);
  std::memcpy(out + 28, op, 8);
  std::snprintf(text, sizeof text, "%03d%04d", reg % 1000, store % 10000);
  std::memcpy(out + 36, text, 7);
  out[43] = kEftEtx;
  out[44] = get_lrc(out, 44);
}

int MakeDioneReq(uint8_t out[kDioneReqLen], int amount) {
  const long long value = std::llabs(amount);
  // More than seven digits would push the text past the nine bytes copied below. The sign moves
  // into the prefix: -1250 is sent as 120001250.
  if (value > 9999999) return kErrWrongValue;
  char text[16];
  std::snprintf(text, sizeof text, "%s%07lld", amount < 0 ? "12" : "11", value);
  out[0] = kEftStx;
  std::memcpy(out + 1, text, 9);
  out[10] = kEftEtx;
  out[11] = get_lrc(out, 11);
  return 0;
}

void DisplayOnlyMulti(remote_global* ctx, const char* text, int lines, int width, int seconds) {
  std::string box;
  for (int i = 0; i < lines; ++i) {
    if (i > 0) box += '\n';
    // Lines start at fixed offsets, so a NUL inside one line shortens only that line and the next
    // still begins at its own place.
    const char* line = text + size_t(i) * size_t(width);
    box.append(line, strnlen(line, size_t(width)));
  }
  char title[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kDispNotification, title);
  DspMessageBox(ctx, title, box.c_str(), uint8_t(std::clamp(seconds, 0, 255)));
  RefreshEvents(ctx);
}

// ---- Send and receive steps of the authorisation exchange ----

int out_cl(const uint8_t* data, int len) {
  const int port = EftPort();
  if (port <= 0) return kErrInactive;
  if (SerialWrite(port, data, len, 0) != 0) {
    // The port is set up again after a failed write, so that a repeated send starts on a fresh
    // port.
    InitSerialPort(port);
    return kErrNotReady;
  }
  return 0;
}

int out_cl_one(uint8_t byte) { return out_cl(&byte, 1); }

// Unlike EFTGetRes, this finds an ACK or NAK behind other bytes too. Each byte that arrives starts
// the wait anew, so the time limit is on silence and not on the whole call.
int get_res(const uint8_t* data, int len) {
  const int port = EftPort();
  if (int rc = out_cl(data, len); rc < 0) return rc;
  const int wait = WaitMs("eft.ack_ms", 7000);
  for (;;) {
    if (WaitSerData(port, wait) != 1) return kErrNotReady;
    while (ReadOne(port, aubEFTBuffer) == 1) {
      if (aubEFTBuffer[0] == kEftAck || aubEFTBuffer[0] == kEftNak) return aubEFTBuffer[0];
    }
  }
}

// pos is the index of the ETX, not a length: the sum covers data[1] to data[pos], and the check
// byte is read from data[pos + 1].
int chk_lrc(const uint8_t* data, int pos) {
  if (get_lrc(data, pos + 1) == data[pos + 1]) {
    out_cl_one(kEftAck);
    return 0;
  }
  out_cl_one(kEftNak);
  return kErrCrc;
}

int get_mess(uint8_t* buf, int ticks, int) {
  const int port = EftPort();
  if (port <= 0) return kErrInactive;
  const int wait = int(std::clamp<long>(long(ticks) * long(kTickMs), 0, 24L * 3600 * 1000));
  int have = 0, etx = -1;
  for (;;) {
    // No wait while the ring still holds bytes.
    if (GetReadCnt232(port) == 0 && WaitSerData(port, wait) != 1) {
      ConsoleTrace("getmess003, Offline ~~\n\r");
      return kErrOffLine;
    }
    // The first byte alone, then up to the byte after the first ETX: a
    // following frame stays in the ring for the next reception.
    int got = 0;
    // have > 1 stops the loop after the very first byte, so that it can be judged below as ACK,
    // STX or neither; got == 0 lets the next round go on from there.
    while (have < kEftBufLen && (got == 0 || have > 1) && !(etx >= 0 && have > etx + 1) &&
           ReadOne(port, aubEFTBuffer + have) == 1) {
      if (have > 0 && etx < 0 && aubEFTBuffer[have] == kEftEtx) etx = have;
      ++have;
      ++got;
    }
    ConsoleTrace("getmess002, uw_read=%d\n\r", got);
    if (have == 0) continue;
    // A late ACK before the answer is dropped and reception starts over with a full wait.
    if (aubEFTBuffer[0] == kEftAck) {
      have = 0;
      etx = -1;
      continue;
    }
    if (aubEFTBuffer[0] != kEftStx) {
      out_cl_one(kEftNak);
      return kErrWrongValue;
    }
    if (etx >= 0 && have > etx + 1) {
      // The check runs on the frame as received, before DelDle shortens it, because the check byte
      // covers the DLEs too. The length returned includes STX and ETX but not the check byte.
      if (int rc = chk_lrc(aubEFTBuffer, etx); rc < 0) return rc;
      std::memset(buf, 0, kEftBufLen);
      return DelDle(buf, aubEFTBuffer, etx + 1);
    }
    if (have >= kEftBufLen) {
      // A frame longer than the buffer is no frame of this terminal: its
      // rest is dropped with it.
      InitBufCounter(port);
      out_cl_one(kEftNak);
      return kErrWrongValue;
    }
  }
}

// ---- The authorisation exchange ----

int GoodCardInfo(remote_global* ctx, short media, int amount, int amount2) {
  if (amount == 0 && amount2 == 0) return 0;
  if (media != kMediaCashOut && (media < kFirstMedia || media > kLastMedia)) return 0;
  if (media != kMediaCashOut) {
    // Tenders go to the terminal only when their function key has the option set; otherwise 0 lets
    // the sale continue without it. The cash-out skips this test.
    if (!FkOn(ReadFuncKey(media), fk::misc::kConnectEft)) return 0;
  }
  const int port = EftPort();
  if (port <= 0) return kErrNotReady;

  const int ref = int(GetConsNo(ctx) % 1000);
  uint8_t req[kEftReqLen];
  make_req(req, media, amount, amount2, ref);
  // An answer left over from an earlier exchange must not decide this one.
  InitBufCounter(port);
  bool acked = false;
  for (int i = 0; i < kRequestTries && !acked; ++i) acked = get_res(req, kEftReqLen) == kEftAck;
  if (!acked) return kErrOffLine;

  static uint8_t msg[kEftBufLen];
  // get_mess takes ticks and multiplies them back, so a setting is rounded down to whole ticks:
  // 125 ms becomes 120 ms.
  const int answer_ticks = WaitMs("eft.answer_ms", 12000) / int(kTickMs);
  int failures = 0;
  for (;;) {
    const int len = get_mess(msg, answer_ticks, 1);
    if (len == kErrCrc || len == kErrWrongValue) {
      // Bad frames are counted over the whole exchange, and a good frame in between does not reset
      // the count. Silence is not retried: it ends the exchange below.
      if (++failures >= kAnswerFailures) return len;
      continue;
    }
    if (len < 0) return len;
    if (len < 2) continue;
    switch (msg[1]) {
      case '2':
      case '7':
      case 'A':
        return kErrOffLine;
      case 'D': {
        uint8_t resp[kEftRespLen];
        // The display request is acknowledged and shown, then the loop waits for the next message;
        // it does not decide the payment.
        send_resp_frame(resp);
        out_cl(resp, kEftRespLen);
        // Two lines of 20 characters from byte 2; bytes past the ETX are
        // blanks, never the rest of an older frame.
        char lines[41];
        for (int i = 0; i < 40; ++i) {
          const int at = 2 + i;
          // len - 1 is the index of the ETX, so only bytes before it count as text.
          const uint8_t c = at < len - 1 ? msg[at] : ' ';
          lines[i] = c == '\0' ? ' ' : char(c);
        }
        lines[40] = '\0';
        char first[21];
        std::memcpy(first, lines, 20);
        first[20] = '\0';
        DspNotification(ctx, first);
        DisplayOnlyMulti(ctx, lines, 2, 20, 2);
        break;
      }
      case 'T': {
        ctx->ubCardSts |= kCardStsAnswered;
        // Fields that the frame does not reach read as blanks.
        auto at = [&](int i) -> char { return i < len - 1 ? char(msg[i]) : ' '; };
        const char c1 = at(2), c2 = at(3);
        if ((c1 == '0' && c2 == '0') || (c1 == '0' && c2 == '8')) {
          char want[8];
          std::snprintf(want, sizeof want, "%03d", ref);
          // An approval counts only if it carries the reference this request was sent with, so an
          // answer to another transaction cannot approve this one.
          if (at(24) == want[0] && at(25) == want[1] && at(26) == want[2]) {
            std::snprintf(ctx->acEftMsg, sizeof ctx->acEftMsg, "APPROVED");
            ctx->ubCardSts = uint8_t((ctx->ubCardSts & ~kCardStsPending) | kCardStsApproved);
            return 0;
          }
          std::snprintf(ctx->acEftMsg, sizeof ctx->acEftMsg, "REF.# MISMATCH");
          return kErrEftMsg;
        }
        // A NUL in the code would end the message text early, so it is shown as a blank.
        std::snprintf(ctx->acEftMsg, sizeof ctx->acEftMsg, "DECLINED%c%c", c1 ? c1 : ' ', c2 ? c2 : ' ');
        return kErrEftMsg;
      }
      default:
        break;
    }
  }
}
