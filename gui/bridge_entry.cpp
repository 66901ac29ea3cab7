// The entry and list functions of the screen's bridge: each builds its entry
// dialog without parent, sets it from the arguments, runs it modally and
// hands the value back in the caller's buffer.
#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/register/key_input.h"
#include "entry/dialog_services.h"
#include "devices/serial_rx.h"
#include "entry/input_char_dlg.h"
#include "entry/num_entry_dialog.h"
#include "entry/obr_manager.h"
#include "entry/popup_menu.h"
#include "entry/result_forms.h"
#include "entry/select_func_dlg.h"
#include "entry/text_conv.h"
#include "gui/gui_bridge.h"
#include "gui/tableservice/check_openers.h"
#include "gui/tableservice/check_transfer_dlg.h"
#include "store/input_rings.h"

namespace {

constexpr int kCancelled = -302;
constexpr int kManagerRequired = -32;
constexpr uint8_t kNumModeManager = 249;

// Engine text for a label or an entry field (no shortcut marks).
QString Plain(const char* text) { return toUniString2(text ? text : "", 0); }

// Engine text as the keypad takes it: one character per byte.
QString Bytes(const char* text) { return QString::fromLatin1(text ? text : ""); }

// The keypad's text (exactly its set length, not always terminated) into
// the caller's buffer, cut to fit and terminated.
void TakeText(InputCharDlg& dlg, char* out, size_t size) {
  unsigned char text[InputCharDlg::kTextSize + 1] = {};
  dlg.getString(text);
  const size_t n = std::min(strnlen(reinterpret_cast<const char*>(text), InputCharDlg::kTextSize), size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// "OBRSM" held for key entry while the keypad is open: a scanned code then
// goes to the keypad, not to the engine as a key. A keypad opened by a
// running key leaves the key holding it, so no waiting key runs inside it.
class KeyEntryHold {
 public:
  KeyEntryHold() : inKey_(ubObrSm == 2) { ubObrSm = 2; }
  ~KeyEntryHold() { ubObrSm = inKey_ ? 2 : 0; }
  KeyEntryHold(const KeyEntryHold&) = delete;
  KeyEntryHold& operator=(const KeyEntryHold&) = delete;

 private:
  const bool inKey_;
};

}  // namespace

void InstallNumEntryLinks() {
  NumEntryLinks links;
  // ObrActive is raised in the GUI thread (EmitObrActive queues it there),
  // so the handler runs where the dialog lives.
  links.connectScanner = [](Input_Num_Dlg* dlg) {
    return bool(QObject::connect(&xObrManager, &QObr::ObrActive, dlg, &Input_Num_Dlg::InputScanHandler,
                                 Qt::UniqueConnection));
  };
  links.disconnectScanner = [] { xObrManager.disconnect(); };
  links.releaseScanner = [] { ReleaseObrSm(); };
  SetNumEntryLinks(std::move(links));
}

int GuiQuestions::GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max,
                           int length, uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode) {
  Input_Num_Dlg dlg;
  dlg.setTitle(Plain(title));
  if (max != 0) dlg.setMaxValue(max);
  if (length != 0) dlg.setLineLength(length);
  if (min != 0) dlg.setMinValue(min);
  if (mode != 0) {
    dlg.setMode(mode);
    if (mode >= 254) dlg.setFirstZeroFlag(1);
  }
  if (dot != 0) {
    dlg.setDotFlag(dot);
    if (dot == Input_Num_Dlg::kFreePoints) dlg.setFirstZeroFlag(1);
  }
  if (scan != 0) dlg.setScanMode(1);
  if (echo != 0) dlg.setPasswordEcho(true);
  dlg.setValue(Plain(text));
  if (dlg.exec() == QDialog::Accepted) {
    dlg.getString(result, size);
    if (mode == kNumModeManager) text[0] = char(dlg.GetScanType());
    return 0;
  }
  if (mode != kNumModeManager) return kCancelled;
  // The manager password was asked with the mode-lock position in `dot`: a
  // close because the key was turned elsewhere (but VOID, X, Z) means the
  // manager is needed there.
  const uint8_t now = xComRgv[1];
  if (now == dot || now == Input_Num_Dlg::kLockVoid || now == Input_Num_Dlg::kLockX || now == Input_Num_Dlg::kLockZ)
    return kCancelled;
  return kManagerRequired;
}

int GuiQuestions::GetStrInput(const char* title, const char* text, char* result, size_t size, int length, uint8_t mode,
                           uint8_t caps, uint8_t double_size) {
  KeyEntryHold hold;
  InputCharDlg dlg;
  dlg.setTitle(Bytes(title));
  if (text != nullptr) dlg.setValue(Bytes(text));
  dlg.setLength(length);
  dlg.setMode(mode);
  dlg.setCapsFlag(caps);
  dlg.setDoubleFontFlag(double_size);
  if (dlg.exec() != QDialog::Accepted) return kCancelled;
  TakeText(dlg, result, size);
  return 0;
}

int GuiQuestions::GetAlphaText(remote_global*, char* text, size_t size, int length) {
  InputCharDlg dlg;
  dlg.setMode(InputCharDlg::kModeAlphaText);
  dlg.setTitle(Bytes(text));
  dlg.setLength(length);
  if (dlg.exec() == QDialog::Accepted) TakeText(dlg, text, size);
  return dlg.AlphaResult();
}

int GuiQuestions::GetItemList(uint16_t kind, uint16_t variant, uint16_t count, uint16_t source) {
  // The print path of another task can ask for a barcode format; widgets
  // live in the GUI thread only, so that asker gets no choice.
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return kCancelled;
  SelectFuncDlg dlg;
  dlg.kind = kind;
  if (variant != 0) dlg.variant = variant;
  if (count != 0) dlg.count = count;
  if (source != 0) dlg.source = source;
  dlg.SelectFunc_win_create();
  if (dlg.exec() != QDialog::Accepted) return kCancelled;
  return kind == SelectFuncDlg::kFuncKeys ? 0 : dlg.result;
}

void GuiOpeners::ShowDspInfo(const int* results, int count) {
  DspInfo dlg;
  dlg.CopyResults(results, count);
  dlg.exec();
}

int GuiOpeners::CreateProgress(unsigned long kind, uint8_t* file) {
  ProgressForm dlg;
  dlg.SetParameter(kind, file);
  return dlg.exec();
}

int GuiQuestions::GetDeposit(int32_t amounts[3]) { return RunDeposit(amounts); }

int GuiQuestions::GetChkTransRange() {
  CTranDlg dlg(nullptr, "CTranDlg", true, Qt::FramelessWindowHint);
  return dlg.exec() < 0 ? kCancelled : 0;
}

int GuiQuestions::DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                            uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y) {
  return ShowPopupMenu(count, title, entries, page_style, no_close, close_caption, width, x, y);
}
