// The training and waste marks as print lines: a receipt or check header, a
// trailer, or the journal.
#pragma once
#include <cstdint>
#include <string>

struct remote_global;

// The training mark's text: display text 29 (at most 25 characters); text
// holds kDescriptorSize bytes.
void TrainMarkText(char* text);
// The waste mark's text: "***** %s *****" of the WASTE key's name.
std::string WasteMarkText();

// `journal` non-zero prints on the detail printers (PrintJournalLines);
// `device` 99 is a check print line (MakePrtline of line kind
// `printerArg`); any other device is the print filter's pass, `printerArg`
// its line kind. 0 or a print error.
//
// Training mark: the text centred, in training mode with "7.  PRINT
// "TRAINING"" set.
int PrintTrainMark(remote_global* ctx, uint8_t dest, uint16_t* counter, int device, int printerArg, int journal);
// Waste mark, centred; unless on the journal only while the transaction is a
// waste transaction.
int PrintWasteMark(remote_global* ctx, uint8_t dest, uint16_t* counter, int device, int printerArg, int journal);
