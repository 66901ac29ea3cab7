// The terminal's main window as the engine start-up makes it: the screen's
// bridge installed, the window "ZOQMAIN" constructed (start-up included),
// pxMainDialog set, the screen's hooks wired with it and the window shown.
// Tick(ms) moves the window's timers (key scan, key check, hand-off, mode
// changes) on by that time, without waiting for it.
#pragma once
#include <QTest>

#include "entry/dialog_fixture.h"
#include "gui/gui_bridge.h"
#include "gui/main_window.h"
#include "support/entry/timers.h"
#include "test_wiring.h"

class MainWindowTest : public DialogTest {
 protected:
  // Both keys: a cashier's key into the engine (code, digits) and a key
  // event to a widget (widget, key code).
  using DialogTest::Key;
  using RegisterTest::Key;

  void SetUp() override {
    DialogTest::SetUp();
    guiBridge_ = new GuiBridge;
    SetBridge(guiBridge_);
    BeforeWindow();
    win_ = new zoq9000Dialog(nullptr, "ZOQMAIN");
    pxMainDialog = win_;
    // Picture grabs take this window, as the terminal's wiring has them.
    WireTestScreens(win_);
    win_->show();
  }
  void TearDown() override {
    delete win_;
    win_ = nullptr;
    pxMainDialog = nullptr;
    SetBridge(nullptr);
    delete guiBridge_;
    guiBridge_ = nullptr;
    DialogTest::TearDown();
  }

  // Runs on the laid-out data root before the window is built: place here
  // what start-up reads (pictures, programmed records).
  virtual void BeforeWindow() {}

  // The window's timers and the single-shot timers, `ms` milliseconds on.
  void Tick(int ms) { AdvanceTimers(win_, ms); }

  // A widget of the window by object name (the test fails when it is missing).
  template <class T>
  T* Find(const char* name) {
    return Child<T>(win_, name);
  }

  zoq9000Dialog* win_ = nullptr;
  GuiBridge* guiBridge_ = nullptr;
};
