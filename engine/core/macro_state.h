// The playback state of the keyboard macros and of a delivery replay. The
// register's macro module (engine/register/macro.h) plays them; the topics
// below it read whether one plays and keep a delivery's items here.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/kernel.h"

inline constexpr int kMacroLevels = 10;    // nesting depth
inline constexpr int kDeliveryItems = 48;  // remembered PLUs of a delivery account

// Playback state (RAM, cleared at every start). Level n (1..10) plays
// auwMacno[n - 1] at step auwMacIdx[n - 1]; uwMacLevel is the open level.
extern std::atomic<uint16_t> uwMacLevel;
extern std::atomic<uint16_t> auwMacno[kMacroLevels];
extern uint16_t auwMacIdx[kMacroLevels];
// Delivery replay: the items still to register, the account's remembered
// PLU codes and the quantity of each (0 = none).
extern std::atomic<uint16_t> uwDeliverCnt;
extern uint8_t aubDeliveryPlu[kDeliveryItems][9];
extern uint16_t auwDeliveryCnt[kDeliveryItems];

// A macro plays: a level is open and has a macro number. Safe from any task.
bool IsMacroPlaying();

// The "MAC" semaphore, held while a macro or a delivery replay plays.
ULONG MacSem();
