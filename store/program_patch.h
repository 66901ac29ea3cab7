// Programming patches for key-script runs: set bytes of programmed records
// before a script plays, so a case can carry the programming it needs
// (taxes, options, PLUs) without the program-mode screens.
//
// One patch a line:
//   rec FILE RECORD OFFSET HEX...   bytes from OFFSET of record RECORD (from 0)
//                                   of record file FILE, e.g. "rec 31 0 0 00 82 50"
//   alloc OFFSET HEX...             bytes from OFFSET of the memory allocation, then
//                                   the memory is laid out anew (put these first);
//                                   "rec 55 0 OFFSET HEX..." is the same patch. The
//                                   changed record must pass the allocation's checks.
//   # comment                       (blank lines too)
#pragma once
#include <string>

// Applies one line; false with the reason when it is malformed or does not
// fit its record.
bool ApplyProgramLine(const std::string& line, std::string* error);
