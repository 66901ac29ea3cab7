// What the back-office PC writes into the terminal over the PC link, in the
// task "ONCM" once the command frame is taken: record files (command
// 0xF0), PLU additions, changes and deletions (0xF2, 0xF1), the date and
// time (0xF3), a file sent on to the other terminals (0xF4) and the
// clearing of the electronic journals (0xF5). The data frames carry a
// counter of the frames still to follow (4 packed-BCD digits), the file,
// the first and last record and the records (net/pc_link.h).
//
// A download waits for each next frame to begin and for each further part
// of it as the settings say (pc.download_wait_s, pc.frame_wait_s); what it
// wrote is sent on to the other terminals of the command's range once the
// PC ends it with DLE EOT. A frame with a CRC error, or one shorter than
// the records it announces, is answered DLE NAK and nothing of it is
// written; the PC sends it again.
#pragma once
#include <cstdint>

struct remote_global;

// The operator message of the PC (file 359): two lines of 40 characters,
// shown by the GUI task at hand-off code 7.
inline constexpr int kPcMessageLen = 80;
extern char aubPcMessage[kPcMessageLen];

// Program file of a download: its final name in the program folder, and the
// name it is written under until the download is whole.
inline constexpr char kPcProgramName[] = "zoq900.new";
inline constexpr char kPcProgramPartName[] = "zoq900.new.part";
// Program bytes each frame of a program download carries.
inline constexpr int kPcProgramChunk = 700;
// The images the bitmap store (file 99) holds at most.
inline constexpr int kPcBitmapItems = 98;

// Record files from the PC (command 0xF0):
// - 1 to 87 record by record (84 and 97 each record behind its PLU code,
//   written at the PLU's record; a code not in the PLU index is passed
//   over); 3 and 15 take effect at once: the system options (15) are laid
//   over the current ones (shorter data leaves the rest) and the signed-on
//   employee's check is opened again in the register task; 55 is a new
//   memory allocation, applied only while the allocation dialog is open,
//   and ends the download after its frame;
// - the guest checks 88 to 91 (HARD tracking, on the check index's master
//   or backup master only; a frame with first record 0 clears the file
//   first);
// - 99, the bitmap store: a stream of items, each a 16-bit length (low
//   byte first) and its bytes, that may continue over frames (the frame's
//   first record field is its byte count); at most kPcBitmapItems items,
//   none beyond the store;
// - 358 taken and not stored; 359 the operator message (80 bytes);
// - 364 the application program: 700 bytes a frame, the counter a 16-bit
//   number counting down by one to 0 (high byte first), written under
//   kPcProgramPartName and renamed kPcProgramName only at DLE EOT after the
//   frame with counter 0; the running program never reads it.
// A frame for another file ends the download with -69, a frame after the
// one with counter 0 (or out of the program's sequence) with -67, a full
// bitmap store with -51 (all answered DLE NAK). At DLE EOT the stock (97)
// goes into the register context's report block. 0, or the error that
// ended the download.
int DllPrs(int file);
// PLU additions and changes (mode 1, 92-byte records, 14 a frame) or
// deletions (mode 3, 9-byte codes, 144 a frame) in the PLU file: records
// with a code that is not packed BCD, or is zero, are passed over. A frame
// over its limit or shorter than its records (-51), or for another file
// (-69), ends the download unanswered and nothing of it is written; a frame
// after one without records ends it with -67. Frames are acknowledged
// whatever their records gave; additions and changes the PLU file did not
// take (a full file: -34) are counted, and at the end of the download the
// count and the error that refused most of them go to the register task
// (hand-off code HO_PC_NOTICE) for the journal and the notification line.
int PluPrs(int mode);
// The register task's side of HO_PC_NOTICE: each notice waiting is printed
// in red on the journal ("PC PLU: n NOT STORED - error text") and shown in
// the notification line.
void ShowPcNotices(remote_global* ctx);
// The PLU-keyed records of the frame in ON_RPACK (files 84, 97): 0, or the
// first write error.
int PluEtcPrs(int file);
// Date and time frames (command 0xF3) set this terminal's clock and then the
// clocks of the command's range; a date or time that does not exist is
// answered DLE NAK and sets nothing. 0 at DLE EOT.
int DllTimeDate();
// Command 0xF4: DLE ACK, then file `file` goes to the other terminals of the
// command's range. 0.
int PcSendFileOn(int file);
// Clears the electronic journal of `terminal` (0: this one): here at once,
// on another terminal by its request server. 0 or the error.
int PcClearJournal(int terminal);
// Command 0xF5: the electronic journal of every terminal of the command's
// range is cleared (0 and this terminal clear this one's), then DLE ACK, or
// DLE NAK when a terminal could not be reached. 0 or the first error.
int PcClearJournals();
