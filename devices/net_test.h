// Network line test between terminals: the discovery answer and the echo
// server every terminal runs, and the test client that checks the line to
// another terminal with the test packet (device_layer.h).
//
// The echo server listens only on this terminal's own address, base + its
// register number (TerminalAddress, net_setup.h), and follows it when the
// number changes. Settings: "net.test_threads" (default 1; 0:
// IRCTest_Threadinit starts nothing), "net.discovery_bind" (default
// "255.255.255.255") and "net.discovery_port" (2001) where requests arrive,
// "net.discovery_answer_port" (2002) where answers go, "net.test_port"
// (2010) of the echo server, which the client also connects to;
// "net.test_connect_s" (5) and "net.test_recv_s" (5) bound the client's
// waits, "net.test_idle_ms" (3000) closes an echo link silent that long.
#pragma once
#include <atomic>
#include <cstdint>

// 1 while IRC_SystemTest runs, else 0.
extern std::atomic<uint8_t> ubIrcTestflag;

// 0 when `packet` is a discovery request for this terminal: DLE STX 0xA1,
// any byte, this register's number, DLE ETX (7 bytes); else 1.
int broad_udp_check(const uint8_t* packet, int length);
// Sends the discovery answer DLE STX 0xA2, this register's number, DLE ETX
// to the answer port of `address` (dotted text). 0, or 1 on failure.
int udp_irc(const char* address);

// Starts the discovery answer and the echo server once, each on a thread of
// its own that runs until IRCTest_Threadstop. 0 when both run (or the
// setting says not to start them); -1 when one could not be started (the
// reason is on the console; the other still runs, and the echo server
// listens once its address can be bound).
int IRCTest_Threadinit();
// Stops both threads: wakes them, joins them and closes their sockets.
void IRCTest_Threadstop();
// The ports the running threads are bound to; 0 when not running (the echo
// server: not listening).
int IrcEchoPort();
int IrcDiscoveryPort();

// The line test against terminal `reg`: 100 exchanges of the test packet
// with its echo server. 0 passed, 1 no connection, 2 send failed, 3 receive
// failed (also no full echo within "net.test_recv_s"), 4 data differ.
int IRC_SystemTest(int reg);
int getIrcTestFlag();
