// Sale posting: one tender of a sale into the context's report counters
// (media, net sale, taxes, guests, destinations, tips, training, void,
// daily totals) and the time-period totals kept in the context's own copies
// of the timely files while a sale is tendered.
#pragma once
#include <cstdint>

#include "engine/totals/report_kinds.h"

struct remote_global;

// Posts one tender: A the applied amount, B the balance left, C the change,
// D the deposit applied (B and D are not posted), K the key code; negate is
// passed to every counter.
// Runs under "RPUP". Its time totals wait in the context for the posting
// that commits the sale (PostTimelyPend). 0, or an error of the tax
// computation, with nothing posted.
int MemUpdate(remote_global* ctx, int32_t A, int32_t B, int32_t C, int32_t D, int K, uint8_t negate);

// Time-period totals kinds: 8 time periods, 9..18 destinations 1..10 by
// time, 19..22 check tracks 1..4 by time.
inline constexpr int kTimelyTime = 8, kTimelyDest1 = 9, kTimelyTrack1 = 19, kTimelyLast = 22;

// Adds amount and count into record `record` of the context's copies of a
// timely kind at every enabled level: 1, -69 for an unknown kind, -51 for a
// record beyond the file, or a BCD error.
int UpTimely(remote_global* ctx, int32_t amount, int32_t count, int record, int kind);
// UpTimely for every flagged period (flags: kMaxTimePeriods bytes); kind 8
// also adds into the custom report lines of the time kind whose period is
// flagged. Nothing in training; negate set negates count and amount.
// `balance` is taken for the callers' sake and not posted. 0, or the first
// error of UpTimely or of a custom line (it stops there).
int AdTimely(remote_global* ctx, int32_t count, int32_t amount, int32_t balance, const uint8_t* flags, int kind,
             uint8_t negate);
// dir 0: the SRAM timely totals into the context's copies (marking them
// current for the next posting); otherwise the copies back into the SRAM
// inside the power-fail guard.
void CopyTimely(remote_global* ctx, int dir);
// Adds the time totals the sale's tenders left in the context into its
// timely copies for the flagged periods, and clears them; ReportUpdate runs
// it under "RPUP" with the copies current. 0, or the first error of AdTimely.
int PostTimelyPend(remote_global* ctx, const uint8_t* periods);
