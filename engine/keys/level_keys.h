// Keys that change how the following items are registered: price and
// keyboard levels, the report shift, modifiers, waste mode and the
// buy-one-get-one key; and the pop-back of the levels after an item or at
// the end of a transaction.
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

// Leaves waste mode: the mode bit and the waste line of the sale list go.
// Part of clearing the transaction variables.
void EndWasteMode(remote_global* ctx);

// Key handlers: PRICE LVL1..20 (170..189), KEYBD LVL1..5 (59..63), SHIFT
// CHANGE (80), MODIFIER1..10 (136..145), WASTE (242), BUY1 GET1 FREE (193).
int RegFuncKbdLevel(remote_global* ctx, key_event* ev);
int RegFuncModi(remote_global* ctx, key_event* ev);
int RegFuncPriLevel(remote_global* ctx, key_event* ev);
int RegFuncPromo(remote_global* ctx, key_event* ev);
int RegFuncShiftChange(remote_global* ctx, key_event* ev);
int RegFuncWaste(remote_global* ctx, key_event* ev);
