// Page layouts of the option editors: which rows each page of a function
// key's or a system option group's form has, and what control each row
// gets. Constant program data, never stored in the battery-backed memory.
//
// A layout row is 9 pages of 12 entries: entry 12p is the page mode of page
// p, entries 12p + 1 to 12p + 11 the row kinds of its rows 1 to 11.
// `FuncOpt_data` holds one row per function code (row c - 1 for code c),
// `PgmOpt_data` one per option group code (the record file number of its
// option record; 2 for the hash options). The order in which the function
// keys are offered is `FuncNumInfo` (optmodel/func_key_list.h).
#pragma once
#include <array>
#include <cstdint>

#include "optmodel/option_desc.h"

inline constexpr int kLayoutPages = 9;
inline constexpr int kLayoutPageEntries = 12;
inline constexpr int kLayoutEntries = kLayoutPages * kLayoutPageEntries;
using LayoutRow = std::array<uint16_t, kLayoutEntries>;

// Page modes (entry 12p).
enum PgmPageMode : uint16_t {
  kPageNone = 0,    // page 0: not programmable; pages 1..8: no such page
  kPageSingle = 1,  // page 0: one page without tabs
  kPageTabbed = 2,  // a tab of its own
  kPageMacro = 3,   // page 0: a macro key, programmed in the macro key editor
};

// Row kinds (entries 12p + 1 ...).
enum PgmRowKind : uint16_t {
  kRowNone = 0,      // nothing is built; the rows below move up
  kRowHeading = 1,   // the caption alone
  kRowValue = 2,     // caption and a button showing the value
  kRowYesNo = 3,     // caption and a toggle button
  kRowSixFlags = 4,  // caption and six check boxes (function keys only)
};

inline constexpr int kFuncOptRows = 800;   // function codes
inline constexpr int kPgmOptRows = 324;    // record file numbers
inline constexpr int kFuncPages = 3;       // pages a function key form has room for
inline constexpr int kFuncPageRows = 9;    // rows of a function key page
inline constexpr int kOptPageRows = 10;    // rows of a system option page
inline constexpr int kHashGroup = 2;       // layout row of the hash options

extern const std::array<LayoutRow, kFuncOptRows> FuncOpt_data;
extern const std::array<LayoutRow, kPgmOptRows> PgmOpt_data;
// Key type of function code c at c - 1: 1..47 picks descriptor t - 1 of
// the function key types, 0 none.
extern const std::array<uint8_t, kFuncOptRows> aubFuncPgmInfo;
// Tab captions of pages 0 to 7.
extern const char* const xPgmPageNo[8];

// The page mode of function code c (1..800); kPageNone for any other code.
int FuncPageMode(int code);
// The item count of the descriptor of key type t (1..47), as the layouts
// are laid out for it; 0 for no such type.
int FuncTypeItems(int type);

// The item shown on row j (1-based) of page p (0-based), and the row id of
// that row's controls.
constexpr int FuncRowItem(int page, int row) { return kFuncPageRows * page + row + 1; }
constexpr int OptRowItem(int page, int row) { return kOptPageRows * page + row; }

// The layouts the rules give for a descriptor: for a function key type
// (pages in order, 9 items to a page from item 2; six-flag yes/no bits get
// check boxes), and for a system option group (10 items to a page from
// item 1, headings label-only; the group's never-shown items left out).
// An editor's layout row must equal these.
LayoutRow FuncLayoutFor(const PgmDesc& desc);
LayoutRow OptLayoutFor(const PgmDesc& desc, int group);
