// A terminal with the touch-key designer open on it: keys and buttons
// touched as an installer does, the entry boxes answered from the script
// bridge, and the stored screens read back.
#pragma once
#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entry/dialog_fixture.h"
#include "store/func_list.h"
#include "store/record_files.h"
#include "support/entry/answers.h"
#include "system/keylayout/key_screens.h"
#include "system/keylayout/s_keyrelocationdlg.h"

// Runs each test against the real KEYLNK and NLU records: SetUp copies both files into memory and
// TearDown writes them back, so tests may store screens freely. Open creates the dialog that the
// press, touch and text helpers then look up by widget name, so it has to come before them.
// Screen, Store and Nlu go past the dialog to the records, which shows what the designer really
// wrote.
class KeyDesignerTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(GetFileRec(F_KEYLNK, 0, kFuncListScreens, saved_.data()), 1);
    ASSERT_EQ(GetFileRec(F_NLU, 0, kNluRecords, savedNlu_.data()), 1);
  }
  void TearDown() override {
    // The dialog goes first, so nothing it does while closing down can land on top of the restored
    // records.
    dlg_.reset();
    PutFileRec(F_KEYLNK, 0, kFuncListScreens, saved_.data());
    PutFileRec(F_NLU, 0, kNluRecords, savedNlu_.data());
    DialogTest::TearDown();
  }

  S_KeyRelocationDlg& Open(int screen = 0) {
    dlg_ = std::make_unique<S_KeyRelocationDlg>();
    // Screen 0 needs no call, as the designer opens on it.
    if (screen) dlg_->GoScreenDsp(screen);
    dlg_->show();
    return *dlg_;
  }
  void Press(const char* name) { QTest::mouseClick(Child<QAbstractButton>(dlg_.get(), name), Qt::LeftButton); }
  void PressKey(int key) {
    // Keys count from 0 but widget names from 1: key 6 is S_KeyRelocation_item7_button. Colour and
    // Shape shift their ids the same way.
    const std::string name = "S_KeyRelocation_item" + std::to_string(key + 1) + "_button";
    Press(name.c_str());
  }
  void Colour(int id) {
    const std::string name = "S_KeyRelocation_BtnColor_button_" + std::to_string(id + 1);
    Press(name.c_str());
  }
  void Shape(int id) {
    const std::string name = "S_KeyRelocation_type" + std::to_string(id + 1) + "_Button";
    Press(name.c_str());
  }
  // Touches line `row` of a list of the designer.
  void TouchLine(const char* list_name, int row) {
    auto* list = Child<QListWidget>(dlg_.get(), list_name);
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr) << list_name << " row " << row;
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }
  std::vector<std::string> ListLines(const char* list_name) {
    auto* list = Child<QListWidget>(dlg_.get(), list_name);
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  QString Text(const char* name) { return Child<QAbstractButton>(dlg_.get(), name)->text(); }

  // A range dialog answered FROM `from` TO `to` (empty: left as preset)
  // and the question answered yes, while `button` is pressed.
  void PressWithRange(const char* button, const std::string& from, const std::string& to) {
    // Answers are queued in the order the clicks below use them up: from, to, then the yes.
    if (!from.empty()) bridge_.QueueAnswer(from);
    if (!to.empty()) bridge_.QueueAnswer(to);
    bridge_.QueueAnswer("yes");
    std::vector<const char*> clicks;
    if (!from.empty()) clicks.push_back("FromTo_From_button");
    if (!to.empty()) clicks.push_back("FromTo_To_button");
    clicks.push_back("FromTo_Yes_button");
    Answers answers;
    // Set up before the press, which does not return until the range dialog has been answered.
    answers.Then("QDialog", [clicks](QDialog& d) {
      for (const char* name : clicks) ClickButtons(d, {name});
    });
    Press(button);
    EXPECT_FALSE(answers.hung());
  }

  static func_list Screen(int n) {
    func_list l{};
    EXPECT_TRUE(keylayout::ReadScreen(n, &l));
    return l;
  }
  static void Store(int n, const func_list& l) { ASSERT_TRUE(keylayout::WriteScreen(n, l)); }
  static void Plu(uint64_t n, uint8_t code[9]) {
    // Packs two decimal digits per byte from the end: 4711 gives code[8] = 0x11, code[7] = 0x47
    // and zeros before them.
    for (int i = 8; i >= 0; --i, n /= 100) code[i] = uint8_t((n / 10 % 10) << 4 | n % 10);
  }
  static std::vector<uint8_t> Nlu(int screen, int key) {
    uint8_t code[9];
    keylayout::ReadNlu(screen, key, code);
    return {code, code + 9};
  }

  std::unique_ptr<S_KeyRelocationDlg> dlg_;

 private:
  // Sized here because SetUp reads straight into data().
  std::vector<func_list> saved_ = std::vector<func_list>(kFuncListScreens);
  std::vector<nlu_rec> savedNlu_ = std::vector<nlu_rec>(kNluRecords);
};
