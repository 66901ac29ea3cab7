// Keys that change how the following items are registered: price and
// keyboard levels, the report shift, modifiers, waste mode and the
// buy-one-get-one key; and the pop-back of the levels after an item or at
// the end of a transaction.
#pragma once
#include <cstdint>

struct remote_global;

// The key handlers are declared with the others in engine/core/handlers.h:
// RegFuncPriLevel (PRICE LVL1..20, 170..189), RegFuncKbdLevel (KEYBD
// LVL1..5, 59..63), RegFuncShiftChange (80), RegFuncModi (MODIFIER1..10,
// 136..145), RegFuncWaste (242) and RegFuncPromo (BUY1 GET1 FREE, 193).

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

// Leaves waste mode: the mode bit and the waste line of the sale list go.
// Part of clearing the transaction variables.
void EndWasteMode(remote_global* ctx);
