// The screen bridge: the engine's only way to the screen and to the state of
// the main window.
//
// It is split by role, one header each, and `Bridge` is all of them:
// - display (store/bridge_display.h): what the register shows, the
//   notification line, error and message boxes, the register area and the
//   touch keys;
// - questions (store/bridge_questions.h): boxes and prompts that wait for an
//   operator's answer;
// - time clock (store/bridge_timeclock.h): the clock in/out dialog;
// - screen openers (store/bridge_openers.h): the report, program and system
//   screens the engine and the reports open;
// - shell (store/bridge_shell.h): the main window's focus, modes, keys,
//   timers and screen saver; the shell's state is in store/shell_state.h.
//
// The free functions in the role headers are what the engine calls. They
// apply the rules the engine relies on: the handheld-order context answers
// at once and shows nothing; codes that show nothing are dropped; error and
// question texts are looked up and cut; the keep-notification bit, the
// notification lock, the no-box flag and the sale-list line count are kept;
// the function-list stack and the active touch-key copy are maintained.
// What is then left to show goes to the role of the installed Bridge that
// owns it, one virtual method per function.
//
// The roles' base methods are the immediate implementation: nothing is
// shown, questions answer "no", entries answer cancelled (-302), and there
// is no main window (no focus, no registration page, no timer). It serves
// the handheld-order context always and the own context until the GUI (or a
// ScriptBridge) is installed.
//
// Texts are the engine's single-byte code, NUL-terminated; results are
// written into caller buffers of the stated size and always terminated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/bridge_display.h"
#include "store/bridge_openers.h"
#include "store/bridge_questions.h"
#include "store/bridge_shell.h"
#include "store/bridge_timeclock.h"

struct remote_global;

// The whole screen: every role. An implementation overrides what it shows.
// The roles are virtual bases: an implementation may be put together from
// one class per role that derives from its role alone (the screen's
// GuiBridge), and a class derived from it still overrides any role's method.
class Bridge : public virtual DisplayRole,
               public virtual QuestionRole,
               public virtual TimeClockRole,
               public virtual ScreenOpenerRole,
               public virtual ShellRole {};

// Installs the implementation (nullptr restores the immediate one). A
// caller reaches it through its role: the role's free functions, or its
// accessor (DisplayFor, ScreenQuestions, ShellFor ...) for what they do not
// cover; the handheld-order context always reaches the immediate one.
void SetBridge(Bridge* bridge);

// Sets the dialog-open flag of the programmed data while a box of the bridge
// is open; nested boxes leave it as the outer box had it.
class BridgeDialog {
 public:
  BridgeDialog();
  ~BridgeDialog();
  BridgeDialog(const BridgeDialog&) = delete;
  BridgeDialog& operator=(const BridgeDialog&) = delete;

 private:
  uint8_t was_ = 1;
};

// What the layers above install: the numeric pad's input into the register
// (the immediate RegNumKeyProc feeds it) and the operation trace of the
// errors shown (code and the trace mark: 790 the notification line, 700 a
// box). Unset, a pad button does nothing and errors leave no trace.
using NumPadInput = void (*)(remote_global* ctx, int button);
void SetNumPadInput(NumPadInput input);
using ErrorTraceHook = void (*)(int code, int mark);
void SetErrorTraceHook(ErrorTraceHook hook);

// The time clock's engine side, which the clock in/out dialog calls: init
// fills the open dialog (0 or the error that keeps it from showing), choose
// applies a choice button (0, or an error already shown), save counts the
// punch on OK. The engine installs it (InstallEngineHooks);
// unset, init answers -302.
struct TmIOService {
  int (*init)() = nullptr;
  int (*choose)(int choice) = nullptr;
  int (*save)(remote_global* ctx, int choice) = nullptr;
};
void SetTmIOService(const TmIOService& service);
const TmIOService& GetTmIOService();

// Texts the implementations show.
// Error text of `code` (-1..-299; -304 and -500 as the error functions
// show them), at most 30 characters; "" for a code that has none.
void ErrorText(remote_global* ctx, int code, char* out, size_t size);
// Codes the error boxes show: -1..-299, -304 and -500.
bool ErrorShown(int code);
// The text of an error box: the error text, for -47 and -151 with the
// offline register (and port), which is then forgotten.
std::string ErrorBoxText(remote_global* ctx, int code);
// Title of the questions (display text 208, "NOTIFICATION" by default).
void QuestionTitle(char* out, size_t size);
// Question `desc` of the descriptor texts; for 232 with a value not 0 the
// value is put into its number field. Only one integer field is filled: the
// programmable text is never used as a format of its own.
void QuestionText(int desc, int value, char* out, size_t size);

// Seat numbers of item records.
void SaveGetSeatNum(uint8_t* seat, uint8_t value, uint8_t mode);
int CompSeatNum(uint8_t a, uint8_t b);
