// Drives the modal dialogs a bridge function opens, as an operator would:
// each step runs when a dialog other than a message box becomes the active
// modal window (again); message boxes (ConfirmDlg) are read and closed.
#pragma once
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "entry/message_box.h"

class ModalDriver {
 public:
  using Step = std::function<void(QDialog&)>;
  explicit ModalDriver(std::vector<Step> steps = {}) : steps_(std::move(steps)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start(2);
  }

  std::vector<std::string> boxes;  // text of each message box seen
  bool hung = false;               // a dialog stood past the limit and was rejected
  size_t stepsRun() const { return next_; }

 private:
  void Poll() {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d == nullptr || d != current_) {
      current_ = d;
      clock_.start();
      if (d == nullptr) return;
      // The action runs outside this poll: a dialog it opens in turn runs
      // its own event loop, in which the poll must go on.
      if (qobject_cast<ConfirmDlg*>(d)) {
        auto* text = d->findChild<QLabel*>("Confirm_content_label");
        boxes.push_back(text ? text->text().toStdString() : std::string());
        if (auto* close = d->findChild<QPushButton*>("Confirm_button_close"))
          QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
      } else if (next_ < steps_.size()) {
        QTimer::singleShot(0, d, [this, d, i = next_++] { steps_[i](*d); });
      }
    } else if (clock_.elapsed() > 30000) {  // hung, not slow
      hung = true;
      d->reject();
    }
  }

  std::vector<Step> steps_;
  size_t next_ = 0;
  QTimer poll_;
  QPointer<QDialog> current_;
  QElapsedTimer clock_;
};

// Clicks the dialog's buttons of these object names in turn.
inline void ClickAll(QDialog& d, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    auto* b = d.findChild<QPushButton*>(name);
    if (b == nullptr) {
      ADD_FAILURE() << "no button " << name;
      return;
    }
    QTest::mouseClick(b, Qt::LeftButton);
  }
}
