// Answers for the modal dialogs a test meets on its way to what it checks,
// queued before the action that opens them (entry/modal_answers.h): each
// dialog is answered from its own event loop as soon as it is shown, in the
// order queued, and what it showed is kept. A dialog nothing answers fails
// the test and is rejected; answers left over when the Answers ends fail it
// too. Tests of a dialog itself click it as an operator does, without these.
//
//   Answers answers;
//   answers.Yes().Number("12").Close();   // yes/no: YES; number entry: 1 2 OK; message box: CLOSE
//   DoWhatAsks();
//   EXPECT_EQ(answers.shown()[0].text, "...");
#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "entry/modal_answers.h"

// A modal dialog as it came up.
struct ShownDialog {
  std::string dialog;  // its class
  std::string name;    // its object name
  bool parented = false;  // it has a parent widget
  // A box's title and text (message box, yes/no box); the number entry's
  // title and preset.
  std::string title, text;
  bool buttons = false;  // a box's buttons (CLOSE; YES and NO) are shown
  uint16_t mode = 0;     // a box's mode (setMode)
};

class Answers : public ModalAnswers {
 public:
  Answers() = default;
  ~Answers() override;

  // The next dialog is `dialog`; `act` answers it (empty: it ends by itself
  // or by what the test does meanwhile).
  Answers& Then(const char* dialog, Act act = {});
  // The next dialog is `dialog`, answered by clicking these buttons (object
  // names) in turn.
  Answers& Click(const char* dialog, std::initializer_list<const char*> buttons);
  // The next message box (ConfirmDlg): CLOSE.
  Answers& Close();
  // The next yes/no box: YES, NO.
  Answers& Yes();
  Answers& No();
  // The next number entry: each character of `keys` on its pad (0-9, the
  // point), then OK; Cancel: its CANCEL.
  Answers& Number(const std::string& keys);
  Answers& CancelNumber();

  // Every message box with a CLOSE button that comes up out of turn: CLOSE.
  Answers& CloseEveryBox();
  // Every box that closes itself (a working box, a timed note) goes by.
  Answers& LetTimedBoxesPass();

  const std::vector<ShownDialog>& shown() const { return shown_; }
  // A dialog stood past the limit and was rejected.
  bool hung() const { return *hung_; }
  // The texts of the message boxes shown (title "ERROR" and the like aside).
  std::vector<std::string> boxTexts() const;

 protected:
  void Shown(QDialog& dialog) override;
  void Unexpected(QDialog& dialog, const QString& expected) override;

 private:
  std::vector<ShownDialog> shown_;
  std::shared_ptr<bool> hung_ = std::make_shared<bool>(false);
};

// Clicks the dialog's buttons of these object names in turn; a missing one
// fails the test and rejects the dialog.
void ClickButtons(QDialog& dialog, std::initializer_list<const char*> buttons);
// A key of the terminal's keyboard (1000 + function code) or a Qt key, as the
// key scan hands it to the dialog.
void PressKey(QWidget* dialog, int code);
