/*
 * Builds the fixed form layouts of function keys and system option groups at compile time from
 * short digit strings, and derives the same kind of row from a descriptor at run time. Code ranges
 * are first expanded to a key type per function code, and that type picks the digit string parsed
 * into the code's layout row. Option groups name their string directly. The descriptor functions
 * place items by arithmetic alone, so their result can be compared with the tables.
 */
#include "optmodel/option_layout.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

// The layout of each function key type: its item count and its row kinds,
// page by page ("/" between pages).
struct TypeLayout {
  uint8_t type;
  // Includes items 0 and 1, which get no row, so a type with rows has two fewer rows than items:
  // type 7 has 15 items and 9 + 4 = 13 rows.
  uint8_t items;
  const char* rows;
};
// Entry t - 1 must belong to type t, since lookups index and do not search. The assertion below
// checks only the number of entries, not their order.
constexpr TypeLayout kTypes[] = {
    {1, 3, "2"},
    {2, 6, "2 2 3 3"},
    {3, 7, "2 4 3 2 2"},
    {4, 4, "2 3"},
    {5, 5, "2 3 3"},
    {6, 4, "2 3"},
    {7, 15, "2 2 4 3 3 3 3 3 3 / 2 3 3 3"},
    {8, 18, "2 2 4 3 3 3 3 3 3 / 3 3 3 3 3 2 3"},
    {9, 19, "2 2 4 3 3 3 3 3 3 / 3 2 3 3 3 3 2 3"},
    {10, 8, "2 2 4 3 3 3"},
    {11, 7, "2 2 3 2 2"},
    {12, 21, "2 2 4 3 3 3 3 3 3 / 3 3 3 3 3 3 3 3 3 / 3"},
    {13, 8, "2 2 3 3 3 3"},
    {14, 7, "2 2 4 3 3"},
    {15, 5, "2 2 3"},
    {16, 12, "2 2 3 3 3 3 3 3 3 / 3"},
    {17, 10, "2 3 3 3 3 3 2 2"},
    {18, 5, "2 4 3"},
    {19, 7, "2 2 3 3 3"},
    {20, 8, "2 4 3 3 3 3"},
    {21, 10, "2 3 3 3 3 3 3 2"},
    {22, 5, "2 3 3"},
    {23, 18, "2 3 3 3 3 3 3 3 3 / 3 3 3 3 3 3 2"},
    {24, 13, "2 2 4 3 3 3 3 3 3 / 2 3"},
    {25, 7, "2 3 3 3 3"},
    {26, 6, "2 2 3 3"},
    {27, 10, "2 2 3 3 4 3 3 3"},
    {28, 5, "2 3 3"},
    {29, 6, "2 3 3 3"},
    {30, 4, "2 2"},
    {31, 7, "2 2 3 3 3"},
    {32, 5, "2 3 3"},
    {33, 5, "2 3 3"},
    {34, 4, "2 3"},
    {35, 0, ""},
    {36, 0, ""},
    // Types whose codes are not programmable here.
    {37, 6, ""},
    {38, 6, ""},
    {39, 6, ""},
    {40, 5, ""},
    {41, 12, ""},
    {42, 4, "2 3"},
    {43, 5, "2 3 2"},
    {44, 6, "2 3 3 2"},
    {45, 10, "2 3 3 3 3 3 3 3"},
    {46, 5, "2 3 3"},
    {47, 4, "2 2"},
};
static_assert(std::size(kTypes) == kFuncPgmCount);

// Function codes by key type.
struct Codes {
  uint16_t lo, hi;
  uint8_t type;
};
// Both ends of a range are included. Codes in no range, such as 14, 15, 17 and 500 to 600, keep
// type 0.
constexpr Codes kCodes[] = {
    {1, 11, 1},    {12, 12, 1},   {13, 13, 4},   {16, 16, 31},  {18, 18, 7},   {19, 19, 28},
    {20, 20, 26},  {21, 21, 8},   {22, 22, 19},  {23, 23, 30},  {24, 25, 1},   {26, 30, 11},
    {31, 31, 1},   {32, 32, 42},  {33, 51, 1},   {52, 52, 2},   {53, 54, 1},   {55, 55, 10},
    {56, 56, 25},  {57, 57, 4},   {58, 58, 1},   {59, 67, 4},   {68, 68, 2},   {69, 75, 1},
    {76, 76, 1},   {77, 100, 1},  {101, 110, 3}, {111, 117, 1}, {118, 118, 13}, {119, 134, 9},
    {135, 135, 1}, {136, 145, 17}, {146, 146, 1}, {147, 147, 16}, {148, 148, 22}, {149, 150, 1},
    {151, 155, 2}, {156, 156, 46}, {157, 166, 12}, {167, 168, 1}, {169, 169, 32}, {170, 189, 44},
    {190, 190, 15}, {191, 191, 26}, {192, 192, 4}, {193, 193, 18}, {194, 196, 1}, {197, 200, 23},
    {201, 205, 2}, {206, 206, 34}, {207, 207, 4}, {208, 208, 21}, {209, 209, 32}, {210, 210, 1},
    {211, 212, 4}, {213, 213, 32}, {214, 217, 24}, {218, 223, 1}, {224, 224, 14}, {225, 230, 1},
    {231, 231, 5}, {232, 234, 27}, {235, 238, 4}, {239, 239, 20}, {240, 240, 1}, {241, 241, 2},
    {242, 242, 29}, {243, 243, 1}, {244, 244, 6}, {245, 245, 1}, {246, 247, 4}, {248, 248, 33},
    {249, 249, 4}, {250, 250, 45}, {251, 255, 1}, {256, 256, 43}, {257, 257, 2}, {258, 258, 37},
    {259, 259, 38}, {260, 261, 40}, {262, 263, 41}, {264, 264, 39}, {265, 266, 40}, {267, 271, 1},
    {272, 280, 47}, {281, 400, 1}, {401, 450, 35}, {451, 460, 1}, {461, 499, 35}, {601, 800, 1},
};

// Codes that are not programmable whatever their type, and the macro keys.
constexpr bool NotProgrammable(int c) {
  // Codes 12, 68 and 76 do have a key type. This check blanks only their layout row;
  // aubFuncPgmInfo still reports the type.
  return c == 12 || c == 14 || c == 15 || c == 17 || c == 68 || c == 76 || (c >= 258 && c <= 266) ||
         (c >= 500 && c <= 600);
}
constexpr bool MacroKey(int c) { return c >= 401 && c <= 499; }

// Row kinds page by page; page modes 1 for one page, else 2 on each page.
constexpr LayoutRow Parse(const char* rows) {
  LayoutRow r{};
  // An empty string must leave before the page modes are set; otherwise page 0 would be marked
  // kPageSingle with no rows on it.
  if (rows == nullptr || *rows == 0) return r;
  int page = 0, row = 0;
  for (const char* s = rows; *s; ++s) {
    if (*s == '/') {
      ++page;
      row = 0;
    } else if (*s >= '0' && *s <= '9') {
      // A 0 digit still uses up a row place, which keeps the items after it in position. For "2 3
      // / 3" the writes are r[1] = 2, r[2] = 3 and r[13] = 3, and r[0] and r[12] then become
      // kPageTabbed.
      r[std::size_t(kLayoutPageEntries * page + 1 + row++)] = uint16_t(*s - '0');
    }
  }
  if (page == 0) {
    r[0] = kPageSingle;
  } else {
    for (int p = 0; p <= page; ++p) r[std::size_t(kLayoutPageEntries * p)] = kPageTabbed;
  }
  return r;
}

constexpr std::array<uint8_t, kFuncOptRows> BuildTypes() {
  std::array<uint8_t, kFuncOptRows> t{};
  for (const Codes& c : kCodes)
    for (int code = c.lo; code <= c.hi; ++code) t[std::size_t(code - 1)] = c.type;
  return t;
}

constexpr std::array<LayoutRow, kFuncOptRows> BuildFuncOpt(const std::array<uint8_t, kFuncOptRows>& types) {
  std::array<LayoutRow, kFuncOptRows> rows{};
  for (int code = 1; code <= kFuncOptRows; ++code) {
    LayoutRow& r = rows[std::size_t(code - 1)];
    // Has to come before the lookup: type 0 would make the index -1, and excluded codes must keep
    // a zero row even where a type is set.
    if (NotProgrammable(code) || types[std::size_t(code - 1)] == 0) continue;
    // Settled before the type is used, because codes 451 to 460 have type 1 and would otherwise
    // get that type's one-row form.
    if (MacroKey(code)) {
      r[0] = kPageMacro;
      continue;
    }
    r = Parse(kTypes[types[std::size_t(code - 1)] - 1].rows);
  }
  return rows;
}

struct GroupLayout {
  uint16_t group;
  const char* rows;
};
constexpr GroupLayout kGroups[] = {
    {2, "3 3 3 3 3 3 3 3 3 3 / 3"},
    {3, "1 3 3 3 1 3 3 2 2 2 / 3 2 3 3 2 2 1 3 2 3 / 3 3 3 3 3 3 2 2 3 2 / 2 2 2 2 2 2 2 2 2 2 / "
        "3 3 3 3 2 3 3 3 2 2 / 3 3 3 2 1 3 3 3 3 3 / 3 3 3 3 3 3 2 2 3 3 / 3 3 3 3 3 2 3 2 2 3"},
    {4, "2 3 3 1 3 3 3 3 3 3 / 3 3"},
    {5, "3 2 3 3 3 2 3 3 3"},
    {6, "3 2 3 3 3 3 3 3"},
    {7, "2 2 2 3 3 3 3 3 2 3 / 3 2 2"},
    {8, "3 3 3 3 3 3 3 0 0 0 / 1 2 2 2 2 1 2 2 2 2 / 2 2 2 2 3 3 3 2 2 2 / 3 3 3 3 3 3 3 3 3 2"},
    {9, "1 3 3 3 3 3 3 3 3 3 / 1 3 3 2 2 3 3 3 3 3 / 3 2 2 3 3 3 3 3 3 3"},
    {10, "3 3 3 3 3 3 2"},
    {11, "1 3 3 3 3 3 3 3 3 2 / 2 2 3 3 3 3 3 3 3 2 / 2 2 2 2 2 3 3 2 2 3 / 3 1 3 3 3 3 1 3 3 3 / "
         "3 3 1 3 3 3 1 3 3 3 / 3 3 3 3 2 2 2 2 3 3 / 3 3 3 3"},
    {12, "1 3 3 3 3 3 3 3 3 3 / 3 2 2 3 3 3 3 3 3 3 / 3"},
    {13, "3 3 3 3 3 3 3 3 3 3 / 3 1 3 3 3 3 3 3 3 0 / 1 3 3 3 3 3 3 2 3 3 / 2"},
    {14, "2 2 2 3 2 2"},
    {38, "3 3 3 1 3 3 3 3 3 3 / 1 3 3 3 3 3 3 3 3 0 / 1 3 3 3 3 3"},
    {57, "2 2 3 1 2 2 1 2 2"},
};

constexpr std::array<LayoutRow, kPgmOptRows> BuildPgmOpt() {
  std::array<LayoutRow, kPgmOptRows> rows{};
  // Indexed by the group number itself, not by number minus one. Groups absent from kGroups keep a
  // zero row, which reads as kPageNone.
  for (const GroupLayout& g : kGroups) rows[g.group] = Parse(g.rows);
  return rows;
}

// Items of a system option group that are never shown.
constexpr bool HiddenOption(int group, int item) {
  return (group == 8 && item >= 8 && item <= 10) || (group == 13 && item == 20) || (group == 38 && item == 20);
}

// A constexpr array is needed because the exported one is only constinit const, which cannot be
// read while FuncOpt_data is evaluated at compile time.
constexpr std::array<uint8_t, kFuncOptRows> kTypeOfCode = BuildTypes();

}  // namespace

constinit const std::array<uint8_t, kFuncOptRows> aubFuncPgmInfo = kTypeOfCode;
constinit const std::array<LayoutRow, kFuncOptRows> FuncOpt_data = BuildFuncOpt(kTypeOfCode);
constinit const std::array<LayoutRow, kPgmOptRows> PgmOpt_data = BuildPgmOpt();
const char* const xPgmPageNo[8] = {"OPTION#1", "OPTION#2", "OPTION#3", "OPTION#4",
                                   "OPTION#5", "OPTION#6", "OPTION#7", "OPTION#8"};

int FuncPageMode(int code) { return code >= 1 && code <= kFuncOptRows ? FuncOpt_data[std::size_t(code - 1)][0] : 0; }

int FuncTypeItems(int type) { return type >= 1 && type <= kFuncPgmCount ? kTypes[type - 1].items : 0; }

LayoutRow FuncLayoutFor(const PgmDesc& desc) {
  LayoutRow r{};
  const int pages = std::min<int>(desc.pages, kFuncPages);
  if (pages <= 1) {
    r[0] = kPageSingle;
  } else {
    for (int p = 0; p < pages; ++p) r[std::size_t(kLayoutPageEntries * p)] = kPageTabbed;
  }
  // A null item array leaves only the page modes filled in. Item 12 lands on page 10 / 9 = 1 and
  // row 10 % 9 + 1 = 2, entry 14; FuncRowItem reverses this.
  for (int i = 2; i < desc.items && desc.item; ++i) {
    const int page = (i - 2) / kFuncPageRows, row = (i - 2) % kFuncPageRows + 1;
    if (page >= kFuncPages) break;
    const PgmItem& it = desc.item[i];
    // A yes/no item of size 6 gets the six boxes. Any other kind, a heading included, becomes a
    // value row here, unlike in OptLayoutFor.
    r[std::size_t(kLayoutPageEntries * page + row)] =
        it.kind == kPgmYesNo ? (it.size == 6 ? kRowSixFlags : kRowYesNo) : kRowValue;
  }
  return r;
}

LayoutRow OptLayoutFor(const PgmDesc& desc, int group) {
  LayoutRow r{};
  const int pages = std::min<int>(desc.pages, kLayoutPages - 1);
  if (pages <= 1) {
    r[0] = kPageSingle;
  } else {
    for (int p = 0; p < pages; ++p) r[std::size_t(kLayoutPageEntries * p)] = kPageTabbed;
  }
  for (int i = 1; i < desc.items && desc.item; ++i) {
    const int page = (i - 1) / kOptPageRows, row = (i - 1) % kOptPageRows + 1;
    if (page >= kLayoutPages - 1) break;
    const PgmItem& it = desc.item[i];
    uint16_t kind = it.kind == kPgmHeading ? kRowHeading : it.kind == kPgmYesNo ? kRowYesNo : kRowValue;
    // Overrides the kind but keeps the place, so the items after a hidden one do not shift to
    // another row or page.
    if (HiddenOption(group, i)) kind = kRowNone;
    r[std::size_t(kLayoutPageEntries * page + row)] = kind;
  }
  return r;
}
