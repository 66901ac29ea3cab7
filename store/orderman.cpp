/*
 * Copies the handheld configuration in and out of the memory at pxOrdTempAlloc under one lock, and
 * turns its BCD start PLU into back-to-back number ranges for categories and locations.
 */
#include "store/orderman.h"

#include <cstring>
#include <mutex>

std::shared_mutex& OrdermanLock() {
  static std::shared_mutex lock;
  return lock;
}

int GetOrderman(orderman_rec* out) {
  std::shared_lock lock(OrdermanLock());
  if (pxOrdTempAlloc == nullptr) {
    std::memset(out, 0, sizeof *out);
    return -1;
  }
  std::memcpy(out, pxOrdTempAlloc, sizeof *out);
  return 0;
}

int GetOrdConfig(ord_config* out) {
  std::shared_lock lock(OrdermanLock());
  if (pxOrdTempAlloc == nullptr) {
    std::memset(out, 0, sizeof *out);
    return -1;
  }
  // xCfg comes first in orderman_rec, so the leading sizeof *out bytes are the head.
  std::memcpy(out, pxOrdTempAlloc, sizeof *out);
  return 0;
}

int PutOrderman(const orderman_rec& rec) {
  std::unique_lock lock(OrdermanLock());
  if (pxOrdTempAlloc == nullptr) return -1;
  const int rc = PutFileRec(F_ORDERMAN, 0, uint16_t(sizeof rec), &rec, sizeof rec);
  if (rc < 0) return rc;
  std::memcpy(pxOrdTempAlloc, &rec, sizeof rec);
  return 0;
}

int OrdCategCount(const ord_config& c) { return c.uwCategCnt == 0 ? kOrdCategs : c.uwCategCnt; }
int OrdLocCount(const ord_config& c) { return c.uwLocCnt == 0 ? kOrdLocs : c.uwLocCnt; }
int OrdCookTextCount(const ord_config& c) { return c.uwCookTxtCnt == 0 ? kOrdCookTexts : c.uwCookTxtCnt; }

uint64_t OrdPluNumber(const uint8_t code[kOrdCodeLen]) {
  uint64_t n = 0;
  for (int i = 0; i < kOrdCodeLen; ++i) {
    const int hi = code[i] >> 4, lo = code[i] & 0x0F;
    // Bytes 0x12 then 0x34 give 1234; a nibble above 9 counts as 0.
    n = n * 100 + uint64_t(hi > 9 ? 0 : hi) * 10 + uint64_t(lo > 9 ? 0 : lo);
  }
  return n;
}

void OrdNumberToCode(uint64_t number, uint8_t code[kOrdCodeLen]) {
  // Fills from the last byte, so short numbers get leading zeros and digits beyond 18 are dropped.
  for (int i = kOrdCodeLen - 1; i >= 0; --i) {
    const unsigned two = unsigned(number % 100);
    number /= 100;
    code[i] = uint8_t((two / 10) << 4 | (two % 10));
  }
}

ord_ranges OrdRanges(const ord_config& c) {
  const uint64_t start = OrdPluNumber(c.aubStartPlu);
  if (start == 0) return {};
  ord_ranges r{};
  r.ulCatStart = start;
  // Start 1000 with both counts 0 gives categories 1000 to 1019 and locations 1020 to 1069.
  r.ulCatEnd = start + uint64_t(OrdCategCount(c));
  r.ulLocStart = r.ulCatEnd;
  r.ulLocEnd = r.ulLocStart + uint64_t(OrdLocCount(c));
  return r;
}

ord_ranges OrdStoredRanges() {
  ord_config c;
  // On failure c is zeroed, so the ranges come out all 0.
  GetOrdConfig(&c);
  return OrdRanges(c);
}
