/*
 * Keeps callbacks in a fixed table of atomic slots, claimed by compare-and-swap, so neither
 * installing nor calling takes a lock.
 */
#include "platform/net_watch.h"

#include <array>
#include <atomic>

namespace {
std::array<std::atomic<NetWatch>, kNetWatches> g_watches{};
}  // namespace

void AddNetWatch(NetWatch fn) {
  for (auto& w : g_watches) {
    NetWatch none = nullptr;
    if (w.load() == fn || w.compare_exchange_strong(none, fn)) return;
  }
}

void NetMayHaveChanged() {
  for (auto& w : g_watches)
    if (NetWatch fn = w.load(std::memory_order_acquire)) fn();
}
