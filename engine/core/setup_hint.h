// What a key refused for want of programming lacks, said on the console
// for the manager who sets the terminal up, and in short beside the error
// for the cashier at the touch screen: the notification line keeps the
// error's own (programmable) text, and the error box that follows it says
// under that text where the option is set.
#pragma once
#include <string>

struct remote_global;

// The programmed name of function key `code`, without its padding.
std::string SetupKeyName(int code);

// "KEY: <what> <fix>" on the console: what is missing and where it is set.
// `note` (none when null) is the same in at most two lines of 26
// characters, for the error box of the key's refusal.
void SetupHint(int code, const char* note, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// The guest checks of track 0..3 have no check master: the S-mode option
// that names it. The error box of the terminal's own context says it too.
void HintNoCheckMaster(const remote_global* ctx, int code, int track);
