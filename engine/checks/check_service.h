// Service of guest checks: storing the sale into its check, the
// clerk-interrupt store, hold and fire of kitchen items, park and serve.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct check_head;

// Stores the open check with a STORE CHK key of the check's track (sign-off).
int ChkServSimple(remote_global* ctx);
// Stores an interrupted employee's sale into the clerk-interrupt check.
int ClkIntServ(remote_global* ctx, key_event* ev);
int FuncServ(remote_global* ctx, int hard, key_event* ev, int clerk_int);
int UpdateCheck(remote_global* ctx, check_head* head, int store_after_print, int track, int print_mark,
                int clerk_int, int code, key_event* ev, int split, int line_limit);
// Park and serve of a delivery order's check: 0 or -187.
int ChkFuncParkOrder(remote_global* ctx);
int ChkFuncServeOrder(remote_global* ctx);
// Kitchen order recall at the end of every check recall.
void ChkKPRecall(remote_global* ctx);
int ListHeldItem(remote_global* ctx, int track);
int IsHeldItem(remote_global* ctx);
int GetSkipCount(remote_global* ctx, int count, int marked);

// Key handlers of the state tables.
int ChkFuncFire(remote_global* ctx, key_event* ev);
int ChkFuncHold(remote_global* ctx, key_event* ev);
int ChkFuncServ(remote_global* ctx, key_event* ev);
