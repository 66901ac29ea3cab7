// The PC-link task "ONCM": looks for a command of the back-office PC every
// 5 ms (net/pc_link.h receives it), checks its installation id, clamps its
// terminal range to the polling range of the S-mode options and serves it
// by its command code, one command at a time. A frame with a CRC error is
// answered DLE NAK; a frame of another installation, or one that stopped
// half-way, gets no answer.
//
// A download waits for each next frame to begin and for each further part
// of it as the settings say; what it wrote is sent on to the other
// terminals of the command's range once the PC ends it with DLE EOT.
//
// The status, collection status, pre-poll, totals reset and collected
// totals commands are engine/net/pc_poll.h's.
//
// Not yet: the other commands (record-file, guest check and journal
// uploads, sending files on, clearing the journals) and the record files 3,
// 15, 55, 99, 359 and 364 are answered DLE NAK until they are built; 0xF1 and 0xF2 for
// another file than the PLU file, and unknown codes, are answered DLE NAK.
//
// Settings (etc/settings.conf):
//   pc.download_wait_s  300: how long a download waits for its next frame
#pragma once
#include <cstdint>

#include "platform/kernel.h"

// The command codes of the PC.
inline constexpr uint8_t kPcStatus = 0xA0, kPcResetTotal = 0xB0, kPcPrepollStatus = 0xB1,
                         kPcPrePollReset = 0xC0, kPcPrePollRead = 0xC1, kPcTotals = 0xD0,
                         kPcTotalsReset = 0xD1, kPcUpload = 0xE0, kPcUploadChecks = 0xE1,
                         kPcDownload = 0xF0, kPcPluDelete = 0xF1, kPcPluChange = 0xF2, kPcTimeDate = 0xF3,
                         kPcSendFile = 0xF4, kPcClearJournal = 0xF5;

// The terminal range of a command clamped to the polling range (S-mode
// "IRC : FROM REGISTER #" and "IRC : TO REGISTER #"): a first terminal
// below the range's first becomes it; a last above the range's last does
// too, unless that last is 0.
void PcClampRange(int first, int last, uint16_t* clamped_first, uint16_t* clamped_last);

// Record files 1 to 87 but 3, 15 and 55, 97, the guest checks 88 to 91
// (HARD tracking, on the check index's master or backup master only; a
// frame with first record 0 clears the file first) and 358 from the PC
// (command 0xF0): each data frame writes its records first to last; files 84 and 97
// carry each record behind its PLU code and write it at the PLU's record (a
// code not in the PLU index is passed over), and file 358 is taken and not
// stored. A frame shorter than its records is answered DLE NAK and nothing
// of it is written, and the download goes on. A frame for another file ends
// the download with -69, a frame after the one with counter 0 with -67
// (both answered DLE NAK). At DLE EOT the stock (97) goes into the register
// context's report block. 0, or the error that ended the download.
int DllPrs(int file);
// PLU additions and changes (mode 1, 92-byte records, 14 a frame) or
// deletions (mode 3, 9-byte codes, 144 a frame) in the PLU file: records
// with a code that is not packed BCD, or is zero, are passed over. A frame
// over its limit or shorter than its records (-51), or for another file
// (-69), ends the download unanswered; a frame after one without records
// ends it with -67.
int PluPrs(int mode);
// The PLU-keyed records of the frame in ON_RPACK (files 84, 97): 0, or the
// first write error.
int PluEtcPrs(int file);
// Date and time frames (command 0xF3) set this terminal's clock and then the
// clocks of the command's range; a date or time that does not exist is
// answered DLE NAK and sets nothing. 0 at DLE EOT.
int DllTimeDate();

// Receives and serves one command; the result is the command's (or the
// receiving routine's), which nothing reads.
int OnReceive();

// Task body of "ONCM" (priority 120); never returns.
void OncommTask(ULONG, ULONG, ULONG, ULONG);
