// The keyboard tests of the hardware test menu: a picture of the physical
// keyboard, one button per key position laid out in the keyboard's columns
// and rows. A key pressed on the keyboard turns its button blue for good;
// the title strip shows the position of the mode lock. The test polls
// g_slKey every 10 ms and starts with no key pressed: a position left there
// from before the test opened is not counted. A touch anywhere asks whether
// to end the test; no key ends it. Nothing is stored. GUI thread only.
//
// S_KeyTest is the 160-key keyboard (16 columns of 10), S_KeyTest2 the
// 90-key one (15 columns of 6); both are one design.
#pragma once
#include "entry/macro_hold.h"
#include <QTimer>
#include <cstdint>

class QButtonGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPushButton;

class KeyTestForm : public EntryDialog {
  Q_OBJECT

 public:
  ~KeyTestForm() override;

  int columns() const { return cols_; }
  int rows() const { return rows_; }
  // The button showing key position `position` (1..columns x rows).
  QPushButton* keyButton(int position) const;

 public slots:
  virtual void init();
  virtual void keypress();
  virtual void buttonGroup1_clicked(int id);
  virtual void languageChange();

 public:
  // Every way out stops the poll and forgets the last key position; the base
  // gives the macro hold back as it was.
  void done(int result) override;

 protected:
  // The form of one keyboard; `buttons` and `positions` are the test's
  // tables of columns x rows entries.
  struct Form {
    const char* name;  // dialog object name when the caller gives none
    int cols, rows;
    int groupX, groupY, groupW, groupH;
    int titleW;
    const char* title;
    QPushButton** buttons;
    uint8_t* positions;
  };
  KeyTestForm(const Form& form, QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);

  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void AskEnd();

  Form form_;
  int cols_, rows_;
  QFrame* frame3;
  QFrame* buttonGroup1;
  QButtonGroup* group_;
  QLabel* textLabel1;
  QLabel* textLabel2;
  QPushButton** px_btn;        // the test's button table, screen order
  uint8_t* g_ubkeyTest;        // the test's position table, column by column
  QTimer timer_;
};

class S_KeyTest : public KeyTestForm {
  Q_OBJECT
 public:
  explicit S_KeyTest(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                     Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
};

class S_KeyTest2 : public KeyTestForm {
  Q_OBJECT
 public:
  explicit S_KeyTest2(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                      Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
};
