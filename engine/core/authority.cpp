/*
 * Answers who may do what: it checks manager passwords, finds employees by code or Dallas
 * identifier and reads authority levels. IsManager collects an entry from the password box and
 * CheckManagerPass judges it by input kind, using PackCode, MakeAscii2Hexa and the two employee
 * searches. GetModeAccess first calls GetNowAuth, which refreshes the permission bytes in the
 * context that HasPerm tests, and for X/Z mode it can fall back to IsManager. Employee n and level
 * n are stored at record n - 1, so number 0 can mean nobody.
 */
#include "engine/core/authority.h"

#include <algorithm>
#include <cstring>

#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"

namespace {

constexpr char kManagerPasswordTitle[] = "MANAGER PASSWORD";
constexpr int kMgrPasswordMode = 249;  // the entry box's manager-password mode

// A view into the caller's buffer, not a copy: it changes with the next record read into that
// buffer.
const cashier_rec& Emp(const uint8_t* rec) { return *reinterpret_cast<const cashier_rec*>(rec); }

bool AllZero(const uint8_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

// Permissions of the authority copy: byte (from the first permission byte) and bit.
struct Perm {
  int byte;
  uint8_t bit;
};
constexpr Perm kPermXzMode{5, 0x20};   // "40. ALLOW ACCESSING X/Z MODE WITHOUT PASSWORD"
constexpr Perm kPermPgmMode{5, 0x40};  // "41. ALLOW ACCESSING PGM MODE WITHOUT PASSWORD"
constexpr Perm kPermSMode{7, 0x40};    // "39. ALLOW ACCESSING S MODE WITHOUT PASSWORD"

bool HasPerm(const remote_global* ctx, Perm p) { return ctx->aubAuth[kAuthPermBase + p.byte] & p.bit; }

int EmployeeCount() {
  const alloc_para* a = MemAllocRec();
  return a ? a->uwEmployees : 0;
}

}  // namespace

// The keyed number; false when it is not a number of at most nine digits.
bool KeyedNumber(const char* text, long* value) {
  const size_t n = strnlen(text, sizeof(key_event::acDigits));
  // Nine digits reach 999999999 at most, which fits even a 32-bit long; value is left unwritten on
  // failure.
  if (n == 0 || n > 9) return false;
  long v = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = v;
  return true;
}

bool PackCode(const char* text, uint8_t code[kOpCodeLen]) {
  const size_t n = strnlen(text, sizeof(key_event::acDigits));
  if (n == 0 || n > 2 * kOpCodeLen) return false;
  std::memset(code, 0, kOpCodeLen);
  for (size_t i = 0; i < n; ++i) {
    const char c = text[n - 1 - i];
    if (c < '0' || c > '9') return false;
    const int byte = kOpCodeLen - 1 - int(i / 2);
    // Fills from the last digit back, low nibble first: "123" puts 3 and 2 into byte 4 (0x23) and
    // 1 into byte 3 (0x01).
    code[byte] |= uint8_t((c - '0') << ((i % 2) ? 4 : 0));
  }
  return true;
}

int FindDallasClk(const uint8_t id[kDallasIdLen], uint8_t* rec) {
  // Without this, a zero id would match the first employee whose identifier field is all zero.
  if (AllZero(id, kDallasIdLen)) return 0;
  const int count = EmployeeCount();
  for (int n = 1; n <= count; ++n) {
    if (GetFileRec(F_CASHIER, uint16_t(n - 1), 1, rec) < 0) return kErrNoData;
    if (std::memcmp(Emp(rec).aubDallas, id, kDallasIdLen) == 0) return n;
  }
  return kErrNoData;
}

int FindSecretClk(const uint8_t* code, uint8_t* rec, int clockInCode) {
  if (AllZero(code, kOpCodeLen)) return kErrIncorrectCode;
  const int count = EmployeeCount();
  for (int n = 1; n <= count; ++n) {
    // A failed read ends the search with the same answer as a code nobody has.
    if (GetFileRec(F_CASHIER, uint16_t(n - 1), 1, rec) < 0) break;
    const cashier_rec& e = Emp(rec);
    if (std::memcmp(clockInCode ? e.aubClockIn : e.aubOpCode, code, kOpCodeLen) == 0) return n;
  }
  return kErrIncorrectCode;
}

int CheckManagerPass(remote_global*, const char* text, int kind) {
  uint8_t rec[kEmpRecSize];
  switch (kind) {
    case 0: {
      long keyed = 0;
      // Five is enough to tell four digits from more. The comparison is by value, so 0042 matches
      // a password of 42.
      const size_t n = strnlen(text, 5);
      if (n == 0 || n > 4 || !KeyedNumber(text, &keyed)) return kErrPassword;
      return keyed == OptBcdValue(smode::kManagerPassword) ? 1 : kErrPassword;
    }
    case 2:
    case 3: {
      uint8_t code[kOpCodeLen];
      if (!PackCode(text, code) || FindSecretClk(code, rec, 0) < 0) return kErrPassword;
      if (!(Emp(rec).ubFlags & kEmpManager)) return kErrPassword;
      // A manager whose record lacks the card flag gets kErrBadStatus, which tells that case from
      // an unknown code.
      return (Emp(rec).ubFlags & kEmpMgrMcr) ? 1 : kErrBadStatus;
    }
    case 4: {
      uint8_t id[kDallasIdLen];
      // The limit of one past the full length makes a longer text fail too, rather than pass as
      // its first digits.
      if (strnlen(text, 2 * kDallasIdLen + 1) != 2 * kDallasIdLen || MakeAscii2Hexa(text, kDallasIdLen, id) < 0)
        return kErrPassword;
      if (FindDallasClk(id, rec) <= 0 || !(Emp(rec).ubFlags & kEmpManager)) return kErrPassword;
      return (Emp(rec).ubFlags & kEmpMgrDallas) ? 1 : kErrBadStatus;
    }
    default:
      return kErrSystem;
  }
}

// The order decides: no password set grants at once, a mode outside the four refuses even a
// signed-on manager, and only then do the employee's flag and the password box count.
int IsManager(remote_global* ctx, int ask) {
  if (OptBcdValue(smode::kManagerPassword) == 0) return 1;
  // Mode-lock positions of the entry box's watch.
  uint8_t position;
  switch (GetXZReportMode()) {
    case kModeVoid: position = 0xC1; break;
    case kModeReg: position = 0xC3; break;
    case kModeX: position = 0xC4; break;
    case kModeZ: position = 0xC5; break;
    default: return 0;
  }
  if (ctx->swEmpNo > 0 && (Emp(ctx->aubEmpRec).ubFlags & kEmpManager)) return 1;
  if (!ask) return 0;
  Shell().SetModeWait(1);
  int granted = 0;
  for (;;) {
    char kind[2] = {};
    char entry[16] = {};
    if (GetNumInput(kManagerPasswordTitle, entry, sizeof entry, kind, 0, 0, 4, 1, position, 0, kMgrPasswordMode) < 0)
      break;
    const int rc = CheckManagerPass(ctx, entry, uint8_t(kind[0]));
    std::memset(entry, 0, sizeof entry);
    if (rc == 1) {
      granted = 1;
      break;
    }
    DispRegErr(ctx, rc);
  }
  // Both ways out of the loop, granted or box closed, come through here, so the mode wait set
  // above is released.
  Shell().SetModeWait(0);
  return granted;
}

uint8_t xNowAuth[kAuthRecSize];

int GetNowAuth(remote_global* ctx) {
  std::memset(xNowAuth, 0, sizeof xNowAuth);
  // Whatever the copy held grants nothing unless the level is read again now.
  auto revoke = [ctx] { std::memset(ctx->aubAuth, 0, sizeof ctx->aubAuth); };
  if (ctx->swEmpNo <= 0) {
    revoke();
    return 0;
  }
  cashier_rec e{};
  const int read = GetFileRec(F_CASHIER, uint16_t(ctx->swEmpNo - 1), 1, &e);
  if (read < 0) {
    revoke();
    return read;
  }
  const int level = BcdByte(e.ubAuthLevel);
  // A level outside 1 to 9 counts as none, which also keeps level - 1 from going negative in the
  // read below.
  if (level < 1 || level > 9) {
    revoke();
    return read;
  }
  const int rc = GetFileRec(F_AUTH_OPT, uint16_t(level - 1), 1, xNowAuth);
  if (rc < 0) {
    // Clears whatever a failed read may have left, so that no partial level can grant anything.
    std::memset(xNowAuth, 0, sizeof xNowAuth);
    revoke();
    return rc;
  }
  std::memcpy(ctx->aubAuth, xNowAuth, sizeof ctx->aubAuth);
  return rc;
}

int GetModeAccess(remote_global* ctx, int kind) {
  if (ctx->swEmpNo == 0) return 0;
  // The result can be ignored: on failure the context's permissions are all zero, and the tests
  // below refuse.
  GetNowAuth(ctx);
  const bool allowed = (kind == 1 && HasPerm(ctx, kPermXzMode)) || (kind == 2 && HasPerm(ctx, kPermPgmMode)) ||
                       (kind == 3 && HasPerm(ctx, kPermSMode));
  if (allowed) return 1;
  return kind == 1 ? IsManager(ctx, 1) : 0;
}

int GetXzPass(int kind, int level) {
  long value;
  if (kind == 0) value = OptBcdValue(smode::kXPassword);
  else if (level >= 0 && level <= 3) value = OptBcdValue(smode::kZPassword[level]);
  else value = OptBcdValue(smode::kZPassword[4]);
  return int(std::max(0L, value));
}

int HexaConv(const void* src, int len, void* dst, int toText) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (toText) {
    const auto* in = static_cast<const uint8_t*>(src);
    auto* out = static_cast<char*>(dst);
    for (int i = 0; i < len; ++i) {
      out[2 * i] = kDigits[in[i] >> 4];
      out[2 * i + 1] = kDigits[in[i] & 0x0F];
    }
    out[2 * len] = '\0';
    return 0;
  }
  auto nibble = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  const auto* in = static_cast<const char*>(src);
  // Decoded here first, so that a bad digit leaves dst untouched; this also limits len to 64 bytes
  // in this direction.
  uint8_t bytes[64];
  if (len < 0 || len > int(sizeof bytes)) return kErrWrongValue;
  for (int i = 0; i < len; ++i) {
    const int hi = nibble(in[2 * i]);
    if (hi < 0) return kErrWrongValue;  // also the end of a short text: nothing past it is read
    const int lo = nibble(in[2 * i + 1]);
    if (lo < 0) return kErrWrongValue;
    bytes[i] = uint8_t(hi << 4 | lo);
  }
  std::memcpy(dst, bytes, size_t(len));
  return 0;
}

int MakeHexa2Ascii(const uint8_t* src, int len, char* dst) { return HexaConv(src, len, dst, 1); }

int MakeAscii2Hexa(const char* src, int len, uint8_t* dst) { return HexaConv(src, len, dst, 0); }
