// What a key refused for want of programming lacks, said on the console
// for the manager who sets the terminal up. The cashier's notification line
// keeps the error's own (programmable) text: it is one line of about 25
// characters and has no room for the option's name beside it.
#pragma once
#include <string>

// The programmed name of function key `code`, without its padding.
std::string SetupKeyName(int code);

// "KEY: <what> <fix>" on the console: what is missing and where it is set.
void SetupHint(int code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The guest checks of track 0..3 have no check master: the S-mode option
// that names it.
void HintNoCheckMaster(int code, int track);
