// The report selection as a manager meets it: a group's buttons under the
// level, network and X/Z rules, the password, the refusals, and a report
// chosen here and printed from its display giving the paper of the report
// key.
#include "gui/reports/report_select.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "gui/reports/display_fixture.h"
#include "gui/reports/report_display.h"
#include "net/fake_terminal.h"
#include "reports/report_bodies.h"
#include "reports/report_consol.h"
#include "reports/report_key.h"
#include "store/context.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "support/entry/answers.h"

namespace {

// The screen's bridge with the mode lock standing at X or Z.
class ModeBridge : public GuiBridge {
 public:
  int GetXZReportMode() override { return mode; }
  int mode = kModeX;
};

// Runs one report of the selection as a manager does: touch it, answer its
// prompt, PRINT and CLOSE its display, CLOSE the selection.
class ReportFlow : public Answers {
 public:
  // `choose` sets the selection's choices (level, IRC) before the touch.
  ReportFlow(int entry, Act prompt, Act choose = {}) {
    CloseEveryBox().Then("XzRptSel", [entry, choose](QDialog& d) {
      if (choose) choose(d);
      ClickButtons(d, {("XZRptGroup" + std::to_string(entry + 1)).c_str()});
      ClickButtons(d, {"XZRptGroupClose"});
    });
    if (prompt) Then("QDialog", std::move(prompt));
    Then("XzRptDsp", [this](QDialog& d) {
      if (auto* box = d.findChild<QListWidget*>("XzRptDspBox"))
        for (int i = 0; i < box->count(); ++i) rows.push_back(box->item(i)->text().toStdString());
      printed = true;
      ClickButtons(d, {"XzRptDspPrint", "XzRptDspClose"});
    });
  }
  std::vector<std::string> rows;  // the display's lines
  bool printed = false;
};

class ReportSelectTest : public DisplayDialogTest {
 protected:
  void SetUp() override {
    DisplayDialogTest::SetUp();
    for (xz_func& f : XzFunc)
      if (f.uwRptNo == kFinancial) f.body = &XzRptFin;
    SetBridge(&mode_);
  }
  static QPushButton* Report(QDialog& d, int entry) {
    return Child<QPushButton>(&d, ("XZRptGroup" + std::to_string(entry + 1)).c_str());
  }
  // "1" enabled, "0" disabled, "-" hidden, per report button.
  static std::string Buttons(QDialog& d) {
    std::string s;
    for (int i = 0; i < XzRptSel::kButtons; ++i) {
      QPushButton* b = Report(d, i);
      s += b->isHidden() ? '-' : b->isEnabled() ? '1' : '0';
    }
    return s;
  }
  static void Level(QDialog& d, int level) {
    QTest::mouseClick(Child<QPushButton>(&d, ("XZRptLevelBtn" + std::to_string(level)).c_str()), Qt::LeftButton);
  }
  static void Irc(QDialog& d) {
    auto* irc = Child<QCheckBox>(&d, "XZRptIRC");
    QTest::mouseClick(irc, Qt::LeftButton, {}, QPoint(8, irc->height() / 2));
  }
  static void Touch(QDialog& d, int entry) { QTest::mouseClick(Report(d, entry), Qt::LeftButton); }
  ModeBridge mode_;
};

// Which buttons a group shows and enables, by level, network scope and X/Z.
TEST_F(ReportSelectTest, ButtonsFollowTheLevelNetworkAndXzRules) {
  struct Case {
    int mode, group;
    std::function<void(QDialog&)> set;
    const char* buttons;
  };
  const Case cases[] = {
      {kModeX, 0, {}, "11---------"},            // two reports; the rest hidden
      {kModeX, 9, [](QDialog& d) { Level(d, 2); }, "100000000--"},  // level 2: daily sales only
      {kModeX, 9, [](QDialog& d) { Irc(d); }, "010110110--"},      // IRC: no journal, station totals on
      {kModeX, 9, {}, "000111110--"},            // without IRC: no station totals, no time keeping
      {kModeZ, 1, {}, "1111000110-"},            // Z: no top 20, zero sales, BUY1 GET1
      {kModeX, 1, [](QDialog& d) { Level(d, 3); }, "0000111001-"},  // X: Z-less ones on at any level
      {kModeZ, 2, {}, "111001-----"},
      {kModeX, 6, [](QDialog& d) { Level(d, 3); }, "01---------"},  // product mix: levels 1 and 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.group) + " " + c.buttons);
    mode_.mode = c.mode;
    std::string seen, label;
    bool close = false, pluChange = false;
    Answers drive;
    drive.CloseEveryBox().Then("XzRptSel", [&](QDialog& d) {
      if (c.set) c.set(d);
      seen = Buttons(d);
      label = Child<QLabel>(&d, "XZRptXZGroup_Lbl")->text().toStdString();
      close = !Child<QPushButton>(&d, "XZRptGroupClose")->isHidden();
      pluChange = !d.findChild<QWidget*>("XZRptPluChg")->isHidden();
      if (c.group == 0)
        Key(&d, 1037);  // DONE closes as CLOSE does
      else
        ClickButtons(d, {"XZRptGroupClose"});
    });
    RunReportSelection(c.group);
    EXPECT_EQ(seen, c.buttons);
    EXPECT_EQ(label, c.mode == kModeZ ? "Z REPORT MODE" : "X REPORT MODE");
    EXPECT_TRUE(close);
    EXPECT_EQ(pluChange, c.group == 1);
    EXPECT_EQ(ubMacroStop, 0);
    EXPECT_EQ(pxRptSel, nullptr);
  }
}

// Reports that need the network scope refuse without it, whatever the
// buttons allow; the selection stays open with its choices.
TEST_F(ReportSelectTest, ReportsNeedingTheNetworkScopeAreRefusedWithoutIt) {
  for (auto [group, entry] : {std::pair{2, 3}, std::pair{7, 4}}) {  // ACTIVE EMPLOYEES, INVENTORY
    SCOPED_TRACE(group);
    Answers drive;
    drive.CloseEveryBox().Then("XzRptSel", [entry](QDialog& d) {
      Touch(d, entry);
      ClickButtons(d, {"XZRptGroupClose"});
    });
    RunReportSelection(group);
    ASSERT_EQ(drive.boxTexts().size(), 1u);
    EXPECT_NE(drive.boxTexts()[0].find("CHOOSE IRC REPORTING"), std::string::npos) << drive.boxTexts()[0];
    EXPECT_FALSE(drive.hung());
  }
}

// A mode password is asked before the report: in Z the X password opens
// nothing, a wrong one says so, a cancelled entry says nothing; in X a Z
// password opens the report.
TEST_F(ReportSelectTest, PasswordGuardsTheRun) {
  ASSERT_EQ(SetOptBcd(smode::kXPassword, 5555), 0);
  ASSERT_EQ(SetOptBcd(smode::kZPassword[0], 1111), 0);
  ASSERT_EQ(SetOptBcd(smode::kZPassword[3], 4444), 0);
  auto password = [](const char* digits) {
    return [digits](QDialog& d) {
      for (const char* p = digits; *p; ++p) Key(&d, *p == '0' ? 1010 : 1000 + (*p - '0'));
      Key(&d, 1090);
    };
  };
  mode_.mode = kModeZ;
  {
    Answers z;
    z.CloseEveryBox()
        .Then("XzRptSel",
              [](QDialog& d) {
                Touch(d, 0);
                Touch(d, 0);
                ClickButtons(d, {"XZRptGroupClose"});
              })
        .Then("Input_Num_Dlg", password("5555"))
        .CancelNumber();
    RunReportSelection(0);
    ASSERT_EQ(z.boxTexts().size(), 1u) << "the cancelled entry shows nothing";
    EXPECT_NE(z.boxTexts()[0].find("PASSWORD ERROR"), std::string::npos) << z.boxTexts()[0];
    EXPECT_FALSE(z.hung());
  }
  mode_.mode = kModeX;
  ReportFlow x(0, password("4444"));
  RunReportSelection(0);
  EXPECT_TRUE(x.boxTexts().empty());
  EXPECT_TRUE(x.printed) << "the report ran onto its display";
  EXPECT_FALSE(x.hung());
  EXPECT_EQ(pxRptDsp, nullptr);
}

// The reports chosen here and printed from their display leave the paper
// the report key leaves for the same report, level and parameters.
TEST_F(ReportSelectTest, PrintedFromTheDisplayAsTheReportKeyPrints) {
  auto range = [](const char* from, const char* to) {
    return [from, to](QDialog& d) {
      for (auto [name, text] : {std::pair{"XzRptRangeFrom", from}, std::pair{"XzRptRangeTo", to}}) {
        Child<QLineEdit>(&d, name)->setFocus();
        for (const char* p = text; *p; ++p) Key(&d, *p == '0' ? 1010 : 1000 + (*p - '0'));
      }
      Key(&d, 1090);
    };
  };
  auto employee = [](int row) {
    return [row](QDialog& d) {
      auto* box = Child<QComboBox>(&d, "XzRptRangeComboBox");
      box->setCurrentIndex(row);
      emit box->activated(row);
      ClickButtons(d, {"XzRptRangeComboOK"});
    };
  };
  struct Case {
    const char* keyed;
    int group, entry;
    std::function<void(QDialog&)> prompt;
  };
  const Case cases[] = {
      {"01010", 0, 0, {}},                          // FINANCIAL, level 1
      {"180100306", 3, 2, range("3", "6")},          // groups 3 to 6
      {"040101.999", 1, 1, range("1", "999")},       // a PLU range
      {"140105", 2, 1, employee(4)},                 // employee 5
      {"520103", 9, 3, [](QDialog& d) { Key(&d, 1003); Key(&d, 1090); }},  // shift 3
  };
  std::vector<uint8_t> day(pubSram, pubSram + kSramSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyed);
    std::memcpy(pubSram, day.data(), kSramSize);
    ClearPaper();
    key_event ev = Event(36, c.keyed);
    ASSERT_EQ(ReportKeyRun(ctx_, &ev), 0);
    const std::string key_paper = Paper();
    ASSERT_FALSE(key_paper.empty());

    std::memcpy(pubSram, day.data(), kSramSize);
    ClearPaper();
    xOptXz = xz_opt{};
    ReportFlow flow(c.entry, c.prompt);
    RunReportSelection(c.group);
    EXPECT_TRUE(flow.boxTexts().empty()) << (flow.boxTexts().empty() ? "" : flow.boxTexts()[0]);
    EXPECT_TRUE(flow.printed);
    EXPECT_FALSE(flow.hung());
    EXPECT_EQ(Paper(), key_paper);
  }
}

// With IRC the terminals are asked for; only those ticked are collected,
// each from its own address, and the report shows them as consolidated.
TEST_F(ReportSelectTest, NetworkReportCollectsTheTerminalsTicked) {
  SetSetting("net.answer_wait_s", "1");
  SetSetting("net.retries", "0");
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 4), 0);
  InstallReportConsolidation();
  // Each record of a totals file collected holds count 1.
  auto answer = [](const ni_packet& r) {
    std::vector<uint8_t> p(r.data, r.data + 9);
    const int file = r.data[1] | r.data[2] << 8, count = r.data[7] | r.data[8] << 8;
    const alloc_para* a = MemAllocRec();
    for (int i = 0; i < count; ++i) {
      std::vector<uint8_t> rec(paxFileTab[file].size, 0);
      const int32_t one = 1;
      BcdChg(LF, &one, 4, rec.data(), uint16_t(a->uwCntDigits / 2 + 1));
      p.insert(p.end(), rec.begin(), rec.end());
    }
    return NiReply(r, p);
  };
  FakeTerminal t2(2, answer);
  FakeTerminal t3(3, answer, t2.port());
  FakeTerminal t4(4, answer, t2.port());
  ReportFlow flow(
      0,
      [](QDialog& d) {
        for (int r : {2, 4}) {
          auto* box = Child<QCheckBox>(&d, ("RegSel" + std::to_string(r)).c_str());
          QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        }
        ClickButtons(d, {"RegSelectOK"});
      },
      [](QDialog& d) { Irc(d); });
  RunReportSelection(0);
  EXPECT_TRUE(flow.boxTexts().empty()) << (flow.boxTexts().empty() ? "" : flow.boxTexts()[0]);
  EXPECT_FALSE(flow.hung());
  EXPECT_FALSE(t2.requests().empty());
  EXPECT_TRUE(t3.requests().empty()) << "not ticked";
  EXPECT_FALSE(t4.requests().empty());
  std::string head;
  for (const std::string& r : flow.rows) head += r + "\n";
  EXPECT_NE(head.find("CONSOLIDATED"), std::string::npos) << head;
  EXPECT_NE(head.find("(02) (04)"), std::string::npos) << head;
  EXPECT_EQ(ModeNetwork(axRepOpt[0].x.ubMode), 0) << "the run options are cleared after the run";
}

}  // namespace
