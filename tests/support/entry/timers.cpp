// The Qt timers of a screen moved on by the test.
#include "support/entry/timers.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimerEvent>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Due {
  QPointer<QObject> owner;
  int id = 0;
  long long at = 0;  // when it fires, in ms from the start of the advance
  bool seen = false;
};

// What owns the timers looked at: root and what is under it, and the
// single-shot timers, which the event dispatcher holds.
std::vector<QObject*> Owners(QObject* root, QAbstractEventDispatcher* dispatcher) {
  std::vector<QObject*> owners;
  if (root != nullptr) {
    owners.push_back(root);
    for (QObject* o : root->findChildren<QObject*>()) owners.push_back(o);
  }
  for (QObject* o : dispatcher->children())
    if (std::strcmp(o->metaObject()->className(), "QSingleShotTimer") == 0) owners.push_back(o);
  return owners;
}

// Takes in the timers started since the last look (due from `now` on, or
// when the real clock has them at the first look) and drops those gone.
void Refresh(QObject* root, QAbstractEventDispatcher* dispatcher, std::vector<Due>& due, long long now, bool first) {
  for (Due& d : due) d.seen = false;
  for (QObject* owner : Owners(root, dispatcher)) {
    for (const QAbstractEventDispatcher::TimerInfo& t : dispatcher->registeredTimers(owner)) {
      auto it = std::find_if(due.begin(), due.end(), [&](const Due& d) { return d.owner == owner && d.id == t.timerId; });
      if (it != due.end()) {
        it->seen = true;
        continue;
      }
      const long long at = first ? std::max(0, dispatcher->remainingTime(t.timerId)) : now + std::max(1, t.interval);
      due.push_back({owner, t.timerId, at, true});
    }
  }
  due.erase(std::remove_if(due.begin(), due.end(), [](const Due& d) { return !d.seen || d.owner.isNull(); }),
            due.end());
}

// What one turn of the event loop does, without waiting: the posted events,
// the window system's and the deferred deletes.
void Turn() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

void AdvanceTimers(QObject* root, int ms) {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;
  QPointer<QObject> alive(root);
  std::vector<Due> due;
  Refresh(root, dispatcher, due, 0, true);
  for (;;) {
    auto next = std::min_element(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    if (next == due.end() || next->at > ms) break;
    const long long now = next->at;
    QPointer<QObject> owner = next->owner.data();
    const int id = next->id;
    due.erase(next);  // taken in anew below while it still runs
    QTimerEvent event(id);
    QCoreApplication::sendEvent(owner, &event);
    Turn();
    if (root != nullptr && alive.isNull()) break;
    // A timer that runs on (repeating, or started anew under the same id) is
    // next due one interval after this firing.
    if (!owner.isNull())
      for (const QAbstractEventDispatcher::TimerInfo& t : dispatcher->registeredTimers(owner))
        if (t.timerId == id) due.push_back({owner, id, now + std::max(1, t.interval), true});
    Refresh(root, dispatcher, due, now, false);
  }
  Turn();
}
