/*
 * Checks the default text tables in three ways: text lengths against what records and readers can
 * hold, which entries are filled or empty, and exact texts at chosen numbers. kTables pairs each
 * table with its limits so that one loop can measure them all, while Text() turns a table tag and
 * a number into an entry for the exact comparisons. The last test scans the texts used as printf
 * formats and counts their conversions. The tests read constant tables and share no changing
 * state, so their order does not matter.
 */
#include "store/default_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>

namespace {

struct Table {
  const char* name;
  std::span<const char* const> texts;
  int record_len;  // bytes of a record
  int shown_len;   // characters the readers take
};

const Table kTables[] = {
    {"errors", axErrMsgConst, kErrMsgLen, 30},
    {"display", axRegDisMsgConst, kRegDisMsgLen, 25},
    {"descriptors", axDisMsgConst, kDisMsgLen, 41},
    {"financial", xFinMsgConst, kRptMsgLen, 17},
    {"employee", xEmpMsgConst, kRptMsgLen, 17},
};

TEST(DefaultTexts, EveryTextFitsItsRecordAndWhatItsReadersShow) {
  for (const Table& t : kTables) {
    for (size_t i = 0; i < t.texts.size(); ++i) {
      // An ASSERT, because strlen on a null entry would be undefined; a null entry ends the whole
      // test, and the tables after it go unchecked.
      ASSERT_NE(t.texts[i], nullptr) << t.name << " " << i;
      const size_t len = std::strlen(t.texts[i]);
      // A length equal to the limit passes, so a text may fill its record with no room left for a
      // terminating NUL.
      EXPECT_LE(len, size_t(t.record_len)) << t.name << " " << i << " \"" << t.texts[i] << "\"";
      EXPECT_LE(len, size_t(t.shown_len)) << t.name << " " << i << " \"" << t.texts[i] << "\"";
    }
  }
}

// The system descriptor editor offers 3, 5, 24 and 12 characters by record range; a longer
// default would be cut the first time it is edited.
TEST(DefaultTexts, DisplayTextsFitTheirEditorFields) {
  for (int i = 0; i < 212; ++i) {
    // The ranges are 0-7, 8-27, 28-132 and 133-211. Entry 34, for example, is 22 characters with
    // its trailing blanks and fits the width of 24.
    const size_t width = i < 8 ? 3 : i < 28 ? 5 : i < 133 ? 24 : 12;
    EXPECT_GT(std::strlen(axRegDisMsgConst[i]), 0u) << i;
    EXPECT_LE(std::strlen(axRegDisMsgConst[i]), width) << i << " \"" << axRegDisMsgConst[i] << "\"";
  }
}

TEST(DefaultTexts, RecordsWithoutDefaultAreEmpty) {
  for (int n = 221; n <= 300; ++n) EXPECT_STREQ(axErrMsgConst[n - 1], "") << "error -" << n;
  // From 212 on: the pole display message (289) and the alpha texts (290-299) among them.
  for (int i = 212; i < 300; ++i) EXPECT_STREQ(axRegDisMsgConst[i], "") << "display " << i;
  for (int i = 196; i < 250; ++i) EXPECT_STREQ(xFinMsgConst[i], "") << "financial " << i;
  // Counterpart of the first loop: errors -1 to -220 are entries 0 to 219, so a text that slips
  // over the border at 220 fails one of the two.
  for (int n = 1; n <= 220; ++n) EXPECT_STRNE(axErrMsgConst[n - 1], "") << "error -" << n;
  for (int i = 0; i < 196; ++i) EXPECT_STRNE(xFinMsgConst[i], "") << "financial " << i;
  for (int i = 0; i < 123; ++i) EXPECT_STRNE(xEmpMsgConst[i], "") << "employee " << i;
}

enum class Tbl { Err, Disp, Desc, Fin, Emp };

const char* Text(Tbl t, int n) {
  switch (t) {
    // Code -1 gives entry 0 and code -220 gives entry 219; zero or a positive code would index
    // before the table.
    case Tbl::Err: return axErrMsgConst[-n - 1];  // n is the error code
    case Tbl::Disp: return axRegDisMsgConst[n];
    case Tbl::Desc: return axDisMsgConst[n];
    case Tbl::Fin: return xFinMsgConst[n];
    case Tbl::Emp: return xEmpMsgConst[n];
  }
  // Reached only when t holds none of the five enumerators; without it control could run off the
  // end of a function that returns a value.
  return nullptr;
}

TEST(DefaultTexts, QuotedTextsSitAtTheirNumbers) {
  struct Case {
    Tbl table;
    int n;
    const char* text;
  };
  const Case cases[] = {
      {Tbl::Err, -1, "(NOT USE)"},
      {Tbl::Err, -23, "ERROR"},
      {Tbl::Err, -51, "RANGE OVER"},
      {Tbl::Err, -209, "PRINT CHECK FIRST "},  // trailing blank kept
      {Tbl::Err, -220, "MODIFICATION NOT ALLOWED"},
      {Tbl::Disp, 0, "SUN"},
      {Tbl::Disp, 6, "SAT"},
      {Tbl::Disp, 7, "MGR"},
      {Tbl::Disp, 9, "TOTAL"},
      {Tbl::Disp, 34, "DECLARE CASH TIPS     "},
      {Tbl::Disp, 54, "    IN      --     OUT"},
      {Tbl::Disp, 55, "CASH TRANSACTION"},
      {Tbl::Disp, 68, "CLERK INTERRUPT"},
      {Tbl::Disp, 70, "ENTER REGISTER#(1-32)"},
      {Tbl::Disp, 133, "EMPLOYEE"},
      {Tbl::Disp, 175, "EXEMPT TAX6"},
      {Tbl::Disp, 197, "REPRINT"},
      {Tbl::Disp, 208, "NOTIFICATION"},
      {Tbl::Disp, 211, "SLIDE CARD"},
      {Tbl::Desc, 16, "CHANGE CHECK TRACKING MASTER REG?"},
      {Tbl::Desc, 85, "ARE YOU SURE?"},
      {Tbl::Desc, 105, "STATUS# FOR COMMON COOK/LOC/CAT. ITEMS RE"},
      {Tbl::Desc, 146, "RETRY?"},
      {Tbl::Desc, 165, "ERR#%03d"},
      {Tbl::Desc, 187, "      IN/OUT      BRK  JOB#    JOB NAME"},
      {Tbl::Desc, 232, "REG#%02d ERROR.UPDATE OTHER REG?"},
      {Tbl::Fin, 0, "+PLU LVL1 TTL"},
      {Tbl::Fin, 39, "-PLU LVL20 TTL"},
      {Tbl::Fin, 73, "NET SALES"},
      {Tbl::Fin, 102, "CASH-IN-DRAWER"},
      {Tbl::Fin, 104, "FD/S-IN-DRAWER"},
      {Tbl::Fin, 168, "ROUND TTL"},
      {Tbl::Fin, 195, "DESTINATION 10"},
      {Tbl::Emp, 0, "NET SALES"},
      {Tbl::Emp, 61, "CASH-IN-DRAWER"},
      {Tbl::Emp, 63, "F/S-IN-DRAWER"},
      {Tbl::Emp, 101, "BAL FORWARD"},
      {Tbl::Emp, 122, "DESTINATION 10"},
  };
  for (const Case& c : cases) EXPECT_STREQ(Text(c.table, c.n), c.text) << int(c.table) << " " << c.n;
}

// Texts used as printf formats: each must hold exactly the integer conversions its callers pass.
TEST(DefaultTexts, FormatTextsTakeOnlyIntegers) {
  const struct {
    int n;
    int ints;
  } formats[] = {{165, 1}, {232, 1}, {233, 2}};
  for (const auto& f : formats) {
    const std::string t = axDisMsgConst[f.n];
    int ints = 0;
    for (size_t p = t.find('%'); p != std::string::npos; p = t.find('%', p + 1)) {
      // Skips a width, so in ERR#%03d the scan passes 03 and stops at d. A minus flag, a length
      // letter or a doubled percent sign stops it earlier and fails the check for d.
      const size_t conv = t.find_first_not_of("0123456789", p + 1);
      ASSERT_NE(conv, std::string::npos) << f.n;
      ASSERT_EQ(t[conv], 'd') << f.n << " \"" << t << "\"";
      ++ints;
    }
    EXPECT_EQ(ints, f.ints) << f.n;
  }
}

}  // namespace
