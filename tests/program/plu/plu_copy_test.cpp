// The copy programming dialog opened as the program menu's FILE MANAGEMENT
// entries open it, driven by clicks and keys: PLU fields to one PLU and to
// a code range, status groups to a range, report groups of one employee to
// another. A copied PLU rings at once.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>

#include "engine/remote/net_requests.h"
#include "net/downloads.h"
#include "plu_more_fixture.h"
#include "program/plu/p_copypgmdlg.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu_net.h"
#include "store/reg_num.h"

namespace {

using namespace plumore;

// Each test queues the operator's answers in bridge_, lets drive_ click through the dialog that
// RunCopyPgm opens, and then reads the stored records back. Answers are taken strictly in order,
// so the queue must match the order of the clicks. The modes used here are 0 for PLU fields, 1 for
// status groups and 2 for the report groups of an employee.
class PluCopyTest : public PluMoreTest {
 protected:
  void SetUp() override {
    PluMoreTest::SetUp();
    ASSERT_EQ(SetOpt(gen::kAllowPluCopyByRange, 0), 0);  // one target unless a test asks for ranges
  }
  void Open(int mode, std::vector<Driver::Step> steps) {
    drive_.Run(std::move(steps), [mode] { RunCopyPgm(nullptr, mode); });
    EXPECT_EQ(ubMacroStop.load(), 0) << "leaving released the macro hold-off";
  }
  // Keys the FROM and TO entries and answers COPY's question with yes.
  void Copy(int mode, std::vector<std::string> answers, std::vector<const char*> buttons,
            const std::function<void(QDialog&)>& before = {}) {
    // One answer per button, in the same order, since each click takes the next one; the closing
    // "yes" is left for COPY.
    for (const std::string& a : answers) bridge_.QueueAnswer(a);
    bridge_.QueueAnswer("yes");
    Open(mode, {[=](QDialog& d) {
      // Runs before any entry is keyed, so a test can check the fresh dialog or change the field
      // boxes first.
      if (before) before(d);
      for (const char* b : buttons) Click(&d, b);
      Click(&d, "CopyPgm_Copy");
    }});
    // A leftover answer means a button never asked its question, and it would be taken by the next
    // dialog of the same test.
    EXPECT_EQ(bridge_.PendingAnswers(), 0u);
  }
  static std::vector<uint64_t> Codes(uint64_t from, uint64_t to) {
    std::vector<uint64_t> found;
    price_plu_main p{};
    // The second condition ends the loop if c wraps to 0 after the largest 64-bit value, where c
    // <= to alone would hold forever.
    for (uint64_t c = from; c <= to && c >= from; ++c)
      if (FindPlu(c, &p)) found.push_back(c);
    return found;
  }

  Driver drive_;
};

constexpr const char* kFrom = "CopyPgm_PluNoF_Btn";
constexpr const char* kTo1 = "CopyPgm_PluNoT1_Btn";
constexpr const char* kTo2 = "CopyPgm_PluNoT2_Btn";
constexpr const char* kStep = "CopyPgm_BtPluNo_Btn";

TEST_F(PluCopyTest, AllFieldsMakeANewPluACopyThatRingsAtOnce) {
  AddPlu(3001, "ESPRESSO", 275, 3);
  Copy(0, {"3001", "3100"}, {kFrom, kTo1}, [](QDialog& d) {
    EXPECT_EQ(ubMacroStop.load(), 1);
    EXPECT_FALSE(Child<QWidget>(&d, kTo2)->isVisible()) << "no range: one target";
    EXPECT_FALSE(Child<QWidget>(&d, kStep)->isVisible());
    EXPECT_EQ(Child<QLabel>(&d, "CopyPgm_PluNoT1_Lbl")->text().toStdString(), "TO PLU #");
    EXPECT_TRUE(Child<QCheckBox>(&d, "CopyPgm_SelectAll_Btn")->isChecked());
    EXPECT_FALSE(Child<QWidget>(&d, "CopyPgm_Opt_Btn_16")->isVisible()) << "one price level allocated";
    EXPECT_EQ(Child<QCheckBox>(&d, "CopyPgm_Opt_Btn_8")->text().toStdString(), "MIX&&MATCH TABLE#");
  });
  price_plu_main source{}, target{};
  ASSERT_TRUE(FindPlu(3001, &source));
  ASSERT_TRUE(FindPlu(3100, &target));
  // The code is packed two digits to a byte with the lowest pair last: 3100 puts 31 in byte 7 and
  // 00 in byte 8.
  EXPECT_EQ(target.aubPluCode[7], 0x31);
  // The code is the one field that must differ, so it is evened out before the whole records are
  // compared.
  std::memcpy(target.aubPluCode, source.aubPluCode, 9);
  EXPECT_EQ(std::memcmp(&source, &target, size_t(PluRecSize())), 0) << "every field but the code";
  const std::string sale = SaleOnRoot("plu 3100\n");
  // The search starts at the receipt mark, so the name and price must stand on the receipt itself
  // and not just in earlier output.
  EXPECT_TRUE(HasLine(sale.substr(sale.find("--- receipt")), "ESPRESSO", "$2.75")) << sale;
}

TEST_F(PluCopyTest, ChosenFieldsOnlyAndTheRestKept) {
  AddPlu(3001, "SOURCE", 500, 3);
  AddPlu(3002, "TARGET", 700, 4);
  price_plu_main p{};
  ASSERT_TRUE(FindPlu(3001, &p));
  p.aubRecipe[1] = 0x12;
  p.aubPmix[1] = 0x34;
  p.aubMnmTable[1] = 0x56;
  p.ubFlags |= kPluInactive;
  ASSERT_EQ(SramMngPLU(kPluOpChange, &p), 0);
  // Boxes 7 (RECIPE#), 8 (PRODUCT MIX#) and 11 (INACTIVE) onto an existing
  // PLU; box 1 (DESCRIPTOR) onto a new one.
  Copy(0, {"3001", "3002"}, {kFrom, kTo1}, [](QDialog& d) {
    // The select-all box starts ticked, so this click clears it; otherwise all fields would be
    // copied.
    Click(&d, "CopyPgm_SelectAll_Btn");
    // Box numbers count from 1 but object names from 0: box 7 is CopyPgm_Opt_Btn_6.
    for (int box : {7, 8, 11}) Click(&d, QString("CopyPgm_Opt_Btn_%1").arg(box - 1));
  });
  ASSERT_TRUE(FindPlu(3002, &p));
  EXPECT_EQ(DescOf(p), "TARGET");
  EXPECT_EQ(PriceOf(p), 700);
  EXPECT_EQ(p.ubGroup, 0x04);
  EXPECT_EQ(p.aubRecipe[1], 0x12);
  EXPECT_EQ(p.aubPmix[1], 0x34);
  EXPECT_EQ(p.aubMnmTable[1], 0) << "box 9 not chosen";
  EXPECT_EQ(p.ubFlags, kPluPreset | kPluOverride | kPluInactive);

  Copy(0, {"3001", "3003"}, {kFrom, kTo1}, [](QDialog& d) {
    Click(&d, "CopyPgm_SelectAll_Btn");
    Click(&d, "CopyPgm_Opt_Btn_0");
  });
  ASSERT_TRUE(FindPlu(3003, &p));
  EXPECT_EQ(DescOf(p), "SOURCE");
  // The source costs 500 and is in group 3, so price 0 and group 1 show that neither leaked into
  // the new PLU.
  EXPECT_EQ(PriceOf(p), 0) << "a new PLU's defaults otherwise";
  EXPECT_EQ(p.ubGroup, 0x01);
  EXPECT_EQ(p.aubRecipe[1], 0);
}

TEST_F(PluCopyTest, RangesStepAndStopAtTheLastEighteenDigitCode) {
  ASSERT_EQ(SetOpt(gen::kAllowPluCopyByRange, 1), 0);
  AddPlu(3001, "SRC", 100, 3);
  // Counted after the source is added, so the difference at the end is made up of copies alone.
  const int before = PluCount();
  struct Case {
    const char* first;
    const char* last;
    const char* step;
    std::vector<uint64_t> made;
    // The window reaches past the range to catch an overshoot: 5200 to 5210 by 3 ends at 5209, and
    // a wrongly made 5212 would still be seen.
    uint64_t lo, hi;  // where to look
  };
  const Case cases[] = {
      {"5100", "5110", "5", {5100, 5105, 5110}, 5100, 5120},
      {"5200", "5210", "3", {5200, 5203, 5206, 5209}, 5200, 5220},
      {"5320", "5300", "1", {5320}, 5290, 5330},  // last below first: the first only
      {"999999999999999990", "999999999999999999", "4",
       {999999999999999990ULL, 999999999999999994ULL, 999999999999999998ULL}, 999999999999999980ULL,
       999999999999999999ULL},
  };
  size_t made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Copy(0, {"3001", c.first, c.last, c.step}, {kFrom, kTo1, kTo2, kStep}, [](QDialog& d) {
      EXPECT_EQ(Child<QLabel>(&d, "CopyPgm_PluNoT1_Lbl")->text().toStdString(), "TO PLU RANGE");
      EXPECT_TRUE(Child<QWidget>(&d, kStep)->isVisible());
    });
    EXPECT_EQ(Codes(c.lo, c.hi), c.made);
    made += c.made.size();
  }
  // In the last case 999999999999999998 + 4 has 19 digits, too many for the 9-byte code. A copy
  // stored under its low digits would lie outside the window searched, but would show in this
  // count.
  EXPECT_EQ(PluCount(), before + int(made)) << "nothing wrapped round to low codes";
  EXPECT_TRUE(Shown("errbox").empty());
}

TEST_F(PluCopyTest, ARangeStopsAtTheFirstTargetThatCannotBeStored) {
  ASSERT_EQ(SetOpt(gen::kAllowPluCopyByRange, 1), 0);
  AddPlu(3001, "SRC", 100, 3);
  const int room = int(MemAllocRec()->ulPlus) - PluCount();
  // Leaves exactly two free records, so 5500 and 5501 fit and 5502 is the first refused. The fill
  // codes lie far from the targets.
  for (int i = 0; i < room - 2; ++i) AddPlu(700000 + i, "FILL", 1, 40);
  Copy(0, {"3001", "5500", "5509", "1"}, {kFrom, kTo1, kTo2, kStep});
  EXPECT_EQ(Codes(5500, 5509), (std::vector<uint64_t>{5500, 5501}));
  // A single box for the eight targets left over shows that the copy stops there instead of trying
  // each one.
  EXPECT_EQ(bridge_.errTitles, std::vector<std::string>{"TO PLU RANGE -34"});
}

TEST_F(PluCopyTest, ValuesAreCheckedBeforeAnythingIsCopied) {
  AddPlu(3001, "SRC", 100, 3);
  // COPY asks its question before it checks the values, so both refused presses use up a "yes".
  for (const char* a : {"4444", "yes", "3001", "yes"}) bridge_.QueueAnswer(a);
  Open(0, {[](QDialog& d) {
    Click(&d, kFrom);  // 4444: no such PLU
    EXPECT_EQ(Child<QPushButton>(&d, kFrom)->text().toStdString(), "000000000000000000");
    Click(&d, "CopyPgm_Copy");  // FROM still empty
    Click(&d, kFrom);
    Click(&d, "CopyPgm_Copy");  // TO empty
    EXPECT_TRUE(d.isVisible()) << "the dialog stays";
    Press(&d, Qt::Key_Escape);
  }});
  EXPECT_EQ(bridge_.errTitles, (std::vector<std::string>{"SELECT PLU -37", "FROM PLU # -4", "TO PLU RANGE -4"}));
  // The count includes the source added above; one stray copy would make it 121.
  EXPECT_EQ(PluCount(), 120);
}

TEST_F(PluCopyTest, StatusGroupOntoARangeOfStatusGroups) {
  auto name = [](int s) {
    uint8_t st[36] = {};
    // Records count from 0 and groups from 1, so group 5 is record 4.
    EXPECT_EQ(GetFileRec(F_PLU_ST, uint16_t(s - 1), 1, st, sizeof st), 1);
    return std::string(reinterpret_cast<char*>(st), 9);
  };
  Copy(1, {"5", "1", "3"}, {kFrom, kTo1, kTo2}, [](QDialog& d) {
    EXPECT_EQ(Child<QPushButton>(&d, kFrom)->text().toStdString(), "00") << "10 status groups: 2 digits";
    EXPECT_FALSE(Child<QWidget>(&d, "CopyPgm_SelectAll_Btn")->isVisible());
  });
  for (int s : {1, 2, 3, 5}) EXPECT_EQ(name(s), "PLU STS 5") << s;
  EXPECT_EQ(name(4), "PLU STS 4");
  // Unlike a PLU range, where a last code below the first still copies to the first, this one is
  // refused outright.
  Copy(1, {"6", "9", "8"}, {kFrom, kTo1, kTo2});
  EXPECT_EQ(name(8), "PLU STS 8") << "an inverted range writes nothing";
  EXPECT_EQ(bridge_.errTitles, std::vector<std::string>{"TO PLU STATUS GROUP RANGE -51"});
}

TEST_F(PluCopyTest, ReportGroupsOfOneEmployeeOntoAnother) {
  alloc_para a = *MemAllocRec();
  a.ubFlags1 |= kAllocGrpByEmp;
  // The allocation with report groups by employee has to be in force before the file is written
  // below.
  ASSERT_GE(Apply(a), 0);
  uint8_t groups[30] = {0x01, 0x02, 0x13};
  // Record 1 belongs to employee 2; the copy is read back from record 3, employee 4.
  ASSERT_EQ(PutFileRec(F_GRP_BY_E, 1, 1, groups, sizeof groups), 0);
  Copy(2, {"2", "4"}, {kFrom, kTo1}, [](QDialog& d) {
    EXPECT_FALSE(Child<QWidget>(&d, kTo2)->isVisible());
    EXPECT_EQ(Child<QLabel>(&d, "CopyPgm_PluNoT1_Lbl")->text().toStdString(), "TO   EMPLOYEE #");
  });
  uint8_t got[30] = {};
  ASSERT_EQ(GetFileRec(F_GRP_BY_E, 3, 1, got, sizeof got), 1);
  EXPECT_EQ(std::memcmp(got, groups, sizeof got), 0);
  ASSERT_EQ(GetFileRec(F_GRP_BY_E, 2, 1, got, sizeof got), 1);
  EXPECT_EQ(got[0], 0) << "employee 3 untouched";
}

// Terminal 2 of the range does not answer: the copy names it and asks
// whether to go on; the copy here is stored all the same.
TEST_F(PluCopyTest, ATerminalThatMissedTheCopyIsNamed) {
  // Added before the sender is set, so storing the source raises no question about terminal 2.
  AddPlu(3001, "SRC", 100, 3);
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
  SetPluSender(PluProSub);
  // Two entries, "yes" to COPY, then a "no" for each write that misses terminal 2: a new PLU is
  // first added and then changed, so it is asked twice.
  for (const char* a : {"3001", "3100", "yes", "no", "no"}) bridge_.QueueAnswer(a);
  Open(0, {[](QDialog& d) {
    Click(&d, kFrom);
    Click(&d, kTo1);
    Click(&d, "CopyPgm_Copy");
  }});
  // The sender outlives the dialog, so it is taken out before the assertions, which may leave the
  // test early.
  SetPluSender(nullptr);
  const std::vector<std::string> asked = Shown("ask");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1], "ask REG#02 ERROR.UPDATE OTHER REG? -> no") << "the add";
  EXPECT_EQ(asked[2], "ask REG#02 ERROR.UPDATE OTHER REG? -> no") << "the copy";
  price_plu_main p{};
  EXPECT_TRUE(FindPlu(3100, &p));
}

// Run by tests/program/plu/plu_copy_net_test.py, which starts terminal 2
// (`zoq900 --headless` on 127.0.0.12) and rings the copy there after.
TEST_F(PluCopyTest, CopiedOnTerminalOneForTerminalTwo) {
  if (std::getenv("ZOQ_PLU_PEER") == nullptr) GTEST_SKIP() << "needs terminal 2 of plu_copy_net_test.py";
  UseLoopbackNetwork(9034);
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
  InstallNetRequests();
  // Here the network is already set up when the source is added, unlike in the test before.
  AddPlu(3001, "NETCOPY", 425, 3);
  Copy(0, {"3001", "3100"}, {kFrom, kTo1});
  SetPluSender(nullptr);
  // A terminal that missed a write would add its own question, as in the test before, so a count
  // of one shows that none was missed.
  EXPECT_TRUE(Shown("ask").size() == 1u) << "only COPY's own question: terminal 2 took the copy";
}

}  // namespace
