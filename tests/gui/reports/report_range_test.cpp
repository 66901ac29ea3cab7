// The report prompts as a report run opens them: the FROM/TO range through
// the bridge (pad, terminal keys, scanner) and the choice list.
#include "gui/reports/report_range.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "devices/serial_rx.h"
#include "entry/dialog_fixture.h"
#include "entry/obr_manager.h"
#include "gui/gui_bridge.h"
#include "reports/report_table.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "support/entry/answers.h"

namespace {

constexpr int kKeyClear = 1024, kKeyBackSpace = 1014, kKeyDone = 1037, kKeyEnter = 1090;

class ReportRangeTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetBridge(&gui_);
    xOptXz = {};
  }
  void TearDown() override {
    SetBridge(nullptr);
    DialogTest::TearDown();
  }
  // Digits typed on the terminal's keys into the focused field (1001..1010).
  static void Type(QDialog& d, const std::string& digits) {
    for (char c : digits) Key(&d, c == '0' ? 1010 : 1000 + (c - '0'));
  }
  // FROM, ENTER of a PC keyboard to move to TO, TO, then the terminal's
  // ENTER (OK); a refusal's box over the dialog is closed and the next pair
  // entered.
  static ModalAnswers::Act Enter(std::vector<std::pair<std::string, std::string>> pairs) {
    return [pairs](QDialog& d) {
      for (const auto& [from, to] : pairs) {
        Key(&d, kKeyClear);
        Child<QLineEdit>(&d, "XzRptRangeFrom")->setFocus();
        Type(d, from);
        Key(&d, Qt::Key_Return);
        Type(d, to);
        Key(&d, kKeyEnter);
      }
    };
  }
  static std::string Field(QDialog& d, const char* name) {
    return Child<QLineEdit>(&d, name)->text().toStdString();
  }
  GuiBridge gui_;
};

// Report 18's group range: bounds first, then empty or zero, then order;
// each refusal says why and leaves the dialog open. A valid group range is
// taken as it stands and never touches the job's PLU range.
TEST_F(ReportRangeTest, GroupRangeIsCheckedAsGroupsWithItsBounds) {
  std::memcpy(xOptXz.acFromCode, "KEPT", 5);
  Answers drive;
  drive.CloseEveryBox().Then("XzRptRangeInput", Enter({{"0", "5"}, {"3", ""}, {"6", "3"}, {"3", "99"}}));
  char from[19] = {}, to[19] = {};
  EXPECT_EQ(GetRangeInput(0, 1, 99, 2, from, to), 0);
  const std::vector<std::string> boxes = drive.boxTexts();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].find("RANGE OVER"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("ERROR VALUE"), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[2].find("RANGE OVER"), std::string::npos) << boxes[2];
  EXPECT_STREQ(from, "3");
  EXPECT_STREQ(to, "99");
  EXPECT_STREQ(xOptXz.acFromCode, "KEPT") << "a group range is no PLU range";
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_FALSE(drive.hung());
}

// A PLU range has no upper bound and 18 digits; it lands in the report job.
TEST_F(ReportRangeTest, PluRangeIsStoredInTheJobAfterItsChecks) {
  Answers drive;
  drive.CloseEveryBox().Then("XzRptRangeInput", Enter({{"1", ""}, {"200", "100"}, {"100", "123456789012345678"}}));
  char from[19] = {}, to[19] = {};
  EXPECT_EQ(GetRangeInput(1, 1, -1, 18, from, to), 0);
  const std::vector<std::string> boxes = drive.boxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("ERROR VALUE"), std::string::npos);
  EXPECT_NE(boxes[1].find("RANGE OVER"), std::string::npos);
  EXPECT_STREQ(from, "100");
  EXPECT_STREQ(to, "123456789012345678");
  EXPECT_STREQ(xOptXz.acFromCode, "000000000000000100");
  EXPECT_STREQ(xOptXz.acToCode, "123456789012345678");
}

// Pad, BACK SPACE (also on an empty field), CLEAR and the length limit; DONE cancels.
TEST_F(ReportRangeTest, PadKeysEditTheFocusedFieldAndDoneCancels) {
  std::string seen;
  Answers drive;
  drive.CloseEveryBox().Then("XzRptRangeInput", [&](QDialog& d) {
    Key(&d, kKeyBackSpace);  // nothing to delete
    ClickButtons(d, {"XzRptRangeBtn1", "XzRptRangeBtn2", "XzRptRangeBtn3", "XzRptRangeBtnBKSP"});
    Type(d, "456");  // two digits allowed: "14"
    seen = Field(d, "XzRptRangeFrom");
    Child<QLineEdit>(&d, "XzRptRangeTo")->setFocus();
    Key(&d, Qt::Key_7);
    seen += "/" + Field(d, "XzRptRangeTo");
    Key(&d, kKeyClear);
    seen += "/" + Field(d, "XzRptRangeFrom") + Field(d, "XzRptRangeTo");
    Key(&d, kKeyDone);
  });
  char from[4] = {}, to[4] = {};
  EXPECT_EQ(GetRangeInput(0, 1, 99, 2, from, to), -1);
  EXPECT_EQ(seen, "14/7/");
  EXPECT_TRUE(drive.boxTexts().empty());
  EXPECT_STREQ(from, "");
  EXPECT_EQ(ubMacroStop, 0);
}

// A scanned code fills FROM and moves on to TO; the next scan fills TO; the
// scanner's hand-off is given back each time.
TEST_F(ReportRangeTest, ScannedCodesFillFromThenTo) {
  remote_global* ctx = ctx_;
  auto scan = [ctx](const char* code) {
    ASSERT_EQ(WaitSemaphore4Obr(), 0);
    std::snprintf(ctx->acEntry, sizeof ctx->acEntry, "%s", code);
    ctx->ubEntryCnt = uint8_t(std::strlen(code));
    EmitObrActive();
  };
  std::string after;
  int lock = -1;
  Answers drive;
  drive.CloseEveryBox().Then("XzRptRangeInput", [&](QDialog& d) {
    scan("4006381333931");
    scan("4006381333999");
    lock = ubObrSm;
    after = Field(d, "XzRptRangeFrom") + "/" + Field(d, "XzRptRangeTo");
    Key(&d, kKeyEnter);
  });
  char from[19] = {}, to[19] = {};
  EXPECT_EQ(GetRangeInput(1, 1, -1, 18, from, to), 0);
  EXPECT_EQ(after, "4006381333931/4006381333999");
  EXPECT_EQ(lock, 0);
  EXPECT_STREQ(xOptXz.acToCode, "000004006381333999");
  // Closed, the dialog takes no more scans.
  ASSERT_EQ(WaitSemaphore4Obr(), 0);
  EmitObrActive();
  QCoreApplication::processEvents();  // what the signal posted
  EXPECT_EQ(ubObrSm, 1);
  ReleaseObrSm();
}

// Each list kind confirmed at once gives row 0; a row chosen gives its index;
// CANCEL gives -1.
TEST_F(ReportRangeTest, ChoiceListsByKind) {
  struct Case {
    int kind;
    const char* first;
  };
  const Case cases[] = {{XzRptRangeCombo::kDays, "TODAY"}, {XzRptRangeCombo::kAllEmployees, "ALL EMPLOYEE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::string shown;
    Answers drive;
    drive.CloseEveryBox().Then("XzRptRangeCombo", [&](QDialog& d) {
      shown = Child<QComboBox>(&d, "XzRptRangeComboBox")->itemText(0).trimmed().toStdString();
      ClickButtons(d, {"XzRptRangeComboOK"});
    });
    EXPECT_EQ(RunRangeCombo(nullptr, c.kind), 0);
    EXPECT_EQ(shown, c.first);
  }
  int rows = 0;
  Answers pick;
  pick.CloseEveryBox().Then("XzRptRangeCombo", [&](QDialog& d) {
    auto* box = Child<QComboBox>(&d, "XzRptRangeComboBox");
    rows = box->count();
    box->setCurrentIndex(3);
    emit box->activated(3);
    ClickButtons(d, {"XzRptRangeComboOK"});
  });
  EXPECT_EQ(RunRangeCombo(nullptr, XzRptRangeCombo::kDestinations), 3);
  EXPECT_EQ(rows, 10);
  Answers cancel;
  cancel.CloseEveryBox().Click("XzRptRangeCombo", {"XzRptRangeComboCancel"});
  EXPECT_EQ(RunRangeCombo(nullptr, XzRptRangeCombo::kGroups), -1);
  EXPECT_EQ(ubMacroStop, 0);
}

}  // namespace
