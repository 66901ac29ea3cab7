// RAM TEST: the megabytes of the SRAM listed by its size, each tested with
// "OK" or "ERROR", and the SRAM as it was afterwards: programming, totals
// and every other byte.
#include "system/hwtest/ram_test_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "devices/hw_test.h"
#include "entry/dialog_fixture.h"
#include "platform/sram.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "store/sys_cfg.h"
#include "support/entry/answers.h"
#include "system/hwtest/hw_tests.h"

namespace {

constexpr uint32_t kRamMiB = 1048576;
constexpr int kRamTotalsFile = 109;

// Flips a byte of the pattern in the second megabyte, as a bad cell would.
void RamDlgBadCell(uint8_t* chunk, size_t offset, size_t) {
  // The offset must match exactly, so the fault strikes only if a chunk starts 255 * 7 = 1785
  // bytes into the second megabyte. With another chunk size it may never strike, and the block
  // would show OK. The XOR changes the byte whatever the pattern holds there.
  if (offset == kRamMiB + 255 * 7) chunk[3] ^= 0x10;
}

class RamTestDlgTest : public DialogTest {
 protected:
  void TearDown() override {
    // The fault hook is global; left in place it would spoil the RAM tests that follow.
    SetSramTestFault(nullptr);
    DialogTest::TearDown();
  }
  static std::string Text(QWidget* d, const std::string& name) {
    return Child<QLabel>(d, name.c_str())->text().toStdString();
  }
  static std::string Value(QWidget* d, int block) {
    // Blocks count from 0 here and from 1 in the label names: block 1 is
    // S_RamTestSec2_Value_Label.
    return Text(d, "S_RamTestSec" + std::to_string(block + 1) + "_Value_Label");
  }
  static std::string Range(QWidget* d, int block) {
    return Text(d, "S_RamTestSec" + std::to_string(block + 1) + "_Label");
  }
};

TEST_F(RamTestDlgTest, BlocksListedBySramSize) {
  // The last case is the lower limit: one megabyte still lists two blocks.
  const struct {
    uint32_t size;
    int listed;
  } cases[] = {{2 * kRamMiB, 2}, {3 * kRamMiB, 3}, {8 * kRamMiB, 8}, {kRamMiB, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    xSysCfg.ulSramSize = c.size;
    RamTestDlg dlg;
    dlg.show();
    EXPECT_EQ(Text(&dlg, "S_RamTestMainLabel"), "RAM TEST");
    for (int b = 0; b < RamTestDlg::kBlocks; ++b) EXPECT_EQ(Range(&dlg, b).empty(), b >= c.listed) << b;
    // Both ends belong to the block: the second megabyte starts at 0x100000 and its last byte is
    // 0x1FFFFF. The row is there in every case, as at least two are listed.
    EXPECT_EQ(Range(&dlg, 1), "0x100000 ~ 0x1FFFFF");
    QTest::mouseClick(Child<QPushButton>(&dlg, "S_RamTest_button_Close"), Qt::LeftButton);
    EXPECT_EQ(Value(&dlg, 0), "") << "closed before the run began";
  }
}

TEST_F(RamTestDlgTest, RunShowsEachBlockAndLeavesTheSramAsItWas) {
  // Totals in the first totals file, besides the programming.
  const file_entry& totals = paxFileTab[kRamTotalsFile];
  ASSERT_GT(totals.size, 0);
  std::vector<uint8_t> rec(totals.size);
  // A rising pattern, 0x5A, 0x5B and so on, wrapping to 0 at index 166, so that moved bytes show
  // up as well as cleared ones.
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = uint8_t(0x5A + i);
  ASSERT_EQ(PutFileRec(kRamTotalsFile, 0, 1, rec.data()), 0);
  xSysCfg.ulSramSize = 2 * kRamMiB;
  SetSramTestFault(RamDlgBadCell);
  // The copy is taken after the totals are written, so that they are part of the comparison, and
  // covers the whole SRAM, not just the two megabytes under test.
  const std::vector<uint8_t> before(pubSram, pubSram + kSramSize);
  RamTestDlg dlg;
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  ASSERT_TRUE(WaitFor([&] { return Text(&dlg, "S_RamTest_Res_Label") == "RAM TEST END"; }));
  EXPECT_EQ(Value(&dlg, 0), "OK");
  EXPECT_EQ(Value(&dlg, 1), "ERROR");
  EXPECT_EQ(Value(&dlg, 2), "");
  // This includes the megabyte that failed: its contents must come back in spite of the ERROR.
  EXPECT_EQ(std::memcmp(before.data(), pubSram, kSramSize), 0) << "the test leaves every byte as it was";
  QTest::mouseClick(Child<QPushButton>(&dlg, "S_RamTest_button_Close"), Qt::LeftButton);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(RamTestDlgTest, OpenerRunsTheDialogUntilClose) {
  Answers answers;
  // Close has to be queued before the opener is called, which does not return while the dialog is
  // open.
  answers.Click("RamTestDlg", {"S_RamTest_button_Close"});
  hwtest::RunRamTest(nullptr);
  EXPECT_EQ(answers.shown().size(), 1u);
}

}  // namespace
