// Queued answers for the modal dialogs: taken in the order the dialogs come
// up, nested ones included, through the dialogs' own buttons; a dialog out
// of turn is reported and rejected; the newest answers; with no answers a
// dialog is left alone.
#include "entry/modal_answers.h"

#include <string>
#include <vector>

#include "entry/dialog_fixture.h"
#include "entry/message_box.h"
#include "entry/num_entry_dialog.h"
#include "entry/yes_no_dialog.h"
#include "support/entry/answers.h"
#include "support/entry/timers.h"

namespace {

// Runs real dialogs whose exec calls return because an answers object operates them, then compares
// their results with the record of what was shown. Queued answers are used up in order, while
// standing ones serve dialogs the queue does not name. An answers object works for as long as it
// lives, so its scope decides which dialogs it handles.
class ModalAnswersTest : public DialogTest {};

int Ask(const char* title, const char* text) {
  Confirm_yn_Dlg box;
  box.setTitle(title);
  box.setContent(text);
  return box.exec();
}

int Note(const char* text, uint16_t mode = 0) {
  ConfirmDlg box;
  box.setTitle("NOTE");
  box.setContent(text);
  // A box in a mode without a button has nothing to press, so it gets a short timer to end it.
  if (mode != 0) {
    box.setMode(mode);
    box.SetTimer(10);
  }
  return box.exec();
}

TEST_F(ModalAnswersTest, DialogsTakeTheirAnswersInTurnAndShowWhatTheyWereGiven) {
  Answers answers;
  int inner = -1;
  // The yes/no box's answer opens a message box before it presses YES.
  answers
      .Then("Confirm_yn_Dlg",
            [&](QDialog& d) {
              // This box comes up while the first still stands, so it takes the second answer,
              // Close, and returns before YES is pressed.
              inner = Note("INSIDE");
              ClickButtons(d, {"Confirm_yn_button_Yes"});
            })
      .Close()
      .No()
      .Number("12.5");
  EXPECT_EQ(Ask("VOID ALL", "SURE?"), QDialog::Accepted);
  EXPECT_EQ(inner, QDialog::Rejected) << "CLOSE ends the box";
  // Starts at a value other than the expected 1, so a call that stored nothing would show.
  uint8_t yes = 9;
  {
    Confirm_yn_Dlg box;
    EXPECT_EQ(box.exec(), QDialog::Rejected);
    box.GetYesNo(&yes);
  }
  EXPECT_EQ(yes, 1) << "NO pressed, not a time-out";
  Input_Num_Dlg entry;
  entry.setTitle("AMOUNT");
  entry.setLineLength(8);
  entry.setDotFlag(1);
  entry.setValue("0");
  EXPECT_EQ(entry.exec(), QDialog::Accepted);
  EXPECT_EQ(entry.getString().toStdString(), "125") << "one fixed decimal, the point dropped";
  EXPECT_EQ(ubMacroStop, 0) << "each dialog ended as by its own button";

  const std::vector<ShownDialog>& shown = answers.shown();
  // Records stand in the order the dialogs came up, so the nested box is second, ahead of the box
  // answered NO.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].dialog, "Confirm_yn_Dlg");
  EXPECT_EQ(shown[0].title, "VOID ALL");
  EXPECT_EQ(shown[0].text, "SURE?");
  EXPECT_TRUE(shown[0].buttons);
  EXPECT_EQ(shown[1].dialog, "ConfirmDlg");
  EXPECT_EQ(shown[1].text, "INSIDE");
  EXPECT_EQ(shown[3].title, "AMOUNT");
  EXPECT_EQ(shown[3].text, "0");
}

TEST_F(ModalAnswersTest, StandingAnswersTakeWhatTheQueueDoesNotName) {
  Answers answers;
  // The two message boxes leave the queued Yes untouched, and the later question takes it.
  answers.CloseEveryBox().LetTimedBoxesPass().Yes();
  EXPECT_EQ(Note("OUT OF TURN"), QDialog::Rejected);
  EXPECT_EQ(Note("WORKING", ConfirmDlg::kModeNoButton), QDialog::Rejected);
  EXPECT_EQ(Ask("Q", "SURE?"), QDialog::Accepted);
  EXPECT_EQ(answers.boxTexts(), (std::vector<std::string>{"OUT OF TURN", "WORKING"}));
  EXPECT_FALSE(answers.shown()[1].buttons);
}

// Without the support's failures: what the seam reports of a dialog out of
// turn.
class Recorded : public ModalAnswers {
 public:
  std::vector<std::string> unexpected;

 protected:
  // Records the dialog instead of failing the test. With an empty queue the expected name is
  // empty, so the text ends in "for ".
  void Unexpected(QDialog& d, const QString& expected) override {
    unexpected.push_back(d.objectName().toStdString() + " for " + expected.toStdString());
  }
};

TEST_F(ModalAnswersTest, ADialogOutOfTurnIsReportedAndRejectedAndTheQueueWaits) {
  Recorded answers;
  bool yesPressed = false;
  answers.Queue("Confirm_yn_Dlg", [&](QDialog& d) {
    yesPressed = true;
    ClickButtons(d, {"Confirm_yn_button_Yes"});
  });
  EXPECT_EQ(Note("NOBODY ASKED"), QDialog::Rejected);
  EXPECT_EQ(answers.unexpected, std::vector<std::string>{"ConfirmDlg for Confirm_yn_Dlg"});
  EXPECT_EQ(answers.Pending(), std::vector<QString>{"Confirm_yn_Dlg"});
  EXPECT_EQ(Ask("Q", "SURE?"), QDialog::Accepted);
  EXPECT_TRUE(yesPressed);
  EXPECT_TRUE(answers.Pending().empty());

  Input_Num_Dlg entry;
  EXPECT_EQ(entry.exec(), QDialog::Rejected);
  EXPECT_EQ(answers.unexpected.back(), "Input_Num_Dlg for ");
}

TEST_F(ModalAnswersTest, TheNewestAnswersUntilItEnds) {
  Answers outer;
  outer.No();
  {
    Answers inner;
    inner.Yes();
    EXPECT_EQ(Ask("Q", "INNER?"), QDialog::Accepted);
  }
  EXPECT_EQ(Ask("Q", "OUTER?"), QDialog::Rejected);
  // The inner question is absent here: only the answers object that handled a dialog records it.
  ASSERT_EQ(outer.shown().size(), 1u);
  EXPECT_EQ(outer.shown()[0].text, "OUTER?");
}

TEST_F(ModalAnswersTest, WithoutAnswersADialogStandsForItsOperator) {
  { Answers gone; }
  ConfirmDlg box;
  bool stood = false;
  EXPECT_EQ(Run(box,
                [&] {
                  // Gives any leftover answer time to act before the box is checked.
                  AdvanceTimers(&box, 20);
                  stood = box.isVisible();
                  box.accept();
                }),
            QDialog::Accepted);
  EXPECT_TRUE(stood);
}

}  // namespace
