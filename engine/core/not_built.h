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

// Time clock.
int GetTmioStatus();  // 1: clocked in

// Handheld terminals.
extern uint8_t ubOrdPort;  // serial port of the handheld base station, 0 none
extern date_time xOrderWaitTimer;

// Time-activated functions.
void FuncTimeAct(remote_global* ctx);

// Hand-off codes of later modules: 3 time-activated macros, 7 back-office
// message, 8-10 time-activated levels.
void RunHandOffLater(remote_global* ctx, int code);

// Category link of kitchen printing: 0.
extern uint16_t uwCatLink4Prn;

// Report engine: this terminal's grand totals (gross, net, negative, 10
// packed-BCD bytes each) from the level-1 financial totals. Until the Z reset
// is built: -57 ("SYSTEM ERROR"), as the request server answers for them.
int CalStandGrand(int file, uint8_t* gross, uint8_t* net, uint8_t* negative);
