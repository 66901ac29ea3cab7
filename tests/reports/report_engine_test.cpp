// The report engine as the manager meets it, with a small test body in
// place of a report body: a report on the receipt (and detail) paper, the
// screen list page by page, report files on the SD card and the USB stick,
// the run's refusals, the header's register lines, and the report table.
#include <gtest/gtest.h>

#include "reports/report_body_util.h"
#include "reports/report_fixture.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/text_fmt.h"

namespace {

TEST_F(ReportEngineTest, PrintsTheReportOnTheReceiptPaper) {
  ASSERT_EQ(SetOpt(journal::kDetailReports, 0), 0);
  ASSERT_EQ(PrintXzReport(ctx_, 0), 0);
  EXPECT_EQ(ubGlPrinted, 1);
  ExpectGolden("fin_receipt.txt", ReadText(PaperPath(13)));
  EXPECT_EQ(ReadText(PaperPath(14)), "") << "no detail copy without REPORTS under SEND TO DETAIL";
}

TEST_F(ReportEngineTest, DetailRoutingPrintsOnTheJournalPaperToo) {
  ASSERT_EQ(SetOpt(journal::kDetailReports, 1), 0);
  // With ubXZ at 1 the same call makes a Z run, so the header reads Z1 REPORT where the X runs in
  // this file read X1 REPORT.
  xOptXz.ubXZ = 1;
  ASSERT_EQ(PrintXzReport(ctx_, 0), 0);
  ExpectGolden("fin_journal.txt", ReadText(PaperPath(14)));
  EXPECT_NE(ReadText(PaperPath(13)).find("Z1 REPORT"), std::string::npos);
}

TEST_F(ReportEngineTest, TrainingModePrintsNothingWithoutTheOption) {
  ctx_->ubTrainMode = 1;
  ASSERT_EQ(SetOpt(train::kPrintReceipts, 0), 0);
  // Training mode answers 0, not an error, so the result alone cannot show that the paper stayed
  // blank.
  EXPECT_EQ(PrintXzReport(ctx_, 0), 0);
  // Either outcome passes: no paper file at all, or one that exists but is empty.
  EXPECT_FALSE(fs::exists(PaperPath(13)) && !ReadText(PaperPath(13)).empty());
}

TEST_F(ReportEngineTest, ScreenListFillsPageByPage) {
  FixtureRecords = 40;
  xOptXz.ubJobMode = kJobModeDisplay;
  xOptXz.ubDest = kDestScreen;
  ASSERT_EQ(XZReportRun(kFinancial, 0, 0, 0), 0);
  std::vector<std::string> page = ReportLines();
  // 25 lines are 5 of header plus 20 records: numbers 0 to 20 are 21 records, and record 3 takes
  // no line. The last line, record 20, shows count 21 and 21 x 1.25 = 26.25.
  ASSERT_EQ(page.size(), 25u);
  EXPECT_EQ(page[0], "rpt FINANCIAL REPORT");
  EXPECT_EQ(page[1], "rpt X1 REPORT" + std::string(27, ' ') + "0001");
  // Five header lines, then records 0 to 20 less the zero record 3.
  EXPECT_EQ(page.back(), "rpt TOTAL 20           21             $26.25");
  // The place to go on from is a record number, not a line number: record 20 was the last one
  // shown, so 21 is next, even though 20 record lines were printed.
  EXPECT_EQ(xOptXz.slPageNext, 21);
  EXPECT_FALSE(xOptXz.ubJobState & kJobStateLastPage);

  // The test clears the line count before each continuation. Record 21 then stands at index 5, so
  // five lines come above it as on the first page.
  xOptXz.uwLines = 0;
  ASSERT_EQ(XZReportRunCont(kFinancial), 0);
  page = ReportLines();
  EXPECT_EQ(page[5], "rpt TOTAL 21           22             $27.50");
  xOptXz.uwLines = 0;
  ASSERT_EQ(XZReportRunCont(kFinancial), 0);  // the third page holds the last record
  EXPECT_TRUE(xOptXz.ubJobState & kJobStateLastPage);
}

TEST_F(ReportEngineTest, ReportFilesOnSdAndUsbAreNamedByTheStoreAndDate) {
  SetSetting("media.sd_path", root_.file("sd"));
  SetSetting("media.usb_path", root_.file("usb"));
  fs::create_directory(root_.file("sd"));
  fs::create_directory(root_.file("usb"));
  // Store number 12 becomes the six-digit folder 000012. The dated folder has the day first,
  // 08052014 for 8 May 2014, and the time 153000 goes into the file name.
  ASSERT_EQ(SetOptBcd(smode::kStoreNo, 12), 0);

  ASSERT_EQ(SaveXzReport(ctx_, 0), 0);
  const std::string sd = root_.file("sd") + "/zoq900/backup/000012/REP_08052014/FIN1_153000.TXT";
  ASSERT_TRUE(fs::exists(sd));
  ExpectGolden("fin_file.txt", ReadText(sd));
  EXPECT_TRUE(Has(Lines(), "box REPORT SAVE: COMPLETED"));

  ASSERT_EQ(SaveXzReportUSB(ctx_), 0);
  const std::string usb = root_.file("usb") + "/zoq900/backup/000012/REP_08052014/FIN1_153000.TXT";
  ASSERT_TRUE(fs::exists(usb));
  // The stick gets the same folders and file name under its own root, and the same bytes, so the
  // card's file serves as the reference.
  EXPECT_EQ(ReadText(usb), ReadText(sd));
  // The USB save is checked through the same SD_fd as the card. The value -1 says that no
  // descriptor is left open after the two saves.
  EXPECT_EQ(SD_fd, -1);
}

TEST_F(ReportEngineTest, MissingMediaAndAFailedReportLeaveNoFile) {
  // Neither folder is created, which stands for a card and a stick that are not there. Each medium
  // has its own error code.
  SetSetting("media.sd_path", root_.file("nocard"));
  SetSetting("media.usb_path", root_.file("nostick"));
  EXPECT_EQ(SaveXzReport(ctx_, 0), kErrCheckSd);
  EXPECT_EQ(SaveXzReportUSB(ctx_), kErrCheckUsb);

  SetSetting("media.sd_path", root_.file("sd"));
  fs::create_directory(root_.file("sd"));
  xOptXz.uwRptNo = 2;  // its body has nothing to show: the run answers -302
  // The body is swapped in the table itself, so the save goes through its normal path and meets
  // the refusal only once the report runs.
  for (xz_func& f : XzFunc)
    if (f.uwRptNo == 2) f.body = [](int) { return kRptCancelled; };
  EXPECT_EQ(SaveXzReport(ctx_, 0), kRptCancelled);
  const std::string dir = root_.file("sd") + "/zoq900/backup/000000/REP_08052014";
  // The dated folder is made on the way and stays behind after the refusal, but it must hold no
  // file, not even an empty one. With no store programmed, its parent is 000000.
  ASSERT_TRUE(fs::exists(dir));
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(SD_fd, -1);
}

TEST_F(ReportEngineTest, StoreNamesNeverLeaveTheBackupFolder) {
  SetSetting("media.sd_path", root_.file("sd"));
  fs::create_directory(root_.file("sd"));
  // GetFilename is called directly here instead of through a save routine, so the test opens the
  // medium itself.
  ASSERT_EQ(SD_Open(), 0);
  struct Case {
    const char* programmed;
    const char* folder;
  } cases[] = {{"../../etc", "etc"}, {"A/B", "AB"}, {"....//", "000000"}, {"...", "000000"}, {"SHOP 1", "SHOP 1"}};
  // Slashes are dropped and so are the dots in front: "../../etc" leaves "etc" and "A/B" leaves
  // "AB". When nothing is left, as with "....//", the folder falls back to 000000.
  for (const Case& c : cases) {
    char name[12] = {};
    std::memcpy(name, c.programmed, std::strlen(c.programmed));
    uint8_t rec[300] = {};
    // The whole options record is read first and written back, so that changing the name leaves
    // the other settings in it as they were.
    ASSERT_GE(GetFileRec(F_SMODE_OPT, 0, 1, rec, sizeof rec), 0);
    // All 12 bytes are copied, zeros included. This wipes the previous case's longer name;
    // otherwise "A/B" would still be followed by the end of "../../etc".
    std::memcpy(rec + 47, name, sizeof name);
    ASSERT_EQ(PutFileRec(F_SMODE_OPT, 0, 1, rec, sizeof rec), 0);
    char path[kSdFilenameLen] = {};
    ASSERT_EQ(GetFilename(path, F_FIN1, 1), 0) << c.programmed;
    EXPECT_EQ(std::string(path), root_.file("sd") + "/zoq900/backup/" + c.folder + "/REP_08052014/FIN1_153000.TXT")
        << c.programmed;
  }
  // Taken literally, "../../etc" below zoq900/backup would lead to sd/etc, and one step up to
  // zoq900/etc. Neither may have been created while the names were built.
  EXPECT_FALSE(fs::exists(root_.file("sd/zoq900/etc")));
  EXPECT_FALSE(fs::exists(root_.file("sd/etc")));
}

TEST_F(ReportEngineTest, ProgramFolderNamesAndFolderTests) {
  char path[kSdFilenameLen] = {};
  // Kind 2 builds the name in the program folder, with the date directly after FIN1 and no time.
  // Kind 1 builds the name on the medium.
  ASSERT_EQ(GetFilename(path, F_FIN1, 2), 0);
  EXPECT_EQ(std::string(path), ProgramDir() + "/FIN108052014.TXT");
  xOptXz.uwRptNo = 62;
  ASSERT_EQ(GetFilename(path, F_STR_REP, 2), 0);
  // The parts are store 0, register 01, the digit 2 for report 62 (report 61 gives 1), then date
  // and time. Here the date has the year first, 20140508, unlike the day-first 08052014 above.
  EXPECT_EQ(std::string(path), ProgramDir() + "/strrpt/0_REG01_STRREP220140508153000.txt");
  EXPECT_EQ(find_file((ProgramDir() + "/strrpt").c_str(), "", 0), 0);
  // Length 4 compares just the first four characters, so "strr" finds the entry strrpt. With
  // length 0, on the next line, the same text finds nothing.
  EXPECT_EQ(find_file(ProgramDir().c_str(), "strr", 4), 0);
  EXPECT_EQ(find_file(ProgramDir().c_str(), "strr", 0), -1);
  EXPECT_EQ(find_file(root_.file("none").c_str(), "", 0), -1);
  // Kind 3 is not known for this file: the answer is 1, a plain refusal and not a negative error
  // code.
  EXPECT_EQ(GetFilename(path, F_FIN1, 3), 1);
}

TEST_F(ReportEngineTest, StringReportFilesStayInTheStringReportFolder) {
  xOptXz.uwRptNo = 61;
  struct Case {
    const char* programmed;
    const char* store;
  } cases[] = {{"../../x/y", "xy"}, {"..", "0"}, {"SHOP.1", "SHOP.1"}};
  for (const Case& c : cases) {
    uint8_t rec[300] = {};
    ASSERT_GE(GetFileRec(F_SMODE_OPT, 0, 1, rec, sizeof rec), 0);
    // The copy below writes just the characters of the name, so the 12-byte field is cleared
    // first. Otherwise "SHOP.1" and ".." would keep the tail of a longer name before them.
    std::memset(rec + 47, 0, 12);
    std::memcpy(rec + 47, c.programmed, std::strlen(c.programmed));
    ASSERT_EQ(PutFileRec(F_SMODE_OPT, 0, 1, rec, sizeof rec), 0);
    char path[kSdFilenameLen] = {};
    ASSERT_EQ(GetFilename(path, F_STR_REP, 2), 0) << c.programmed;
    // Here a name with nothing usable left becomes "0" and not 000000, and a dot inside a name
    // survives, as in "SHOP.1".
    EXPECT_EQ(std::string(path), ProgramDir() + "/strrpt/" + c.store + "_REG01_STRREP120140508153000.txt");
  }
}

TEST_F(ReportEngineTest, RunRefusalsAndSpecialReports) {
  xOptXz.ubJobMode = kJobModeDisplay;
  for (xz_func& f : XzFunc)
    if (f.uwRptNo == 2) f.body = [](int) { return kRptCancelled; };
  EXPECT_EQ(XZReportRun(2, 0, 0, 0), kRptCancelled) << "a body with nothing to show";
  // Report numbers run from 1 to 70. Both neighbours, 0 and 71, are refused, and a continuation
  // checks the number as well.
  EXPECT_EQ(XZReportRun(0, 0, 0, 0), kErrWrongSequence);
  EXPECT_EQ(XZReportRun(71, 0, 0, 0), kErrWrongSequence);
  EXPECT_EQ(XZReportRunCont(71), kErrWrongSequence);

  ASSERT_EQ(SetOpt(report::kCashDeclCompulsory, 1), 0);
  EXPECT_EQ(XZReportRun(kFinancial, 0, 0, 0), kErrCashDeclaration);
  // With the option on, this flag in the job state is what lets the run through: the same call is
  // refused before it is set and answers 0 after.
  xOptXz.ubJobFlagA |= kJobACashDeclared;
  EXPECT_EQ(XZReportRun(kFinancial, 0, 0, 0), 0);

  // Report 68 keeps its level in report 3's options and never asks for
  // registers; its free-item totals are kept at level 1 only.
  EXPECT_EQ(XZReportRun(68, 2, 1, 1), kErrWrongFile);
  // Levels count from 0, so 2 is the third level and is refused. Index 2 is report 3, as the array
  // starts at report 1, and the last argument of 1 selects the z half. The level is stored even
  // though the run fails.
  EXPECT_EQ(ModeLevel(axRepOpt[2].z.ubMode), 2);
  EXPECT_EQ(ModeNetwork(axRepOpt[2].z.ubMode), 0);
  // Report 70 has run options of its own beside the 69 of the table.
  EXPECT_EQ(XZReportRun(70, 4, 0, 0), 0);
  EXPECT_EQ(ModeLevel(RepHalf(70, 0)->ubMode), 4);
  EXPECT_NE(RepOptOf(70), RepOptOf(69));
  EXPECT_EQ(RepOptOf(71), nullptr);
  EXPECT_EQ(RepOptOf(0), nullptr);

  // A cancelled register selection ends the run.
  EXPECT_EQ(XZReportRun(kFinancial, 0, 1, 0), kRptCancelled);
  // Selected registers cannot be collected yet: refused, not printed from this register alone.
  bridge_.QueueAnswer("2 3");
  EXPECT_EQ(XZReportRun(kFinancial, 0, 1, 0), -47);
  // The selection is kept after the refusal. Registers 2 and 3 are bits 2 and 3 of the first byte:
  // 0x04 + 0x08 = 0x0C.
  EXPECT_EQ(axRepOpt[0].x.aubRegs[0], 0x0C);
}

// A consolidated run over a polling range that names no terminal says so
// (-143), and keeps no half-made selection; it never runs over nobody.
TEST_F(ReportEngineTest, ConsolidationOverAnEmptyPollingRangeIsRefused) {
  xOptXz.ubJobMode = kJobModeDisplay;
  // Three ways to name nobody: no first register, no last register, and a range that runs
  // backwards from 6 to 2.
  for (const auto& [first, last] : {std::pair{0, 4}, std::pair{3, 0}, std::pair{6, 2}}) {
    SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, first), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, last), 0);
    EXPECT_EQ(XZReportRun(kFinancial, 0, 2, 0), -143);
    // The network choice has to be back at 0, or a later run with the same options would still
    // count as consolidated.
    EXPECT_EQ(ModeNetwork(axRepOpt[0].x.ubMode), 0);
  }
}

TEST_F(ReportEngineTest, TimeKeepingZ1IsRefusedWhileAnEmployeeIsClockedIn) {
  EXPECT_EQ(XZReportRun(51, 0, 0, 0), kErrTimeInOutRegRequired) << "an X clocks nobody out without the register";
  xOptXz.ubXZ = 1;
  EXPECT_EQ(XZReportRun(51, 0, 0, 1), kErrTimeInOutRegRequired);
  // Naming a time in/out register removes the first refusal, so the calls below get as far as the
  // time-clock file.
  ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, 1), 0);
  // A size of 0 means that the file has no room allocated. The branch also protects the test
  // itself, since rec would be empty and rec[46] outside it.
  if (paxFileTab[F_CLKIO1].size == 0) {
    // The default allocation keeps no time clock: nothing to check against.
    EXPECT_EQ(XZReportRun(51, 0, 0, 1), kErrWrongFile);
  } else {
    std::vector<uint8_t> rec(paxFileTab[F_CLKIO1].size, 0);
    ASSERT_GE(GetFileRec(F_CLKIO1, 0, 1, rec.data(), rec.size()), 0);
    rec[46] = 1;  // one punch: clocked in
    ASSERT_EQ(PutFileRec(F_CLKIO1, 0, 1, rec.data(), rec.size()), 0);
    EXPECT_EQ(XZReportRun(51, 0, 0, 1), kErrZ1TimeKeeping);
  }
  // Only the level-1 Z is guarded: the level-2 body runs, and finds no
  // time-clock file in the default allocation.
  EXPECT_EQ(XZReportRun(51, 1, 0, 1), kErrWrongFile);
}

TEST_F(ReportEngineTest, ConsolidatedHeaderListsFiveRegistersALine) {
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 12), 0);
  // Every register in the range is marked active, with the register number itself as index, so
  // that entry 0 stays unused.
  for (int r = 1; r <= 12; ++r) auwActiveReg[r] = 1;
  // The collect state is held from bit 1 upwards: 2 means a consolidated run, and 1, used further
  // down, the files of one other register.
  xOptXz.ubCollect = 2 << 1;
  xOptXz.ubJobMode = kJobModeDisplay;
  axRepOpt[0].x.ubMode = WithNetwork(0, 1);
  int n = 0;
  ASSERT_EQ(RepProLogo(kFinancial, &n, "T"), 0);
  const std::vector<std::string> lines = ReportLines();
  ASSERT_GE(lines.size(), 6u);
  // Twelve registers at five a line make 5 + 5 + 2. The following lines are indented to the first
  // bracket, and a blank line closes the list before the report title.
  EXPECT_EQ(lines[1], "rpt CONSOLIDATED   (01) (02) (03) (04) (05)");
  EXPECT_EQ(lines[2], "rpt                (06) (07) (08) (09) (10)");
  EXPECT_EQ(lines[3], "rpt                (11) (12)");
  EXPECT_EQ(lines[4], "rpt");
  EXPECT_EQ(lines[5], "rpt X1 REPORT" + std::string(27, ' ') + "0001");

  // One other register's files: its number right-aligned.
  xOptXz.ubCollect = 1 << 1;
  xOptXz.uwRegNo = 7;
  ASSERT_EQ(RepProLogo(kFinancial, &n, "T"), 0);
  // 30 blanks and the 10 characters of IRC REG#07 fill the 40 columns exactly. The register number
  // is written with two digits.
  EXPECT_EQ(ReportLines()[1], "rpt " + std::string(30, ' ') + "IRC REG#07");
}

TEST_F(ReportEngineTest, LineNormalisingAndPlacing) {
  xOptXz.ubJobMode = kJobModeDisplay;
  // An E.J. report line with the red mark keeps 41 characters; with the
  // run's choice to drop red marks 40 remain.
  char line[kRptLineSize] = {};
  // The mark takes a character of the string but no column on the paper, so a full red line is 1 +
  // 40 = 41 characters long.
  line[0] = char(kRedMark);
  std::memset(line + 1, 'A', 40);
  char copy[kRptLineSize];
  std::memcpy(copy, line, sizeof copy);
  MkGoodPrtMsg(60, copy);
  EXPECT_EQ(std::strlen(copy), 41u);
  // Index 59 is report 60. Bit 0x80 in the mode of its x half asks for the red marks to be
  // dropped.
  axRepOpt[59].x.ubMode = 0x80;
  // The line is copied afresh because MkGoodPrtMsg changes it in place.
  std::memcpy(copy, line, sizeof copy);
  MkGoodPrtMsg(60, copy);
  EXPECT_EQ(std::string(copy), std::string(40, 'A'));

  InitPrnBuffer();
  // The amount is set against the right edge of 40 columns. A positive one gets the currency sign
  // and a negative one does not, so "-5.00" and "$5.00" are both 5 wide after 35 blanks.
  Str2PrtMsg(1, aubPrtMsg, "-5.00", 1);
  EXPECT_EQ(std::string(aubPrtMsg), std::string(35, ' ') + "-5.00");
  InitPrnBuffer();
  Str2PrtMsg(1, aubPrtMsg, "5.00", 1);
  EXPECT_EQ(std::string(aubPrtMsg), std::string(35, ' ') + "$5.00");
  InitPrnBuffer();
  // The edge is the column after the text: with 41, END takes columns 38 to 40, which are indexes
  // 37 to 39 of the string.
  MsgToEdge(aubPrtMsg, 41, "END");
  EXPECT_EQ(std::string(aubPrtMsg).substr(37), "END");
  char text[] = "AB  \0\0";
  // The answer is the index of the last character kept, here 1 for the B, or -1 when none is left.
  // The length of 6 takes in the zero bytes, which are skipped like the blanks.
  EXPECT_EQ(RemoveSpace(text, 6), 1);
  EXPECT_STREQ(text, "AB");
  char blank[] = "   ";
  EXPECT_EQ(RemoveSpace(blank, 0), -1);
}

// BcdText writes a number as the conversion to digits and PutDecimal write
// it, for every decimal code and every system decimal position.
TEST_F(ReportEngineTest, NumbersAsTextAsTheConversionWritesThem) {
  const int64_t values[] = {1,   5,     9,      10,     99,          100,          101,     105,
                            950, 1000,  123456, -1,     -5,          -95,          -100,    -1000,
                            -12, 10000, 20000,  -30000, 99999999999, -99999999999, 1000000, 999999999999999999};
  const int codes[] = {-1, 0, 1, 2, 3, kDecDropZeros, kDecSystem};
  for (int system = 0; system <= 3; ++system) {
    uint8_t rec[300] = {};
    ASSERT_GE(GetFileRec(F_SMODE_OPT, 0, 1, rec, sizeof rec), 0);
    // The system's decimal position sits in bits 1 and 2. Those are cleared and the new value is
    // put in: position 3 gives 3 << 1 = 0x06. The other bits of the byte stay.
    rec[0] = uint8_t((rec[0] & ~0x06) | system << 1);
    ASSERT_EQ(PutFileRec(F_SMODE_OPT, 0, 1, rec, sizeof rec), 0);
    for (int bytes : {5, 8, 10})
      for (int64_t v : values) {
        uint8_t field[10];
        // A packed byte holds two digits, so the value of 18 nines cannot fit in 5 or 8 bytes and
        // is tested in 10 bytes alone.
        if (I64ToBcd(v, field, bytes) < 0) continue;  // more digits than the field holds
        char digits[48] = {};
        ASSERT_GE(BcdChg(FA, field, uint16_t(bytes), digits, sizeof digits - 1), 0);
        for (int code : codes) {
          char want[40] = {}, got[40] = {};
          // Code -1 stands for the plain digits with no decimal handling, so the converted text
          // itself is expected. The other codes go through PutDecimal, which makes the two older
          // steps the reference for BcdText.
          if (code < 0) std::snprintf(want, sizeof want, "%.39s", digits);
          else PutDecimal(digits, want, sizeof want, code);
          ASSERT_EQ(BcdText(field, bytes, code, got), 0);
          EXPECT_STREQ(got, want) << v << " in " << bytes << " bytes, code " << code << ", system " << system;
        }
      }
  }
}

// Signed packed BCD of `v` in `bytes` bytes.
std::vector<uint8_t> Bcd(int32_t v, int bytes) {
  std::vector<uint8_t> out(size_t(bytes), 0);
  // The check is an EXPECT because an ASSERT returns without a value and cannot be used in a
  // function that returns one. The vector is handed back even if the conversion fails.
  EXPECT_GE(BcdChg(LF, &v, 4, out.data(), uint16_t(bytes)), 0);
  return out;
}

TEST(ReportRateTest, RatiosAsTextAndTheirRefusals) {
  struct Case {
    int32_t num, den;
    int unit, rc;
    const char* text;
  } cases[] = {
      {1250, 4, 0, 0, "312.50"},  {25, 200, 2, 0, "12.50"},  {1, 3, 2, 0, "33.33"},   {2, 3, 1, 0, "6.66"},
      {1, 3, 3, 0, "333.33"},     {1, 3, 4, 0, "3.33"},      {0, 5, 2, 1, "keep"},    {5, 0, 2, 1, "keep"},
      {-5, 2, 2, 1, "keep"},      {5, -2, 2, 1, "keep"},     {999999999, 1, 3, -51, "keep"},
  };
  // The unit scales the quotient: 1250/4 stays 312.50 with unit 0, 25/200 becomes 12.50 with unit
  // 2, and 1/3 becomes 333.33 with unit 3. Digits past the second decimal are cut, not rounded:
  // 2/3 with unit 1 gives 6.66.
  for (const Case& c : cases) {
    const auto num = Bcd(c.num, 6), den = Bcd(c.den, 5);
    // The preset text shows that a refusal writes nothing. Zero or negative operands answer 1, and
    // a result too large for the field, 999999999 x 1000, answers -51.
    char text[24] = "keep";
    EXPECT_EQ(CalRate(num.data(), 6, den.data(), 5, text, c.unit), c.rc) << c.num << "/" << c.den;
    EXPECT_STREQ(text, c.text) << c.num << "/" << c.den << " unit " << c.unit;
  }
}

TEST(ReportRateTest, FunctionKeyNamesOfReportLines) {
  struct Case {
    int report, line, code;
  } cases[] = {{1, 63, 156}, {1, 72, 165}, {20, 81, 117}, {52, 195, 109}, {1, 62, 0},   {1, 196, 0},
               {13, 23, 156}, {50, 122, 109}, {14, 64, 118}, {15, 79, 133}, {13, 33, 0},  {10, 1, 169},
               {10, 20, 188}, {10, 21, 0},   {2, 63, 0},    {70, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(GetFuncDescIndex(c.report, c.line), c.code) << c.report << "/" << c.line;
}

TEST_F(ReportEngineTest, TotalLinesOfEachStyle) {
  const alloc_para* a = MemAllocRec();
  // Two digits share a byte, and the extra byte leaves at least half a byte spare for the sign: 9
  // digits give 9/2 + 1 = 5 bytes, 10 digits give 6.
  const int cb = a->uwCntDigits / 2 + 1, ab = a->uwAmtDigits / 2 + 1;
  const auto count = Bcd(4, cb), amount = Bcd(1250, ab), none = Bcd(0, cb);
  struct Case {
    int style, count_kind;
    bool zero_count;
    int rc;
    std::string line;
  } cases[] = {
      {0, 0, false, 0, "TOTAL             4       $12.50  312.50"},
      {0, 0, true, 0, "TOTAL             0       $12.50        "},
      {1, 0, false, 0, "TOTAL                     4       $12.50"},
      {2, 2, false, 0, "GROUP TOTAL      0.04      $12.50       "},
      {3, 1, false, 0, "TOTAL                             $12.50"},
  };
  for (const Case& c : cases) {
    // The buffer is blanked for each style, since a style fills in its own columns and would
    // otherwise leave parts of the last line standing.
    InitPrnBuffer();
    EXPECT_EQ(TotToPrtMsg(aubPrtMsg, c.count_kind, c.zero_count ? none.data() : count.data(), cb, amount.data(), ab,
                          c.style),
              c.rc)
        << c.style;
    // Style 0 ends with the average, 1250/4 = 312.50, and leaves that column blank for a zero
    // count instead of dividing. Count kind 2 shows 4 as 0.04, and kind 1 leaves the count out.
    EXPECT_EQ(std::string(aubPrtMsg), c.line) << "style " << c.style;
  }
  InitPrnBuffer();
  EXPECT_EQ(TotToPrtMsg(aubPrtMsg, 0, count.data(), cb, amount.data(), ab, 4), 0);
  EXPECT_EQ(std::string(aubPrtMsg), std::string(40, ' ')) << "another style builds nothing";
}

TEST_F(ReportEngineTest, RawBackupFilesOnTheMedium) {
  SetSetting("media.sd_path", root_.file("sd"));
  fs::create_directory(root_.file("sd"));
  ASSERT_EQ(SD_Open(), 0);
  // Six digits fill the folder name without padding.
  ASSERT_EQ(SetOptBcd(smode::kStoreNo, 123456), 0);
  const std::string store = root_.file("sd") + "/zoq900/backup/123456";
  struct Case {
    int n, kind;
    std::string path;
  } cases[] = {
      {55, 0, store + "/MEM_ALLOC.pgm"},
      {F_PLU1, 0, store + "/REP_08052014/PLU1.REP"},
      {F_PLU1, 10, store + "/REP_08052014/PLU1.PGM"},
      {100, 0, store + "/REP_08052014/EJ.REP"},
      {348, 0, store + "/REP_08052014/SUPERMACRO_153000.REP"},
      {97, 1, store + "/REP_08052014/PLU_STK_153000.TXT"},
      {400, 1, store + "/REP_08052014/PLU_ALL_153000.TXT"},
      // A report text of a programming file never takes its backup's name.
      {79, 1, store + "/CASHIER_153000.TXT"},
  };
  // Kind 0 names the raw copy and kind 1 the report text, a .TXT with the time in its name.
  // MEM_ALLOC and CASHIER lie directly in the store's folder, the others in the dated one. PLU1
  // under kinds 0 and 10 differs just in its extension.
  for (const Case& c : cases) {
    char path[kSdFilenameLen] = {};
    ASSERT_EQ(GetFilename(path, c.n, c.kind), 0) << c.n;
    EXPECT_EQ(std::string(path), c.path) << c.n << " kind " << c.kind;
  }
  // The test writes no file, so the dated folder must come from GetFilename itself.
  EXPECT_TRUE(fs::is_directory(store + "/REP_08052014"));
  char path[kSdFilenameLen] = "untouched";
  EXPECT_EQ(GetFilename(path, 55, 13), 1);
  EXPECT_STREQ(path, "untouched");
}

TEST(ReportTableTest, TotalsFilesByReportAndLevel) {
  // This test has no fixture to set up the shared run options, so it clears them itself.
  xOptXz = xz_opt{};
  ClearRepOpt();
  struct Case {
    int report, level, file;
  } cases[] = {{1, 0, 110}, {1, 4, 255}, {47, 2, 0}, {47, 1, 174}, {30, 3, 232}, {26, 0, 116},
               {35, 4, 270}, {12, 3, 56}, {66, 0, 0}, {70, 2, 79}, {68, 3, 114}, {1, 5, 0}};
  for (const Case& c : cases) {
    // Levels are stored from 0, and the failure text adds 1 to show the number as printed. Level 5
    // has no totals file in report 1 and gives 0.
    RepHalf(c.report, 0)->ubMode = WithLevel(0, c.level);
    EXPECT_EQ(Rnum2Fnum(c.report), c.file) << c.report << " level " << c.level + 1;
  }
  // Report 52 takes its file from the shift number and not from the level: shift 3 gives 135,
  // while shift 5, tried below, has no file and gives 0.
  xOptXz.uwShiftNo = 3;
  EXPECT_EQ(Rnum2Fnum(52), 135);
  EXPECT_EQ(Rnum2ColNum(52), 314);
  EXPECT_EQ(Rnum2ColNum(30), 299);
  EXPECT_EQ(Rnum2ColNum(44), 0);
  EXPECT_EQ(Rnum2ColNum(0), 0);
  xOptXz.uwShiftNo = 5;
  EXPECT_EQ(Rnum2Fnum(52), 0);

  EXPECT_EQ(Fnum2Rnum4ftp(142), 70);
  EXPECT_EQ(Fnum2Rnum4ftp(141), 68);
  EXPECT_EQ(Fnum2Rnum4ftp(143), 0);
  EXPECT_EQ(Fnum2Rnum4ftp(158), 24);
  EXPECT_EQ(Fnum2Rnum4ftp(209), 16);
  EXPECT_EQ(Fnum2Rnum4ftp(211), 0);
  EXPECT_EQ(Fnum2Rnum4ftp(287), 0);
  EXPECT_EQ(GetZinx(151), 0);
  EXPECT_EQ(GetZinx(152), 1);
  EXPECT_EQ(GetZinx(287), 5);
  EXPECT_EQ(GetPinx(260), 6);

  uint8_t set[6] = {};
  SelectReg(set, 1);
  SelectReg(set, 6);
  SelectReg(set, 32);
  EXPECT_EQ(set[0], 0x82);
  EXPECT_EQ(set[5], 0x04);
  // Number 0 counts as selected although it was not put in the set, while 7 and 33, which were not
  // put in either, answer 0.
  EXPECT_EQ(IsSelectedReg(set, 0), 1);
  EXPECT_EQ(IsSelectedReg(set, 7), 0);
  EXPECT_EQ(IsSelectedReg(set, 33), 0);
  // Failures are negative, and the 0 in the middle does not count as a success. With no positive
  // entry the last failure, -151, is returned; a single positive entry, as in the second list,
  // makes the answer 0.
  const int32_t fails[] = {-47, 0, -151};
  EXPECT_EQ(ChkAllPrtFail(fails, 3), -151);
  const int32_t one_ok[] = {-47, 3, -151};
  EXPECT_EQ(ChkAllPrtFail(one_ok, 3), 0);
}

}  // namespace
