// Report files: naming and mounting, the line format, and print jobs sent
// to a file destination, including a medium that fails mid-job.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "devices/media.h"
#include "devices/print_fixture.h"
#include "devices/report_file.h"
#include "platform/settings.h"
#include "support/platform/files.h"

namespace fs = std::filesystem;

namespace {

// Kind handed to the last TestNamer call. -1 means the namer was not asked, so a test can tell a
// name taken as given from one the namer built.
int g_namerKind = -1;
// What TestNamer returns. Any value but 0 stands for a naming that failed, and the path is then
// left untouched.
int g_namerResult = 0;
std::string g_namerDir;

// Stands for the backup module's naming: "<dir>/REP<number>.TXT".
int TestNamer(char* path, int number, int kind) {
  g_namerKind = kind;
  if (g_namerResult == 0)
    std::snprintf(path, kSdFilenameLen, "%s/REP%d.TXT", g_namerDir.c_str(), number);
  return g_namerResult;
}

// Two folders under root_ play the card and the stick, and a namer under the test's control stands
// in for the real one. Each test starts with both folders present and the namer succeeding.
class ReportFileTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    SetSetting("platform.board", "0");
    SetSetting("media.sd_path", root_.file("sdcard"));
    SetSetting("media.usb_path", root_.file("usbdisk"));
    fs::create_directory(root_.file("sdcard"));
    fs::create_directory(root_.file("usbdisk"));
    g_namerKind = -1;
    g_namerResult = 0;
    // The namer answers with the card's folder for every kind. After SetFName("", 12, 1) the stick
    // is the mounted medium, yet the file is sdcard/REP12.TXT.
    g_namerDir = root_.file("sdcard");
    SetReportFileNamer(&TestNamer);
    ubUploadReport = 0;
    // Drops what the set-up itself sent, so that Errors() sees only the lines of the test.
    bridge_.TakeLines();
  }
  void TearDown() override {
    // A test that stops halfway may leave a file open, so it is closed while the fixture still
    // stands.
    CloseSDFile();
    SetReportFileNamer(nullptr);
    PrintTest::TearDown();
  }

  // A whole file job: the first line opens, the last closes.
  void FileJob(uint8_t dest, const std::vector<std::string>& lines) {
    uint16_t counter = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      // The open test comes first: a list of one line would open the file and never close it, so a
      // job needs at least two. The text of the closing line is written too: {"ONE", "TWO"} gives
      // both lines.
      const int kind = i == 0 ? kLineOpen : i + 1 == lines.size() ? kLineClose : kLineNormal;
      EXPECT_EQ(MakePrtline(ctx_, dest, lines[i].c_str(), &counter, kind), 0);
    }
  }

  // Takes the lines gathered since the last call and keeps the error boxes, so a second call
  // reports only newer ones.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const std::string& l : bridge_.TakeLines())
      if (l.rfind("errbox", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(ReportFileTest, NamingTakesAGivenNameOrTheNamersName) {
  const std::string dir = root_.file("sdcard") + "/";
  // Exactly 148 characters, the longest name taken as given; one more and the namer is asked
  // instead. The folder path must itself be no longer than 148, or the subtraction wraps.
  const std::string n148 = dir + std::string(148 - dir.size(), 'x');
  const std::string n149 = n148 + "y";
  struct Case {
    std::string name;
    int kind;
    std::string file;
    int namer_kind;
  } cases[] = {
      {dir + "given.txt", 0, dir + "given.txt", -1},
      {dir + "given.txt", 2, dir + "given.txt", -1},
      {n148, 1, n148, -1},
      {n149, 0, dir + "REP7.TXT", 1},
      {"", 2, dir + "REP7.TXT", 2},
      {"", 3, dir + "REP7.TXT", 1},
      {"", 4, dir + "REP7.TXT", 1},
  };
  for (const Case& c : cases) {
    g_namerKind = -1;
    // Set beforehand so that the check below proves that naming clears the stop left by an earlier
    // job.
    ubStopPrinter = 1;
    EXPECT_EQ(SetFName(c.name.c_str(), 7, c.kind), 0) << c.name.size() << " kind " << c.kind;
    EXPECT_EQ(SD_Filename, c.file);
    EXPECT_EQ(g_namerKind, c.namer_kind);
    EXPECT_EQ(ubStopPrinter, 0);
    CloseSDFile();
  }
}

TEST_F(ReportFileTest, NamingErrors) {
  struct Case {
    const char* name;
    int kind;
    int namer_result;
    const char* missing;  // medium folder removed first
    int expect;
  } cases[] = {
      {"", 5, 0, nullptr, -89},
      {"", -1, 0, nullptr, -89},
      {"", 0, 0, "sdcard", -200},
      {"", 1, 0, "usbdisk", -207},
      {"", 0, 1, nullptr, -200},  // no folder for the report: a failure, not a success
      {"", 1, 1, nullptr, -207},
      {"", 2, 1, nullptr, -200},
      {"/x/../../etc/passwd", 2, 0, nullptr, -89},
      {"..", 0, 0, nullptr, -89},
  };
  for (const Case& c : cases) {
    // An earlier case may have removed a folder; creating one that exists does nothing.
    fs::create_directory(root_.file("sdcard"));
    fs::create_directory(root_.file("usbdisk"));
    if (c.missing) fs::remove_all(root_.file(c.missing));
    g_namerResult = c.namer_result;
    EXPECT_EQ(SetFName(c.name, 3, c.kind), c.expect) << c.name << " kind " << c.kind;
    EXPECT_STREQ(SD_Filename, "");
    // A failed naming leaves no medium mounted.
    EXPECT_EQ(MediaDir(), root_.file("sdcard"));
  }
  g_namerResult = 0;
  // Having no namer at all fails like a namer that reports an error, with the code of the medium
  // asked for.
  SetReportFileNamer(nullptr);
  EXPECT_EQ(SetFName("", 3, 1), -207);
  // The rule against ".." holds for the namer's path as well as for a given name.
  g_namerDir = "/tmp/../etc";
  SetReportFileNamer(&TestNamer);
  EXPECT_EQ(SetFName("", 3, 2), -89);
}

TEST_F(ReportFileTest, JobWritesTheLineFormatAndUnmounts) {
  ASSERT_EQ(SetFName("", 12, 1), 0);
  EXPECT_EQ(MediaDir(), root_.file("usbdisk"));
  // Copied now, because closing the job empties SD_Filename.
  const std::string path = SD_Filename;
  uint16_t counter = 0;
  const std::string wide = std::string(1, char(kPcDouble)) + "A";
  const std::string euro = std::string("EUR ") + char(kPcEuro) + "5" + char(kPcRedRev) + "!";
  const char bitmap[2] = {1, 0};
  EXPECT_EQ(MakePrtline(ctx_, 'd', "REPORT", &counter, kLineOpen), 0);
  EXPECT_EQ(MakePrtline(ctx_, 'd', wide.c_str(), &counter, kLineNormal), 0);
  EXPECT_EQ(MakePrtOther(ctx_, 'd', bitmap, &counter, kLineBitmap), 0);
  EXPECT_EQ(MakePrtline(ctx_, 'd', euro.c_str(), &counter, kLineNormal), 0);
  EXPECT_EQ(MakePrtline(ctx_, 'd', "", &counter, kLineClose), 0);

  // The double-width code becomes a space, the euro code 0x80, the red code and the bitmap line
  // leave nothing, and the empty closing line still writes its line end. The literal is split
  // because "\x805" would read as one escape.
  EXPECT_EQ(ReadText(path), "REPORT\r\n A\r\nEUR \x80" "5!\r\n\r\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_write, fs::perms::none);
  EXPECT_STREQ(SD_Filename, "");
  EXPECT_EQ(SD_fd, -1);
  EXPECT_EQ(MediaDir(), root_.file("sdcard"));  // the stick is unmounted
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ReportFileTest, UploadFileStaysOnItsMedium) {
  ASSERT_EQ(SetFName("", 30, 0), 0);
  const std::string path = SD_Filename;
  FileJob('_', {"ONE", "TWO"});
  EXPECT_EQ(ReadText(path), "ONE\r\nTWO\r\n");
  EXPECT_STREQ(SD_Filename, "");
  // '_' closes the file only: a following file on the same medium needs no mount.
  ASSERT_EQ(SetFName((root_.file("sdcard") + "/second.txt").c_str(), 0, 2), 0);
  FileJob('c', {"THREE", ""});
  EXPECT_EQ(ReadText(root_.file("sdcard") + "/second.txt"), "THREE\r\n\r\n");
}

// /dev/full takes the open and refuses every write, like a full card.
TEST_F(ReportFileTest, FailedWriteStopsTheJobWithTheDestinationsError) {
  struct Case {
    uint8_t dest;
    uint8_t upload;
    std::vector<std::string> errors;
  } cases[] = {
      {'c', 0, {"errbox -200 PLEASE CHECK SD CARD"}},
      {'a', 0, {"errbox -200 PLEASE CHECK SD CARD"}},
      {'_', 1, {}},
      {'c', 1, {}},
      {'d', 1, {"errbox -207 PLEASE CHECK USB"}},
      {'b', 0, {"errbox -207 PLEASE CHECK USB"}},
  };
  for (const Case& c : cases) {
    // The flag silences the card's error box for 'c', but not the stick's for 'd'.
    ubUploadReport = c.upload;
    ASSERT_EQ(SetFName("/dev/full", 0, 2), 0);
    uint16_t counter = 0;
    // The line call returns 0 even though its write failed; the failure shows in ubStopPrinter and
    // the error box. The two later lines are swallowed, so a job reports at most one error.
    EXPECT_EQ(MakePrtline(ctx_, c.dest, "FIRST", &counter, kLineOpen), 0);
    EXPECT_EQ(ubStopPrinter, 1);
    EXPECT_EQ(SD_fd, -1) << "the file is closed at once";
    EXPECT_EQ(MakePrtline(ctx_, c.dest, "SECOND", &counter, kLineNormal), 0);
    EXPECT_EQ(MakePrtline(ctx_, c.dest, "", &counter, kLineClose), 0);
    EXPECT_EQ(Errors(), c.errors) << c.dest << " upload " << int(c.upload);
  }
}

TEST_F(ReportFileTest, FileThatCannotBeOpenedDropsTheJob) {
  // Naming does not look for the parent folder, so it succeeds here and the job fails only when
  // its first line opens the file.
  ASSERT_EQ(SetFName((root_.file("sdcard") + "/no/such/dir.txt").c_str(), 0, 0), 0);
  FileJob('c', {"FIRST", "SECOND", ""});
  EXPECT_EQ(Errors(), std::vector<std::string>{"errbox -200 PLEASE CHECK SD CARD"});
  EXPECT_STREQ(SD_Filename, "");
  EXPECT_EQ(MediaDir(), root_.file("sdcard"));
}

TEST_F(ReportFileTest, DirectWritesAndTheApostropheRule) {
  const std::string path = root_.file("sdcard") + "/export.csv";
  ASSERT_EQ(SetFName(path.c_str(), 0, 2), 0);
  ASSERT_EQ(OpenSDFile(), 0);
  // A write starting with '-', '+' or '%' gets an apostrophe in front, which the returned length
  // leaves out: 8 bytes reach the file, 7 are reported. A sign further in, as in "a-b,", changes
  // nothing.
  EXPECT_EQ(SDWrite("-12.50,", 7), 7);
  EXPECT_EQ(SDWrite("+3,", 3), 3);
  EXPECT_EQ(SDWrite("%5,", 3), 3);
  EXPECT_EQ(SDWrite("a-b,", 4), 4);
  EXPECT_EQ(SDWrite("", 0), 0);
  EXPECT_EQ(SDWrite("x", -1), -89);
  EXPECT_EQ(WriteSDFile("END"), 0);
  EXPECT_EQ(CloseSDFileEx(), 0);
  EXPECT_EQ(ReadText(path), "'-12.50,'+3,'%5,a-b,END\r\n");
  // Nothing open: every write fails.
  EXPECT_EQ(WriteSDFile("late"), -200);
  EXPECT_EQ(SDWrite("late", 4), -200);
  EXPECT_EQ(OpenSDFile(), -200);  // no name

  ASSERT_EQ(SetFName("/dev/full", 0, 2), 0);
  ASSERT_EQ(OpenSDFile(), 0);
  // Cleared so that the check below shows the failed direct write setting it.
  ubStopPrinter = 0;
  EXPECT_EQ(SDWrite("-1", 2), -200);
  EXPECT_EQ(ubStopPrinter, 1);
}

}  // namespace
