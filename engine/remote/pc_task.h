// The PC-link task "ONCM": waits for a command of the back-office PC on the
// PC link's channel (net/pc_link.h receives it), checks its installation id, clamps its
// terminal range to the polling range of the S-mode options and serves it
// by its command code, one command at a time. A frame with a CRC error is
// answered DLE NAK; a frame of another installation, or one that stopped
// half-way, gets no answer.
//
// Downloads (engine/remote/pc_download.h) and uploads (engine/remote/pc_upload.h)
// run inside the serving of their command; the status, collection status,
// pre-poll, totals reset and collected totals commands are
// engine/remote/pc_poll.h's. 0xF1 and 0xF2 for another file than the PLU file,
// and unknown codes, are answered DLE NAK.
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

// Receives and serves one command; the result is the command's (or the
// receiving routine's), which nothing reads.
int OnReceive();

// Task body of "ONCM" (priority 120); never returns.
void OncommTask(ULONG, ULONG, ULONG, ULONG);
