// The weight of the next (scaleable) PLU: tare by number or by hand, the
// weight from the scale or keyed by hand, held in the pending registration
// record; and the conversions between a weight in `R` form and the digit
// text of a key event. The SCALE key (engine/keys/scale_key.h) weighs
// through it, and so does the PLU registration of a scale PLU.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// Weight of the last reading (or the net weight after a tare), `R` form.
extern uint8_t xSclWeight[16];

// Tare and weight of the next item; 0 or a negative error. With the weight
// from the scale, *ev becomes the scale's event, its text the net weight.
// Also called by the PLU registration with the made-up event (sub-code
// -7778) of a scale PLU.
int RegFuncScaleSub(remote_global* ctx, key_event* ev);

// The event's digit text (a weight, with or without a point) into
// xSclWeight: 0, -157 for a zero weight, or an error of the text.
int MakeWgtInfo(key_event* ev);
// Drops every '.' from the event's text; with a point the digits after it
// become the event's decimals and the decimal-point flag is set.
void MngScaleInput(key_event* ev);
// Writes an `R` weight as digit text without a point: the integer part,
// then the fraction up to its last non-zero digit, whose count becomes the
// event's decimals. 0 or a conversion error.
int Float2Str(const uint8_t weight[16], key_event* ev);

// Reads the weight of an item into xSclWeight and lets the operator confirm
// it. Mode 0 asks (yes: take it, NO: -302, no answer: weigh again); mode
// -998 takes the weight keyed into item's text (ends with -157); another
// mode takes the first reading and shows it.
// Returns the unit (1 lb, 2 kg, 3 oz) or a negative error; a reading that
// gave no weight ends with its error, never with an earlier weight.
int RegScale(remote_global* ctx, key_event* item, int32_t price, int mode);
inline constexpr int kRegScaleKeyed = -998;  // RegScale's mode for a weight keyed by hand
