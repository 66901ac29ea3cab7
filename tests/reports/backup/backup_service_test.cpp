// The backup service on an SD card folder: programming and totals saved,
// brought back, and refused from a damaged or foreign medium.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/media.h"
#include "engine/register_fixture.h"
#include "platform/clock.h"
#include "reports/backup/backup_io.h"
#include "reports/backup/backup_medium.h"
#include "reports/backup/pgm_backup.h"
#include "reports/backup/rep_backup.h"
#include "reports/report_names.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace fs = std::filesystem;

namespace {

// Runs the backup service against a temporary SD card folder and compares the terminal's memory,
// the files on the card and the result codes. DoSramBackup() is called with 1 to save the
// programming, 2 to restore it, 3 to save the totals and 0 to load the saved memory allocation;
// tests that call RestorePgmFiles() or RestoreRep() directly mount the card first. Most follow one
// path: mark some record bytes, save, change memory or the card, restore, then look at the marks.
// Snapshot() shows whether a refused restore changed anything, and Lines() yields what the
// operator was shown.
class BackupServiceTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    // The host time is a constant, so the date set next does not move during a test and the dated
    // folder keeps its name.
    SetHostClockSource([] { return 1'000'000'000LL; });
    date_time now{0, 30, 15, 0, 8, 5, 2014};
    ASSERT_EQ(ClockSet(now), 0);
    // The flag is a global that one test raises, so it is cleared before and after each test.
    ubProtectStoreChange = 0;
    ASSERT_EQ(SetOpt(print::kDatePrint, 2), 0);  // year first: REP_20140508
    // Depends on root_, so it is set after the base SetUp().
    store_ = root_.file("sd") + "/zoq900/backup/000000";
  }
  void TearDown() override {
    ubProtectStoreChange = 0;
    RegisterTest::TearDown();
  }

  // Adds a PLU and returns the record number that Rec() takes, not its place in the index, so the
  // number stays usable when another PLU is sorted in before it. The code may have at most 18
  // digits and the text must fit acDesc.
  static int AddPlu(uint64_t code, const char* desc) {
    price_plu_main p{};
    const std::string digits = std::to_string(code);
    // Pads with leading zeros to 18 digits, two for each of the 9 BCD bytes: 101 becomes
    // 000000000000000101.
    std::string padded(18 - digits.size(), '0');
    padded += digits;
    EXPECT_EQ(BcdChg(AU, padded.c_str(), 18, p.aubPluCode, 9), 0);
    NewPluDftSet(&p);
    // Clears the description before copying, since the copy brings no closing zero and would leave
    // the rest of a longer text standing.
    std::memset(p.acDesc, 0, sizeof p.acDesc);
    std::memcpy(p.acDesc, desc, std::strlen(desc));
    EXPECT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
    int position = 0;
    price_plu_main back{};
    return SrhPLU(&back, p.aubPluCode, &position);
  }
  // Points into the live record memory, so a write through it changes the terminal directly. The
  // record number is not checked.
  static uint8_t* Rec(int file, int record) {
    return FileAddr(file) + size_t(record) * paxFileTab[file].size;
  }
  // Every record file and the table as they stand.
  static std::vector<uint8_t> Snapshot() {
    std::vector<uint8_t> all(reinterpret_cast<uint8_t*>(paxFileTab),
                             reinterpret_cast<uint8_t*>(paxFileTab) + sizeof(file_entry) * kFileCount);
    for (int f = 1; f < kFileCount; ++f) {
      size_t bytes = 0;
      const uint8_t* mem = backup_io::FileMemory(f, &bytes);
      // Files for which no memory is reported are left out.
      if (mem) all.insert(all.end(), mem, mem + bytes);
    }
    return all;
  }
  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> data;
    backup_io::ReadWhole(path, &data);
    return data;
  }
  static void Write(const std::string& path, const std::vector<uint8_t>& data) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(backup_io::WriteWhole(path, data.data(), data.size()));
  }
  // Restore of the whole programming from the SD card: its result and the list.
  int Restore(int results[kPgmFiles]) {
    // RestorePgmFiles() is called between mount and unmount; its code is kept until the card is
    // released. In the list, 1 means restored, -1 failed and 0 not restored.
    EXPECT_EQ(MountMedium(kMediumSd), 0);
    const int rc = RestorePgmFiles(0, results);
    UnmountMedium(kMediumSd);
    return rc;
  }

  std::string store_;
};

TEST_F(BackupServiceTest, ProgrammingComesBackFromTheCardAsItWasSaved) {
  const int plu1 = AddPlu(101, "COFFEE");
  const int plu2 = AddPlu(102, "TEA");
  // One mark in each kind of file: two that are saved by PLU code, and two plain ones.
  Rec(F_PLU_STK, plu2)[0] = 0x42;
  Rec(F_PLU_MLVL, plu1)[0] = 0x17;
  std::memcpy(Rec(F_CASHIER, 0), "ANNA", 4);
  Rec(F_GROUP, 2)[0] = 0x55;
  const std::vector<uint8_t> saved = Snapshot();

  ASSERT_EQ(DoSramBackup(1), 0);
  EXPECT_TRUE(fs::exists(store_ + "/file_tab.pgm"));
  // 3444 bytes are 287 table entries of 12 bytes each; later tests use the same 12 to find an
  // entry in the saved table.
  EXPECT_EQ(fs::file_size(store_ + "/file_tab.pgm"), 3444u);
  EXPECT_TRUE(fs::exists(store_ + "/version.txt"));
  const size_t plus = size_t(PluCount());
  // Only the PLUs in use are saved, not the whole capacity of the file.
  EXPECT_EQ(fs::file_size(store_ + "/PLU.pgm"), plus * paxFileTab[F_PLU].size);
  // Each stock record is preceded by its 9-byte PLU code, which lets a restore find the PLU again
  // wherever it then stands.
  EXPECT_EQ(fs::file_size(store_ + "/PLU_STK.pgm"), plus * (9u + paxFileTab[F_PLU_STK].size));
  // The index is not saved, and its entry in the result list stays 0.
  EXPECT_FALSE(fs::exists(store_ + "/PLU_INX.pgm"));
  EXPECT_TRUE(fs::exists(store_ + "/REP_20140508"));  // the trace goes into the dated folder

  // Changed since: the restore puts the saved programming back.
  std::memcpy(Rec(F_CASHIER, 0), "BERT", 4);
  Rec(F_GROUP, 2)[0] = 0;
  Rec(F_PLU_STK, plu2)[0] = 0;
  Rec(F_PLU_MLVL, plu1)[0] = 0;
  price_plu_main tea{};
  int position = 0;
  // A PLU record begins with its 9-byte code, so the record itself serves as the search key.
  ASSERT_GE(SrhPLU(&tea, reinterpret_cast<const uint8_t*>(Rec(F_PLU, plu2)), &position), 0);
  std::memcpy(tea.acDesc, "JUICE", 5);
  ASSERT_EQ(SramMngPLU(kPluOpChange, &tea), 0);

  ASSERT_EQ(DoSramBackup(2), 0);
  EXPECT_EQ(Snapshot(), saved);
  const auto lines = Lines();
  // The result list reaches the screen as one block of kPgmFiles ints; the log shows its size in
  // bytes.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "info " + std::to_string(kPgmFiles * sizeof(int))), lines.end());

  int results[kPgmFiles];
  ASSERT_EQ(Restore(results), 0);
  EXPECT_EQ(results[F_CASHIER], 1);
  EXPECT_EQ(results[F_PLU], 1);
  EXPECT_EQ(results[F_PLU_STK], 1);
  EXPECT_EQ(results[F_PLU_INX], 0);
  EXPECT_EQ(results[F_MEM_ALLOC], 0);
  EXPECT_EQ(results[0], 0) << "an empty entry is not listed";
}

TEST_F(BackupServiceTest, ADamagedCardIsRefusedAndNothingChanges) {
  AddPlu(101, "COFFEE");
  ASSERT_EQ(DoSramBackup(1), 0);
  const std::vector<uint8_t> tab = Bytes(store_ + "/file_tab.pgm");
  const std::vector<uint8_t> plu = Bytes(store_ + "/PLU.pgm");
  // Changed after the save, so that even a partly done restore would show in the snapshot.
  std::memcpy(Rec(F_CASHIER, 0), "BERT", 4);
  const std::vector<uint8_t> now = Snapshot();

  struct Damage {
    const char* what;
    std::string file;
    std::vector<uint8_t> bytes;
    int group;  // a group restore that reads the damaged file
  };
  std::vector<uint8_t> truncated(tab.begin(), tab.begin() + 1000);
  std::vector<uint8_t> wrong_size = tab;
  // Byte 2 of a table entry is the low byte of the record size. The saved employee file keeps its
  // old length, so table and file now contradict each other.
  wrong_size[12 * F_CASHIER + 2] += 1;  // the employee record one byte longer than saved
  std::vector<uint8_t> short_plu(plu.begin(), plu.end() - 1);
  const Damage damages[] = {
      {"truncated file table", store_ + "/file_tab.pgm", truncated, 3},
      {"wrong record size", store_ + "/file_tab.pgm", wrong_size, 9},
      {"PLU file of another size", store_ + "/PLU.pgm", short_plu, 1},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    Write(d.file, d.bytes);
    // The same damage is tried through three entries: the whole restore by either call, and a
    // group that needs the damaged file.
    EXPECT_EQ(DoSramBackup(2), kErrCheckSd);
    EXPECT_EQ(DoRestorePgm(0, kMediumSd), kErrCheckSd);
    EXPECT_EQ(DoRestorePgm(d.group, kMediumSd), kErrCheckSd);
    EXPECT_EQ(Snapshot(), now);
    // Both files are written back, whichever was damaged, so the next case starts from a good
    // card.
    Write(store_ + "/file_tab.pgm", tab);
    Write(store_ + "/PLU.pgm", plu);
  }
}

TEST_F(BackupServiceTest, AForeignLayoutFailsFileByFileAndSaysSo) {
  ASSERT_EQ(DoSramBackup(1), 0);
  // A saved group file of another size (the table says so, the file agrees).
  std::vector<uint8_t> tab = Bytes(store_ + "/file_tab.pgm");
  file_entry group;
  std::memcpy(&group, tab.data() + 12 * F_GROUP, sizeof group);
  // Table and file shrink together by one record, so the card agrees with itself and only differs
  // from this terminal. That fails the one file, whereas a contradiction on the card refuses the
  // whole restore.
  group.max = uint16_t(group.max - 1);
  std::memcpy(tab.data() + 12 * F_GROUP, &group, sizeof group);
  Write(store_ + "/file_tab.pgm", tab);
  Write(store_ + "/GROUP.pgm", std::vector<uint8_t>(size_t(group.max) * group.size, 0x11));
  // A missing file also fails alone.
  std::remove((store_ + "/TAX_OPT.pgm").c_str());
  const std::vector<uint8_t> groups_before(Rec(F_GROUP, 0), Rec(F_GROUP, 0) + paxFileTab[F_GROUP].size);
  std::memcpy(Rec(F_CASHIER, 0), "BERT", 4);

  int results[kPgmFiles];
  // The return is 1 as soon as some file failed, even though others, such as the employees, came
  // back.
  EXPECT_EQ(Restore(results), 1);
  EXPECT_EQ(results[F_GROUP], -1);
  EXPECT_EQ(results[F_TAX_OPT], -1);
  EXPECT_EQ(results[F_CASHIER], 1);
  EXPECT_EQ(std::vector<uint8_t>(Rec(F_GROUP, 0), Rec(F_GROUP, 0) + paxFileTab[F_GROUP].size), groups_before);
  EXPECT_NE(std::memcmp(Rec(F_CASHIER, 0), "BERT", 4), 0);
  EXPECT_EQ(DoSramBackup(2), kErrCheckSd) << "a restore with failures is no success";
  EXPECT_EQ(DoRestorePgm(3, kMediumSd), kErrCheckSd);
  // The employee group holds neither of the two failed files, so it still succeeds.
  EXPECT_EQ(DoRestorePgm(9, kMediumSd), 0);
}

TEST_F(BackupServiceTest, PluLayoutsOfOtherTerminalsAreConvertedOrRefused) {
  struct Layout {
    int size, code, levels, extension;
  } layouts[] = {{54, 0, 0, 0}, {57, 1, 0, 3}, {60, 2, 0, 6}, {63, 3, 0, 9}, {92, 1, 5, 3}, {98, 3, 5, 9},
                 {55, INT32_MIN, -1, -1}, {40, INT32_MIN, -1, -1}};
  for (const Layout& l : layouts) {
    int levels = -1, extension = -1;
    EXPECT_EQ(GetPluInfo(l.size, &levels, &extension), l.code) << l.size;
    // For a refused size the two outputs are not checked.
    if (l.code < 0) continue;
    EXPECT_EQ(levels, l.levels) << l.size;
    EXPECT_EQ(extension, l.extension) << l.size;
  }

  const int rec = AddPlu(101, "COFFEE");
  ASSERT_EQ(DoSramBackup(1), 0);
  // The saved PLU written as a terminal without extension and with one price
  // level would have: the fixed part, then the level.
  const size_t size = paxFileTab[F_PLU].size;
  std::vector<uint8_t> foreign(Rec(F_PLU, rec), Rec(F_PLU, rec) + 54);
  // One price level of 7 bytes, recognisable when it turns up at another offset.
  const uint8_t level[7] = {0x00, 0x00, 0x01, 0x23, 0, 0, 1};
  foreign.insert(foreign.end(), level, level + 7);
  std::vector<uint8_t> tab = Bytes(store_ + "/file_tab.pgm");
  auto set_plu_size = [&](uint16_t s) {
    std::memcpy(tab.data() + 12 * F_PLU + 2, &s, 2);
    Write(store_ + "/file_tab.pgm", tab);
  };
  // 54 fixed bytes and one level of 7 make 61.
  set_plu_size(61);
  Write(store_ + "/PLU.pgm", foreign);
  std::memset(Rec(F_PLU, rec) + 20, 'X', 5);
  int results[kPgmFiles];
  Restore(results);
  EXPECT_EQ(results[F_PLU], 1);
  EXPECT_EQ(std::memcmp(Rec(F_PLU, rec) + 9, "COFFEE", 6), 0);
  // In this terminal's record the level starts at 54 + 3 = 57, while in the saved one it started
  // at 54, so a plain copy would put it in the wrong place.
  EXPECT_EQ(std::memcmp(Rec(F_PLU, rec) + 57, level, 7), 0) << "the level follows this terminal's extension";

  // 55 bytes is no PLU layout: PLU fails and stays as it is.
  set_plu_size(55);
  // The file is as long as the table says, so it is the layout that gets refused and not the
  // length.
  Write(store_ + "/PLU.pgm", std::vector<uint8_t>(55, 0x99));
  const std::vector<uint8_t> before(Rec(F_PLU, rec), Rec(F_PLU, rec) + size);
  Restore(results);
  EXPECT_EQ(results[F_PLU], -1);
  EXPECT_EQ(std::vector<uint8_t>(Rec(F_PLU, rec), Rec(F_PLU, rec) + size), before);
}

TEST_F(BackupServiceTest, StockNeedsTheVersionFileAndFollowsThePluCode) {
  const int a = AddPlu(101, "A");
  Rec(F_PLU_STK, a)[0] = 0x21;
  ASSERT_EQ(DoSramBackup(1), 0);
  // Another PLU now stands before A in the index: the stock still finds A.
  AddPlu(100, "FIRST");
  Rec(F_PLU_STK, a)[0] = 0;
  int results[kPgmFiles];
  Restore(results);
  EXPECT_EQ(Rec(F_PLU_STK, a)[0], 0x21);

  // Without the version file both files saved by PLU code fail, while the employees still come
  // back.
  fs::remove(store_ + "/version.txt");
  Rec(F_PLU_STK, a)[0] = 0;
  EXPECT_EQ(Restore(results), 1);
  EXPECT_EQ(results[F_PLU_STK], -1);
  EXPECT_EQ(results[F_PLU_MLVL], -1);
  EXPECT_EQ(results[F_CASHIER], 1);
  EXPECT_EQ(Rec(F_PLU_STK, a)[0], 0);
}

TEST_F(BackupServiceTest, TotalsComeBackWholeOrNotAtAll) {
  const int a = AddPlu(101, "A");
  const int b = AddPlu(102, "B");
  Rec(F_FIN1, 2)[0] = 0x12;
  Rec(F_PLU1, a)[0] = 0xA1;
  Rec(F_PLU1, b)[0] = 0xB2;
  ASSERT_EQ(DoSramBackup(3), 0);
  const std::string dated = store_ + "/REP_20140508";
  // Plain totals are saved at full capacity; PLU totals only for PLUs in use, each with its 9-byte
  // code in front.
  EXPECT_EQ(fs::file_size(dated + "/FIN1.REP"), size_t(paxFileTab[F_FIN1].max) * paxFileTab[F_FIN1].size);
  EXPECT_EQ(fs::file_size(dated + "/PLU1.REP"), size_t(PluCount()) * (9u + paxFileTab[F_PLU1].size));
  EXPECT_TRUE(fs::exists(dated + "/EJ.REP"));
  EXPECT_TRUE(fs::exists(store_ + "/version.txt"));

  // A deleted and a new PLU change the positions in the index; the totals
  // of B come back to B, those of the deleted A go nowhere.
  uint8_t code_a[9];
  // The code is copied out first, because Rec() points into the record that DelPLU() removes.
  std::memcpy(code_a, Rec(F_PLU, a), 9);
  Rec(F_PLU1, a)[0] = 0;  // a PLU with totals is not deleted
  ASSERT_GE(DelPLU(code_a), 0);
  const int c = AddPlu(100, "C");
  Rec(F_FIN1, 2)[0] = 0;
  Rec(F_PLU1, b)[0] = 0;
  Rec(F_PLU1, c)[0] = 0;
  ASSERT_EQ(MountMedium(kMediumSd), 0);
  // The date is given without the REP_ that the folder name carries.
  EXPECT_EQ(RestoreRep("20140508"), 0);
  EXPECT_EQ(Rec(F_FIN1, 2)[0], 0x12);
  EXPECT_EQ(Rec(F_PLU1, b)[0], 0xB2);
  EXPECT_EQ(Rec(F_PLU1, c)[0], 0);

  // A missing totals file: nothing changes, also not the files before it.
  Rec(F_FIN1, 2)[0] = 0x77;
  fs::remove(dated + "/FIN5.REP");
  // Taken after the new mark 0x77: FIN1 is intact on the card, so restoring it before noticing the
  // missing FIN5 would bring back 0x12 and show here.
  std::vector<uint8_t> before = Snapshot();
  EXPECT_EQ(RestoreRep("20140508"), kErrCheckSd);
  EXPECT_EQ(Snapshot(), before);
  // A totals file of another record size: the same.
  ASSERT_EQ(DoSramBackup(3), 0);
  ASSERT_EQ(MountMedium(kMediumSd), 0);
  std::vector<uint8_t> fin = Bytes(dated + "/FIN1.REP");
  // One byte less, so the length is no longer the record count times the record size.
  fin.pop_back();
  Write(dated + "/FIN1.REP", fin);
  Rec(F_FIN1, 2)[0] = 0x78;
  before = Snapshot();
  EXPECT_EQ(RestoreRep("20140508"), kErrCheckSd);
  EXPECT_EQ(Snapshot(), before);
  // A date that carries a path is refused.
  EXPECT_EQ(RestoreRep("../REP_20140508"), kErrCheckSd);
  UnmountMedium(kMediumSd);
}

TEST_F(BackupServiceTest, StoreFolderNamesStayInTheBackupFolder) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"SHOP1", true}, {"A B", true}, {"..", false}, {"../ETC", false}, {"A/B", false},
               {".HIDDEN", false}, {"", false}, {"THIRTEENCHARS", false}, {"X..Y", false}};
  for (const Case& c : cases) EXPECT_EQ(StoreFolderNameOk(c.name), c.ok) << c.name;

  ASSERT_EQ(MountMedium(kMediumSd), 0);
  EXPECT_EQ(MakeStoreFolder("../../x"), kErrBadValue);
  EXPECT_EQ(MakeStoreFolder(".."), kErrBadValue);
  EXPECT_EQ(DeleteStoreFolder(".."), kErrBadValue);
  // This path leads back to the backup folder itself, so deleting it would take the folders of all
  // stores.
  EXPECT_EQ(DeleteStoreFolder("../backup"), kErrBadValue);
  // Seen from the backup folder, "../../x" would be x directly on the card.
  EXPECT_FALSE(fs::exists(root_.file("sd") + "/x"));
  EXPECT_FALSE(fs::exists(root_.file("x")));
  EXPECT_EQ(MakeStoreFolder("SHOP1"), 0);
  EXPECT_EQ(MakeStoreFolder("shop2"), 0);
  // A plain file and a hidden folder, neither of which may be listed as a store.
  std::ofstream(root_.file("sd") + "/zoq900/backup/NOTES");
  fs::create_directory(root_.file("sd") + "/zoq900/backup/.trash");
  std::vector<std::string> names = ListStoreFolders();
  // The order of directory entries is not fixed, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SHOP1", "shop2"}));
  EXPECT_EQ(DeleteStoreFolder("SHOP1"), 0);
  EXPECT_FALSE(fs::exists(root_.file("sd") + "/zoq900/backup/SHOP1"));

  // Dated report folders of the current store folder.
  ASSERT_EQ(MakeStoreFolders(), 0);
  for (const char* d : {"REP_20140508", "REP_20140509", "OTHER"}) fs::create_directory(store_ + "/" + d);
  // OTHER lacks the REP_ and is not counted. Valid indexes are then 0 and 1; index 2 leaves the
  // buffer as it was.
  EXPECT_EQ(FindReportDir(), 2);
  char date[16] = "untouched";
  GetRptDirName(date, 2);
  EXPECT_STREQ(date, "untouched");
  GetRptDirName(date, 0);
  EXPECT_TRUE(std::string(date) == "20140508" || std::string(date) == "20140509") << date;
  UnmountMedium(kMediumSd);
}

TEST_F(BackupServiceTest, ReportKeyBackupUsesTheOwnStoreAndANoMediumIsSaid) {
  // With another store name set and the flag raised, the backup must still land in folder 000000,
  // programming and totals both.
  std::strcpy(aubStoreName, "ELSEWHERE");
  ubProtectStoreChange = 1;
  ASSERT_EQ(RegFuncBackup(0), 0);
  EXPECT_TRUE(fs::exists(store_ + "/file_tab.pgm"));
  EXPECT_TRUE(fs::exists(store_ + "/REP_20140508/GRP1.REP"));
  const auto lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "box PGM SAVE: COMPLETED"), lines.end());
  // Removing the media folder stands for a stick that is not plugged in.
  fs::remove_all(UsbMediaDir());  // no USB stick
  EXPECT_EQ(RegFuncBackup(1), kErrInvalidUsb);
  EXPECT_EQ(DoSramBackup(0), 0) << "the saved allocation is this terminal's own";
  fs::remove_all(root_.file("sd"));
  EXPECT_EQ(DoSramBackup(1), kErrInvalidSd);
}

}  // namespace

namespace {

TEST_F(BackupServiceTest, ARefusedAllocationLeavesMemoryAndPollingRangeAlone) {
  ASSERT_EQ(DoSramBackup(1), 0);
  std::vector<uint8_t> alloc = Bytes(store_ + "/MEM_ALLOC.pgm");
  ASSERT_EQ(alloc.size(), sizeof(alloc_para));
  alloc[offsetof(alloc_para, uwPriceLevels)] = 9;  // no such number of price levels
  Write(store_ + "/MEM_ALLOC.pgm", alloc);
  // A polling range of 3 to 5 is set beforehand to show that a refused allocation does not touch
  // it.
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 3), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 5), 0);
  const alloc_para before = *MemAllocRec();
  Lines();
  // Queued before the call, because the question comes up while DoSramBackup() is running.
  bridge_.QueueAnswer("no");
  EXPECT_EQ(DoSramBackup(0), -34);
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "errbox -34 MEMORY FULL");
  EXPECT_EQ(lines[1], "ask YOU NEED TO CHANGE THE MEMORY? -> no");
  EXPECT_EQ(std::memcmp(MemAllocRec(), &before, sizeof before), 0);
  EXPECT_EQ(OptBcdValue(smode::kIrcFromRegister), 3);
  EXPECT_EQ(OptBcdValue(smode::kIrcToRegister), 5);
  // A store folder without a saved allocation loads nothing and succeeds.
  fs::remove(store_ + "/MEM_ALLOC.pgm");
  EXPECT_EQ(DoSramBackup(0), 0);
}

TEST_F(BackupServiceTest, TheEmployeeGroupTouchesOnlyTheEmployeeFilesAndTheTraceComesOldestFirst) {
  // The ring has 1000 entries of two bytes. With the index at 999 and the wrap flag set, reading
  // starts at entry 999 and goes on at entry 0, so 0x0101 comes out before 0x0202.
  SetPgmU16(sysvar::kSuperMacro + 2 * 999, 0x0101);
  SetPgmU16(sysvar::kSuperMacro, 0x0202);
  SetPgmU16(sysvar::kSuperMacroIdx, 999);
  SetPgmU16(sysvar::kSuperMacroWrap, 1);
  ASSERT_EQ(DoSramBackup(1), 0);
  std::string trace;
  for (const auto& e : fs::directory_iterator(store_ + "/REP_20140508"))
    if (e.path().filename().string().rfind("SUPERMACRO_", 0) == 0) trace = e.path().string();
  const std::vector<uint8_t> ring = Bytes(trace);
  // 1000 entries of two bytes each.
  ASSERT_EQ(ring.size(), 2000u);
  EXPECT_EQ(ring[0], 0x01) << "entry 999 is the oldest of a wrapped ring";
  EXPECT_EQ(ring[2], 0x02);

  std::memcpy(Rec(F_CASHIER, 0), "BERT", 4);
  Rec(F_GROUP, 2)[0] = 0x66;
  Lines();
  EXPECT_EQ(DoRestorePgm(9, kMediumSd), 0);
  EXPECT_NE(std::memcmp(Rec(F_CASHIER, 0), "BERT", 4), 0);
  // The mark set after the save survives, so the group file was not restored along with the
  // employees.
  EXPECT_EQ(Rec(F_GROUP, 2)[0], 0x66);
  for (const std::string& l : Lines()) EXPECT_NE(l.rfind("info", 0), 0u) << "no result list for a group";
}

}  // namespace

namespace {

// The hidden entries (staging and set-aside folders) of a folder.
std::vector<std::string> Hidden(const std::string& dir) {
  std::vector<std::string> names;
  // The iterator leaves out "." and "..", so only real entries with a leading dot are collected.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
  return names;
}

TEST_F(BackupServiceTest, ATotalsBackupThatFailsKeepsTheDaysEarlierOne) {
  Rec(F_FIN1, 2)[0] = 0x12;
  ASSERT_EQ(DoSramBackup(3), 0);
  const std::string dated = store_ + "/REP_20140508";
  std::ofstream(dated + "/NOTE.TXT") << "kept";
  Rec(F_FIN1, 2)[0] = 0x34;
  // The hook returns an errno for the path to be failed and 0 to let a write through. Here FIN5
  // meets a full card, so a backup that replaced files one by one could leave a new FIN1 beside an
  // old FIN5.
  backup_io::SetWriteFault([](const std::string& path) {
    return path.find("FIN5.REP") != std::string::npos ? ENOSPC : 0;
  });
  EXPECT_EQ(DoSramBackup(3), kErrCheckSd);
  // The hook stays set until it is cleared, and would also fail the later backup.
  backup_io::SetWriteFault(nullptr);
  EXPECT_TRUE(Hidden(store_).empty());

  Rec(F_FIN1, 2)[0] = 0;
  ASSERT_EQ(MountMedium(kMediumSd), 0);
  EXPECT_EQ(RestoreRep("20140508"), 0);
  UnmountMedium(kMediumSd);
  EXPECT_EQ(Rec(F_FIN1, 2)[0], 0x12) << "the totals of the first backup, not a mix";

  // A whole second backup replaces the totals and keeps what else the
  // dated folder held.
  Rec(F_FIN1, 2)[0] = 0x56;
  ASSERT_EQ(DoSramBackup(3), 0);
  // Byte 0 of record 2 in the saved file, the place marked in memory.
  EXPECT_EQ(Bytes(dated + "/FIN1.REP")[2 * paxFileTab[F_FIN1].size], 0x56);
  EXPECT_EQ(Bytes(dated + "/NOTE.TXT").size(), 4u);
  EXPECT_TRUE(Hidden(store_).empty());
}

TEST_F(BackupServiceTest, AReplacementCutShortIsUndoneOrFinishedAtTheNextMount) {
  std::memcpy(Rec(F_CASHIER, 0), "ANNA", 4);
  ASSERT_EQ(DoSramBackup(1), 0);
  ASSERT_EQ(DoSramBackup(3), 0);
  const std::string old_copy = root_.file("old"), new_copy = root_.file("new");
  // The old copy holds programming and totals with employee ANNA; the new one, taken after a
  // second save, holds BERT.
  fs::copy(store_, old_copy, fs::copy_options::recursive);
  std::memcpy(Rec(F_CASHIER, 0), "BERT", 4);
  ASSERT_EQ(DoSramBackup(1), 0);
  fs::copy(store_, new_copy, fs::copy_options::recursive);
  fs::remove_all(new_copy + "/REP_20140508");  // a staging folder holds the new files alone
  const std::string employees = "/" + RawFileName(F_CASHIER, 0);
  // The staging and set-aside folders lie beside the store folder, and their leading dot keeps
  // them out of the store list.
  const std::string stage = root_.file("sd") + "/zoq900/backup/.000000.new";
  const std::string aside = root_.file("sd") + "/zoq900/backup/.000000.old";

  struct Cut {
    const char* where;
    const char* store;  // what each folder holds: "old", "new", "part" or nullptr
    const char* staged;
    const char* set_aside;
    const char* name;   // the employee the store folder then holds
  } cuts[] = {
      {"while writing", "old", "part", nullptr, "ANNA"},
      {"after moving the old one aside", nullptr, "new", "old", "BERT"},
      {"after the new one took its place", "new", nullptr, "old", "BERT"},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.where);
    auto put = [&](const char* what, const std::string& to) {
      // Clears what the previous case left; nullptr then means that the folder does not exist.
      fs::remove_all(to);
      if (what == nullptr) return;
      fs::copy(std::string(what) == "old" ? old_copy : new_copy, to, fs::copy_options::recursive);
      // Without its PLU file the staging folder is an unfinished one.
      if (std::string(what) == "part") fs::remove(to + "/" + RawFileName(F_PLU, 0));
    };
    put(c.store, store_);
    put(c.staged, stage);
    put(c.set_aside, aside);
    // Mounting alone has to do the repair; nothing else touches the card before the checks.
    ASSERT_EQ(MountMedium(kMediumSd), 0);
    UnmountMedium(kMediumSd);
    EXPECT_TRUE(Hidden(root_.file("sd") + "/zoq900/backup").empty());
    EXPECT_EQ(std::memcmp(Bytes(store_ + employees).data(), c.name, 4), 0);
    // The new copy has no dated folder, so in the last two cases it can only have come over from
    // the set-aside store before that was removed.
    EXPECT_TRUE(fs::exists(store_ + "/REP_20140508/FIN1.REP")) << "the dated folders stay with the store";
    EXPECT_TRUE(fs::exists(store_ + "/PLU.pgm"));
  }
}

}  // namespace
