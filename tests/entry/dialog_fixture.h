// A laid-out terminal (scripted screen, key path at rest) for the common
// dialogs, with their services back to the defaults and the shell flags
// clear, and helpers that run a modal dialog while a step drives it.
#pragma once
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "devices/card_reader.h"
#include "engine/register_fixture.h"
#include "entry/dialog_services.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/shell_state.h"

// Runs the event loop until `ready` holds; false after `ms`. The bound only
// ends a test that would hang: a loaded machine may take seconds for what
// takes milliseconds alone.
inline bool WaitFor(const std::function<bool()>& ready, int ms = 30000) {
  QElapsedTimer clock;
  clock.start();
  while (!ready()) {
    if (clock.elapsed() > ms) return false;
    QTest::qWait(5);
  }
  return true;
}

// The warnings Qt gives while it lives (timers touched from the wrong thread
// and the like).
class QtWarnings {
 public:
  QtWarnings() { previous_ = qInstallMessageHandler(&QtWarnings::Record); }
  ~QtWarnings() { qInstallMessageHandler(previous_); }
  QtWarnings(const QtWarnings&) = delete;
  QtWarnings& operator=(const QtWarnings&) = delete;
  static std::vector<std::string> Take() {
    std::lock_guard lock(mu_);
    return std::exchange(seen_, {});
  }
  // Taken warnings about a timer started or stopped from another thread.
  static int TimerThreadWarnings() {
    int n = 0;
    for (const std::string& w : Take()) n += w.find("Timers cannot be") != std::string::npos;
    return n;
  }

 private:
  static void Record(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    std::lock_guard lock(mu_);
    seen_.push_back(text.toStdString());
  }
  static inline std::mutex mu_;
  static inline std::vector<std::string> seen_;
  QtMessageHandler previous_ = nullptr;
};

class DialogTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    ResetServices();
    ubChkDallas = 0;
    xComRgv[0] = xComRgv[1] = 0;
    ubMacroStop = 0;
    Shell().SetDisplayBusy(0);
    SetDialogOpenFlag(false);
  }
  void TearDown() override {
    ResetServices();
    RegisterTest::TearDown();
  }

  // Runs the dialog's exec() with `step` run from its event loop; a dialog
  // that has not ended after `limitMs` (a hang, never a slow machine) is
  // rejected and the test fails.
  static int Run(QDialog& dialog, const std::function<void()>& step = {}, int limitMs = 30000) {
    if (step) QTimer::singleShot(0, &dialog, step);
    bool hung = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &dialog, [&] {
      hung = true;
      dialog.reject();
    });
    limit.start(limitMs);
    const int result = dialog.exec();
    EXPECT_FALSE(hung) << "the dialog did not end by itself";
    return result;
  }

  // Runs `then` from the dialog's event loop as soon as `ready` holds.
  static void When(QDialog& dialog, std::function<bool()> ready, std::function<void()> then) {
    if (ready()) {
      then();
      return;
    }
    QTimer::singleShot(2, &dialog, [&dialog, ready, then] { When(dialog, ready, then); });
  }

  // A key of the terminal's keyboard (1000 + function code) or a Qt key, as
  // the key scan hands it to the focused dialog.
  static void Key(QWidget* dialog, int code) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &press);
  }

  // The Dallas reader holds a key with no employee on it, and its ring one
  // empty record.
  static void DallasKeyWithoutEmployee() {
    Services().getDallasData = [](uint8_t* text) {
      std::memcpy(text, "00000000000000", 14);
      return 0;
    };
    Services().getDallasStruct = [](uint8_t* record) {
      std::memset(record, 0, kDallasRecLen);
      return 0;
    };
  }

  template <class W>
  static W* Child(QObject* dialog, const char* name) {
    W* w = dialog->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
};
