// The back-office PC link over TCP, on the terminal's side. The network
// monitor ("ONLT") accepts the PC's connection on the PC-link port, takes
// each unit the PC sends (the 6-byte head, then a frame or an answer),
// removes the head and hands the rest to the PC-link task ("ONCM") through
// a bounded queue with event kPcTcpEvent; the task reads it as the pseudo
// port kPcTcpPort (devices/serial_port.h) and answers on EtherPCSocket.
//
// Settings (etc/settings.conf):
//   pc.port  8027: the PC-link port while S-mode "PC CONNECTION PORT NUMBER"
//            is 0000
//   pc.bind  blank: the PC link listens on the terminal's own address, the
//            one other terminals reach it on (net/monitor.h); an IPv4
//            address: on that one (0.0.0.0: on every address of the host).
//            A value that is no address is said on the console, and the
//            terminal's own address is used.
#pragma once
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>

// The head length, then the head that begins every unit the PC sends.
inline constexpr uint8_t aubEtherPCHeader[7] = {6, 0x10, 'Z', 0x10, 'O', 0x10, 'Q'};
inline constexpr int kPcHeadLen = 6;

// The connection on which the PC-link task answers the PC; -1 when none.
extern std::atomic<int> EtherPCSocket;

// The port the PC-link listener takes: the programmed port when it is above
// 0, else the setting pc.port.
uint16_t PcLinkPort();

// The address pc.bind names for the PC-link listener; false when it is
// blank or no address (the terminal's own address is then used).
bool PcLinkBindAddress(in_addr* address);

// The length of the first complete PC unit in `buffer` (head included):
// the head and DLE ACK, DLE NAK or DLE EOT, or the head and a frame up to
// its DLE ETX and both CRC bytes; 0 while it is incomplete. A doubled DLE
// inside the frame is stepped over.
int CheckEtherInput(int count, const uint8_t* buffer);

// The monitor's side of the queue: appends one unit without its head; false
// when there is no room yet (the monitor stops reading the PC meanwhile).
bool PutEtherUnit(const uint8_t* bytes, int count);
// The PC left: what it sent and the task has not read is dropped.
void ClearEther();
// The task's side: takes up to `maximum` bytes; 0 while the PC link does
// not run over TCP. A read `within` an exchange (the rest of a frame, the
// next frame of a download, the answer to a frame sent) takes nothing once
// the PC that began the exchange has left: kNiOffline (-47). A read outside
// one (the wait for the next command) begins with whichever PC sent the
// bytes.
int GetBytesEther(uint8_t* destination, int maximum, bool within);
// The PC has left since the task's last read outside an exchange.
bool EtherPcLeft();
// The bytes waiting in the queue.
int GetReadCntEther();

// Sends one frame or answer to the PC on `socket` (EtherPCSocket), every
// DLE doubled except the first byte and the last four (DLE ETX and the
// CRC); frames to the PC carry no head. 0; nothing is sent for socket -1
// or a PC that has left (0); -47 when the send failed.
int PCEtherWrite(int socket, const uint8_t* frame, int length);
// When the last answer or frame went out to the PC (PCEtherWrite).
std::chrono::steady_clock::time_point PcLastSent();
// Answers DLE NAK on a connection that is not the PC link's (a second PC).
int SendEtherNak(int socket);
// Answers DLE NAK to the PC on its own link (a unit longer than the link
// buffer), in turn with the PC-link task's answers and frames. As
// PCEtherWrite.
int PcEtherNak(int socket);
// The monitor drops the PC's connection: no answer goes to it any more,
// the socket is closed and its link entry freed, what it sent and the task
// has not read is dropped, and the exchange under way with it ends (the
// task is woken to see that).
void RemovePcLink(int socket);
