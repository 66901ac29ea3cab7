// The port chooser: the port number each button answers, closing without a
// choice, the journal printer button, and the device shown beside each port,
// for this terminal and for a terminal that does not answer.
#include "system/port_sel_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

#include "devices/port_def.h"
#include "entry/dialog_fixture.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "store/sys_cfg.h"
#include "support/entry/answers.h"

namespace {

class PortChooserTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    journal_ = xSysCfg.ubJournal;
  }
  void TearDown() override {
    xSysCfg.ubJournal = journal_;
    DialogTest::TearDown();
  }

  // GetPortNum(reg) with `step` run on the chooser once it stands.
  static int Ask(unsigned short reg, const std::function<void(PortSelDlg&)>& step) {
    Answers answers;
    answers.Then("PortSelDlg", [&](QDialog& d) { step(static_cast<PortSelDlg&>(d)); });
    return GetPortNum(reg);
  }
  static void Click(PortSelDlg& d, const char* name) { QTest::mouseClick(Child<QPushButton>(&d, name), Qt::LeftButton); }
  static void Define(int port, int kind, int type) {
    port_para r{};
    ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, &r), 1);
    r.ubDevice = uint8_t(kind);
    r.ubDevType = uint8_t(type);
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, &r), 0);
  }
  static QString Label(PortSelDlg& d, const char* name) { return Child<QLabel>(&d, name)->text(); }

  uint8_t journal_ = 0;
};

TEST_F(PortChooserTest, EachButtonAnswersItsPortNumber) {
  xSysCfg.ubJournal = 1;
  struct Case {
    const char* button;
    int port;
  } cases[] = {
      {"Port_Sel_Grp1_Btn1", 1},  {"Port_Sel_Grp1_Btn4", 4},  {"Port_Sel_Grp1_Btn5", 13},
      {"Port_Sel_Grp1_Btn6", 14}, {"Port_Sel_Grp2_Btn1", 6},  {"Port_Sel_Grp2_Btn7", 12},
  };
  for (const Case& c : cases) {
    ubMacroStop = 0;
    bool held = false;
    EXPECT_EQ(Ask(0, [&](PortSelDlg& d) {
                held = ubMacroStop == 1;
                Click(d, c.button);
              }),
              c.port)
        << c.button;
    EXPECT_TRUE(held) << "macro playback is held while the chooser stands";
    EXPECT_EQ(ubMacroStop, 0) << "and released when it closes";
  }
}

TEST_F(PortChooserTest, ClosingAnswersNoPort) {
  const std::function<void(PortSelDlg&)> ways[] = {
      [](PortSelDlg& d) { Click(d, "Port_Sel_Close_button"); },
      [](PortSelDlg& d) { Key(&d, 1037); },  // DONE
      [](PortSelDlg& d) { Key(&d, Qt::Key_Escape); },
  };
  for (const auto& way : ways) EXPECT_EQ(Ask(0, way), 0);
  Answers answers;
  answers.Then("PortSelDlg", [](QDialog& d) {
    Key(&d, Qt::Key_Return);  // another key does nothing
    EXPECT_TRUE(d.isVisible());
    static_cast<PortSelDlg&>(d).Port_Sel_Close_button_clicked();
  });
  EXPECT_EQ(GetPortNum(0), 0);
}

TEST_F(PortChooserTest, ButtonTextsAndTheJournalPrinter) {
  for (uint8_t journal : {0, 1}) {
    xSysCfg.ubJournal = journal;
    PortSelDlg d;
    d.setMode(0);
    d.show();
    EXPECT_EQ(Child<QPushButton>(&d, "Port_Sel_Grp1_Btn6")->isVisible(), journal == 1);
    EXPECT_FALSE(Child<QPushButton>(&d, "Port_Sel_Grp1_Btn7")->isVisible());
    EXPECT_EQ(Child<QPushButton>(&d, "Port_Sel_Grp1_Btn1")->text(), "SERIAL PORT#1");
    EXPECT_EQ(Child<QPushButton>(&d, "Port_Sel_Grp1_Btn5")->text(), "INTERNAL PRT (R)");
    EXPECT_EQ(Child<QPushButton>(&d, "Port_Sel_Grp2_Btn7")->text(), "ETHERNET PORT#7");
    EXPECT_EQ(Child<QLabel>(&d, "Port_Sel_title_Label")->text(), "PORT#");
  }
}

// Kinds with a type list name the type on a second line; the others their
// kind alone; a disabled port and the internal printers nothing.
TEST_F(PortChooserTest, DevicesBesideThePorts) {
  Define(1, 3, 0);    // POLLING
  Define(2, 1, 7);    // PRINTER, EPSON T88-2
  Define(3, 0, 4);    // DISABLE
  Define(4, 8, 3);    // POLE DISPLAY, BUILTIN POLE
  Define(6, 1, 1);    // PRINTER on Ethernet port 1
  Define(7, 11, 0);   // ETC, ORDERMAN
  Define(13, 1, 1);
  PortSelDlg d;
  d.setMode(0);
  struct Case {
    const char* label;
    const char* text;
  } cases[] = {
      {"Port_Sel_Grp1_Label1", "POLLING"},
      {"Port_Sel_Grp1_Label2", "PRINTER\n-EPSON T88-2"},
      {"Port_Sel_Grp1_Label3", ""},
      {"Port_Sel_Grp1_Label4", "POLE DISPLAY\n-BUILTIN POLE"},
      {"Port_Sel_Grp1_Label5", ""},
      {"Port_Sel_Grp2_Label1", "PRINTER\n-MORAV 20/30/40"},
      {"Port_Sel_Grp2_Label2", "ETC\n-ORDERMAN"},
  };
  for (const Case& c : cases) EXPECT_EQ(Label(d, c.label), QString::fromLatin1(c.text)) << c.label;
}

// Another terminal's records come over the network; a terminal that does
// not answer, or no group network at all, leaves this terminal's own list.
TEST_F(PortChooserTest, AnotherTerminalThatDoesNotAnswerShowsOwnDevices) {
  Define(2, 4, 1);  // SCALE, CAS
  for (uint8_t first : {0x00, 0x01}) {
    FileAddr(F_SMODE_OPT)[4] = first;  // first terminal of the polling range
    PortSelDlg d;
    EXPECT_EQ(d.setMode(7), 0);
    EXPECT_EQ(Label(d, "Port_Sel_Grp1_Label2"), "SCALE\n-CAS") << int(first);
  }
}

}  // namespace
