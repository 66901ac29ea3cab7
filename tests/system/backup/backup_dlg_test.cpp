// SELECT STORE NAME and RESTORE REPORT as the operator meets them: the
// store folders of the card listed, made and removed, names that would
// leave the backup folder refused, dated folders paged and one restored.
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "devices/media.h"
#include "entry/dialog_fixture.h"
#include "platform/clock.h"
#include "reports/backup/backup_medium.h"
#include "reports/backup/pgm_backup.h"
#include "reports/report_names.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "support/entry/answers.h"
#include "system/backup/s_restorerptdlg.h"
#include "system/backup/select_store_dlg.h"

namespace fs = std::filesystem;

namespace {

class BackupDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The flag is a global that outlives a test, so it is cleared on both sides: no earlier test's
    // value gets in and none is left behind.
    ubProtectStoreChange = 0;
    backup_ = root_.file("sd") + "/zoq900/backup";
  }
  void TearDown() override {
    ubProtectStoreChange = 0;
    DialogTest::TearDown();
  }
  static void Click(QWidget* d, const char* name) { QTest::mouseClick(Child<QPushButton>(d, name), Qt::LeftButton); }
  // Gives the texts of the rows the list holds now, top to bottom; with a paged list that is the
  // current page, not the whole listing.
  static std::vector<std::string> Rows(QWidget* d, const char* list) {
    std::vector<std::string> rows;
    auto* l = Child<QListWidget>(d, list);
    for (int i = 0; i < l->count(); ++i) rows.push_back(l->item(i)->text().toStdString());
    return rows;
  }
  static void Touch(QWidget* d, const char* list, int row) {
    // The item's rectangle is in the viewport's coordinates, so the click goes to the viewport and
    // not to the list widget itself.
    auto* l = Child<QListWidget>(d, list);
    const QRect r = l->visualItemRect(l->item(row));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
  }
  // Reading uses up the recorded lines, those without the prefix too, so a second call sees only
  // what was said in between.
  std::vector<std::string> Shown(const char* prefix) {
    std::vector<std::string> out;
    for (const std::string& l : Lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  std::string backup_;
};

TEST_F(BackupDlgTest, StoreFoldersAreListedMadeAndDeletedInsideTheBackupFolder) {
  // Of these four entries only two may be listed: the hidden folder and the plain file are left
  // out, and shop2 is displayed in capitals.
  fs::create_directories(backup_ + "/shop2");
  fs::create_directories(backup_ + "/ALPHA");
  fs::create_directories(backup_ + "/.trash");
  std::ofstream(backup_ + "/README");

  SelectStoreDlg dlg(nullptr);
  ASSERT_EQ(dlg.ShowStoreName(), 0);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Rows(&dlg, "SelectStore_DspBox"), (std::vector<std::string>{"ALPHA", "SHOP2"}));
  EXPECT_EQ(Child<QPushButton>(&dlg, "SelectStore_Name_Btn")->text().toStdString(), "000000");

  // A name that would leave the backup folder is refused; nothing is made.
  bridge_.QueueAnswer("../X");
  Click(&dlg, "SelectStore_New_Btn");
  EXPECT_EQ(Shown("errbox"), (std::vector<std::string>{"errbox -4 BAD VALUE"}));
  // From the backup folder "../X" leads to its parent, so this is where a folder made by mistake
  // would turn up.
  EXPECT_FALSE(fs::exists(root_.file("sd") + "/zoq900/X"));
  bridge_.QueueAnswer("A/B");
  Click(&dlg, "SelectStore_New_Btn");
  EXPECT_FALSE(fs::exists(backup_ + "/A"));
  EXPECT_EQ(Rows(&dlg, "SelectStore_DspBox").size(), 2u);
  // A cancelled entry adds nothing; a good name is made and chosen.
  bridge_.QueueAnswer("");
  Click(&dlg, "SelectStore_New_Btn");
  EXPECT_EQ(Rows(&dlg, "SelectStore_DspBox").size(), 2u);
  bridge_.QueueAnswer("SHOP9");
  Click(&dlg, "SelectStore_New_Btn");
  EXPECT_TRUE(fs::is_directory(backup_ + "/SHOP9"));
  // The new store stands in row 0, ahead of ALPHA, although it would sort last; swChoice is 0 to
  // match.
  EXPECT_EQ(Rows(&dlg, "SelectStore_DspBox")[0], "SHOP9");
  EXPECT_EQ(dlg.swChoice, 0);

  // DELETE asks first; no keeps the folder, yes removes it with its files.
  std::ofstream(backup_ + "/SHOP9/file_tab.pgm") << "x";
  // Drops what was recorded so far, so that the next look finds this question alone.
  Lines();
  bridge_.QueueAnswer("no");
  Click(&dlg, "SelectStore_Delete_Btn");
  EXPECT_EQ(Shown("ask"), (std::vector<std::string>{"ask DELETE SHOP9 STORE? -> no"}));
  EXPECT_TRUE(fs::exists(backup_ + "/SHOP9"));
  bridge_.QueueAnswer("yes");
  Click(&dlg, "SelectStore_Delete_Btn");
  EXPECT_FALSE(fs::exists(backup_ + "/SHOP9"));
  EXPECT_EQ(Rows(&dlg, "SelectStore_DspBox"), (std::vector<std::string>{"ALPHA", "SHOP2"}));
  // The deleted row takes the choice with it: -1 means no store is chosen, which the next DELETE
  // relies on.
  EXPECT_EQ(dlg.swChoice, -1);
  Lines();
  Click(&dlg, "SelectStore_Delete_Btn");  // nothing highlighted: nothing asked
  EXPECT_TRUE(Shown("ask").empty());

  // OPEN takes the folder as the medium names it.
  Touch(&dlg, "SelectStore_DspBox", 1);
  Click(&dlg, "SelectStore_Open_Btn");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // The row reads SHOP2, but the name taken is the folder's own spelling; on a file system that
  // tells case apart, the capitals would name another folder.
  EXPECT_STREQ(aubStoreName, "shop2");
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(BackupDlgTest, OpenWithoutAChoiceKeepsTheOwnStoreAndAMissingMediumIsSaid) {
  ASSERT_EQ(SetOpt(print::kDatePrint, 0), 0);
  Answers answers;
  // The click is arranged beforehand because RunSelectStore returns only once its dialog has been
  // closed.
  answers.Click("QDialog", {"SelectStore_Open_Btn"});
  EXPECT_EQ(RunSelectStore(kMediumSd), 0);
  EXPECT_STREQ(aubStoreName, "000000");
  std::filesystem::remove_all(UsbMediaDir());  // no USB stick
  EXPECT_EQ(RunSelectStore(kMediumUsb), kErrInvalidUsb);
  EXPECT_EQ(Shown("errbox"), (std::vector<std::string>{"errbox -208 INVALID USB"}));
  // The failed call must also leave macros free to run, not just the one that ended through the
  // dialog.
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(BackupDlgTest, DatedFoldersArePagedAndTheHighlightedOneIsRestored) {
  ASSERT_EQ(SetOpt(print::kDatePrint, 2), 0);
  // The host clock stands still, so the save keeps the date set below however long the test takes.
  SetHostClockSource([] { return 1'000'000'000LL; });
  // The last three values are 8 May 2014, the "2014/05/08" looked for in the listing.
  date_time now{0, 30, 15, 0, 8, 5, 2014};
  ASSERT_EQ(ClockSet(now), 0);
  // 0x12 is a marker: it is saved with the totals, then zeroed in memory, so finding it again at
  // the end proves that the restore wrote it.
  FileAddr(F_FIN1)[0] = 0x12;
  ASSERT_EQ(DoSramBackup(3), 0);
  FileAddr(F_FIN1)[0] = 0;
  const std::string store = backup_ + "/000000";
  // Days 10 to 24 make 15 folders, and the save's own makes 16: one full page of 15 rows and a
  // second page with one. Their June dates cannot be mistaken for the save's.
  for (int d = 10; d < 25; ++d) fs::create_directory(store + "/REP_201406" + std::to_string(d));

  S_RestoreRptDlg dlg(nullptr);
  dlg.setType(0);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  auto rows = Rows(&dlg, "S_RestoreRpt_listBox");
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[0].substr(0, 8), "00001 : ");
  Click(&dlg, "S_RestoreRpt_PageDn_button");
  rows = Rows(&dlg, "S_RestoreRpt_listBox");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(0, 8), "00016 : ");
  Click(&dlg, "S_RestoreRpt_PageDn_button");
  // Paging down on the last page stays there instead of showing an empty one.
  EXPECT_EQ(Rows(&dlg, "S_RestoreRpt_listBox").size(), 1u);
  // The folder of the save is somewhere in the listing: find and restore it.
  Click(&dlg, "S_RestoreRpt_PageUp_button");
  int page = 0, row = -1;
  // Pages turn only while nothing is found, so the dialog still shows the page that row belongs to
  // when the loop ends. If the save is entry 16, page one gives no match, PageDn is clicked, and
  // row becomes 0 on page two.
  for (; page < 2 && row < 0; ++page) {
    rows = Rows(&dlg, "S_RestoreRpt_listBox");
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].find("2014/05/08") != std::string::npos) row = int(i);
    if (row < 0) Click(&dlg, "S_RestoreRpt_PageDn_button");
  }
  // Without a match row is still -1, and there would be no item to click.
  ASSERT_GE(row, 0);
  Touch(&dlg, "S_RestoreRpt_listBox", row);
  // The boxes are provided for before the click, since the restore runs inside it and would
  // otherwise wait on them.
  Answers boxes;
  boxes.CloseEveryBox().LetTimedBoxesPass();
  Click(&dlg, "S_RestoreRpt_Yes_button");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(FileAddr(F_FIN1)[0], 0x12);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(BackupDlgTest, WithoutDatedFoldersOkOnlyCloses) {
  S_RestoreRptDlg dlg(nullptr);
  dlg.setType(0);
  dlg.show();
  EXPECT_TRUE(Rows(&dlg, "S_RestoreRpt_listBox").empty());
  // Paging an empty list must do no harm, and OK with nothing highlighted closes as accepted
  // without trying a restore or showing an error.
  Click(&dlg, "S_RestoreRpt_PageDn_button");
  Click(&dlg, "S_RestoreRpt_PageUp_button");
  Click(&dlg, "S_RestoreRpt_Yes_button");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(Shown("errbox").empty());
  EXPECT_EQ(ubMacroStop.load(), 0);
}

}  // namespace
