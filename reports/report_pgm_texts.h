// Captions of the custom and string report editors, shared with the
// program listings that print the same records.
#pragma once

inline constexpr const char* CustomMenu[] = {"CUSTOM REPORT PROGRAMMING", "#", "RPT #", "TTL #", "RED", "+/-",
                                             "DESCRIPTOR"};
// The sign of a custom report line, by bits 2-3 of its flags.
inline constexpr const char* xCustomPlusMenu[] = {"NONADD", "+(ADD)", "-(SUB)"};

inline constexpr const char* StringMenu[] = {"STRING REPORT#%d PROGRAMMING", "STRING REPORT#", "DESCRIPTOR", "#",
                                             "X/Z", "RPT LVL (1-5)", "RPT #", "DESCRIPTOR", "PROMPT"};
// The kind of a string report step.
inline constexpr const char* StringXnZ[] = {"X", "Z", "CURRENT"};
