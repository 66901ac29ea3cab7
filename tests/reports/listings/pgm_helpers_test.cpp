// The number and text helpers: number fields and entry presets, PLU index
// ranges on the PLUs of a first start, packed-BCD bytes, double-width
// mark-up and "&" escaping within their buffers whatever the input, and the
// 40-column caption lines.
#include "reports/listings/pgm_helpers.h"

#include <string>

#include "smode_listing_fixture.h"
#include "store/errors.h"

namespace {

// A field is n columns wide, plus one when a point prints: "12345" with n 8 and d 2 gives nine
// characters, "   123.45". The preset is that field without its leading blanks and with trailing
// zeros cut down to one digit after the point, so "12.50" becomes "12.5" but "12.00" stays at
// "12.0". Zeros the digit text itself starts with are kept, as in "01.5".
TEST(PgmHelpersNumber, FieldsAndPresetsFromDigitTexts) {
  struct Case {
    const char* digits;
    int n, d, point;
    const char* field;
    const char* preset;
  };
  const Case cases[] = {
      {"12345", 8, 2, 0, "   123.45", "123.45"},
      {"5", 8, 2, 0, "     0.05", "0.05"},
      {"", 8, 2, 0, "     0.00", "0.0"},
      {"123", 4, 0, 1, " 123.", "123."},
      {"7", 3, 0, 0, "  7", "7"},
      {"", 3, 0, 0, "   ", ""},
      {"12", 5, 2, 0, "  0.12", "0.12"},
      {"123", 5, 2, 0, "  1.23", "1.23"},
      {"1250", 4, 2, 0, "12.50", "12.5"},
      {"1200", 4, 2, 0, "12.00", "12.0"},
      {"0150", 4, 2, 0, "01.50", "01.5"},
      {"0005", 4, 2, 0, "00.05", "00.05"},
      {"1000", 4, 3, 0, "1.000", "1.0"},
      {"   ", 3, 0, 0, "   ", ""},
      {"123", 0, 0, 0, "", ""},
      {"12", 2, 2, 0, "", ""},             // no room for "0.": refused
      {"1", 60, 0, 0, "", ""},             // wider than the buffer: refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.digits) + " n" + std::to_string(c.n) + " d" + std::to_string(c.d));
    // Each helper gets its own copy, because DisplayNumber may shorten the text it is handed and
    // the second call would then start from changed digits.
    char a[64], b[64];
    std::snprintf(a, sizeof a, "%s", c.digits);
    std::snprintf(b, sizeof b, "%s", c.digits);
    EXPECT_STREQ(DisplayNumber(a, uint8_t(c.n), uint8_t(c.d), uint8_t(c.point)), c.field);
    EXPECT_STREQ(DisplayInputNum(b, uint8_t(c.n), uint8_t(c.d), uint8_t(c.point)), c.preset);
  }
  // Seven digits for a four-digit field: the last four stay and the leading ones go.
  char longer[] = "1234567";
  EXPECT_STREQ(DisplayNumber(longer, 4, 0, 0), "4567");
  EXPECT_STREQ(longer, "4567") << "the caller's text is cut in place";
}

TEST(PgmHelpersText, PackedBcdBytes) {
  EXPECT_EQ(Chgto10(0x25), 25);
  EXPECT_EQ(Chgto10(0x99), 99);
  EXPECT_EQ(Chgto10(0x00), 0);
  EXPECT_EQ(Chgto10(0x07), 7);
  // A nibble above 9 ends the number and only the digits before it count: 0x1A gives 1, not 20,
  // and 0xA5 gives 0.
  EXPECT_EQ(Chgto10(0x1A), 1);
  EXPECT_EQ(Chgto10(0xA5), 0);
  EXPECT_EQ(Chgto16(0xDEADBEEF), 0xDEADBEEFu);
}

TEST(PgmHelpersText, DoubleWidthMarkUpStaysWithinEveryBuffer) {
  char text[kDoubleFormatSize] = "A<B";
  ChgToDoubleFormat(text, sizeof text, 0);
  EXPECT_STREQ(text, "<p>A&lt;B</p>");
  // The byte 0x14 doubles the one character after it. Mode 0 turns that into a bold pair of the
  // character and a plain blank; mode 1 leaves out the tags but keeps the added blank, so the
  // column count still holds.
  std::snprintf(text, sizeof text, "X\x14Y");
  ChgToDoubleFormat(text, sizeof text, 0);
  EXPECT_STREQ(text, "<p>X<b>Y </b></p>");
  std::snprintf(text, sizeof text, "X\x14Y");
  ChgToDoubleFormat(text, sizeof text, 1);
  EXPECT_STREQ(text, "XY ");
  // A blank and ">" become entities, while "&" passes through as it is.
  std::snprintf(text, sizeof text, "A&B >");
  ChgToDoubleFormat(text, sizeof text, 0);
  EXPECT_STREQ(text, "<p>A&B&nbsp;&gt;</p>");

  // 200 blanks would need 1200 characters: the mark-up stops whole, closed.
  std::string blanks(200, ' ');
  std::snprintf(text, sizeof text, "%s", blanks.c_str());
  ChgToDoubleFormat(text, sizeof text, 0);
  const std::string rich = text;
  EXPECT_LT(rich.size(), size_t(kDoubleFormatSize));
  EXPECT_EQ(rich.substr(0, 3), "<p>");
  EXPECT_EQ(rich.substr(rich.size() - 4), "</p>");
  // An entity cut in the middle would show as text, so the end must fall between two "&nbsp;".
  EXPECT_EQ(rich.find("&nbs</p>"), std::string::npos);
  // A small buffer of the caller's gets no more than it holds.
  char small[16] = "\x14" "A\x14" "B\x14" "C\x14" "D";
  // The literal above is split after each \x14 because A to D are hex digits and would otherwise
  // be read as part of the escape.
  char guard[8] = "GUARD!!";
  ChgToDoubleFormat(small, sizeof small, 0);
  EXPECT_EQ(std::strlen(small), sizeof small - 1);
  EXPECT_STREQ(guard, "GUARD!!");
}

TEST(PgmHelpersText, TitleEscapingStaysWithinItsBuffer) {
  // checkStr doubles "&" and checkFStr folds a pair back into one, leaving a single "&" alone.
  EXPECT_STREQ(checkStr("FOOD & DRINK", 400), "FOOD && DRINK");
  EXPECT_STREQ(checkFStr("FOOD && DRINK", 400), "FOOD & DRINK");
  EXPECT_STREQ(checkFStr("A & B", 400), "A & B");
  EXPECT_STREQ(checkStr("ABCDEF", 3), "ABC");
  // The limit of 400 is more than the helpers can hold: 99 characters fit, as the letters below
  // show. A 50th pair would need 100, so the text ends at 98 instead of on half a pair.
  const std::string amps(300, '&');
  const std::string title = checkStr(amps.c_str(), 400);
  EXPECT_EQ(title, std::string(98, '&')) << "49 whole pairs; the terminator stays";
  const std::string letters(300, 'X');
  EXPECT_EQ(std::string(checkFStr(letters.c_str(), 400)).size(), 99u);
}

TEST(PgmHelpersText, CaptionLines) {
  char out[80];
  // The text is kept up to and including its first colon, or whole when it has none; the size
  // passed counts the terminator, so five bytes take "LONG".
  SearchColon("4.  SEND TO ELECTRONIC JOURNAL: PROGRAM SCANS", out, sizeof out);
  EXPECT_STREQ(out, "4.  SEND TO ELECTRONIC JOURNAL:");
  SearchColon("NO COLON", out, sizeof out);
  EXPECT_STREQ(out, "NO COLON");
  char small[5];
  SearchColon("LONG CAPTION:", small, sizeof small);
  EXPECT_STREQ(small, "LONG");

  char line[41];
  // The caption's 7 characters, 29 blanks, one blank and the value's 3 columns make 40. A value
  // width of 200 must not push the line past that, since the array has room for 40 and the
  // terminator.
  EXPECT_EQ(MakeStrMsg(line, "CAPTION", "YES", 3), 40);
  EXPECT_EQ(std::string(line), "CAPTION" + std::string(29, ' ') + " YES");
  EXPECT_EQ(MakeStrMsg(line, "L", "RIGHT", 200), 40);
  EXPECT_EQ(std::strlen(line), 40u);

  char first[80] = {}, second[80] = "KEPT";
  // A line feed in first place does not split the text: the result is 0 and the second buffer
  // stays untouched. Otherwise the first line feed splits and later ones are dropped, which joins
  // LOWER and MORE.
  EXPECT_EQ(ChkNullStr("\nFIRST LINE", first, second, sizeof first), 0);
  EXPECT_STREQ(first, "\nFIRST LINE");
  EXPECT_STREQ(second, "KEPT");
  EXPECT_EQ(ChkNullStr("UPPER\nLOWER\nMORE", first, second, sizeof first), 1);
  EXPECT_STREQ(first, "UPPER");
  EXPECT_STREQ(second, "LOWERMORE");
}

class PgmHelpersRangeTest : public SmodeListingTest {};

TEST_F(PgmHelpersRangeTest, PluRangesOverTheIndex) {
  // The start value 77 shows that a refused code of 0 leaves both outputs as they were.
  uint16_t from = 77, to = 77;
  EXPECT_EQ(Set_Range_PLU("0", "5", &from, &to), kErrWrongValue);
  EXPECT_EQ(from, 77);
  EXPECT_EQ(to, 77);
  EXPECT_EQ(Set_Range_PLU("1", "1", &from, &to), 0);
  EXPECT_EQ(from, to) << "one existing code: its position twice";
  EXPECT_EQ(Set_Range_PLU("1", "0", &from, &to), kErrWrongValue);
  EXPECT_EQ(Set_Range_PLU("2", "1", &from, &to), kErrRangeOver);
  // A valid range that holds no PLU is no error: the result is 0 and from lies above to, so
  // callers have to compare the two.
  EXPECT_EQ(Set_Range_PLU("999999999999999990", "999999999999999999", &from, &to), 0);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 0) << "no PLU between the codes";
  EXPECT_LT(Set_Range_PLU("1A", "2", &from, &to), 0) << "not a number";
}

}  // namespace
