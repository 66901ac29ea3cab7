// The touch function-list stack of a register context: the list keys, the
// captions of a list's keys and the main window's side of the stack.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// Captions (40 x stride bytes), styles and size classes of one list: 300 the
// context's current list, 0..199 KEYLNK record list + 1. 0 or -51.
int FillFuncList(remote_global* ctx, int list, char* captions, int stride, uint8_t* styles, uint8_t* size_classes,
                 int base);

int RegFuncFuncList(remote_global* ctx, key_event* ev);
int RegFuncPrevList(remote_global* ctx, key_event* ev);
int RegFuncNextList(remote_global* ctx, key_event* ev);
void ClrFuncListVars(remote_global* ctx, int all);
// Current list number of a context's stack (0 at the base).
int CurrentFuncList(const remote_global* ctx);

// Touch keys and function lists. 0, -5 when the stack is full, -51 for a
// list that does not exist.
int SetFunclistLevel(remote_global* ctx, int list, uint8_t keep);
int ChangeFuncListLevel(remote_global* ctx, int list, uint8_t keep);
void SetKbdOverlay(remote_global* ctx, uint16_t list);

// Main-window side of the list stack: the bridge functions unless a view is
// installed (tests record the calls).
struct FuncListView {
  void (*change_level)(remote_global* ctx, int level, int list) = nullptr;  // ChangeFuncListLevel
  void (*set_level)(remote_global* ctx, int list) = nullptr;               // SetFunclistLevel
  void (*redraw)(remote_global* ctx) = nullptr;                            // redraw the 40 touch keys
};
void SetFuncListView(const FuncListView& view);
