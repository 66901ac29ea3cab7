/*
 * Reads and changes single FTP fields inside one raw option record. Every call reads the record
 * afresh and nothing is cached; a setter changes its own bytes and writes the whole record back,
 * which keeps the other options as they were read.
 */
#include "reports/ftp/ftp_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "store/errors.h"
#include "store/record_files.h"

namespace {

constexpr int kRecordSize = 300;
// The fields adjoin: 64 + 30 = 94, 94 + 2 = 96, 96 + 10 = 106. A longer field would overwrite the
// next one.
constexpr int kAddressAt = 64, kPortAt = 94, kUserAt = 96, kPasswordAt = 106;

struct SmodeRecord {
  uint8_t bytes[kRecordSize] = {};
  int rc = 0;
  // A constructor cannot return the read error, so each user checks rc before touching bytes.
  SmodeRecord() { rc = GetFileRec(F_SMODE_OPT, 0, 1, bytes, sizeof bytes); }
};

std::string Text(int at, int len) {
  SmodeRecord r;
  if (r.rc < 0) return {};
  const uint8_t* p = r.bytes + at;
  const void* nul = std::memchr(p, 0, size_t(len));
  const size_t n = nul ? size_t(static_cast<const uint8_t*>(nul) - p) : size_t(len);
  return std::string(reinterpret_cast<const char*>(p), n);
}

int SetText(int at, int len, const std::string& text) {
  SmodeRecord r;
  if (r.rc < 0) return r.rc;
  std::memset(r.bytes + at, 0, size_t(len));
  std::memcpy(r.bytes + at, text.data(), std::min(text.size(), size_t(len)));
  return PutFileRec(F_SMODE_OPT, 0, 1, r.bytes, sizeof r.bytes);
}

}  // namespace

std::string FtpAddressField() { return Text(kAddressAt, kFtpAddressLen); }
std::string FtpUserField() { return Text(kUserAt, kFtpIdLen); }
std::string FtpPasswordField() { return Text(kPasswordAt, kFtpPasswordLen); }

std::string FtpPortDigits() {
  SmodeRecord r;
  if (r.rc < 0) return {};
  std::string digits;
  for (int i = 0; i < 4; ++i) {
    // The high nibble comes first: bytes 00 21 give 0, 0, 2, 1, and dropping the leading zeros
    // leaves "21".
    const int d = (r.bytes[kPortAt + i / 2] >> (i % 2 == 0 ? 4 : 0)) & 0x0F;
    if (d > 9) return {};
    if (d != 0 || !digits.empty()) digits += char('0' + d);
  }
  return digits.empty() ? "0" : digits;
}

int SetFtpAddressField(const std::string& text) { return SetText(kAddressAt, kFtpAddressLen, text); }
int SetFtpUserField(const std::string& text) { return SetText(kUserAt, kFtpIdLen, text); }
int SetFtpPasswordField(const std::string& text) { return SetText(kPasswordAt, kFtpPasswordLen, text); }

int SetFtpPort(long port) {
  if (port < 0 || port > 9999) return kErrRangeOver;
  SmodeRecord r;
  if (r.rc < 0) return r.rc;
  const int d[4] = {int(port / 1000), int(port / 100 % 10), int(port / 10 % 10), int(port % 10)};
  r.bytes[kPortAt] = uint8_t(d[0] << 4 | d[1]);
  r.bytes[kPortAt + 1] = uint8_t(d[2] << 4 | d[3]);
  return PutFileRec(F_SMODE_OPT, 0, 1, r.bytes, sizeof r.bytes);
}
