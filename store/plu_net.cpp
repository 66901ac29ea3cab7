#include "store/plu_net.h"

#include <atomic>

namespace {
std::atomic<PluSender> g_sender{nullptr};
}

void SetPluSender(PluSender sender) { g_sender.store(sender); }

int PluPro(int operation, int reg, int count, const void* records, int record_size, int no_fragment, int origin) {
  PluSender s = g_sender.load();
  if (s == nullptr) return 0;  // no network layer in this build: nothing to send
  return s(operation, reg, count, records, record_size, no_fragment, origin);
}
