// The lines of a transaction: the 56-byte item record (also the stored line
// format of guest checks) and its 204-byte auxiliary record.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "store/func_key_opts.h"

#pragma pack(push, 1)
struct itemz_rec {
  uint8_t ubType;       // 0: item type (ItemType)
  uint8_t ubSeat;       // 1: seat number; 0x10 PLU entered by code with a decimal point
  uint8_t ubFlag2;      // 2: kItm2* bits; bits 4-7 percent key pressed before the PLU (code - 156)
  uint8_t ubFlag3;      // 3: kItm3* bits; bits 4-5 weight decimals
  uint8_t ubFlag4;      // 4: kItm4* bits
  uint8_t ubDecimals;   // 5: low nibble multiplier decimals, high nibble divisor decimals
  uint8_t ubFlag6;      // 6
  uint8_t ubFlag7;      // 7: bits 0-1 paid-by-seat state
  int32_t slPrice;      // 8: unit price
  int32_t slQty;        // 12: quantity in hundredths (thousandths of the weight unit when scaleable)
  int32_t slMult;       // 16: multiplier digits (X/TIME), 0 none
  int32_t slDiv;        // 20: split-price divisor digits, 0 none; type 12: status group of the line before
  int32_t slReg;        // 24: registration data, not compared by consolidation
  uint8_t ubTax;        // 28: bits 0-5 taxable by rates 1..6; bit 7 netted at registration
  uint8_t ubFlag29;     // 29: bits 0-2 price entry index; kItm29* bits
  uint8_t ubFlag30;     // 30: kItm30* bits
  uint8_t ubGroup;      // 31: group number of the PLU
  uint16_t uwStatus;    // 32: PLU status group (1-based)
  uint16_t uwPluRec;    // 34: PLU record number (above 65000: not found)
  uint32_t ulModi;      // 36: modifier flags (MODIFIER1..10 as bits 0..9)
  uint8_t aubCode[9];   // 40: PLU code, 18 packed-BCD digits
  uint8_t aubReg[7];    // 49: further registration data
};
static_assert(sizeof(itemz_rec) == 56);

// The first eight bytes of a line (type, seat, flags 2, 3 and 4, decimals,
// flags 6 and 7) as one number, byte n in bits 8n to 8n+7: the scans over a
// long sale test several flags of a line with one load.
inline uint64_t ItemHead(const itemz_rec* r) {
  static_assert(std::endian::native == std::endian::little);
  uint64_t w;
  std::memcpy(&w, r, sizeof w);
  return w;
}
// `bits` of the head byte at `offset` (an offsetof of itemz_rec below 8).
inline constexpr uint64_t HeadBits(std::size_t offset, uint8_t bits) { return uint64_t(bits) << (8 * offset); }

struct itemz_aux {
  char acDesc[20];       // display descriptor
  int32_t slAmount;      // amount of the line
  int32_t slQty;         // quantity of the line
  int32_t slBackupAmt;   // amount shown (merged registrations, added condiments)
  uint8_t ubDecimals;    // bits 0-4 price-level decimals; 0x80 covered by the kitchen correction
  uint8_t ubLinkFlags;   // bits 1-2: where the next insertion goes after this line
  int32_t slMnmAmt;      // share of a mix-and-match price
  uint16_t uwCatLink;    // category link for kitchen printing
  uint16_t uwInsCount;   // line count when the line was inserted
  int32_t slNetAmt;      // amount after netting percent keys; -1 none
  int32_t slMnmNet;      // mix-and-match net discount
  int32_t slMnmUnits;    // units the line counts for its promotion table
  uint16_t uwMnmTable;   // its promotion table; 0xFFFF once its share is taken
  int16_t swPromoMark;   // trigger mark: table number, then the promotion line printed after it
  uint8_t ubSplitGroup;   // split group number of a split-off line, 0 none
  uint8_t aubRest[21];   // kitchen and guest-check data
  uint8_t ubMarks;       // 80: kAux80* bits
  char acLine[41];       // 81: the sale-list line, NUL-terminated
  char acShort[20];      // 122: the line as the customer display shows it (not terminated)
  char acMnmShort[20];   // 142: the mix-and-match short text (not terminated)
  char acLong[40];       // 162: the line with its amount, customer display bottom line (not terminated)
  uint8_t aubRest2[2];   // 202
};
#pragma pack(pop)
static_assert(sizeof(itemz_aux) == 204);
static_assert(offsetof(itemz_aux, ubMarks) == 80 && offsetof(itemz_aux, acLine) == 81);

// Auxiliary ubDecimals.
inline constexpr uint8_t kAuxKpCorr = 0x80;  // covered by the kitchen side of a correction

enum ItemType : uint8_t {
  ITM_PLU = 0, ITM_PLU2 = 1, ITM_TAXBYTE = 2, ITM_PCNT = 3, ITM_MULT = 4, ITM_CORR = 5, ITM_NONADD = 6,
  ITM_PROMO = 7, ITM_PBAL = 8, ITM_FUNC = 9, ITM_MNM = 10, ITM_TIP = 11, ITM_TEXT = 12, ITM_TRAY = 13, ITM_LINE = 14,
  ITM_LAST = 17,
};

// Byte 2.
inline constexpr uint8_t kItm2Corrected = 0x01;
inline constexpr uint8_t kItm2PvVoid = 0x02;
inline constexpr uint8_t kItm2Return = 0x04;
inline constexpr uint8_t kItm2NoDisp = 0x08;
inline constexpr uint8_t kItm2Voided = kItm2Corrected | kItm2PvVoid;  // corrected or voided
// Byte 3.
inline constexpr uint8_t kItm3NoJournal = 0x01;
inline constexpr uint8_t kItm3NoReceipt = 0x02;
inline constexpr uint8_t kItm3VoidMode = 0x04;
inline constexpr uint8_t kItm3SaleDisc = 0x08;  // percent line: a sale discount
inline constexpr uint8_t kItm3InCheck = 0x40;
inline constexpr uint8_t kItm3Pound = 0x80;  // the weight of a weighed item is in pounds
// Byte 4.
inline constexpr uint8_t kItm4Refresh = 0x01;
inline constexpr uint8_t kItm4Master = 0x04;
inline constexpr uint8_t kItm4NegPlu = 0x08;
inline constexpr uint8_t kItm4Served = 0x20;
inline constexpr uint8_t kItm4Free = 0x80;  // also: paired by the pizza pairing
// Byte 29.
inline constexpr uint8_t kItm29Netted = 0x08;
inline constexpr uint8_t kItm29Link = 0x10;
inline constexpr uint8_t kItm29NotThreeDec = 0x20;
// Byte 30.
inline constexpr uint8_t kItm30Promo = 0x02;
inline constexpr uint8_t kItm30Waste = 0x04;
inline constexpr uint8_t kItm30Held = 0x08;
inline constexpr uint8_t kItm30SubCon = 0x10;
inline constexpr uint8_t kItm30InStore = 0x20;
inline constexpr uint8_t kItm30Press = 0x40;
inline constexpr uint8_t kItm30Discounted = 0x80;

// Auxiliary byte 80.
inline constexpr uint8_t kAux80Selected = 0x20;  // held item chosen to be fired or parked
inline constexpr uint8_t kAux80Split = 0x40;     // goes to the new check of a split
inline constexpr uint8_t kAux80StoredVoid = 0x80;  // stored with the check, voided since (posted before)

inline constexpr uint16_t kInsertAppended = 9999;

// Byte 1.
inline constexpr uint8_t kItm1DecimalPoint = 0x10;  // PLU entered by code with a decimal point
// Byte 2: bits 4-7 the percent key pressed before the PLU.
inline constexpr uint8_t kItm2PcntKeyMask = 0xF0;
// Byte 6.
inline constexpr uint8_t kItm6NetSale = 0x10;   // netted by a sale amount discount that nets the item total
inline constexpr uint8_t kItm6Returned = 0x20;  // a merchandise return was registered against this line
inline constexpr uint8_t kItm6NoKitchen = 0x80;  // PLU line that never goes to the kitchen
// Byte 7: paid-by-seat state.
inline constexpr uint8_t kItm7PaidMask = 0x03;
// Byte 7: kitchen mark of a PLU or alpha text line (held by a clerk
// interrupt, or already sent to the kitchen).
inline constexpr uint8_t kItm7KpHeld = 0x40;
inline constexpr uint8_t kItm7KpSent = 0x80;
inline constexpr uint8_t kItm7KpMark = 0xC0;
// Byte 28.
inline constexpr uint8_t kItm28Netted = 0x80;  // netted at registration by a pending percent key
// Byte 29: bits 0-2 the price entry index.
inline constexpr uint8_t kItm29EntryMask = 0x07;
// Byte 52 (aubReg[3]).
inline constexpr int kItmRegByte52 = 3;
inline constexpr uint8_t kItm52SelDisc = 0x02;   // selectively discounted
inline constexpr uint8_t kItm52Memo = 0x04;      // memo PLU of a handheld order
inline constexpr uint8_t kItm52SaleDisc = 0x20;  // discounted by a sale discount

// Auxiliary link flags: where the next insertion after this line goes.
inline constexpr uint8_t kAuxLinkMask = 0x06;
inline constexpr uint8_t kAuxLinkAfterLinks = 0x02;
inline constexpr uint8_t kAuxLinkAfterCond = 0x04;

inline constexpr uint16_t kNotFoundPluRec = 65000;  // record numbers above it mark a not-found PLU

#pragma pack(push, 1)
// Overlays of bytes 28.. for the lines that are not PLUs.
// Percent line (type 3) and correction line (type 5).
struct itm_pcnt {
  uint8_t aubHead[28];
  uint16_t uwCode;       // 28: function code of the key
  uint16_t uwStart;      // 30: first line covered
  uint16_t uwEnd;        // 32: one past the last line covered
  uint8_t ubGroup;       // 34: correction line: group of the last main PLU
  uint8_t ubRsv35;
  int32_t slValue;       // 36: rate (thousandths of a percent) or amount of the key
  int32_t slDiscount;    // 40: computed discount; selective discount: its amount
  uint8_t ubFlags;       // 44: kPcnt44*
  uint8_t ubLastGroup;   // 45: group of the last main PLU (item keys)
  uint8_t ubFlags46;     // 46: kPcnt46*
  uint8_t ubRsv47;
  int32_t slItemDisc;    // 48: sum of the item discounts computed for it
  uint8_t aubRsv52[4];
};
static_assert(sizeof(itm_pcnt) == 56);
inline constexpr uint8_t kPcnt44Coupon = 0x02;  // made by a percent key used as a coupon
inline constexpr uint8_t kPcnt44Mult = 0x01;    // entered with a multiplication
inline constexpr uint8_t kPcnt44Seat = 0x04;    // a seat number was entered for it
inline constexpr uint8_t kPcnt44Tray = 0x08;    // a tray discount
inline constexpr uint8_t kPcnt46Selective = 0x01;  // a selective discount line

// Function line (type 9).
struct itm_func {
  uint8_t aubHead[28];
  uint16_t uwCode;   // 28
  uint8_t aubRsv30[2];
  int32_t slAmount;  // 32
  uint8_t aubRsv36[20];
};
static_assert(sizeof(itm_func) == 56);

// Tip line (type 11).
struct itm_tip {
  uint8_t aubHead[28];
  uint8_t ubTax;     // 28: taxes 1..5 as bits 2, 3, 5, 6, 7
  uint8_t ubOpt;     // 29: bit 1 tax 6; kTip29*
  uint16_t uwCode;   // 30
  int32_t slAmount;  // 32
  uint8_t ubDrawer;  // 36
  uint8_t aubRsv37[19];
};
static_assert(sizeof(itm_tip) == 56);
// ubTax and ubOpt are the tip key's option bytes 20 and 21 (fk::tip).
inline constexpr uint8_t kTip29Tax6 = fk::tip::kTaxable6.mask;
inline constexpr uint8_t kTip29Gross = fk::tip::kAddsToNet.mask;   // counts into gross sales
inline constexpr uint8_t kTip29PaidOut = fk::tip::kFromCash.mask;  // paid out of the drawer

// Mix-and-match line (type 10); its quantity field holds the number of sets.
struct itm_mnm {
  uint8_t aubHead[40];
  int32_t slAmount;  // 40
  int32_t slUnits;   // 44: units of the triggering line
  uint16_t uwTable;  // 48: promotion table
  uint8_t aubRsv50[6];
};
static_assert(sizeof(itm_mnm) == 56);

// Work record of one line computation.
struct itemz_work {
  int32_t slQty;  // hundredths
  int32_t slAmount;
  uint8_t aubRest[92];
};
static_assert(sizeof(itemz_work) == 100);

// Pending registration record: the modifiers of the key being registered.
// The itemizer stores it with the key's last line and clears it, except for
// the clear-key and subtotal marks.
struct reg_pend {
  uint8_t ubFlags;      // kPend*
  uint8_t ubFlags2;     // kPend2*
  uint8_t ubPcntKey;    // percent key pressed before the PLU: code - 156 (1..10), 0 none
  uint8_t ubTaxShift;   // tax shift of "ITEM POP UP"
  int32_t slMult;       // multiplier digits, 0 none
  int32_t slDiv;        // divisor digits, 0 none
  uint8_t ubMultDec;
  uint8_t ubDivDec;
  uint8_t ubWeightDec;
  uint8_t ubDispMarks;  // marks of the requests for the bottom line
  int32_t slWeight;     // pending weight, thousandths
  int32_t slPrice;      // pending price
  int32_t slHalo;       // HALO of the merchandise return or void
  uint16_t uwCouponCode;
  int32_t slCouponAmt;
  uint8_t ubClearKey;   // survives: CLEAR was pressed
  uint8_t ubSubtotal;   // survives: SUBTOTAL was pressed
  uint8_t aubRest[44];
};
static_assert(sizeof(reg_pend) == 80);
#pragma pack(pop)

inline constexpr uint8_t kPendPromo = 0x01;
inline constexpr uint8_t kPendReturn = 0x02;     // merchandise return
inline constexpr uint8_t kPendErrCorr = 0x04;    // error correct
inline constexpr uint8_t kPendVoid = 0x08;       // void
inline constexpr uint8_t kPendPrevVoid = 0x10;   // the void is a previous void
inline constexpr uint8_t kPendReentry = 0x20;    // void by re-entry
inline constexpr uint8_t kPendMult = 0x40;       // a multiplication is pending
inline constexpr uint8_t kPendWeight = 0x80;     // a scale weight is pending
inline constexpr uint8_t kPend2Coupon = 0x01;    // the pending percent key is used as a coupon
inline constexpr uint8_t kPend2Valid = 0x02;     // compulsory validation request
inline constexpr uint8_t kPend2PriceChg = 0x04;  // price change pending
inline constexpr uint8_t kPend2TaxExempt = 0x08; // the tax-exempt switch (TAX EXEMPT pressed)
// Scale key: the held weight is in pounds (else kilograms), and a tare
// weight keyed by hand is expected at the next SCALE.
inline constexpr uint8_t kPend2WeightLb = 0x10;
inline constexpr uint8_t kPend2TareByHand = 0x20;
