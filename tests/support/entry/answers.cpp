/*
 * Turns each canned answer into a function that finds the dialog's own widgets by object name and
 * clicks them, and hands it to the base class through Queue (in turn) or Always (whenever it
 * fits). Shown notes what a dialog displays in shown_ and starts a time limit for it; Unexpected
 * reads the last note, so Shown has to have run for the same dialog first. Failures here are
 * reported to gtest without throwing, and a dialog that cannot be answered is rejected so that its
 * event loop ends and the test goes on.
 */
#include "support/entry/answers.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "entry/message_box.h"
#include "entry/num_entry_dialog.h"
#include "entry/yes_no_dialog.h"

namespace {

constexpr int kStandLimitMs = 30000;

// A label wins over a line edit of the same name; when there is neither, the text is empty.
std::string Text(const QDialog& d, const char* name) {
  if (auto* label = d.findChild<QLabel*>(name)) return label->text().toStdString();
  if (auto* line = d.findChild<QLineEdit*>(name)) return line->text().toStdString();
  return {};
}

// isVisibleTo leaves out whether the dialog itself is on screen, so only a button hidden within
// the dialog counts as not visible.
bool Visible(const QDialog& d, const char* name) {
  auto* b = d.findChild<QPushButton*>(name);
  return b != nullptr && b->isVisibleTo(&d);
}

// The object name is added only where it differs from the class: a ConfirmDlg so named, with title
// ERROR and text Jam, gives "ConfirmDlg (ERROR: Jam)".
std::string Describe(const ShownDialog& s) {
  std::string out = s.dialog;
  if (s.name != s.dialog) out += " \"" + s.name + "\"";
  if (!s.title.empty() || !s.text.empty()) out += " (" + s.title + ": " + s.text + ")";
  return out;
}

const char* PadButton(char c) {
  static const char* const kDigits[] = {"Input_Num_Zero", "Input_Num_1", "Input_Num_2", "Input_Num_3",
                                        "Input_Num_4",    "Input_Num_5", "Input_Num_6", "Input_Num_7",
                                        "Input_Num_8",    "Input_Num_9"};
  // The digit's offset from '0' is the index: '7' gives 7, Input_Num_7.
  if (c >= '0' && c <= '9') return kDigits[c - '0'];
  if (c == '.') return "Input_Num_Dot";
  return nullptr;
}

}  // namespace

void ClickButtons(QDialog& dialog, std::initializer_list<const char*> buttons) {
  for (const char* name : buttons) {
    auto* b = dialog.findChild<QPushButton*>(name);
    if (b == nullptr) {
      ADD_FAILURE() << dialog.objectName().toStdString() << " has no button " << name;
      dialog.done(QDialog::Rejected);
      // The buttons after a missing one are not clicked.
      return;
    }
    QTest::mouseClick(b, Qt::LeftButton);
  }
}

void PressKey(QWidget* dialog, int code) {
  QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
  // sendEvent delivers before it returns, so the event can live on the stack and the dialog has
  // handled the key when PressKey ends.
  QCoreApplication::sendEvent(dialog, &press);
}

Answers::~Answers() {
  std::string left;
  for (const QString& name : Pending()) left += " " + name.toStdString();
  EXPECT_TRUE(left.empty()) << "no dialog came for the answers to:" << left;
}

Answers& Answers::Then(const char* dialog, Act act) {
  Queue(QString::fromLatin1(dialog), std::move(act));
  return *this;
}

Answers& Answers::Click(const char* dialog, std::initializer_list<const char*> buttons) {
  // The list's array ends with the caller's statement but the answer runs later, so the pointers
  // are copied; the names themselves must outlive the answer, as literals do.
  std::vector<const char*> names(buttons);
  return Then(dialog, [names](QDialog& d) {
    for (const char* name : names) ClickButtons(d, {name});
  });
}

Answers& Answers::Close() { return Click("ConfirmDlg", {"Confirm_button_close"}); }
Answers& Answers::Yes() { return Click("Confirm_yn_Dlg", {"Confirm_yn_button_Yes"}); }
Answers& Answers::No() { return Click("Confirm_yn_Dlg", {"Confirm_yn_button_No"}); }
Answers& Answers::CancelNumber() { return Click("Input_Num_Dlg", {"Input_Num_Close"}); }

Answers& Answers::Number(const std::string& keys) {
  // Number("12") clicks Input_Num_1, Input_Num_2 and Input_Num_OK; an empty string clicks OK
  // alone.
  return Then("Input_Num_Dlg", [keys](QDialog& d) {
    for (char c : keys) {
      const char* button = PadButton(c);
      if (button == nullptr) {
        ADD_FAILURE() << "no key " << c << " on the number pad";
        d.done(QDialog::Rejected);
        return;
      }
      ClickButtons(d, {button});
    }
    ClickButtons(d, {"Input_Num_OK"});
  });
}

Answers& Answers::CloseEveryBox() {
  Always(
      "ConfirmDlg", [](QDialog& d) { ClickButtons(d, {"Confirm_button_close"}); },
      [](const QDialog& d) { return Visible(d, "Confirm_button_close"); });
  return *this;
}

Answers& Answers::LetTimedBoxesPass() {
  // The empty act clicks nothing. The cast is unchecked and holds only for a ConfirmDlg.
  Always("ConfirmDlg", {}, [](const QDialog& d) {
    const uint16_t mode = static_cast<const ConfirmDlg&>(d).mode();
    return mode == ConfirmDlg::kModeNoButton || mode == ConfirmDlg::kModeCopyPlu;
  });
  return *this;
}

std::vector<std::string> Answers::boxTexts() const {
  std::vector<std::string> texts;
  for (const ShownDialog& s : shown_)
    if (s.dialog == "ConfirmDlg") texts.push_back(s.text);
  return texts;
}

void Answers::Shown(QDialog& d) {
  ShownDialog s;
  // This is the exact class name, while the casts below also take derived classes; boxTexts
  // compares this name.
  s.dialog = d.metaObject()->className();
  s.name = d.objectName().toStdString();
  s.parented = d.parentWidget() != nullptr;
  if (auto* box = qobject_cast<ConfirmDlg*>(&d)) {
    s.title = Text(d, "Confirm_Main_Label");
    s.text = Text(d, "Confirm_content_label");
    s.buttons = Visible(d, "Confirm_button_close");
    s.mode = box->mode();
  } else if (auto* yn = qobject_cast<Confirm_yn_Dlg*>(&d)) {
    s.title = Text(d, "Confirm_yn_Main_Label");
    s.text = Text(d, "Confirm_yn_content_label");
    s.buttons = Visible(d, "Confirm_yn_button_Yes") && Visible(d, "Confirm_yn_button_No");
    s.mode = yn->mode();
  } else if (qobject_cast<Input_Num_Dlg*>(&d)) {
    s.title = Text(d, "Input_Num_Label");
    s.text = Text(d, "Input_Num_Disp");
  }
  shown_.push_back(s);
  // With the dialog as context, the timer goes when the dialog is destroyed, so the reference
  // never dangles. The flag is shared because the dialog may outlive this object.
  QTimer::singleShot(kStandLimitMs, &d, [&d, hung = hung_, what = Describe(s)] {
    if (!d.isVisible()) return;
    *hung = true;
    ADD_FAILURE() << what << " still stood after " << kStandLimitMs << " ms; rejected";
    d.done(QDialog::Rejected);
  });
}

void Answers::Unexpected(QDialog&, const QString& expected) {
  ADD_FAILURE() << "unexpected dialog " << Describe(shown_.back()) << ", rejected; the next answer is for "
                << (expected.isEmpty() ? std::string("none") : expected.toStdString());
}
