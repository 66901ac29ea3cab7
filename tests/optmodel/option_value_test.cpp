// Reading and storing option values through the descriptor cursor: fields
// masked to their bits, values that do not fit refused, choice positions
// past the texts shown as nothing, and a confirmed number written whole even
// when the process is killed while it writes.
#include "optmodel/option_value.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/pwfail.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/store_fixture.h"

namespace {

const char* const kColours[] = {"RED", "GREEN", "BLUE", "WHITE"};
const char* const kPopUp[] = {"POP UP", "STAY DOWN"};
const char* const kNone[] = {""};

// One record of 24 bytes, its items numbered from 1.
const PgmItem kItems[] = {
    {0, 0, kPgmTitle, nullptr, 0, 0, 0, 0},
    {2, 0x20, kPgmBits3, nullptr, 0, 7, 0, 0},        // 1: bits 5..7 of byte 2
    {2, 0x02, kPgmYesNo, nullptr, 0, 0, 0, 1},        // 2: bit 1 of byte 2
    {3, 0x40, kPgmBits3, nullptr, 0, 7, 0, 0},        // 3: would run past bit 7
    {4, 0x02, kPgmChoice, kColours, 2, 16, 0, 3},     // 4: 2 bits, 4 texts, 3 offered
    {5, 0, kPgmChoice, kColours, 0, 16, 0, 4},        // 5: plain byte (system options)
    {6, 0, kPgmChoice, kColours, 1, 16, 0, 4},        // 6: BCD byte (function keys)
    {8, 0, kPgmNumber, nullptr, 3, 0, 0, 6},          // 7: 123.456
    {12, 0, kPgmText, nullptr, 0, 0, 0, 12},          // 8: 12 characters to the end
    {7, 0x10, kPgmYesNo, kPopUp, 0, 0, 0, 1},         // 9: texts of its own
    {11, 0, kPgmNumber, nullptr, 0, 250, 0, 3},       // 10: at most 250
    {3, 0x01, kPgmBits4, nullptr, 0, 12, 0, 0},       // 11: a port number, 0..12
};
const char* const kCaptions[] = {"T", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
const PgmDesc kDesc{3, 12, 1, kCaptions, kItems};

class ValueTest : public ::testing::Test {
 protected:
  void SetUp() override { PgmCursorNow().Open(kDesc, rec_, sizeof rec_); }
  PgmCursor& At(int item) {
    EXPECT_TRUE(PgmCursorNow().Point(item));
    return PgmCursorNow();
  }
  uint8_t rec_[24] = {};
};

TEST_F(ValueTest, ABitFieldIsMaskedToItsBitsAndWhatDoesNotFitIsRefused) {
  rec_[2] = 0x1F;  // every bit below the field set
  At(1);
  ASSERT_EQ(PgmStoreField(PgmCoding::kSysOpt, 5), 0);
  EXPECT_EQ(rec_[2], 0xBF);
  EXPECT_EQ(PgmFieldValue(PgmCoding::kSysOpt), 5);
  EXPECT_EQ(PgmValueText(PgmCoding::kSysOpt), "5");
  // Wider than three bits, or negative: refused, the byte as it was.
  EXPECT_EQ(PgmStoreField(PgmCoding::kSysOpt, 8), kPgmErrRange);
  EXPECT_EQ(PgmStoreField(PgmCoding::kSysOpt, -1), kPgmErrRange);
  EXPECT_EQ(rec_[2], 0xBF);
  // The yes/no bit in the same byte is not touched by the field, nor the
  // field by it.
  At(2);
  EXPECT_TRUE(PgmYesNo());
  ASSERT_EQ(PgmStoreYesNo(false), 0);
  EXPECT_EQ(rec_[2], 0xBD);
  At(1);
  EXPECT_EQ(PgmFieldValue(PgmCoding::kSysOpt), 5);
  // A field that would run past bit 7 takes nothing.
  At(3);
  EXPECT_EQ(PgmStoreField(PgmCoding::kSysOpt, 1), kPgmErrRange);
  EXPECT_EQ(rec_[3], 0);
  // A port number (maximum 12 marks it): any of the 14 ports of the port
  // list, bounded by the field's bits alone.
  At(11);
  ASSERT_EQ(PgmStoreField(PgmCoding::kSysOpt, 14), 0);
  EXPECT_EQ(rec_[3], 14);
  EXPECT_EQ(PgmStoreField(PgmCoding::kSysOpt, 16), kPgmErrRange);
  EXPECT_EQ(rec_[3], 14);
}

TEST_F(ValueTest, AChoiceOffersSizeTextsAndAPositionPastTheTextsShowsNothing) {
  At(4);
  EXPECT_EQ(PgmChoiceTexts(kItems[4]), (std::vector<std::string>{"RED", "GREEN", "BLUE"}));
  rec_[4] = 0x01;
  ASSERT_EQ(PgmStoreField(PgmCoding::kSysOpt, 2), 0);
  EXPECT_EQ(rec_[4], 0x05);
  EXPECT_EQ(PgmValueText(PgmCoding::kSysOpt), "BLUE");
  // The fourth text is in the table but not offered.
  EXPECT_EQ(PgmStoreField(PgmCoding::kSysOpt, 3), kPgmErrRange);
  EXPECT_EQ(rec_[4], 0x05);

  struct Case {
    int item;
    PgmCoding coding;
    uint8_t stored;
    const char* shown;
  } cases[] = {
      {5, PgmCoding::kSysOpt, 1, "GREEN"},  {5, PgmCoding::kSysOpt, 4, ""},
      {5, PgmCoding::kSysOpt, 200, ""},     {6, PgmCoding::kFuncKey, 0x03, "WHITE"},
      {6, PgmCoding::kFuncKey, 0x12, ""},   {6, PgmCoding::kFuncKey, 0xFF, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " byte " << int(c.stored));
    rec_[kItems[c.item].offset] = c.stored;
    At(c.item);
    EXPECT_EQ(PgmValueText(c.coding), c.shown);
  }
  // Stores: a plain byte and a BCD byte.
  At(5);
  ASSERT_EQ(PgmStoreField(PgmCoding::kSysOpt, 3), 0);
  EXPECT_EQ(rec_[5], 3);
  At(6);
  ASSERT_EQ(PgmStoreField(PgmCoding::kFuncKey, 2), 0);
  EXPECT_EQ(rec_[6], 0x02);
  EXPECT_EQ(PgmStoreField(PgmCoding::kFuncKey, 4), kPgmErrRange);
}

TEST_F(ValueTest, NumbersTakeTheirDigitsAndDecimalsAndRefuseMore) {
  At(7);
  ASSERT_EQ(PgmStoreNumber("123456"), 0);
  EXPECT_EQ(rec_[8], 0x12);
  EXPECT_EQ(rec_[9], 0x34);
  EXPECT_EQ(rec_[10], 0x56);
  EXPECT_EQ(PgmValueText(PgmCoding::kSysOpt), "123.456");
  EXPECT_EQ(PgmStoreNumber("1234567"), kPgmErrRange);
  EXPECT_EQ(PgmStoreNumber("12a"), kPgmErrRange);
  EXPECT_EQ(rec_[10], 0x56);
  ASSERT_EQ(PgmStoreNumber("0005"), 0);
  EXPECT_EQ(PgmValueText(PgmCoding::kSysOpt), "  0.005");
  // Three digits in two bytes, limited to 250.
  At(10);
  rec_[12] = 0xAA;  // the byte after the field
  ASSERT_EQ(PgmStoreNumber("250"), 0);
  EXPECT_EQ(rec_[11], 0x02);
  EXPECT_EQ(PgmStoreNumber("251"), kPgmErrRange);
  EXPECT_EQ(rec_[11], 0x02);
}

TEST_F(ValueTest, TextsFillTheirFieldWithoutATerminatorAndRefuseMore) {
  At(8);
  ASSERT_EQ(PgmStoreText("ABCDEFGHIJKL"), 0);
  EXPECT_EQ(PgmValueText(PgmCoding::kSysOpt), "ABCDEFGHIJKL");
  EXPECT_EQ(PgmStoreText("ABCDEFGHIJKLM"), kPgmErrRange);
  ASSERT_EQ(PgmStoreText("XY"), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec_ + 12), 12), std::string("XY") + std::string(10, '\0'));
}

TEST_F(ValueTest, AYesNoBitShowsItsOwnTexts) {
  At(9);
  EXPECT_EQ(PgmValueText(PgmCoding::kSysOpt), "STAY DOWN");
  ASSERT_EQ(PgmStoreYesNo(true), 0);
  EXPECT_EQ(rec_[7], 0x10);
  EXPECT_EQ(PgmValueText(PgmCoding::kSysOpt), "POP UP");
  At(2);
  EXPECT_EQ(PgmValueText(PgmCoding::kSysOpt), "NO");
}

TEST_F(ValueTest, AnItemOutsideItsRecordIsNeitherReadNorWritten) {
  PgmCursorNow().Open(kDesc, rec_, 10);  // the text at 12 lies past 10 bytes
  At(8);
  EXPECT_EQ(PgmValueText(PgmCoding::kSysOpt), "");
  EXPECT_EQ(PgmStoreText("A"), kPgmErrNoItem);
  EXPECT_EQ(rec_[12], 0);
  PgmCursorNow() = PgmCursor{};
  EXPECT_EQ(PgmStoreYesNo(true), kPgmErrNoItem);
}

TEST(DisplayNumberTest, PlacesThePointAndBlanks) {
  EXPECT_EQ(DisplayNumber("5", 3, 2), "0.05");
  EXPECT_EQ(DisplayNumber("000000", 6, 0), "     0");
  EXPECT_EQ(DisplayNumber("1234567", 7, 2), "12345.67");
  EXPECT_EQ(DisplayInputNum("012300", 6, 3), "12.3");
  EXPECT_EQ(DisplayInputNum("012000", 6, 3), "12.0");
  EXPECT_EQ(DisplayInputNum("000000", 6, 0), "0");
}

// The general option record in the programmed data.
class StoredValueTest : public StoreTest {
 protected:
  StoredValueTest() { readyImage_ = true; }
  static constexpr PgmItem kHalo{33, 0, kPgmAmount, nullptr, 0, 0, 0, 9};
  static constexpr PgmItem kItems2[] = {{0, 0, kPgmTitle, nullptr, 0, 0, 0, 0}, kHalo};
  static constexpr const char* kCaptions2[] = {"T", "HALO"};
  static constexpr PgmDesc kGeneral{3, 2, 1, kCaptions2, kItems2};
  void OpenHalo() {
    PgmCursorNow().Open(kGeneral, FileAddr(3), 132);
    ASSERT_TRUE(PgmCursorNow().Point(1));
  }
};

TEST_F(StoredValueTest, AnAmountFollowsTheSystemDecimalPosition) {
  OpenHalo();
  ASSERT_EQ(PgmStoreNumber("1234567"), 0);
  ASSERT_EQ(SetOpt(smode::kDecimalPosition, 2), 0);
  EXPECT_EQ(PgmValueText(PgmCoding::kSysOpt), "  12345.67");
  ASSERT_EQ(SetOpt(smode::kDecimalPosition, 0), 0);
  EXPECT_EQ(PgmValueText(PgmCoding::kSysOpt), "  1234567");
  EXPECT_EQ(OptBcdValue(gen::kGuestCheckBalanceHalo), 1234567);
}

TEST_F(StoredValueTest, AProcessKilledWhileStoringLeavesTheOldNumberWhole) {
  OpenHalo();
  ASSERT_EQ(PgmStoreNumber("111111111"), 0);
  // The child stores a new number inside a bracket it never ends, as a
  // terminal killed in the middle of the write would.
  SramUnmap();
  pxData = nullptr;
  paxFileTab = nullptr;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    bool first = false;
    if (StartMemory(root_.path(), &first) != 0) _exit(2);
    LoadProgrammedData(0);
    PowerFailBegin();
    OpenHalo();
    if (PgmStoreNumber("222222222") != 0) _exit(3);
    if (OptBcdValue(gen::kGuestCheckBalanceHalo) != 222222222) _exit(4);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  Restart();
  EXPECT_EQ(OptBcdValue(gen::kGuestCheckBalanceHalo), 111111111);
}

}  // namespace
