// The custom report (65): the lines the owner programs, each a financial or
// time period total, a cut line or a subtotal of the lines above it.
#pragma once

inline constexpr int kCustomRptLines = 50;

// 1 when financial total `total` (0..249) has a count column, else 0.
int PrtRptCount(int total);
// 0 for financial totals 101 and 143 (no amount column), else 1.
int PrtRptAmount(int total);
// The first line a subtotal at `line` covers: the line after the nearest
// subtotal line above it, or 0; a read error's negative code.
int SrhSubtlStart(int line);
