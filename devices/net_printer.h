// Network printers on Ethernet ports 6 to 12: the TCP link of each port
// (slot = port - 6), opened at the start of a print job and closed at its
// end, and the writes of printer bytes over it.
#pragma once
#include <sys/socket.h>

#include <cstdint>

// Link descriptor of network port 6 + n; 0 while closed. Used under the
// port's print lock.
extern int32_t fd_eth0, fd_eth1, fd_eth2, fd_eth3, fd_eth4, fd_eth5, fd_eth6;

// The TCP port of a network printer: setting "netprinter.port_type1"
// (default 6001) for printer type 1, "netprinter.port" (default 6000) else.
int NetPrinterTcpPort(int printer_type);

// Opens the link of slot 0..6 to the slot's programmed address within 2
// seconds, closing a link still open. 0 connected; 1 otherwise (no address
// programmed, no socket, no connection), the descriptor then 0. A write on
// the link fails after "netprinter.send_timeout_ms" (default 5000) without
// progress.
int bixolon_open(unsigned char slot, unsigned char printer_type);
// Closes the link of slot 0..6 when it is open. Always 0.
int bixolon_close(unsigned char slot);
// Connects socket fd without blocking longer than `seconds` (0: no limit).
// 0, or -1 with errno set (ETIMEDOUT after the time); a failed connect
// closes the socket, so the caller never holds a half-made link.
int connect_nonb(int fd, const sockaddr* address, socklen_t length, int seconds);

// Reads `count` bytes from descriptor fd, waiting at most `seconds` for each
// part.
// The bytes read, or -1 on time-out, exception, a closed link or a failed
// wait.
int receive_nonb(int fd, uint8_t* buffer, int count, int seconds);

// Writes to network port 6..12 with `tries` tries (0: the port's retry
// count, at least one). 0, or -151 when no try succeeded.
int EtherWrite(int port, const uint8_t* data, int length, int tries);
// One try: -57 for a port below 6 or above 12, -151 when the link is not
// open; on printer type 1 the status is asked first (DLE EOT 2): no answer
// -47, paper end -50, printer error -151. Then the bytes written, or -151
// when a send fails (the link is then closed).
int EtherWriteLine(int port, const uint8_t* data, int length);
