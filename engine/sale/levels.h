// The levels the following items are registered at (price, screen and
// keyboard levels, the modifiers, the kitchen period override), their
// pop-back after an item or at the end of a transaction, and the PRICE LVL
// keys that choose the price level. The other level keys are in
// engine/keys/level_keys.h.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// Kinds of level that IsValidLevel and CheckLevels pop back.
inline constexpr int kLevelScreenKbd = 0, kLevelPrice = 1, kLevelModifier = 2, kLevelKpPeriod = 3;

// 1 when the key with function code `code` lets the level of `kind` pop
// back, 0 when the level stays for the next item.
int IsValidLevel(int code, int kind);

// Puts the levels, the modifiers and the kitchen period override back to
// their defaults as the level options ask. `end` non-zero after the last
// item of a transaction; `full` non-zero also treats the price level and
// sets ctx->ubLevelsChanged when anything changed; `code` is the key just
// handled. 0, or -1 when a level option holds the value 3.
int CheckLevels(remote_global* ctx, int end, int full, int code);

// The employee's default screen level (0..999) from a CASHIER record.
int GetClerkScreen(const uint8_t* rec);

// Key handler: PRICE LVL1..20 (170..189).
int RegFuncPriLevel(remote_global* ctx, key_event* ev);
