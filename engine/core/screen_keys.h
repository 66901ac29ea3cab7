// The engine's side of the main window: the numeric pad and DONE, the
// touch-key list stack, the numeric, CLEAR and cursor handlers, screens that
// hold the key queue, window keys and the main timer. The showing itself
// goes through the screen bridge (store/bridge.h).
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// A numeric pad button: digits, "00" and the point go to the entry
// (the point once per entry) and a finished sale is cleared at the first digit.
void RegNumBtnClick(remote_global* ctx, int button);
// The DONE key of the main window.
void RegDoneProcess(remote_global* ctx);

// The table map. While it is open (kept in memory only, so that a crash
// leaves nothing behind) it is not opened again: -302 at once.
int OpenTableInfo(key_event* ev, int flag);
bool TableMapOpen();
int XTimeDisplayMain();

// Touch keys and function lists. 0, -5 when the stack is full, -51 for a
// list that does not exist.
int SetFunclistLevel(remote_global* ctx, int list, uint8_t keep);
int ChangeFuncListLevel(remote_global* ctx, int list, uint8_t keep);
void SetKbdOverlay(remote_global* ctx, uint16_t list);

// Handlers of the numeric pad, CLEAR and the cursor keys.
int RegNumKeyProc(remote_global* ctx, key_event* ev);
int RegClearKeyProc(remote_global* ctx, key_event* ev);
int RegFuncCursorUp(remote_global* ctx, key_event* ev);
int RegFuncCursorDown(remote_global* ctx, key_event* ev);

void SendKeyEvent(int code, uint8_t click);
void SetMainTimer();
