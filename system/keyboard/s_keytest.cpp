/*
 * Paints a picture of the keyboard and recolours a key's button once its position turns up in
 * g_slKey. KeyTestForm does the work; S_KeyTest and S_KeyTest2 just hand it a size, a title and
 * their file-level tables. The constructor builds the widgets and ends in init(), which fills the
 * tables and starts the timer, and from then on keypress() looks at g_slKey at each tick. Touches
 * lead to AskEnd(), and done() stops the timer and clears g_slKey.
 */
#include "system/keyboard/s_keytest.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/register/key_input.h"
#include "entry/fonts.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/sys_cfg.h"
#include "system/hwtest/hw_tests.h"
#include "store/func_list.h"
#include "system/keyboard/key_colours.h"

namespace {

// The tables of whichever test is open: the key buttons in screen order, row
// by row, and the key position (less one) each column-by-column slot shows.
QPushButton* px_btn1[160];
uint8_t g_ubkeyTest1[160];
QPushButton* px_btn2[90];
uint8_t g_ubkeyTest2[90];

constexpr int kKeyW = 50, kKeyH = 45;
// These values lie above the largest key position, 160, so one g_slKey value cannot mean both a
// key and a lock position.
constexpr int kModeFirst = 193, kModeLast = 199;  // VOID .. S
constexpr const char* apubModeText[] = {"MODE : VOID", "MODE : OFF", "MODE : REG", "MODE : X",
                                        "MODE : Z",    "MODE : P",   "MODE : S"};
constexpr const char* kExitQuestion = "DO YOU WANT EXIT KEYBOARD TEST?";

}  // namespace

KeyTestForm::KeyTestForm(const Form& form, QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags, MacroHold::End::kAsFound), form_(form), cols_(form.cols), rows_(form.rows), px_btn(form.buttons),
      g_ubkeyTest(form.positions) {
  setObjectName(QString::fromLatin1(name ? name : form.name));
  setModal(modal);
  frame3 = new QFrame(this);
  frame3->setObjectName("frame3");
  frame3->setGeometry(0, 0, 800, 480);
  frame3->setFrameShape(QFrame::StyledPanel);
  frame3->setFrameShadow(QFrame::Raised);
  frame3->setLineWidth(0);
  // A plain frame, not a group box: a touch between the keys must reach the
  // dialog's own press handler.
  buttonGroup1 = new QFrame(frame3);
  buttonGroup1->setObjectName("buttonGroup1");
  buttonGroup1->setGeometry(form.groupX, form.groupY, form.groupW, form.groupH);
  buttonGroup1->setFrameShape(QFrame::Box);
  buttonGroup1->setLineWidth(1);
  group_ = new QButtonGroup(this);
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= cols_; ++c) {
      // Buttons count along the rows while key positions count down the columns. On the 160-key
      // form row 2, column 2 gives n = 18 and group id 17.
      const int n = cols_ * (r - 1) + c;
      auto* b = new QPushButton(buttonGroup1);
      b->setObjectName(QString("pushButton%1").arg(n));
      b->setGeometry(kKeyW * (c - 1), 1 + kKeyH * (r - 1), kKeyW, kKeyH);
      b->setFocusPolicy(Qt::NoFocus);
      b->setAutoDefault(false);
      b->setCheckable(false);
      group_->addButton(b, n - 1);
    }
  textLabel1 = new QLabel(frame3);
  textLabel1->setObjectName("textLabel1");
  textLabel1->setGeometry(10, 0, form.titleW, 24);
  textLabel1->setFont(VeraMono(14));
  textLabel2 = new QLabel(frame3);
  textLabel2->setObjectName("textLabel2");
  textLabel2->setGeometry(600, 0, 200, 24);
  textLabel2->setFont(VeraMono(14));
  // Has to run before init(): it blanks the button and label texts, and init() then writes the
  // feed captions and the mode label.
  languageChange();
  resize(minimumSizeHint().expandedTo(QSize(800, 480)));
  connect(group_, &QButtonGroup::idClicked, this, &KeyTestForm::buttonGroup1_clicked);
  timer_.setParent(this);
  timer_.setObjectName("KeyTest_poll");
  connect(&timer_, &QTimer::timeout, this, &KeyTestForm::keypress);
  init();
}

KeyTestForm::~KeyTestForm() {
  timer_.stop();
  // The button table is file-level and outlives the form, so its pointers are cleared before the
  // buttons go.
  std::memset(px_btn, 0, sizeof(QPushButton*) * size_t(cols_ * rows_));
}

void KeyTestForm::languageChange() {
  setWindowTitle("Form1");
  for (QAbstractButton* b : group_->buttons()) b->setText(QString());
  textLabel1->setText(form_.title);
  textLabel2->setText(QString());
}

void KeyTestForm::init() {
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= cols_; ++c) {
      const int n = cols_ * (r - 1) + c;
      px_btn[n - 1] = static_cast<QPushButton*>(group_->button(n - 1));
    }
  textLabel2->setText("MODE :");
  const bool journal = xSysCfg.ubJournal != 0;
  for (int j = 0; j < cols_ * rows_; ++j) {
    // The feed keys are painted and captioned here once; keypress() passes over them, the second
    // one only when a journal is configured.
    if (j == 0) {
      SetButtonColour(px_btn[j], kKeyFeed);
      px_btn[j]->setText("RECT\nFEED");
    } else if (j == 1 && journal) {
      SetButtonColour(px_btn[j], kKeyFeed);
      px_btn[j]->setText("DETL\nFEED");
    } else {
      SetButtonColour(px_btn[j], kKeyUntested);
    }
  }
  std::memset(g_ubkeyTest, 0, size_t(cols_ * rows_));
  // Each slot gets its own index, so key position p is found in slot p - 1.
  for (int c = 1; c <= cols_; ++c)
    for (int r = 1; r <= rows_; ++r) g_ubkeyTest[rows_ * (c - 1) + (r - 1)] = uint8_t(rows_ * (c - 1) + (r - 1));
  // The test starts with no key pressed: a position the scan delivered
  // before it opened would mark a key nobody pressed here.
  g_slKey = 0;
  timer_.start(10);
  GetMicomSts(0);  // the controller answers with the mode-lock position
}

// Looks up the slot holding p - 1 and turns its column and row into a screen index. On the 160-key
// form position 12 is slot 11, column 2, row 2, so j = 16 * 1 + 1 = 17. g_slKey is not cleared, so
// a value that stays just repaints the same button.
void KeyTestForm::keypress() {
  const int p = g_slKey;
  if (p >= 1 && p <= cols_ * rows_) {
    const bool journal = xSysCfg.ubJournal != 0;
    for (int c = 1; c <= cols_; ++c)
      for (int r = 1; r <= rows_; ++r) {
        if (g_ubkeyTest[rows_ * (c - 1) + (r - 1)] != p - 1) continue;
        const int j = cols_ * (r - 1) + (c - 1);
        if (j == 0 || (j == 1 && journal)) continue;
        SetButtonColour(px_btn[j], kKeyFeed);
      }
  }
  // 195, for example, picks entry 2, the REG text.
  if (p >= kModeFirst && p <= kModeLast) textLabel2->setText(apubModeText[p - kModeFirst]);
}

// Does the mapping of keypress() by arithmetic, without the position table; null for a position
// outside the keyboard.
QPushButton* KeyTestForm::keyButton(int position) const {
  if (position < 1 || position > cols_ * rows_) return nullptr;
  const int c = (position - 1) / rows_ + 1, r = (position - 1) % rows_ + 1;
  return static_cast<QPushButton*>(group_->button(cols_ * (r - 1) + (c - 1)));
}

void KeyTestForm::buttonGroup1_clicked(int) { AskEnd(); }

void KeyTestForm::mousePressEvent(QMouseEvent* event) {
  event->accept();
  AskEnd();
}

void KeyTestForm::keyPressEvent(QKeyEvent* event) { event->accept(); }

void KeyTestForm::AskEnd() {
  doTouchBuzzer();
  uint8_t answer = 0;
  AreUSureWithMsg(kExitQuestion, 0, &answer, 0);
  // Only the answer 1 ends the test; accept() leads to done(), which stops the poll.
  if (answer == 1) accept();
}

void KeyTestForm::done(int result) {
  timer_.stop();
  g_slKey = 0;
  EntryDialog::done(result);
}

// The frame fits the keys exactly: 16 columns of 50 make 800, 10 rows of 45 make 450.
S_KeyTest::S_KeyTest(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : KeyTestForm({"S_KeyTest", 16, 10, 0, 30, 800, 450, 310, "KEYBOARD TEST (160 key)", px_btn1, g_ubkeyTest1},
                  parent, name, modal, flags) {}

S_KeyTest2::S_KeyTest2(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : KeyTestForm({"S_KeyTest2", 15, 6, 20, 90, 750, 272, 300, "KEYBOARD TEST (90 key)", px_btn2, g_ubkeyTest2},
                  parent, name, modal, flags) {}

namespace hwtest {

// Returns when the test is closed, or at once for a type that is neither of the two.
void RunKeyboardTest(QWidget* parent, int keyboardType) {
  if (keyboardType == kKbdKind160) {
    S_KeyTest test(parent, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
    test.exec();
  } else if (keyboardType == kKbdKind90) {
    S_KeyTest2 test(parent, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
    test.exec();
  }
}

}  // namespace hwtest
