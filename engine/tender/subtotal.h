// The SUBTOTAL key: the amount due shown (notification line, bottom line,
// pole), after the pizza pairs of "BUY 1 GET 1 FREE" are settled; its
// compute-only run gives the amount to other keys and to handheld answers.
#pragma once

struct remote_global;
struct key_event;

int RegFuncSubTtl(remote_global* ctx, key_event* ev);
// Pairs the open pizzas of the sale, recording the cheaper of each pair.
int CheckPizzaLink(remote_global* ctx);
// The current subtotal through SUBTOTAL's compute-only event; *done is 1
// when no pizza pairs were pending.
int GetCurrentTendTotal(remote_global* ctx, int* done);
