// Device selection of a port: how a stored kind and type open, what each
// port offers, and the choice an installer makes by touch.
#include "system/device_sel_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "engine/register/macro.h"
#include "entry/dialog_fixture.h"
#include "store/input_rings.h"

namespace {

class DeviceSelTest : public DialogTest {
 protected:
  // The dialog for port index `port` whose record holds kind and type, shown.
  void Open(int port, uint8_t kind, uint8_t type) {
    uint8_t record[24] = {};
    record[21] = kind;
    record[22] = type;
    dlg_ = std::make_unique<S_DeviceSelDlg>();
    dlg_->setPort(port, record);
    dlg_->show();
  }

  QPushButton* Button(const char* column, int n) {
    const std::string name = std::string("S_DeviceSel_") + column + "_" + std::to_string(n) + "_button";
    return Child<QPushButton>(dlg_.get(), name.c_str());
  }
  void Click(const char* name) { QTest::mouseClick(Child<QPushButton>(dlg_.get(), name), Qt::LeftButton); }
  void Click(const char* column, int n) { QTest::mouseClick(Button(column, n), Qt::LeftButton); }

  // The visible buttons of a column as "TEXT" or "[TEXT]" when on ("-" when disabled).
  std::vector<std::string> Column(const char* column) {
    std::vector<std::string> out;
    for (int n = 1; n <= 6; ++n) {
      QPushButton* b = Button(column, n);
      if (!b->isVisible()) continue;
      std::string t = b->text().toStdString();
      if (b->isChecked()) t = "[" + t + "]";
      if (!b->isEnabled()) t += "-";
      out.push_back(t);
    }
    return out;
  }
  // Any button of a column on, visible or not.
  int CheckedCount(const char* column) {
    int n = 0;
    for (int i = 1; i <= 6; ++i) n += Button(column, i)->isChecked();
    return n;
  }
  bool Shown(const char* name) { return Child<QWidget>(dlg_.get(), name)->isVisible(); }
  std::string Text(const char* name) { return Child<QLabel>(dlg_.get(), name)->text().toStdString(); }

  std::unique_ptr<S_DeviceSelDlg> dlg_;
};

using Names = std::vector<std::string>;

struct Opening {
  int port;
  uint8_t kind, type;
  const char* title;
  Names kinds;
  const char* heading;
  Names types;
};

TEST_F(DeviceSelTest, OpensOnTheStoredKindAndType) {
  const Opening cases[] = {
      {0, 1, 14, "SERIAL PORT#1 DEVICE SELECTIONS",
       {"DISABLE", "[PRINTER]", "VIDEO", "POLLING", "SCALE", "SCANNER"}, "PRINTER TYPE",
       {"EPSON U375", "STAR SP-200", "[STAR SP-298]", "STAR SP-300", "STAR TSP-200", "GENERIC #1"}},
      // NOT USED is never offered: its page opens with no visible button on.
      {3, 10, 0, "SERIAL PORT#4 DEVICE SELECTIONS",
       {"EFT TERMINAL", "CHANGER", "POLE DISPLAY", "LIQUOR", "ETC"}, "", {}},
      // BUILTIN POLE is not offered on a serial port, but a port holding it shows it.
      {1, 8, 3, "SERIAL PORT#2 DEVICE SELECTIONS",
       {"EFT TERMINAL", "CHANGER", "[POLE DISPLAY]", "LIQUOR", "ETC"}, "POLE DISPLAY TYPE",
       {"EPSON", "ICD", "BRONFEL", "[BUILTIN POLE]-", "WPOLE-120"}},
      {2, 4, 1, "SERIAL PORT#3 DEVICE SELECTIONS",
       {"DISABLE", "PRINTER", "VIDEO", "POLLING", "[SCALE]", "SCANNER"}, "SCALE TYPE",
       {"NCI IS-4100", "[CAS]", "AVERY", "RUBY", "AVERY(WEIGHT ONLY)"}},
      {0, 11, 2, "SERIAL PORT#1 DEVICE SELECTIONS",
       {"EFT TERMINAL", "CHANGER", "POLE DISPLAY", "LIQUOR", "[ETC]"}, "OTHER DEVICES",
       {"ORDERMAN", "NO DEVICE", "[NO DEVICE]"}},
      // A stored EFT type beyond the list shows no type at all.
      {0, 6, 7, "SERIAL PORT#1 DEVICE SELECTIONS",
       {"[EFT TERMINAL]", "CHANGER", "POLE DISPLAY", "LIQUOR", "ETC"}, "EFT TERMINAL TYPE", {}},
      // Off the serial ports: DISABLE and PRINTER only, printer type 0 not offered.
      {5, 1, 1, "ETHERNET PORT#1 DEVICE SELECTIONS", {"DISABLE", "[PRINTER]"}, "PRINTER TYPE",
       {"[MORAV 20/30/40]", "BRO SRP-270", "BRO SRP-350", "CITIZEN 3551", "CITIZEN 810"}},
      {12, 1, 20, "INTERNAL PRT (R) DEVICE SELECTIONS", {"DISABLE", "[PRINTER]"}, "PRINTER TYPE",
       {"EPSON U950", "GENERIC #3", "[GENERIC #4]"}},
      // A second-page kind on an Ethernet port shows no kind button.
      {11, 7, 0, "ETHERNET PORT#7 DEVICE SELECTIONS", {}, "", {}},
  };
  for (const Opening& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " kind " + std::to_string(c.kind));
    Open(c.port, c.kind, c.type);
    EXPECT_EQ(Text("S_DeviceSel_Title_label"), c.title);
    EXPECT_EQ(Text("S_DeviceSel_DevTitle_label"), "DEVICE");
    EXPECT_EQ(Column("Device"), c.kinds);
    EXPECT_EQ(Shown("S_DeviceSel_TypeTitle_label") ? Text("S_DeviceSel_TypeTitle_label") : "", c.heading);
    EXPECT_EQ(Column("Type"), c.types);
    EXPECT_EQ(dlg_->getDevice(), c.kind);
    EXPECT_EQ(dlg_->getDevType(), c.type);
  }
}

TEST_F(DeviceSelTest, EthernetPortOffersPrinterTypesFromOne) {
  Open(5, 0, 0);
  EXPECT_EQ(Column("Device"), (Names{"[DISABLE]", "PRINTER"}));
  EXPECT_FALSE(Shown("S_DeviceSel_Device_PageUp_button"));
  EXPECT_FALSE(Shown("S_DeviceSel_Device_PageDn_button"));
  EXPECT_FALSE(Shown("S_DeviceSel_TypeTitle_label"));
  EXPECT_TRUE(Column("Type").empty());

  Click("Device", 2);
  EXPECT_EQ(Column("Type"),
            (Names{"[MORAV 20/30/40]", "BRO SRP-270", "BRO SRP-350", "CITIZEN 3551", "CITIZEN 810"}));
  // Paging away and back shows type 0 nowhere on this port.
  Click("S_DeviceSel_Type_PageDn_button");
  EXPECT_EQ(Column("Type").front(), "[CITIZEN 230]");
  Click("S_DeviceSel_Type_PageUp_button");
  EXPECT_EQ(Column("Type").front(), "MORAV 20/30/40");
  Click("Type", 3);
  EXPECT_EQ(dlg_->getDevice(), 1);
  EXPECT_EQ(dlg_->getDevType(), 2);
}

TEST_F(DeviceSelTest, KindPagesPreselectTheirFirstKind) {
  Open(0, 1, 9);
  Click("S_DeviceSel_Device_PageDn_button");
  EXPECT_EQ(Column("Device"), (Names{"[EFT TERMINAL]", "CHANGER", "POLE DISPLAY", "LIQUOR", "ETC"}));
  EXPECT_EQ(Column("Type"), (Names{"[CHECKLINE]", "TELEPAS III", "GELDKARTE", "INGENICO", "XCHEQUER"}));
  EXPECT_EQ(dlg_->getDevice(), 6);
  EXPECT_EQ(dlg_->getDevType(), 0);

  Click("Type", 4);
  Click("S_DeviceSel_Device_PageDn_button");  // already on the last page
  EXPECT_EQ(dlg_->getDevType(), 3);

  Click("S_DeviceSel_Device_PageUp_button");
  EXPECT_EQ(Column("Device").front(), "[DISABLE]");
  EXPECT_EQ(dlg_->getDevice(), 0);
  EXPECT_EQ(dlg_->getDevType(), 0);
  EXPECT_TRUE(Column("Type").empty());
  EXPECT_FALSE(Shown("S_DeviceSel_Type_PageDn_button"));
  EXPECT_EQ(Child<QPushButton>(dlg_.get(), "S_DeviceSel_Device_PageUp_button")->text(), "PAGE UP");
  EXPECT_EQ(Child<QPushButton>(dlg_.get(), "S_DeviceSel_Device_PageDn_button")->text(), "PAGE DOWN");
}

TEST_F(DeviceSelTest, ChangingTheKindStartsAtItsFirstType) {
  Open(0, 1, 14);
  Click("Device", 5);  // SCALE
  EXPECT_EQ(Column("Type").front(), "[NCI IS-4100]");
  EXPECT_FALSE(Shown("S_DeviceSel_Type_PageDn_button"));
  Click("Device", 5);  // the same kind again keeps the choice
  Click("Type", 5);
  Click("Device", 5);
  EXPECT_EQ(dlg_->getDevType(), 4);
  Click("Device", 6);  // SCANNER
  EXPECT_EQ(Column("Type"), (Names{"[DEFAULT]", "LS6000Z"}));
  EXPECT_EQ(CheckedCount("Device"), 1);
  EXPECT_EQ(CheckedCount("Type"), 1);
}

TEST_F(DeviceSelTest, PrinterPagesStopAtTheLastType) {
  Open(0, 1, 0);
  for (int i = 0; i < 3; ++i) Click("S_DeviceSel_Type_PageDn_button");
  EXPECT_EQ(Column("Type"), (Names{"[EPSON U950]", "GENERIC #3", "GENERIC #4"}));
  Click("Type", 3);
  Click("S_DeviceSel_Type_PageDn_button");
  EXPECT_EQ(Column("Type"), (Names{"EPSON U950", "GENERIC #3", "[GENERIC #4]"}));
  Click("S_DeviceSel_Type_PageUp_button");
  EXPECT_EQ(Column("Type").front(), "[EPSON U375]");
  EXPECT_EQ(dlg_->getDevType(), 12);
}

TEST_F(DeviceSelTest, PoleDisplayPagesOnlyBackToTheFirst) {
  Open(0, 8, 7);  // a stored type beyond the list
  EXPECT_TRUE(Child<QPushButton>(dlg_.get(), "S_DeviceSel_Type_PageUp_button")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(dlg_.get(), "S_DeviceSel_Type_PageDn_button")->isEnabled());
  Click("S_DeviceSel_Type_PageUp_button");
  EXPECT_EQ(dlg_->getDevType(), 0);
  EXPECT_FALSE(Child<QPushButton>(dlg_.get(), "S_DeviceSel_Type_PageUp_button")->isEnabled());
  // The disabled BUILTIN POLE cannot be chosen by touch.
  Click("Type", 4);
  EXPECT_EQ(dlg_->getDevType(), 0);
}

TEST_F(DeviceSelTest, OkAndCancelEndTheDialogAndReleaseMacros) {
  Open(1, 8, 3);
  EXPECT_EQ(ubMacroStop, 1);
  EXPECT_EQ(Run(*dlg_, [&] { Click("S_DeviceSel_Yes_button"); }), QDialog::Accepted);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(dlg_->getDevice(), 8);
  EXPECT_EQ(dlg_->getDevType(), 3);

  Open(1, 8, 3);
  EXPECT_EQ(Run(*dlg_, [&] { Click("S_DeviceSel_No_button"); }), QDialog::Rejected);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(dlg_->windowTitle(), "PORT DEVICE  SELECTIONS");

  // Escape on a PC keyboard does not leave macro playback held.
  Open(1, 8, 3);
  EXPECT_EQ(Run(*dlg_, [&] { Key(dlg_.get(), Qt::Key_Escape); }), QDialog::Rejected);
  EXPECT_EQ(ubMacroStop, 0);
}

}  // namespace
