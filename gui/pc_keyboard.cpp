/*
 * Turns chosen PC keys into scans for the keyboard controller. The event filter looks a key up in
 * a constant table; a mode-lock entry carries its own scan code, while a function entry is first
 * searched for in the current keyboard map and sent as a position. Both routes end in
 * MicomPushScan.
 */
#include "gui/pc_keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <iterator>

#include "devices/micom_ctl.h"
#include "platform/micom.h"
#include "store/context.h"
#include "store/defaults/func_codes.h"
#include "store/func_list.h"
#include "store/record_files.h"

namespace {

// F4 is left to the window: it asks for the touch calibration.
constexpr PcKey kPcKeys[] = {
    {Qt::Key_V, true, 0xC1, 0, "Alt+V", "mode lock VOID"},
    {Qt::Key_O, true, 0xC2, 0, "Alt+O", "mode lock OFF"},
    {Qt::Key_R, true, 0xC3, 0, "Alt+R", "mode lock REG"},
    {Qt::Key_X, true, 0xC4, 0, "Alt+X", "mode lock X"},
    {Qt::Key_Z, true, 0xC5, 0, "Alt+Z", "mode lock Z"},
    {Qt::Key_P, true, 0xC6, 0, "Alt+P", "mode lock P"},
    {Qt::Key_S, true, 0xC7, 0, "Alt+S", "mode lock S"},
    {Qt::Key_Delete, false, 0, fc::kClear, "Delete", "CLEAR"},
    {Qt::Key_F1, false, 0, fc::kSubtotal, "F1", "SUBTOTAL"},
    {Qt::Key_F2, false, 0, fc::kCash, "F2", "CASH"},
    {Qt::Key_F3, false, 0, fc::kDone, "F3", "DONE"},
    {Qt::Key_F5, false, 0, fc::kReceipt, "F5", "RECEIPT"},
    {Qt::Key_F6, false, 0, fc::kNoSale, "F6", "NO SALE"},
    {Qt::Key_F7, false, 0, fc::kCancel, "F7", "CANCEL"},
    {Qt::Key_F8, false, 0, fc::kVoidItem, "F8", "VOID ITEM"},
    {Qt::Key_F9, false, 0, fc::Employee(1), "F9", "EMPLOYEE 1 (sign-on)"},
    {Qt::Key_F10, false, 0, fc::kXTime, "F10", "X/TIME"},
    {Qt::Key_F11, false, 0, fc::kPluFn, "F11", "PLU"},
    {Qt::Key_F12, false, 0, fc::kErrCorr, "F12", "ERR.CORR."},
};

constexpr ModeLockPosition kModeLock[] = {
    {0xC1, "VOID"}, {0xC2, "OFF"}, {0xC3, "REG"}, {0xC4, "X"}, {0xC5, "Z"}, {0xC6, "P"}, {0xC7, "S"},
};

const PcKey* Find(const QKeyEvent& e) {
  // Alt has to match exactly: V without Alt stays a plain letter, and Alt+F1 matches no entry.
  const bool alt = e.modifiers() & Qt::AltModifier;
  if (e.modifiers() & Qt::ControlModifier) return nullptr;
  for (const PcKey& k : kPcKeys)
    if (k.key == e.key() && k.alt == alt) return &k;
  return nullptr;
}

// F1 to F3 are the text keypad's own keys (its pages and DOUBLE) while it
// is the open dialog.
bool KeypadKey(const QKeyEvent& e) {
  if (e.key() != Qt::Key_F1 && e.key() != Qt::Key_F2 && e.key() != Qt::Key_F3) return false;
  const QWidget* open = QApplication::activeModalWidget();
  return open != nullptr && open->inherits("InputCharDlg");
}

}  // namespace

const PcKey* PcKeyTable(size_t* count) {
  if (count) *count = std::size(kPcKeys);
  return kPcKeys;
}

const ModeLockPosition* ModeLockPositions(size_t* count) {
  if (count) *count = std::size(kModeLock);
  return kModeLock;
}

// Position 0, the answer of KeyboardPosition for a function that is not mapped, falls out here and
// pushes nothing.
void PressKeyboardKey(int position) {
  if (position >= 1 && position <= kKbdSlots) MicomPushScan(uint8_t(position));
}

// The controller's lock position is set before the scan is pushed, so it is already in place when
// the scan is queued.
void TurnModeLock(uint8_t scan) {
  if (scan < 0xC1 || scan > 0xC7) return;
  MicomSetModeLock(scan);
  MicomPushScan(scan);
}

int KeyboardPosition(uint16_t function) {
  const remote_global* ctx = GetECRpxgp();
  // Levels count from 1 and records from 0: level 3 reads record 2, and level 0 reads record 0
  // just as level 1 does.
  const int level = ctx->ubKbdLevel ? ctx->ubKbdLevel - 1 : 0;
  rkbd_lnk map;
  // Function 0 is refused up front because it would match the first slot that holds 0.
  if (function == 0 || GetFileRec(F_RKBDLNK, uint16_t(level), 1, &map) != 1) return 0;
  // The lowest position wins when a function sits on several keys.
  for (int p = 0; p < kKbdSlots; ++p)
    if (map.uwKeyCode[p] == function) return p + 1;
  return 0;
}

bool PcKeyboard::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const PcKey* k = Find(*key);
  if (k == nullptr || KeypadKey(*key)) return QObject::eventFilter(watched, event);
  // One press is one key of the terminal: releases and repeats are swallowed.
  if (type == QEvent::KeyPress && !key->isAutoRepeat()) {
    // A function without a position presses nothing, yet the PC key is still swallowed below.
    if (k->scan) TurnModeLock(k->scan);
    else PressKeyboardKey(KeyboardPosition(k->function));
  }
  return true;
}
