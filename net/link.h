// The links other terminals opened to this one, as the monitor task
// ("ONLT", net/monitor.h) accepts them, each with the bytes received so far:
// two entries for every terminal of a full group of 32 (a terminal may ask
// from its register, its PC-link task and its devices at once), and one more
// that only the PC link takes. Written only by the monitor task.
#pragma once
#include <cstdint>

#include "net/ni_packet.h"

inline constexpr int kNiTerminalLinks = 64;
inline constexpr int kNiLinks = kNiTerminalLinks + 1;

extern int link_fd[kNiLinks];               // accepted link, -1 when free
extern ni_packet xNiRxbuff[kNiLinks];       // bytes received on that link
extern uint32_t rd_cnt[kNiLinks];           // bytes of xNiRxbuff held
extern int link_dest[kNiLinks];             // the peer's terminal number
extern uint32_t auwCommByteLen[kNiLinks];   // PC-link frame held in the buffer
extern uint32_t auwCommReadByte[kNiLinks];  // how much of it has been taken
extern int link_cnt;                        // occupied entries
extern int link_pcfd;                       // the PC-link connection, -1 none

// Frees every entry (link_fd -1, counts 0), link_pcfd -1, link_cnt 0.
void ResetLinks();
// Closes the socket (at once: no pause after it).
void CloseConnection(int socket);
// Closes and frees the entry of `socket` when it is in the table.
void RemoveLink(int socket);
// Index of `socket` in `table` (kNiLinks entries), -1 when absent.
int GetLinkIndex(const int* table, int count, int socket);
// The terminal number of a dotted address: its last number less the last
// number of the peer base ("192.168.0.42" gives 32 with the default base);
// an empty text gives minus that number (-10).
int GetDestNum(const char* address);
// Reads and discards up to 10000 bytes from fd.
void EmptyingBuffer(int fd);
