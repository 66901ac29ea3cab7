// The tail of a paid-order record (record file 96), after its item lines:
// the date and trailer lines its receipt printed (a recalled paid order
// prints them again), its kitchen order number and its employee.
#pragma once

inline constexpr int kPaidTailSize = 606;
inline constexpr int kPaidTailLines = 0, kPaidTailDate = 520, kPaidTailTrailer = 560, kPaidTailOrderNo = 600,
                     kPaidTailEmployee = 604;
