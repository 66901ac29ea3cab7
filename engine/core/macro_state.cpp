/*
 * Defines the playback state that macros and delivery replays share, and finds or creates their
 * semaphore.
 */
#include "engine/core/macro_state.h"

std::atomic<uint16_t> uwMacLevel{0};
std::atomic<uint16_t> auwMacno[kMacroLevels] = {};
uint16_t auwMacIdx[kMacroLevels] = {};
std::atomic<uint16_t> uwDeliverCnt{0};
uint8_t aubDeliveryPlu[kDeliveryItems][9] = {};
uint16_t auwDeliveryCnt[kDeliveryItems] = {};

bool IsMacroPlaying() {
  // Read once, so that the range check and the index use the same level even if another task
  // changes it meanwhile.
  const uint16_t level = uwMacLevel;
  return level != 0 && level <= kMacroLevels && auwMacno[level - 1] != 0;
}

ULONG MacSem() {
  // The static initialiser runs once, even with several tasks calling; an existing semaphore is
  // reused.
  static const ULONG id = [] {
    ULONG sem = 0;
    if (sm_ident("MAC", 0, &sem) != ERR_OK) sm_create("MAC", 1, 0, &sem);
    return sem;
  }();
  return id;
}
