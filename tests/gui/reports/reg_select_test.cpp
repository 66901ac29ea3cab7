// The terminal selection of a network report, reached through the bridge as
// the report engine reaches it, and the mask it leaves.
#include "gui/reports/reg_select.h"

#include <QCheckBox>
#include <cstring>
#include <string>

#include "entry/dialog_fixture.h"
#include "gui/gui_bridge.h"
#include "reports/report_table.h"
#include "store/bridge.h"
#include "store/options.h"
#include "support/entry/answers.h"

namespace {

// Scripts a modal dialog with Answers, calls GetRegSelect through the installed bridge, and checks
// both the return code and the six-byte mask it fills. The polling range, written to two options
// before the call, decides which boxes can be ticked, and the report number in the shared xOptXz
// decides whether several may stay ticked. The script must be queued before GetRegSelect, since
// the handlers run while that call has the dialog open.
class RegSelectTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetBridge(&gui_);
    xOptXz = {};
  }
  void TearDown() override {
    // The bridge pointer is global and gui_ dies with the fixture, so it is withdrawn first.
    SetBridge(nullptr);
    DialogTest::TearDown();
  }
  static void Range(int first, int last) {
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, first), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, last), 0);
  }
  static QCheckBox* Box(QDialog& d, int reg) {
    return Child<QCheckBox>(&d, ("RegSel" + std::to_string(reg)).c_str());
  }
  // A touch on a box's indicator.
  static void Touch(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
  // Each touch toggles, so a register listed twice ends as it began.
  static void Tick(QDialog& d, std::initializer_list<int> regs) {
    for (int r : regs) Touch(Box(d, r));
  }
  // The registers enabled, as "3 4 5".
  static std::string Enabled(QDialog& d) {
    std::string s;
    for (int r = 1; r <= 32; ++r)
      if (Box(d, r)->isEnabled()) s += (s.empty() ? "" : " ") + std::to_string(r);
    return s;
  }
  GuiBridge gui_;
};

TEST_F(RegSelectTest, OnlyThePollingRangeCanBeTickedAndSelectAllLocksIt) {
  Range(3, 5);
  std::string enabled, locked;
  Answers drive;
  drive.CloseEveryBox().Then("RegSelect", [&](QDialog& d) {
    enabled = Enabled(d);
    Touch(Child<QCheckBox>(&d, "RegSelectAll"));
    // Expected "|3": no box is enabled before the bar, and all three in range are ticked after it.
    locked = Enabled(d) + "|" + std::to_string(Box(d, 3)->isChecked() + Box(d, 4)->isChecked() +
                                                Box(d, 5)->isChecked());
    // The second touch must also clear the ticks; otherwise touching 3 and 5 would untick them and
    // leave only 4.
    Touch(Child<QCheckBox>(&d, "RegSelectAll"));
    Tick(d, {3, 5});
    ClickButtons(d, {"RegSelectOK"});
  });
  uint8_t mask[6];
  EXPECT_EQ(GetRegSelect(ctx_, mask, 1), 0);
  EXPECT_EQ(enabled, "3 4 5");
  EXPECT_EQ(locked, "|3");
  // Each mask byte holds six registers, in bits 1-3 and 5-7. Register 3 is bit 3 (0x08) and
  // register 5 is bit 6 (0x40), together 0x48.
  const uint8_t expected[6] = {0x48, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(mask, expected, 6), 0) << int(mask[0]);
  EXPECT_EQ(ubMacroStop, 0);
}

// The journal report keeps one terminal ticked, unless SELECT ALL is used.
TEST_F(RegSelectTest, JournalReportKeepsOneTerminal) {
  Range(1, 8);
  xOptXz.uwRptNo = 60;
  Answers drive;
  drive.CloseEveryBox()
      .Then("RegSelect",
            [](QDialog& d) {
              Tick(d, {2, 7});
              ClickButtons(d, {"RegSelectOK"});
            })
      .Then("RegSelect",
            [](QDialog& d) {
              // Ticked and unticked again, so OK finds no terminal selected.
              Tick(d, {7, 7});
              ClickButtons(d, {"RegSelectOK"});
            })
      .Then("RegSelect", [](QDialog& d) {
        Touch(Child<QCheckBox>(&d, "RegSelectAll"));
        ClickButtons(d, {"RegSelectOK"});
      });
  uint8_t mask[6];
  EXPECT_EQ(GetRegSelect(ctx_, mask, 1), 0);
  const uint8_t seven[6] = {0, 0x02, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(mask, seven, 6), 0);
  EXPECT_EQ(GetRegSelect(ctx_, mask, 1), -67) << "nothing left ticked";
  ASSERT_EQ(drive.boxTexts().size(), 1u);
  EXPECT_NE(drive.boxTexts()[0].find("WRONG SEQUENCE"), std::string::npos);
  EXPECT_EQ(GetRegSelect(ctx_, mask, 1), 0);
  // Registers 1 to 6 fill byte 0 as 0xEE; 7 and 8 are bits 1 and 2 of byte 1, 0x06.
  const uint8_t all[6] = {0xEE, 0x06, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(mask, all, 6), 0);
}

// Edges of the polling range: a first register of 0 counts from 1, an
// inverted range enables nothing; register 32 is the last bit; CANCEL
// answers -67 without a box.
TEST_F(RegSelectTest, RangeEdgesAndCancel) {
  struct Case {
    int first, last;
    const char* enabled;
  };
  for (const Case& c : {Case{0, 4, "1 2 3 4"}, Case{6, 2, ""}, Case{30, 32, "30 31 32"}}) {
    SCOPED_TRACE(c.enabled);
    Range(c.first, c.last);
    std::string enabled;
    Answers drive;
    drive.CloseEveryBox().Then("RegSelect", [&](QDialog& d) {
      enabled = Enabled(d);
      ClickButtons(d, {"RegSelectCancel"});
    });
    uint8_t mask[6];
    EXPECT_EQ(GetRegSelect(ctx_, mask, 1), -67);
    // An empty selection also answers -67, so the absence of a box is what tells CANCEL apart.
    EXPECT_TRUE(drive.boxTexts().empty());
    EXPECT_EQ(enabled, c.enabled);
  }
  Answers drive;
  drive.CloseEveryBox().Then("RegSelect", [](QDialog& d) {
    // Register 32 is enabled because the loop's last case left the range at 30 to 32.
    Tick(d, {32});
    ClickButtons(d, {"RegSelectOK"});
  });
  uint8_t mask[6];
  EXPECT_EQ(GetRegSelect(ctx_, mask, 1), 0);
  const uint8_t last[6] = {0, 0, 0, 0, 0, 0x04};
  EXPECT_EQ(std::memcmp(mask, last, 6), 0);
}

}  // namespace
