#include "entry/modal_answers.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <utility>

namespace {
ModalAnswers* g_answers = nullptr;
}  // namespace

ModalAnswers::ModalAnswers() : previous_(g_answers) {
  g_answers = this;
  QCoreApplication::instance()->installEventFilter(this);
}

ModalAnswers::~ModalAnswers() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  if (g_answers == this) g_answers = previous_;
}

void ModalAnswers::Queue(const QString& dialog, Act act) { queue_.push_back({dialog, std::move(act), {}}); }

void ModalAnswers::Always(const QString& dialog, Act act, std::function<bool(const QDialog&)> when) {
  always_.push_back({dialog, std::move(act), std::move(when)});
}

std::vector<QString> ModalAnswers::Pending() const {
  std::vector<QString> names;
  for (const Answer& a : queue_) names.push_back(a.dialog);
  return names;
}

bool ModalAnswers::Names(const QDialog& dialog, const QString& name) {
  return dialog.objectName() == name || dialog.inherits(name.toLatin1().constData());
}

bool ModalAnswers::eventFilter(QObject* watched, QEvent* event) {
  // The show of a window, as show() sends it (not the window system's).
  if (this == g_answers && event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog != nullptr && dialog->isWindow() && dialog->isModal()) Take(*dialog);
  }
  return false;
}

void ModalAnswers::Take(QDialog& dialog) {
  Shown(dialog);
  Act act;
  if (!queue_.empty() && Names(dialog, queue_.front().dialog)) {
    act = std::move(queue_.front().act);
    queue_.pop_front();
  } else {
    const Answer* standing = nullptr;
    for (const Answer& a : always_) {
      if (Names(dialog, a.dialog) && (!a.when || a.when(dialog))) {
        standing = &a;
        break;
      }
    }
    if (standing == nullptr) {
      Unexpected(dialog, queue_.empty() ? QString() : queue_.front().dialog);
      // done() of the dialog itself, not reject(): a dialog may refuse to
      // be rejected while its work runs.
      QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(QDialog::Rejected); });
      return;
    }
    act = standing->act;
  }
  // The dialog's exec() starts its event loop after the show: the act runs
  // first thing in it.
  if (act) QTimer::singleShot(0, &dialog, [&dialog, act = std::move(act)] { act(dialog); });
}
