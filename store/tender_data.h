// What a tender leaves in the register context: the tender entry list and
// the layout of the last tender print block, which the receipt and RECEIPT
// print from.
#pragma once
#include <cstdint>

#include "store/context.h"

inline constexpr int kTendEntries = 20;
inline constexpr uint16_t kTendChangeEntry = 0x800;  // change entry written during a split payment

#pragma pack(push, 1)
struct tend_entry {
  int32_t slDueBefore;   // amount due before the entry
  int32_t slTendered;    // amount tendered (home currency)
  uint16_t uwKey;        // key code; kTendChangeEntry for a change entry
  int32_t aslForeign[2]; // foreign amount pair: tendered, due
  uint8_t ubConvKey;     // CURR.CONV key code (25 + c), 0 none
  uint8_t ubSeat;        // seat + 1 in pay-by-seat, else 0
};

// Head word 0 flags (byte 0 and byte 1 of the word).
inline constexpr uint8_t kTpCash = 0x01, kTpCheque = 0x02, kTpMisc = 0x04, kTpChange = 0x10, kTpPartial = 0x40,
                         kTpConv1 = 0x80;
inline constexpr uint8_t kTpConvUsed = 0x10;  // byte 1; bits 0x01..0x08 conversion 2..5
inline constexpr int kTpWordTendered = 4, kTpWordChange = 5, kTpWordBalance = 6;

// Second head words of a transaction without a sale (saved kind 2); a
// sale's tender clears the second head, so its kind byte reads 0 there.
inline constexpr int kTp2WordKind = 0;  // byte 0 the saved transaction kind, byte 1 kEtc* flags
inline constexpr int kTp2WordEmp = 1;   // employee of a tip declaration, time clock or sign-on
inline constexpr int kTp2WordTime = 2;  // BCD hour, BCD minute, the line's display text, job code
inline constexpr int kTp2WordAmount = 3;  // tip declared, cheque cashed, tray subtotal
inline constexpr uint8_t kTransKindEtc = 2;
inline constexpr uint8_t kEtcTipDecl = 0x01, kEtcRaPo = 0x02, kEtcSignOn = 0x04, kEtcTimeClock = 0x08,
                         kEtcTray = 0x10, kEtcChequeCash = 0x20, kEtcSlipMark = 0x40;

// Received on account / paid out part of the sale-status block.
struct tend_rapo {
  int32_t aslAmt[18];  // cash, cheque, misc tenders 1..16
  uint16_t uwKey;      // the RA/PO key
};

struct tend_prn_blk {
  int32_t aslHead[7];    // word 0 flags, 2 cleared after each tender, 4 tendered, 5 change, 6 balance
  int32_t aslHead2[7];   // the key handlers' copy of the head; non-sale transactions keep their data here
  uint16_t uwKey;        // the finishing key
  int32_t aslVal[4];     // SaveRegPrnVars: change, tendered, foreign change, due before
  uint8_t ubSeat;        // current seat + 1 in pay-by-seat, else 0
  uint8_t ubReady;       // the block is ready for the receipt
  uint8_t aubTransOpt[kTransOptSize];
  uint8_t aubDispBlk[kDispBlkSize];
  uint8_t aubTaxBlk[kTaxBlkSize];      // the sale's tax block
  uint8_t aubSplitTax[kTaxBlkSize];    // the divided tax block of a split payment
  int32_t aslSplitTaxAmt[6];
  uint8_t ubTaxExempt;   // the sale's exempt set (bits 0-5 taxes 1..6), saved with the tax block
  tend_rapo xRaPo;
  // The tender entry list of the sale: entries, and entries already printed.
  uint8_t ubTendCnt;
  uint8_t ubTendPrinted;
  tend_entry axEntry[kTendEntries];
  uint8_t aubSaleSts[kTendPrnSize - 28 - 28 - 2 - 16 - 2 - kTransOptSize - kDispBlkSize - 2 * kTaxBlkSize - 24 -
                     1 - sizeof(tend_rapo) - 2 - kTendEntries * sizeof(tend_entry)];
};
#pragma pack(pop)
static_assert(sizeof(tend_entry) == 20);
static_assert(sizeof(tend_prn_blk) == kTendPrnSize);

inline tend_prn_blk* TendPrnBlk(remote_global* ctx) { return reinterpret_cast<tend_prn_blk*>(ctx->aubTendPrn); }
inline tend_prn_blk* TendPrnPrevBlk(remote_global* ctx) {
  return reinterpret_cast<tend_prn_blk*>(ctx->aubTendPrnPrev);
}

// ulTendFlags.
inline constexpr uint32_t kTfPostTenderDone = 0x0001;  // the post tender of the last sale was given
inline constexpr uint32_t kTfChequeTendered = 0x0002;
inline constexpr uint32_t kTfPartPaid = 0x0004;        // part-paid mark
inline constexpr uint32_t kTfChangeGiven = 0x0008;     // change-given mark
inline constexpr uint32_t kTfNegativeDue = 0x0010;     // negative-due mark
inline constexpr uint32_t kTfPartialTender = 0x0020;   // partial-tender mark
inline constexpr uint32_t kTfReceiptDue = 0x0040;      // a receipt may be printed for the closed sale
inline constexpr uint32_t kTfFinishedPrint = 0x0080;
inline constexpr uint32_t kTfPrintKeyReq = 0x0100;     // the print key must be pressed first
inline constexpr uint32_t kTfTraySubtotal = 0x0200;
inline constexpr uint32_t kTfDeliveryInfo = 0x0400;
inline constexpr uint32_t kTfPaySeat = 0x0800;         // pay by seat
inline constexpr uint32_t kTfWrongSeq = 0x1000;        // wrong-sequence block
inline constexpr uint32_t kTfAutoCashMark = 0x2000;    // the sale carries the auto-cash mark
inline constexpr uint32_t kTfCardState1 = 0x4000, kTfCardState2 = 0x8000;
// ubConvFlags.
inline constexpr uint8_t kConvChangeForeign = 0x01, kConvDrawerOpened = 0x02;

inline tend_entry* TendEntries(remote_global* ctx) { return TendPrnBlk(ctx)->axEntry; }

// Conversion c (1..5) the head's flags mark, 0 none.
inline int HeadConversion(const tend_prn_blk* blk) {
  const uint8_t b0 = uint8_t(blk->aslHead[0]), b1 = uint8_t(blk->aslHead[0] >> 8);
  if (b0 & kTpConv1) return 1;
  for (int c = 2; c <= 5; ++c)
    if (b1 & (1 << (c - 2))) return c;
  return 0;
}
