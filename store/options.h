// Named places of the system option records and typed access to them.
//
// Every option is addressed by its record file, its byte in the record and,
// for a bit field, the mask of its lowest bit and its width in bits; numbers
// are packed BCD right-aligned in (digits + 1) / 2 bytes. The places are
// checked against the record sizes at compile time. Each constant carries the
// caption the option programming shows for it.
#pragma once
#include <bit>
#include <cstdint>
#include <string>

namespace opt_place {
constexpr int RecordSize(int file) {
  switch (file) {
    case 3: return 132;  // GENERAL_OPT
    case 4: return 36;   // TAX_OPT
    case 5: return 40;   // DRAWER_OPT
    case 6: return 36;   // TRAIN_OPT
    case 7: return 36;   // LEVEL_OPT
    case 8: return 76;   // TRACK_OPT
    case 9: return 36;   // KPKV_OPT
    case 10: return 32;  // VALID_OPT
    case 11: return 128; // PRINT_OPT
    case 12: return 32;  // RPTPRT_OPT
    case 13: return 36;  // REPORT_OPT
    case 14: return 40;  // TIMEKEEP_OPT
    case 15: return 300; // SMODE_OPT
    case 38: return 36;  // JOURNAL_OPT
    case 57: return 10;  // EMP_CARD
    default: return 0;
  }
}
// Reached only in constant evaluation, where it stops the build.
inline void OptionPlaceOutsideItsRecord() {}
consteval void Require(bool ok) {
  if (!ok) OptionPlaceOutsideItsRecord();
}
consteval void RequireSpan(int file, int byte, int size) {
  Require(size > 0 && byte >= 0 && byte + size <= RecordSize(file));
}
}  // namespace opt_place

// A bit field inside one byte; width 1 is a yes/no option.
struct OptBit {
  uint8_t file;
  uint16_t byte;
  uint8_t mask;   // the field's lowest bit
  uint8_t width;  // bits
  consteval OptBit(int f, int b, int m, int w = 1)
      : file(uint8_t(f)), byte(uint16_t(b)), mask(uint8_t(m)), width(uint8_t(w)) {
    opt_place::RequireSpan(f, b, 1);
    opt_place::Require(m > 0 && m <= 0x80 && std::has_single_bit(unsigned(m)) && w >= 1 &&
                       (m << (w - 1)) <= 0x80);
  }
  constexpr int Shift() const { return std::countr_zero(unsigned(mask)); }
  constexpr int Max() const { return (1 << width) - 1; }
};

// A packed-BCD number of `digits` digits, right-aligned in its bytes.
struct OptBcd {
  uint8_t file;
  uint16_t byte;
  uint8_t digits;
  consteval OptBcd(int f, int b, int d) : file(uint8_t(f)), byte(uint16_t(b)), digits(uint8_t(d)) {
    opt_place::Require(d >= 1 && d <= 18);
    opt_place::RequireSpan(f, b, (d + 1) / 2);
  }
  constexpr int Bytes() const { return (digits + 1) / 2; }
};

// A fixed-width field of characters (NUL-padded, no terminator when full) or
// of raw bytes such as an IPv4 address (first octet first).
struct OptChars {
  uint8_t file;
  uint16_t byte;
  uint8_t size;
  consteval OptChars(int f, int b, int s) : file(uint8_t(f)), byte(uint16_t(b)), size(uint8_t(s)) {
    opt_place::RequireSpan(f, b, s);
  }
};

// An unsigned 16-bit little-endian number.
struct OptU16 {
  uint8_t file;
  uint16_t byte;
  consteval OptU16(int f, int b) : file(uint8_t(f)), byte(uint16_t(b)) { opt_place::RequireSpan(f, b, 2); }
};

// The value of a bit field of the current programming: 0/1 for yes/no,
// 0..2^width-1 for a wider field; 0 when the record is not allocated.
int Opt(const OptBit& o);
// Writes a bit field, leaving the other bits of its byte. 0; -51 when the
// value does not fit the field; -69 when the record is not allocated.
int SetOpt(const OptBit& o, int value);
// The number of a BCD field; 0 when the record is not allocated, -4 when a
// nibble is not a decimal digit.
long OptBcdValue(const OptBcd& o);
// Writes a BCD field whole. 0; -51 when the value is negative or has more
// digits than the field; -69 when the record is not allocated.
int SetOptBcd(const OptBcd& o, long value);
// An employee-number field (two BCD bytes): both bytes count while the
// allocated employees need more than two digits, otherwise only the second.
long OptEmployeeNo(const OptBcd& o);
// A character field up to its first NUL; empty when the record is not allocated.
std::string OptString(const OptChars& o);
// Copies the field's bytes to out (o.size bytes). o.size, or 0 when the
// record is not allocated (out is then zeroed).
int OptBytes(const OptChars& o, void* out);
// A 16-bit field; 0 when the record is not allocated.
int OptU16Value(const OptU16& o);

// The values a programmed time (a delay, a time-out, an interval) may take,
// in its field's own unit: the range its programming allows.
struct OptRange {
  long lo, hi;
  constexpr long Clamp(long v) const { return v < lo ? lo : v > hi ? hi : v; }
};
// A programmed time as the terminal waits it: the field's value clamped into
// its range, so that no record (damaged, restored from elsewhere, written by
// a tool) makes a wait longer than the range allows. A BCD field with a
// nibble that is no digit reads as the low end. Every programmed time is
// read through these.
long OptTime(const OptU16& o, OptRange r);
long OptTime(const OptBcd& o, OptRange r);

// General function options (record file 3).
namespace gen {
// "1.  MANAGER CONTROL (IN X-MODE)"
inline constexpr OptBit kMgrNegativeSales{3, 0, 0x02};   // "NEGATIVE SALES"
inline constexpr OptBit kMgrNegativeTender{3, 0, 0x04};  // "NEGATIVE TENDER"
inline constexpr OptBit kMgrZeroSales{3, 1, 0x08};       // "ZERO SALES"
// "2.  ENFORCE EAT-IN/TAKE-OUT/DRIVE-THRU"
inline constexpr OptBit kEnforceEatInAtBegin{3, 0, 0x08};       // "AT BEGIN OF SALE"
inline constexpr OptBit kEnforceEatInBeforeTender{3, 0, 0x20};  // "BEFORE TENDER"
// 0 none, 1..10 destination n; a plain number, not BCD.
inline constexpr OptBit kDefaultDestination{3, 111, 0x01, 8};  // "3.  DEFAULT DESTINATION"
// 0 up at .5, 1 always up, 2 always down.
inline constexpr OptBit kRoundingOnPercent{3, 1, 0x02, 2};     // "4.  ROUNDING ON %"
inline constexpr OptBit kRoundingOnSplitPrice{3, 1, 0x20, 2};  // "5.  ROUNDING ON SPLIT PRICE/DECIMAL MULT"
inline constexpr OptBit kConsolidateLikeItems{3, 7, 0x80};     // "6.  CONSOLIDATE LIKE ITEMS"
// "7.  HASH OPTIONS"
namespace hash {
inline constexpr OptBit kAddsToGrossSaleTotal{3, 2, 0x02};     // "ADDS TO GROSS SALE TOTAL"
inline constexpr OptBit kAddsToNetSaleTotal{3, 2, 0x04};       // "ADDS TO NET SALE TOTAL"
inline constexpr OptBit kUpdatesHashTotal{3, 2, 0x08};         // "UPDATES HASH TTL ON FINAN/SFT RPT"
inline constexpr OptBit kUpdatesTimePeriodReport{3, 2, 0x20};  // "UPDATES TIME PERIOD REPORT"
inline constexpr OptBit kUpdatesEmployeeReport{3, 2, 0x40};    // "UPDATES EMPLOYEE REPORT"
inline constexpr OptBit kUpdatesGroupReport{3, 2, 0x80};       // "UPDATES GROUP REPORT"
inline constexpr OptBit kUpdatesIndivPluTotals{3, 3, 0x02};    // "UPDATES INDIVIDUAL PLU TOTALS"
inline constexpr OptBit kAddsToOverallPluTotals{3, 3, 0x04};   // "ADDS TO OVERALL PLU TOTALS"
inline constexpr OptBit kUpdatesDrawerTotals{3, 3, 0x08};      // "UPDATES DRAWER TOTALS REPORT"
inline constexpr OptBit kUpdatesDailySales{3, 3, 0x20};        // "UPDATES DAILY SALES REPORT"
inline constexpr OptBit kAdjustsInventory{3, 3, 0x40};         // "ADJUSTS INVENTORY"
}  // namespace hash
inline constexpr OptBit kActivateRoundingOnCash{3, 3, 0x80};      // "8.  ACTIVATE ROUNDING ON CASH"
inline constexpr OptBit kActivateRoundingOnSubtotal{3, 7, 0x40};  // "9.  ACTIVATE ROUNDING ON SUBTOTAL"
// "10. ROUNDING SYSTEM": five ranges; an amount whose last digit (or two)
// lies in start..end of range r is rounded to its value.
inline constexpr OptBcd kRoundingStart[5] = {{3, 39, 2}, {3, 43, 2}, {3, 47, 2}, {3, 51, 2}, {3, 55, 2}};
inline constexpr OptBcd kRoundingEnd[5] = {{3, 40, 2}, {3, 44, 2}, {3, 48, 2}, {3, 52, 2}, {3, 56, 2}};
inline constexpr OptBcd kRoundingValue[5] = {{3, 41, 3}, {3, 45, 3}, {3, 49, 3}, {3, 53, 3}, {3, 57, 3}};
inline constexpr OptBit kGlobalEntryLimit{3, 4, 0x02, 3};  // "11. GLOBAL ENTRY LIMIT (0-7, 0=NO LMT)"
// "12. DIRECT MULTIPLICATION"
inline constexpr OptBit kDirectMultEnable{3, 4, 0x20};    // "ENABLE"
inline constexpr OptBcd kDirectMultMaxDigit{3, 38, 1};    // "MAXIMUM DIGIT (1-5)"
inline constexpr OptBit kAllowPluPresetOverride{3, 4, 0x40};     // "13. ALLOW PLU PRESET/HALO OVERRIDE"
inline constexpr OptBit kSilentKeyDepression{3, 4, 0x80};        // "14. SILENT KEY DEPRESSION"
inline constexpr OptBit kAllowOpenEntryForScalePlus{3, 5, 0x04}; // "15. ALLOW OPEN ENTRY FOR SCALE PLUS"
inline constexpr OptBit kDeactivateVoidMode{3, 5, 0x08};         // "16. DEACTIVATE VOID MODE"
inline constexpr OptBit kAllowPluCopyByRange{3, 5, 0x40};        // "17. ALLOW PLU COPY BY RANGE"
inline constexpr OptBit kAllowPostTendering{3, 5, 0x80};         // "18. ALLOW POST TENDERING"
// Set: pop up; clear: stay down.
inline constexpr OptBit kEmployeePopUp{3, 6, 0x02};  // "19. EMPLOYEE: POP UP / STAY DOWN"
// 0 push button, 1 operating code, 2 employee#, 3 fingerprint.
inline constexpr OptBit kEmployeeSignOn{3, 6, 0x20, 3};  // "20. EMPLOYEE SIGN-ON"
inline constexpr OptBcd kQtyLimitForXTime{3, 10, 6};     // "21. QTY LIMIT FOR X/TIME KEY" (3 decimals)
inline constexpr OptBit kErrorBuzzerIsSpot{3, 7, 0x02};  // "22. ERROR BUZZER IS SPOT"
inline constexpr OptBcd kGuestCheckBalanceHalo{3, 33, 9};  // "23. GUEST CHECK BALANCE HALO(0=NO LIMIT)" (amount)
// Employee numbers (read with OptEmployeeNo) of the keys "EMPLOYEE1" to "EMPLOYEE10".
inline constexpr OptBcd kEmployeeKey[10] = {
    {3, 13, 4},  // "24. EMPLOYEE# LINKED "EMPLOYEE1" KEY"
    {3, 15, 4},  // "25. EMPLOYEE# LINKED "EMPLOYEE2" KEY"
    {3, 17, 4},  // "26. EMPLOYEE# LINKED "EMPLOYEE3" KEY"
    {3, 19, 4},  // "27. EMPLOYEE# LINKED "EMPLOYEE4" KEY"
    {3, 21, 4},  // "28. EMPLOYEE# LINKED "EMPLOYEE5" KEY"
    {3, 23, 4},  // "29. EMPLOYEE# LINKED "EMPLOYEE6" KEY"
    {3, 25, 4},  // "30. EMPLOYEE# LINKED "EMPLOYEE7" KEY"
    {3, 27, 4},  // "31. EMPLOYEE# LINKED "EMPLOYEE8" KEY"
    {3, 29, 4},  // "32. EMPLOYEE# LINKED "EMPLOYEE9" KEY"
    {3, 31, 4},  // "33. EMPLOYEE# LINKED "EMPLOYEE10" KEY"
};
inline constexpr OptBit kAllowNotFoundPlu{3, 6, 0x08};         // "34. ALLOW NOT FOUND PLU"
inline constexpr OptBit kSetDefaultSeatTo1{3, 7, 0x04};        // "35. SET DEFAULT SEAT# TO 1"
inline constexpr OptBit kContinueMacroWhenLoop{3, 7, 0x08};    // "36. CONTINUE MACRO WHEN MACRO IS LOOP"
inline constexpr OptBit kEnterTimeForTransVoid{3, 7, 0x20};    // "37. ENTER TIME FOR TRANSACTION VOID"
inline constexpr OptBcd kScreenSaverMinutes{3, 59, 2};         // "38. SCREEN SAVER (MINUTES)"
inline constexpr OptRange kScreenSaverRange{0, 99};            // minutes, 0: no screen saver
inline constexpr OptBit kAllowPressCodePlu{3, 61, 0x02};       // "39. ALLOW THE PRESS(NEWSPAPER)CODE PLU"
inline constexpr OptBit kAllowMultipleMultiplication{3, 61, 0x04};  // "40. ALLOW MULTIPLE MULTIPLICATION"
inline constexpr OptBit kAllowTaxShiftByTakeOut{3, 61, 0x08};  // "41. ALLOW TAX SHIFT BY TAKE OUT"
// 0 item pop up, 1 transaction pop up.
inline constexpr OptBit kTaxShift{3, 61, 0x20};  // "42. TAX SHIFT:"
// 0 local currency, 1 euro.
inline constexpr OptBit kBaseCurrency{3, 61, 0x40};                  // "43. BASE CURRENCY:"
inline constexpr OptBit kAllowClerkInterrupt{3, 61, 0x80};           // "44. ALLOW CLERK INTERRUPT"
inline constexpr OptBit kAllowFloatingClerk{3, 62, 0x02};            // "45. ALLOW FLOATING CLERK"
inline constexpr OptBit kAllowClerkChangeWithoutSignOff{3, 62, 0x04};  // "46. ALLOW CLERK CHANGE WITHOUT SIGN-OFF"
// Kept apart from bytes 63-65, whose byte 63 holds options 62 and 63.
inline constexpr OptBcd kGeldkartePassword{3, 66, 6};  // "47. GELDKARTE LOGIN PASSWORD"
// "48. SKIP IN NOT FOUND PLU REGISTRATION:"
inline constexpr OptBit kSkipNotFoundGroupLink{3, 62, 0x08};   // "GROUP LINK #1"
inline constexpr OptBit kSkipNotFoundDescriptor{3, 62, 0x20};  // "DESCRIPTOR"
inline constexpr OptBit kSubtractChangeFromForeign1{3, 62, 0x40};  // "49. SUBTRACT CHANGE FROM FOREIGN1 TOTAL "
inline constexpr OptBit kReceiptStatusOnDisplay{3, 60, 0x02};  // "50. RECEIPT STATUS ON OPERATOR DISPLAY"
inline constexpr OptBit kAudibleToneOnHotList{3, 60, 0x04};    // "51. AUDIBLE TONE ON HOT LIST"
inline constexpr OptBit kAllowCardIssue{3, 60, 0x08};          // "52. ALLOW CARD ISSUE"
inline constexpr OptBit kCheckCardBirthDay{3, 60, 0x20};       // "53. CHECK CARD BIRTH DAY"
inline constexpr OptBit kUseSmartCardGroups{3, 60, 0x40};      // "54. USE SMART CARD GROUPS"
inline constexpr OptBit kCardReaderEnable{3, 60, 0x10};        // "55. CARD READER ENABLE"
inline constexpr OptBit kDallasKeyForClerkSignOn{3, 62, 0x80};  // "56. DALLAS KEY COMPULSORY FOR CLERK SIGN ON"
inline constexpr OptBit kOnlyScreensWithPlu{3, 102, 0x08};  // "57. ONLY DISPLAY SCREEN WHICH HAS PLU\n    ON SELECT PLU PROGRAM"
// 0 none, 1 message, 2 time.
inline constexpr OptBit kPoleDisplayMessage{3, 102, 0x40, 2};  // "58. DISPLAY MESSAGE ON POLE"
// 0 left, 1 right, 2 both.
inline constexpr OptBit kPoleMessageDirection{3, 103, 0x02, 2};   // "59. POLE DISPLAY MESSAGE DIRECTION"
inline constexpr OptBit kActivateRoundingOnCheck{3, 102, 0x02};   // "60. ACTIVATE ROUNDING ON CHECK"
inline constexpr OptBit kActivateRoundingOnMiscTend{3, 102, 0x04};  // "61. ACTIVATE ROUNDING ON MISC. TEND"
inline constexpr OptBit kAllowSalesForZeroStock{3, 63, 0x01};     // "62. ALLOW SALES FOR 0 STOCK ITEMS?"
inline constexpr OptBit kAllowSalesUnderMinStock{3, 63, 0x02};    // "63. ALLOW SALES UNDER MINIMUM STOCK"
// Set: rotating; clear: floating.
inline constexpr OptBit kScreenSaverRotating{3, 62, 0x01};        // "64. SCREEN SAVER TYPE"
inline constexpr OptBit kShowRealtimeStock{3, 0, 0x01};           // "65. SHOW REALTIME STOCK ON KBD"
inline constexpr OptBit kSuppressSelDiscountError{3, 1, 0x01};    // "66. SUPPRESS SELECTIVE DISCOUNT ERROR MESSAGE"
// 0 stock link PLU, 1 KP descriptor PLU, 2 link PLU.
inline constexpr OptBit kStockLinkPluOnPluPgm{3, 103, 0x40, 2};   // "67. USE STOCK LINK PLU ON PLU PGM"
inline constexpr OptBit kUseGraphicSplitCheck{3, 102, 0x01};      // "68. USE GRAPHIC SPLIT CHECK"
inline constexpr OptBcd kPluStatusForQuveloxCondiment{3, 104, 4}; // "69. PLU STATUS FOR\nQUVELOX CONDIMENT"
inline constexpr OptBcd kPluStatusForQuveloxCookLink{3, 106, 4};  // "70. PLU STATUS FOR\nQUVELOX COOK LINK"
inline constexpr OptBit kDisplayItemCount{3, 1, 0x80};            // "71. DISPLAY ITEM COUNT"
}  // namespace gen

// Tax options (record file 4).
namespace tax {
// 0 up at .5, 1 always up, 2 always down.
inline constexpr OptBit kTaxRoundingFactor{4, 0, 0x02, 2};       // "1.  TAX ROUNDING FACTOR"
inline constexpr OptBit kVatSubtractedFromPluTotals{4, 0, 0x08}; // "2.  VAT SUBTRACTED FROM INDIV PLU TTLS"
inline constexpr OptBit kPrintTaxableAmounts{4, 0, 0x20};        // "3.  PRINT TAXABLE AMOUNTS ON R/J"
// "4.  TAXABLE STATUS INDICATORS"
inline constexpr OptBit kStatusIndicatorDisplay{4, 0, 0x40};  // "DISPLAY"
inline constexpr OptBit kStatusIndicatorPrint{4, 0, 0x80};    // "PRINT"
inline constexpr OptBit kPrintTaxAtTender{4, 1, 0x02};        // "5.  PRINT TAX AMOUNTS AT TENDER"
inline constexpr OptBit kPrintVatSeparately{4, 1, 0x04};      // "6.  PRINT VAT TAX AMOUNTS SEPARATELY"
// Set: combined; clear: itemized.
inline constexpr OptBit kTaxPrintCombined{4, 1, 0x08};         // "7.  TAX PRINT: COMBINED / ITEMIZED"
inline constexpr OptBit kPrintTaxExempt{4, 1, 0x20};           // "8.  PRINT TAX EXEMPT DESCRIPTOR/TTLS"
inline constexpr OptBit kPrintSubtotalWithoutTax{4, 1, 0x80};  // "9.  PRINT SUBTOTAL WITHOUT TAX"
inline constexpr OptBit kNoFoodStampIndicator{4, 1, 0x40};     // "10. DO NOT SHOW FOOD STAMP INDICATOR"
}  // namespace tax

// Cash drawer options (record file 5).
namespace drawer {
inline constexpr OptBit kAllowSalesWithDrawerOpen{5, 0, 0x02};  // "1.  ALLOW SALES WITH DRAWER OPEN"
inline constexpr OptBcd kCidAmountLimit{5, 1, 7};               // "2.  C-I-D AMOUNT LIMIT" (amount)
inline constexpr OptBit kOpenDuringXReports{5, 0, 0x04};        // "3.  OPEN DRAWER DURING X-REPORTS"
inline constexpr OptBit kOpenDuringZReports{5, 0, 0x08};        // "4.  OPEN DRAWER DURING Z-REPORTS"
inline constexpr OptBit kActivateOpenAlarm{5, 0, 0x20};         // "5.  ACTIVATE OPEN DRAWER ALARM"
inline constexpr OptBcd kOpenAlarmTime{5, 5, 3};                // "6.  OPEN DRAWER ALARM TIME"
inline constexpr OptRange kOpenAlarmRange{0, 999};              // 50-pass steps of the timer task, 0: off
inline constexpr OptBit kOpenEuroAndLocal{5, 7, 0x02};          // "7.  OPEN EURO & LOCAL CURRENCY DRAWER"
inline constexpr OptBit kOpenRemoteDrawer{5, 0, 0x40};          // "8.  OPEN REMOTE DRAWER"
inline constexpr OptBit kOpenDuringCashDeclaration{5, 0, 0x80}; // "9.  OPEN DRAWER DURING CASH DECLARATION"
}  // namespace drawer

// Training mode options (record file 6).
namespace train {
inline constexpr OptBit kOpenDrawer{6, 0, 0x02};        // "1.  OPEN DRAWER IN TRAINING MODE"
// Read with OptEmployeeNo.
inline constexpr OptBcd kEmployeeFile{6, 3, 4};         // "2.  TRAINING EMPLOYEE FILE #"
inline constexpr OptBit kAllowRearDisplay{6, 0, 0x04};  // "3.  ALLOW REAR DISPLAY IN TRAINING"
inline constexpr OptBit kSendOrdersToKpKv{6, 0, 0x08};  // "4.  SEND ORDERS TO KP/KV IN TRAINING"
inline constexpr OptBit kPrintJournals{6, 0, 0x20};     // "5.  PRINT JOURNALS IN TRAINING"
inline constexpr OptBit kPrintReceipts{6, 0, 0x40};     // "6.  PRINT RECEIPTS IN TRAINING"
inline constexpr OptBit kPrintTraining{6, 0, 0x80};     // "7.  PRINT "TRAINING""
inline constexpr OptBit kStockIsDeducted{6, 5, 0x02};   // "8.  STOCK IS DEDUCTED IN TRAINING MODE"
}  // namespace train

// Level and modifier options (record file 7). The three level choices:
// 0 stay down, 1 transaction popup, 2 item popup.
namespace level {
inline constexpr OptBcd kDefaultPriceLevel{7, 3, 2};              // "1.  DEFAULT PRICE LEVEL"
inline constexpr OptBit kPriceLevel{7, 0, 0x20, 2};               // "2.  PRICE LEVEL"
inline constexpr OptBit kPluModKeys{7, 1, 0x02, 2};               // "3.  PLU MOD KEYS"
inline constexpr OptBit kApplyModifierToCodeEntry{7, 1, 0x20};    // "4.  APPLY MODIFIER TO CODE ENTRY PLUS"
inline constexpr OptBit kModifierOverwritesPrev{7, 1, 0x40};      // "5.  MODIFIER OVERWRITES PREV MODIFIER"
inline constexpr OptBit kUseModifierHistory{7, 4, 0x04};          // "6.  USE MODIFIER HISTORY"
inline constexpr OptBit kUseClerkPriceShiftLevel{7, 4, 0x80};     // "7.  USE CLERK'S PRICE SHIFT LEVEL"
inline constexpr OptBit kExitToMainAtDoneOnce{7, 4, 0x40};        // "8.  EXIT TO MAIN SCREEN AT DONE KEY ONCE"
inline constexpr OptBcd kDefaultScreen{7, 5, 3};                  // "9.  DEFAULT SCREEN (0-200)"
inline constexpr OptBit kExitToMainAtFinalization{7, 4, 0x20};    // "10. EXIT TO MAIN SCREEN AT FINALIZATION"
inline constexpr OptBit kUseClerkDefaultScreenLevel{7, 4, 0x08};  // "11. USE CLERK'S DEFAULT SCREEN LEVEL"
inline constexpr OptBcd kDefaultKeyboardLevel{7, 7, 2};           // "12. DEFAULT KEYBOARD LEVEL"
inline constexpr OptBit kKeyboardLevel{7, 0, 0x02, 2};            // "13. KEYBOARD LEVEL"
// No caption: the screen level the level pop-up returns to; a plain number.
inline constexpr OptBit kDefaultScreenLevel{7, 2, 0x01, 8};
}  // namespace level

// Tracking file options (record file 8). Index i is check track i + 1.
namespace track {
inline constexpr OptBit kAutoTransferCheck{8, 0, 0x04};        // "1.  AUTOMATIC TRANSFER CHECK"
inline constexpr OptBit kChecksPaidSlipIsStub{8, 0, 0x20};     // "2.  CHECKS PAID SLIP IS STUB"
inline constexpr OptBit kPrintGuestCheck{8, 0, 0x40};          // "3.  PRINT GUEST CHECK"
inline constexpr OptBit kSelectHeldItemsOnRecall{8, 0, 0x80};  // "4.  SELECT HELD ITEMS ON RECALL"
inline constexpr OptBit kWarnHeldItemsAtFinalize{8, 1, 0x02};  // "5.  WARN IF HELD ITEMS AT FINALIZE"
inline constexpr OptBit kTrack2HoldsClosedOfTrack1{8, 1, 0x04};  // "6.  TRACK 2 HOLDS CLOSED CHKS FM TRK 1"
inline constexpr OptBit kTrack4HoldsClosedOfTrack3{8, 1, 0x08};  // "7.  TRACK 4 HOLDS CLOSED CHKS FM TRK 3"
// "8.  STARTING CHECK#", "CHECK#1" to "CHECK#4"
inline constexpr OptBcd kStartingCheck[4] = {{8, 4, 10}, {8, 9, 10}, {8, 14, 10}, {8, 19, 10}};
// "9.  CHECK# LIMIT (0=NO LIMIT)", "CHECK#1" to "CHECK#4"
inline constexpr OptBcd kCheckLimit[4] = {{8, 24, 10}, {8, 29, 10}, {8, 34, 10}, {8, 39, 10}};
// "10. RESET CHECK #1 AT" to "13. RESET CHECK #4 AT": 0 Z1 financial, 1 Z1 open check, 2 never.
inline constexpr OptBit kResetCheck[4] = {{8, 1, 0x20, 2}, {8, 2, 0x02, 2}, {8, 2, 0x20, 2}, {8, 3, 0x02, 2}};
inline constexpr OptBit kShowBackupMasterDown{8, 44, 0x02};  // "14. SHOW BACKUP MASTER DOWN INDICATOR"
inline constexpr OptBit kCheckOpenWithMcr{8, 44, 0x04};      // "15. CHECK OPEN WITH MCR"
inline constexpr OptBit kCheckOpenWithScanner{8, 44, 0x08};  // "16. CHECK OPEN WITH SCANNER"
inline constexpr OptBcd kMcrStartingOffset{8, 45, 2};        // "17. MCR STARTING OFFSET"
inline constexpr OptBcd kMcrDataLength{8, 46, 2};            // "18. MCR DATA LENGTH"
// 0 track 2, 1 track 3 of the card.
inline constexpr OptBit kMcrTrack{8, 44, 0x10};  // "19. CHECK OPEN WITH MCR"
// "20. CHECK TRACKING TYPE FOR TRACK#1" to "23. ...TRACK#4": set deposit, clear normal.
inline constexpr OptBit kDepositTracking[4] = {{8, 48, 0x01}, {8, 48, 0x02}, {8, 48, 0x04}, {8, 48, 0x08}};
inline constexpr OptBit kSeparateDetailsByDate{8, 0, 0x02};   // "24. SEPARATE CHECK DETAILS BY DATE"
inline constexpr OptBit kPrintCheckBeforeTender{8, 0, 0x01};  // "25. PRINT CHECK BEFORE TENDER COMPULSORY"
inline constexpr OptBit kPrintDeliveryInfo{8, 0, 0x10};       // "26. PRINT DELIVERY INFO. ON GUEST CHECK"
inline constexpr OptBit kPreventSaleOverDeposit{8, 1, 0x01};  // "27. PREVENT SALE OVER DEPOSIT AMOUNT"
inline constexpr OptBit kPrintBalanceOnTables{8, 2, 0x01};    // "28. PRINT BALANCE ON CHECK TABLES"
inline constexpr OptBcd kWaitingTimeForOrder{8, 49, 2};       // "29. WAITING TIME FOR ORDER" (minutes)
inline constexpr OptRange kWaitingTimeRange{0, 99};           // 0: no waiting time
}  // namespace track

// Kitchen printing and video options (record file 9).
namespace kpkv {
// "1.  PRINT AT KP:"
inline constexpr OptBit kPrintTotalAmountLine{9, 0, 0x02};   // "TOTAL AMOUNT LINE"
inline constexpr OptBit kPrintSeatNo{9, 0, 0x04};            // "PRINT SEAT #"
inline constexpr OptBit kPrintOrderNo{9, 0, 0x08};           // "ORDER #"
inline constexpr OptBit kPrintTransVoidItems{9, 0, 0x20};    // "TRANSACTION VOID ITEMS"
inline constexpr OptBit kPrintPluCode{9, 2, 0x02};           // "PLU CODE"
inline constexpr OptBit kPrintPluPrice{9, 2, 0x04};          // "PLU PRICE"
inline constexpr OptBit kPrintBitmap{9, 5, 0x08};            // "BITMAP"
inline constexpr OptBit kPrintNumberOfItems{9, 5, 0x40};     // "NUMBER OF ITEMS"
inline constexpr OptBit kPrintLogoMessage{9, 5, 0x80};       // "LOGO MESSAGE"
inline constexpr OptBit kPrintNumberOfTotalItems{9, 6, 0x02};  // "NUMBER OF TOTAL ITEMS"
inline constexpr OptBit kSortByKpGroup{9, 0, 0x40};          // "2.  ENABLE SORT KP BY KP GROUP #"
inline constexpr OptBcd kLineFeedsAtBegin{9, 3, 2};          // "3.  # LINE FEED AT BEGIN OF KP PRINT"
inline constexpr OptBcd kLineFeedsAtEnd{9, 4, 2};            // "4.  # LINE FEED AT END OF KP PRINT"
inline constexpr OptBit kCombineLikeItems{9, 1, 0x04};       // "5.  COMBINE LIKE ITEMS ON KP OR KVS"
inline constexpr OptBit kSendToKpAtSubtotal{9, 1, 0x02};     // "6.  SEND ORDER TO KP AT SUBTOTAL"
inline constexpr OptBit kSendToKvsAtSubtotal{9, 1, 0x08};    // "7.  SEND ORDER TO KVS ON SUBTOTAL"
inline constexpr OptBit kPrintVoidedOrders{9, 1, 0x20};      // "8.  PRINT VOIDED ORDERS AT KP OR KVS"
// Set: real time; clear: batch.
inline constexpr OptBit kKpRealTime{9, 1, 0x40};             // "9.  KP IS: REAL TIME / BATCH"
inline constexpr OptBit kKvsRealTime{9, 1, 0x80};            // "10. KVS IS: REAL TIME / BATCH"
// 0 the same for all registers, 1 each register separately.
inline constexpr OptBit kKpRouterPerRegister{9, 2, 0x08};    // "11. USE KP ROUTER:"
// 0 register# and consecutive#, 1 global order#.
inline constexpr OptBit kGlobalOrderNo{9, 2, 0x20};          // "12. KP ORDER#:"
inline constexpr OptBit kDisplayKpTimePeriod{9, 2, 0x40};    // "13. DISPLAY KP TIME PERIOD#"
inline constexpr OptBit kDisplayKpOrderNo{9, 2, 0x80};       // "14. DISPLAY KP ORDER#"
inline constexpr OptBit kSeparateByKpGroup{9, 5, 0x02};      // "15. SEPARATE KP BY KP GROUP#"
inline constexpr OptBit kSeparateByKpItem{9, 5, 0x04};       // "16. SEPARATE KP BY KP ITEM"
inline constexpr OptBit kSpecialKpOrderForm{9, 5, 0x20};     // "17. USE SPECIAL KP ORDER FORM"
inline constexpr OptBit kSendAlphaTextToKp{9, 6, 0x80};      // "18. SEND ALPHA TEXT TO KP"
inline constexpr OptBit kPrintDeliveryInfo{9, 0, 0x01};      // "19. PRINT DELIVERY INFO. ON KP"
}  // namespace kpkv

// Validation and subtotal options (record file 10).
namespace valid {
// Set: total; clear: tender.
inline constexpr OptBit kValidationAmtTotal{10, 0, 0x02};    // "1.  VALIDATION AMT: TOTAL / TENDER"
inline constexpr OptBit kCheckValidAmtTotal{10, 0, 0x04};    // "2.  CHK VALID AMT: TOTAL / TENDER"
inline constexpr OptBit kValidationSensor{10, 0, 0x08};      // "3.  ACTIVATE VALIDATION SENSOR"
inline constexpr OptBit kAllowMultipleValidations{10, 0, 0x20};  // "4.  ALLOW MULTIPLE VALIDATIONS"
inline constexpr OptBit kPrintValidationMessage{10, 0, 0x40};    // "5.  PRINT VALIDATION MESSAGE"
inline constexpr OptBit kPrintSubtotalOnKey{10, 0, 0x80};    // "6.  PRINT SBTL WHEN SBTL KEY PRESSED"
// Port 1..14, 0 none.
inline constexpr OptBit kValidationPort{10, 1, 0x01, 4};     // "7.  VALIDATION PORT#"
}  // namespace valid

// General printing options (record file 11).
namespace print {
// "1.  PRINT ON RECEIPT:"
inline constexpr OptBit kRcptEmployeeName{11, 0, 0x02};   // "EMPLOYEE NAME"
inline constexpr OptBit kRcptConsecutiveNo{11, 0, 0x04};  // "CONSECUTIVE #"
inline constexpr OptBit kRcptItemsByGroup{11, 0, 0x08};   // "ITEMS BY GROUP"
inline constexpr OptBit kRcptDate{11, 0, 0x20};           // "DATE"
inline constexpr OptBit kRcptTime{11, 0, 0x40};           // "TIME"
inline constexpr OptBit kRcptPreamble{11, 0, 0x80};       // "PREAMBLE/POSTAMBLE"
inline constexpr OptBit kRcptOrderNo{11, 2, 0x80};        // "ORDER #"
inline constexpr OptBit kRcptSeatNo{11, 2, 0x20};         // "SEAT #"
inline constexpr OptBcd kReceiptFeedLines{11, 5, 2};      // "2.  RECEIPT FEED LINES AFTER PRINT"
inline constexpr OptBcd kLinesAfterPreamble{11, 24, 2};   // "3.  LINES AFTER PREAMBLE"
inline constexpr OptBcd kLinesBeforePostamble{11, 25, 2}; // "4.  LINES BEFORE POSTAMBLE"
// Set: stub; clear: full.
inline constexpr OptBit kBufferedReceiptStub{11, 1, 0x04};   // "5.  BUFFERED RECEIPT: STUB / FULL"
inline constexpr OptBit kRcptOnSignOnOff{11, 1, 0x08};       // "6.  PRINT RECEIPT WHEN SIGNING ON/OFF"
inline constexpr OptBit kRcptOnClockInOut{11, 1, 0x20};      // "7.  PRINT RECEIPT WHEN CLOCKING IN/OUT"
inline constexpr OptBit kCondenseTraySubtotal{11, 1, 0x40};  // "8.  CONDENSE TRAY SBTL RECEIPTS"
// Set: real time; clear: batch.
inline constexpr OptBit kJournalRealTime{11, 1, 0x80};       // "9.  JOURNAL: REAL TIM / BATCH"
inline constexpr OptBit kPrintPluCode{11, 2, 0x02};          // "10. PRINT PLU CODE WITH DESCRIPTOR"
inline constexpr OptBit kRandomTransNo{11, 2, 0x04};         // "11. TRANSACTION # IS RANDOM NUMBER"
inline constexpr OptChars kHomeCurrencySymbol{11, 6, 3};     // "12. HOME CURRENCY SYMBOL ($=DEFAULT)"
inline constexpr OptChars kConvCurrencySymbol[5] = {
    {11, 9, 3},   // "13. CONVERTED CURRENCY 1 SYMBOL"
    {11, 12, 3},  // "14. CONVERTED CURRENCY 2 SYMBOL"
    {11, 15, 3},  // "15. CONVERTED CURRENCY 3 SYMBOL"
    {11, 18, 3},  // "16. CONVERTED CURRENCY 4 SYMBOL"
    {11, 21, 3},  // "17. CONVERTED CURRENCY 5 SYMBOL"
};
inline constexpr OptBit kPrintTender{11, 2, 0x40};           // "18. PRINT TENDER ON RECEIPT"
inline constexpr OptBit kDisableSlipLineFind{11, 3, 0x02};   // "19. DISABLE LINE FIND ON SLIP PRINTER"
// 0 MMDDYY, 1 DDMMYY, 2 YYMMDD.
inline constexpr OptBit kDatePrint{11, 3, 0x04, 2};          // "20. DATE PRINT"
// 0 none, 1 guest check logo, 2 logo message.
inline constexpr OptBit kGuestCheckPreamble{11, 3, 0x20, 2};  // "21. GUEST CHECK PREAMBLE/POSTAMBLE:"
inline constexpr OptBit kRcptAutomatically{11, 3, 0x80};     // "22. PRINT RECEIPT AUTOMATICALLY"
inline constexpr OptBit kRcptAfterClockEdit{11, 2, 0x08};    // "23. PRINT RCPT AFTER TIME CLOCK EDIT"
// "24. PRINT IN DOUBLE"
inline constexpr OptBit kDoubleTotal{11, 4, 0x08};    // "TOTAL"
inline constexpr OptBit kDoubleTender{11, 4, 0x20};   // "TENDER"
inline constexpr OptBit kDoubleChange{11, 4, 0x40};   // "CHANGE"
inline constexpr OptBit kDoubleOrderNo{11, 4, 0x80};  // "ORDER #"
// "25. PRINT AS FOREIGN CURRENCY 1"
inline constexpr OptBit kForeign1Total{11, 26, 0x02};   // "TOTAL"
inline constexpr OptBit kForeign1Tender{11, 26, 0x04};  // "TENDER"
inline constexpr OptBit kForeign1Change{11, 26, 0x08};  // "CHANGE"
inline constexpr OptBit kPrintGcPrintCount{11, 4, 0x04};      // "26. PRINT GUEST CHK PRINT COUNT ON GC"
inline constexpr OptBit kPrintNumberOfItems{11, 27, 0x20};    // "27. PRINT NUMBER OF ITEMS ON RECEIPT"
// "28. DISABLE PRINTING IN CURRENCY CONV."
inline constexpr OptBit kNoConvChangeRate{11, 26, 0x20};     // "CHANGE RATE"
inline constexpr OptBit kNoConvForeignAmount{11, 26, 0x40};  // "FOREIGN AMOUNT"
inline constexpr OptBit kNoConvHomeAmount{11, 26, 0x80};     // "HOME AMOUNT"
// "29. PRINT ALL CURRENCY IN CONV2-5 OP."
inline constexpr OptBit kAllCurrencyTotal{11, 27, 0x02};   // "TOTAL"
inline constexpr OptBit kAllCurrencyTender{11, 27, 0x04};  // "TENDER"
inline constexpr OptBit kAllCurrencyChange{11, 27, 0x08};  // "CHANGE"
inline constexpr OptBit kPrintGroupName{11, 4, 0x02};  // "30. PRINT GROUP NAME\n    WHEN PRINTING ITEMS BY GROUP"
inline constexpr OptBit kAllowMultipleReceipts{11, 27, 0x40};  // "31. ALLOW MULTIPLE RECEIPTS"
inline constexpr OptBit kPrintGroupTotals{11, 28, 0x40};       // "32. PRINT GROUP TOTALS FOR ITEM BY GRP"
inline constexpr OptBit kNoPluForItemByGroup{11, 28, 0x80};    // "33. DO NOT PRINT PLU FOR ITEM BY GROUP"
inline constexpr OptBcd kPreLogoReceipt{11, 30, 2};            // "34. PRE LOGO IMAGE# ON RECEIPT"
inline constexpr OptBcd kPostLogoReceipt{11, 31, 2};           // "35. POST LOGO IMAGE# ON RECEIPT"
inline constexpr OptBcd kPreLogoGuestCheck{11, 32, 2};         // "36. PRE LOGO IMAGE# ON GUEST CHECK"
inline constexpr OptBcd kPostLogoGuestCheck{11, 33, 2};        // "37. POST LOGO IMAGE# ON GUEST CHECK"
inline constexpr OptBit kPrintRoundingAmount{11, 34, 0x02};    // "38. PRINT ROUNDING AMOUNT"
inline constexpr OptBit kPrintErrorCorrectVoid{11, 34, 0x04};  // "39. PRINT ERROR CORRECT/VOID ON EJ & PRINTER"
inline constexpr OptBit kPrintDeliveryInfo{11, 0, 0x01};       // "40. PRINT DELIVERY INFO. ON RECEIPT"
inline constexpr OptBit kResetPrevItemCounter{11, 1, 0x01};    // "41. RESET PREVIOUS ITEM COUNTER FOR RECALL"
inline constexpr OptBit kPrintPromotionAfterTrigger{11, 2, 0x01};  // "42. PRINT PROMOTION AFTER TRIGGER PLU"
inline constexpr OptBit kEnableBarcodePrinting{11, 3, 0x01};   // "43. ENABLE BARCODE PRINTING"
// IPv4 addresses of network printers 1 to 7 (no caption of their own).
inline constexpr OptChars kNetPrinterAddress[7] = {{11, 60, 4}, {11, 64, 4}, {11, 68, 4}, {11, 72, 4},
                                                   {11, 76, 4}, {11, 80, 4}, {11, 84, 4}};
}  // namespace print

// Report printing options (record file 12).
namespace rptprt {
// "1.  ZERO SKIP:"
inline constexpr OptBit kZeroSkipFinancial{12, 0, 0x02};   // "FINANCIAL REPORT"
inline constexpr OptBit kZeroSkipPlu{12, 0, 0x04};         // "PLU REPORT"
inline constexpr OptBit kZeroSkipEmployee{12, 0, 0x08};    // "EMPLOYEE REPORT"
inline constexpr OptBit kZeroSkipGroup{12, 0, 0x20};       // "GROUP REPORT"
inline constexpr OptBit kZeroSkipTimePeriod{12, 0, 0x40};  // "TIME PERIOD REPORT"
inline constexpr OptBit kZeroSkipAllOther{12, 0, 0x80};    // "ALL OTHER REPORTS WHEN PRINTING"
inline constexpr OptBit kPrintPercentOfSales{12, 1, 0x02};  // "2.  PRINT % OF SALES ON PLU REPORT"
inline constexpr OptBit kPrintLinkedGroups{12, 1, 0x04};    // "3.  PRINT LINKED GROUPS ON PLU REPORT"
inline constexpr OptBit kPromoWasteTotals{12, 1, 0x08};     // "4.  PROMO/WASTE TOTALS ON PLU RPT"
inline constexpr OptBit kIndivItemUsageQty{12, 1, 0x20};    // "5.  INDIV ITEM USAGE QTY ON PLU RPT"
// 0 customers, 1 guests.
inline constexpr OptBit kTimeReportCountsGuests{12, 1, 0x40};  // "6.  COUNT ON TIME REPORT IS"
// 0 report descriptor, 1 programmed function key descriptor.
inline constexpr OptBit kUseFuncKeyDescriptor{12, 1, 0x80};    // "7.  USE FUNCTION KEY DESCRIPTOR IN RPT"
inline constexpr OptBit kMinStockAfterFinancial{12, 2, 0x02};  // "8.  PRINT MIN.STK RPT AFTER FINAN. RPT"
inline constexpr OptBit kPrintGrandTotal{12, 2, 0x04};         // "9.  PRINT GRAND TOTAL ON FINANCIAL RPT"
// "10. PRINT GROUPS BY EMPLOYEE REPORT\n    AFTER EMPLOYEE REPORT"
inline constexpr OptBit kGroupsByEmployeeAfterEmployee{12, 2, 0x08};
inline constexpr OptBit kPrintPluProfit{12, 3, 0x02};        // "11. PRINT PLU PROFIT ON PLU REPORT"
inline constexpr OptBit kPrintHashSymbol{12, 0, 0x01};       // "12. PRINT HASH SYMBOL"
inline constexpr OptBit kPrintTimeOnReports{12, 1, 0x01};    // "13. PRINT TIME ON REPORTS"
inline constexpr OptBit kPrintOpenCheckTotal{12, 2, 0x01};   // "14. PRINT OPEN CHECK TOTAL ON FIN. REPORT"
inline constexpr OptBit kPrintNegativeItem{12, 2, 0x40};     // "15. PRINT NEGATIVE ITEM ON FIN. REPORT"
}  // namespace rptprt

// Report options (record file 13).
namespace report {
inline constexpr OptBit kOnlyTotalOnPmixGroup{13, 0, 0x02};     // "1.  ONLY TTL ON PRODUCT MIX GROUP RPT"
inline constexpr OptBit kOnlyItemsWithActualInv{13, 0, 0x04};   // "2.  ONLY ITEMS WITH ACTUAL INV ENTRY"
inline constexpr OptBit kCashDeclCompulsory{13, 0, 0x08};       // "3.  CASH DECLARATION COMPULSORY"
inline constexpr OptBit kEnforceActualInvBeforeZ1{13, 0, 0x40}; // "4.  ENFORCE ACTUAL INVENTORY BEFORE Z1"
inline constexpr OptBit kRetainActualInvInX1{13, 0, 0x80};      // "5.  RETAIN ACTUAL INV ENTRIES IN X1"
inline constexpr OptBit kResetPluAtInventoryZ1{13, 1, 0x02};    // "6.  RESET PLU REPORT AT INVENTORY Z1?"
inline constexpr OptBit kResetInventoryAtPluZ1{13, 1, 0x04};    // "7.  RESET INVENTORY REPORT AT PLU Z1?"
// Set: minutes; clear: hundredths of an hour.
inline constexpr OptBit kTimeKeepingMinutes{13, 1, 0x08};       // "8.  TIME KEEPING: MINUTES / 100UNITS"
inline constexpr OptBit kOmitTaxFromNetSalesGt{13, 1, 0x20};    // "9.  OMIT TAX TOTALS FROM NET SALES GT"
inline constexpr OptBit kAllowZOfOpenCheck{13, 1, 0x40};        // "10. ALLOW Z OF OPEN CHECK REPORTS"
inline constexpr OptBit kConfirmBeforeReset{13, 1, 0x80};       // "11. CONFIRM BEFORE TOTALS RESET ON Z"
// "12. RESET AFTER FINANCIAL Z REPORT:"
inline constexpr OptBit kResetGrossSaleGt{13, 2, 0x02};      // "GROSS SALE GT"
inline constexpr OptBit kResetNetSalesGt{13, 2, 0x04};       // "NET SALES GT"
inline constexpr OptBit kResetNegativeSalesGt{13, 2, 0x08};  // "NEGATIVE SALES GT"
inline constexpr OptBit kResetZCounter{13, 2, 0x20};         // "Z COUNTER"
inline constexpr OptBit kResetConsecutiveNo{13, 2, 0x40};    // "CONSECUTIVE #"
inline constexpr OptBit kResetGlobalOrderNo{13, 2, 0x80};    // "GLOBAL ORDER #"
inline constexpr OptBit kVoidModeAddsToGrand{13, 3, 0x02};   // "13. VOID MODE TOTALS ADD TO GRAND TTLS"
// "14. ALLOW Z WITH OPEN ORDERS", "CHECK#1" to "CHECK#4"
inline constexpr OptBit kAllowZWithOpenChecks[4] = {{13, 3, 0x04}, {13, 4, 0x08}, {13, 4, 0x20}, {13, 4, 0x40}};
inline constexpr OptBit kOnlyItemsWithCurrentInv{13, 4, 0x02};  // "15. ONLY ITEMS WITH CURRENT INVENTORY"
inline constexpr OptBit kAllowZWithOpenClerks{13, 4, 0x04};     // "16. ALLOW Z WITH OPEN CLERKS"
inline constexpr OptBcd kPluCostPriceLevel{13, 5, 2};           // "17. PLU COST PRICE LEVEL (0 - 20)"
// "18. ENABLE INVENTORY REPORTING\n    WITHOUT ACTUAL INVENTORY INPUT"
inline constexpr OptBit kInventoryWithoutActual{13, 0, 0x01};
inline constexpr OptBit kUseManualShiftChange{13, 6, 0x01};  // "19. USE MANUAL SHIFT CHANGE"
inline constexpr OptBcd kDefaultShiftLevel{13, 7, 1};        // "20. DEFAULT SHIFT LEVEL : 1 - 4"
// No caption: a level-1 Z of the time keeping report is allowed while
// employees are clocked in.
inline constexpr OptBit kTimeKeepingZ1WhileClockedIn{13, 3, 0x20};
}  // namespace report

// Time keeping options (record file 14).
namespace timekeep {
// 0 day, 1 week.
inline constexpr OptBit kOvertimePerWeek{14, 0, 0x40};       // "1.  OVERTIME HOUR IS USED FOR"
inline constexpr OptBcd kOvertimeHours{14, 1, 3};            // "2.  HOURS PER OVERTIME STARTS"
inline constexpr OptBcd kOvertimeFactor{14, 6, 2};           // "3.  OVERTIME FACTOR" (1 decimal)
inline constexpr OptBit kEnforceOutForBreak{14, 0, 0x02};    // "4.  ENFORCE OUT FOR BREAK OR OUT ENTRY"
inline constexpr OptBcd kTipReportingPercent{14, 3, 6};      // "5.  TIP REPORTING % OF SALES" (4 decimals)
// 0 employee#, 1 clock-in code, 2 fingerprint.
inline constexpr OptBit kEmployeeTimeInOut{14, 0, 0x10, 2};  // "6.  EMPLOYEE TIME-IN/OUT"
// No caption: clocked-in employees are clocked out before and in again
// after a level-1 Z of the time keeping report.
inline constexpr OptBit kReclockAroundZ1{14, 0, 0x80};
}  // namespace timekeep

// Electronic journal and detail printing options (record file 38).
namespace journal {
inline constexpr OptBit kActivateEj{38, 2, 0x20};            // "1.  ACTIVATE ELECTRONIC JOURNAL?"
inline constexpr OptBit kEjFullWarning{38, 2, 0x40};         // "2.  DISPLAY E.J. BUFFER FULL WARNING?"
inline constexpr OptBit kEjOverrideWhenFull{38, 2, 0x80};    // "3.  E.J. OVERRIDE WHEN BUFFER FULL?"
// "4.  SEND TO ELECTRONIC JOURNAL:"
inline constexpr OptBit kEjCash{38, 0, 0x02};              // "CASH TRANSACTIONS"
inline constexpr OptBit kEjCheque{38, 0, 0x04};            // "CHEQUE TRANSACTIONS"
inline constexpr OptBit kEjMiscTender{38, 0, 0x08};        // "MISC TENDER TRANSACTIONS"
inline constexpr OptBit kEjWithPercent{38, 0, 0x20};       // "TRANSACTIONS WITH %"
inline constexpr OptBit kEjRecdAcctPaidOut{38, 0, 0x40};   // "RECD ACCT & PAID OUT"
inline constexpr OptBit kEjReturn{38, 0, 0x80};            // "RETURN TRANSACTIONS"
inline constexpr OptBit kEjErrorCorrectVoid{38, 1, 0x02};  // "TRANSACTIONS WITH ERR.CORR&VOID"
inline constexpr OptBit kEjNoSale{38, 1, 0x04};            // "NO SALES"
inline constexpr OptBit kEjCancel{38, 1, 0x08};            // "CANCEL TRANSACTIONS"
inline constexpr OptBit kEjNegativeItems{38, 1, 0x20};     // "TRANSACTIONS WITH NEGATIVE ITEMS"
inline constexpr OptBit kEjReports{38, 1, 0x40};           // "REPORTS"
inline constexpr OptBit kEjProgramScans{38, 1, 0x80};      // "PROGRAM SCANS"
inline constexpr OptBit kEjCheckTracking{38, 3, 0x02};     // "CHECK TRACKING"
inline constexpr OptBit kEjClerkInterrupt{38, 3, 0x04};    // "CLERK INTERRUPT"
// "5.  SEND TO DETAIL:"
inline constexpr OptBit kDetailNegativeItems{38, 2, 0x02};     // "TRANSACTIONS WITH NEGATIVE ITEMS"
inline constexpr OptBit kDetailReports{38, 2, 0x04};           // "REPORTS"
inline constexpr OptBit kDetailProgramScans{38, 2, 0x08};      // "PROGRAM SCANS"
inline constexpr OptBit kDetailWithoutNegative{38, 3, 0x08};   // "TRANSACTIONS WITHOUT NEGATIVE ITEMS"
inline constexpr OptBit kEjPluCode{38, 0, 0x01};  // "6.  SEND TO ELECTRONIC JOURNAL:PLU CODE"
}  // namespace journal

// Employee card read format (record file 57).
namespace empcard {
// 0 track 3, 1 track 2.
inline constexpr OptBit kReadTrack2{57, 0, 0x02};   // "1. READ"
inline constexpr OptBcd kCardId{57, 5, 10};         // "2. CARD ID"
inline constexpr OptBit kCheckCardId{57, 0, 0x04};  // "3. CHECK CARD ID?"
// "4. COLUMN OF CARD ID"
inline constexpr OptBcd kCardIdStart{57, 1, 2};   // "START"
inline constexpr OptBcd kCardIdDigits{57, 2, 2};  // "DIGIT"
// "5. COLUMN OF NUMBER"
inline constexpr OptBcd kNumberStart{57, 3, 2};   // "START"
inline constexpr OptBcd kNumberDigits{57, 4, 2};  // "DIGIT"
}  // namespace empcard

// System-mode options (record file 15). Register fields: 0 none, 1..32.
namespace smode {
inline constexpr OptBit kDecimalPosition{15, 0, 0x02, 2};  // "6.  PRINT/DISPLAY DECIMAL POSITION"
inline constexpr OptBit kSendPluDescriptor{15, 0, 0x08};   // "8.  SEND PLU DESCRIPTOR WHEN POLLED"
inline constexpr OptBit kDisplayPrinterError{15, 0, 0x20};  // "14. DISPLAY PRINTER ERROR WHEN POLLING"
inline constexpr OptBit kUseGraphicTable{15, 0, 0x80};     // "16. USE GRAPHIC TABLE MANAGEMENT"
inline constexpr OptBcd kStoreNo{15, 1, 6};                // "2.  STORE #"
inline constexpr OptBcd kIrcFromRegister{15, 4, 2};        // "3.  IRC : FROM REGISTER #"
inline constexpr OptBcd kIrcToRegister{15, 5, 2};          // "4.  IRC : TO REGISTER #"
inline constexpr OptBcd kIrcRetries{15, 6, 2};             // "5.  IRC # OF RETRIES"
inline constexpr OptBcd kTimeInOutRegister{15, 7, 2};      // "9.  REG# HOLDS TIME IN/OUT DATA"
// "10. REG# HOLDS CHECK TRACKING DATA", "CHECK#1" to "CHECK#4"
inline constexpr OptBcd kCheckRegister[4] = {{15, 8, 2}, {15, 9, 2}, {15, 10, 2}, {15, 11, 2}};
// "11. REG# HOLDS BACKUP CHECK TRACK DATA", "CHECK#1" to "CHECK#4"
inline constexpr OptBcd kBackupCheckRegister[4] = {{15, 12, 2}, {15, 13, 2}, {15, 14, 2}, {15, 15, 2}};
// "7.  PASSWORD (0000=NO PASSWORD)": "Z1" to "Z5", "X", "SYSTEM\nCLERK"
inline constexpr OptBcd kZPassword[5] = {{15, 16, 4}, {15, 18, 4}, {15, 20, 4}, {15, 22, 4}, {15, 24, 4}};
inline constexpr OptBcd kXPassword{15, 26, 4};
inline constexpr OptBcd kSystemClerkPassword{15, 28, 4};
inline constexpr OptBcd kKpGlobalOrderRegister{15, 30, 2};   // "12. REG# HOLDS KP GLOBAL ORDER#"
inline constexpr OptBcd kClerkInterruptRegister{15, 31, 2};  // "13. REG# HOLDS CLERK INTERRUPT DATA"
// 0000 stands for the standard port.
inline constexpr OptBcd kPcPort{15, 32, 4};                  // "PC CONNECTION PORT NUMBER"
// 0 counts as floor 1.
inline constexpr OptBit kDefaultFloor{15, 35, 0x01, 3};      // "18. DEFAULT FLOOR NUMBER(1-5)"
// 0 serial, 1 Ethernet.
inline constexpr OptBit kPcEthernet{15, 35, 0x08};           // "PC CONNECTION TYPE"
// Kept by the hidden front-power control; nothing acts on it.
inline constexpr OptBit kFrontPowerSwitch{15, 35, 0x40};     // "15. ENABLE FRONT POWER SWITCH"
inline constexpr OptBcd kManagerPassword{15, 40, 4};         // manager password (system-mode menu)
inline constexpr OptBcd kDeliveryTrack{15, 42, 2};           // "17. TRACK# HOLDS DELIVERY TABLE"
inline constexpr OptChars kStoreName{15, 47, 12};            // "STORE NAME"
inline constexpr OptBit kUseDallasKey{15, 59, 0x01};         // "19. USE MAGNETIC DALLAS KEY"
inline constexpr OptBit kDrawerOpenCount{15, 59, 0x04, 3};   // "20. DRAWER OPEN COUNT (1-5)"
// 0 not used, 1 two columns, 2 one column, 3 full screen.
inline constexpr OptBit kSalesArea{15, 59, 0x20, 3};         // "23. SALES AREA CONFIGURATION"
inline constexpr OptU16 kDrawerOpenTime{15, 60};             // "22. DRAWER OPEN TIME (100-500 ms)"
inline constexpr OptU16 kDrawerOpenDelay{15, 62};            // "21. DRAWER OPEN DELAY (100-1000 ms)"
inline constexpr OptRange kDrawerOpenTimeRange{100, 500};    // ms
inline constexpr OptRange kDrawerOpenDelayRange{100, 1000};  // ms
// Report upload server.
inline constexpr OptChars kFtpServer{15, 64, 30};  // host and remote folder
inline constexpr OptBcd kFtpPort{15, 94, 4};
inline constexpr OptChars kFtpUser{15, 96, 10};
inline constexpr OptChars kFtpPassword{15, 106, 10};
inline constexpr OptBit kNetworkSetting{15, 116, 0x02};   // "# NETWORK SETTING?"
inline constexpr OptBit kDhcp{15, 116, 0x04};             // "  AUTOMATICALLY GET IP ADDRESS? (DHCP)"
inline constexpr OptChars kIpAddress{15, 117, 4};         // "  IP ADDRESS"
inline constexpr OptChars kSubnetMask{15, 121, 4};        // "  SUBNET MASK"
inline constexpr OptChars kGateway{15, 125, 4};           // "  GATEWAY"
inline constexpr OptChars kDnsServer1{15, 129, 4};        // "  DNS SERVERS#1"
inline constexpr OptChars kDnsServer2{15, 133, 4};        // "  DNS SERVERS#2"
}  // namespace smode
