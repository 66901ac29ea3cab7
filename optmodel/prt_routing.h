// Receipt and detail routing: for each register of the group (1 to 32) the
// system printers, up to five, that print its receipts (RCPT_ROUTE) or its
// detail prints (DETL_ROUTE). A record holds five slots of one packed-BCD
// printer number each (0x00 an empty slot), in the order the printers get
// their jobs. The editor and the listings see a file as a flat list of
// (register, printer) pairs.
#pragma once
#include <cstdint>
#include <span>

struct prt_route_pair {
  int16_t reg;      // 1..32, 0 an empty entry
  int16_t printer;  // 1..40, 0 an empty entry
  bool operator==(const prt_route_pair&) const = default;
};

inline constexpr int kRouteRegisters = 32;
inline constexpr int kRouteSlots = 5;
// Every slot of a file: a list this long holds any file whole.
inline constexpr int kRoutePairs = kRouteRegisters * kRouteSlots;

// Routing kinds.
inline constexpr int kRouteReceipt = 0;  // RCPT_ROUTE
inline constexpr int kRouteDetail = 1;   // DETL_ROUTE

// Writes the routed slots of the file of `kind` into `list` from its first
// entry on, by register and within a register in slot order; the entries
// after the last pair written are left as they are (callers zero the list).
// A slot that is not packed BCD is passed over and the rest still read.
// Answers the number of pairs written; -4 when a slot was passed over, -51
// when the list was full before the file's end (it holds the first pairs)
// or the kind is none of the two.
int GetPrtRouting(std::span<prt_route_pair> list, int kind);

// Rebuilds the file of `kind` from `list`: each entry with a register of
// 1..32 and a printer of 1..99 takes the first free slot of its register's
// record, in list order; an entry with a 0 is no route, a register's sixth
// printer is dropped. The file is written whole, in one step. 0, or -51 for
// an unknown kind (the file untouched).
int PutPrtRouting(std::span<const prt_route_pair> list, int kind);
