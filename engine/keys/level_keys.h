// Keys that change how the following items are registered: keyboard
// levels, the report shift, modifiers and waste mode. The levels' state,
// their pop-back and the PRICE LVL keys are in engine/sale/levels.h, the
// buy-one-get-one key in engine/sale/promo_line.h.
#pragma once

struct remote_global;
struct key_event;

// Key handlers: KEYBD LVL1..5 (59..63), SHIFT CHANGE (80), MODIFIER1..10
// (136..145), WASTE (242).
int RegFuncKbdLevel(remote_global* ctx, key_event* ev);
int RegFuncModi(remote_global* ctx, key_event* ev);
int RegFuncShiftChange(remote_global* ctx, key_event* ev);
int RegFuncWaste(remote_global* ctx, key_event* ev);
