// Named places of the function key options, by key type: the option bytes
// 20 to 23 of a key's FUNCKEY record (ubStatus1 to ubStatus4). The engine
// reads a key's options through these and the key editor writes the same
// places; the name, and the amount, limit or rate of bytes 16 to 19, are the
// record's own fields. Each constant carries the caption the key editor
// shows for it. A yes/no choice of two texts is set for its first text.
#pragma once
#include <bit>
#include <cstdint>

#include "store/func_key.h"

// Reached only in constant evaluation, where it stops the build.
inline void FuncKeyOptionOutsideItsBytes() {}

// A bit field in one option byte (20..23); width 1 is a yes/no option.
struct FkBit {
  uint8_t byte;
  uint8_t mask;   // the field's lowest bit
  uint8_t width;  // bits
  consteval FkBit(int b, int m, int w = 1) : byte(uint8_t(b)), mask(uint8_t(m)), width(uint8_t(w)) {
    if (b < 20 || b > 23 || m <= 0 || m > 0x80 || !std::has_single_bit(unsigned(m)) || w < 1 ||
        (m << (w - 1)) > 0x80)
      FuncKeyOptionOutsideItsBytes();
  }
  constexpr int Shift() const { return std::countr_zero(unsigned(mask)); }
  constexpr int Max() const { return (1 << width) - 1; }
};

// The option byte `byte` (20..23) of a record.
constexpr uint8_t FkByte(const func_key& k, int byte) {
  switch (byte) {
    case 20: return k.ubStatus1;
    case 21: return k.ubStatus2;
    case 22: return k.ubStatus3;
    default: return k.ubStatus4;
  }
}
// The value of a field: 0/1 for yes/no, 0..2^width-1 for a wider field.
constexpr int FkOpt(const func_key& k, FkBit o) { return (FkByte(k, o.byte) >> o.Shift()) & o.Max(); }
constexpr bool FkOn(const func_key& k, FkBit o) { return FkOpt(k, o) != 0; }

// A set of six flags in one byte (taxes 1 to 6): member n (0..5) is bit
// kFkSixFlags[n].
inline constexpr uint8_t kFkSixFlags[6] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
// The members of a six-flag byte set, as bits 0..5.
constexpr uint8_t FkSixFlags(uint8_t byte) {
  uint8_t bits = 0;
  for (int n = 0; n < 6; ++n)
    if (byte & kFkSixFlags[n]) bits |= uint8_t(1u << n);
  return bits;
}

// A whole option byte (20..23) that holds a number; packed BCD unless the
// key type says otherwise.
struct FkNum {
  uint8_t byte;
  consteval FkNum(int b) : byte(uint8_t(b)) {
    if (b < 20 || b > 23) FuncKeyOptionOutsideItsBytes();
  }
};
// The byte as it is stored, and read as two packed-BCD digits.
constexpr uint8_t FkRaw(const func_key& k, FkNum n) { return FkByte(k, n.byte); }
constexpr int FkBcd(const func_key& k, FkNum n) { return (FkRaw(k, n) >> 4) * 10 + (FkRaw(k, n) & 0x0F); }

// A number of `digits` packed-BCD digits from the option byte `byte` on,
// right-aligned in whole bytes.
struct FkDigits {
  uint8_t byte;
  uint8_t digits;
  consteval FkDigits(int b, int d) : byte(uint8_t(b)), digits(uint8_t(d)) {
    if (b < 20 || d < 1 || b + (d + 1) / 2 > 24) FuncKeyOptionOutsideItsBytes();
  }
};
// Its value; a nibble that is no digit counts as its value modulo 10.
constexpr long FkNumber(const func_key& k, FkDigits d) {
  long v = 0;
  const int bytes = (d.digits + 1) / 2;
  for (int i = 2 * bytes - d.digits; i < 2 * bytes; ++i) {
    const uint8_t b = FkByte(k, d.byte + i / 2);
    v = v * 10 + ((i % 2 == 0 ? b >> 4 : b & 0x0F) % 10);
  }
  return v;
}

// A set of six flags (taxes 1 to 6) in one option byte, at kFkSixFlags.
struct FkFlags {
  uint8_t byte;
  consteval FkFlags(int b) : byte(uint8_t(b)) {
    if (b < 20 || b > 23) FuncKeyOptionOutsideItsBytes();
  }
};
// The byte that holds the set, and its members as bits 0..5.
constexpr uint8_t FkFlagByte(const func_key& k, FkFlags f) { return FkByte(k, f.byte); }
constexpr uint8_t FkMembers(const func_key& k, FkFlags f) { return FkSixFlags(FkFlagByte(k, f)); }

namespace fk {
// "MANAGER REQUIRED?" and "COMPULSORY VALIDATION?" where most key types
// keep them.
inline constexpr FkBit kManagerRequired{20, 0x02};  // "MANAGER REQUIRED?"
inline constexpr FkBit kValidation{20, 0x04};       // "COMPULSORY VALIDATION?"

// DESTINATION1 to DESTINATION10, key type 3.
namespace dest {
inline constexpr FkFlags kExemptTax{20};            // "EXEMPT TAX"
inline constexpr FkBit kValidation{21, 0x02};       // "COMPULSORY VALIDATION?"
inline constexpr FkNum kKpPeriod{22};               // "KP PERIOD OVERRIDE (0=NO OVERRIDE)"
inline constexpr FkNum kPriceLevel{23};             // "PRICE LEVEL(0-20)"
}  // namespace dest
// X/TIME, key type 6.
namespace xtime {
inline constexpr FkBit kSplitPricing{20, 0x02};  // "ALLOW SPLIT PRICING"
}  // namespace xtime
// Tender keys: key types 7 (CASH), 8 (CHEQUE) and 9 (the other tenders).
namespace tender {
inline constexpr FkFlags kExemptTax{20};                  // "EXEMPT TAX"
inline constexpr FkBit kOpenDrawer{21, 0x02};             // "OPEN DRAWER?"
inline constexpr FkBit kValidation{21, 0x04};             // "COMPULSORY VALIDATION?"
inline constexpr FkBit kAmountCompulsory{21, 0x08};       // "AMOUNT TENDER COMPULSORY?"
inline constexpr FkBit kDisableUnderTender{21, 0x20};     // "DISABLE UNDER TENDERING?"
inline constexpr FkBit kManagerForUnderTender{21, 0x40};  // "MANAGER REQ. FOR UNDER TENDERING"
// CHEQUE and the other tenders.
inline constexpr FkBit kNonAddCompulsory{21, 0x80};  // "NON-ADD# ENTRY COMPULSORY?"
}  // namespace tender
// CHEQUE, key type 8. Set: the HALO limits the change, clear: the tender.
namespace cheque {
inline constexpr FkBit kHaloOnChange{22, 0x02};  // "HALO : CHANGE / TENDER"
inline constexpr FkBit kEndorsement{22, 0x04};   // "COMPULSORY CHEQUE ENDORSEMENT?"
}  // namespace cheque
// MISC TEND1 to MISC TEND16, key type 9.
namespace misc {
inline constexpr FkBit kOverTender{22, 0x02};  // "ALLOW OVER TENDER?"
inline constexpr FkBit kConnectEft{22, 0x04};  // "CONNECT EFT TERMINAL?"
inline constexpr FkBit kEftKey{23, 0x20, 3};   // "EFT TERMINAL TRANSACTION KEY (0-6)"
}  // namespace misc
// FOOD STAMP, key type 10. Set: the change is given in cash.
namespace foodstamp {
inline constexpr FkBit kChangeInCash{21, 0x08};  // "FOOD STAMP CHANGE: CASH / FOOD STAMP"
}  // namespace foodstamp
// CURR.CONV1 to CURR.CONV5, key type 11.
namespace conv {
inline constexpr FkBit kChangeInForeign{20, 0x02};  // "CHANGE IN FOREIGN CURRENCY?"
inline constexpr FkNum kLinkedDrawer{21};           // "LINKED DRAWER # (0-2)"
// A plain number 0..6 (one digit).
inline constexpr FkNum kRateDecimals{22};  // "CURRENCY RATE DECIMAL POSITION (0-6)"
}  // namespace conv
// % 1 to % 10, key type 12. Each choice is set for its first text.
namespace pcnt {
inline constexpr FkFlags kTaxable{20};                 // "TAXABLE"
inline constexpr FkBit kInactive{21, 0x02};            // "FUNCTION IS INACTIVE"
inline constexpr FkBit kManager{21, 0x04};             // "FUNCTION IS MANAGER REQUIRED?"
inline constexpr FkBit kSale{21, 0x08};                // "FUNCTION : SALE / ITEM"
inline constexpr FkBit kAmount{21, 0x20};              // "FUNCTION : AMOUNT / PERCENT"
inline constexpr FkBit kPlus{21, 0x40};                // "FUNCTION : PLUS / MINUS"
inline constexpr FkBit kOpen{21, 0x80};                // "FUNCTION : OPEN / PRESET"
inline constexpr FkBit kValidation{22, 0x02};          // "COMPULSORY VALIDATION?"
inline constexpr FkBit kOverride{22, 0x04};            // "ALLOW PRESET OVERRIDE?"
inline constexpr FkBit kOverrideManager{22, 0x08};     // "MANAGER REQ. FOR PRESET OVERRIDE"
inline constexpr FkBit kAutoCheckSeat{22, 0x10};       // "AUTO CHECK SEAT#"
inline constexpr FkBit kNetsItemTotal{22, 0x20};       // "FUNCTION NETS ITEM TOTAL?"
inline constexpr FkBit kFoodStampEligible{22, 0x40};   // "FUNCTION IS FOOD STAMP ELIGIBLE?"
inline constexpr FkBit kCouponsWithoutSbtl{22, 0x80};  // "ALLOW MULTIPLE SALE COUPONS W/O SBTL?"
inline constexpr FkBit kOnlyOne{23, 0x02};             // "ALLOW ONLY ONE DISCOUNT PER TRANS?"
inline constexpr FkBit kDoItDiscount{23, 0x04};        // "KEY IS "DO IT" DISCOUNT FUNCTION?"
inline constexpr FkBit kSelective{23, 0x10};           // "SELECTIVE DISCOUNT?"
}  // namespace pcnt
// MDSE RETURN, key type 13.
namespace mdsereturn {
inline constexpr FkBit kManagerRequired{20, 0x02};  // "MANAGER REQUIRED?"
inline constexpr FkBit kValidation{20, 0x04};       // "COMPULSORY VALIDATION?"
inline constexpr FkBit kAddsToNet{20, 0x08};        // "ADD TO NET GRAND TOTAL?"
inline constexpr FkBit kSkipsPlu{20, 0x20};         // "SKIP ADJUSTMENT OF PLU TOTAL?"
}  // namespace mdsereturn
// TAX EXEMPT, key type 14.
namespace taxexempt {
inline constexpr FkFlags kExemptTax{20};             // "EXEMPT TAX"
inline constexpr FkBit kNonAddCompulsory{21, 0x02};  // "NON-ADD# COMPULSORY?"
inline constexpr FkBit kValidation{21, 0x04};        // "COMPULSORY VALIDATION?"
}  // namespace taxexempt
// PRINT, key type 15.
namespace printkey {
inline constexpr FkNum kPrinter{20};              // "OUTPUT PRINTER # (0-40)"
inline constexpr FkBit kMealOrderly{21, 0x01};    // "AUTOMATICALLY PRINT MEAL ORDERLY"
}  // namespace printkey
// #/NOSALE, key type 16.
namespace nosale {
inline constexpr FkBit kAllowNoSale{20, 0x02};          // "ALLOW NOSALE FUNCTION?"
inline constexpr FkBit kAllowNonAdd{20, 0x04};          // "ALLOW NON-ADD FUNCTION?"
inline constexpr FkBit kManagerForNoSale{20, 0x08};     // "MANAGER REQ. FOR NOSALE"
inline constexpr FkBit kInactiveAfterNonAdd{20, 0x20};  // "NOSALE INACTIVE AFTER NON-ADD ENTRY?"
inline constexpr FkBit kValidation{20, 0x40};           // "COMPULSORY VALIDATION ON NOSALE?"
inline constexpr FkBit kNonAddFirst{20, 0x80};          // "ENFORCE NON-ADD AT BEGINNING OF SALE?"
inline constexpr FkBit kNonAddMatchesHalo{21, 0x02};    // "COMP. NON-ADD# MUST MATCH HALO DIGIT#?"
inline constexpr FkBit kPrintOnReceipt{21, 0x04};       // "NOSALE : PRINT ON RECEIPT?"
inline constexpr FkNum kNonAddHaloDigits{22};  // "HALO DIGITS FOR NON-ADD ENTRY (0-14)"
}  // namespace nosale
// MODIFIER1 to MODIFIER10, key type 17.
namespace modifier {
inline constexpr FkBit kManagerRequired{20, 0x02};    // "MANAGER REQUIRED?"
inline constexpr FkBit kDescriptorOnly{20, 0x04};     // "MODIFY DESCRIPTOR ONLY(NOT PLU#)?"
inline constexpr FkBit kOnGuestCheck{20, 0x08};       // "PRINT DESCRIPTOR ON GUEST CHECK?"
inline constexpr FkBit kOnReceipt{20, 0x20};          // "PRINT DESCRIPTOR ON RECEIPT?"
inline constexpr FkBit kOnKp{20, 0x40};               // "PRINT DESCRIPTOR ON KP?"
inline constexpr FkNum kDigit{21};                    // "AFFECT DIGIT 1-18 OF PLU#"
// One digit in the low half of the byte.
inline constexpr FkBit kDigitValue{22, 0x01, 4};      // "VALUE OF AFFECTED DIGIT (0-9) OF PLU"
}  // namespace modifier
// BUY1 GET1 FREE, key type 18.
namespace bogo {
inline constexpr FkFlags kTaxable{20};              // "TAXABLE"
inline constexpr FkBit kManagerRequired{21, 0x02};  // "MANAGER REQUIRED?"
}  // namespace bogo
// CHEQUE CASHING, key type 19.
namespace chqcash {
inline constexpr FkBit kManagerRequired{20, 0x02};     // "MANAGER REQUIRED?"
inline constexpr FkBit kManagerForOverride{20, 0x04};  // "MANAGER REQ. FOR HALO OVERRIDE"
inline constexpr FkBit kValidation{20, 0x08};          // "COMPULSORY VALIDATION?"
}  // namespace chqcash
// TRAY SUBTL, key type 20.
namespace traysub {
inline constexpr FkBit kManagerRequired{21, 0x02};    // "MANAGER REQUIRED?"
inline constexpr FkBit kBeforeTender{21, 0x04};       // "COMPULSORY BEFORE TENDER?"
inline constexpr FkBit kValidation{21, 0x08};         // "COMPULSORY VALIDATION?"
inline constexpr FkBit kConsNoAtFinal{21, 0x20};      // "ADVANCE CONSEC# AT FINAL TENDER ONLY?"
}  // namespace traysub
// SCALE, key type 21.
namespace scale {
inline constexpr FkBit kManualWeight{20, 0x04};    // "ALLOW MANUAL ENTRY OF WEIGHT?"
inline constexpr FkBit kInhibitTare{20, 0x08};     // "INHIBIT TARE WEIGHT ENTRY?"
inline constexpr FkBit kManagerForTare{20, 0x20};  // "MANAGER REQ. FOR TARE ENTRY"
inline constexpr FkBit kTareCompulsory{20, 0x40};  // "TARE ENTRY IS COMPULSORY?"
// Set: kg, clear: lb.
inline constexpr FkBit kKg{20, 0x80};  // "WEIGHT SYMBOL : kg / lb"
}  // namespace scale
// P/BAL, key type 22.
namespace pbal {
inline constexpr FkBit kAtStart{20, 0x02};     // "MUST BE ENTERED AT START OF SALE?"
inline constexpr FkBit kCompulsory{20, 0x04};  // "COMPULSORY P/BAL"
}  // namespace pbal
// RECALL CHK1 to RECALL CHK4, key type 23.
namespace recall {
inline constexpr FkBit kManagerRequired{22, 0x02};  // "MANAGER REQUIRED?"
inline constexpr FkBit kEnforceSeat{20, 0x02};      // "ENFORCE SEAT#"
inline constexpr FkBit kTableRequired{20, 0x04};    // "TABLE ENTRY REQUIRED"
inline constexpr FkBit kMultiple{20, 0x08};         // "MULTIPLE CHECKS ALLOWED FOR EACH TABLE"
inline constexpr FkBit kGuestRequired{20, 0x20};    // "GUEST COUNT ENTRY REQUIRED"
inline constexpr FkBit kForAllSales{20, 0x40};      // "COMPULSORY FOR ALL SALES?"
inline constexpr FkBit kAssigned{20, 0x80};         // "ASSIGNED BY REGISTER?"
inline constexpr FkBit kExclusive{21, 0x02};        // "OPENING EMPLOYEE HAS EXCLUSIVE ACCESS"
inline constexpr FkBit kCheckNoOnReceipt{21, 0x04};  // "PRINT CHECK# ON RECEIPT?"
inline constexpr FkBit kCheckNoOnJournal{21, 0x08};  // "PRINT CHECK# ON JOURNAL?"
inline constexpr FkBit kCheckNoOnKp{21, 0x20};       // "PRINT CHECK# ON KP?"
inline constexpr FkBit kAutoManagement{21, 0x40};    // "AUTO CHECK MANAGEMENT?"
inline constexpr FkBit kPrintAuto{21, 0x80};         // "PRINT ON GUEST CHECK AUTOMATICALLY?"
inline constexpr FkBit kDisableNew{22, 0x04};        // "DISABLE OPEN A NEW CHECK?"
inline constexpr FkNum kLength{23};                  // "LENGTH OF CHECK# IN DIGITS (0-10)"
}  // namespace recall
// STORE CHK1 to STORE CHK4, key type 24.
namespace storechk {
inline constexpr FkFlags kExemptTax{20};             // "EXEMPT TAX"
inline constexpr FkBit kManagerRequired{22, 0x02};   // "MANAGER REQUIRED?"
inline constexpr FkBit kValidation{21, 0x02};        // "COMPULSORY VALIDATION?"
inline constexpr FkBit kNonAddCompulsory{21, 0x04};  // "NON-ADD# COMPULSORY?"
inline constexpr FkBit kPrintOnReceipt{21, 0x08};    // "PRINT ON RECEIPT?"
inline constexpr FkBit kPrintOnJournal{21, 0x20};    // "PRINT ON JOURNAL?"
inline constexpr FkBit kManagerForNegative{21, 0x40};  // "MANAGER REQ. FOR SERVICING OF NEGATIVE BALANCE"
inline constexpr FkNum kPrinter{23};                 // "HARD CHECK PRINTER # (0-40)"
inline constexpr FkBit kAutoManagement{21, 0x80};    // "AUTO CHECK MANAGEMENT?"
}  // namespace storechk
// GUEST #, key type 25.
namespace guest {
inline constexpr FkBit kAfterCheckStart{20, 0x02};  // "COMPULSORY AFTER BEGINNING OF CHECK?"
inline constexpr FkBit kForAllSales{20, 0x04};      // "COMPULSORY FOR ALL SALES?"
inline constexpr FkBit kPrintOnKp{20, 0x08};        // "PRINT ON KP?"
inline constexpr FkBit kPrintOnReceipt{20, 0x20};   // "PRINT ON RECEIPT?"
}  // namespace guest
// SLIP and PRINT CHECK, key type 26.
namespace slip {
inline constexpr FkNum kPrinter{21};             // "PRINT CHECK ON PRINTER # (0-40)"
inline constexpr FkBit kAutoService{20, 0x02};   // "PRINT CHECK AUTOMATICALLY SERVICE CHK?"
inline constexpr FkBit kConsNo{20, 0x04};        // "PRINT CONSEC# ON GUEST CHECK?"
}  // namespace slip
// TIP1 to TIP3, key type 27. The six tax flags start one place up: 0x04,
// 0x08, 0x20, 0x40, 0x80 of byte 20 and 0x02 of byte 21 (Taxes).
namespace tip {
// Set: a percentage, clear: an amount.
inline constexpr FkBit kPercentage{20, 0x02};      // "TIP : PERCENTAGE / AMOUNT"
inline constexpr FkBit kOpen{21, 0x40};            // "TIP : OPEN / PRESET "
inline constexpr FkBit kMiscTendAfter{21, 0x04};   // "MUST BE PAID BY MISC TEND AFTER TIP?"
inline constexpr FkBit kAddsToNet{21, 0x08};       // "TIP AMOUNT ADDS TO NET & GROSS TOTALS?"
inline constexpr FkBit kFromCash{21, 0x20};        // "CHARGE TIP IS DEDUCTED FROM CASH?"
// "TIP IS TAXABLE BY RATE :": taxes 1 to 5 in byte 20, tax 6 in byte 21.
inline constexpr FkBit kTaxable6{21, 0x02};
inline constexpr uint8_t kTaxable1to5[5] = {0x04, 0x08, 0x20, 0x40, 0x80};
// The taxes of a tip key as bits 0..5.
constexpr uint8_t Taxes(const func_key& k) {
  uint8_t bits = 0;
  for (int n = 0; n < 5; ++n)
    if (k.ubStatus1 & kTaxable1to5[n]) bits |= uint8_t(1u << n);
  if (FkOn(k, kTaxable6)) bits |= 0x20;
  return bits;
}
}  // namespace tip
// TIP DECLARE, key type 28.
namespace tipdeclare {
inline constexpr FkBit kManagerRequired{20, 0x02};  // "MANAGER REQUIRED?"
inline constexpr FkBit kValidation{20, 0x04};       // "COMPULSORY VALIDATION?"
// The declared tips leave the cash in the drawer. No row of the key editor
// offers it; it is clear unless set otherwise.
inline constexpr FkBit kFromCash{21, 0x20};
}  // namespace tipdeclare
// WASTE, key type 29.
namespace waste {
inline constexpr FkBit kManagerRequired{20, 0x02};     // "MANAGER REQUIRED?"
inline constexpr FkBit kAffectsProjections{20, 0x08};  // "AFFECT ON PROJECTIONS?"
}  // namespace waste
// CHK ENDORSE, key type 30.
namespace endorse {
inline constexpr FkBit kPort{20, 0x01, 4};  // "PRINTING PORT#"
}  // namespace endorse
// CANCEL, key type 31.
namespace cancel {
inline constexpr FkBit kManagerRequired{20, 0x02};  // "MANAGER REQUIRED?"
inline constexpr FkBit kValidation{20, 0x04};       // "COMPULSORY VALIDATION?"
inline constexpr FkBit kPrintReceipt{20, 0x08};     // "PRINT RECEIPT?"
}  // namespace cancel
// PRICE LVL0, SEAT # and INQUIRY, key type 32. Set: stay down, clear: pop up.
namespace stay {
inline constexpr FkBit kManagerRequired{20, 0x04};  // "MANAGER REQUIRED?"
inline constexpr FkBit kStayDown{20, 0x02};         // "FUNCTION IS : STAY DOWN / POP UP"
}  // namespace stay
// KP ROUTING, key type 33. Set: trans. pop up, clear: stay down.
namespace kprouting {
inline constexpr FkBit kManagerRequired{20, 0x04};  // "MANAGER REQUIRED?"
inline constexpr FkBit kTransPopUp{20, 0x02};       // "ROUTING PERIOD IS"
}  // namespace kprouting
// RECEIPT, key type 34.
namespace receipt {
inline constexpr FkBit kPrintReprint{20, 0x02};  // "PRINT "REPRINT" ON RECEIPT?"
}  // namespace receipt
// CASH OUT, key type 42.
namespace cashout {
inline constexpr FkBit kConnectEft{20, 0x02};  // "CONNECT TO EFT"
}  // namespace cashout
// PRICE CHANGE, key type 43. 0: never, 1: always, 2: prompt.
namespace pricechange {
inline constexpr FkBit kPermanent{20, 0x04, 2};  // "PERMANENT PRICE CHANGE?"
}  // namespace pricechange
// PRICE LVL1 to PRICE LVL20, key type 44.
namespace prilevel {
inline constexpr FkBit kManagerRequired{20, 0x02};  // "MANAGER REQUIRED?"
inline constexpr FkBit kPreventZero{20, 0x04};      // "PREVENT ZERO PRICE SALE"
inline constexpr FkNum kAlternative{21};            // "ALTERNATIVE PRICE LEVEL"
}  // namespace prilevel
// ALPHA TEXT, key type 45.
namespace alpha {
inline constexpr FkBit kMultipleLines{20, 0x02};  // "PERMIT MULTIPLE LINES"
inline constexpr FkBit kPresets{20, 0x04};        // "USE PRE-DEFINED ALPHA DESCRIPTOR"
inline constexpr FkBit kDouble{20, 0x08};         // "PRINT IN DOUBLE"
inline constexpr FkBit kNoReceipt{20, 0x10};      // "DO NOT PRINT ALPHATEXT ON RECEIPT"
inline constexpr FkBit kNoJournal{20, 0x20};      // "DO NOT PRINT ALPHATEXT ON JOURNAL"
inline constexpr FkBit kNoManual{20, 0x40};       // "DO NOT ALLOW MANUAL ALPHA ENTRY"
inline constexpr FkBit kScreenEdit{20, 0x80};     // "ALLOW ON SCREEN ALPHATEXT EDIT"
}  // namespace alpha
// PAID RECALL, key type 46.
namespace paidrecall {
inline constexpr FkBit kManagerRequired{20, 0x02};  // "MANAGER REQUIRED?"
inline constexpr FkBit kUseEj{20, 0x04};            // "USE EJ RECALL"
}  // namespace paidrecall
// AUTO CASH keys, key type 47.
namespace autocash {
inline constexpr FkDigits kValue{21, 6};  // "VALUE OF TENDER"
}  // namespace autocash
}  // namespace fk
