// The training and waste marks: as print lines (a receipt or check header,
// a trailer, or the journal) and as lines of the sale list.
#pragma once
#include <cstdint>

struct remote_global;

// `device` 0 with `journal` 0 asks for the sale list; `journal` non-zero
// prints on the detail printers (PrintJournalLines); `device` 99 is a check
// print line (MakePrtline of line kind `printerArg`); any other device is
// the print filter's pass, `printerArg` its line kind. 0 or a print error.
//
// Training mark: display text 29 centred, in training mode with "7.  PRINT
// "TRAINING"" set.
int ShowTrainLogo(remote_global* ctx, uint8_t dest, uint16_t* counter, int device, int printerArg, int journal);
// Waste mark: "***** WASTE *****" of the WASTE key's name, centred; for a
// device only while the transaction is a waste transaction.
int ShowWasteLogo(remote_global* ctx, uint8_t dest, uint16_t* counter, int device, int printerArg, int journal);

// Sale list: the training line at the top, in training mode with "7.  PRINT
// "TRAINING"" set; shown once, and again after the list was cleared. It
// counts as a line above the first item while ubTrainLineShown is set.
void ShowTrainLogo(remote_global* ctx);
// Sale list: the waste line is appended while the context is in waste mode.
void ShowWasteLogo(remote_global* ctx);
