#include "devices/bitmap.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "devices/print.h"
#include "devices/serial_port.h"
#include "platform/kernel.h"
#include "platform/settings.h"
#include "platform/sram.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

constexpr uint8_t ESC = 0x1B, FS = 0x1C;
constexpr int kTypeGeneric1 = 17;
constexpr int kPortLogo = 16;       // bits 1-3: "LOGO SIZE (0-3)"
constexpr int kPortImageTbl = 100;  // bytes per port in the image table
// The offset table has room for 74 offsets; the last image needs the one
// after it for its length.
constexpr int kMaxImages = 73;

const char aubWaiting[] = "          ***  PLEASE WAIT  ***         ";

// Type of the printer on `port`, -1 when the port holds none.
int PrinterType(int port, uint8_t* logo = nullptr) {
  uint8_t p[kPortRecSize];
  if (port < 1 || port > 14 || GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, p) < 0 || p[kPortKind] != kDevPrinter)
    return -1;
  if (logo) *logo = uint8_t((p[kPortLogo] >> 1) & 0x07);
  return p[kPortType];
}

struct ImageStore {
  const uint8_t* base = nullptr;
  uint32_t bytes = 0;
  int count = 0;
};

// The image area of file 99 as the memory allocation gives it.
ImageStore Store() {
  ImageStore s;
  s.base = BitmapArea(&s.bytes);
  if (s.base != nullptr) s.count = std::min<int>(paxFileTab[F_BIT_MAP].used, kMaxImages);
  return s;
}

int CountSelected(const ImageStore& s, const uint8_t* selection) {
  return int(std::count_if(selection, selection + s.count, [](uint8_t b) { return b != 0; }));
}

// The port's image table; only the ports whose table lies before the
// receipt's image list have one.
uint8_t* ImageTable(int port) {
  if (port < 1) return nullptr;
  const uint32_t at = sysvar::kBitmapPortTbl + uint32_t(kPortImageTbl * port);
  return at + kPortImageTbl <= sysvar::kBitmapPrintList ? pxData + at : nullptr;
}

}  // namespace

int OutBitMap(int port, int n, int feed) {
  uint8_t logo = 0;
  const int type = PrinterType(port, &logo);
  if (type < 0) return kErrNotReady;
  uint8_t out[16];
  int len = 0;
  if (feed) out[len++] = '\n';
  if (type == kTypeGeneric1) {
    for (uint8_t b : {ESC, uint8_t('g'), uint8_t(n), uint8_t(0)}) out[len++] = b;
  } else {
    for (uint8_t b : {ESC, uint8_t('@'), ESC, uint8_t('{'), uint8_t(ubUDFlag ? 1 : 0), FS, uint8_t('p'), uint8_t(n), logo})
      out[len++] = b;
  }
  out[len++] = '\n';
  return WritePrtPacket(port, out, len, 0);
}

int SendBitmaps(int port, const uint8_t selection[kBitmapSelection], const BitmapProgress& progress) {
  const ImageStore s = Store();
  const int total = CountSelected(s, selection);
  remote_global* ctx = GetECRpxgp();
  uint8_t* table = ImageTable(port);
  const long gap_ms = SettingInt("printer.bitmap_gap_ms", 1000);
  int sent = 0;
  for (int i = 0; i < s.count && sent < total; ++i) {
    if (!selection[i]) continue;
    if (progress) progress(sent + 1, total);
    const uint32_t off = GetPgmU32(sysvar::kBitmapOffsets + 4u * uint32_t(i));
    const uint32_t next = GetPgmU32(sysvar::kBitmapOffsets + 4u * uint32_t(i + 1));
    const int len = int16_t(uint16_t(next) - uint16_t(off));
    int rc = len > 0 && uint64_t(off) + uint64_t(len) <= s.bytes ? 0 : kErrRangeOver;
    if (rc == 0) rc = WritePrtPacket(port, s.base + off, len, 0);
    if (rc < 0) {
      DispErr(ctx, rc);
      break;
    }
    ++sent;
    if (table) table[sent] = uint8_t(i + 1);
    if (gap_ms > 0) tm_wkafter(ULONG(gap_ms / 10));
  }
  if (table) table[0] = uint8_t(sent);
  return sent;
}

int BitMapDown(int port, const uint8_t selection[kBitmapSelection]) {
  const int type = PrinterType(port);
  if (type < 0) return kErrNotReady;
  const uint8_t count = uint8_t(CountSelected(Store(), selection));
  uint8_t head[5];
  int len = 0;
  if (type == kTypeGeneric1) {
    for (uint8_t b : {ESC, uint8_t('g'), uint8_t(0), count}) head[len++] = b;
  } else {
    for (uint8_t b : {ESC, uint8_t('@'), FS, uint8_t('q'), count}) head[len++] = b;
  }
  if (int rc = WritePrtPacket(port, head, len, 0); rc < 0) return rc;

  // The printer clears its image memory before it takes the images.
  const long wait_ms = std::clamp(SettingInt("printer.bitmap_wait_ms", 10000), 0L, 255000L);
  // A screen whose box closes itself after its seconds has waited already.
  const auto start = std::chrono::steady_clock::now();
  DspMessageBox(GetECRpxgp(), "", aubWaiting, uint8_t(std::max(1L, (wait_ms + 999) / 1000)));
  const long waited =
      long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  if (wait_ms > waited) tm_wkafter(ULONG((wait_ms - waited) / 10));
  // The progress form sends the images once the operator starts it.
  uint8_t chosen[kBitmapSelection];
  std::memcpy(chosen, selection, sizeof chosen);
  CreateProgress(static_cast<unsigned long>(port), chosen);
  static constexpr uint8_t kFeed[1] = {'\n'};
  return WritePrtPacket(port, kFeed, 1, 0);
}
