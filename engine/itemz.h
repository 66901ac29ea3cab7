// The lines of a transaction: the 56-byte item record (also the stored line
// format of guest checks) and its 204-byte auxiliary record.
#pragma once
#include <cstdint>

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
  uint8_t aubRest[154];  // display, kitchen and guest-check data
};
#pragma pack(pop)
static_assert(sizeof(itemz_aux) == 204);

enum ItemType : uint8_t {
  ITM_PLU = 0, ITM_PLU2 = 1, ITM_TAXBYTE = 2, ITM_PCNT = 3, ITM_MULT = 4, ITM_CORR = 5, ITM_NONADD = 6,
  ITM_PROMO = 7, ITM_FUNC = 9, ITM_MNM = 10, ITM_TIP = 11, ITM_TEXT = 12, ITM_TRAY = 13, ITM_LINE = 14,
  ITM_LAST = 17,
};

// Byte 2.
inline constexpr uint8_t kItm2Corrected = 0x01;
inline constexpr uint8_t kItm2PvVoid = 0x02;
inline constexpr uint8_t kItm2Return = 0x04;
inline constexpr uint8_t kItm2NoDisp = 0x08;
// Byte 3.
inline constexpr uint8_t kItm3NoJournal = 0x01;
inline constexpr uint8_t kItm3NoReceipt = 0x02;
inline constexpr uint8_t kItm3VoidMode = 0x04;
inline constexpr uint8_t kItm3InCheck = 0x40;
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

inline constexpr uint16_t kInsertAppended = 9999;
