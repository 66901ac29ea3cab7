// Default text tables of the programmed data, copied into their record files
// at a first start and when the defaults are reloaded. Every record is a
// NUL-padded text of the given width; a full-width text has no terminator.
// Unused records are "" (never nullptr).
#pragma once

// Error texts: record n-1 holds the text of error -n.
extern const char* const axErrMsgConst[300];
// Display texts (DISP_MSG), numbered from 0.
extern const char* const axRegDisMsgConst[300];
// Descriptor texts of the system variables (questions, captions, titles), numbered from 0.
extern const char* const axDisMsgConst[300];
// Financial report line names (FINRPT_MSG): record n names financial counter n.
extern const char* const xFinMsgConst[250];
// Employee report line names (CLKRPT_MSG): record n names employee counter n.
extern const char* const xEmpMsgConst[123];

inline constexpr int kErrMsgLen = 32, kRegDisMsgLen = 28, kDisMsgLen = 44, kRptMsgLen = 20;
