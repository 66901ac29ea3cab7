// Finding the address of another terminal by a UDP request: used for the
// peer address when the S-mode network setting is on. The answering side
// (every terminal's discovery thread) is devices/net_test.h.
#pragma once

// Sends DLE STX 0xA1, this terminal's number, `terminal`, DLE ETX to
// "net.discovery_target" port "net.discovery_port" and waits 4 seconds for
// the answer DLE STX 0xA2, `terminal`, DLE ETX on "net.discovery_answer_port"
// from an address of the served range. 0 with that address as dotted text
// in `address` (16 bytes), 47 when no such answer came, 1 when a socket
// could not be made, bound or used.
int req_broadcast_irc(int terminal, char* address);
