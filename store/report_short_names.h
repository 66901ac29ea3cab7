// Short names of the reports, shown where a report is chosen by number.
#pragma once

inline constexpr int kReportNameCount = 69;

// Report n at index n - 1; the shorter names are padded with blanks to 15
// characters.
extern const char* const apubRepName[kReportNameCount];
