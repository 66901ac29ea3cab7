// Payment drivers of the card terminal types: CHECKLINE (ENQ/ACK, a 45-byte
// request, a 46-byte result), INGENICO (the ENQ handshake only) and XCHEQUER
// (a 12-byte request and its answer).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/eft_terminal.h"
#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "platform/kernel.h"
#include "platform/settings.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/reg_num.h"

namespace {

// Two limits each serve two loops: kChkLineTries bounds the sends of the request and then the
// failed answers, kDioneTries the sends and then the receptions, so changing one moves both phases
// of that driver.
constexpr int kEnqTries = 3, kChkLineTries = 8, kDioneTries = 3;

// The default comes in ticks while the setting is in milliseconds: 600 ticks of 10 ms become 6000.
// The clamp to one day keeps the result within int and turns a negative setting into no wait.
int WaitMs(const char* key, long ticks) {
  const long ms = SettingInt(key, ticks * long(kTickMs));
  return int(std::clamp<long>(ms, 0, 24L * 3600 * 1000));
}
int AckWaitMs() { return WaitMs("eft.driver_ack_ms", 600); }
int AnswerWaitMs() { return WaitMs("eft.driver_answer_ms", 18000); }

}  // namespace

int EFTOut(const uint8_t* data, int len, int port) { return SerialWrite(port, data, len, 0); }
int EFTOutOne(uint8_t byte, int port) { return EFTOut(&byte, 1, port); }
int EFTCommOut(const uint8_t* data, int len, int port, int socket) {
  return socket <= 0 ? EFTOut(data, len, port) : kErrNotReady;
}
int GetCommBytes(int port, uint8_t* buf, int max, int socket) {
  return socket <= 0 ? GetBytes232(port, buf, max) : 0;
}

// ACK or NAK counts only as the very first byte back. After any other first byte the loop just
// collects until the line has been silent for one full wait, and then returns kErrOffLine; every
// arrival restarts that wait.
int EFTGetRes(int port, const uint8_t* data, int len) {
  if (int rc = EFTCommOut(data, len, port, 0); rc < 0) return rc;
  const int wait = AckWaitMs();
  int have = 0;
  while (WaitSerData(port, wait) == 1) {
    if (have < kEftBufLen) {
      have += GetCommBytes(port, aubEFTBuffer + have, 1, 0);
      if (have == 1 && (aubEFTBuffer[0] == kEftAck || aubEFTBuffer[0] == kEftNak)) return aubEFTBuffer[0];
    } else {
      // Past the buffer: taken off the line and dropped until it falls silent.
      InitBufCounter(port);
    }
  }
  return kErrOffLine;
}

int EFTGetOneByte(int port, uint8_t expected) {
  if (WaitSerData(port, AckWaitMs()) != 1) return kErrOffLine;
  uint8_t b = 0;
  if (GetCommBytes(port, &b, 1, 0) != 1) return kErrSystem;
  return b == expected ? b : kErrWrongValue;
}

// Bytes before STX are skipped, and the message is complete with the one byte that follows the
// first ETX. Bytes behind that check byte stay unread for the next call.
int EFTGetMess(int port, uint8_t* buf) {
  const int wait = AnswerWaitMs();
  int have = 0, etx = -1;
  while (WaitSerData(port, wait) == 1) {
    uint8_t b = 0;
    while (GetCommBytes(port, &b, 1, 0) == 1) {
      if (have == 0 && b != kEftStx) continue;
      if (have >= kEftBufLen) {
        // A message that has not ended within the buffer is never completed.
        InitBufCounter(port);
        // have stays at kEftBufLen, so every later byte lands here again and the call can end only
        // by silence, with kErrOffLine.
        break;
      }
      aubEFTBuffer[have] = b;
      // Tested before the ETX comparison, so a check byte that happens to equal ETX still ends the
      // message.
      if (etx >= 0) {
        std::memcpy(buf, aubEFTBuffer, size_t(have + 1));
        return have + 1;
      }
      if (b == kEftEtx) etx = have;
      ++have;
    }
  }
  return kErrOffLine;
}

// len counts the check byte itself, so the sum runs over data[1] to data[len - 2]; for a 46-byte
// result that is bytes 1 to 44, compared with byte 45.
int EFTChkLrc(const uint8_t* data, int len, int port) {
  if (len >= 2 && get_lrc(data, len - 1) == data[len - 1]) {
    EFTOutOne(kEftAck, port);
    return 0;
  }
  EFTOutOne(kEftNak, port);
  return kErrCrc;
}

int EFTWaitAck(const uint8_t* data, int len, int port) {
  const int rc = EFTGetRes(port, data, len);
  if (rc == kEftAck) return 0;
  if (rc == kEftNak) EFTOutOne(kEftNak, port);
  return kErrNotReady;
}

int EFTInfo(remote_global* ctx, unsigned char key, int amount, int amount2, unsigned char* type) {
  ctx->ubEftSts &= uint8_t(~(kCardStsPending | kCardStsApproved));
  const int port = GetDevice(kDevEft, 0);
  if (port <= 0) return kErrInactive;
  // A missing second amount means the same as the first, so the zero test below is true only when
  // nothing at all is to be paid.
  if (amount2 == 0) amount2 = amount;
  if (amount == 0 && amount2 == 0) return 0;
  RefreshEvents(ctx);
  const int t = GetDeviceType(port);
  if (type != nullptr) *type = uint8_t(t < 0 ? 0 : t);
  switch (t) {
    case kEftCheckLine:
      return EFTCheckLine(ctx, port, key, amount, amount2);
    case kEftIngenico:
      return EFTIngen(ctx, port, key, amount);
    case kEftXchequer:
      return EFTDione(ctx, port, key, amount, amount2);
    default:
      return kErrInactive;
  }
}

int EFTCheckLine(remote_global* ctx, int port, int key, int amount, int amount2) {
  if (key != 1 && key != 2) return kErrEftTransKey;
  static constexpr uint8_t kEnq[] = {kEftEnq};
  int rc = 0;
  // The terminal must acknowledge an ENQ before the request is sent; the first ACK ends the tries.
  for (int i = 0; i < kEnqTries; ++i)
    if ((rc = EFTWaitAck(kEnq, 1, port)) == 0) break;
  if (rc < 0) return rc;
  if (amount2 == 0) amount2 = amount;
  if (amount == 0 && amount2 == 0) return 0;

  char op[9];
  ChkLineOperator(ctx, op);
  uint8_t req[kChkLineReqLen];
  ChkLineMakeReq(req, key, amount, amount2, GetConsNo(ctx), op, GetRegNum(), int(OptBcdValue(smode::kStoreNo) % 10000));
  for (int i = 0; i < kChkLineTries; ++i)
    if ((rc = EFTWaitAck(req, kChkLineReqLen, port)) == 0) break;
  if (rc < 0) return rc;

  static uint8_t msg[kEftBufLen];
  int last = kErrOffLine;
  // Only silence, a bad check byte or an unknown length use up a try, and the last such error is
  // what the caller gets.
  for (int counted = 0; counted < kChkLineTries;) {
    const int len = EFTGetMess(port, msg);
    if (len < 0) {
      last = len;
      ++counted;
      continue;
    }
    if (EFTChkLrc(msg, len, port) < 0) {
      last = kErrCrc;
      ++counted;
      continue;
    }
    // EFTChkLrc has already acknowledged this short message; it carries no result, so the wait
    // goes on without spending a try.
    if (len == 6) continue;
    if (len != kChkLineResLen) {
      // A well-formed message of no length this exchange knows.
      last = kErrWrongValue;
      ++counted;
      continue;
    }
    if (msg[1] != '0' || msg[2] != '0') return kErrCard;
    ctx->ubEftSts = uint8_t((ctx->ubEftSts & ~kCardStsPending) | kCardStsApproved);
    char text[21];
    // The 20 characters at bytes 19 to 38 have no NUL of their own, so one is added before they
    // are printed as a string.
    std::memcpy(text, msg + 19, 20);
    text[20] = '\0';
    std::snprintf(ctx->acEftMsg, sizeof ctx->acEftMsg, "#%s", text);
    return 0;
  }
  return last;
}

int EFTIngen(remote_global*, int port, int, int) {
  int rc = 0;
  for (int i = 0; i < kEnqTries; ++i) {
    EFTOutOne(kEftEnq, port);
    if ((rc = EFTGetOneByte(port, kEftAck)) == kEftAck) break;
  }
  if (rc < 0) return rc;
  // No payment message is defined for this terminal.
  return kErrCard;
}

int EFTDione(remote_global* ctx, int port, int, int, int amount2) {
  uint8_t req[kDioneReqLen];
  if (int rc = MakeDioneReq(req, amount2); rc < 0) return rc;
  int rc = 0;
  // EFTGetRes returns a NAK as a positive byte, so success is tested against ACK and not by sign.
  for (int i = 0; i < kDioneTries; ++i)
    if ((rc = EFTGetRes(port, req, kDioneReqLen)) == kEftAck) break;
  if (rc != kEftAck) return kErrNotReady;
  DspNotification(ctx, "PLEASE CHECK SIGNATURE");

  static uint8_t msg[kEftBufLen];
  int len = 0;
  // A failed check has already been answered with NAK by EFTChkLrc, and the next pass reads
  // another message; the request itself is not sent again.
  for (int i = 0; i < kDioneTries; ++i) {
    len = EFTGetMess(port, msg);
    rc = len < 0 ? len : EFTChkLrc(msg, len, port);
    if (rc == 0) break;
  }
  if (rc < 0) return rc;
  if (len >= 3 && msg[1] == '0' && msg[2] == '0') {
    DspNotification(ctx, "TRANSACTION SUCCESSFUL");
    return 0;
  }
  DspNotification(ctx, "TRANSACTION FAILURE");
  return kErrCancelled;
}
