// Services of modules not built yet that the register already calls. Until
// its module is built, each answers here with the neutral result the
// register can live with (nothing shown, nothing changed, a guard that
// passes, authority refused). A module that builds one of these removes it
// from here; nothing else in the engine is a placeholder. The screens not
// built yet are listed in gui/entry/not_available.h.
#pragma once
#include <cstdint>

struct remote_global;
struct date_time;

// Time-activated functions.
void FuncTimeAct(remote_global* ctx);

// Hand-off codes of later modules: 3 time-activated macros, 8-10
// time-activated levels.
void RunHandOffLater(remote_global* ctx, int code);

