// Network set-up of this terminal: its address (fixed by register number,
// by DHCP or as programmed in the system-mode options), its name servers,
// the DHCP client's configuration, and the addresses read back from the
// system's interface list.
//
// Settings: "net.interface" (default "eth0"); "net.peer_base" (default
// "192.168.0.10": terminal n is base + n); "net.resolv_conf" and
// "net.dhclient_conf" (on the board "/etc/resolv.conf" and
// "/etc/dhcp/dhclient.conf", elsewhere files of the same names under the
// data root's etc folder); "net.dhcp_reject" (default "192.0.2.1", the
// DHCP server the client ignores). Commands that change the host run only
// on the board (platform/child.h).
#pragma once
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Stores the register number (1 to 32, else -51 and nothing changes) and
// configures the interface by the system-mode options: the fixed address of
// the register, DHCP, or the programmed address, mask, gateway and name
// servers. 0; kErrNetSetting when a command that applies the address, or
// the writing of the name-server file, failed (the number stays stored).
int SetRegister(int reg);

// Writes the DHCP client's configuration for the interface, whole, mode
// 0644. 0; 1 when the hardware address cannot be read ("ioctl failed") or
// the file cannot be written ("file open error"); the old file then stands.
int MakeDhcpSetFile();

// The IPv4 address of interface `ifname` as dotted text. 0, or -1 when the
// interface has none or `out` is too small.
int GetIfIp(const char* ifname, char* out, size_t len);
// The hardware address of interface `ifname`. 0, or -1.
int GetIfHwAddr(const char* ifname, uint8_t mac[6]);
// This terminal's own address, read from its interface. 0, or -1.
int GetOwnIp(char* out, size_t len);

// The address of terminal `reg` (1 to 32): base + reg. 0, or -1 for a
// register outside 1..32 or a base that is not an IPv4 address.
int TerminalAddress(int reg, in_addr* out);

// The interface named by setting; empty when the name is not a plain
// interface name.
std::string NetInterface();
std::string ResolvConfPath();
std::string DhclientConfPath();
