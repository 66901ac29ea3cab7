/*
 * Scan codes queue here first in, first out under one mutex, with no size limit, until a reader
 * takes them. A push then calls the optional handler on the pushing thread.
 */
#include "platform/micom.h"

#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

struct Scan {
  uint8_t code;
  std::array<uint8_t, kMicomDataLen> data;
};

std::mutex g_mu;
std::deque<Scan> g_scans;
std::atomic<void (*)()> g_notify{nullptr};

}  // namespace

void MicomPushScan(uint8_t code, const uint8_t* data, size_t len) {
  Scan s{code, {}};
  // Longer data is cut to kMicomDataLen; shorter data keeps the zeros behind it.
  if (data) std::memcpy(s.data.data(), data, len < kMicomDataLen ? len : kMicomDataLen);
  {
    std::lock_guard lock(g_mu);
    g_scans.push_back(s);
  }
  // Called after the lock is released: a handler that reads the queue would otherwise deadlock on
  // g_mu.
  if (auto* notify = g_notify.load()) notify();
}

bool MicomReadScan(uint8_t* code, uint8_t data[kMicomDataLen]) {
  std::lock_guard lock(g_mu);
  if (g_scans.empty()) return false;
  *code = g_scans.front().code;
  std::memcpy(data, g_scans.front().data.data(), kMicomDataLen);
  g_scans.pop_front();
  return true;
}

void MicomClear() {
  std::lock_guard lock(g_mu);
  g_scans.clear();
}

bool MicomScanWaiting() {
  std::lock_guard lock(g_mu);
  return !g_scans.empty();
}

void MicomSetScanNotify(void (*handler)()) { g_notify = handler; }

void MicomWakeScan() {
  if (auto* notify = g_notify.load()) notify();
}
