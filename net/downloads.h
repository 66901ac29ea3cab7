// Sending this terminal's programming to another terminal: whole record
// files (command 0x3207, in fragments of at most 2983 record bytes), the
// records kept per PLU in PLU index order, and PLU changes (command 0x3307).
// The receiving terminal's request server stores them.
//
// `origin` is 0x20 for the register's tasks (send buffer and answer slot 0)
// and 0x10 for the PC-link task (buffer and slot 1). Results: 0, kDllNothing
// when the file has nothing to send, -69 for a file that cannot be sent,
// -57 for a record larger than one packet, -51 for a terminal outside 1 to
// 32, else the first error of a fragment: -47 when the terminal does not
// answer (the terminal kept for the error box), or the error it answered.
#pragma once
#include <cstdint>

inline constexpr int kDllNothing = 999;        // the file has nothing to send ("- NONE")
inline constexpr int kBitmapTrailerLen = 398;  // the image offsets (396 bytes) and the image count
inline constexpr int kPluProMaxData = 2988;    // PLU record bytes one 0x3307 packet carries
inline constexpr int kDllDateTime = 100;        // SlaveInit's "file" of the date and time

// All used records of programming file `file` (1 to 87, or 99) to
// `terminal`. File 99 travels as one byte stream: its image area, then the
// 398-byte trailer; a trailer that would not end the last fragment whole
// travels as a fragment of its own. The port definitions (file 47) are
// never sent from the register (origin 0x20): 0.
int TblDll(uint16_t command, int terminal, int file, int origin);

// The records kept per PLU (files 83, 84 and 97) to `terminal`, in PLU
// index order: PLU records as they are, the others each behind its PLU's
// 9-byte code.
int PluDll(uint16_t command, int terminal, int file, int origin);

// One programming file to `terminal` with command 0x3207: nothing for this
// terminal itself (0); kDllDateTime sets the terminal's clock; files 83, 84 and
// 97 by PluDll, any other by TblDll.
int SlaveInit(int terminal, int file, int origin);

// PLU changes to `terminal` (operation 1 or 2: `count` records of `size`
// bytes; 3: 9-byte codes), in packets of at most 2988 record bytes. A change
// that fits one packet is marked as the whole transfer unless
// `no_fragment` is set; more go as first, middle and last fragments. 0,
// -57 for a size of 0 or above 2988, or the first error. The PLU sender
// that PluPro (store/plu_net.h) calls.
int PluProSub(int operation, int terminal, int count, const void* records, int size, int no_fragment,
              int origin);
