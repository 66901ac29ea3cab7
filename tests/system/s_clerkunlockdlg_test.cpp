// CLERK UNLOCK: the number keyed shows the employee's name, OK releases the
// hold of that employee's clerk-interrupt check on the terminal that keeps
// them, and a refusal is shown with the box left open for another try.
#include "system/s_clerkunlockdlg.h"

#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstring>

#include "engine/checkfile/check_store.h"
#include "entry/dialog_fixture.h"
#include "store/employee_rec.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

// The tests press the dialog's buttons, then read the outcome back from the check records and the
// log.
class ClerkUnlockDlgTest : public DialogTest {
 protected:
  static void Click(QWidget* d, const char* name) { QTest::mouseClick(Child<QPushButton>(d, name), Qt::LeftButton); }
  static std::string Text(QWidget* d, const char* name) { return Child<QPushButton>(d, name)->text().toStdString(); }
  std::vector<std::string> ErrBoxes() {
    std::vector<std::string> out;
    // Reading takes the lines out of the log, so a call gives just the boxes shown since the last
    // one, and a refusal is expected once.
    for (const std::string& l : Lines())
      if (l.rfind("errbox", 0) == 0) out.push_back(l);
    return out;
  }
  // The terminal holding employee `emp`'s clerk-interrupt check; -1 when
  // the check is not stored.
  static int Holder(int emp) {
    uint8_t number[5];
    MakeEmpChkNo(number, emp, GetRegNum());
    const file_entry& f = paxFileTab[F_CLK_INT];
    std::vector<uint8_t> rec(f.size);
    // The check is found by the number made from the employee and this register, whatever slot it
    // is in; slots that do not read are passed over.
    for (int i = 0; i < f.max; ++i) {
      if (GetFileRec(F_CLK_INT, uint16_t(i), 1, rec.data(), rec.size()) != 1) continue;
      const auto* head = reinterpret_cast<const check_head*>(rec.data());
      // The terminal number sits above the two low bits, so it is shifted down: 0x04 gives
      // terminal 1. A result of 0 means stored but held by no terminal, unlike -1.
      if (std::memcmp(head->aubNumber, number, 5) == 0) return head->ubHold >> 2;
    }
    return -1;
  }
};

TEST_F(ClerkUnlockDlgTest, HeldClerkIsReleasedAndRefusalsKeepTheBoxOpen) {
  cashier_rec e{};
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &e), 1);
  std::memcpy(e.acName, "ABCDEFGHIJKL", 12);  // all 12 used: no terminator
  ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &e), 0);

  S_ClerkUnlockDlg dlg(nullptr);
  dlg.setMode(0);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Text(&dlg, "S_ClerkNo_button"), "000");
  // The refusals follow the order of the conditions: no check tracking register set, then one that
  // is another terminal, then no check for the employee. The set-up between the presses removes
  // one cause at a time.
  Click(&dlg, "S_ClerkNo_Yes_button");
  EXPECT_EQ(ErrBoxes(), (std::vector<std::string>{"errbox -146 CHECK TRACKING REG# REQUIRED"}));
  ASSERT_EQ(SetOptBcd(smode::kClerkInterruptRegister, uint8_t(GetRegNum() + 1)), 0);
  Click(&dlg, "S_ClerkNo_Yes_button");
  EXPECT_EQ(ErrBoxes(), (std::vector<std::string>{"errbox -125 NO TRACKING DATA IN THIS REG"}));
  EXPECT_TRUE(dlg.isVisible()) << "a refusal leaves the box open";

  // Employee 1 signs on with clerk interrupt here: his check is held here.
  ASSERT_EQ(SetOptBcd(smode::kClerkInterruptRegister, uint8_t(GetRegNum())), 0);
  ASSERT_EQ(SetOpt(gen::kAllowClerkInterrupt, 1), 0);
  // The qualified name reaches the register's key entry rather than the Key that sends a key press
  // to a widget.
  ASSERT_EQ(RegisterTest::Key(40, "1"), 0);
  ASSERT_EQ(Holder(1), GetRegNum());

  Click(&dlg, "S_ClerkNo_Yes_button");
  EXPECT_EQ(ErrBoxes(), (std::vector<std::string>{"errbox -36 NO CHECK#"})) << "no number keyed yet: employee 0 has no check";
  bridge_.QueueAnswer("1");
  Click(&dlg, "S_ClerkNo_button");
  EXPECT_EQ(Text(&dlg, "S_ClerkNo_button"), "1");
  // Twelve letters exactly: the name has to end at the field's width, as no terminator is stored.
  EXPECT_EQ(Text(&dlg, "S_ClerkName_button"), "ABCDEFGHIJKL");
  bridge_.QueueAnswer("cancel");
  Click(&dlg, "S_ClerkNo_button");
  EXPECT_EQ(Text(&dlg, "S_ClerkNo_button"), "1") << "a cancelled entry keeps what was shown";

  Click(&dlg, "S_ClerkNo_Yes_button");
  EXPECT_TRUE(ErrBoxes().empty());
  EXPECT_EQ(Holder(1), 0) << "the check stays stored, held by no terminal";
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(ClerkUnlockDlgTest, CancelAndEscapeReleaseNothingAndTheMacroHoldOff) {
  // Way 0 is the button, way 1 the Escape key. A fresh dialog each round sets ubMacroStop again,
  // so the 0 afterwards comes from that way of closing.
  for (int way = 0; way < 2; ++way) {
    S_ClerkUnlockDlg dlg(nullptr);
    dlg.setMode(0);
    dlg.show();
    ASSERT_EQ(ubMacroStop.load(), 1);
    if (way == 0) Click(&dlg, "S_ClerkNo_No_button");
    else Key(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(ubMacroStop.load(), 0) << "way " << way;
  }
}

}  // namespace
