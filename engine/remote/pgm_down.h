// The program download: the manager's choice of download items sent from
// this terminal to the chosen terminals of the polling range, with a
// progress line per item and a printed result list.
//
// The program download dialog fills xPgmDown and calls PgmDown in the
// screen's task; it installs SetPgmDownNotify to show the progress lines.
// The system options (with this terminal's passwords and FTP log-in) are
// sent only when their item was chosen by itself, not with all items.
#pragma once
#include <array>
#include <cstdint>

struct remote_global;

inline constexpr int kPgmDownItems = 68;
inline constexpr int kPgmDownNameLen = 32;
inline constexpr int kPgmDownTerminals = 32;
inline constexpr int kPgmDownSize = 104;

// The download choice: byte 0 = 1 when terminals were chosen one by one,
// byte 1 = 1 when items were chosen one by one, bytes 2-33 the flags of
// terminals 1 to 32, bytes 34-101 the flags of the 68 download items. The
// dialog sets the flags of everything chosen, also when all was.
extern uint8_t xPgmDown[kPgmDownSize];
inline constexpr int kPgmDownTermFlags = 2, kPgmDownItemFlags = 34;

// The names of the download items, in their order.
extern const std::array<const char*, kPgmDownItems> apubPgmDownStr;
// The record file item j sends (100: the date and time).
int PgmDownFile(int item);

// Shows a progress line in the open program-download dialog; nullptr: none.
using PgmDownNotifyFn = void (*)(const char* text);
void SetPgmDownNotify(PgmDownNotifyFn notify);

// Sends every chosen item to every chosen terminal of the polling range
// (S-mode "IRC : FROM/TO REGISTER #", 0 meaning 1 and 32) but this one,
// each item tried whatever the others gave; prints the result list on
// each printer of this terminal's receipt routing and puts the
// notification line back. The result of the last item sent (0 when none
// was): 0, 999 when it had nothing to send, or its error.
int PgmDown(remote_global* ctx);
