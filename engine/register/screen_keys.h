// The register's side of the main window: the numeric pad and DONE, the
// numeric, CLEAR and cursor handlers, window keys and the main timer. The
// showing itself goes through the screen bridge (store/bridge.h).
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// A numeric pad button: digits, "00" and the point go to the entry
// (the point once per entry) and a finished sale is cleared at the first digit.
void RegNumBtnClick(remote_global* ctx, int button);
// The DONE key of the main window.
void RegDoneProcess(remote_global* ctx);

// Handlers of the numeric pad, CLEAR and the cursor keys.
int RegNumKeyProc(remote_global* ctx, key_event* ev);
int RegClearKeyProc(remote_global* ctx, key_event* ev);
int RegFuncCursorUp(remote_global* ctx, key_event* ev);
int RegFuncCursorDown(remote_global* ctx, key_event* ev);

void SendKeyEvent(int code, uint8_t click);
void SetMainTimer();
