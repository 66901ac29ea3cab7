// Function codes placed on the default keys, named after their default key names.
#pragma once
#include <cstdint>

namespace fc {
using code = uint16_t;
// Gives compile-time numbers to the functions that default keys can carry, using the same 1-based
// numbering as the name table, where code c is entry c - 1. Single functions are constants;
// numbered families are small functions that add a 1-based n to the code just before the family.
// Nothing checks the argument, so a value outside the range noted beside a family yields a
// neighbouring function's code. Digits are the exception to plain addition: 1 to 9 are their own
// codes and 0 moves to 10, so Digit(7) is 7 and Digit(0) is 10.
constexpr code Digit(int d) { return static_cast<code>(d == 0 ? 10 : d); }  // "0".."9"
// A separate key with its own code, not two presses of Digit(0); it follows directly after the
// code 10 used for "0".
inline constexpr code kDoubleZero = 11;  // "00"
inline constexpr code kAddCheck = 13;
inline constexpr code kCancel = 16;
inline constexpr code kCash = 18;
inline constexpr code kCheque = 21;
inline constexpr code kClear = 24;
inline constexpr code kPoint = 35;  // "."
inline constexpr code kDone = 37;
// The unnumbered EMPLOYEE key, which is also the base of the numbered ones below: Employee(0)
// would give this code.
inline constexpr code kEmployee = 40;
// Employee(1) is 41 and Employee(10) is 50; 11 would land on 51, which the name table marks as
// reserved.
constexpr code Employee(int n) { return static_cast<code>(40 + n); }  // EMPLOYEE1..10
inline constexpr code kErrCorr = 52;
inline constexpr code kGuestNo = 56;
// INACTIVE is a named function with its own code, distinct from the codes whose default name is
// "RESERVED".
inline constexpr code kInactive = 58;
// The base 63 belongs to KEYBD LVL5, so n starts at 1: ListCheck(1) is 64 and ListCheck(4) is 67.
constexpr code ListCheck(int n) { return static_cast<code>(63 + n); }  // LIST CHECK1..4
inline constexpr code kDelivery = 69;
inline constexpr code kParkDelivery = 70;
inline constexpr code kServDelivery = 71;
inline constexpr code kEnter = 90;
// The four cursor codes and two page codes run without a gap from 91 to 96, with down before up in
// both groups.
inline constexpr code kCursorDown = 91;
inline constexpr code kCursorUp = 92;
inline constexpr code kCursorLeft = 93;
inline constexpr code kCursorRight = 94;
inline constexpr code kPageDown = 95;
inline constexpr code kPageUp = 96;
inline constexpr code kMdseReturn = 118;
// The base equals kMdseReturn, so n = 0 would turn a tender key into a merchandise return.
// MiscTend(16) is 134, and 17 would reach 135, the separate "MISC TEND#" function.
constexpr code MiscTend(int n) { return static_cast<code>(118 + n); }  // MISC TEND1..16
// Modifier(1) is 136, just past "MISC TEND#" at 135, and Modifier(10) is 145.
constexpr code Modifier(int n) { return static_cast<code>(135 + n); }  // MODIFIER1..10
inline constexpr code kNoSale = 147;                                     // "#/NOSALE"
// PaidOut(5) is 155; one step further is 156, which is kPaidRecall.
constexpr code PaidOut(int n) { return static_cast<code>(150 + n); }   // PAID OUT1..5
inline constexpr code kPaidRecall = 156;
// Here n is the number of the percent key, not a rate: Percent(3) is 159, named "% 3". Both ends
// touch other functions, since 0 gives kPaidRecall and 11 gives kPluFn.
constexpr code Percent(int n) { return static_cast<code>(156 + n); }   // "% 1".."% 10"
// Selects the PLU entry function itself; it carries no PLU number.
inline constexpr code kPluFn = 167;  // "PLU": PLU entry by code
inline constexpr code kPriceInq = 169;
// PriceLvl(1) is 170 and PriceLvl(20) is 189. Level 0 would give kPriceInq, and 21 would give 190,
// the PRINT function.
constexpr code PriceLvl(int n) { return static_cast<code>(169 + n); }  // PRICE LVL1..20
inline constexpr code kPrintCheck = 191;
inline constexpr code kBuy1Get1 = 193;
inline constexpr code kRcptOnOff = 196;
// RecallChk(1) to RecallChk(4) are 197 to 200, and the next family starts directly after them. An
// index of 5 would therefore be RecdAcct(1), and 0 would be kRcptOnOff.
constexpr code RecallChk(int n) { return static_cast<code>(196 + n); }  // RECALL CHK1..4
// The base 200 is itself RecallChk(4), so n must start at 1; RecdAcct(5) is 205, and 6 would give
// kReceipt.
constexpr code RecdAcct(int n) { return static_cast<code>(200 + n); }   // RECD ACCT1..5
inline constexpr code kReceipt = 206;
inline constexpr code kRepeat = 207;
// StoreChk(2) is 215, matching RecallChk(2) at 198 by number only; the two families have different
// bases. The base 213 is STOCK INQ.
constexpr code StoreChk(int n) { return static_cast<code>(213 + n); }  // STORE CHK1..4
inline constexpr code kSubtotal = 218;
// Table(1) is 219 and Table(4) is 222; n = 0 would give kSubtotal.
constexpr code Table(int n) { return static_cast<code>(218 + n); }  // TABLE 1..4
inline constexpr code kClkInOut = 231;
inline constexpr code kVoidItem = 241;
inline constexpr code kWaste = 242;
// The "#" in the key name marks this as one function for lists, so no list number is added to the
// code.
inline constexpr code kFuncListNo = 243;  // "FUNC.LIST#"
inline constexpr code kXTime = 244;
inline constexpr code kAlphaText = 250;
inline constexpr code kNotFoundPlu = 255;
// At 256 this is the first code in the set that does not fit in eight bits, so storing codes in a
// byte would turn it into 0.
inline constexpr code kPriceChg = 256;
}  // namespace fc
