// ADD CHECK: several stored guest checks combined into one payment. The
// checks go into the context's combined-check list; tendering closes them
// (CloseCombineChks).
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct check_head;

inline constexpr int kAddcMaxChecks = 10;
inline constexpr int kAddcLineLen = 40;

// Enters check `number` of `track` into the combined-check list: its slot
// 0..9, -15 when it is listed already, -5 when the list is full.
int GetAddcIdx(remote_global* ctx, const uint8_t number[5], int track);
// The summary line of an added check (40 columns and a NUL in `line`) and
// its balance with taxes from its own tax block: 0 or an error.
int MakeAddcDspMsg(remote_global* ctx, char* line, const check_head* head, int32_t* balance);

// Key handlers of the state tables.
int RegFuncAddc(remote_global* ctx, key_event* ev);
