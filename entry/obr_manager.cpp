/*
 * Raises the scan signal in the GUI thread, either directly or through a queued call.
 */
#include "entry/obr_manager.h"

#include <QThread>

QObr xObrManager;
uint8_t ubDallasIn = 0;

void EmitObrActive() {
  if (QThread::currentThread() == xObrManager.thread()) {
    emit xObrManager.ObrActive();
    return;
  }
  QMetaObject::invokeMethod(&xObrManager, [] { emit xObrManager.ObrActive(); }, Qt::QueuedConnection);
}
