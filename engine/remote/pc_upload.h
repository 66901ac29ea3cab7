// What the back-office PC reads from the terminal over the PC link, in the
// task "ONCM" once the command frame is taken: record files and a few
// pseudo-files (command 0xE0; 0xD0 and 0xD1 for the guest check files and
// the electronic journal), the terminal information record (0xE0 file
// 363) and the guest checks with their item lines (0xE1).
//
// The terminal sends data frames (net/pc_link.h: counter of the frames
// still to follow, file, first and last record, at most 1300 data bytes),
// waits for the PC's answer to each (pc.answer_wait_s) and ends with DLE
// EOT. A frame the PC refuses goes again, pc.frame_sends times in all;
// then, or when the PC sends a frame instead of an answer, DLE EOT ends the
// upload unfinished. When the PC does not answer in time the upload ends
// at once, without DLE EOT. Only the read with reset (0xD1) changes
// anything, and only after the PC has taken every frame.
#pragma once
#include <cstdint>

// The screen file: the main window's picture as the GUI's screen grabber
// gives it (devices/media.h), at the top left of 800 x 480 pixels at 16
// bits a pixel (RGB 565, row by row, the rest black); without a window it is
// refused.
inline constexpr int kPcScreenWidth = 800, kPcScreenHeight = 480;

// Sends a file (command 0xE0, and 0xD0/0xD1 for 88 to 91 and 100):
// - 1 to 323 but 82: its used records from record 0; the PLU file (83) in
//   PLU index order, 92 bytes a PLU; 84, 97, 316 (only PLUs of a status
//   group with the STOCK PLU option) and the PLU totals files each record
//   behind its PLU's code (29 bytes of the PLU record with the S-mode
//   option "SEND PLU DESCRIPTOR WHEN POLLED"); the guest check files only on
//   the check index's master or backup master, the headers of the used
//   checks; 56 and 100 of the command's first terminal (0: this one), the
//   journal oldest record first;
// - 358 the operation trace, oldest first; 360 the record file table as it
//   stood; 361 the installation ids of terminals 1 to 32 (3 bytes, CR,
//   LF; spaces for the terminals outside the command's range); 365 the
//   screen (640 records of 1200 bytes).
// A file with nothing to send gets DLE EOT at once. A refused file is
// answered DLE NAK (-69); a failed read ends with DLE NAK, DLE EOT and the
// error. 0, -47 when the PC stopped answering, or the error.
int UlPrs(int file);
// The terminal information record (363: application version, free
// battery-backed memory and the memory allocation) or the consolidated
// grand totals of a collection (362, then marked read in the pre-poll
// record when it asked for them), in one frame. 0 or -47; -69 (DLE NAK)
// for any other file.
int UlPrs1(int file);
// The used guest checks of check file 88 to 91 with their item lines, each
// check in its own frames (the header and up to 14 lines, then 23 lines a
// frame; with HARD tracking the header alone). `command` is not used.
int UlChk(int file, int command);
// Commands 0xD0 (reset false) and 0xD1 for the guest check files and the
// electronic journal: UlPrs, then for 0xD1, once the PC has taken every
// frame, the file is cleared: a check file only on its master (its
// automatic check number starts again at 1), the journal of the command's
// first terminal (0: this one).
int PcReadFile(int file, bool reset);

// The place 0 to 36 of a totals file 109 to 323 in its level set; 99 for
// any other file.
int oGetPinx(int file);
// The level index of a totals file 109 to 323: 0 to 4 the report levels 1 to
// 5, 5 the collected files.
int oGetZinx(int file);
