// What the back-office PC link lets in, from etc/settings.conf. Both are read
// from the file again each time they are used (a PC connecting, a download
// of the application program starting), so that a change to the file acts
// without a restart:
//   pc.allowed_peers     blank (default): a PC from any address; else the
//                        IPv4 addresses, separated by spaces or commas,
//                        whose PC-link connections over TCP are taken. A
//                        connection from any other address is closed
//                        without an answer. An entry that is no address is
//                        said on the console and lets nobody in.
//   pc.program_download  1 (default): the PC may download the application
//                        program (file 364); 0 refuses such a download with
//                        DLE NAK (wrong file number), as for a file the PC
//                        may not write. Any other value refuses too and is
//                        said on the console.
#pragma once
#include <netinet/in.h>

// true when a PC-link connection from `address` is taken.
bool PcPeerAllowed(in_addr address);

// true when a download of the application program is taken.
bool PcProgramDownloadAllowed();

// Names on the console what in the two settings, as the file holds them now,
// is neither an address nor 0 or 1 (the network monitor's start: without a
// PC calling first).
void SayPcAccessFaults();
