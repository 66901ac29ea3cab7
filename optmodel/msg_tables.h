// The programmable texts' descriptors: the message kinds, the descriptor
// table that both message editors and the program listing walk, and the
// records of each text table.
#pragma once
#include <cstdint>

#include "optmodel/option_desc.h"

// Message kind codes: the index into axMsgPgm.
inline constexpr uint16_t kMsgLogo = 0, kMsgError = 1, kMsgSysDesc = 2, kMsgFinRpt = 3, kMsgEmpRpt = 4,
                          kMsgEndorse = 5, kMsgGuestLogo = 6, kMsgValid = 7, kMsgAlpha = 8;
// Entries of axMsgPgm, the last (file 0, no items) ending the table.
inline constexpr int kMsgPgmCount = 10;
// The descriptor of each message kind: its record file, item count, pages,
// captions and items. Kinds 0 and 5 to 7 are the message lines (title,
// justification, the lines); the table kinds have a title item and a text
// item whose offset is the record stride and whose size the text length.
extern const PgmDesc axMsgPgm[kMsgPgmCount];

// Descriptor texts of the table titles and of the error row label (a text
// with one number field).
inline constexpr int kDescErrTitle = 164, kDescErrLabel = 165, kDescSysTitle = 166, kDescFinTitle = 167,
                     kDescEmpTitle = 168;
inline constexpr const char* kAlphaTitle = "ALPHA TEXT MESSAGE";
// The alpha texts: records 291 to 300 of DISP_MSG, numbered 1 to 10.
inline constexpr int kAlphaFirst = 290, kAlphaLast = 299;
// The records a table kind shows, from its first (0 for another kind).
constexpr int MsgTableRecords(uint16_t kind) {
  switch (kind) {
    case kMsgError: return 220;
    case kMsgSysDesc: return 212;
    case kMsgFinRpt: return 196;
    case kMsgEmpRpt: return 123;
    case kMsgAlpha: return kAlphaLast - kAlphaFirst + 1;
    default: return 0;
  }
}
