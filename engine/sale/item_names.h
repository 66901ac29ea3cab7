// Item names, two-part text lines, compulsory validation checks and the
// kitchen side of corrections: small services shared by the itemizer, the
// sale list, receipts, kitchen slips and the tender.
#pragma once
#include <cstdint>

#include "engine/paper/print_text.h"

struct remote_global;

inline constexpr int kPluNameLen = 20;   // a PLU line's name, without its terminator

// Writes the 20-character name of a PLU line and a terminator (21 bytes)
// into `name`. `source` is a PLU record (9-byte code, then the descriptor).
// n 1..99: the name of group n; 9999: the descriptor padded with spaces;
// anything else: the descriptor, or display text 20 ("PLU#") and the code
// when it has none.
// 0, or the error of the group record read (the name is then empty).
int MkPluName(remote_global* ctx, const uint8_t* source, char* name, int n);

// Descriptor (20 characters and a terminator) of the PLU with the 9-byte
// code `code`, looked up as a keyed PLU would be. 0, or the look-up's error.
int GetPluName(remote_global* ctx, const uint8_t* code, char* name);

// The validation text: `length` characters of `text` on the left, the
// amount in system decimals on the right, in 34 columns. Marks the text
// ready and records the own context's consecutive number.
void MakeValidMsg(const char* text, int length, int32_t amount);

// Length of `text` cut to `n` characters: never more than the text's
// length, never less than 0, and nothing before the text is read.
int ValidMsgLen(const char* text, int n);

// Non-zero when function code `code` (validation kind `kind`) requires a
// compulsory validation; with `arm` non-zero the validation is then marked
// as pending.
int ChkValidStatus(int code, int kind, int arm);

// The same for a tender key, with the sale's destination and tax
// exemption (which may replace the validation text and kind).
int ChkTendValid(remote_global* ctx, int code);

// Records the kitchen side of a correction of lines `from`..`to`-1 at the
// end of a correction pass. 0, or a negative error (-5 "BUFFER FULL").
int MngKpCorr(remote_global* ctx, int from, int to);

// Settles the misc-tender-required flag for a corrected tip line.
void CheckCompFlags(remote_global* ctx, int line);
