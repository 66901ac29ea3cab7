// A data root of its own for the quick registration and the copy: the
// screen's boxes recorded with their titles, PLUs read back by code, and a
// sale rung with keyscript on the same root (its display lines and the
// receipt paper).
#pragma once
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/register/engine_init.h"
#include "entry/message_box.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/keyscript_on_root.h"
#include "store/plu.h"
#include "store/recording_bridge.h"
#include "store/store_fixture.h"
#include "support/entry/answers.h"

namespace plumore {

// The recording bridge, with the title of each error box kept as well.
class TitledBridge : public RecordingBridge {
 public:
  std::vector<std::string> errTitles;
  void DispErr(remote_global* ctx, int code, const char* title, const char* text) override {
    errTitles.push_back(std::string(title) + " " + std::to_string(code));
    RecordingBridge::DispErr(ctx, code, title, text);
  }
};

inline void Code(uint64_t n, uint8_t* code) {
  for (int i = 8; i >= 0; --i, n /= 100) code[i] = ToBcdByte(int(n % 100));
}

// The PLU of a code; false when there is none.
inline bool FindPlu(uint64_t n, price_plu_main* p) {
  uint8_t code[9];
  Code(n, code);
  int position = 0;
  *p = price_plu_main{};
  return SrhPLU(p, code, &position) >= 0;
}

inline std::string DescOf(const price_plu_main& p) { return std::string(p.acDesc, strnlen(p.acDesc, 20)); }

inline long PriceOf(const price_plu_main& p, int level = 0) {
  char digits[9] = {};
  Bcd2Str(digits, p.axLevel[level].aubPrice, 8);
  return std::stol(digits);
}

inline int StatusOf(const price_plu_main& p) { return BcdByte(p.aubStatus[0]) * 100 + BcdByte(p.aubStatus[1]); }

// Adds a PLU on this terminal only (the test's own programming).
inline void AddPlu(uint64_t n, const char* desc, long price, int group = 1) {
  price_plu_main p{};
  Code(n, p.aubPluCode);
  NewPluDftSet(&p);
  std::memset(p.acDesc, 0, sizeof p.acDesc);
  std::memcpy(p.acDesc, desc, strnlen(desc, 20));
  p.ubGroup = ToBcdByte(group);
  for (int i = 3; i >= 0; --i, price /= 100) p.axLevel[0].aubPrice[i] = ToBcdByte(int(price % 100));
  ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
}

// Whether a line of the paper shows the descriptor and ends with the amount.
inline bool HasLine(const std::string& paper, const std::string& desc, const std::string& amount) {
  std::istringstream lines(paper);
  for (std::string l; std::getline(lines, l);) {
    const size_t at = l.find(desc);
    if (at != std::string::npos && l.size() >= amount.size() && l.compare(l.size() - amount.size(), amount.size(), amount) == 0 &&
        l.find_first_not_of(' ', at + desc.size()) == l.size() - amount.size())
      return true;
  }
  return false;
}

template <class W>
W* Child(QWidget* parent, const QString& name) {
  W* w = parent->findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name.toStdString();
  return w;
}

// A check box takes a click on its box, not anywhere across its width.
inline void Click(QWidget* parent, const QString& name) {
  auto* b = Child<QAbstractButton>(parent, name);
  if (b == nullptr) return;
  if (qobject_cast<QCheckBox*>(b)) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
  else QTest::mouseClick(b, Qt::LeftButton);
}

inline void Press(QWidget* dialog, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(dialog, &e);
}

// Runs `open` (which runs a dialog modally), each step answering the next
// dialog shown. Message boxes that come up out of turn are read and closed,
// but the box of a running copy is left to close itself.
class Driver {
 public:
  using Step = Answers::Act;
  std::vector<std::string> boxes;
  bool hung = false;

  void Run(std::vector<Step> steps, const std::function<void()>& open) {
    Answers answers;
    answers.LetTimedBoxesPass().CloseEveryBox();
    for (Step& step : steps) answers.Then("QDialog", std::move(step));
    open();
    for (const ShownDialog& d : answers.shown())
      if (d.dialog == "ConfirmDlg" && d.mode != ConfirmDlg::kModeCopyPlu) boxes.push_back(d.text);
    EXPECT_TRUE(answers.Pending().empty()) << "every step ran";
    hung = answers.hung();
    EXPECT_FALSE(hung);
  }
};

class PluMoreTest : public StoreTest {
 protected:
  PluMoreTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    // The internal printers and the receipt routing, as a first start lays them out.
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    SetBridge(&bridge_);
  }
  void TearDown() override {
    SetBridge(nullptr);
    StoreTest::TearDown();
  }

  // The lines shown since the last call that start with `tag`.
  std::vector<std::string> Shown(const std::string& tag) {
    std::vector<std::string> out;
    for (const std::string& l : bridge_.TakeLines())
      if (l.rfind(tag, 0) == 0) out.push_back(l);
    return out;
  }

  // A sale of keyscript on this data root: employee 1 signs on, the steps
  // run, CASH ends it. What the terminal showed, then the receipt paper.
  std::string SaleOnRoot(const std::string& steps) {
    const KeyscriptRun run =
        KeyscriptOnRoot(root_.path(), "clock 2026-12-14 09:00\ndigits 1\nkey 40\n" + steps + "key 18\n");
    return run.shown + "\n--- receipt\n" + run.receipt;
  }

  TitledBridge bridge_;
};

}  // namespace plumore
