// SPLIT ITEM: one PLU line of the sale divided into the part that stays and
// a split-off part right after it, each with its share of the amount.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

inline constexpr int kCodeSplitItem = 211;
// Key event flags (high nibble): the line index is given in the sub-code.
inline constexpr uint8_t kSplitByLine = 0xB0;

// Set by the handheld-order code: the line to split is the last line of the
// table. Cleared by the split that uses it.
extern uint8_t ubOrdSplitLast;

// SPLIT ITEM (code 211): splits n whole units (hundredths under the
// split-check mark) off the chosen line. The index of the split-off line, or
// -32, -99, -67, -122, -5 and the errors of the input, the line look-up and
// the display text.
int RegFuncSplitItem(remote_global* ctx, key_event* ev);

// Divides the registration at `line` into a first line that keeps all but
// `m` (hundredths) and a second line of `m` at line + 1; amount, shown
// amount and multiplier are shared so that both add up to the values before.
// 0, -122 (m not below the registration's quantity) or -5 (no room in the
// item table, the guest check or the kitchen items); nothing changes on an
// error.
int SplitMulItem(remote_global* ctx, int line, int32_t m, int* newLine);

// value x num / den rounded "UP AT .5", the factor kept exact as a ratio.
// 0, or -51 when den is 0 or the result leaves 32 bits.
int GetMulResult(int64_t num, int64_t den, int32_t value, int32_t* out);

// Index of the first kitchen item of item line `line`, or -1.
int GetKpLoc(remote_global* ctx, int line);

// The split index, then advanced: 99, 98 .. 1, then 99 again.
int GetSplitIndex(remote_global* ctx);
