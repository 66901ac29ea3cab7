// The named error codes of store/errors.h against the error-text table: each
// name's default text is the table's text for its code, every code with a
// text has exactly one name, and the codes after the table lie outside it.
#include "store/errors.h"

#include "store/default_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include "zoq_test_paths.h"

namespace {

// One expected row: the value of a constant, its spelling, and the text the table must hold for
// it. The value leads to the table entry, and the spelling links the row to the names
// HeaderNames() reads from the header, so the same row serves both comparisons.
struct Named {
  // A code c from -1 down to the end of the table has its text at entry -c - 1; a code below that
  // range has no entry at all.
  int code;
  const char* name;
  const char* text;  // the default text, or nullptr for a code after the table
};

// The # operator takes the argument as it is spelled, so value and name come from one word and
// cannot drift apart. ROW(kErrJam, "ERROR JAM") becomes Named{kErrJam, "kErrJam", "ERROR JAM"}. A
// constant that is renamed or removed stops this file from compiling until its row follows.
#define ROW(name, text) Named{name, #name, text}
// The order of the rows does not matter, since the checks look them up by code or by name. Codes
// must be unique but texts need not be: kErrPaperEnd and kErrPaperEndStatus both expect "PAPER
// END". Texts are compared character for character, so the trailing blank of "PRINT CHECK FIRST "
// and the spelling "WRONG ITEMMIZER" have to match the table exactly. A row for a code after the
// table takes nullptr instead of a text.
const Named kNamed[] = {
    ROW(kErrAmountRequired, "AMOUNT REQUIRED"),
    ROW(kErrBadValue, "BAD VALUE"),
    ROW(kErrBufferFull, "BUFFER FULL"),
    ROW(kErrBufferEmpty, "BUFFER EMPTY"),
    ROW(kErrBusy, "BUSY"),
    ROW(kErrBadCommand, "BAD COMMAND"),
    ROW(kErrCashDeclaration, "CASH DECLARATION REQUIRED"),
    ROW(kErrCashInDrawerExceeded, "CASH-IN-DRAWER EXCEEDED"),
    ROW(kErrCheckNumberAuto, "CHECK# ASSIGNED AUTO"),
    ROW(kErrCheckNumberRequired, "CHECK# REQUIRED !"),
    ROW(kErrCondimentRequired, "CONDIMENT REQUIRED!"),
    ROW(kErrCrc, "CRC ERROR"),
    ROW(kErrDuplicate, "DUPLICATE!"),
    ROW(kErrEatInTakeOut, "EAT-IN/TAKE-OUT/DRV-THRU"),
    ROW(kErrEnterEmployeeCode, "ENTER EMPLOYEE CODE"),
    ROW(kErrEnterEmployeeNumber, "ENTER EMPLOYEE #"),
    ROW(kErrEnterGuestCount, "ENTER GUEST COUNT"),
    ROW(kErrEnterSeatNumber, "ENTER SEAT#"),
    ROW(kErrEnterTableNumber, "ENTER TABLE#"),
    ROW(kErrEntryRequired, "ENTRY REQUIRED"),
    ROW(kErrGeneral, "ERROR"),
    ROW(kErrJam, "ERROR JAM"),
    ROW(kErrTableInUse, "TABLE NUMBER IN USE"),
    ROW(kErrHaloOver, "HALO OVER!"),
    ROW(kErrIllegalKeySequence, "ILLEGAL KEY SEQUENCE"),
    ROW(kErrInUse, "IN USE!"),
    ROW(kErrInactive, "INACTIVE!"),
    ROW(kErrEnterQuantity, "INPUT QTY"),
    ROW(kErrKitchenPrinterFailure, "KITCHEN PRINTER FAILURE"),
    ROW(kErrManagerRequired, "MANAGER REQUIRED"),
    ROW(kErrManagerOverrideRequired, "MANAGER OVERRIDE REQUIRE"),
    ROW(kErrMemoryFull, "MEMORY FULL"),
    ROW(kErrNegative, "NEGATIVE"),
    ROW(kErrNoCheckNumber, "NO CHECK#"),
    ROW(kErrNoData, "NO DATA"),
    ROW(kErrNoDrawer, "NO DRAWER!"),
    ROW(kErrNoManualEntry, "NO MANUAL ENTRY"),
    ROW(kErrNoPaper, "NO PAPER"),
    ROW(kErrNoPlu, "NO PLU!"),
    ROW(kErrNonAddNumberRequired, "NON ADD# REQUIRED"),
    ROW(kErrNotDiscountable, "NOT DISCOUNTABLE"),
    ROW(kErrNotProgrammed, "NOT PROGRAMMED!"),
    ROW(kErrNotReady, "NOT READY!"),
    ROW(kErrNotZero, "NOT ZERO"),
    ROW(kErrOffLine, "OFF LINE!"),
    ROW(kErrOpenDrawer, "OPEN DRAWER"),
    ROW(kErrPreviousBalanceRequired, "P/BAL REQUIRED"),
    ROW(kErrPaperEnd, "PAPER END"),
    ROW(kErrRangeOver, "RANGE OVER"),
    ROW(kErrRemovePaper, "REMOVE PAPER"),
    ROW(kErrScaleFail, "SCALE FAIL!"),
    ROW(kErrScaleRequired, "SCALE REQUIRED!"),
    ROW(kErrSingleItem, "SINGLE ITEM!"),
    ROW(kErrSubtotalRequired, "SUBTOTAL REQUIRED"),
    ROW(kErrSystem, "SYSTEM ERROR"),
    ROW(kErrTareNumberRequired, "TARE# REQUIRED"),
    ROW(kErrTraySubtotalRequired, "TRAY SUBTOTAL REQUIRED!"),
    ROW(kErrValidationRequired, "VALIDATION REQUIRED"),
    ROW(kErrWasteRequired, "WASTE REQUIRED!"),
    ROW(kErrWrongEmployee, "WRONG EMPLOYEE"),
    ROW(kErrSignOffRequired, "SIGN OFF REQUIRED"),
    ROW(kErrZeroAmount, "ZERO AMOUNT"),
    ROW(kErrPriceLevelMismatch, "PRICE LEVEL MISMATCH"),
    ROW(kErrOverrideNotAllowed, "OVERRIDE NOT ALLOWED"),
    ROW(kErrWrongSequence, "WRONG SEQUENCE"),
    ROW(kErrWrongCommand, "WRONG COMMAND"),
    ROW(kErrWrongFile, "WRONG FILE NO"),
    ROW(kErrWrongItemizer, "WRONG ITEMMIZER"),
    ROW(kErrUnderTendNotAllowed, "UNDER TEND NOT ALLOWED"),
    ROW(kErrOverTendNotAllowed, "OVER TEND NOT ALLOWED"),
    ROW(kErrCheckTracking, "CHECK TRACKING ERROR"),
    ROW(kErrUsing, "USING"),
    ROW(kErrPluNotAllowed, "PLU NOT ALLOWED"),
    ROW(kErrCondimentPluNotAllowed, "CONDIMENT PLU NOT ALLOWED"),
    ROW(kErrNonCondimentPluNotAllowed, "NON-CONDIMENT PLU NOT ALLOWED"),
    ROW(kErrFunctionKeyNotAllowed, "FUNCTION KEY NOT ALLOWED"),
    ROW(kErrThisKeyNotAllowed, "THIS KEY NOT ALLOWED"),
    ROW(kErrNoFunctionKey, "NO FUNCTION KEY"),
    ROW(kErrNoProgrammableKey, "NO PROGRAMMABLE KEY"),
    ROW(kErrXTimeRequired, "X/TIME REQUIRED"),
    ROW(kErrInvalidAuthority, "INVALID AUTHORITY LEVEL"),
    ROW(kErrTimeInRequired, "TIME IN REQUIRED"),
    ROW(kErrSignOnRequired, "SIGN ON REQUIRED"),
    ROW(kErrMemoryNotAllocated, "MEMORY NOT ALLOCATED"),
    ROW(kErrEmployeeReportNotCleared, "THIS EMP. RPT MUST BE CLEARED"),
    ROW(kErrBadStatus, "ERROR STATUS"),
    ROW(kErrWrongValue, "ERROR VALUE"),
    ROW(kErrSystemOption, "ERROR SYSTEM OPTION"),
    ROW(kErrBadEmployee, "ERROR EMPLOYEE"),
    ROW(kErrBadTableNumber, "ERROR TABLE NO"),
    ROW(kErrScaleMotion, "SCALE MOTION"),
    ROW(kErrOverWeight, "OVER WEIGHT"),
    ROW(kErrUnderWeight, "UNDER WEIGHT"),
    ROW(kErrPromoNotAllowed, "PROMO NOT ALLOWED"),
    ROW(kErrWasteNotAllowed, "WASTE NOT ALLOWED"),
    ROW(kErrNoFoodStampAmount, "NO FOOD STAMP AMOUNT"),
    ROW(kErrDecimalNotAllowed, "DECIMAL ENTRY NOT ALLOWED"),
    ROW(kErrSplitPricingNotAllowed, "SPLIT PRICING NOT ALLOWED"),
    ROW(kErrVoidModeDeactivated, "VOID MODE IS DEACTIVATED"),
    ROW(kErrJobCodeRequired, "JOB CODE REQUIRED"),
    ROW(kErrJobCodeChangeNotAllowed, "JOB CODE CHANGE NOT ALLOWED"),
    ROW(kErrPushButtonEntryRequired, "PUSH BUTTON ENTRY REQUIRED"),
    ROW(kErrEmployeeCodeNotLinked, "EMPLOYEE CODE NOT LINKED"),
    ROW(kErrTenderingNotAllowed, "TENDERING IS NOT ALLOWED"),
    ROW(kErrOverRegularHours, "OVER REGULAR HOURS PER WEEK"),
    ROW(kErrOverLinesPerTransaction, "MUST <= LINE# PER TRANSACTION"),
    ROW(kErrUnderLinesPerSoftCheck, "MUST >= LINE# PER SOFT CHECK"),
    ROW(kErrNoStockPlu, "NO STOCK PLU"),
    ROW(kErrNegativeCard, "NEGATIVE CARD"),
    ROW(kErrLinkedStatusRequired, "LINKED STATUS REQUIRED"),
    ROW(kErrReturnToXMode, "RETURN TO X-MODE"),
    ROW(kErrSlipPaper, "ERROR - SLIP PAPER"),
    ROW(kErrLocalPrinterRequired, "LOCAL PRINTER REQUIRED"),
    ROW(kErrNetSetting, "CHECK NETWORK SETTING"),
    ROW(kErrSetTimeDateDeactivated, "SET TIME&DATE IS DEACTIVATED"),
    ROW(kErrEmployeeMustDiffer, "EMPLOYEE SHOULD BE DIFFERENT"),
    ROW(kErrTransferNotAllowed, "TRANSFER NOT ALLOWED"),
    ROW(kErrGallonageRequired, "REQ GALLONAGE AMOUNT"),
    ROW(kErrOnlyInCheck, "AVAILABLE ONLY IN CHECK"),
    ROW(kErrItemSplitNotPossible, "SPLIT THIS ITEM NOT POSSIBLE"),
    ROW(kErrFunctionKeyNotIncluded, "FUNCTION KEY NOT INCLUDED"),
    ROW(kErrPostTender, "ERROR POST TENDER"),
    ROW(kErrNoTrackingData, "NO TRACKING DATA IN THIS REG"),
    ROW(kErrNoTimeKeepData, "NO TIME KEEP DATA IN THIS REG"),
    ROW(kErrMultiplicationLimit, "MULTIPLICATION LIMIT EXCEEDED"),
    ROW(kErrField2TabTooBig, "TAB OF FIELD2 TOO BIG"),
    ROW(kErrNonPluCodeRange, "NON-PLU CODE RANGE OVER"),
    ROW(kErrTareEntryNotAllowed, "TARE ENTRY NOT ALLOWED"),
    ROW(kErrMiscTendRequired, "MISC TEND REQUIRED"),
    ROW(kErrSameTrackRequired, "SAME CHECK TRACK REQUIRED"),
    ROW(kErrNotScaleable, "NOT SCALEABLE PLU"),
    ROW(kErrEjFull, "EJ BUFFER FULL"),
    ROW(kErrStartAfterEnd, "MUST BE START<=END IN RANGE"),
    ROW(kErrRangeOverlap, "RANGE OVERLAP"),
    ROW(kErrFinalEnd, "FINAL END SHOULD BE 9 OR 99"),
    ROW(kErrNotPlu, "NOT PLU"),
    ROW(kErrNotWlu, "NOT WLU"),
    ROW(kErrPrintKeyRequired, "PRINT KEY REQUIRED"),
    ROW(kErrSurchargeNotAllowed, "SURCHARGE NOT ALLOWED"),
    ROW(kErrDecimalRequired, "DECIMAL ENTRY REQUIRED"),
    ROW(kErrSystemRegRequired, "SYSTEM REG# REQUIRED"),
    ROW(kErrTrainingFileRequired, "TRAINING EMP FILE# REQUIRED"),
    ROW(kErrTimeInOutRegRequired, "TIME IN/OUT REG# REQUIRED"),
    ROW(kErrTrackingRegRequired, "CHECK TRACKING REG# REQUIRED"),
    ROW(kErrEjInactive, "ELECTRONIC JOURNAL INACTIVE"),
    ROW(kErrEndorsementRequired, "CHEQUE ENDORSEMENT REQUIRED"),
    ROW(kErrEftCancelled, "EFT CANCELED"),
    ROW(kErrCard, "CARD ERROR"),
    ROW(kErrPrinterOffline, "PRINTER OFFLINE"),
    ROW(kErrKvOffline, "KV OFFLINE"),
    ROW(kErrNoRelocatableKey, "NO RELOCATABLE KEY"),
    ROW(kErrDallasKeyRequired, "DALLAS KEY COMPULSORY"),
    ROW(kErrEnforceActualInventory, "ENFORCE ACTUAL INVENTORY"),
    ROW(kErrAuthNotLinked, "AUTHORITY LEVEL NOT LINKED"),
    ROW(kErrZeroWeight, "WEIGHT IS ZERO"),
    ROW(kErrStockNotZero, "STOCK IS NOT ZERO"),
    ROW(kErrCannotRemoveClear, "CLEAR CAN NOT BE REMOVED"),
    ROW(kErrCannotRemoveEnter, "ENTER CAN NOT BE REMOVED"),
    ROW(kErrCannotRemoveYesNo, "YES/NO CAN NOT BE REMOVED"),
    ROW(kErrCannotRemoveNumeric, "THIS NUMERIC CAN'T BE REMOVED"),
    ROW(kErrIncorrectCode, "INCORRECT CODE"),
    ROW(kErrSoftCheckOnly, "SOFT CHECK ONLY"),
    ROW(kErrInactivePlu, "INACTIVE PLU"),
    ROW(kErrMultipleDiscountNotAllowed, "MULTIPLE DISCOUNT NOT ALLOWED"),
    ROW(kErrNewCheckOpened, "NEW CHECK OPENED"),
    ROW(kErrNoMoreSplitTender, "NO MORE SPLIT TENDER ALLOWED"),
    ROW(kErrCheckPoleDisplay, "CHECK POLE DISPLAY"),
    ROW(kErrNonTaxableOverBreakPoint, "MUST MAX.NONTAXABLE<=BRK PNT1"),
    ROW(kErrBreakPointsOutOfOrder, "MUST BRK PNT n <= BRK PNT n+1"),
    ROW(kErrOpenOrders, "NOT ALLOWED WITH OPEN ORDERS"),
    ROW(kErrNowPolling, "NOW POLLING !!"),
    ROW(kErrIncorrectTareWeight, "INCORRECT TARE WEIGHT"),
    ROW(kErrVoidPromoFirst, "VOID PROMO FIRST"),
    ROW(kErrMultipleReceiptsNotAllowed, "MULTIPLE RECEIPTS NOT ALLOWED"),
    ROW(kErrMixAndMatch, "MIX AND MATCH ERROR"),
    ROW(kErrClerkInterrupt, "CLERK INTERRUPT ERROR"),
    ROW(kErrCheckOpenedNoData, "CHECK OPENED NO DATA"),
    ROW(kErrNoClerkBuffer, "NO CLERK BUFFER IN THIS REG"),
    ROW(kErrOpenClerks, "NOT ALLOWED WITH OPEN CLERKS"),
    ROW(kErrNotEnoughMoney, "NOT ENOUGH MONEY"),
    ROW(kErrAmountTooBig, "AMOUNT TOO BIG"),
    ROW(kErrCardNotPresent, "CARD NOT PRESENT"),
    ROW(kErrCardProblem, "CARD PROBLEM"),
    ROW(kErrWrongPurse, "WRONG PURSE"),
    ROW(kErrNotOpen, "NOT OPEN"),
    ROW(kErrCardExpired, "CARD EXPIRED"),
    ROW(kErrCardHotListed, "CARD HOT LISTED"),
    ROW(kErrNotAllowed, "NOT ALLOWED"),
    ROW(kErrCardPresent, "CARD PRESENT"),
    ROW(kErrDeviceAlreadyOpened, "DEVICE ALREADY OPENED"),
    ROW(kErrDeviceOpen, "DEVICE OPEN ERROR"),
    ROW(kErrPassword, "PASSWORD ERROR"),
    ROW(kErrNothingSelected, "NOTHING SELECTED"),
    ROW(kErrInvalidSd, "INVALID SD CARD"),
    ROW(kErrResetReport, "RESET REPORT?"),
    ROW(kErrChooseIrc, "CHOOSE IRC REPORTING"),
    ROW(kErrEftTransKey, "EFT TERMINAL TRANS.KEY ERROR"),
    ROW(kErrCheckSd, "PLEASE CHECK SD CARD"),
    ROW(kErrMcrRequired, "MCR REQUIRED"),
    ROW(kErrFileNotFound, "FILE NOT FOUND"),
    ROW(kErrAlphaCheckNumber, "USING ALPHA AS CHECK#"),
    ROW(kErrOutOfStock, "OUT OF STOCK"),
    ROW(kErrUnderMinimumStock, "UNDER MINIMUM STOCK"),
    ROW(kErrDeliveryNotOpened, "DELIVERY NOT OPENED"),
    ROW(kErrCheckUsb, "PLEASE CHECK USB"),
    ROW(kErrInvalidUsb, "INVALID USB"),
    ROW(kErrPrintCheckFirst, "PRINT CHECK FIRST "),
    ROW(kErrSelectiveDiscount, "SELECTIVE DISCOUNT ERROR"),
    ROW(kErrCoverOpen, "COVER OPEN"),
    ROW(kErrPaperEndStatus, "PAPER END"),
    ROW(kErrPaperNearEnd, "PAPER NEAR END"),
    ROW(kErrHeadTooHot, "TPH TEMPERATURE IS HIGH"),
    ROW(kErrAutoCutterJam, "AUTO CUTTER JAM"),
    ROW(kErrPrinterBufferFull, "PRINTER BUFFER FULL"),
    ROW(kErrModeChange, "MODE CHANGE ERROR"),
    ROW(kErrRestoreDallasKey, "RESTORE DALLAS KEY"),
    ROW(kErrZ1TimeKeeping, "Z1 TIME KEEPING NOT ALLOWED"),
    ROW(kErrModificationNotAllowed, "MODIFICATION NOT ALLOWED"),
    ROW(kErrNotOwner, nullptr),
    ROW(kErrCancelled, nullptr),
    ROW(kErrDelayedPrint, nullptr),
    ROW(kErrEftMsg, nullptr),
    ROW(kErrSilent, nullptr),
};
#undef ROW

// Taken from the array itself, so the range checks follow the table if its size changes. The cast
// to a signed int matters because the value is negated below: as an unsigned size, -300 would wrap
// to a huge positive number and the comparisons with negative codes would go wrong.
constexpr int kTableCodes = int(std::size(axErrMsgConst));  // errors -1 .. -300

// The names store/errors.h defines, with their codes, read from the source so
// that a name added there and not here is seen.
std::multimap<std::string, int> HeaderNames() {
  // The path is built by joining two string literals, so ZOQ_SOURCE_ROOT has to expand to a
  // literal. The header is opened when the test runs, which means the source tree must still be at
  // that place then.
  std::ifstream in(ZOQ_SOURCE_ROOT "/store/errors.h");
  // An EXPECT, because the fatal ASSERT forms of GoogleTest can only be used in functions that
  // return void. When the file cannot be opened the loop below reads nothing, the map comes back
  // empty, and each row then fails its header check as well.
  EXPECT_TRUE(in) << "store/errors.h not found";
  // Group 1 is the name and group 2 the decimal code, with or without a minus sign. A definition
  // counts only if it starts in the first column, sits on one line and uses exactly this spacing;
  // one with an expression as its value does not match. Text after the semicolon is allowed, since
  // the pattern has no end anchor.
  const std::regex def(R"(^inline constexpr int (kErr\w+) = (-?\d+);)");
  // A multimap keeps both entries when a name matches on two lines. A plain map would drop the
  // second one, and the check for exactly one definition could not see it.
  std::multimap<std::string, int> names;
  std::smatch m;
  // The matches in m point into line instead of owning their text, so name and code are turned
  // into a string and an int before the next getline overwrites it.
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, def)) names.emplace(m[1], std::stoi(m[2]));
  return names;
}

// Works in four passes: rows against the table, codes against double names, the table against the
// rows, and row names against the header in both directions. The first pass also fills by_code,
// which the second and third depend on, so it has to run to its end before them.
TEST(ErrorNames, KeptInStepWithTheErrorTextTable) {
  std::map<int, std::vector<std::string>> by_code;
  for (const Named& n : kNamed) {
    // Recorded before the text is looked at, so codes after the table take part in the check for
    // double names too.
    by_code[n.code].push_back(n.name);
    // A row without a text must lie below the last table code. The continue then keeps it away
    // from the lookup further down, where -301 would give index 300, one past the last entry.
    if (n.text == nullptr) {
      EXPECT_LT(n.code, -kTableCodes) << n.name << " is a code after the table";
      continue;
    }
    // An ASSERT, because the index on the next line is valid only inside this range: -1 gives 0
    // and -300 gives 299, while 0 would give -1. A failure ends the test here, so the later passes
    // never work on a partly filled by_code.
    ASSERT_TRUE(n.code <= -1 && n.code >= -kTableCodes) << n.name << " " << n.code;
    // For kErrModificationNotAllowed, code -220, this compares entry 219 with the text of the row.
    EXPECT_STREQ(axErrMsgConst[-n.code - 1], n.text) << "error " << n.code << " (" << n.name << ")";
  }
  for (const auto& [code, names] : by_code) {
    std::string list;
    for (const std::string& n : names) list += " " + n;
    // An entry of by_code exists only because some row added a name to it, so the size is at least
    // 1 and a failure means two or more names. The list holds them all, each with a blank in
    // front, so one message shows the whole clash.
    EXPECT_EQ(names.size(), 1u) << "error " << code << " is named" << list;
  }
  // Starts from the table instead of the rows, and so finds what the first pass cannot: a text
  // that no row names.
  for (int code = -1; code >= -kTableCodes; --code) {
    const std::string text = axErrMsgConst[-code - 1];
    // Two kinds of entry count as having no text: the empty ones, and those marked "(NOT USE)",
    // such as error -1.
    const bool has_text = !text.empty() && text != "(NOT USE)";
    // Comparing the two booleans covers both directions: a text without a name fails, and so does
    // a name on an empty or unused entry. contains() leaves the map as it is, where by_code[code]
    // would add an empty entry for each code asked about.
    EXPECT_EQ(by_code.contains(code), has_text) << "error " << code << " \"" << text << "\"";
  }

  const std::multimap<std::string, int> header = HeaderNames();
  // Gives the header names something to be looked up in. A row entered twice collapses into one
  // key here, but it has already failed the check for double names, because both copies carry the
  // same code.
  std::map<std::string, int> rows;
  for (const Named& n : kNamed) rows[n.name] = n.code;
  // A constant added to the header compiles without a row, so only this comparison with the
  // header's text can notice it.
  for (const auto& [name, code] : header)
    EXPECT_TRUE(rows.contains(name)) << name << " = " << code << " in store/errors.h has no row here";
  // The other direction: a count of 0 means the constant exists for the compiler but HeaderNames()
  // found no definition in the form it reads, and 2 means it found two. Either way the loop above
  // could not be relied on for that name.
  for (const Named& n : kNamed) EXPECT_EQ(header.count(n.name), 1u) << n.name << " in store/errors.h";
}

}  // namespace
