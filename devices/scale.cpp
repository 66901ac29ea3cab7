#include "devices/scale.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/serial_port.h"
#include "platform/settings.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/text_fmt.h"

uint8_t aubSclBuffer[kSclBufferSize];

namespace {

constexpr uint8_t kSoh = 0x01, kStx = 0x02, kEtx = 0x03, kEnq = 0x05, kAck = 0x06, kLf = 0x0A, kCr = 0x0D,
                  kDc1 = 0x11, kNak = 0x15, kCan = 0x18;
constexpr int kNakResult = 21;  // the answer asks for the command again
constexpr int kStatusReading = 5, kStatusTimeOut = 32;
constexpr int kAnswerMax = 30;
constexpr int kType1Naks = 3, kType2Naks = 10;
// A type-2 scale that refuses every conversation is given up after this
// many CAN restarts rather than asked for ever.
constexpr int kType2Cancels = 3;
constexpr int kPriceFrameLen = 9, kType2EchoLen = 21;
constexpr int kWeightChars = 6;
constexpr int kTextRoom = sizeof(key_event::acDigits);

int ScalePort() { return GetDevice(kDevScale, 0); }

void CopyText(char* dst, const std::string& text) {
  std::memset(dst, 0, kTextRoom);
  std::memcpy(dst, text.data(), std::min<size_t>(text.size(), kTextRoom - 1));
}

// The six weight characters at p without leading blanks and zeros, with a
// "0" before a leading point; -157 when no digit 1..9 is in them.
int UsaWeight(char* dst, const uint8_t* p) {
  std::string w(reinterpret_cast<const char*>(p), kWeightChars);
  const size_t first = w.find_first_not_of(" 0");
  w = first == std::string::npos ? std::string() : w.substr(first);
  if (!w.empty() && w[0] == '.') w.insert(w.begin(), '0');
  if (w.find_first_of("123456789") == std::string::npos) return kErrZeroWeight;
  CopyText(dst, w);
  return 0;
}

int UnitOf(uint8_t c) {
  switch (c) {
    case 'l': case 'L': return 1;
    case 'k': case 'K': return 2;
    case 'o': case 'O': return 3;
    default: return kErrScaleFail;
  }
}

// The price frame of types 2 and 5: STX, 0xC0, five digits, ETX, BCC.
void PriceFrame(int32_t price) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%05ld", long(price < 0 ? -(price % 100000) : price % 100000));
  aubSclBuffer[0] = kStx;
  aubSclBuffer[1] = 0xC0;
  std::memcpy(aubSclBuffer + 2, digits, 5);
  aubSclBuffer[7] = kEtx;
  aubSclBuffer[8] = GetBcc(aubSclBuffer, 7);
}

// A conversation with the scale on one port.
struct Talk {
  int port;
  int wait;
  key_event* item;
  int len = 0;

  int Send(const uint8_t* cmd, int n) {
    // The answer is read into the buffer the command may come from.
    uint8_t out[kSclBufferSize];
    std::memcpy(out, cmd, size_t(n));
    return SerialWrite(port, out, n, 0);
  }
  // Writes a command and, when waiting, reads the answer into aubSclBuffer:
  // 0, the write's error, or -45 on a time-out.
  int Exchange(const uint8_t* cmd, int n) {
    if (int rc = Send(cmd, n); rc < 0) return rc;
    if (!wait) return 0;
    item->ulSource = kStatusReading;
    std::memset(aubSclBuffer, 0, sizeof aubSclBuffer);
    len = SerialRead(port, aubSclBuffer, kAnswerMax, SclTimeoutMs());
    if (len > 0) return 0;
    len = 0;
    item->ulSource = kStatusTimeOut;
    item->swCode = -1;
    SerialDiscardInput(port);
    return kErrNotReady;
  }
  int Byte(uint8_t b) { return Exchange(&b, 1); }
  int Check(int type, int step, int saved = 0) {
    return wait ? ChkScl(item->acDigits, aubSclBuffer, len, type, step, saved) : 0;
  }
};

int ReadType0(Talk& t) {
  const uint8_t cmd[2] = {'W', kCr};
  if (int rc = t.Exchange(cmd, 2); rc < 0) return rc;
  return t.Check(0, 0);
}

int ReadType1(Talk& t) {
  for (int naks = 0;;) {
    if (int rc = t.Byte(kEnq); rc < 0) return rc;
    const int rc = t.Check(1, 0);
    if (rc < 0) return rc;
    if (rc != kNakResult) break;
    // A scale that keeps refusing is a failing scale, not a weight.
    if (++naks > kType1Naks) return kErrScaleFail;
  }
  if (int rc = t.Byte(kDc1); rc < 0) return rc;
  return t.Check(1, 1);
}

int ReadType2(Talk& t, int32_t price) {
  int step = 0, naks = 0, cancels = 0, saved = 0;
  for (;;) {
    int rc;
    if (step == 0) {
      PriceFrame(price);
      rc = t.Exchange(aubSclBuffer, kPriceFrameLen);
    } else if (step == 1) {
      rc = t.Byte(kEnq);
    } else {
      aubSclBuffer[0] = kStx;
      rc = t.Exchange(aubSclBuffer, kType2EchoLen);
    }
    if (rc < 0) return rc;
    rc = t.Check(2, step, saved);
    if (rc < 0) return rc;
    if (rc == kNakResult) {
      if (++naks > kType2Naks) {
        if (int w = t.Send(&kCan, 1); w < 0) return w;
        if (++cancels > kType2Cancels) return kErrScaleFail;
        naks = 0;
        step = 0;
      } else {
        step = 1;
      }
      continue;
    }
    if (step == 2) return rc;
    if (step == 1) saved = rc;
    ++step;
  }
}

int ReadType5(Talk& t, int32_t price) {
  PriceFrame(price);
  if (int rc = t.Exchange(aubSclBuffer, kPriceFrameLen); rc < 0) return rc;
  const int rc = t.Check(5, 1);
  // One answer only: a frame that does not check is a failed reading.
  return rc == kNakResult ? kErrScaleFail : rc;
}

}  // namespace

int SclTimeoutMs() { return int(SettingInt("scale.timeout_ms", 5000)); }

uint8_t GetBcc0(const uint8_t* data, int n) {
  uint8_t b = 0;
  for (int i = 0; i < n; ++i) b ^= data[i];
  return b;
}

uint8_t GetBcc(const uint8_t* data, int n) { return n > 1 ? GetBcc0(data + 1, n - 1) : 0; }

int SclType() {
  const int port = ScalePort();
  if (port == 0) return kErrInactive;
  return GetDeviceType(port) == 0 ? 0 : 1;
}

int ChkSclUsa(char* dst, const uint8_t* data, int len, int, int) {
  // Type 0: LF, six weight characters, the unit, then "S" and two status
  // bytes. Type 1 hands in its answer from the weight on, after a LF of its own.
  if (len < 1 + kWeightChars + 1 || data[0] != kLf) return kErrScaleFail;
  for (int i = 1 + kWeightChars; i + 2 < len; ++i) {
    if (data[i] != 'S') continue;
    if (data[i + 1] & 0x01) return kErrScaleMotion;
    if (data[i + 2] & 0x01) return kErrUnderWeight;
    if (data[i + 2] & 0x02) return kErrOverWeight;
    break;
  }
  if (int rc = UsaWeight(dst, data + 1); rc < 0) return rc;
  const int unit = UnitOf(data[1 + kWeightChars]);
  if (unit < 0) dst[0] = '\0';
  return unit;
}

int ChkScl(char* dst, const uint8_t* data, int len, int type, int step, int saved) {
  switch (type) {
    case 0:
      return ChkSclUsa(dst, data, len, type, step);
    case 1: {
      if (step == 0) {
        if (len >= 1 && data[0] == kNak) return kNakResult;
        return len >= 1 && data[0] == kAck ? 0 : kErrScaleFail;
      }
      if (len < 3 || data[0] != kSoh || data[1] != kStx) return kErrScaleFail;
      if (data[2] != 'S') return kErrScaleMotion;
      if (len >= 4 && data[3] == '-') return kErrUnderWeight;
      if (len >= 4 && data[3] == 'F') return kErrOverWeight;
      if (len < 4 + kWeightChars + 1) return kErrScaleFail;
      // The weight from the fifth byte as in a type-0 answer.
      uint8_t usa[kSclBufferSize] = {kLf};
      std::memcpy(usa + 1, data + 4, size_t(kWeightChars + 1));
      return ChkSclUsa(dst, usa, 1 + kWeightChars + 1, type, step);
    }
    case 2:
    case 5: {
      if (step == 0) {
        if (len >= 1 && (data[0] == kAck || data[0] == kNak)) return data[0] == kAck ? kAck : kNakResult;
        return kErrScaleFail;
      }
      if (step == 2) {
        if (len >= 1 && data[0] == kAck) return kErrScaleFail;
        return len >= 1 && data[0] == kCr ? saved : kNakResult;
      }
      const int n = type == 2 ? 19 : 7;
      const int at = type == 2 ? 20 : 7;
      if (len <= at || data[0] != kStx || (data[1] & 0x10) || GetBcc(data, n) != data[at]) return kNakResult;
      const char w[7] = {char(data[2]), char(data[3]), '.', char(data[4]), char(data[5]), char(data[6]), '\0'};
      for (int i = 0; i < 6; ++i)
        if (i != 2 && (w[i] < '0' || w[i] > '9')) return kNakResult;
      CopyText(dst, w);
      return (data[1] & 0x01) ? 2 : 1;
    }
    case 4: {
      const void* cr = std::memchr(data, kCr, size_t(len));
      if (cr == nullptr) return kNakResult;
      CopyText(dst, std::string(reinterpret_cast<const char*>(data), size_t(static_cast<const uint8_t*>(cr) - data)));
      return 2;
    }
    default:
      return kErrScaleFail;
  }
}

int OpScl(key_event* item, int wait, int* type_out, int32_t price) {
  const int port = ScalePort();
  if (port == 0) return kErrInactive;
  const int type = GetDeviceType(port);
  *type_out = type;
  std::memset(aubSclBuffer, 0, sizeof aubSclBuffer);
  SerialDiscardInput(port);
  Talk t{port, wait, item};
  switch (type) {
    case 0: return ReadType0(t);
    case 1: return ReadType1(t);
    case 2: return ReadType2(t, price);
    case 5: return ReadType5(t, price);
    default: return kErrInactive;
  }
}

int ScaleFunc(key_event* item, int32_t price, int mode) {
  if (mode != 0) return 0;
  int type = 0;
  item->ulSource = 0;
  const int rc = OpScl(item, 1, &type, price);
  if (rc < 0) return rc;
  return item->ulSource == kStatusReading ? rc : 0;
}
