// The page layouts against their rules: the invariants every layout row
// holds, the page mode of each function code, the key list in code order,
// and each row as the rules lay out a descriptor of its item count.
#include "optmodel/option_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "optmodel/func_key_list.h"

namespace {

int Entry(const LayoutRow& r, int page, int row) { return r[size_t(kLayoutPageEntries * page + row)]; }

// Checks the invariants of one layout row that an editor opens: pages 0 to
// n - 1, rows contiguous from row 1 (tabbed option pages may hold empty rows
// inside their range), no row past the editor's room, page 8 empty.
void CheckRow(const LayoutRow& r, bool keys, const std::string& what) {
  SCOPED_TRACE(what);
  const int room = keys ? kFuncPageRows : kOptPageRows;
  const bool single = r[0] == kPageSingle;
  ASSERT_TRUE(single || r[0] == kPageTabbed);
  bool ended = false;
  for (int p = 0; p < kLayoutPages; ++p) {
    const int mode = Entry(r, p, 0);
    if (p > 0 && (single || ended)) {
      EXPECT_EQ(mode, kPageNone) << "page " << p;
    }
    if (p > 0 && !single && !ended) {
      EXPECT_TRUE(mode == kPageNone || mode == kPageTabbed) << "page " << p;
      if (mode == kPageNone) ended = true;
    }
    const bool present = p == 0 || (!single && !ended && mode == kPageTabbed);
    EXPECT_TRUE(((p < kFuncPages || !keys) && p < 8) || !present) << "page " << p;
    int last = 0;
    for (int j = 1; j < kLayoutPageEntries; ++j) {
      const int kind = Entry(r, p, j);
      if (!present || j > room) {
        EXPECT_EQ(kind, kRowNone) << "page " << p << " row " << j;
        continue;
      }
      const bool allowed = keys ? kind == kRowNone || (kind >= kRowValue && kind <= kRowSixFlags) : kind <= kRowYesNo;
      EXPECT_TRUE(allowed) << "page " << p << " row " << j << " kind " << kind;
      if (kind != kRowNone) last = j;
    }
    // Up to the last row, only a tabbed option page may leave a row empty.
    for (int j = 1; j < last && (keys || single); ++j) {
      EXPECT_NE(Entry(r, p, j), kRowNone) << "page " << p << " row " << j;
    }
  }
}

TEST(LayoutTest, EveryFunctionCodeHasItsPageModeAndARowTheRulesAllow) {
  for (int code = 1; code <= kFuncOptRows; ++code) {
    const int type = aubFuncPgmInfo[size_t(code - 1)];
    const bool none = code == 14 || code == 15 || code == 17 || (code >= 500 && code <= 600);
    EXPECT_EQ(type == 0, none) << code;
    EXPECT_NE(type, 36) << code;
    int expect = kPageSingle;
    if (none || code == 12 || code == 68 || code == 76 || (code >= 258 && code <= 266))
      expect = kPageNone;
    else if (code >= 401 && code <= 499)
      expect = kPageMacro;
    const int mode = FuncPageMode(code);
    if (expect == kPageSingle) {
      EXPECT_TRUE(mode == kPageSingle || mode == kPageTabbed) << code;
      CheckRow(FuncOpt_data[size_t(code - 1)], true, "code " + std::to_string(code));
    } else {
      EXPECT_EQ(mode, expect) << code;
      for (int e = 1; e < kLayoutEntries; ++e) EXPECT_EQ(FuncOpt_data[size_t(code - 1)][size_t(e)], 0) << code;
    }
  }
  EXPECT_EQ(FuncPageMode(0), kPageNone);
  EXPECT_EQ(FuncPageMode(801), kPageNone);
}

TEST(LayoutTest, AllCodesOfAKeyTypeShareTheLayoutTheRulesGiveItsDescriptor) {
  std::vector<int> first(kFuncPgmCount + 1, 0);
  for (int code = 1; code <= kFuncOptRows; ++code) {
    const int mode = FuncPageMode(code);
    if (mode != kPageSingle && mode != kPageTabbed) continue;
    const int type = aubFuncPgmInfo[size_t(code - 1)];
    const LayoutRow& r = FuncOpt_data[size_t(code - 1)];
    if (first[size_t(type)] != 0) {
      EXPECT_EQ(r, FuncOpt_data[size_t(first[size_t(type)] - 1)]) << "code " << code;
      continue;
    }
    first[size_t(type)] = code;
    // A descriptor of the type's item count and pages whose items have the
    // kinds the rows show: the rules must lay it out as the row is.
    std::vector<PgmItem> items(size_t(FuncTypeItems(type)), PgmItem{0, 0, kPgmNumber, nullptr, 0, 0, 0, 8});
    int pages = 1;
    for (int i = 2; i < int(items.size()); ++i) {
      const int kind = Entry(r, (i - 2) / kFuncPageRows, (i - 2) % kFuncPageRows + 1);
      if (kind == kRowYesNo || kind == kRowSixFlags) {
        items[size_t(i)].kind = kPgmYesNo;
        items[size_t(i)].size = kind == kRowSixFlags ? 6 : 1;
      }
      pages = (i - 2) / kFuncPageRows + 1;
    }
    const PgmDesc desc{2, uint16_t(items.size()), uint8_t(pages), nullptr, items.data()};
    EXPECT_EQ(FuncLayoutFor(desc), r) << "key type " << type;
  }
  // One page even for a single row; six check boxes only for six flags.
  EXPECT_EQ(Entry(FuncOpt_data[0], 0, 0), kPageSingle);
  EXPECT_EQ(Entry(FuncOpt_data[0], 0, 1), kRowValue);
  EXPECT_EQ(Entry(FuncOpt_data[0], 0, 2), kRowNone);
  EXPECT_EQ(Entry(FuncOpt_data[231], 0, 5), kRowSixFlags);  // TIP1
  EXPECT_EQ(Entry(FuncOpt_data[17], 1, 0), kPageTabbed);    // code 18: two pages
  EXPECT_EQ(Entry(FuncOpt_data[17], 2, 0), kPageNone);
}

TEST(LayoutTest, TheKeyListHoldsEveryProgrammableCodeUpTo469InOrder) {
  std::vector<uint16_t> expect;
  for (int code = 1; code <= 469; ++code)
    if (FuncPageMode(code) != kPageNone) expect.push_back(uint16_t(code));
  ASSERT_EQ(expect.size(), 454u);
  expect.resize(kFuncNumInfoLen, 0);
  EXPECT_EQ(std::vector<uint16_t>(FuncNumInfo.begin(), FuncNumInfo.end()), expect);
  // The list ends with code 469 in slot 3 of menu page 45.
  EXPECT_EQ(FuncNumInfo[453], 469);
  EXPECT_EQ(FuncNumInfo[454], 0);
}

TEST(LayoutTest, OptionGroupsFollowTheirDescriptorsWithFiveRowsLeftOut) {
  struct Group {
    int code;
    int items;
  } groups[] = {{2, 12}, {3, 81}, {4, 13},  {5, 10},  {6, 9},   {7, 14}, {8, 41}, {9, 31},
                {10, 8}, {11, 65}, {12, 22}, {13, 32}, {14, 7}, {38, 27}, {57, 10}};
  for (const Group& g : groups) {
    const LayoutRow& r = PgmOpt_data[size_t(g.code)];
    CheckRow(r, false, "group " + std::to_string(g.code));
    std::vector<PgmItem> items(size_t(g.items), PgmItem{0, 0, kPgmNumber, nullptr, 0, 0, 0, 2});
    for (int i = 1; i < g.items; ++i) {
      const int kind = Entry(r, (i - 1) / kOptPageRows, (i - 1) % kOptPageRows + 1);
      if (kind == kRowYesNo) items[size_t(i)].kind = kPgmYesNo;
      if (kind == kRowHeading || kind == kRowNone) items[size_t(i)].kind = kPgmHeading;
    }
    const int pages = (g.items - 2) / kOptPageRows + 1;
    const PgmDesc desc{uint16_t(g.code), uint16_t(g.items), uint8_t(pages), nullptr, items.data()};
    EXPECT_EQ(OptLayoutFor(desc, g.code), r) << "group " << g.code;
    EXPECT_EQ(r[0], pages == 1 ? kPageSingle : kPageTabbed) << "group " << g.code;
  }
  // The rows never shown: tracking page 1 rows h to j, report and journal
  // page 2 row j.
  for (int j : {8, 9, 10}) EXPECT_EQ(Entry(PgmOpt_data[8], 0, j), kRowNone);
  EXPECT_EQ(Entry(PgmOpt_data[8], 1, 1), kRowHeading);
  EXPECT_EQ(Entry(PgmOpt_data[13], 1, 10), kRowNone);
  EXPECT_EQ(Entry(PgmOpt_data[38], 1, 10), kRowNone);
  // No other group code has a layout.
  for (int code = 0; code < kPgmOptRows; ++code) {
    const bool used = code == 2 || (code >= 3 && code <= 14) || code == 38 || code == 57;
    if (!used) {
      EXPECT_EQ(PgmOpt_data[size_t(code)], LayoutRow{}) << code;
    }
  }
  EXPECT_STREQ(xPgmPageNo[7], "OPTION#8");
}

}  // namespace
