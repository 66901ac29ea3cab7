// Bridge functions that are services rather than screens of the sale:
// child programs, the terminal's own address, the screen-capture commands
// of the print-screen key, the memory-allocation signal, and the openers of
// the aging test and the store folder choice.
//
// The engine-facing ones are declared in store/: SendMemAllocClose in
// bridge_shell.h, the journal report mask in bridge_openers.h, the seat
// helpers in bridge.h; the screen saver in
// gui/screen_saver.h; the scanner and Dallas-key signal in entry/obr_manager.h.
#pragma once
#include <QObject>
#include <atomic>
#include <cstdint>

struct remote_global;

// Tells the open memory allocation dialog that an allocation arrived from
// the network: SendEvent stores the result code in slAllocErrCode and emits
// EventSignal() in the calling task (receivers of the GUI thread get it
// queued).
class QEventPost : public QObject {
  Q_OBJECT

 public slots:
  void SendEvent(long code);

 signals:
  void EventSignal();
};

extern QEventPost xEventMessenger;
extern std::atomic<int32_t> slAllocErrCode;

// Runs `program` with those of the arguments a1..a5 that are neither null
// nor empty, in their order, never through a shell, and waits
// for it at most ten seconds (then it is stopped). 0 when it ran and ended;
// 1 when it could not start or was still running at the time-out.
int qt_system(const char* program, const char* a1, const char* a2, const char* a3, const char* a4,
              const char* a5);

// The terminal's own IPv4 address as dotted text in `address` (40 bytes,
// cleared first; empty when the interface has no address). 0, or 1 when
// the interface ("net.interface", default "eth0") does not exist.
int GetOwnIPAddress(char* address);

// Print-screen commands. A capture writes the screen as a PNG file named
// from the clock ("%04d%02d%02d%02d%02d%02d.png") in the capture folder and
// shows its name; the program of setting "capture.fbshot" (default
// "/usr/bin/fbshot") takes the picture when it is there, with the path as
// its only argument. Delete and copy show the capture box, which does the
// work. Each returns when its box has closed; GUI thread.
int DoScreenCapture();
void DoCaptureFileDel();
// where 1 the SD card, 2 the USB stick; 0 (another value opens no box).
int DoCaptureFileCopy(int where);
// The print-screen key's action `code` (1 capture, 2 delete all, 3 copy to
// SD, 4 screen saver, 5 copy to USB), from any task: it runs in the GUI
// thread; a key that arrives while an action runs is dropped. For
// SetPrtScreenAction (devices/device_layer.h).
void PrtScreenAction(int code);

// The aging test of the self tests.
void agingtest();
// The store folder choice for a backup on medium `kind` (0 SD, 1 USB):
// 0 when chosen, -1 when closed.
int SelectStoreName(remote_global* ctx, unsigned char kind);
