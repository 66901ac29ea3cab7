// The hexadecimal keypad: keys, the line length, and the check of OK.
#include "system/hex_keypad_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sstream>
#include <string>
#include <vector>

#include "entry/dialog_fixture.h"

namespace {

// Touches the keys of a hexadecimal keypad that opens with "1B45" and room for eight digits, and
// checks the field, the error boxes and the text handed back. SetUp leaves the dialog shown but
// not run; a test starts it with Run when it expects OK or CANCEL to end it, and clicks Ok
// directly when the entry should be refused and the dialog stay open.
class HexKeypadTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dlg_ = std::make_unique<Input_Hex_Dlg>();
    dlg_->setTitle("EPSON U200 BOLD START COMMAND");
    dlg_->setLineLength(8);
    dlg_->setValue("1B45");
    dlg_->show();
  }

  // Touch keys by caption: 0-9, A-F, "00", "<" backspace.
  void Press(const std::string& keys) {
    // Keys are separated by blanks, so "F 00" is two touches and "00" is one. Digits 1-9 and
    // letters go into the button name as they are; the other three keys have names of their own.
    std::istringstream in(keys);
    std::string k;
    while (in >> k) {
      std::string name = "Input_Hex_" + k + "_button";
      if (k == "0") name = "Input_Hex_Zero_button";
      if (k == "00") name = "Input_Hex_DoubleZero_button";
      if (k == "<") name = "Input_Hex_Back_button";
      QTest::mouseClick(Child<QPushButton>(dlg_.get(), name.c_str()), Qt::LeftButton);
    }
  }
  QLineEdit* Field() { return Child<QLineEdit>(dlg_.get(), "Input_Hex_lineEdit"); }
  void Ok() { QTest::mouseClick(Child<QPushButton>(dlg_.get(), "Input_Hex_Yes_button"), Qt::LeftButton); }
  void Cancel() { QTest::mouseClick(Child<QPushButton>(dlg_.get(), "Input_Hex_No_button"), Qt::LeftButton); }
  std::string Accepted() {
    char out[16];
    dlg_->getString(out, sizeof out);
    return out;
  }

  // Error boxes shown since the last call, as "CODE TEXT".
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    // Drops the seven characters of "errbox ".
    for (const std::string& l : Tagged(Lines(), "errbox")) out.push_back(l.substr(7));
    return out;
  }

  std::unique_ptr<Input_Hex_Dlg> dlg_;
};

TEST_F(HexKeypadTest, KeysInsertAtTheCursorUpToTheLineLength) {
  EXPECT_EQ(Field()->text(), "1B45");
  Press("<");
  EXPECT_EQ(Field()->text(), "1B4");
  Press("5");
  EXPECT_EQ(Field()->text(), "1B45");
  // With the cursor between 1B and 45, A and 0 go into the middle, and two backspaces take out
  // those same two digits rather than the last ones.
  Field()->setCursorPosition(2);
  Press("A 0");
  EXPECT_EQ(Field()->text(), "1BA045");
  Press("< <");
  EXPECT_EQ(Field()->text(), "1B45");
  Field()->setCursorPosition(4);
  Press("F 00");
  EXPECT_EQ(Field()->text(), "1B45F00");
  Press("00");  // at seven digits "00" adds only one
  EXPECT_EQ(Field()->text(), "1B45F000");
  Press("9");  // the ninth key adds nothing
  EXPECT_EQ(Field()->text(), "1B45F000");
  EXPECT_EQ(Run(*dlg_, [&] { Ok(); }), QDialog::Accepted);
  EXPECT_EQ(Accepted(), "1B45F000");
  EXPECT_EQ(dlg_->getStrLength(), 8);
}

TEST_F(HexKeypadTest, OkTakesLowerCaseAndRefusesOtherCharacters) {
  Field()->clear();
  QTest::keyClicks(Field(), "1G");
  Ok();
  EXPECT_EQ(Errors(), (std::vector<std::string>{"-51 RANGE OVER"}));
  EXPECT_TRUE(dlg_->isVisible());
  // A refused entry is thrown away: the field and getString() both return to the value the dialog
  // was opened with.
  EXPECT_EQ(Field()->text(), "1B45");
  EXPECT_EQ(dlg_->getString(), "1B45");

  // The lower-case entry is accepted and comes back as "1B", two digits long.
  Field()->clear();
  QTest::keyClicks(Field(), "1b");
  EXPECT_EQ(Run(*dlg_, [&] { Ok(); }), QDialog::Accepted);
  EXPECT_EQ(Accepted(), "1B");
  EXPECT_EQ(dlg_->getStrLength(), 2);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(HexKeypadTest, EmptyFieldIsAcceptedAndCancelEndsWithZero) {
  Press("< < < <");
  EXPECT_EQ(Run(*dlg_, [&] { Ok(); }), QDialog::Accepted);
  EXPECT_EQ(dlg_->getStrLength(), 0);
  EXPECT_EQ(Accepted(), "");

  // The first dialog has already ended with OK, so CANCEL is tried on a new one.
  dlg_ = std::make_unique<Input_Hex_Dlg>();
  dlg_->setValue("1B");
  dlg_->show();
  Press("4 0");
  EXPECT_EQ(Run(*dlg_, [&] { Cancel(); }), QDialog::Rejected);
}

TEST_F(HexKeypadTest, AcceptedTextIsCutToTheCallersBuffer) {
  EXPECT_EQ(Run(*dlg_, [&] { Ok(); }), QDialog::Accepted);
  // Three bytes hold two digits and the terminator, so "1B45" comes back as "1B". The array is
  // filled with x so that a missing terminator cannot pass by chance.
  char out[3] = {'x', 'x', 'x'};
  dlg_->getString(out, sizeof out);
  EXPECT_STREQ(out, "1B");
}

}  // namespace
