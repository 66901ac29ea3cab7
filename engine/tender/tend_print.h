// The money part of a receipt or journal copy: item count, destination,
// subtotal, taxes, tender entries, total, tenders, balance due, change and
// rounding, all printed from the context's last tender print block so that
// RECEIPT can print it again; and the lines of transactions without a sale.
#pragma once
#include <cstdint>

#include "engine/paper/print_text.h"

struct remote_global;
struct tax_blk;
struct tend_prn_blk;
struct slip_desc;

inline constexpr int kPrnWidth = 40;
inline constexpr int kPrnLineSize = 41;

// Line kinds of PrnAmt.
enum : int {
  kAmtFsExempt1 = 0,   // .. 5: "FS EXMT" and the digit 1..6
  kAmtFsTotal = 6,
  kAmtFsCredit = 7,
  kAmtTotal = 8,       // nothing for amount 0
  kAmtConv1 = 9,       // .. 13: descriptor of CURR.CONV1..5
  kAmtHome = 14,
  kAmtChange = 15,
  kAmtFsChange = 16,
  kAmtTaxable1 = 17,   // .. 22
  kAmtTax1 = 23,       // .. 28
  kAmtVat1 = 29,       // .. 34
  kAmtExempt1 = 35,    // .. 40
  kAmtTaxTotal = 41,
  kAmtRate1 = 42,      // .. 46: the rate of CURR.CONV1..5
  kAmtForeign1 = 47,   // .. 51
  kAmtForeignChange1 = 52,  // .. 56
  kAmtConvCash1 = 57, kAmtConvCheque1 = 62, kAmtConvMisc1 = 67,  // .. +4
  kAmtPrepaid = 72,
  kAmtRound = 73,      // always double width
  kAmtDeposit = 74,
  kAmtText131 = 75,
};

// Prints the block on one destination. kind: 0 receipt, 1 and 5 journal,
// 99 paid-order collection (through the print filter). `slip` (a slip
// printer's page state, else nullptr) is checked for paper before each line.
// Stops at the first print error and answers it; else 0.
int TendPrn(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind, slip_desc* slip);

// One amount line of `lineKind` (the table above): the label at column 6,
// the amount with the currency symbol right-justified. Any other kind
// prints nothing. 0 or a print error.
int PrnAmt(remote_global* ctx, int32_t amount, int lineKind, uint8_t dest, uint16_t* counter, int kind);

// The line of a key: tender keys, the change entry (0x800), SUBTOTAL, TAX
// EXEMPT and CASH OUT with the amount; SEAT # with the seat in `amount`;
// any other key as a centred mark line "*** name ***".
int PrnFuncKey(remote_global* ctx, int32_t amount, int key, uint8_t dest, uint16_t* counter, int kind);

// Taxable and tax lines of taxable record `record` and amount set
// `amountSet` of `taxBlock`, as the tax print options ask.
int PrnTaxAmt(remote_global* ctx, const tax_blk* taxBlock, int record, int amountSet, uint8_t dest,
              uint16_t* counter, int kind);

// With "8.  PRINT TAX EXEMPT DESCRIPTOR/TTLS": the exempted non-VAT taxes of
// the sale as a TAX EXEMPT line.
int PrnExmtTotal(remote_global* ctx, const tax_blk* taxBlock, uint8_t dest, uint16_t* counter, int kind);

// A deposit line: "<media> DEPOSIT" with the amount; depositKind 182 cash,
// 183 cheque, anything else charge.
int PrnDeposit(remote_global* ctx, int32_t amount, int depositKind, uint8_t dest, uint16_t* counter, int kind);

// "CHECK#" and the check number (5 bytes packed BCD), for a non-zero number;
// `red` prints it in red (control byte 0x13 first).
int PrnCheckNo(remote_global* ctx, const uint8_t checkNumber[5], uint8_t dest, uint16_t* counter, int kind,
               bool red = false);

// The lines of a transaction without a sale, chosen from the saved flags of
// the last tender print block.
int PrnEtcFunc(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind);

// Tip declaration texts (4 lines): the TIP DECLARE key's name, today's
// date, the employee and the declared amount of `vars` (second head).
void MkTipDecMsg(remote_global* ctx, char lines[4][kPrnLineSize], const tend_prn_blk* vars);

// Received on account / paid out lines: [0] the RA/PO key's name, [1] cash,
// [2] cheque, [3..18] misc tenders 1..16 (amounts in that order), [19] the
// TOTAL line when totalLine is set; lines left out are "". With hideZero
// zero misc lines are left out; without it every misc line is made and the
// charge line (misc tender 16) is labelled MISC TEND#. Returns the number of
// lines made.
inline constexpr int kRaPoLines = 20;
int MkRAPOMsg(char lines[kRaPoLines][kPrnLineSize], int totalLine, int hideZero, const int32_t amounts[18],
              int rapoKey);

