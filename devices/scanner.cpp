#include "devices/scanner.h"

#include <cstring>

#include "devices/serial_rx.h"
#include "platform/kernel.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/shell_state.h"

namespace {

constexpr uint8_t kLf = 0x0A, kCr = 0x0D;
constexpr int kScanTake = 800;  // bytes one receive event takes from the ring

ScanEntryHook g_scanEntry = nullptr;

bool Digit(uint8_t c) { return c >= '0' && c <= '9'; }

// Discards what the port received.
void Drain(int port) {
  uint8_t junk[kScanTake];
  GetBytes232(port, junk, kScanTake);
  InitBufCounter(port);
  InitSerialPort(port);
}

}  // namespace

void SetScanEntryHook(ScanEntryHook hook) { g_scanEntry = hook; }

int NumberCheck(remote_global*, const char* text, int len) {
  for (int i = 0; i < len; ++i)
    if (!Digit(uint8_t(text[i]))) return kErrWrongValue;
  return 1;
}

int stObrPrs(remote_global* ctx, char* dst, const uint8_t* data, int len, int* next) {
  dst[0] = '\0';
  const void* cr = len > 0 ? std::memchr(data, kCr, size_t(len)) : nullptr;
  if (cr == nullptr) return -301;
  const int end = int(static_cast<const uint8_t*>(cr) - data);  // index of the CR
  *next = end + 1;
  const int start = data[0] == kLf ? 1 : 0;
  const int n = end + 1 - start;
  if (n > kObrFrameMax) return -302;
  const uint8_t* f = data + start;
  int from = 1, count = n - 2;  // the characters between the letter and the CR
  switch (n > 1 ? f[0] : 0) {
    case 'A':
      break;
    case 'E':
      if (n == 8) --count;
      break;
    case 'F':
      if (f[1] == 'F') {
        from = 2;
        --count;
      }
      break;
    default:
      // No known letter: the code is what follows the last non-digit.
      from = n - 1;
      while (from > 0 && Digit(f[from - 1])) --from;
      count = n - 1 - from;
      break;
  }
  if (count <= 0) return kErrWrongValue;
  if (NumberCheck(ctx, reinterpret_cast<const char*>(f + from), count) != 1) return kErrWrongValue;
  std::memcpy(dst, f + from, size_t(count));
  dst[count] = '\0';
  return 1;
}

int ObrInData(int port) {
  remote_global* ctx = GetECRpxgp();
  // A box is open or a key runs: the scan would reach the wrong screen.
  if (Shell().DisplayBusy() != 0 || ubObrSm == 2) {
    Drain(port);
    return 0;
  }
  // A code the GUI has not taken yet gives way to the new one.
  if (ubObrSm != 0) ReleaseObrSm();
  if (const int rc = WaitSemaphore4Obr(); rc != 0) {
    Drain(port);
    return rc;
  }
  // Until the line is handed off this task works in the engine: a key
  // waits for it rather than taking the lock as a stale scanner hold.
  ubObrSm = 2;
  uint8_t raw[kScanTake];
  const int got = GetBytes232(port, raw, kScanTake);
  InitBufCounter(port);
  InitSerialPort(port);
  char code[kObrCodeRoom];
  int next = 0;
  // Bytes after the first frame of the read are not kept.
  if (stObrPrs(ctx, code, raw, got, &next) != 1) {
    ReleaseObrSm();
    return 0;
  }
  // Under the key lock, and only for a good code: the keyed digits are
  // the engine's.
  if (g_scanEntry) g_scanEntry(ctx);
  ubObrSm = 1;
  // A code the engine refuses would hold the lock with nothing to run.
  if (PutTempSerialBuff(ctx, code, int(std::strlen(code))) != 0) {
    ReleaseObrSm();
  }
  return 0;
}
