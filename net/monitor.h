// The network monitor task "ONLT": accepts the links of other terminals on
// this terminal's own address (base + its register number, port
// "net.port"), collects each link's bytes until a whole packet is there,
// and hands it to the request task "NASR".
//
// Only packets from the served range ("net.served_first" to
// "net.served_last") with this installation's group (NiServedCommand) are
// handed on, with their command as the sender meant it (the shift added
// back once, on the copy handed on, however long the packet waited); a link from
// outside the range is closed at once; a head announcing more than 3000
// payload bytes closes its link. Bytes behind a packet are kept for the
// next. A link that does not bring a whole packet within "net.link_wait_s"
// of its opening (or of the answer to its last packet) is closed with what
// it held, and one address holds at most "net.links_per_peer" links: a new
// one takes the place of its link holding part of a packet and silent
// longest, else of its link silent longest once that has been silent for
// half a second, else it is closed (a link whose packet waits or is served
// never gives way; one whose peer has closed it counts for none). Terminal
// links take at most 64 entries of the link table (net/link.h); while all
// 64 are taken, the link heard of least recently (neither its packet waiting
// nor served) gives way to a new one once it has been silent for half a
// second, and new links wait in a backlog of 64 until one may. Links given
// up or refused are said on the console at most once a second for each
// address. No failure of a socket ends the task: it is said on the console
// and tried again.
//
// While the PC link runs over TCP it also listens on the PC-link port
// (net/pc_ether.h) of the same address (or of the one "pc.bind" names),
// closes a connection from an address that "pc.allowed_peers" does not list
// (net/pc_access.h, read again for each connection) without an answer, and
// takes one PC at a time, in an entry of the link table that terminal links
// never take: a second PC is answered DLE NAK and closed, and once the first
// leaves (or has carried nothing either way for "net.link_wait_s") the next
// is taken.
// The PC's units go to the PC-link task; a unit not finished within the
// frame wait (net/pc_link.h) is dropped.
#pragma once
#include <sys/socket.h>

#include <cstdint>

#include "net/ni_packet.h"
#include "platform/kernel.h"

// The hand-off slot to the request task (one for the system): the link the
// packet came on, the source terminal of that link and the packet. The
// monitor fills it and posts event 64 (kNiHandOffEvent) to "NASR" only
// while it is free; it stays the request task's until NiHandOffDone, and
// the link is not read meanwhile, so neither the packet nor the link change
// under the server.
inline constexpr ULONG kNiHandOffEvent = 0x40;
extern int EcrTidSocket;
extern int EcrTidDest;
extern ni_packet* pxEcrTidPack;
// true while the slot holds a packet for the request task.
bool NiHandOffHeld();
// The request task has served the packet in the slot (answered or not).
void NiHandOffDone();

// Wakes the monitor out of its wait (room made for the PC's next unit).
void NiWakeMonitor();

// Task body of "ONLT" (priority 100); never returns.
void CommMonitorThread(ULONG, ULONG, ULONG, ULONG);

// Binds, trying up to 10 times 0.5 s apart, printing " bind error : " and
// the reason after each failure. 0, or -1 after the tenth.
int mybind(int socket, const sockaddr* address, socklen_t length);
