// Work another task hands to an object of the GUI thread (widgets and
// timers may be touched only there).
#pragma once
#include <QMetaObject>
#include <QObject>
#include <QThread>

// Runs `work` in the thread of `owner`: at once when already there, else
// queued, in the order asked; a queued call dies with `owner`.
template <class Work>
void InGuiThread(QObject* owner, Work work) {
  if (QThread::currentThread() == owner->thread()) work();
  else QMetaObject::invokeMethod(owner, work, Qt::QueuedConnection);
}
