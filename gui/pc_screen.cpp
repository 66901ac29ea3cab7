/*
 * Supplies the PC link with a copy of the main window's pixels. The installed callback draws in
 * the window's own thread, as widgets require, and reports false when there is no window.
 */
#include "gui/pc_screen.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <cstring>

#include "engine/net/pc_upload.h"
#include "gui/main_window.h"

namespace {

// The window drawn at the top left of a black 800 x 480 picture, 16 bits a
// pixel.
bool GrabMainWindow(uint16_t* pixels) {
  zoq9000Dialog* window = pxMainDialog.load();
  if (window == nullptr) return false;
  bool grabbed = false;
  auto work = [&grabbed, pixels] {
    // The pointer is read again because the window may have gone while the call was queued.
    zoq9000Dialog* w = pxMainDialog.load();
    if (w == nullptr) return;
    QImage picture(kPcScreenWidth, kPcScreenHeight, QImage::Format_RGB16);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, w->grab());
    painter.end();
    for (int y = 0; y < kPcScreenHeight; ++y)
      std::memcpy(pixels + size_t(y) * kPcScreenWidth, picture.constScanLine(y), size_t(kPcScreenWidth) * 2);
    grabbed = true;
  };
  // A blocking call to one's own thread would deadlock, so that case runs directly. Blocking also
  // keeps the captured locals alive.
  if (QThread::currentThread() == window->thread()) work();
  else QMetaObject::invokeMethod(window, work, Qt::BlockingQueuedConnection);
  return grabbed;
}

}  // namespace

void InstallPcScreenGrab() { SetPcScreenGrab(GrabMainWindow); }
