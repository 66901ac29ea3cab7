// Printer command sets: the hexadecimal text of a stored string, the store
// of typed text, and the printer driver dialog editing them on the keypad.
#include "system/prt_driver_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "devices/prt_drv_cmd.h"
#include "engine/register/macro.h"
#include "entry/dialog_fixture.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "support/entry/answers.h"
#include "system/hex_keypad_dlg.h"

namespace {

using DriverRec = std::array<uint8_t, 110>;

DriverRec ReadRec(int type) {
  DriverRec r{};
  EXPECT_EQ(GetFileRec(F_PRT_DRIVER, uint16_t(type), 1, r.data()), 1);
  return r;
}
void WriteRec(int type, const DriverRec& r) { PutFileRec(F_PRT_DRIVER, uint16_t(type), 1, r.data()); }

// A record whose command c has START {tag, c} and CANCEL {tag + 1, c, c}.
DriverRec Marked(uint8_t tag) {
  DriverRec r{};
  for (int c = 0; c < 11; ++c) {
    // Ten bytes per command: START in 0-3, CANCEL in 4-7, then the START count in 8 and the CANCEL
    // count in 9. Command 4 thus begins at byte 40 and keeps its START count in byte 48, offsets
    // the tests below write out as plain numbers.
    uint8_t* e = r.data() + 10 * c;
    e[0] = tag;
    e[1] = uint8_t(c);
    e[4] = uint8_t(tag + 1);
    e[5] = e[6] = uint8_t(c);
    e[8] = 2;
    e[9] = 3;
  }
  return r;
}

std::string Desc(int type, int part, int command) {
  char text[9];
  return getPrtCmdDesc(text, uint16_t(type), uint16_t(part), uint16_t(command));
}

class PrtDriverTest : public DialogTest {};

TEST_F(PrtDriverTest, TypedTextIsStoredAsBytesAndCount) {
  struct Case {
    const char* before;  // stored START string, as typed
    const char* typed;
    std::vector<uint8_t> bytes;  // START bytes 0-3 after
    uint8_t count;
    const char* shown;
  };
  // Two digits make a byte, and an odd last digit becomes a byte of its own: 1B4 gives 1B 04, and
  // the seven digits of 1D56420 round up to a count of 4. An empty text zeroes all four bytes,
  // while a shorter one leaves the later bytes as they were.
  const Case cases[] = {
      {"", "1B40", {0x1B, 0x40, 0, 0}, 2, "1B40"},
      {"", "1B4", {0x1B, 0x04, 0, 0}, 2, "1B04"},
      {"", "7", {0x07, 0, 0, 0}, 1, "07"},
      {"1B40", "", {0, 0, 0, 0}, 0, ""},
      // Bytes past the new count keep what they held.
      {"1B40", "0A", {0x0A, 0x40, 0, 0}, 1, "0A"},
      {"", "1D564201", {0x1D, 0x56, 0x42, 0x01}, 4, "1D564201"},
      {"", "1D56420", {0x1D, 0x56, 0x42, 0x00}, 4, "1D564200"},
      {"", "1d56", {0x1D, 0x56, 0, 0}, 2, "1D56"},
      // Nine digits or a character that is no digit store nothing.
      {"1B40", "1B4001020", {0x1B, 0x40, 0, 0}, 2, "1B40"},
      {"1B40", "1G", {0x1B, 0x40, 0, 0}, 2, "1B40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " then " + c.typed);
    DriverRec zero{};
    WriteRec(3, zero);
    PrtDrvCmd_Save(0, 3, 4, c.before, uint8_t(std::strlen(c.before)));
    PrtDrvCmd_Save(0, 3, 4, c.typed, uint8_t(std::strlen(c.typed)));
    DriverRec want{};
    // The expected record is zero apart from command 4's START string, so comparing all 110 bytes
    // also shows that the save touches no other command, nor the CANCEL half of this one.
    std::copy(c.bytes.begin(), c.bytes.end(), want.begin() + 40);
    want[48] = c.count;
    EXPECT_EQ(ReadRec(3), want);
    EXPECT_EQ(Desc(3, 0, 4), c.shown);
  }
}

TEST_F(PrtDriverTest, CancelStringsHaveTheirOwnFieldAndBadEntriesShowNothing) {
  DriverRec r = Marked(0x10);
  WriteRec(20, r);
  PrtDrvCmd_Save(1, 20, 10, "ABC", 3);
  // Command 10 begins at byte 100, so its CANCEL string lies in 104-107 with the count in 109.
  // Byte 106 stays at the 0x0A that Marked put there, because ABC fills two bytes where three were
  // in use.
  r[104] = 0xAB;
  r[105] = 0x0C;
  r[109] = 2;
  EXPECT_EQ(ReadRec(20), r);
  EXPECT_EQ(Desc(20, 1, 10), "AB0C");
  EXPECT_EQ(Desc(20, 0, 10), "100A");

  r[108] = 5;  // a count above 4
  WriteRec(20, r);
  EXPECT_EQ(Desc(20, 0, 10), "");
  // Parts are 0 and 1, commands 0 to 10, types 0 to 20; one step past each gives an empty text.
  // Command 11 would begin at byte 110, just past the record.
  EXPECT_EQ(Desc(20, 2, 10), "");
  EXPECT_EQ(Desc(20, 0, 11), "");
  EXPECT_EQ(Desc(21, 0, 0), "");
  PrtDrvCmd_Save(0, 21, 0, "1B", 2);  // no such type: nothing happens
  PrtDrvCmd_Save(0, 20, 11, "1B", 2);
  EXPECT_EQ(ReadRec(20), r);
}

class PrtDriverDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The tag mixes the type's place on its page with its number, so the 21 types all get
    // different strings: types 1 and 9, which share a button, get 0x11 and 0x19. Strings left over
    // from another page would therefore be noticed.
    for (int t = 0; t < 21; ++t) WriteRec(t, Marked(uint8_t(0x10 * (t % 8) + t)));
    dlg_ = std::make_unique<S_PrnDrvSelDlg>();
    // Children of a dialog that is not shown report isVisible as false, so Types depends on this
    // call.
    dlg_->show();
  }

  QPushButton* Button(const std::string& name) { return Child<QPushButton>(dlg_.get(), name.c_str()); }
  void Click(const std::string& name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
  // n is the button's place on the current page, counted from 1, not the type number: on the third
  // page Type(5) picks type 20.
  void Type(int n) { Click("S_PrnDrvSel_Type" + std::to_string(n) + "_button"); }
  void Up() { Click("S_PrnDrvSel_TypeUp_button"); }
  void Down() { Click("S_PrnDrvSel_TypeDn_button"); }

  // The visible type buttons, "[NAME]" for the one on.
  std::vector<std::string> Types() {
    std::vector<std::string> out;
    for (int n = 1; n <= 8; ++n) {
      QPushButton* b = Button("S_PrnDrvSel_Type" + std::to_string(n) + "_button");
      if (!b->isVisible()) continue;
      const std::string t = b->text().toStdString();
      out.push_back(b->isChecked() ? "[" + t + "]" : t);
    }
    return out;
  }
  // The 22 command texts as shown, START and CANCEL of each command.
  std::vector<std::string> Shown() {
    // The order has to follow the command numbers 0 to 10, because Shown is compared place by
    // place with StoredTexts. Command c has its START text at 2 * c and its CANCEL text right
    // after it.
    static const char* kRows[] = {"Initialize", "Compressed", "RedRev",  "Expanded", "Bold",    "Underline",
                                  "LongFeed",   "FullCut",    "PartCut", "Standard", "Logo"};
    std::vector<std::string> out;
    for (const char* row : kRows)
      for (const char* which : {"_Start_button", "_Cancel_button"})
        out.push_back(Button(std::string("S_PrnDrvSel_") + row + which)->text().toStdString());
    return out;
  }
  static std::vector<std::string> StoredTexts(int type) {
    std::vector<std::string> out;
    for (int c = 0; c < 11; ++c)
      for (int part = 0; part < 2; ++part) out.push_back(Desc(type, part, c));
    return out;
  }

  struct KeypadSeen {
    std::string title, start;
  };
  // Clicks a command button and answers its keypad: backspaces to clear
  // `erase` digits, touch keys (captions), then OK or CANCEL.
  KeypadSeen Edit(const std::string& button, int erase, const std::string& keys, bool ok = true) {
    KeypadSeen seen;
    Answers answers;
    // The answer is set up before the click because the keypad opens and closes inside it. The
    // lambda fills seen by reference, so it is complete when Click returns.
    answers.Then("Input_Hex_Dlg", [&](QDialog& pad) {
      seen.title = Child<QLabel>(&pad, "Input_Hex_Title_label")->text().toStdString();
      seen.start = Child<QLineEdit>(&pad, "Input_Hex_lineEdit")->text().toStdString();
      auto press = [&](const std::string& name) {
        QTest::mouseClick(Child<QPushButton>(&pad, name.c_str()), Qt::LeftButton);
      };
      for (int i = 0; i < erase; ++i) press("Input_Hex_Back_button");
      // Captions are separated by spaces, and each names its button except 0, whose button is
      // called Zero.
      std::istringstream in(keys);
      std::string k;
      while (in >> k) press(k == "0" ? "Input_Hex_Zero_button" : "Input_Hex_" + k + "_button");
      press(ok ? "Input_Hex_Yes_button" : "Input_Hex_No_button");
    });
    Click(button);
    return seen;
  }

  std::unique_ptr<S_PrnDrvSelDlg> dlg_;
};

TEST_F(PrtDriverDlgTest, TypePagesShowEightTypesAndSelectTheFirst) {
  using Names = std::vector<std::string>;
  const Names page0 = {"[MORAV 10]",  "MORAV 20/30/40", "BRO SRP-270", "BRO SRP-350",
                       "CITIZEN 3551", "CITIZEN 810",   "CITIZEN 230", "EPSON T88-2"};
  EXPECT_EQ(Types(), page0);
  EXPECT_EQ(Shown(), StoredTexts(0));
  Up();
  EXPECT_EQ(Types(), page0);

  Down();
  EXPECT_EQ(Types(), (Names{"[EPSON U200]", "EPSON U295", "EPSON U300", "EPSON U325", "EPSON U375", "STAR SP-200",
                            "STAR SP-298", "STAR SP-300"}));
  EXPECT_EQ(Shown(), StoredTexts(8));
  Down();
  EXPECT_EQ(Types(), (Names{"[STAR TSP-200]", "GENERIC #1", "EPSON U950", "GENERIC #3", "GENERIC #4"}));
  // Type 20 is chosen first so that a reload of the page would show, since changing pages selects
  // the first type.
  Type(5);
  Down();  // the last page keeps its selection
  EXPECT_EQ(Types(), (Names{"STAR TSP-200", "GENERIC #1", "EPSON U950", "GENERIC #3", "[GENERIC #4]"}));
  EXPECT_EQ(Shown(), StoredTexts(20));

  Up();
  EXPECT_EQ(Types().size(), 8u);
  EXPECT_EQ(Types().front(), "[EPSON U200]");
  EXPECT_EQ(Button("S_PrnDrvSel_TypeUp_button")->text(), "PAGE UP");
  EXPECT_EQ(Button("S_PrnDrvSel_TypeDn_button")->text(), "PAGE DOWN");
}

TEST_F(PrtDriverDlgTest, EveryCommandShowsTheSelectedTypesStrings) {
  Down();
  // The second button of the second page is type 8 + 1 = 9, with tag 0x10 * 1 + 9 = 0x19. Command
  // 0 START is then 19 00, and command 1 CANCEL, at index 2 * 1 + 1 = 3, is 1A 01 01.
  Type(2);
  const std::vector<std::string> shown = Shown();
  EXPECT_EQ(shown, StoredTexts(9));
  EXPECT_EQ(shown[0], "1900");
  EXPECT_EQ(shown[3], "1A0101");  // COMPRESSED CANCEL
  EXPECT_NE(shown, StoredTexts(8));
}

TEST_F(PrtDriverDlgTest, KeypadEditsAreStoredAtOnce) {
  Down();  // EPSON U200, type 8
  const DriverRec before = ReadRec(8);
  // Type 8 has tag 0x08, so BOLD, command 4, opens with 0804 and four backspaces empty it. The
  // three digits 1B2 are stored as 1B 02.
  KeypadSeen seen = Edit("S_PrnDrvSel_Bold_Start_button", 4, "1 B 2");
  EXPECT_EQ(seen.title, "EPSON U200 BOLD START COMMAND");
  EXPECT_EQ(seen.start, "0804");
  DriverRec want = before;
  want[40] = 0x1B;
  want[41] = 0x02;
  want[48] = 2;
  EXPECT_EQ(ReadRec(8), want);
  EXPECT_EQ(Button("S_PrnDrvSel_Bold_Start_button")->text(), "1B02");

  // The string here is 090A0A, hence six backspaces. OK on an empty line then stores count 0 and
  // four zero bytes.
  seen = Edit("S_PrnDrvSel_Logo_Cancel_button", 6, "");
  EXPECT_EQ(seen.title, "EPSON U200 LOGO CANCEL COMMAND");
  for (int i = 104; i < 108; ++i) want[size_t(i)] = 0;
  want[109] = 0;
  EXPECT_EQ(ReadRec(8), want);
  EXPECT_EQ(Button("S_PrnDrvSel_Logo_Cancel_button")->text(), "");

  // CANCEL on the keypad keeps the string and its text.
  Edit("S_PrnDrvSel_Bold_Start_button", 4, "F F", false);
  EXPECT_EQ(ReadRec(8), want);
  EXPECT_EQ(Button("S_PrnDrvSel_Bold_Start_button")->text(), "1B02");
  EXPECT_EQ(ReadRec(9), Marked(0x10 * 1 + 9));
}

TEST_F(PrtDriverDlgTest, CloseEndsTheDialogAndReleasesMacros) {
  EXPECT_EQ(ubMacroStop, 1);
  EXPECT_EQ(dlg_->windowTitle(), "PRINTER DRIVER SELECTIONS");
  EXPECT_EQ(Child<QLabel>(dlg_.get(), "S_PrnDrvSel_Title_label")->text(), "PRINTER DRIVER SELECTIONS");
  EXPECT_EQ(Button("S_PrnDrvSel_Yes_button")->text(), "CLOSE");
  EXPECT_EQ(Run(*dlg_, [&] { Click("S_PrnDrvSel_Yes_button"); }), QDialog::Accepted);
  EXPECT_EQ(ubMacroStop, 0);

  // Escape has to let go of the macros just as CLOSE does, although it ends with Rejected.
  dlg_ = std::make_unique<S_PrnDrvSelDlg>();
  EXPECT_EQ(Run(*dlg_, [&] { Key(dlg_.get(), Qt::Key_Escape); }), QDialog::Rejected);
  EXPECT_EQ(ubMacroStop, 0);
}

}  // namespace
