// The settings of the inter-terminal network (platform/settings.h), read
// each time they are used:
//   net.peer_base        "192.168.0.10": terminal n is base + n
//   net.port             9034, the port every terminal serves on
//   net.installation_id  blank; six hexadecimal digits (net/ni_packet.h)
//   net.served_first     base + 1   } the addresses whose packets are served
//   net.served_last      base + 32  } and whose discovery answers count
//   net.discovery_target "255.255.255.255", where discovery requests go
//   net.discovery_port   2001, their port there
//   net.discovery_answer_port 2002, where the answers come back
//   net.answer_wait_s    30, the wait for an answer per try
//   net.retries          the S-mode "IRC # OF RETRIES" (0 to 99): tries
//                        after the first; a try waits on, it sends nothing
//                        again
//   net.link_wait_s      10 (1 to 3600): how long a link another terminal
//                        opened may take to bring each whole packet (from
//                        its opening, or from the answer to its last one)
//                        before it is closed; a PC silent that long gives
//                        way to another PC
//   net.links_per_peer   4 (1 to 64): the links one address may hold open
//                        to this terminal at once; one more takes the place
//                        of its link holding part of a packet and silent
//                        longest, else of its link silent longest once
//                        silent half a second, else is closed
#pragma once
#include <netinet/in.h>

#include <cstdint>

uint16_t NiPort();
int NiAnswerWaitSeconds();
int NiRetries();
int NiLinkWaitSeconds();
int NiLinksPerPeer();
// The peer address base; false when the setting is not an IPv4 address.
bool NiPeerBase(in_addr* base);
// true when `address` lies in the served range.
bool NiServedAddress(in_addr address);
// The address and port of terminal `terminal` (1 to 32): base + terminal,
// or, with the S-mode network setting on (a programmed address or DHCP),
// the address its discovery answer came from. 0, or kNiOffline (-47).
int NiPeerAddress(int terminal, sockaddr_in* out);
