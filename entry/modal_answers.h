// Answers queued ahead for the modal dialogs, for a caller that is no
// operator (a test that reaches a dialog on the way to what it checks).
//
// While a ModalAnswers lives, each modal dialog that is shown (exec(), or
// open()/show() of a modal one) takes an answer: the head of the queue when
// it names this dialog, else a standing answer that names it. The dialog is
// built, filled and shown as always; the answer's act runs from the dialog's
// own event loop, as the first thing after it came up, and ends it through
// its buttons and keys as an operator would (the same slots run). A dialog no
// answer names is reported through Unexpected() and rejected, so that a
// wrong order ends instead of waiting for a press that never comes.
//
// A dialog is named by its class, a class it derives from, or its object
// name. GUI thread only; of several ModalAnswers the newest answers until it
// ends. With none, dialogs are left alone: the terminal never makes one.
#pragma once
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QDialog;

class ModalAnswers : public QObject {
 public:
  // Run in the dialog's event loop; may leave the dialog to end by itself.
  using Act = std::function<void(QDialog&)>;

  ModalAnswers();
  ~ModalAnswers() override;
  ModalAnswers(const ModalAnswers&) = delete;
  ModalAnswers& operator=(const ModalAnswers&) = delete;

  // The next modal dialog is `dialog`, answered by `act` (empty: left to end
  // by itself, or by what the caller does meanwhile).
  void Queue(const QString& dialog, Act act = {});
  // Every `dialog` shown while the queue's head names another (or the queue
  // is empty) is answered by `act`; with `when`, only a dialog it holds for.
  void Always(const QString& dialog, Act act = {}, std::function<bool(const QDialog&)> when = {});
  // Names of the queued answers no dialog has taken yet, in order.
  std::vector<QString> Pending() const;

  // True when `name` names the dialog.
  static bool Names(const QDialog& dialog, const QString& name);

 protected:
  // A modal dialog came up (it is shown, filled as its opener left it);
  // called before it takes its answer, and for an unexpected one too.
  virtual void Shown(QDialog& dialog) { (void)dialog; }
  // No answer names the dialog: `expected` names the queue's head (empty
  // when the queue is empty). The dialog is rejected after this returns.
  virtual void Unexpected(QDialog& dialog, const QString& expected) { (void)dialog, (void)expected; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Answer {
    QString dialog;
    Act act;
    std::function<bool(const QDialog&)> when;
  };
  void Take(QDialog& dialog);

  ModalAnswers* previous_;
  std::deque<Answer> queue_;
  std::vector<Answer> always_;
};
