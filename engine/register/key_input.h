// Key input: turning key presses into key events and feeding them from the
// hardware key message queue (the queues themselves are in
// store/input_rings.h).
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// Kinds of InputManager.
enum InputKind : int {
  IK_MAIN_KEY = 0,    // a fixed key of the main screen, key = position 1..40
  IK_NUMPAD = 1,      // the numeric pad, key = 0-9, 20 '.', 40 "00", 30 CLEAR
  IK_LIST_KEY = 2,    // a touch function-list key, arg = list, key = position
  IK_CODE = 3,        // key = the code itself, arg = data (sub-code of 1002)
  IK_FUNC = 4,        // a function code
  IK_MACRO = 5,       // a function code from macro playback
};

// Runs the next hand-off code's bookkeeping: takes it into ubDelayStart
// and starts the main timer.
void GetEventBuff();

// 0: ev holds an event to dispatch; 1: the key only changed the entry;
// -51 the entry overflowed (cleared); -302 refused during macro playback.
int InputManager(remote_global* ctx, key_event* ev, int kind, int arg, int key);

// Key code at a physical keyboard position (1..160) of a keyboard level
// (counted from 0); a PLU key comes back as 1002 with the position in text.
int GetKeyLoc(int level, int position, char* text);
// Position 1..160 of the latest key GetKeyLoc mapped; the text keypad places
// its own characters on the keyboard by it.
extern int xAlphaOverlay;

// The last position the key scan passed on: a key position 1..160 or a
// mode-lock position 193..199 (0xC1..0xC7). Card track, Dallas key and
// controller version reports leave it alone; the scan never clears it. The
// dialogs that wait for a physical key read it from a timer of their own and
// set it to 0 when done. GUI thread only.
extern int32_t g_slKey;

void PutMsgQueue(int scan, const uint8_t* data, int flag);

// One 10 ms keyboard pass of the GUI task; scan codes come from the
// keyboard controller stand-in.
void KeyScanEtc(remote_global* ctx);
// Whether the key scan has nothing to do until a new scan code comes: none
// waits at the controller, the message queue is empty, no key waits for the
// key check and no mode-lock turn is held back.
bool KeyScanQuiet(const remote_global* ctx);
void ProcessModeKey(int mode);
// What a turn of the mode lock to `mode` does now. In a sale (a part-paid
// one too) or while a dialog has the focus the mode stays: a turn back to
// the mode the register stands in changes nothing (kModeTurnSame), any
// other asks for the lock to come back (kModeTurnRefused). After a latched
// printer error the next turn is taken (kModeTurnTaken).
enum ModeTurn { kModeTurnTaken, kModeTurnSame, kModeTurnRefused };
ModeTurn JudgeModeTurn(remote_global* ctx, int mode);
// The main window's key check: dispatches the hardware key that the key
// scan left pending (consuming its queue entry). The dispatch result, or 0.
int DispatchPendingKey(remote_global* ctx);
