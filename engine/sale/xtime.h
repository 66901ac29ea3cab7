// The X/TIME key: a quantity for the next PLU, a split price (3 X/TIME
// 2 X/TIME sells 3 priced as a pack of 2) or, with multiple multiplication,
// a quantity multiplied again.
#pragma once

struct remote_global;
struct key_event;

// Digits and X/TIME set the pending multiplier (digits without a point
// count whole units: "3" is 3.00); a second X/TIME sets the divisor or
// multiplies. Without digits it opens the information screen. 0, or -51
// (more than 5 digits or 3 decimals, or a zero quantity), -26 (over the
// quantity limit), -67 (a divisor is pending), -100 (split pricing not
// allowed) or a BCD error; a refusal leaves the pending values as they were.
int RegFuncXTime(remote_global* ctx, key_event* key);

// The X/TIME information screen; keys that waited behind it are dropped.
int XTimeDisplayMain();
