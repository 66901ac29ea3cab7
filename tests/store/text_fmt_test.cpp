/*
 * Checks the text formatting functions against tables of input and expected output. Most
 * destinations are wrapped in Guarded, which puts marker bytes behind the stated size, so a test
 * sees both the text and a write just past its end. The first part needs no terminal memory; the
 * tests of programmed texts run on a ready memory, where option bits and text records are changed
 * before the function under test reads them. Rules for cutting, terminating and refusing differ
 * from function to function, so expected values do not carry over.
 */
#include "store/text_fmt.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "store/default_texts.h"
#include "store/func_key.h"
#include "store/record_files.h"
#include "store/store_fixture.h"
#include "store/sysvars.h"

namespace {

constexpr char kGuard = '#';

// A destination with guard bytes behind it: any write past dstSize shows.
struct Guarded {
  // The size in buf(...) is the parameter, not the member, which is set only afterwards. The
  // destination itself starts as guard bytes too, so a place the function never wrote shows up as
  // well.
  explicit Guarded(int size) : buf(size_t(size) + 8, kGuard), size(size) {}
  char* data() { return buf.data(); }
  std::string text() const { return std::string(buf.data()); }
  // Sees a stray write only within the eight bytes behind the destination.
  bool intact() const {
    for (size_t i = size_t(size); i < buf.size(); ++i)
      if (buf[i] != kGuard) return false;
    return true;
  }
  std::vector<char> buf;
  int size;
};

// ---- StringJustify ----

struct JustifyCase {
  const char* src;
  // dstSize includes the NUL: 11 leaves a field of 10 characters.
  int maxLen, dstSize, align;
  const char* want;
};

TEST(StringJustify, PlacesOrCutsIntoTheField) {
  const std::string forty(40, 'X'), fortyY(40, 'Y'), fortyOne = fortyY + "Z";
  // For ABC in 10 places 7 are blank; centring puts 7 / 2 = 3 in front and 4 behind.
  const JustifyCase cases[] = {
      {"ABC", 40, 11, kJustLeft, "ABC       "},
      {"ABC", 40, 11, kJustCentre, "   ABC    "},
      {"ABC", 40, 11, kJustRight, "       ABC"},
      {"ABC", 40, 11, 7, "       ABC"},      // any other alignment is right
      {"ABCDEF", 2, 6, kJustRight, "   AB"},  // maxLen limits the text
      {"", 40, 11, kJustCentre, ""},
      {"ABC", 0, 11, kJustLeft, ""},
      {"ABCDE", 40, 6, kJustRight, "ABCDE"},  // exactly the field: no placement
      {"ABCDEFG", 40, 6, kJustLeft, "ABCDE"},
      {forty.c_str(), 41, 41, kJustCentre, forty.c_str()},
      {fortyOne.c_str(), 41, 41, kJustLeft, fortyY.c_str()},
      {"AB", 40, 60, kJustRight, "AB"},  // fields over 40 only cut, never read past src
  };
  for (const JustifyCase& c : cases) {
    Guarded dst(c.dstSize);
    StringJustify(c.src, c.maxLen, dst.data(), c.dstSize, c.align);
    EXPECT_EQ(dst.text(), c.want) << "\"" << c.src << "\" max " << c.maxLen << " size " << c.dstSize << " align "
                                  << c.align;
    // For a non-empty result the last byte of the destination must be NUL, even for AB in 60
    // bytes, where the text ends long before it. An empty result is held only to a NUL in front.
    if (*c.want) {
      EXPECT_EQ(dst.buf[size_t(c.dstSize - 1)], '\0') << c.src;
    }
    EXPECT_TRUE(dst.intact()) << c.src;
  }
}

TEST(StringJustify, WorksInPlace) {
  char buf[11] = "ABC";
  StringJustify(buf, 40, buf, sizeof buf, kJustRight);
  EXPECT_STREQ(buf, "       ABC");
}

// ---- MakeStringNull, MkMiddleMsg, FillSpace4Dsp ----

TEST(MakeStringNull, CopyAndTerminatorStayWithinTheDestination) {
  // The count leaves out the NUL. With 4 bytes and terminate set, three characters and the NUL
  // fit; without it all four bytes are text.
  struct Case {
    const char* src;
    int maxLen, dstSize, terminate, count;
    const char* want;  // the copied characters
  } const cases[] = {
      {"CASH TENDER     ", 16, 4, 1, 3, "CAS"},  // the NUL takes the last byte
      {"CASH TENDER     ", 16, 4, 0, 4, "CASH"},
      {"CASH", 2, 20, 1, 2, "CA"},
      {"CASH", 16, 20, 1, 4, "CASH"},  // stops at the end of src
      {"CASH", 16, 0, 1, 0, ""},
  };
  for (const Case& c : cases) {
    Guarded dst(c.dstSize);
    EXPECT_EQ(MakeStringNull(c.src, c.maxLen, dst.data(), c.dstSize, c.terminate), c.count) << c.src;
    EXPECT_EQ(std::string(dst.data(), size_t(c.count)), c.want);
    if (c.terminate && c.dstSize > 0) {
      EXPECT_EQ(dst.buf[size_t(c.count)], '\0');
    }
    EXPECT_TRUE(dst.intact()) << c.src << " size " << c.dstSize;
  }
  // Source, limit and destination all allow 60 characters here, so the 40 is a limit of the
  // function itself.
  const std::string longText(60, 'L');
  Guarded dst(80);
  EXPECT_EQ(MakeStringNull(longText.c_str(), 60, dst.data(), 80, 1), 40);
  EXPECT_EQ(dst.text(), std::string(40, 'L'));
}

// An odd blank goes behind: ABC in 6 gets one in front and two after it. A text that is too long
// loses its front, the opposite of the cut in StringJustify.
TEST(MkMiddleMsg, CentresOrKeepsTheEnd) {
  struct Case {
    const char* src;
    int width;
    const char* want;
  } const cases[] = {
      {"AB", 6, "  AB  "},
      {"ABC", 6, " ABC  "},
      {"ABCDEF", 6, "ABCDEF"},
      {"ABCDEFGH", 5, "DEFGH"},
      {"", 3, "   "},
  };
  for (const Case& c : cases) {
    Guarded dst(c.width);
    MkMiddleMsg(c.src, dst.data(), c.width);
    EXPECT_EQ(std::string(dst.data(), size_t(c.width)), c.want) << c.src;
    EXPECT_TRUE(dst.intact()) << c.src;  // no terminator
  }
}

TEST(FillSpace4Dsp, PadsShortTextsOnly) {
  char a[8] = "AB";
  FillSpace4Dsp(5, a);
  EXPECT_STREQ(a, "AB   ");
  char b[8] = "ABCDEF";
  FillSpace4Dsp(3, b);
  EXPECT_STREQ(b, "ABCDEF");
}

// ---- PutDecimal, AdjDecimal ----

struct DecimalCase {
  const char* src;
  // For PutDecimal this is a decimal code, for AdjDecimal a plain number of decimals.
  int code, dstSize;
  const char* want;
};

// PutDecimal returns 0 even where the result does not fit, so only the empty text tells that case
// apart.
void CheckPutDecimal(const DecimalCase& c) {
  Guarded dst(c.dstSize);
  EXPECT_EQ(PutDecimal(c.src, dst.data(), c.dstSize, c.code), 0);
  EXPECT_EQ(dst.text(), c.want) << "\"" << c.src << "\" code " << c.code << " size " << c.dstSize;
  EXPECT_TRUE(dst.intact()) << c.src;
}

TEST(PutDecimal, PlacesThePointByCode) {
  // 12345 with two decimals becomes 123.45, six characters and a NUL, so 7 bytes hold it and 6
  // give an empty text. Zeros are dropped only when both decimals are zero: 500 becomes 5, 550
  // stays 5.50.
  const DecimalCase cases[] = {
      {"7", 2, 20, "0.07"},
      {"5", 2, 20, "0.05"},
      {"-5", 2, 20, "-0.05"},
      {"-1234", 2, 20, "-12.34"},
      {"100", 2, 20, "1.00"},
      {"1234", 1, 20, "123.4"},
      {"1234", 3, 20, "1.234"},
      {"1234", 0, 20, "1234"},
      {"1234", 7, 20, "12.34"},  // other codes count as 2
      {"12.5", 2, 20, "12.5"},   // a point already there
      {"500", kDecDropZeros, 20, "5"},
      {"-500", kDecDropZeros, 20, "-5"},
      {"550", kDecDropZeros, 20, "5.50"},
      {"0", kDecDropZeros, 20, "0"},
      {"12345", 2, 7, "123.45"},  // just fits with its NUL
      {"12345", 2, 6, ""},        // one byte short: empty
      {"5", 3, 5, ""},
      {"   ", 2, 6, "     "},  // blanks fill the field
  };
  for (const DecimalCase& c : cases) CheckPutDecimal(c);
}

TEST(PutDecimal, WorksInPlace) {
  char buf[16] = "-1234";
  PutDecimal(buf, buf, sizeof buf, 2);
  EXPECT_STREQ(buf, "-12.34");
}

TEST(AdjDecimal, PlacesThePointByCount) {
  // Unlike with PutDecimal, a result that is too long is cut, not emptied: 123.45 in 6 bytes
  // becomes 123.4. A count of 0 still writes the point.
  const DecimalCase cases[] = {
      {"12345", 2, 20, "123.45"},
      {"5", 3, 20, "0.005"},
      {"12", 2, 20, "0.12"},
      {"0012", 2, 20, "00.12"},  // leading zeros of the source stay
      {"123", 0, 20, "123."},
      {"12345", 2, 6, "123.4"},  // cut to the field
      {"5", 4, 4, "0.0"},
      {"-5", 2, 20, "-0.05"},
      {"-1234", 2, 20, "-12.34"},
  };
  for (const DecimalCase& c : cases) {
    Guarded dst(c.dstSize);
    EXPECT_EQ(AdjDecimal(c.src, dst.data(), c.dstSize, c.code), 0);
    EXPECT_EQ(dst.text(), c.want) << "\"" << c.src << "\" decimals " << c.code << " size " << c.dstSize;
    EXPECT_TRUE(dst.intact()) << c.src;
  }
}

TEST(AdjDecimal, LeavesTheDestinationAloneWhenTheTextDoesNotFit) {
  // The refusal depends on the source before the point is added: 123 and its NUL need 4 bytes
  // where 3 are given, and 40 characters are refused even with 80 bytes. 39 characters in 40 bytes
  // are taken, although the point then no longer fits beside them all.
  const std::string forty(40, '1'), thirtyNine(39, '1');
  struct Case {
    const char* src;
    int dstSize, rc;
  } const cases[] = {{"123", 3, -51}, {forty.c_str(), 80, -51}, {thirtyNine.c_str(), 40, 0}};
  for (const Case& c : cases) {
    Guarded dst(c.dstSize);
    EXPECT_EQ(AdjDecimal(c.src, dst.data(), c.dstSize, 2), c.rc) << c.src;
    if (c.rc < 0) {
      EXPECT_EQ(dst.buf[0], kGuard) << c.src;
    }
    EXPECT_TRUE(dst.intact());
  }
  char buf[16] = "12345";
  EXPECT_EQ(AdjDecimal(buf, buf, sizeof buf, 3), 0);
  EXPECT_STREQ(buf, "12.345");
}

// ---- Programmed texts ----

class TextFmtTest : public StoreTest {
 protected:
  // SetUp() runs after the constructor, so the flag is in time to choose the ready memory.
  TextFmtTest() { readyImage_ = true; }
  uint8_t& SModeByte0() { return FileAddr(F_SMODE_OPT)[0]; }
  void SetDatePrint(int v) {
    uint8_t& b = FileAddr(F_PRINT_OPT)[3];
    // The setting sits in bits 2 and 3, so v must be 0 to 3; 2 gives 0x08. The other bits of the
    // option byte are kept.
    b = uint8_t((b & ~0x0C) | (v << 2));
  }
  // Overwrites a text record of a record file.
  void PutTextRec(int file, int rec, const std::string& text) {
    // Short texts are padded with NULs to the record size; a text that fills the record is stored
    // without one.
    std::vector<char> buf(paxFileTab[file].size, '\0');
    std::memcpy(buf.data(), text.data(), std::min(text.size(), buf.size()));
    ASSERT_GE(PutFileRec(file, uint16_t(rec), 1, buf.data()), 0);
  }
  // 2023-12-25 is a Monday.
  date_time Day(uint8_t hour, uint8_t minute, uint8_t second) const { return {second, minute, hour, 1, 25, 12, 2023}; }
};

TEST_F(TextFmtTest, PutDecimalCode99FollowsTheSystemSetting) {
  CheckPutDecimal({"1234", kDecSystem, 20, "12.34"});  // factory setting: 2
  for (auto [setting, want] : {std::pair{0, "1234"}, {1, "123.4"}, {3, "1.234"}}) {
    // Bits 1 and 2 hold the setting, so 3 is stored as 0x06. The value 2 is covered by the call
    // before the loop.
    SModeByte0() = uint8_t((SModeByte0() & ~0x06) | (setting << 1));
    CheckPutDecimal({"1234", kDecSystem, 20, want});
  }
}

TEST_F(TextFmtTest, DateTextByDatePrint) {
  const date_time dt = Day(14, 5, 9);
  const char* const want[] = {"DATE: MON  12/25/2023", "DATE: MON  25/12/2023", "DATE: MON  2023/12/25",
                              "DATE: MON  2023/12/25"};
  for (int v = 0; v < 4; ++v) {
    SetDatePrint(v);
    Guarded dst(41);
    EXPECT_EQ(MakeDateMessage(&dt, dst.data(), 40), int(std::strlen(want[v])));
    EXPECT_EQ(dst.text(), want[v]) << "DATE PRINT " << v;
  }
  Guarded cut(11);
  EXPECT_EQ(MakeDateMessage(&dt, cut.data(), 10), 10);
  EXPECT_EQ(cut.text(), "DATE: MON ");
  EXPECT_TRUE(cut.intact());
}

TEST_F(TextFmtTest, DateCaptionAndWeekdayAreCutToSix) {
  // Record 13 is the caption and record 1 the name of Monday, the weekday of Day(). Both are cut
  // to six characters, DATUM- and MONDAY.
  PutTextRec(F_DISP_MSG, 13, "DATUM-LONG");
  PutTextRec(F_DISP_MSG, 1, "MONDAY-X");
  SetDatePrint(1);
  const date_time dt = Day(0, 0, 0);
  char dst[41];
  MakeDateMessage(&dt, dst, 40);
  EXPECT_STREQ(dst, "DATUM-: MONDAY  25/12/2023");
}

TEST_F(TextFmtTest, TimeTextByForm) {
  // The 12-hour forms turn 14 into 02, while 0 and 12 both show as 12, with AM and PM telling them
  // apart.
  struct Case {
    uint8_t hour;
    int form, len;
    const char* want;
  } const cases[] = {
      {14, 0, 40, "TIME 14:05"},
      {14, 1, 40, "TIME: 02:05:09 PM"},
      {14, 2, 40, "TIME: 14:05:09"},
      {14, 3, 40, "TIME: 02:05:09 PM"},
      {9, 1, 40, "TIME: 09:05:09 AM"},
      {12, 1, 40, "TIME: 12:05:09 PM"},
      {0, 1, 40, "TIME: 12:05:09 AM"},
      {14, 1, 8, "TIME: 02"},
      {14, 3, 8, "TIME: 02:05:09 PM"},  // form 3 is never cut
      {23, 3, 40, "TIME: 11:05:09 PM"},
  };
  for (const Case& c : cases) {
    const date_time dt = Day(c.hour, 5, 9);
    // Form 3 ignores len, so its room has to be kTimeMsgSize: with len 8 it still writes all 17
    // characters.
    Guarded dst(c.form == 3 ? kTimeMsgSize : c.len + 1);
    EXPECT_EQ(MakeTimeMessage(&dt, dst.data(), c.len, c.form), int(std::strlen(c.want)));
    EXPECT_EQ(dst.text(), c.want) << "hour " << int(c.hour) << " form " << c.form << " len " << c.len;
    EXPECT_TRUE(dst.intact());
  }
}

TEST_F(TextFmtTest, TimeForm3FitsItsRoomForAnyClockFields) {
  PutTextRec(F_DISP_MSG, 14, "ZEITANGABE");
  // Three-digit fields make the longest time these bytes allow, and the caption fills its six
  // characters. An hour of 255 is printed as it is, with PM.
  const date_time dt{255, 255, 255, 0, 1, 1, 2024};
  Guarded dst(kTimeMsgSize);
  MakeTimeMessage(&dt, dst.data(), 0, 3);
  EXPECT_EQ(dst.text(), "ZEITAN: 255:255:255 PM");
  EXPECT_TRUE(dst.intact());
}

TEST_F(TextFmtTest, GetDescriptorsReadsTheDefaultTables) {
  // Error numbers are negative and count from -1, so -85 is record 84; the display texts count
  // from 0.
  struct Case {
    int table, n;
    const char* want;
  } const cases[] = {
      {kTblErrMsg, -85, "SIGN ON REQUIRED"},
      {kTblDispMsg, 0, "SUN"},
      {kTblDispMsg, 9, "TOTAL"},
      {kTblDispMsg, 35, "TODAY"},
      {kTblDispMsg, 133, "EMPLOYEE"},
      {kTblDispMsg, 208, "NOTIFICATION"},
      {kTblDesc, 16, "CHANGE CHECK TRACKING MASTER REG?"},
      {kTblDesc, 85, "ARE YOU SURE?"},
      {kTblFinMsg, 0, xFinMsgConst[0]},
  };
  for (const Case& c : cases) {
    Guarded dst(kDescriptorSize);
    EXPECT_EQ(GetDescriptors(c.table, c.n, dst.data()), int(std::strlen(c.want))) << c.table << "/" << c.n;
    EXPECT_EQ(dst.text(), c.want) << c.table << "/" << c.n;
  }
}

TEST_F(TextFmtTest, GetDescriptorsCutsFullRecordsToTheirWidth) {
  const std::string full(kDisMsgLen, 'W');
  for (int r : {5, 20, 100, 200}) PutTextRec(F_DISP_MSG, r, full);
  PutTextRec(F_ERRMSG, 9, full);
  PutTextRec(F_FINRPT_MSG, 3, full);
  // These texts lie in the programmed data, one every kDisMsgLen bytes, not in a record file, so
  // PutTextRec() cannot write them.
  std::memset(pxData + sysvar::kDescTexts + 7 * kDisMsgLen, 'W', kDisMsgLen);

  // In the display table the width depends on the number: 3 characters at 5, 6 at 20, 25 at 100
  // and 13 at 200. The stored text goes on, so the cut is made by the function.
  struct Case {
    int table, n, chars;
  } const cases[] = {{kTblDispMsg, 5, 3},  {kTblDispMsg, 20, 6}, {kTblDispMsg, 100, 25}, {kTblDispMsg, 200, 13},
                     {kTblErrMsg, -10, 30}, {kTblDesc, 7, 41},    {kTblFinMsg, 3, 17}};
  for (const Case& c : cases) {
    Guarded dst(kDescriptorSize);
    EXPECT_EQ(GetDescriptors(c.table, c.n, dst.data()), c.chars) << c.table << "/" << c.n;
    EXPECT_EQ(dst.text(), std::string(size_t(c.chars), 'W')) << c.table << "/" << c.n;
    EXPECT_TRUE(dst.intact());
  }
}

TEST_F(TextFmtTest, GetDescriptorsRefusesNumbersOutsideTheTable) {
  const std::pair<int, int> bad[] = {{kTblErrMsg, 0},  {kTblErrMsg, -301}, {kTblDispMsg, 300},
                                     {kTblDesc, -1},   {kTblFinMsg, 250},  {7, 1}};
  for (auto [table, n] : bad) {
    // Filled beforehand to show that a refusal also empties the destination.
    char dst[kDescriptorSize] = "junk";
    EXPECT_EQ(GetDescriptors(table, n, dst), -51) << table << "/" << n;
    EXPECT_STREQ(dst, "") << table << "/" << n;
  }
}

// ---- FillComboList ----

std::string Row(const std::vector<char>& buf, int row, int i) { return std::string(buf.data() + row * i); }

TEST_F(TextFmtTest, ComboListsOfEmployees) {
  const int employees = paxFileTab[F_CASHIER].used;
  ASSERT_GE(employees, 3);
  std::vector<char> buf(kComboListSize, kGuard);
  std::array<uint16_t, 999> idx{};

  ASSERT_EQ(FillComboList(buf, kComboEmployees, idx), employees);
  EXPECT_EQ(Row(buf, kComboRow, 0), "1 EMPLOYEE");
  EXPECT_EQ(Row(buf, kComboRow, employees - 1), std::to_string(employees) + " EMPLOYEE");

  // The row for all employees comes first and moves employee 2 from row 1 to row 2. This kind also
  // uses wider rows, so the stride differs.
  ASSERT_EQ(FillComboList(buf, kComboAllEmployees, idx), employees + 1);
  EXPECT_EQ(Row(buf, kComboWideRow, 0), "ALL EMPLOYEE");
  EXPECT_EQ(Row(buf, kComboWideRow, 2), "2 EMPLOYEE");

  // Employee 2 in training drops out of kind 2; the indexes skip its record.
  uint8_t rec[60];
  ASSERT_GE(GetFileRec(F_CASHIER, 1, 1, rec), 0);
  rec[48] |= 0x02;
  ASSERT_GE(PutFileRec(F_CASHIER, 1, 1, rec), 0);
  ASSERT_EQ(FillComboList(buf, kComboNonTraining, idx), employees - 1);
  EXPECT_EQ(Row(buf, kComboRow, 1), "3 EMPLOYEE");
  // The index list maps rows to records: row 1 now shows employee 3 and must point to record 2.
  EXPECT_EQ(idx[0], 0);
  EXPECT_EQ(idx[1], 2);
}

TEST_F(TextFmtTest, ComboListsOfDaysDestinationsAndGroups) {
  std::vector<char> buf(kComboListSize, kGuard);
  ASSERT_EQ(FillComboList(buf, kComboDays, {}), 8);
  const char* const days[] = {"TODAY", "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Row(buf, kComboRow, i), days[i]);

  ASSERT_EQ(FillComboList(buf, kComboDestinations, {}), 10);
  EXPECT_EQ(Row(buf, kComboRow, 0), "DESTINATION1");
  EXPECT_EQ(Row(buf, kComboRow, 9), "DESTINATION1");  // "DESTINATION10" cut to 12

  for (int kind : {0, 5, 99}) {
    ASSERT_EQ(FillComboList(buf, kind, {}), 99) << kind;
    EXPECT_EQ(Row(buf, kComboRow, 0), "GROUP1");
    EXPECT_EQ(Row(buf, kComboRow, 98), "GROUP99");
  }
}

TEST_F(TextFmtTest, ComboListRefusesBuffersTooSmall) {
  std::vector<char> buf(kComboRow * 98 + 12, kGuard);
  // The span ends 4 bytes into the last of 99 rows, too short for GROUP99 and its NUL. The vector
  // runs 8 bytes further, so a write past the span lands in guards. The loop covers those 4 bytes
  // too: no part of the last row may be written.
  EXPECT_EQ(FillComboList(std::span(buf.data(), kComboRow * 98 + 4), 0, {}), -51);
  for (size_t i = kComboRow * 98; i < buf.size(); ++i) ASSERT_EQ(buf[i], kGuard) << i;

  std::vector<char> rows(kComboListSize);
  std::array<uint16_t, 1> idx{};
  // The text buffer has its full size here, so the refusal comes from the index list, which holds
  // one entry for several employees.
  EXPECT_EQ(FillComboList(rows, kComboNonTraining, idx), -51);
}

}  // namespace
