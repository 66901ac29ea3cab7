/*
 * Checks the register's state tables, axStatusTbl, in two ways: row by row against a golden text
 * file, and by rules that need no file, such as unique codes, valid flags and a closing default
 * row. The golden test reads the whole file into memory first, then walks tables and file with one
 * running index, so the file must list the states in table order. Handlers are compared by name,
 * which lets a failure print something readable. The tests share no state of their own; just the
 * folding test needs the engine fixture.
 */
#include "engine/register/state_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/register/dispatch.h"
#include "engine/engine_fixture.h"
#include "engine/tender/paid_recall.h"
#include "engine/tender/tender.h"
#include "store/context.h"
#include "zoq_test_paths.h"

namespace {

struct GoldenRow {
  int line;
  std::string state;
  int code, flags;
  std::string next, handler;
};

// Skipped and malformed lines still advance the line number, so a reported number matches the text
// file. The checks here are non-fatal because gtest's ASSERT macros need a void function; an
// unreadable file yields no rows, and the caller stops on that.
std::vector<GoldenRow> ReadGolden() {
  const auto path = std::filesystem::path(ZOQ_ENGINE_CASES) / "state_tables.txt";
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::vector<GoldenRow> rows;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    GoldenRow r{line, {}, 0, 0, {}, {}};
    std::string extra;
    // Exactly five fields are wanted: the last read must fail, since a sixth word would mean a
    // mistyped line.
    if (!(fields >> r.state >> r.code >> r.flags >> r.next >> r.handler) || (fields >> extra)) {
      ADD_FAILURE() << path << ":" << line << ": bad line \"" << text << "\"";
      continue;
    }
    rows.push_back(r);
  }
  return rows;
}

std::string NextName(int next) { return next == ST_SAME ? "same" : StateName(next); }

// A std::string must not be built from a null pointer, so a handler without a name gets a
// printable text.
std::string Name(KeyHandler h) {
  const char* name = HandlerName(h);
  return name ? name : "(unnamed handler)";
}

// Every row of the tables, state by state, against the transcription.
TEST(StateTables, MatchTheGoldenTranscription) {
  const auto golden = ReadGolden();
  ASSERT_FALSE(golden.empty());
  size_t g = 0;
  for (int s = 0; s < kSaleStates; ++s) {
    const status_tbl& t = axStatusTbl[s];
    // The bound is inclusive because ulRows leaves out the default row, which sits at
    // pxRows[ulRows]. A state with 16 rows therefore uses 17 golden lines.
    for (uint32_t i = 0; i <= t.ulRows; ++i, ++g) {
      const status_entry& row = t.pxRows[i];
      const std::string where = std::string(StateName(s)) + " row " + std::to_string(i);
      ASSERT_LT(g, golden.size()) << where << ": the transcription ends early";
      const GoldenRow& want = golden[g];
      // Fatal, unlike the field checks below: one row too many or too few shifts every later pair.
      ASSERT_EQ(want.state, StateName(s)) << "line " << want.line << " vs " << where;
      EXPECT_EQ(row.uwCode, want.code) << where << ", line " << want.line;
      EXPECT_EQ(int(row.ubFlags), want.flags) << where << ", line " << want.line;
      EXPECT_EQ(NextName(row.ubNext), want.next) << where << ", line " << want.line;
      EXPECT_EQ(Name(row.pHandler), want.handler) << where << ", line " << want.line;
    }
  }
  EXPECT_EQ(g, golden.size()) << "the transcription has rows past the last table";
}

TEST(StateTables, RowCountsPerState) {
  const uint32_t want[kSaleStates] = {16, 72, 75, 17, 17, 19, 31, 22, 14, 19, 16, 35,
                                      9,  19, 21, 14, 19, 29, 4,  4,  4,  6,  10, 10};
  uint32_t with_defaults = 0;
  for (int s = 0; s < kSaleStates; ++s) {
    EXPECT_EQ(axStatusTbl[s].ulRows, want[s]) << StateName(s);
    with_defaults += axStatusTbl[s].ulRows + 1;
  }
  // 502 coded rows plus one default for each of the 24 states.
  EXPECT_EQ(with_defaults, 526u);
  EXPECT_EQ(axStatusTbl[ST_NULL].pxRows, axStatusNull);
  EXPECT_EQ(axStatusTbl[ST_PRIINQ].pxRows, axStatusPriInq);
}

// The lookup takes the first row whose code matches and ignores order, so a
// code twice in one table, or a default row in the middle, is a fault.
TEST(StateTables, RowsAreWellFormed) {
  for (int s = 0; s < kSaleStates; ++s) {
    const status_tbl& t = axStatusTbl[s];
    std::set<int> seen;
    // Stops before the default row, whose code 0 would fail the first check.
    for (uint32_t i = 0; i < t.ulRows; ++i) {
      const status_entry& row = t.pxRows[i];
      const std::string where = std::string(StateName(s)) + " code " + std::to_string(row.uwCode);
      EXPECT_NE(row.uwCode, 0) << StateName(s) << " row " << i;
      EXPECT_TRUE(seen.insert(row.uwCode).second) << where << " occurs twice";
      EXPECT_TRUE(row.ubFlags == kRowDigits || row.ubFlags == kRowNoDigits || row.ubFlags == kRowEither) << where;
      EXPECT_LE(row.ubNext, ST_SAME) << where;
      EXPECT_NE(HandlerName(row.pHandler), nullptr) << where;
    }
  }
}

// A row holds the code that the dispatcher folds its range to; any other
// code of a range would never match. Folding may trace, hence a terminal.
using StateTablesFold = EngineTest;
TEST_F(StateTablesFold, RowCodesAreFolded) {
  for (int s = 0; s < kSaleStates; ++s)
    for (uint32_t i = 0; i < axStatusTbl[s].ulRows; ++i) {
      const int code = axStatusTbl[s].pxRows[i].uwCode;
      EXPECT_EQ(FoldCode(code, 1), code) << StateName(s) << " code " << code;
    }
}

TEST(StateTables, EachTableEndsWithItsDefaultRow) {
  for (int s = 0; s < kSaleStates; ++s) {
    const status_entry& d = axStatusTbl[s].pxRows[axStatusTbl[s].ulRows];
    EXPECT_EQ(d.uwCode, 0) << StateName(s);
    EXPECT_EQ(d.ubFlags, 0) << StateName(s);
    // Two states have a default handler of their own; the others end in RegError.
    const KeyHandler want = s == ST_NULL ? RegSignReq : s == ST_PAIDRECALL ? RegFuncPaidRecall : RegError;
    EXPECT_EQ(Name(d.pHandler), Name(want)) << StateName(s);
    if (s == ST_PAIDRECALL) {
      EXPECT_EQ(d.ubNext, ST_READY);
    }
  }
}

TEST(StateTables, NamesForDiagnostics) {
  EXPECT_STREQ(StateName(ST_NULL), "Null");
  EXPECT_STREQ(StateName(ST_PAIDRECALL), "PaidRecall");
  EXPECT_STREQ(StateName(ST_PRIINQ), "PriInq");
  // One below and one past the valid range: both must give the placeholder text and not index
  // outside the names.
  EXPECT_STREQ(StateName(-1), "?");
  EXPECT_STREQ(StateName(kSaleStates), "?");
  EXPECT_STREQ(HandlerName(RegFuncCash), "RegFuncCash");
  EXPECT_EQ(HandlerName(nullptr), nullptr);
}

}  // namespace
