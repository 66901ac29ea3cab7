/*
 * Lays out the system option groups as constant tables: each group pairs a caption array with an
 * item array, and entry i of one belongs to entry i of the other. Small constexpr builders turn a
 * place in an option record into an item of one kind, and Desc binds the two arrays to a file
 * number and a page count. The functions at the end lead from a menu index to a group code or a
 * descriptor, and from a group code to the record file. Nothing here reads or writes a record; the
 * tables only say where a value sits and how it is shown.
 */
#include "optmodel/sys_opt_tables.h"

#include "store/options.h"

namespace {

// The common answer table: "YES" while the bit is set, "NO" while clear.
const char* const apubYesNoPair[] = {"YES", "NO"};

// Fills entry 0 of an item table, opposite the group's title in the caption array. The kind is
// what marks it as valueless: byte 0 and mask 0 are filler here, not a place in the record.
constexpr PgmItem Title() { return {0, 0, kPgmHeading, nullptr, 0, 0, 0, 0}; }
// Gives the same value as Title(); the two names only tell the reader which caption stands
// opposite. A caption without a value of its own, such as "1.  MANAGER CONTROL (IN X-MODE)", still
// needs one, or the items after it would slide up against the wrong captions.
constexpr PgmItem Heading() { return {0, 0, kPgmHeading, nullptr, 0, 0, 0, 0}; }
// The text list runs set, then clear: the first text stands for a set bit and the second for a
// clear one. That is the reverse of Choice, where a stored 0 picks the first text. A pair passed
// in place of YES and NO must keep this order, so {"POP UP", "STAY DOWN"} reads POP UP while the
// bit is set.
constexpr PgmItem YesNo(const OptBit& b, const char* const* texts = apubYesNoPair) {
  return {b.byte, b.mask, kPgmYesNo, texts, 0, 0, 0, 1};
}
// A choice list in the bits of `b`, offering `offered` of its `texts` texts.
constexpr PgmItem Choice(const OptBit& b, const char* const* texts, int count, int offered) {
  // The sixth field gets the size of the whole text list, kPgmChoiceBytes for each text, and the
  // last field how many of the texts are offered. With 4 texts and 3 offered, a stored 3 still
  // finds its text although it is not among the offered ones. The caller must pass the true length
  // of the list as count and keep offered no larger than it.
  return {b.byte, b.mask, kPgmChoice, texts, b.width, kPgmChoiceBytes * uint32_t(count), 0, uint8_t(offered)};
}
// A choice list whose position fills the whole byte as a plain number.
constexpr PgmItem ByteChoice(const OptBit& b, const char* const* texts, int count) {
  // Mask and width stay 0 because no bits are cut out of the byte; that alone tells this form from
  // Choice, as both carry kPgmChoice. Here count is both the length of the list and the number
  // offered, and the cast to uint8_t limits it to 255.
  return {b.byte, 0, kPgmChoice, texts, 0, kPgmChoiceBytes * uint32_t(count), 0, uint8_t(count)};
}
// For a small number held in some of the bits of a byte. The maximum is the caller's to choose and
// has to fit the width: three bits, for instance, hold 0 to 7.
constexpr PgmItem Bits(const OptBit& b, uint32_t max) {
  // The kind is computed as kPgmYesNo plus the width, so a field three bits wide becomes kPgmYesNo
  // + 3. The kind constants that follow kPgmYesNo must therefore stay in step with the widths;
  // renumbering them would change what these items are.
  return {b.byte, b.mask, uint8_t(kPgmYesNo + b.width), nullptr, 0, max, 0, 1};
}
// Leaving out the range passes 0 for both bounds. To give decimals without a range the zeros have
// to be written out, as in Number(place, 0, 0, 3), which sets three decimals.
constexpr PgmItem Number(const OptBcd& n, uint32_t min = 0, uint32_t max = 0, int decimals = 0) {
  // The item takes the maximum before the minimum, the opposite of the parameter order above. The
  // digit count comes from the place and so follows the record layout, while the bounds are
  // literals at each call and have to be kept within those digits by hand.
  return {n.byte, 0, kPgmNumber, nullptr, uint8_t(decimals), max, min, n.digits};
}
// An employee number: its digits follow the employees allocated.
constexpr PgmItem EmployeeNo(const OptBcd& n) {
  // 4294967295 is the largest uint32_t, so this bound refuses no number that the type can hold.
  // The digits of the place go unused: kPgmRecordNumber stands where the count would be and marks
  // the width as one to be worked out elsewhere.
  return {n.byte, 0, kPgmNumber, nullptr, 0, 4294967295u, 0, kPgmRecordNumber};
}
// Passes no bounds, so the digit count of the place is the one limit the item carries. The
// separate kind is what tells an amount from a plain number, since both are built from an OptBcd
// place.
constexpr PgmItem Amount(const OptBcd& n) { return {n.byte, 0, kPgmAmount, nullptr, 0, 0, 0, n.digits}; }
// A text of the place's bytes, NUL-padded.
constexpr PgmItem Text(const OptChars& t) { return {t.byte, 0, kPgmText, nullptr, 0, 0, 0, t.size}; }
// Makes a row that leads to another editor instead of holding a value. It names no byte and no
// mask, so the record place of the options behind it has to come from that editor's own table.
constexpr PgmItem SubEditor(const char* const* captions, uint8_t code) {
  // The code travels in the field that holds the decimals of a number and the width of a choice.
  // What that field means depends on the kind, so the kind has to be looked at first.
  return {0, 0, kPgmSubEditor, captions, code, 0, 0, 0};
}

// N is deduced from both arrays at once, so a caption array and an item array of different lengths
// do not compile. That catches a forgotten row but not two swapped ones: with equal lengths an
// option would simply stand under another option's caption. After inserting or moving an option,
// compare the order of both arrays by eye.
template <int N>
constexpr PgmDesc Desc(uint16_t code, uint8_t pages, const char* const (&captions)[N], const PgmItem (&items)[N]) {
  // The title is counted in N, so the 11 hash options give 12. The page count is passed by hand
  // and does not follow from N.
  return {code, uint16_t(N), pages, captions, items};
}

// ---- General function options (file 3) and the hash options ----

const char* const xPgm_Gen_Dest[] = {"NONE",         "DESTINATION1", "DESTINATION2", "DESTINATION3",
                                     "DESTINATION4", "DESTINATION5", "DESTINATION6", "DESTINATION7",
                                     "DESTINATION8", "DESTINATION9", "DESTINATION10"};
// Three are offered; a stored 3 reads as the fourth.
const char* const xPgm_Gen_RPnt[] = {"UP AT .5", "ALWAYS UP", "ALWAYS DOWN", "ROUNDING ON\nSPLIT PRICE/DECIMAL MULT"};
// Goes through YesNo, so a set bit reads POP UP and a clear one STAY DOWN.
const char* const xPgm_Gen_Empl[] = {"POP UP", "STAY DOWN"};
// Read by position from 0: a stored 0 is PUSH BUTTON, 3 is FINGERPRINT. Putting a new text
// anywhere but at the end would change the reading of values already stored.
const char* const xPgm_Gen_Emp[] = {"PUSH BUTTON", "OPERATING CODE", "EMPLOYEE#", "FINGERPRINT"};
// Position 0 is ITEM POP UP and 1 is TRANS. POP UP. The list xPgmStayPop of the level options has
// its popup texts in the other order, so one cannot stand in for the other.
const char* const xPgm_Gen_Tax[] = {"ITEM POP UP", "TRANS. POP UP"};
// Used as a Choice, so a clear field reads LOCAL CURRENCY and a 1 reads EURO CURRENCY.
const char* const xPgm_Gen_Curr[] = {"LOCAL CURRENCY", "EURO CURRENCY"};
// Used through YesNo, unlike the lists around it: the set bit reads ROTATING, the clear bit
// FLOATING.
const char* const xPgm_Gen_Saver[] = {"ROTATING", "FLOATING"};
// Answers of option 58, "DISPLAY MESSAGE ON POLE": 0 is NONE, 1 MESSAGE, 2 TIME.
const char* const apubRearOptStr[] = {"NONE", "MESSAGE", "TIME"};
// Answers of option 59, in stored order: 0 is LEFT, 1 RIGHT, 2 BOTH.
const char* const apubPoleMsgDirc[] = {"LEFT", "RIGHT", "BOTH"};
// Option 67 is worded like a yes/no question but picks one of these three. A stored 0 reads STOCK
// LINK PLU, so zero does not stand for "no" here.
const char* const apubStockLinkStr[] = {"STOCK LINK PLU", "KP DESCRIPTOR PLU", "LINK PLU"};
// Serves only as the caption list of the ROUNDING SYSTEM row, passed with kSubEditRounding. No
// descriptor is built from it here, so it has no item array to keep in step with.
const char* const apubRndOptStr[] = {"ROUNDING SYSTEM"};

// Has two users: the HASH OPTIONS row of the general options points to it, and axGenHashPgm binds
// it to axItemHashOpt. A text added here needs a partner in axItemHashOpt but changes nothing in
// axItemGenOpt.
const char* const apubHashOptStr[] = {"HASH OPTIONS",
                                      "ADDS TO GROSS SALE TOTAL",
                                      "ADDS TO NET SALE TOTAL",
                                      "UPDATES HASH TTL ON FINAN/SFT RPT",
                                      "UPDATES TIME PERIOD REPORT",
                                      "UPDATES EMPLOYEE REPORT",
                                      "UPDATES GROUP REPORT",
                                      "UPDATES INDIVIDUAL PLU TOTALS",
                                      "ADDS TO OVERALL PLU TOTALS",
                                      "UPDATES DRAWER TOTALS REPORT",
                                      "UPDATES DAILY SALES REPORT",
                                      "ADJUSTS INVENTORY"};

// These bits belong to the general options record: axGenHashPgm gives file 3, and SysOptRecordFile
// sends kCodeHash to that same file. Two groups thus share one record, so whoever saves one of
// them must leave the bytes and bits of the other as they were.
const PgmItem axItemHashOpt[] = {
    Title(),
    YesNo(gen::hash::kAddsToGrossSaleTotal),
    YesNo(gen::hash::kAddsToNetSaleTotal),
    YesNo(gen::hash::kUpdatesHashTotal),
    YesNo(gen::hash::kUpdatesTimePeriodReport),
    YesNo(gen::hash::kUpdatesEmployeeReport),
    YesNo(gen::hash::kUpdatesGroupReport),
    YesNo(gen::hash::kUpdatesIndivPluTotals),
    YesNo(gen::hash::kAddsToOverallPluTotals),
    YesNo(gen::hash::kUpdatesDrawerTotals),
    YesNo(gen::hash::kUpdatesDailySales),
    YesNo(gen::hash::kAdjustsInventory),
};

// 81 entries: the title, 71 numbered options and 9 indented sub-lines. The position of a text, not
// the number printed in it, ties it to its item. For example "3.  DEFAULT DESTINATION" is entry 8
// counted from 0, since the title, options 1 and 2 and their five sub-lines fill entries 0 to 7. A
// caption with a line break inside, such as option 57, is still one entry.
const char* const apubGenOptStr[] = {
    "GENERAL FUNCTION OPTIONS",
    "1.  MANAGER CONTROL (IN X-MODE)",
    "      NEGATIVE SALES",
    "      NEGATIVE TENDER",
    "      ZERO SALES",
    "2.  ENFORCE EAT-IN/TAKE-OUT/DRIVE-THRU",
    "      AT BEGIN OF SALE",
    "      BEFORE TENDER",
    "3.  DEFAULT DESTINATION",
    "4.  ROUNDING ON %",
    "5.  ROUNDING ON SPLIT PRICE/DECIMAL MULT",
    "6.  CONSOLIDATE LIKE ITEMS",
    "7.  HASH OPTIONS",
    "8.  ACTIVATE ROUNDING ON CASH",
    "9.  ACTIVATE ROUNDING ON SUBTOTAL",
    "10. ROUNDING SYSTEM",
    "11. GLOBAL ENTRY LIMIT (0-7, 0=NO LMT)",
    "12. DIRECT MULTIPLICATION",
    "      ENABLE",
    "      MAXIMUM DIGIT (1-5)",
    "13. ALLOW PLU PRESET/HALO OVERRIDE",
    "14. SILENT KEY DEPRESSION",
    "15. ALLOW OPEN ENTRY FOR SCALE PLUS",
    "16. DEACTIVATE VOID MODE",
    "17. ALLOW PLU COPY BY RANGE",
    "18. ALLOW POST TENDERING",
    "19. EMPLOYEE: POP UP / STAY DOWN",
    "20. EMPLOYEE SIGN-ON",
    "21. QTY LIMIT FOR X/TIME KEY",
    "22. ERROR BUZZER IS SPOT",
    "23. GUEST CHECK BALANCE HALO(0=NO LIMIT)",
    "24. EMPLOYEE# LINKED \"EMPLOYEE1\" KEY",
    "25. EMPLOYEE# LINKED \"EMPLOYEE2\" KEY",
    "26. EMPLOYEE# LINKED \"EMPLOYEE3\" KEY",
    "27. EMPLOYEE# LINKED \"EMPLOYEE4\" KEY",
    "28. EMPLOYEE# LINKED \"EMPLOYEE5\" KEY",
    "29. EMPLOYEE# LINKED \"EMPLOYEE6\" KEY",
    "30. EMPLOYEE# LINKED \"EMPLOYEE7\" KEY",
    "31. EMPLOYEE# LINKED \"EMPLOYEE8\" KEY",
    "32. EMPLOYEE# LINKED \"EMPLOYEE9\" KEY",
    "33. EMPLOYEE# LINKED \"EMPLOYEE10\" KEY",
    "34. ALLOW NOT FOUND PLU",
    "35. SET DEFAULT SEAT# TO 1",
    "36. CONTINUE MACRO WHEN MACRO IS LOOP",
    "37. ENTER TIME FOR TRANSACTION VOID",
    "38. SCREEN SAVER (MINUTES)",
    "39. ALLOW THE PRESS(NEWSPAPER)CODE PLU",
    "40. ALLOW MULTIPLE MULTIPLICATION",
    "41. ALLOW TAX SHIFT BY TAKE OUT",
    "42. TAX SHIFT:",
    "43. BASE CURRENCY:",
    "44. ALLOW CLERK INTERRUPT",
    "45. ALLOW FLOATING CLERK",
    "46. ALLOW CLERK CHANGE WITHOUT SIGN-OFF",
    "47. GELDKARTE LOGIN PASSWORD",
    "48. SKIP IN NOT FOUND PLU REGISTRATION:",
    "      GROUP LINK #1",
    "      DESCRIPTOR",
    "49. SUBTRACT CHANGE FROM FOREIGN1 TOTAL ",
    "50. RECEIPT STATUS ON OPERATOR DISPLAY",
    "51. AUDIBLE TONE ON HOT LIST",
    "52. ALLOW CARD ISSUE",
    "53. CHECK CARD BIRTH DAY",
    "54. USE SMART CARD GROUPS",
    "55. CARD READER ENABLE",
    "56. DALLAS KEY COMPULSORY FOR CLERK SIGN ON",
    "57. ONLY DISPLAY SCREEN WHICH HAS PLU\n    ON SELECT PLU PROGRAM",
    "58. DISPLAY MESSAGE ON POLE",
    "59. POLE DISPLAY MESSAGE DIRECTION",
    "60. ACTIVATE ROUNDING ON CHECK",
    "61. ACTIVATE ROUNDING ON MISC. TEND",
    "62. ALLOW SALES FOR 0 STOCK ITEMS?",
    "63. ALLOW SALES UNDER MINIMUM STOCK",
    "64. SCREEN SAVER TYPE",
    "65. SHOW REALTIME STOCK ON KBD",
    "66. SUPPRESS SELECTIVE DISCOUNT ERROR MESSAGE",
    "67. USE STOCK LINK PLU ON PLU PGM",
    "68. USE GRAPHIC SPLIT CHECK",
    "69. PLU STATUS FOR\nQUVELOX CONDIMENT",
    "70. PLU STATUS FOR\nQUVELOX COOK LINK",
    "71. DISPLAY ITEM COUNT",
};

// An option with sub-lines opens with Heading() and has its values below: option 12 takes three
// entries, a Heading, a yes/no and a number from 1 to 5. Ranges printed in the captions, such as
// (0-7) of option 11 or (1-5) of option 12, are repeated here as bounds, so a change has to be
// made in both arrays. Options 24 to 33 take kEmployeeKey[n - 24], which makes option 33 use index
// 9. Options 4 and 5 offer three of the four rounding texts; the fourth can be shown but not
// picked.
const PgmItem axItemGenOpt[] = {
    Title(),
    Heading(),
    YesNo(gen::kMgrNegativeSales),
    YesNo(gen::kMgrNegativeTender),
    YesNo(gen::kMgrZeroSales),
    Heading(),
    YesNo(gen::kEnforceEatInAtBegin),
    YesNo(gen::kEnforceEatInBeforeTender),
    ByteChoice(gen::kDefaultDestination, xPgm_Gen_Dest, 11),
    Choice(gen::kRoundingOnPercent, xPgm_Gen_RPnt, 4, 3),
    Choice(gen::kRoundingOnSplitPrice, xPgm_Gen_RPnt, 4, 3),
    YesNo(gen::kConsolidateLikeItems),
    SubEditor(apubHashOptStr, kSubEditHash),
    YesNo(gen::kActivateRoundingOnCash),
    YesNo(gen::kActivateRoundingOnSubtotal),
    SubEditor(apubRndOptStr, kSubEditRounding),
    Bits(gen::kGlobalEntryLimit, 7),
    Heading(),
    YesNo(gen::kDirectMultEnable),
    Number(gen::kDirectMultMaxDigit, 1, 5),
    YesNo(gen::kAllowPluPresetOverride),
    YesNo(gen::kSilentKeyDepression),
    YesNo(gen::kAllowOpenEntryForScalePlus),
    YesNo(gen::kDeactivateVoidMode),
    YesNo(gen::kAllowPluCopyByRange),
    YesNo(gen::kAllowPostTendering),
    YesNo(gen::kEmployeePopUp, xPgm_Gen_Empl),
    Choice(gen::kEmployeeSignOn, xPgm_Gen_Emp, 4, 4),
    Number(gen::kQtyLimitForXTime, 0, 0, 3),
    YesNo(gen::kErrorBuzzerIsSpot),
    Amount(gen::kGuestCheckBalanceHalo),
    EmployeeNo(gen::kEmployeeKey[0]),
    EmployeeNo(gen::kEmployeeKey[1]),
    EmployeeNo(gen::kEmployeeKey[2]),
    EmployeeNo(gen::kEmployeeKey[3]),
    EmployeeNo(gen::kEmployeeKey[4]),
    EmployeeNo(gen::kEmployeeKey[5]),
    EmployeeNo(gen::kEmployeeKey[6]),
    EmployeeNo(gen::kEmployeeKey[7]),
    EmployeeNo(gen::kEmployeeKey[8]),
    EmployeeNo(gen::kEmployeeKey[9]),
    YesNo(gen::kAllowNotFoundPlu),
    YesNo(gen::kSetDefaultSeatTo1),
    YesNo(gen::kContinueMacroWhenLoop),
    YesNo(gen::kEnterTimeForTransVoid),
    Number(gen::kScreenSaverMinutes, 1, 99),
    YesNo(gen::kAllowPressCodePlu),
    YesNo(gen::kAllowMultipleMultiplication),
    YesNo(gen::kAllowTaxShiftByTakeOut),
    Choice(gen::kTaxShift, xPgm_Gen_Tax, 2, 2),
    Choice(gen::kBaseCurrency, xPgm_Gen_Curr, 2, 2),
    YesNo(gen::kAllowClerkInterrupt),
    YesNo(gen::kAllowFloatingClerk),
    YesNo(gen::kAllowClerkChangeWithoutSignOff),
    Number(gen::kGeldkartePassword),
    Heading(),
    YesNo(gen::kSkipNotFoundGroupLink),
    YesNo(gen::kSkipNotFoundDescriptor),
    YesNo(gen::kSubtractChangeFromForeign1),
    YesNo(gen::kReceiptStatusOnDisplay),
    YesNo(gen::kAudibleToneOnHotList),
    YesNo(gen::kAllowCardIssue),
    YesNo(gen::kCheckCardBirthDay),
    YesNo(gen::kUseSmartCardGroups),
    YesNo(gen::kCardReaderEnable),
    YesNo(gen::kDallasKeyForClerkSignOn),
    YesNo(gen::kOnlyScreensWithPlu),
    Choice(gen::kPoleDisplayMessage, apubRearOptStr, 3, 3),
    Choice(gen::kPoleMessageDirection, apubPoleMsgDirc, 3, 3),
    YesNo(gen::kActivateRoundingOnCheck),
    YesNo(gen::kActivateRoundingOnMiscTend),
    YesNo(gen::kAllowSalesForZeroStock),
    YesNo(gen::kAllowSalesUnderMinStock),
    YesNo(gen::kScreenSaverRotating, xPgm_Gen_Saver),
    YesNo(gen::kShowRealtimeStock),
    YesNo(gen::kSuppressSelDiscountError),
    Choice(gen::kStockLinkPluOnPluPgm, apubStockLinkStr, 3, 3),
    YesNo(gen::kUseGraphicSplitCheck),
    Number(gen::kPluStatusForQuveloxCondiment),
    Number(gen::kPluStatusForQuveloxCookLink),
    YesNo(gen::kDisplayItemCount),
};

// ---- Tax options (file 4) ----

const char* const xPgm_Tax_Prt[] = {"COMBINED", "ITEMIZED"};
// 13 entries for 10 options: the title and the two sub-lines of option 4 make up the difference.
// From option 5 on, an option's entry is its number plus 2.
const char* const apubTaxOptStr[] = {"TAX OPTIONS",
                                     "1.  TAX ROUNDING FACTOR",
                                     "2.  VAT SUBTRACTED FROM INDIV PLU TTLS",
                                     "3.  PRINT TAXABLE AMOUNTS ON R/J",
                                     "4.  TAXABLE STATUS INDICATORS",
                                     "      DISPLAY",
                                     "      PRINT",
                                     "5.  PRINT TAX AMOUNTS AT TENDER",
                                     "6.  PRINT VAT TAX AMOUNTS SEPARATELY",
                                     "7.  TAX PRINT: COMBINED / ITEMIZED",
                                     "8.  PRINT TAX EXEMPT DESCRIPTOR/TTLS",
                                     "9.  PRINT SUBTOTAL WITHOUT TAX",
                                     "10. DO NOT SHOW FOOD STAMP INDICATOR"};
// Option 1 borrows xPgm_Gen_RPnt from the general options, so an edit to that list reaches this
// group too. Option 7 is one bit with its own pair of texts: set reads COMBINED, clear ITEMIZED.
// Option 10 is worded in the negative, so YES, the set bit, means that the food stamp indicator is
// not shown.
const PgmItem axItemTaxOpt[] = {
    Title(),
    Choice(tax::kTaxRoundingFactor, xPgm_Gen_RPnt, 4, 3),
    YesNo(tax::kVatSubtractedFromPluTotals),
    YesNo(tax::kPrintTaxableAmounts),
    Heading(),
    YesNo(tax::kStatusIndicatorDisplay),
    YesNo(tax::kStatusIndicatorPrint),
    YesNo(tax::kPrintTaxAtTender),
    YesNo(tax::kPrintVatSeparately),
    YesNo(tax::kTaxPrintCombined, xPgm_Tax_Prt),
    YesNo(tax::kPrintTaxExempt),
    YesNo(tax::kPrintSubtotalWithoutTax),
    YesNo(tax::kNoFoodStampIndicator),
};

// ---- Cash drawer options (file 5) ----

const char* const apubCashOptStr[] = {"CASH DRAWER OPTIONS",
                                      "1.  ALLOW SALES WITH DRAWER OPEN",
                                      "2.  C-I-D AMOUNT LIMIT",
                                      "3.  OPEN DRAWER DURING X-REPORTS",
                                      "4.  OPEN DRAWER DURING Z-REPORTS",
                                      "5.  ACTIVATE OPEN DRAWER ALARM",
                                      "6.  OPEN DRAWER ALARM TIME",
                                      "7.  OPEN EURO & LOCAL CURRENCY DRAWER",
                                      "8.  OPEN REMOTE DRAWER",
                                      "9.  OPEN DRAWER DURING CASH DECLARATION"};
// There are no sub-lines, so option n is entry n. The two options that take figures differ in
// kind: option 2 is an Amount and carries no bounds, option 6 is a Number held to 0 to 999.
const PgmItem axItemCashOpt[] = {
    Title(),
    YesNo(drawer::kAllowSalesWithDrawerOpen),
    Amount(drawer::kCidAmountLimit),
    YesNo(drawer::kOpenDuringXReports),
    YesNo(drawer::kOpenDuringZReports),
    YesNo(drawer::kActivateOpenAlarm),
    Number(drawer::kOpenAlarmTime, 0, 999),
    YesNo(drawer::kOpenEuroAndLocal),
    YesNo(drawer::kOpenRemoteDrawer),
    YesNo(drawer::kOpenDuringCashDeclaration),
};

// ---- Training mode options (file 6) ----

const char* const apubTrainOptStr[] = {"TRAINING MODE OPTIONS",
                                       "1.  OPEN DRAWER IN TRAINING MODE",
                                       "2.  TRAINING EMPLOYEE FILE #",
                                       "3.  ALLOW REAR DISPLAY IN TRAINING",
                                       "4.  SEND ORDERS TO KP/KV IN TRAINING",
                                       "5.  PRINT JOURNALS IN TRAINING",
                                       "6.  PRINT RECEIPTS IN TRAINING",
                                       "7.  PRINT \"TRAINING\"",
                                       "8.  STOCK IS DEDUCTED IN TRAINING MODE"};
// Option n is entry n here as well. Option 2 stores an employee number, so it is built like
// options 24 to 33 of the general group, with its width left to kPgmRecordNumber; a plain Number
// would fix the width to the digits of the place.
const PgmItem axItemTrainOpt[] = {
    Title(),
    YesNo(train::kOpenDrawer),
    EmployeeNo(train::kEmployeeFile),
    YesNo(train::kAllowRearDisplay),
    YesNo(train::kSendOrdersToKpKv),
    YesNo(train::kPrintJournals),
    YesNo(train::kPrintReceipts),
    YesNo(train::kPrintTraining),
    YesNo(train::kStockIsDeducted),
};

// ---- Level and modifier options (file 7) ----

const char* const xPgmStayPop[] = {"STAY DOWN", "TRANS. POPUP", "ITEM POPUP"};
// The range (0-200) in option 9 is only text; the limit itself is the pair of bounds in
// axItemLevelOpt. Options 1 and 12 are bounded there too, 0 to 20 and 0 to 5, although their
// captions do not say so.
const char* const apubLevelOptStr[] = {"LEVEL/MODIFIER OPTIONS",
                                       "1.  DEFAULT PRICE LEVEL",
                                       "2.  PRICE LEVEL",
                                       "3.  PLU MOD KEYS",
                                       "4.  APPLY MODIFIER TO CODE ENTRY PLUS",
                                       "5.  MODIFIER OVERWRITES PREV MODIFIER",
                                       "6.  USE MODIFIER HISTORY",
                                       "7.  USE CLERK'S PRICE SHIFT LEVEL",
                                       "8.  EXIT TO MAIN SCREEN AT DONE KEY ONCE",
                                       "9.  DEFAULT SCREEN (0-200)",
                                       "10. EXIT TO MAIN SCREEN AT FINALIZATION",
                                       "11. USE CLERK'S DEFAULT SCREEN LEVEL",
                                       "12. DEFAULT KEYBOARD LEVEL",
                                       "13. KEYBOARD LEVEL"};
// Options 2, 3 and 13 share xPgmStayPop, so that one list decides how three fields read: 0 STAY
// DOWN, 1 TRANS. POPUP, 2 ITEM POPUP. Do not mix up the neighbours with similar names: options 1
// and 12 store the number of a default level, while options 2 and 13 store how a level behaves
// after use. Without sub-lines, option n is entry n.
const PgmItem axItemLevelOpt[] = {
    Title(),
    Number(level::kDefaultPriceLevel, 0, 20),
    Choice(level::kPriceLevel, xPgmStayPop, 3, 3),
    Choice(level::kPluModKeys, xPgmStayPop, 3, 3),
    YesNo(level::kApplyModifierToCodeEntry),
    YesNo(level::kModifierOverwritesPrev),
    YesNo(level::kUseModifierHistory),
    YesNo(level::kUseClerkPriceShiftLevel),
    YesNo(level::kExitToMainAtDoneOnce),
    Number(level::kDefaultScreen, 0, 200),
    YesNo(level::kExitToMainAtFinalization),
    YesNo(level::kUseClerkDefaultScreenLevel),
    Number(level::kDefaultKeyboardLevel, 0, 5),
    Choice(level::kKeyboardLevel, xPgmStayPop, 3, 3),
};

// ---- Time keeping options (file 14) ----

const char* const xPgm_Tk_Over[] = {"DAY", "WEEK"};
// A stored 0 is EMPLOYEE#, 1 CLOCK IN CODE, 2 FINGERPRINT. In the sign-on list xPgm_Gen_Emp the
// texts EMPLOYEE# and FINGERPRINT stand at 2 and 3, so a value of one field must not be copied
// into the other.
const char* const xPgm_Tk_InOut[] = {"EMPLOYEE#", "CLOCK IN CODE", "FINGERPRINT"};
// The title and six options without sub-lines, so the number printed in a caption is also its
// entry.
const char* const apubTimeKeepOptStr[] = {"TIME KEEPING OPTIONS",
                                          "1.  OVERTIME HOUR IS USED FOR",
                                          "2.  HOURS PER OVERTIME STARTS",
                                          "3.  OVERTIME FACTOR",
                                          "4.  ENFORCE OUT FOR BREAK OR OUT ENTRY",
                                          "5.  TIP REPORTING % OF SALES",
                                          "6.  EMPLOYEE TIME-IN/OUT"};
// Option 1 is a Choice and not a YesNo: 0 reads DAY and 1 reads WEEK, and passing the same pair
// through YesNo would swap them. The decimals differ by row, none for option 2, one for option 3
// and four for option 5. Bounds are whole numbers given apart from the decimals, so whoever
// changes a row's decimals should look at its maximum too.
const PgmItem axItemTimeKeepOpt[] = {
    Title(),
    Choice(timekeep::kOvertimePerWeek, xPgm_Tk_Over, 2, 2),
    Number(timekeep::kOvertimeHours, 0, 999),
    Number(timekeep::kOvertimeFactor, 0, 99, 1),
    YesNo(timekeep::kEnforceOutForBreak),
    Number(timekeep::kTipReportingPercent, 0, 999999, 4),
    Choice(timekeep::kEmployeeTimeInOut, xPgm_Tk_InOut, 3, 3),
};

// ---- Employee card read format (file 57) ----

const char* const xPgm_Card_Track[] = {"TRACK 3", "TRACK 2"};
// START and DIGIT each occur twice with the same wording, once under option 4 and once under
// option 5. Only their position tells which column they mean.
const char* const apubEmpCardStr[] = {"EMPLOYEE CARD READ FORMAT",
                                      "1. READ",
                                      "2. CARD ID",
                                      "3. CHECK CARD ID?",
                                      "4. COLUMN OF CARD ID",
                                      "     START",
                                      "     DIGIT",
                                      "5. COLUMN OF NUMBER",
                                      "     START",
                                      "     DIGIT"};
// Option 1 reads by position, 0 as TRACK 3 and 1 as TRACK 2. Options 4 and 5 each take a Heading
// and two numbers from 0 to 99, start before digits; swapping the two would still compile and
// would put the start under DIGIT. This group is not a row of axOptPgm: it is reached through
// axEmpCardPgm, by the menu index kMenuEmpCard.
const PgmItem axItemEmpCard[] = {
    Title(),
    Choice(empcard::kReadTrack2, xPgm_Card_Track, 2, 2),
    Number(empcard::kCardId),
    YesNo(empcard::kCheckCardId),
    Heading(),
    Number(empcard::kCardIdStart, 0, 99),
    Number(empcard::kCardIdDigits, 0, 99),
    Heading(),
    Number(empcard::kNumberStart, 0, 99),
    Number(empcard::kNumberDigits, 0, 99),
};

// ---- Electronic journal and detail printing options (file 38) ----

const char* const apubJournalOptStr[] = {"E.J. & DETAIL PRINTING OPTIONS",
                                         "1.  ACTIVATE ELECTRONIC JOURNAL?",
                                         "2.  DISPLAY E.J. BUFFER FULL WARNING?",
                                         "3.  E.J. OVERRIDE WHEN BUFFER FULL?",
                                         "4.  SEND TO ELECTRONIC JOURNAL:",
                                         "      CASH TRANSACTIONS",
                                         "      CHEQUE TRANSACTIONS",
                                         "      MISC TENDER TRANSACTIONS",
                                         "      TRANSACTIONS WITH %",
                                         "      RECD ACCT & PAID OUT",
                                         "      RETURN TRANSACTIONS",
                                         "4.  SEND TO ELECTRONIC JOURNAL:",
                                         "      TRANSACTIONS WITH ERR.CORR&VOID",
                                         "      NO SALES",
                                         "      CANCEL TRANSACTIONS",
                                         "      TRANSACTIONS WITH NEGATIVE ITEMS",
                                         "      REPORTS",
                                         "      PROGRAM SCANS",
                                         "      CHECK TRACKING",
                                         "      CLERK INTERRUPT",
                                         "      POINTS PAYMENT",
                                         "5.  SEND TO DETAIL:",
                                         "      TRANSACTIONS WITH NEGATIVE ITEMS",
                                         "      REPORTS",
                                         "      PROGRAM SCANS",
                                         "      TRANSACTIONS WITHOUT NEGATIVE ITEMS",
                                         "6.  SEND TO ELECTRONIC JOURNAL:PLU CODE"};
// The caption of option 4 stands twice, so its Heading does too, at entries 4 and 11. An entry
// that no row shows keeps its Heading() as well, because without it option 5 and all that follows
// would move up by one. Negative items, reports and program scans appear both under option 4 and
// under option 5 with bits of their own: the kEj places steer the electronic journal, the kDetail
// places the detail printing.
const PgmItem axItemJournalOpt[] = {
    Title(),
    YesNo(journal::kActivateEj),
    YesNo(journal::kEjFullWarning),
    YesNo(journal::kEjOverrideWhenFull),
    Heading(),
    YesNo(journal::kEjCash),
    YesNo(journal::kEjCheque),
    YesNo(journal::kEjMiscTender),
    YesNo(journal::kEjWithPercent),
    YesNo(journal::kEjRecdAcctPaidOut),
    YesNo(journal::kEjReturn),
    Heading(),
    YesNo(journal::kEjErrorCorrectVoid),
    YesNo(journal::kEjNoSale),
    YesNo(journal::kEjCancel),
    YesNo(journal::kEjNegativeItems),
    YesNo(journal::kEjReports),
    YesNo(journal::kEjProgramScans),
    YesNo(journal::kEjCheckTracking),
    YesNo(journal::kEjClerkInterrupt),
    Heading(),  // "POINTS PAYMENT": no row shows it
    Heading(),
    YesNo(journal::kDetailNegativeItems),
    YesNo(journal::kDetailReports),
    YesNo(journal::kDetailProgramScans),
    YesNo(journal::kDetailWithoutNegative),
    YesNo(journal::kEjPluCode),
};

// ---- Tracking file options (file 8) ----

const char* const xPgmResetCheck[] = {"Z1 FINANCIAL", "Z1 OPEN CHECK", "NEVER"};
// A stored 0 is TRACK#2 and a 1 is TRACK#3. The employee card list xPgm_Card_Track runs the other
// way, with TRACK 3 at 0, so the two lists cannot be merged.
const char* const xPgm_Track[] = {"TRACK#2", "TRACK#3"};
// Goes through YesNo for each of the four tracking files: a set bit reads DEPOSIT, a clear bit
// NORMAL.
const char* const xPgm_Deposit[] = {"DEPOSIT", "NORMAL"};
// 41 entries for 29 options: the title, three entries that no row shows, and four sub-lines each
// under options 8 and 9. Those sub-lines are worded alike, so only the position tells a starting
// number from a limit.
const char* const apubTrackOptStr[] = {"TRACKING FILE OPTIONS",
                                       "1.  AUTOMATIC TRANSFER CHECK",
                                       "2.  CHECKS PAID SLIP IS STUB",
                                       "3.  PRINT GUEST CHECK",
                                       "4.  SELECT HELD ITEMS ON RECALL",
                                       "5.  WARN IF HELD ITEMS AT FINALIZE",
                                       "6.  TRACK 2 HOLDS CLOSED CHKS FM TRK 1",
                                       "7.  TRACK 4 HOLDS CLOSED CHKS FM TRK 3",
                                       "",
                                       "",
                                       "",
                                       "8.  STARTING CHECK#",
                                       "      CHECK#1",
                                       "      CHECK#2",
                                       "      CHECK#3",
                                       "      CHECK#4",
                                       "9.  CHECK# LIMIT (0=NO LIMIT)",
                                       "      CHECK#1",
                                       "      CHECK#2",
                                       "      CHECK#3",
                                       "      CHECK#4",
                                       "10. RESET CHECK #1 AT",
                                       "11. RESET CHECK #2 AT",
                                       "12. RESET CHECK #3 AT",
                                       "13. RESET CHECK #4 AT",
                                       "14. SHOW BACKUP MASTER DOWN INDICATOR",
                                       "15. CHECK OPEN WITH MCR",
                                       "16. CHECK OPEN WITH SCANNER",
                                       "17. MCR STARTING OFFSET",
                                       "18. MCR DATA LENGTH",
                                       "19. CHECK OPEN WITH MCR",
                                       "20. CHECK TRACKING TYPE FOR TRACK#1",
                                       "21. CHECK TRACKING TYPE FOR TRACK#2",
                                       "22. CHECK TRACKING TYPE FOR TRACK#3",
                                       "23. CHECK TRACKING TYPE FOR TRACK#4",
                                       "24. SEPARATE CHECK DETAILS BY DATE",
                                       "25. PRINT CHECK BEFORE TENDER COMPULSORY",
                                       "26. PRINT DELIVERY INFO. ON GUEST CHECK",
                                       "27. PREVENT SALE OVER DEPOSIT AMOUNT",
                                       "28. PRINT BALANCE ON CHECK TABLES",
                                       "29. WAITING TIME FOR ORDER"};
// Runs of four go by check or track number, with index 0 for number 1. Option 8 has its Heading at
// entry 11, after the three entries without a row, so kStartingCheck[0] is entry 12 and belongs to
// "CHECK#1". Starting numbers and limits pass no range, while the MCR offset, the MCR length and
// the waiting time are held to 0 to 99. Options 10 to 13 share one list: 0 is Z1 FINANCIAL, 1 Z1
// OPEN CHECK, 2 NEVER.
const PgmItem axItemTrackOpt[] = {
    Title(),
    YesNo(track::kAutoTransferCheck),
    YesNo(track::kChecksPaidSlipIsStub),
    YesNo(track::kPrintGuestCheck),
    YesNo(track::kSelectHeldItemsOnRecall),
    YesNo(track::kWarnHeldItemsAtFinalize),
    YesNo(track::kTrack2HoldsClosedOfTrack1),
    YesNo(track::kTrack4HoldsClosedOfTrack3),
    Heading(),  // items 8 to 10: no row shows them
    Heading(),
    Heading(),
    Heading(),
    Number(track::kStartingCheck[0]),
    Number(track::kStartingCheck[1]),
    Number(track::kStartingCheck[2]),
    Number(track::kStartingCheck[3]),
    Heading(),
    Number(track::kCheckLimit[0]),
    Number(track::kCheckLimit[1]),
    Number(track::kCheckLimit[2]),
    Number(track::kCheckLimit[3]),
    Choice(track::kResetCheck[0], xPgmResetCheck, 3, 3),
    Choice(track::kResetCheck[1], xPgmResetCheck, 3, 3),
    Choice(track::kResetCheck[2], xPgmResetCheck, 3, 3),
    Choice(track::kResetCheck[3], xPgmResetCheck, 3, 3),
    YesNo(track::kShowBackupMasterDown),
    YesNo(track::kCheckOpenWithMcr),
    YesNo(track::kCheckOpenWithScanner),
    Number(track::kMcrStartingOffset, 0, 99),
    Number(track::kMcrDataLength, 0, 99),
    Choice(track::kMcrTrack, xPgm_Track, 2, 2),
    YesNo(track::kDepositTracking[0], xPgm_Deposit),
    YesNo(track::kDepositTracking[1], xPgm_Deposit),
    YesNo(track::kDepositTracking[2], xPgm_Deposit),
    YesNo(track::kDepositTracking[3], xPgm_Deposit),
    YesNo(track::kSeparateDetailsByDate),
    YesNo(track::kPrintCheckBeforeTender),
    YesNo(track::kPrintDeliveryInfo),
    YesNo(track::kPreventSaleOverDeposit),
    YesNo(track::kPrintBalanceOnTables),
    Number(track::kWaitingTimeForOrder, 0, 99),
};


// ---- Kitchen printing and kitchen video options (file 9) ----

const char* const xPgm_Kp_Time[] = {"REAL TIME", "BATCH"};
// Read by position: 0 is one routing for all registers, 1 a routing for each register. This
// answers to the two forms of KP_ROUTE described in optmodel/routing_records.h, one record for the
// group or one a register.
const char* const xPgm_Kp_Router[] = {"THE SAME FOR ALL REG", "REGISTER SEPARATELY"};
// Used as a Choice, so 0 reads COMBINE REG#&CONS# and 1 reads GLOBAL ORDER#.
const char* const xPgm_Kp_Order[] = {"COMBINE REG#&CONS#", "GLOBAL ORDER#"};
// The caption of option 1 stands twice, at entries 1 and 11, the second time with the single
// sub-line "NUMBER OF TOTAL ITEMS". From option 2 on, an option's entry is its number plus 11, so
// option 19 is entry 30, the last.
const char* const apubKpKvOptStr[] = {"KITCHEN PRINTING/VIDEO OPTIONS",
                                      "1.  PRINT AT KP:",
                                      "      TOTAL AMOUNT LINE",
                                      "      PRINT SEAT #",
                                      "      ORDER #",
                                      "      TRANSACTION VOID ITEMS",
                                      "      PLU CODE",
                                      "      PLU PRICE",
                                      "      BITMAP",
                                      "      NUMBER OF ITEMS",
                                      "      LOGO MESSAGE",
                                      "1.  PRINT AT KP:",
                                      "      NUMBER OF TOTAL ITEMS",
                                      "2.  ENABLE SORT KP BY KP GROUP #",
                                      "3.  # LINE FEED AT BEGIN OF KP PRINT",
                                      "4.  # LINE FEED AT END OF KP PRINT",
                                      "5.  COMBINE LIKE ITEMS ON KP OR KVS",
                                      "6.  SEND ORDER TO KP AT SUBTOTAL",
                                      "7.  SEND ORDER TO KVS ON SUBTOTAL",
                                      "8.  PRINT VOIDED ORDERS AT KP OR KVS",
                                      "9.  KP IS: REAL TIME / BATCH",
                                      "10. KVS IS: REAL TIME / BATCH",
                                      "11. USE KP ROUTER:",
                                      "12. KP ORDER#:",
                                      "13. DISPLAY KP TIME PERIOD#",
                                      "14. DISPLAY KP ORDER#",
                                      "15. SEPARATE KP BY KP GROUP#",
                                      "16. SEPARATE KP BY KP ITEM",
                                      "17. USE SPECIAL KP ORDER FORM",
                                      "18. SEND ALPHA TEXT TO KP",
                                      "19. PRINT DELIVERY INFO. ON KP"};
// Options 9 to 12 each have two answers but are read in two ways. Options 9 and 10 are YesNo
// items, where a clear bit takes the second text; options 11 and 12 are Choice items, where 0
// takes the first. With all four fields at zero they read BATCH, BATCH, THE SAME FOR ALL REG and
// COMBINE REG#&CONS#. Options 9 and 10 share one pair of texts but have a bit each, so kitchen
// printer and kitchen video can differ.
const PgmItem axItemKpKvOpt[] = {
    Title(),
    Heading(),
    YesNo(kpkv::kPrintTotalAmountLine),
    YesNo(kpkv::kPrintSeatNo),
    YesNo(kpkv::kPrintOrderNo),
    YesNo(kpkv::kPrintTransVoidItems),
    YesNo(kpkv::kPrintPluCode),
    YesNo(kpkv::kPrintPluPrice),
    YesNo(kpkv::kPrintBitmap),
    YesNo(kpkv::kPrintNumberOfItems),
    YesNo(kpkv::kPrintLogoMessage),
    Heading(),
    YesNo(kpkv::kPrintNumberOfTotalItems),
    YesNo(kpkv::kSortByKpGroup),
    Number(kpkv::kLineFeedsAtBegin, 0, 99),
    Number(kpkv::kLineFeedsAtEnd, 0, 99),
    YesNo(kpkv::kCombineLikeItems),
    YesNo(kpkv::kSendToKpAtSubtotal),
    YesNo(kpkv::kSendToKvsAtSubtotal),
    YesNo(kpkv::kPrintVoidedOrders),
    YesNo(kpkv::kKpRealTime, xPgm_Kp_Time),
    YesNo(kpkv::kKvsRealTime, xPgm_Kp_Time),
    Choice(kpkv::kKpRouterPerRegister, xPgm_Kp_Router, 2, 2),
    Choice(kpkv::kGlobalOrderNo, xPgm_Kp_Order, 2, 2),
    YesNo(kpkv::kDisplayKpTimePeriod),
    YesNo(kpkv::kDisplayKpOrderNo),
    YesNo(kpkv::kSeparateByKpGroup),
    YesNo(kpkv::kSeparateByKpItem),
    YesNo(kpkv::kSpecialKpOrderForm),
    YesNo(kpkv::kSendAlphaTextToKp),
    YesNo(kpkv::kPrintDeliveryInfo),
};

// ---- Validation and subtotal printing options (file 10) ----

const char* const xPgm_Valid_Amt[] = {"TOTAL", "TENDER"};
// Captions 1 and 2 print both answers themselves, in the order of xPgm_Valid_Amt, where TOTAL
// belongs to the set bit. A change to that pair has to be repeated in both captions.
const char* const apubValidOptStr[] = {"VALIDATION/SUBTOTAL OPTIONS",
                                       "1.  VALIDATION AMT: TOTAL / TENDER",
                                       "2.  CHK VALID AMT: TOTAL / TENDER",
                                       "3.  ACTIVATE VALIDATION SENSOR",
                                       "4.  ALLOW MULTIPLE VALIDATIONS",
                                       "5.  PRINT VALIDATION MESSAGE",
                                       "6.  PRINT SBTL WHEN SBTL KEY PRESSED",
                                       "7.  VALIDATION PORT#"};
// Option 7 is the one row here without a yes/no bit. It is built by Bits, so its kind depends on
// the width of kValidationPort, and its upper bound is the named constant kPgmPortFieldMax, not a
// literal. Options 1 and 2 share their texts but are stored as two separate bits.
const PgmItem axItemValidOpt[] = {
    Title(),
    YesNo(valid::kValidationAmtTotal, xPgm_Valid_Amt),
    YesNo(valid::kCheckValidAmtTotal, xPgm_Valid_Amt),
    YesNo(valid::kValidationSensor),
    YesNo(valid::kAllowMultipleValidations),
    YesNo(valid::kPrintValidationMessage),
    YesNo(valid::kPrintSubtotalOnKey),
    Bits(valid::kValidationPort, kPgmPortFieldMax),
};

// ---- General printing options (file 11) ----

const char* const xPgm_Prt_Stub[] = {"STUB", "FULL"};
// Holds the same two texts as xPgm_Kp_Time, but as a list of its own, so a change to one does not
// reach the other. The set bit reads REAL TIME.
const char* const xPgm_Prt_Time[] = {"REAL TIME", "BATCH"};
// The stored position picks the date order: 0 is MMDDYY, 1 DDMMYY, 2 YYMMDD.
const char* const xPgm_Prt_Date[] = {"MMDDYY", "DDMMYY", "YYMMDD"};
// Position 0 is NONE, so a field left at zero selects neither the guest check logo nor the logo
// message.
const char* const xPgm_Prt_GcLogo[] = {"NONE", "GUEST CHECK LOGO", "LOGO MESSAGE"};
// 65 entries for 43 options: the title and 21 sub-lines make up the rest. TOTAL, TENDER and CHANGE
// come back under options 24, 25 and 29, so a text alone does not identify its option. Option 30
// holds a line break but counts as one entry.
const char* const apubPrintOptStr[] = {"GENERAL PRINTING OPTIONS",
                                       "1.  PRINT ON RECEIPT:",
                                       "      EMPLOYEE NAME",
                                       "      CONSECUTIVE #",
                                       "      ITEMS BY GROUP",
                                       "      DATE",
                                       "      TIME",
                                       "      PREAMBLE/POSTAMBLE",
                                       "      ORDER #",
                                       "      SEAT #",
                                       "2.  RECEIPT FEED LINES AFTER PRINT",
                                       "3.  LINES AFTER PREAMBLE",
                                       "4.  LINES BEFORE POSTAMBLE",
                                       "5.  BUFFERED RECEIPT: STUB / FULL",
                                       "6.  PRINT RECEIPT WHEN SIGNING ON/OFF",
                                       "7.  PRINT RECEIPT WHEN CLOCKING IN/OUT",
                                       "8.  CONDENSE TRAY SBTL RECEIPTS",
                                       "9.  JOURNAL: REAL TIM / BATCH",
                                       "10. PRINT PLU CODE WITH DESCRIPTOR",
                                       "11. TRANSACTION # IS RANDOM NUMBER",
                                       "12. HOME CURRENCY SYMBOL ($=DEFAULT)",
                                       "13. CONVERTED CURRENCY 1 SYMBOL",
                                       "14. CONVERTED CURRENCY 2 SYMBOL",
                                       "15. CONVERTED CURRENCY 3 SYMBOL",
                                       "16. CONVERTED CURRENCY 4 SYMBOL",
                                       "17. CONVERTED CURRENCY 5 SYMBOL",
                                       "18. PRINT TENDER ON RECEIPT",
                                       "19. DISABLE LINE FIND ON SLIP PRINTER",
                                       "20. DATE PRINT",
                                       "21. GUEST CHECK PREAMBLE/POSTAMBLE:",
                                       "22. PRINT RECEIPT AUTOMATICALLY",
                                       "23. PRINT RCPT AFTER TIME CLOCK EDIT",
                                       "24. PRINT IN DOUBLE",
                                       "      TOTAL",
                                       "      TENDER",
                                       "      CHANGE",
                                       "      ORDER #",
                                       "25. PRINT AS FOREIGN CURRENCY 1",
                                       "      TOTAL",
                                       "      TENDER",
                                       "      CHANGE",
                                       "26. PRINT GUEST CHK PRINT COUNT ON GC",
                                       "27. PRINT NUMBER OF ITEMS ON RECEIPT",
                                       "28. DISABLE PRINTING IN CURRENCY CONV.",
                                       "      CHANGE RATE",
                                       "      FOREIGN AMOUNT",
                                       "      HOME AMOUNT",
                                       "29. PRINT ALL CURRENCY IN CONV2-5 OP.",
                                       "      TOTAL",
                                       "      TENDER",
                                       "      CHANGE",
                                       "30. PRINT GROUP NAME\n    WHEN PRINTING ITEMS BY GROUP",
                                       "31. ALLOW MULTIPLE RECEIPTS",
                                       "32. PRINT GROUP TOTALS FOR ITEM BY GRP",
                                       "33. DO NOT PRINT PLU FOR ITEM BY GROUP",
                                       "34. PRE LOGO IMAGE# ON RECEIPT",
                                       "35. POST LOGO IMAGE# ON RECEIPT",
                                       "36. PRE LOGO IMAGE# ON GUEST CHECK",
                                       "37. POST LOGO IMAGE# ON GUEST CHECK",
                                       "38. PRINT ROUNDING AMOUNT",
                                       "39. PRINT ERROR CORRECT/VOID ON EJ & PRINTER",
                                       "40. PRINT DELIVERY INFO. ON RECEIPT",
                                       "41. RESET PREVIOUS ITEM COUNTER FOR RECALL",
                                       "42. PRINT PROMOTION AFTER TRIGGER PLU",
                                       "43. ENABLE BARCODE PRINTING"};
// Options 12 to 17 are the only text items of these tables: the home symbol first, then
// kConvCurrencySymbol[0] to [4] for converted currencies 1 to 5. Mind the sense of the bits: under
// options 24, 25 and 29 a YES adds something to the print, while under option 28 a YES suppresses
// the line, as the kNoConv names say. Options 19 and 33 are worded in the negative too. The feed
// and line counts and the four logo image numbers are all held to 0 to 99.
const PgmItem axItemPrintOpt[] = {
    Title(),
    Heading(),
    YesNo(print::kRcptEmployeeName),
    YesNo(print::kRcptConsecutiveNo),
    YesNo(print::kRcptItemsByGroup),
    YesNo(print::kRcptDate),
    YesNo(print::kRcptTime),
    YesNo(print::kRcptPreamble),
    YesNo(print::kRcptOrderNo),
    YesNo(print::kRcptSeatNo),
    Number(print::kReceiptFeedLines, 0, 99),
    Number(print::kLinesAfterPreamble, 0, 99),
    Number(print::kLinesBeforePostamble, 0, 99),
    YesNo(print::kBufferedReceiptStub, xPgm_Prt_Stub),
    YesNo(print::kRcptOnSignOnOff),
    YesNo(print::kRcptOnClockInOut),
    YesNo(print::kCondenseTraySubtotal),
    YesNo(print::kJournalRealTime, xPgm_Prt_Time),
    YesNo(print::kPrintPluCode),
    YesNo(print::kRandomTransNo),
    Text(print::kHomeCurrencySymbol),
    Text(print::kConvCurrencySymbol[0]),
    Text(print::kConvCurrencySymbol[1]),
    Text(print::kConvCurrencySymbol[2]),
    Text(print::kConvCurrencySymbol[3]),
    Text(print::kConvCurrencySymbol[4]),
    YesNo(print::kPrintTender),
    YesNo(print::kDisableSlipLineFind),
    Choice(print::kDatePrint, xPgm_Prt_Date, 3, 3),
    Choice(print::kGuestCheckPreamble, xPgm_Prt_GcLogo, 3, 3),
    YesNo(print::kRcptAutomatically),
    YesNo(print::kRcptAfterClockEdit),
    Heading(),
    YesNo(print::kDoubleTotal),
    YesNo(print::kDoubleTender),
    YesNo(print::kDoubleChange),
    YesNo(print::kDoubleOrderNo),
    Heading(),
    YesNo(print::kForeign1Total),
    YesNo(print::kForeign1Tender),
    YesNo(print::kForeign1Change),
    YesNo(print::kPrintGcPrintCount),
    YesNo(print::kPrintNumberOfItems),
    Heading(),
    YesNo(print::kNoConvChangeRate),
    YesNo(print::kNoConvForeignAmount),
    YesNo(print::kNoConvHomeAmount),
    Heading(),
    YesNo(print::kAllCurrencyTotal),
    YesNo(print::kAllCurrencyTender),
    YesNo(print::kAllCurrencyChange),
    YesNo(print::kPrintGroupName),
    YesNo(print::kAllowMultipleReceipts),
    YesNo(print::kPrintGroupTotals),
    YesNo(print::kNoPluForItemByGroup),
    Number(print::kPreLogoReceipt, 0, 99),
    Number(print::kPostLogoReceipt, 0, 99),
    Number(print::kPreLogoGuestCheck, 0, 99),
    Number(print::kPostLogoGuestCheck, 0, 99),
    YesNo(print::kPrintRoundingAmount),
    YesNo(print::kPrintErrorCorrectVoid),
    YesNo(print::kPrintDeliveryInfo),
    YesNo(print::kResetPrevItemCounter),
    YesNo(print::kPrintPromotionAfterTrigger),
    YesNo(print::kEnableBarcodePrinting),
};

// ---- Report printing options (file 12) ----

const char* const xPgm_Rpt_Count[] = {"CUSTOMER", "GUEST"};
// A stored 0 reads REPORT DESCRIPTOR and a 1 the function key descriptor. The 1 thus agrees with
// the wording of option 7, "USE FUNCTION KEY DESCRIPTOR IN RPT".
const char* const xPgm_Rpt_Desc[] = {"REPORT DESCRIPTOR", "PROGRAMMED FUNC. KEY DESCRIPTOR"};
// 22 entries for 15 options: the title and the six sub-lines of option 1 account for the other
// seven. From option 2 on, an option's entry is its number plus 6. Option 10 spans two printed
// lines in a single entry.
const char* const apubRptPrtOptStr[] = {"REPORT PRINTING OPTIONS",
                                        "1.  ZERO SKIP:",
                                        "      FINANCIAL REPORT",
                                        "      PLU REPORT",
                                        "      EMPLOYEE REPORT",
                                        "      GROUP REPORT",
                                        "      TIME PERIOD REPORT",
                                        "      ALL OTHER REPORTS WHEN PRINTING",
                                        "2.  PRINT % OF SALES ON PLU REPORT",
                                        "3.  PRINT LINKED GROUPS ON PLU REPORT",
                                        "4.  PROMO/WASTE TOTALS ON PLU RPT",
                                        "5.  INDIV ITEM USAGE QTY ON PLU RPT",
                                        "6.  COUNT ON TIME REPORT IS",
                                        "7.  USE FUNCTION KEY DESCRIPTOR IN RPT",
                                        "8.  PRINT MIN.STK RPT AFTER FINAN. RPT",
                                        "9.  PRINT GRAND TOTAL ON FINANCIAL RPT",
                                        "10. PRINT GROUPS BY EMPLOYEE REPORT\n    AFTER EMPLOYEE REPORT",
                                        "11. PRINT PLU PROFIT ON PLU REPORT",
                                        "12. PRINT HASH SYMBOL",
                                        "13. PRINT TIME ON REPORTS",
                                        "14. PRINT OPEN CHECK TOTAL ON FIN. REPORT",
                                        "15. PRINT NEGATIVE ITEM ON FIN. REPORT"};
// Option 1 is six separate bits, one for each kind of report, so zero skipping can be on for one
// report and off for the next. Options 6 and 7 have two answers but are Choice items: for option 6
// a 0 reads CUSTOMER and a 1 reads GUEST. Handing the same lists to YesNo would turn both readings
// round.
const PgmItem axItemRptPrtOpt[] = {
    Title(),
    Heading(),
    YesNo(rptprt::kZeroSkipFinancial),
    YesNo(rptprt::kZeroSkipPlu),
    YesNo(rptprt::kZeroSkipEmployee),
    YesNo(rptprt::kZeroSkipGroup),
    YesNo(rptprt::kZeroSkipTimePeriod),
    YesNo(rptprt::kZeroSkipAllOther),
    YesNo(rptprt::kPrintPercentOfSales),
    YesNo(rptprt::kPrintLinkedGroups),
    YesNo(rptprt::kPromoWasteTotals),
    YesNo(rptprt::kIndivItemUsageQty),
    Choice(rptprt::kTimeReportCountsGuests, xPgm_Rpt_Count, 2, 2),
    Choice(rptprt::kUseFuncKeyDescriptor, xPgm_Rpt_Desc, 2, 2),
    YesNo(rptprt::kMinStockAfterFinancial),
    YesNo(rptprt::kPrintGrandTotal),
    YesNo(rptprt::kGroupsByEmployeeAfterEmployee),
    YesNo(rptprt::kPrintPluProfit),
    YesNo(rptprt::kPrintHashSymbol),
    YesNo(rptprt::kPrintTimeOnReports),
    YesNo(rptprt::kPrintOpenCheckTotal),
    YesNo(rptprt::kPrintNegativeItem),
};

// ---- Report options (file 13) ----

const char* const xPgm_Rpt_Minutes[] = {"MINUTES", "100UNITS"};
// 32 entries for 20 options: the title, six sub-lines of option 12, four of option 14 and one
// entry that no row shows. That last one stands between options 13 and 14, so the heading of
// option 14 is entry 21 and not 20. Options 15 to 20 sit at their number plus 11.
const char* const apubReportOptStr[] = {"REPORT OPTIONS",
                                        "1.  ONLY TTL ON PRODUCT MIX GROUP RPT",
                                        "2.  ONLY ITEMS WITH ACTUAL INV ENTRY",
                                        "3.  CASH DECLARATION COMPULSORY",
                                        "4.  ENFORCE ACTUAL INVENTORY BEFORE Z1",
                                        "5.  RETAIN ACTUAL INV ENTRIES IN X1",
                                        "6.  RESET PLU REPORT AT INVENTORY Z1?",
                                        "7.  RESET INVENTORY REPORT AT PLU Z1?",
                                        "8.  TIME KEEPING: MINUTES / 100UNITS",
                                        "9.  OMIT TAX TOTALS FROM NET SALES GT",
                                        "10. ALLOW Z OF OPEN CHECK REPORTS",
                                        "11. CONFIRM BEFORE TOTALS RESET ON Z",
                                        "12. RESET AFTER FINANCIAL Z REPORT:",
                                        "      GROSS SALE GT",
                                        "      NET SALES GT",
                                        "      NEGATIVE SALES GT",
                                        "      Z COUNTER",
                                        "      CONSECUTIVE #",
                                        "      GLOBAL ORDER #",
                                        "13. VOID MODE TOTALS ADD TO GRAND TTLS",
                                        "",
                                        "14. ALLOW Z WITH OPEN ORDERS",
                                        "      CHECK#1",
                                        "      CHECK#2",
                                        "      CHECK#3",
                                        "      CHECK#4",
                                        "15. ONLY ITEMS WITH CURRENT INVENTORY",
                                        "16. ALLOW Z WITH OPEN CLERKS",
                                        "17. PLU COST PRICE LEVEL (0 - 20)",
                                        "18. ENABLE INVENTORY REPORTING\n    WITHOUT ACTUAL INVENTORY INPUT",
                                        "19. USE MANUAL SHIFT CHANGE",
                                        "20. DEFAULT SHIFT LEVEL : 1 - 4"};
// Option 8 is one bit with its own texts: set reads MINUTES, clear 100UNITS. Options 6 and 7 are
// easily confused: 6 resets the PLU report at the inventory Z1, 7 resets the inventory report at
// the PLU Z1, and each has its own bit. Option 14 takes kAllowZWithOpenChecks[0] to [3] for checks
// 1 to 4. The bounds of options 17 and 20 repeat the ranges in their captions, 0 to 20 and 1 to 4,
// so change both together.
const PgmItem axItemReportOpt[] = {
    Title(),
    YesNo(report::kOnlyTotalOnPmixGroup),
    YesNo(report::kOnlyItemsWithActualInv),
    YesNo(report::kCashDeclCompulsory),
    YesNo(report::kEnforceActualInvBeforeZ1),
    YesNo(report::kRetainActualInvInX1),
    YesNo(report::kResetPluAtInventoryZ1),
    YesNo(report::kResetInventoryAtPluZ1),
    YesNo(report::kTimeKeepingMinutes, xPgm_Rpt_Minutes),
    YesNo(report::kOmitTaxFromNetSalesGt),
    YesNo(report::kAllowZOfOpenCheck),
    YesNo(report::kConfirmBeforeReset),
    Heading(),
    YesNo(report::kResetGrossSaleGt),
    YesNo(report::kResetNetSalesGt),
    YesNo(report::kResetNegativeSalesGt),
    YesNo(report::kResetZCounter),
    YesNo(report::kResetConsecutiveNo),
    YesNo(report::kResetGlobalOrderNo),
    YesNo(report::kVoidModeAddsToGrand),
    Heading(),  // no row shows it
    Heading(),
    YesNo(report::kAllowZWithOpenChecks[0]),
    YesNo(report::kAllowZWithOpenChecks[1]),
    YesNo(report::kAllowZWithOpenChecks[2]),
    YesNo(report::kAllowZWithOpenChecks[3]),
    YesNo(report::kOnlyItemsWithCurrentInv),
    YesNo(report::kAllowZWithOpenClerks),
    Number(report::kPluCostPriceLevel, 0, 20),
    YesNo(report::kInventoryWithoutActual),
    YesNo(report::kUseManualShiftChange),
    Number(report::kDefaultShiftLevel, 1, 4),
};

}  // namespace

// The rows stand in menu order: SysOptDesc takes row menu_index - 1, and SysOptGroupCode works out
// the file number from the same index. Rows 0 to 11 hold files 3 to 14 without a gap and row 12
// holds file 38. A row put in between would shift the later ones, so SysOptGroupCode has to change
// with it. The second argument is the page count, which has to be checked by hand when options are
// added.
const PgmDesc axOptPgm[kOptPgmCount] = {
    Desc(3, 8, apubGenOptStr, axItemGenOpt),
    Desc(4, 2, apubTaxOptStr, axItemTaxOpt),
    Desc(5, 1, apubCashOptStr, axItemCashOpt),
    Desc(6, 1, apubTrainOptStr, axItemTrainOpt),
    Desc(7, 2, apubLevelOptStr, axItemLevelOpt),
    Desc(8, 4, apubTrackOptStr, axItemTrackOpt),
    Desc(9, 3, apubKpKvOptStr, axItemKpKvOpt),
    Desc(10, 1, apubValidOptStr, axItemValidOpt),
    Desc(11, 7, apubPrintOptStr, axItemPrintOpt),
    Desc(12, 3, apubRptPrtOptStr, axItemRptPrtOpt),
    Desc(13, 4, apubReportOptStr, axItemReportOpt),
    Desc(14, 1, apubTimeKeepOptStr, axItemTimeKeepOpt),
    Desc(38, 3, apubJournalOptStr, axItemJournalOpt),
};
// Carries 3, the file that holds the hash bits, while SysOptGroupCode answers kCodeHash for the
// same menu entry. For this group the code in the descriptor and the group code differ, so do not
// compare one with the other.
const PgmDesc axGenHashPgm[1] = {Desc(3, 2, apubHashOptStr, axItemHashOpt)};
// Here the descriptor and SysOptGroupCode agree on 57. The group stands apart from axOptPgm
// because it is found by kMenuEmpCard and not by a place in the run of rows.
const PgmDesc axEmpCardPgm[1] = {Desc(57, 1, apubEmpCardStr, axItemEmpCard)};

// Works out the code by rule instead of reading it from the descriptors, because the hash options
// need a code that their descriptor does not hold. It must be kept in step with axOptPgm and
// SysOptDesc.
uint16_t SysOptGroupCode(uint16_t menu_index) {
  // Menu 1 gives 3 and menu 12 gives 14, the files of the first twelve rows of axOptPgm.
  if (menu_index >= 1 && menu_index <= 12) return uint16_t(menu_index + 2);
  // The thirteenth row leaves the run: adding 2 would give 15, but its file is 38.
  if (menu_index == 13) return 38;
  // A code of its own keeps the hash options apart from the general options, although both are
  // stored in file 3.
  if (menu_index == kMenuHash) return kCodeHash;
  if (menu_index == kMenuEmpCard) return 57;
  // No group has the code 0, so it marks an unknown menu index, menu 0 included. Test for it
  // before calling SysOptRecordFile, which would pass the 0 on as a file number.
  return 0;
}

// Finds the table of a menu index, or answers nullptr where SysOptGroupCode answers 0. The pointer
// leads to a constant table that lives as long as the program, so the caller must not free it.
const PgmDesc* SysOptDesc(uint16_t menu_index) {
  // The two special indexes are tested before the run of rows, whereas SysOptGroupCode tests the
  // run first. Both functions agree only while kMenuHash and kMenuEmpCard lie outside the indexes
  // of that run.
  if (menu_index == kMenuHash) return &axGenHashPgm[0];
  if (menu_index == kMenuEmpCard) return &axEmpCardPgm[0];
  // The menu counts from 1 and the array from 0, so index 0 must not get through: it would reach
  // in front of the array. Menu 9 takes axOptPgm[8], the general printing options of file 11, and
  // SysOptGroupCode(9) gives 11 as well.
  if (menu_index >= 1 && menu_index <= kOptPgmCount) return &axOptPgm[menu_index - 1];
  return nullptr;
}

// A code other than kCodeHash is its own file number, so 4 gives file 4 and 57 gives file 57. The
// argument is a group code and not a menu index: menu 1 first has to become code 3 through
// SysOptGroupCode, since a 1 passed straight in would come back as 1.
int SysOptRecordFile(uint16_t group_code) { return group_code == kCodeHash ? 3 : group_code; }
