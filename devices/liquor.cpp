#include "devices/liquor.h"

#include <cstring>

#include "devices/device_layer.h"
#include "devices/scale.h"
#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/text_fmt.h"

std::atomic<uint8_t> ubCurLiqPort{0};

namespace {

// The port whose request's line the engine runs; 0 when none.
std::atomic<uint8_t> g_linePort{0};

constexpr uint8_t kStx = 0x02, kEtx = 0x03, kNak = 0x15, kDel = 0x7F;
constexpr int kLiqFrameMin = 4, kLiqFrameMax = 9;
constexpr int kLiqTake = 40;  // bytes one receive event takes from the ring

static_assert(sizeof(remote_global::acLiqReq) >= kLiqCodeRoom);
static_assert(kLiqFrameMax - 3 < kLiqCodeRoom);

// Answers the request of `port` when it still waits and the port is the
// LIQUOR port: 0 or the write's error; 9 with nothing sent.
int Answer(uint8_t port, uint8_t answer) {
  if (port == 0 || GetDevice(kDevLiquor, 0) != port) return 9;
  // Forgotten first: the request is answered once, even by two tasks.
  if (!ubCurLiqPort.compare_exchange_strong(port, 0)) return 9;
  return SerialWrite(port, &answer, 1, 0);
}

}  // namespace

int stLiqPrs(remote_global*, char* dst, const uint8_t* data, int len) {
  dst[0] = '\0';
  if (!IsRegMode()) return kErrWrongSequence;
  if (len < kLiqFrameMin || len > kLiqFrameMax || data[0] != kStx || data[len - 1] != kEtx) return kErrBadValue;
  const int bcc_at = len - 2;
  const int digits_end = data[len - 3] == kDel ? len - 3 : bcc_at;
  if (GetBcc0(data, digits_end) != (data[bcc_at] & 0x7F)) return kErrCrc;
  const int count = digits_end - 1;
  if (count <= 0) return kErrWrongValue;
  for (int i = 1; i < digits_end; ++i)
    if (data[i] < '0' || data[i] > '9') return kErrWrongValue;
  std::memcpy(dst, data + 1, size_t(count));
  dst[count] = '\0';
  return 1;
}

int AnsLiquor(uint8_t answer) {
  const uint8_t port = ubCurLiqPort.load();
  // Only the run of the request's own line answers it.
  if (port != g_linePort.load()) return 9;
  return Answer(port, answer);
}

void StartLiquorLine(remote_global* ctx) {
  const uint8_t port = ubCurLiqPort.load();
  const bool request = port != 0 && std::strncmp(ctx->acEntry, ctx->acLiqReq, sizeof ctx->acLiqReq) == 0;
  g_linePort = request ? port : 0;
}

void EndLiquorLine() {
  Answer(g_linePort.exchange(0), kNak);
}

int LiqInData(int port) {
  ubCurLiqPort = uint8_t(port);
  uint8_t raw[kLiqTake];
  const int got = GetBytes232(port, raw, kLiqTake);
  // A request is at most kLiqFrameMax bytes: what lies beyond the bytes
  // taken is no request, and must not spoil the next one.
  InitBufCounter(port);
  remote_global* ctx = GetECRpxgp();
  char code[kLiqCodeRoom];
  const int rc = stLiqPrs(ctx, code, raw, got);
  if (rc == 1) {
    std::memcpy(ctx->acLiqReq, code, sizeof code);
    // Refused by the engine (it shows why): the dispenser must not wait.
    if (PutTempSerialBuff(ctx, ctx->acLiqReq, int(std::strlen(ctx->acLiqReq))) != 0) Answer(uint8_t(port), kNak);
    return 0;
  }
  Answer(uint8_t(port), kNak);
  SetBuzzerSpot();
  char text[kDescriptorSize];
  GetDescriptors(500, rc, text);
  DspNotification(ctx, text);
  return 0;
}
