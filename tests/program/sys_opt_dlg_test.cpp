// The system option editor: every option of every group, of the hash
// options and of the employee card format set through the dialog lands in
// its own bits of the record and nowhere else, and reads back through its
// named place; the rows and texts of the forms, the entries' limits, the
// port list, the masked password, the employee numbers and the side effects
// of leaving the editor.
#include "program/options/sys_opt_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/register/timer_task.h"
#include "entry/dialog_fixture.h"
#include "optmodel/option_layout.h"
#include "optmodel/sys_opt_tables.h"
#include "optmodel/source_reads.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "support/entry/answers.h"

namespace {

// An employee-number place, read with OptEmployeeNo.
struct EmpNo {
  // A type of its own, though it holds just an OptBcd: the variant's alternative tells ReadPlace
  // to read the number with OptEmployeeNo instead of OptBcdValue.
  OptBcd place;
};
using Place = std::variant<OptBit, OptBcd, EmpNo, OptChars>;

// Item n of a menu index and the named place it must write.
struct Case {
  // The menu index picks the item table through SysOptDesc and, by way of SysOptGroupCode, the
  // record that the option is written to.
  uint16_t menu;
  // The index into the table's item array, which is not the number printed in the caption: item 45
  // of menu 1 is captioned "38. SCREEN SAVER (MINUTES)", because headings, indented rows and
  // sub-editors take an index too.
  int item;
  Place place;
};

// Written from the option tables item by item; headings and sub-editors
// have no place.
const std::vector<Case>& Cases() {
  // Built once, at the first call, and shared by the tests that walk it. A row that is missing or
  // entered twice makes EveryItemWithAValueHasItsNamedPlace fail, so a new option in an item table
  // needs its row here.
  static const std::vector<Case> cases = {
      // General function options.
      {1, 2, gen::kMgrNegativeSales}, {1, 3, gen::kMgrNegativeTender}, {1, 4, gen::kMgrZeroSales},
      {1, 6, gen::kEnforceEatInAtBegin}, {1, 7, gen::kEnforceEatInBeforeTender},
      {1, 8, gen::kDefaultDestination}, {1, 9, gen::kRoundingOnPercent}, {1, 10, gen::kRoundingOnSplitPrice},
      {1, 11, gen::kConsolidateLikeItems}, {1, 13, gen::kActivateRoundingOnCash},
      {1, 14, gen::kActivateRoundingOnSubtotal}, {1, 16, gen::kGlobalEntryLimit}, {1, 18, gen::kDirectMultEnable},
      {1, 19, gen::kDirectMultMaxDigit}, {1, 20, gen::kAllowPluPresetOverride}, {1, 21, gen::kSilentKeyDepression},
      {1, 22, gen::kAllowOpenEntryForScalePlus}, {1, 23, gen::kDeactivateVoidMode},
      {1, 24, gen::kAllowPluCopyByRange}, {1, 25, gen::kAllowPostTendering}, {1, 26, gen::kEmployeePopUp},
      {1, 27, gen::kEmployeeSignOn}, {1, 28, gen::kQtyLimitForXTime}, {1, 29, gen::kErrorBuzzerIsSpot},
      {1, 30, gen::kGuestCheckBalanceHalo}, {1, 31, EmpNo{gen::kEmployeeKey[0]}}, {1, 32, EmpNo{gen::kEmployeeKey[1]}},
      {1, 33, EmpNo{gen::kEmployeeKey[2]}}, {1, 34, EmpNo{gen::kEmployeeKey[3]}}, {1, 35, EmpNo{gen::kEmployeeKey[4]}},
      {1, 36, EmpNo{gen::kEmployeeKey[5]}}, {1, 37, EmpNo{gen::kEmployeeKey[6]}}, {1, 38, EmpNo{gen::kEmployeeKey[7]}},
      {1, 39, EmpNo{gen::kEmployeeKey[8]}}, {1, 40, EmpNo{gen::kEmployeeKey[9]}}, {1, 41, gen::kAllowNotFoundPlu},
      {1, 42, gen::kSetDefaultSeatTo1}, {1, 43, gen::kContinueMacroWhenLoop}, {1, 44, gen::kEnterTimeForTransVoid},
      {1, 45, gen::kScreenSaverMinutes}, {1, 46, gen::kAllowPressCodePlu}, {1, 47, gen::kAllowMultipleMultiplication},
      {1, 48, gen::kAllowTaxShiftByTakeOut}, {1, 49, gen::kTaxShift}, {1, 50, gen::kBaseCurrency},
      {1, 51, gen::kAllowClerkInterrupt}, {1, 52, gen::kAllowFloatingClerk},
      {1, 53, gen::kAllowClerkChangeWithoutSignOff}, {1, 54, gen::kGeldkartePassword},
      {1, 56, gen::kSkipNotFoundGroupLink}, {1, 57, gen::kSkipNotFoundDescriptor},
      {1, 58, gen::kSubtractChangeFromForeign1}, {1, 59, gen::kReceiptStatusOnDisplay},
      {1, 60, gen::kAudibleToneOnHotList}, {1, 61, gen::kAllowCardIssue}, {1, 62, gen::kCheckCardBirthDay},
      {1, 63, gen::kUseSmartCardGroups}, {1, 64, gen::kCardReaderEnable}, {1, 65, gen::kDallasKeyForClerkSignOn},
      {1, 66, gen::kOnlyScreensWithPlu}, {1, 67, gen::kPoleDisplayMessage}, {1, 68, gen::kPoleMessageDirection},
      {1, 69, gen::kActivateRoundingOnCheck}, {1, 70, gen::kActivateRoundingOnMiscTend},
      {1, 71, gen::kAllowSalesForZeroStock}, {1, 72, gen::kAllowSalesUnderMinStock},
      {1, 73, gen::kScreenSaverRotating}, {1, 74, gen::kShowRealtimeStock}, {1, 75, gen::kSuppressSelDiscountError},
      {1, 76, gen::kStockLinkPluOnPluPgm}, {1, 77, gen::kUseGraphicSplitCheck},
      {1, 78, gen::kPluStatusForQuveloxCondiment}, {1, 79, gen::kPluStatusForQuveloxCookLink},
      {1, 80, gen::kDisplayItemCount},
      // Hash options.
      {kMenuHash, 1, gen::hash::kAddsToGrossSaleTotal}, {kMenuHash, 2, gen::hash::kAddsToNetSaleTotal},
      {kMenuHash, 3, gen::hash::kUpdatesHashTotal}, {kMenuHash, 4, gen::hash::kUpdatesTimePeriodReport},
      {kMenuHash, 5, gen::hash::kUpdatesEmployeeReport}, {kMenuHash, 6, gen::hash::kUpdatesGroupReport},
      {kMenuHash, 7, gen::hash::kUpdatesIndivPluTotals}, {kMenuHash, 8, gen::hash::kAddsToOverallPluTotals},
      {kMenuHash, 9, gen::hash::kUpdatesDrawerTotals}, {kMenuHash, 10, gen::hash::kUpdatesDailySales},
      {kMenuHash, 11, gen::hash::kAdjustsInventory},
      // Tax options.
      {2, 1, tax::kTaxRoundingFactor}, {2, 2, tax::kVatSubtractedFromPluTotals}, {2, 3, tax::kPrintTaxableAmounts},
      {2, 5, tax::kStatusIndicatorDisplay}, {2, 6, tax::kStatusIndicatorPrint}, {2, 7, tax::kPrintTaxAtTender},
      {2, 8, tax::kPrintVatSeparately}, {2, 9, tax::kTaxPrintCombined}, {2, 10, tax::kPrintTaxExempt},
      {2, 11, tax::kPrintSubtotalWithoutTax}, {2, 12, tax::kNoFoodStampIndicator},
      // Cash drawer options.
      {3, 1, drawer::kAllowSalesWithDrawerOpen}, {3, 2, drawer::kCidAmountLimit}, {3, 3, drawer::kOpenDuringXReports},
      {3, 4, drawer::kOpenDuringZReports}, {3, 5, drawer::kActivateOpenAlarm}, {3, 6, drawer::kOpenAlarmTime},
      {3, 7, drawer::kOpenEuroAndLocal}, {3, 8, drawer::kOpenRemoteDrawer},
      {3, 9, drawer::kOpenDuringCashDeclaration},
      // Training mode options.
      {4, 1, train::kOpenDrawer}, {4, 2, EmpNo{train::kEmployeeFile}}, {4, 3, train::kAllowRearDisplay},
      {4, 4, train::kSendOrdersToKpKv}, {4, 5, train::kPrintJournals}, {4, 6, train::kPrintReceipts},
      {4, 7, train::kPrintTraining}, {4, 8, train::kStockIsDeducted},
      // Level and modifier options.
      {5, 1, level::kDefaultPriceLevel}, {5, 2, level::kPriceLevel}, {5, 3, level::kPluModKeys},
      {5, 4, level::kApplyModifierToCodeEntry}, {5, 5, level::kModifierOverwritesPrev},
      {5, 6, level::kUseModifierHistory}, {5, 7, level::kUseClerkPriceShiftLevel},
      {5, 8, level::kExitToMainAtDoneOnce}, {5, 9, level::kDefaultScreen}, {5, 10, level::kExitToMainAtFinalization},
      {5, 11, level::kUseClerkDefaultScreenLevel}, {5, 12, level::kDefaultKeyboardLevel},
      {5, 13, level::kKeyboardLevel},
      // Time keeping options.
      {12, 1, timekeep::kOvertimePerWeek}, {12, 2, timekeep::kOvertimeHours}, {12, 3, timekeep::kOvertimeFactor},
      {12, 4, timekeep::kEnforceOutForBreak}, {12, 5, timekeep::kTipReportingPercent},
      {12, 6, timekeep::kEmployeeTimeInOut},
      // Tracking file options.
      {6, 1, track::kAutoTransferCheck}, {6, 2, track::kChecksPaidSlipIsStub}, {6, 3, track::kPrintGuestCheck},
      {6, 4, track::kSelectHeldItemsOnRecall}, {6, 5, track::kWarnHeldItemsAtFinalize},
      {6, 6, track::kTrack2HoldsClosedOfTrack1}, {6, 7, track::kTrack4HoldsClosedOfTrack3},
      {6, 12, track::kStartingCheck[0]}, {6, 13, track::kStartingCheck[1]}, {6, 14, track::kStartingCheck[2]},
      {6, 15, track::kStartingCheck[3]}, {6, 17, track::kCheckLimit[0]}, {6, 18, track::kCheckLimit[1]},
      {6, 19, track::kCheckLimit[2]}, {6, 20, track::kCheckLimit[3]}, {6, 21, track::kResetCheck[0]},
      {6, 22, track::kResetCheck[1]}, {6, 23, track::kResetCheck[2]}, {6, 24, track::kResetCheck[3]},
      {6, 25, track::kShowBackupMasterDown}, {6, 26, track::kCheckOpenWithMcr}, {6, 27, track::kCheckOpenWithScanner},
      {6, 28, track::kMcrStartingOffset}, {6, 29, track::kMcrDataLength}, {6, 30, track::kMcrTrack},
      {6, 31, track::kDepositTracking[0]}, {6, 32, track::kDepositTracking[1]}, {6, 33, track::kDepositTracking[2]},
      {6, 34, track::kDepositTracking[3]}, {6, 35, track::kSeparateDetailsByDate},
      {6, 36, track::kPrintCheckBeforeTender}, {6, 37, track::kPrintDeliveryInfo},
      {6, 38, track::kPreventSaleOverDeposit}, {6, 39, track::kPrintBalanceOnTables},
      {6, 40, track::kWaitingTimeForOrder},
      // Electronic journal and detail printing options.
      {13, 1, journal::kActivateEj}, {13, 2, journal::kEjFullWarning}, {13, 3, journal::kEjOverrideWhenFull},
      {13, 5, journal::kEjCash}, {13, 6, journal::kEjCheque}, {13, 7, journal::kEjMiscTender},
      {13, 8, journal::kEjWithPercent}, {13, 9, journal::kEjRecdAcctPaidOut}, {13, 10, journal::kEjReturn},
      {13, 12, journal::kEjErrorCorrectVoid}, {13, 13, journal::kEjNoSale}, {13, 14, journal::kEjCancel},
      {13, 15, journal::kEjNegativeItems}, {13, 16, journal::kEjReports}, {13, 17, journal::kEjProgramScans},
      {13, 18, journal::kEjCheckTracking}, {13, 19, journal::kEjClerkInterrupt},
      {13, 22, journal::kDetailNegativeItems}, {13, 23, journal::kDetailReports},
      {13, 24, journal::kDetailProgramScans}, {13, 25, journal::kDetailWithoutNegative},
      {13, 26, journal::kEjPluCode},
      // Employee card read format.
      {kMenuEmpCard, 1, empcard::kReadTrack2}, {kMenuEmpCard, 2, empcard::kCardId},
      {kMenuEmpCard, 3, empcard::kCheckCardId}, {kMenuEmpCard, 5, empcard::kCardIdStart},
      {kMenuEmpCard, 6, empcard::kCardIdDigits}, {kMenuEmpCard, 8, empcard::kNumberStart},
      {kMenuEmpCard, 9, empcard::kNumberDigits},
      // Kitchen printing and kitchen video options.
      {7, 2, kpkv::kPrintTotalAmountLine}, {7, 3, kpkv::kPrintSeatNo}, {7, 4, kpkv::kPrintOrderNo},
      {7, 5, kpkv::kPrintTransVoidItems}, {7, 6, kpkv::kPrintPluCode}, {7, 7, kpkv::kPrintPluPrice},
      {7, 8, kpkv::kPrintBitmap}, {7, 9, kpkv::kPrintNumberOfItems}, {7, 10, kpkv::kPrintLogoMessage},
      {7, 12, kpkv::kPrintNumberOfTotalItems}, {7, 13, kpkv::kSortByKpGroup}, {7, 14, kpkv::kLineFeedsAtBegin},
      {7, 15, kpkv::kLineFeedsAtEnd}, {7, 16, kpkv::kCombineLikeItems}, {7, 17, kpkv::kSendToKpAtSubtotal},
      {7, 18, kpkv::kSendToKvsAtSubtotal}, {7, 19, kpkv::kPrintVoidedOrders}, {7, 20, kpkv::kKpRealTime},
      {7, 21, kpkv::kKvsRealTime}, {7, 22, kpkv::kKpRouterPerRegister}, {7, 23, kpkv::kGlobalOrderNo},
      {7, 24, kpkv::kDisplayKpTimePeriod}, {7, 25, kpkv::kDisplayKpOrderNo}, {7, 26, kpkv::kSeparateByKpGroup},
      {7, 27, kpkv::kSeparateByKpItem}, {7, 28, kpkv::kSpecialKpOrderForm}, {7, 29, kpkv::kSendAlphaTextToKp},
      {7, 30, kpkv::kPrintDeliveryInfo},
      // Validation and subtotal printing options.
      {8, 1, valid::kValidationAmtTotal}, {8, 2, valid::kCheckValidAmtTotal}, {8, 3, valid::kValidationSensor},
      {8, 4, valid::kAllowMultipleValidations}, {8, 5, valid::kPrintValidationMessage},
      {8, 6, valid::kPrintSubtotalOnKey}, {8, 7, valid::kValidationPort},
      // General printing options.
      {9, 2, print::kRcptEmployeeName}, {9, 3, print::kRcptConsecutiveNo}, {9, 4, print::kRcptItemsByGroup},
      {9, 5, print::kRcptDate}, {9, 6, print::kRcptTime}, {9, 7, print::kRcptPreamble}, {9, 8, print::kRcptOrderNo},
      {9, 9, print::kRcptSeatNo}, {9, 10, print::kReceiptFeedLines}, {9, 11, print::kLinesAfterPreamble},
      {9, 12, print::kLinesBeforePostamble}, {9, 13, print::kBufferedReceiptStub}, {9, 14, print::kRcptOnSignOnOff},
      {9, 15, print::kRcptOnClockInOut}, {9, 16, print::kCondenseTraySubtotal}, {9, 17, print::kJournalRealTime},
      {9, 18, print::kPrintPluCode}, {9, 19, print::kRandomTransNo}, {9, 20, print::kHomeCurrencySymbol},
      {9, 21, print::kConvCurrencySymbol[0]}, {9, 22, print::kConvCurrencySymbol[1]},
      {9, 23, print::kConvCurrencySymbol[2]}, {9, 24, print::kConvCurrencySymbol[3]},
      {9, 25, print::kConvCurrencySymbol[4]}, {9, 26, print::kPrintTender}, {9, 27, print::kDisableSlipLineFind},
      {9, 28, print::kDatePrint}, {9, 29, print::kGuestCheckPreamble}, {9, 30, print::kRcptAutomatically},
      {9, 31, print::kRcptAfterClockEdit}, {9, 33, print::kDoubleTotal}, {9, 34, print::kDoubleTender},
      {9, 35, print::kDoubleChange}, {9, 36, print::kDoubleOrderNo}, {9, 38, print::kForeign1Total},
      {9, 39, print::kForeign1Tender}, {9, 40, print::kForeign1Change}, {9, 41, print::kPrintGcPrintCount},
      {9, 42, print::kPrintNumberOfItems}, {9, 44, print::kNoConvChangeRate}, {9, 45, print::kNoConvForeignAmount},
      {9, 46, print::kNoConvHomeAmount}, {9, 48, print::kAllCurrencyTotal}, {9, 49, print::kAllCurrencyTender},
      {9, 50, print::kAllCurrencyChange}, {9, 51, print::kPrintGroupName}, {9, 52, print::kAllowMultipleReceipts},
      {9, 53, print::kPrintGroupTotals}, {9, 54, print::kNoPluForItemByGroup}, {9, 55, print::kPreLogoReceipt},
      {9, 56, print::kPostLogoReceipt}, {9, 57, print::kPreLogoGuestCheck}, {9, 58, print::kPostLogoGuestCheck},
      {9, 59, print::kPrintRoundingAmount}, {9, 60, print::kPrintErrorCorrectVoid},
      {9, 61, print::kPrintDeliveryInfo}, {9, 62, print::kResetPrevItemCounter},
      {9, 63, print::kPrintPromotionAfterTrigger}, {9, 64, print::kEnableBarcodePrinting},
      // Report printing options.
      {10, 2, rptprt::kZeroSkipFinancial}, {10, 3, rptprt::kZeroSkipPlu}, {10, 4, rptprt::kZeroSkipEmployee},
      {10, 5, rptprt::kZeroSkipGroup}, {10, 6, rptprt::kZeroSkipTimePeriod}, {10, 7, rptprt::kZeroSkipAllOther},
      {10, 8, rptprt::kPrintPercentOfSales}, {10, 9, rptprt::kPrintLinkedGroups}, {10, 10, rptprt::kPromoWasteTotals},
      {10, 11, rptprt::kIndivItemUsageQty}, {10, 12, rptprt::kTimeReportCountsGuests},
      {10, 13, rptprt::kUseFuncKeyDescriptor}, {10, 14, rptprt::kMinStockAfterFinancial},
      {10, 15, rptprt::kPrintGrandTotal}, {10, 16, rptprt::kGroupsByEmployeeAfterEmployee},
      {10, 17, rptprt::kPrintPluProfit}, {10, 18, rptprt::kPrintHashSymbol}, {10, 19, rptprt::kPrintTimeOnReports},
      {10, 20, rptprt::kPrintOpenCheckTotal}, {10, 21, rptprt::kPrintNegativeItem},
      // Report options.
      {11, 1, report::kOnlyTotalOnPmixGroup}, {11, 2, report::kOnlyItemsWithActualInv},
      {11, 3, report::kCashDeclCompulsory}, {11, 4, report::kEnforceActualInvBeforeZ1},
      {11, 5, report::kRetainActualInvInX1}, {11, 6, report::kResetPluAtInventoryZ1},
      {11, 7, report::kResetInventoryAtPluZ1}, {11, 8, report::kTimeKeepingMinutes},
      {11, 9, report::kOmitTaxFromNetSalesGt}, {11, 10, report::kAllowZOfOpenCheck},
      {11, 11, report::kConfirmBeforeReset}, {11, 13, report::kResetGrossSaleGt}, {11, 14, report::kResetNetSalesGt},
      {11, 15, report::kResetNegativeSalesGt}, {11, 16, report::kResetZCounter},
      {11, 17, report::kResetConsecutiveNo}, {11, 18, report::kResetGlobalOrderNo},
      {11, 19, report::kVoidModeAddsToGrand}, {11, 22, report::kAllowZWithOpenChecks[0]},
      {11, 23, report::kAllowZWithOpenChecks[1]}, {11, 24, report::kAllowZWithOpenChecks[2]},
      {11, 25, report::kAllowZWithOpenChecks[3]}, {11, 26, report::kOnlyItemsWithCurrentInv},
      {11, 27, report::kAllowZWithOpenClerks}, {11, 28, report::kPluCostPriceLevel},
      {11, 29, report::kInventoryWithoutActual}, {11, 30, report::kUseManualShiftChange},
      {11, 31, report::kDefaultShiftLevel},
  };
  return cases;
}

// Options that nothing of the terminal reads: the editor keeps them, the
// round trip above covers them like every other item. Each is listed with
// the name the code would read it by, so that the sources can be searched
// for a reader.
struct Unread {
  // Must be spelled exactly as NamedPlace::Qualified() gives it, namespace included, since the
  // source and README tests compare the two as strings.
  const char* name;
  Place place;
};
// The macro makes the string and the value from one token sequence, so the searched name cannot
// drift from the place it stands for.
#define UNREAD(place) Unread{#place, place}
// An entry here has to hold in three tests: its place is an item of Cases(), no source file
// outside the editor's own names its bits, and the README paragraph carries its caption. An option
// that gains a reader must leave this list and the README together.
const Unread kReadNowhere[] = {
    UNREAD(gen::kAllowCardIssue),           UNREAD(gen::kAllowOpenEntryForScalePlus),
    UNREAD(gen::kAudibleToneOnHotList),     UNREAD(gen::kCheckCardBirthDay),
    UNREAD(gen::kContinueMacroWhenLoop),    UNREAD(gen::kGeldkartePassword),
    UNREAD(gen::kOnlyScreensWithPlu),       UNREAD(gen::kPluStatusForQuveloxCondiment),
    UNREAD(gen::kPluStatusForQuveloxCookLink), UNREAD(gen::kUseSmartCardGroups),
    UNREAD(tax::kNoFoodStampIndicator),     UNREAD(timekeep::kEnforceOutForBreak),
    UNREAD(train::kAllowRearDisplay),       UNREAD(track::kCheckOpenWithScanner),
};
#undef UNREAD

// Compares where two places begin, not how wide they are: digits, text size and bit width are left
// out.
bool SamePlace(const Place& a, const Place& b) {
  // Comes first because std::get throws on the wrong alternative; once the kinds agree, b can be
  // read as whatever a turned out to be.
  if (a.index() != b.index()) return false;
  if (auto* x = std::get_if<OptBit>(&a)) {
    const OptBit& y = std::get<OptBit>(b);
    return x->file == y.file && x->byte == y.byte && x->mask == y.mask;
  }
  if (auto* x = std::get_if<OptChars>(&a)) {
    const OptChars& y = std::get<OptChars>(b);
    return x->file == y.file && x->byte == y.byte;
  }
  // Bits and texts have returned by now, so what remains is a plain BCD number or an employee
  // number, which wraps one.
  const OptBcd& x = std::holds_alternative<OptBcd>(a) ? std::get<OptBcd>(a) : std::get<EmpNo>(a).place;
  const OptBcd& y = std::holds_alternative<OptBcd>(b) ? std::get<OptBcd>(b) : std::get<EmpNo>(b).place;
  return x.file == y.file && x.byte == y.byte;
}

// Builds the page-and-row tail of a widget name, ten rows to a page and pages counted from 1. Item
// 12 gives page 11 / 10 = 1 and row 11 % 10 = 1, so "2b"; item 45 gives "5e". A table of one page
// keeps page 1 and counts its rows straight on, so item 7 is "1g". Items count from 1; item 0 has
// no row.
std::string Tag(int item, int pages) {
  const int p = pages > 1 ? (item - 1) / 10 : 0;
  const int r = pages > 1 ? (item - 1) % 10 : item - 1;
  return std::to_string(p + 1) + char('a' + r);
}

// Each test runs with 150 employees allocated and a port list that answers from port_answer_.
// Other entries take their answers from the bridge, in the order queued, so a test queues them
// before the click that asks for them.
class SysOptTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    alloc_para* a = MemAllocRec();
    ASSERT_NE(a, nullptr);
    // Kept so that TearDown can put the allocation back; the record outlives the fixture and would
    // otherwise carry the test's count into the next test.
    saved_employees_ = a->uwEmployees;
    // With 150 allocated, the numbers 123 and 149 that the round trip types are both within the
    // limit and use all three digits.
    SetEmployees(150);
    bridge_.TakeLines();
    // The function holds a pointer to this fixture, so TearDown has to replace it before the
    // object goes away. A test sets port_answer_ to choose the port that the next query returns.
    SetSysOptPortList([this] { return port_answer_; });
  }
  void TearDown() override {
    SetSysOptPortList({});
    SetEmployees(saved_employees_);
    DialogTest::TearDown();
  }
  // Copies the whole allocation record, changes the one count and stores it back, so the other
  // allocations stay as they were.
  static void SetEmployees(uint16_t n) {
    alloc_para a = *MemAllocRec();
    a.uwEmployees = n;
    StoreMemAllocRec(a);
  }
  // Goes from menu index to group code to record file, and gives the live record rather than a
  // copy: tests preset bytes through this pointer and look through it again after the editor has
  // closed.
  static uint8_t* Rec(uint16_t menu) { return FileAddr(SysOptRecordFile(SysOptGroupCode(menu))); }
  static int RecSize(uint16_t menu) { return paxFileTab[SysOptRecordFile(SysOptGroupCode(menu))].size; }

  // Opens the editor of `menu`, runs `act` on it, then leaves it by DONE.
  void Edit(uint16_t menu, const std::function<void(P_SysOptDlg&)>& act) {
    P_SysOptDlg dlg(nullptr, menu);
    // Builds the widgets, so Button() can find them only from here on. Tests that merely look at
    // labels and button texts stop after this call and never use Run.
    dlg.SysOpt_win_create();
    Run(dlg, [&] {
      act(dlg);
      Key(&dlg, 1037);
    });
  }
  // The button of an item's row: a value button or a toggle.
  static QPushButton* Button(P_SysOptDlg& d, int item) {
    // The page count comes from the table of the dialog that is passed in, so the same item number
    // finds the right row in an inner editor as well. A heading has no button, and the result is
    // then null.
    const PgmDesc* desc = SysOptDesc(d.menuIndex());
    const std::string name = "SysOpt_Btn_" + Tag(item, desc->pages);
    return d.findChild<QPushButton*>(QString::fromStdString(name));
  }
  static void Click(QPushButton* b) {
    // The assertion leaves this function alone: a missing button is reported and not clicked, but
    // the calling test goes on.
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }

  uint16_t saved_employees_ = 0;
  int port_answer_ = 0;
};

// The bytes of a place, and the bits of them it owns.
struct Span {
  int byte, bytes;
  uint8_t mask;  // of a single byte; 0xFF for whole bytes
};
// Turns a place into the bytes it occupies plus the bits it owns there. A three-bit field whose
// lowest bit is 0x02 has Max() 7 and Shift() 1, hence the mask 0x0E. Numbers and texts own their
// bytes whole, even where an odd count of digits leaves half a byte over.
Span SpanOf(const Place& p) {
  if (auto* b = std::get_if<OptBit>(&p)) return {b->byte, 1, uint8_t(b->Max() << b->Shift())};
  if (auto* t = std::get_if<OptChars>(&p)) return {t->byte, t->size, 0xFF};
  const OptBcd& n = std::holds_alternative<OptBcd>(p) ? std::get<OptBcd>(p) : std::get<EmpNo>(p).place;
  return {n.byte, n.Bytes(), 0xFF};
}

// Not for texts: an OptChars place would fall through to std::get<EmpNo> and throw. The round trip
// deals with texts before it calls this.
long ReadPlace(const Place& p) {
  if (auto* b = std::get_if<OptBit>(&p)) return Opt(*b);
  if (auto* n = std::get_if<OptBcd>(&p)) return OptBcdValue(*n);
  return OptEmployeeNo(std::get<EmpNo>(p).place);
}

// Writes a stored whole number the way it is typed. The loop pads until one digit stands before
// the point: 5 with two decimals grows to "005" and becomes "0.05", while 1234 becomes "12.34".
// Meant for values that are not negative, as a sign would be counted as a digit.
std::string WithDecimals(long v, int decimals) {
  std::string s = std::to_string(v);
  if (decimals == 0) return s;
  while (int(s.size()) <= decimals) s.insert(0, "0");
  s.insert(s.size() - size_t(decimals), ".");
  return s;
}

TEST_F(SysOptTest, EveryOptionLandsInItsOwnBitsAndReadsBackByName) {
  // Every case runs the same course: fill the record with a pattern, pick a value that differs
  // from what the pattern left, enter it through the dialog, read it back by name and compare the
  // rest of the record with its copy.
  for (const Case& c : Cases()) {
    SCOPED_TRACE("menu " + std::to_string(c.menu) + " item " + std::to_string(c.item));
    const PgmDesc* desc = SysOptDesc(c.menu);
    ASSERT_LT(c.item, desc->items);
    const PgmItem& it = desc->item[c.item];
    uint8_t* rec = Rec(c.menu);
    // Masking the pattern with 0x77 keeps both halves of a byte at 7 or below, so any byte reads
    // as two valid BCD digits. The first bytes come out as 0x52, 0x55, 0x50 and 0x53.
    const int size = RecSize(c.menu);
    // A pattern of set and clear bits, and digits in every BCD place.
    for (int i = 0; i < size; ++i) rec[i] = uint8_t(0x52 + 3 * i) & 0x77;
    const Span span = SpanOf(c.place);
    // Checks the row of Cases() against the item table before anything is entered; a wrong pairing
    // stops the test here instead of showing up as stray bytes later.
    ASSERT_EQ(span.byte, it.offset);
    if (auto* t = std::get_if<OptChars>(&c.place)) {
      // A text: its bytes hold what was typed, NUL-padded.
      const std::string want = OptString(*t) == "AB" ? "XYZ" : "AB";
      bridge_.QueueAnswer(want);
      std::vector<uint8_t> was(rec, rec + size);
      Edit(c.menu, [&](P_SysOptDlg& d) { Click(Button(d, c.item)); });
      EXPECT_EQ(OptString(*t), want);
      for (int i = 0; i < size; ++i) {
        if (i >= span.byte && i < span.byte + span.bytes) continue;
        EXPECT_EQ(rec[i], was[size_t(i)]) << "byte " << i;
      }
      continue;
    }
    // Read through the named place, after the pattern is in. The branches below steer away from
    // this value so that a write can be told from no write.
    const long before = ReadPlace(c.place);
    long want = 0;
    const bool toggle = it.kind == kPgmYesNo;
    if (toggle) {
      // A toggle asks nothing: the click itself flips it, so no answer is queued.
      want = before ? 0 : 1;
    } else if (it.kind == kPgmChoice) {
      // For a choice, size is the number of choices and the answer is queued as an index. The last
      // one is picked unless it is already set: of three choices, 0 or 1 leads to 2, and 2 leads
      // to 0.
      want = before == it.size - 1 ? 0 : it.size - 1;
      bridge_.QueueAnswer(std::to_string(want));
    } else if (it.kind >= kPgmBits1 && it.kind <= kPgmBits5 && it.maximum == kPgmPortFieldMax) {
      // A port of the port list; the last ports lie above the maximum.
      want = before == 14 ? 13 : 14;
      // The port comes from the function installed in SetUp and not from the bridge, so this
      // branch queues no answer.
      port_answer_ = int(want);
    } else if (it.kind >= kPgmBits1 && it.kind <= kPgmBits5) {
      // The largest value sets the highest bits the entry allows, which is where a field reaching
      // into its neighbour would show.
      want = before == long(it.maximum) ? 1 : long(it.maximum);
      bridge_.QueueAnswer(std::to_string(want));
    } else if (it.size == kPgmRecordNumber) {
      // Both candidates need three digits and lie below the 150 employees of SetUp, so both bytes
      // of the number take part.
      want = before == 123 ? 149 : 123;
      bridge_.QueueAnswer(std::to_string(want));
    } else {
      // Amounts follow the decimal position set for the system; other numbers have the decimals
      // given by their item's width.
      const int decimals = it.kind == kPgmAmount ? Opt(smode::kDecimalPosition) : it.width;
      long top = it.maximum;
      // A maximum of 0 means the item sets none of its own, so the digit count bounds the entry.
      // Four digits give 10000 - 3 = 9997, still the full width, so each digit place is written.
      if (top == 0) {
        top = 1;
        for (int d = 0; d < it.size; ++d) top *= 10;
        top -= 3;
      }
      // Falls back to the item's minimum when the record already holds the top value, or to 1 when
      // the minimum is 0, so that the entry is not refused.
      want = before == top ? (it.minimum ? long(it.minimum) : 1) : top;
      bridge_.QueueAnswer(WithDecimals(want, decimals));
    }
    // Must be copied after the pattern and before the edit, or the comparison below would say
    // nothing about what the editor touched.
    std::vector<uint8_t> was(rec, rec + size);
    Edit(c.menu, [&](P_SysOptDlg& d) { Click(Button(d, c.item)); });
    EXPECT_EQ(ReadPlace(c.place), want);
    for (int i = 0; i < size; ++i) {
      const bool in = i >= span.byte && i < span.byte + span.bytes;
      // Bits to compare in this byte: all eight outside the place, and inside it those the place
      // does not own. A field with mask 0x0E leaves 0xF1 to check; a BCD byte leaves 0, as its new
      // value was checked by name above. The cast drops the high bits that ~ adds by widening to
      // int.
      const uint8_t keep = in ? uint8_t(~span.mask) : 0xFF;
      EXPECT_EQ(rec[i] & keep, was[size_t(i)] & keep) << "byte " << i;
    }
  }
}

// The round trip names the place of every item that holds a value, in
// every group: none is left out of it, none written twice.
TEST_F(SysOptTest, EveryItemWithAValueHasItsNamedPlace) {
  // The two inner editors are added by hand to the run of groups from 1 to kOptPgmCount.
  std::vector<uint16_t> menus = {kMenuHash, kMenuEmpCard};
  for (uint16_t m = 1; m <= kOptPgmCount; ++m) menus.push_back(m);
  for (uint16_t menu : menus) {
    const PgmDesc* d = SysOptDesc(menu);
    for (int i = 1; i < d->items; ++i) {
      const uint8_t kind = d->item[i].kind;
      // Repeated headings and unnamed items have to be of one of these kinds as well: item 20 of
      // menu 11, for one, shows no row and has no case.
      if (kind == kPgmHeading || kind == kPgmSubEditor) continue;
      int cases = 0;
      // Adds 1 for each matching row, so 0 means the item was left out and 2 that it was entered
      // twice.
      for (const Case& c : Cases()) cases += c.menu == menu && c.item == i;
      EXPECT_EQ(cases, 1) << "menu " << menu << " item " << i;
    }
  }
}

TEST_F(SysOptTest, OptionsReadNowhereAreItemsOfTheEditor) {
  for (const Unread& u : kReadNowhere) {
    bool found = false;
    for (const Case& c : Cases()) found |= SamePlace(c.place, u.place);
    EXPECT_TRUE(found) << u.name;
  }
}

// The bytes and bits a place covers in its record.
struct Bits {
  // A span together with its record file, without which the same byte number in two records would
  // look like a clash.
  int file, byte, bytes;
  uint8_t mask;
};
Bits BitsOf(const Place& p) {
  const Span s = SpanOf(p);
  if (auto* b = std::get_if<OptBit>(&p)) return {b->file, s.byte, s.bytes, s.mask};
  if (auto* t = std::get_if<OptChars>(&p)) return {t->file, s.byte, s.bytes, s.mask};
  const OptBcd& n = std::holds_alternative<OptBcd>(p) ? std::get<OptBcd>(p) : std::get<EmpNo>(p).place;
  return {n.file, s.byte, s.bytes, s.mask};
}
// The same of a constant of store/options.h, from its arguments.
std::optional<Bits> BitsOf(const NamedPlace& n) {
  const std::vector<int>& a = n.args;
  // The arguments are file, byte, lowest bit and, if given, the width in bits, taken as 1 when
  // absent. Multiplying by a single bit shifts the field into position: width 3 at 0x02 gives 7 *
  // 2 = 0x0E, the same mask that SpanOf works out from the compiled constant.
  if (n.type == "OptBit" && (a.size() == 3 || a.size() == 4))
    return Bits{a[0], a[1], 1, uint8_t(((1 << (a.size() == 4 ? a[3] : 1)) - 1) * a[2])};
  // Two digits go into a byte and an odd one takes a byte too, so three digits make (3 + 1) / 2 =
  // 2 bytes.
  if (n.type == "OptBcd" && a.size() == 3) return Bits{a[0], a[1], (a[2] + 1) / 2, 0xFF};
  if (n.type == "OptChars" && a.size() == 3) return Bits{a[0], a[1], a[2], 0xFF};
  // A constant of another type, or with an unexpected number of arguments, has no bits to compare
  // and is passed over by the caller.
  return std::nullopt;
}
// The byte ranges exclude their ends: bytes 13 and 14 clash with a place starting at 14 but not
// with one starting at 15. The masks matter between bit fields in one byte; numbers and texts
// carry 0xFF, so a bit field lying inside one of them counts as overlapping.
bool Overlap(const Bits& x, const Bits& y) {
  return x.file == y.file && x.byte < y.byte + y.bytes && y.byte < x.byte + x.bytes && (x.mask & y.mask) != 0;
}

// No listed option is named anywhere in the program but where it is defined,
// edited and listed: not by its own name, nor by another name of options.h
// at the same bits.
TEST(SysOptReadNowhere, NoListedOptionIsReadAnywhere) {
  const std::vector<NamedPlace> named = NamedPlaces("store/options.h");
  // Stops at once when the header was not read properly, instead of reporting a missing place for
  // each listed option.
  ASSERT_GT(named.size(), 100u) << "store/options.h read";
  // Paths left out of the search, directories ending in a slash. A use inside one of them does not
  // count as a reader of the option.
  const std::vector<std::string> editor = {"store/options.h", "program/options/", "optmodel/",
                                           "reports/listings/option_listings.cpp"};
  for (const Unread& u : kReadNowhere) {
    SCOPED_TRACE(u.name);
    // Gathers every constant that shares a bit with the option, so that reading the same bits
    // under a second name is found as well.
    std::vector<std::string> names;
    for (const NamedPlace& n : named) {
      const std::optional<Bits> b = BitsOf(n);
      if (b && Overlap(*b, BitsOf(u.place))) names.push_back(n.Qualified());
    }
    // The option's own name has to turn up among the overlapping ones. This ties the bits worked
    // out from the header's text to those of the compiled constant, and catches a name that the
    // search would never match.
    EXPECT_NE(std::find(names.begin(), names.end(), u.name), names.end()) << "not a place of store/options.h";
    for (const std::string& name : names)
      for (const std::string& file : FilesNaming(name, editor)) ADD_FAILURE() << "read as " << name << " in " << file;
  }
}

// "14. SHOW BACKUP MASTER DOWN INDICATOR" without its number; of a caption
// on two lines, its first.
std::string CaptionWords(std::string caption) {
  // Looks for a backslash followed by the letter n, two characters, because the caption holds the
  // escape as it is written in source. Without one, find returns npos and substr keeps the whole
  // caption.
  caption = caption.substr(0, caption.find("\\n"));
  const size_t dot = caption.find(". ");
  // Cuts a leading number only: the first character must be a digit and the point must come within
  // the first four characters. "14. SHOW" has it at 2 and loses "14.", and the loop below takes
  // the blanks. The cast is needed because isdigit is undefined for negative char values.
  if (dot != std::string::npos && dot <= 3 && std::isdigit(static_cast<unsigned char>(caption[0]))) caption.erase(0, dot + 1);
  while (!caption.empty() && caption.front() == ' ') caption.erase(0, 1);
  return caption;
}

// The README's list of options that are kept but change nothing names each
// listed option by its caption, and no option the terminal reads.
TEST(SysOptReadNowhere, TheReadmeListsTheseOptionsAndNoOther) {
  const std::string para = ReadmeUnreadOptions();
  ASSERT_FALSE(para.empty()) << "README.md: the paragraph of options that change nothing";
  const std::vector<NamedPlace> named = NamedPlaces("store/options.h");
  std::vector<std::string> unread;
  for (const Unread& u : kReadNowhere) unread.push_back(u.name);
  for (const NamedPlace& n : named) {
    const std::string caption = CaptionWords(n.caption);
    // Short captions ("ENABLE", "TRACK 1") stand in many places of the README.
    if (std::count(caption.begin(), caption.end(), ' ') < 3) continue;
    // Compared by qualified name, which is why the list keeps each option's spelling beside its
    // place.
    const bool listed = std::find(unread.begin(), unread.end(), n.Qualified()) != unread.end();
    // Works in both directions: a listed option whose caption is missing from the paragraph fails,
    // and so does an unlisted one whose caption is found there.
    EXPECT_EQ(para.find(caption) != std::string::npos, listed)
        << n.Qualified() << " \"" << caption << "\"" << (listed ? " is read nowhere" : " is read by the terminal");
  }
}

TEST_F(SysOptTest, HashOptionsOpenOverTheGeneralOptionsAndHandTheCursorBack) {
  uint8_t* rec = Rec(1);
  // Byte 3 of the general record also holds hash options, so a bit set beforehand shows whether
  // the inner editor respects its neighbours.
  rec[3] = 0x80;  // "8.  ACTIVATE ROUNDING ON CASH" set, no hash option
  rec[0] = 0;
  P_SysOptDlg dlg(nullptr, 1);
  dlg.SysOpt_win_create();
  bool hash_seen = false;
  Run(dlg, [&] {
    // Item 12, "7.  HASH OPTIONS", on page 2 row b.
    QPushButton* hash = Button(dlg, 12);
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ(hash->text(), "HASH OPTIONS");
    {
      Answers answers;
      // Has to be in place before the click on the hash button, because that click returns only
      // after the inner editor has closed.
      answers.Then("P_SysOptDlg", [&](QDialog& d) {
        auto* inner = static_cast<P_SysOptDlg*>(&d);
        // Being a different object is part of the check: the hash options must open as an editor
        // of their own, not by switching the outer one over.
        hash_seen = inner != &dlg && inner->menuIndex() == kMenuHash;
        EXPECT_EQ(inner->findChild<QLabel*>("SysOpt_Label")->text(), "HASH OPTIONS");
        Click(Button(*inner, 11));  // "ADJUSTS INVENTORY"
        // Leaves by Escape on purpose to the test: the bit toggled just before is still expected
        // in the record, as a toggle is written when pressed and not at DONE.
        Key(inner, Qt::Key_Escape);
      });
      Click(hash);
    }
    // Back in the general options: a toggle there writes the general record.
    Click(Button(dlg, 2));  // "      NEGATIVE SALES"
    Key(&dlg, 1037);
  });
  EXPECT_TRUE(hash_seen);
  // 0x80 was there from the start and 0x40 is the hash option just set; the byte ends as 0xC0.
  EXPECT_EQ(rec[3], 0x80 | 0x40);
  EXPECT_EQ(rec[0], 0x02);
  // The hash options handed the cursor back to the general options.
  EXPECT_EQ(PgmCursorNow().pxMainPgm, &axOptPgm[0]);
  EXPECT_EQ(PgmCursorNow().pub_opt_ptr, rec);
}

TEST_F(SysOptTest, EntriesRefuseValuesOutsideTheirLimits) {
  uint8_t* rec = Rec(1);
  rec[59] = 0x10;
  // "38. SCREEN SAVER (MINUTES)" refuses 0 and 100; 15 is the byte 0x15.
  bridge_.QueueAnswer("0");
  bridge_.QueueAnswer("100");
  bridge_.QueueAnswer("15");
  // One click uses up all three answers: the entry asks again after each refusal and ends with the
  // first value it accepts.
  Edit(1, [&](P_SysOptDlg& d) { Click(Button(d, 45)); });
  EXPECT_EQ(rec[59], 0x15);
  // "11. GLOBAL ENTRY LIMIT" takes 0..7: 5 sets 0x02 and 0x08 of byte 4.
  rec[4] = 0xF1;
  bridge_.QueueAnswer("8");
  bridge_.QueueAnswer("5");
  Edit(1, [&](P_SysOptDlg& d) { Click(Button(d, 16)); });
  // 5 is binary 101, and moved up one bit it is 0x0A. The bits outside 0x0E stay, so 0xF1 becomes
  // 0xFB.
  EXPECT_EQ(rec[4], (0xF1 & ~0x0E) | 0x0A);
  // "3.  DEFAULT DESTINATION": DESTINATION10 is the plain number 10.
  bridge_.QueueAnswer("DESTINATION10");
  Edit(1, [&](P_SysOptDlg& d) { Click(Button(d, 8)); });
  // Stored in BCD, the same choice would read 0x10, which is 16.
  EXPECT_EQ(rec[111], 10);
  // A cancelled entry changes nothing.
  const std::vector<uint8_t> was(rec, rec + RecSize(1));
  bridge_.QueueAnswer("cancel");
  Edit(1, [&](P_SysOptDlg& d) { Click(Button(d, 45)); });
  // Compares the full record, so a cancel that cleared the old 15 minutes or touched any other
  // option would show.
  EXPECT_EQ(std::vector<uint8_t>(rec, rec + RecSize(1)), was);
}

TEST_F(SysOptTest, PasswordIsMaskedAndKeptApartFromTheStockOptions) {
  uint8_t* rec = Rec(1);
  rec[63] = 0x03;  // "62." and "63." both YES
  bridge_.QueueAnswer("987654");
  std::string shown;
  Edit(1, [&](P_SysOptDlg& d) {
    Click(Button(d, 54));
    // Read while the editor is still open, as the button is gone once Edit returns.
    shown = Button(d, 54)->text().toStdString();
  });
  EXPECT_EQ(OptBcdValue(gen::kGeldkartePassword), 987654);
  // Both stock bits were set beforehand, so a password written across byte 63 would have changed
  // them.
  EXPECT_EQ(rec[63], 0x03);
  EXPECT_EQ(shown, "******");
  // The loop's first check passes on empty output too; this flag demands that the entry was
  // echoed, with its stars, on a line naming the option.
  bool echo_masked = false;
  for (const std::string& l : bridge_.TakeLines()) {
    EXPECT_EQ(l.find("987654"), std::string::npos) << l;
    echo_masked |= l.find("GELDKARTE") != std::string::npos && l.find("******") != std::string::npos;
  }
  EXPECT_TRUE(echo_masked);
}

TEST_F(SysOptTest, EmployeeNumbersFollowTheEmployeesAllocated) {
  uint8_t* rec = Rec(1);
  // 50 employees: two digits, at most 50, and the first byte cleared.
  SetEmployees(50);
  // Together the two bytes hold 0123, a number left from a larger allocation. If the first byte
  // were kept, 42 would read back as 142.
  rec[13] = 0x01;
  rec[14] = 0x23;
  bridge_.QueueAnswer("51");
  bridge_.QueueAnswer("42");
  Edit(1, [&](P_SysOptDlg& d) { Click(Button(d, 31)); });
  EXPECT_EQ(rec[13], 0x00);
  EXPECT_EQ(rec[14], 0x42);
  EXPECT_EQ(OptEmployeeNo(gen::kEmployeeKey[0]), 42);
  // No employees: the entry is refused with a box and nothing changes.
  SetEmployees(0);
  // Discards the lines of the first edit, whose number entry would trip the check for "num "
  // below.
  bridge_.TakeLines();
  Edit(1, [&](P_SysOptDlg& d) { Click(Button(d, 31)); });
  EXPECT_EQ(rec[14], 0x42);
  bool refused = false;
  for (const std::string& l : bridge_.TakeLines()) {
    // rfind with position 0 matches only at the start of the line. No number entry may open at all
    // when there is no employee to choose.
    EXPECT_EQ(l.rfind("num ", 0), std::string::npos) << l;
    refused |= l.find("-86") != std::string::npos;
  }
  // Makes sure the refusal was shown; an editor that silently ignored the click would pass the
  // other checks.
  EXPECT_TRUE(refused);
}

TEST_F(SysOptTest, LeavingTheDrawerOptionsArmsTheAlarmHoweverTheEditorIsLeft) {
  SetOptBcd(drawer::kOpenAlarmTime, 20);
  SetOpt(drawer::kActivateOpenAlarm, 0);
  ubTimerJob = 0;
  // DONE, Escape and the close button: the alarm must be armed by any of these ways out.
  const std::vector<std::function<void(P_SysOptDlg&)>> leave = {
      [](P_SysOptDlg& d) { Key(&d, 1037); },
      [](P_SysOptDlg& d) { Key(&d, Qt::Key_Escape); },
      [](P_SysOptDlg& d) { Click(d.findChild<QPushButton*>("SysOpt_Close")); },
  };
  for (const auto& how : leave) {
    // Cleared for each way out, so that the bit found afterwards comes from this round and not
    // from the one before.
    ubTimerJob = 0;
    P_SysOptDlg dlg(nullptr, 3);
    dlg.SysOpt_win_create();
    Run(dlg, [&] {
      // The button toggles, so the option must be off when a round starts; it is reset at the end
      // of the round for that reason.
      Click(Button(dlg, 5));  // "5.  ACTIVATE OPEN DRAWER ALARM" on
      how(dlg);
    });
    EXPECT_TRUE(ubTimerJob & 0x08);
    SetOpt(drawer::kActivateOpenAlarm, 0);
  }
  // Another group leaves the alarm alone.
  ubTimerJob = 0x08;
  // The alarm option is off by now while its timer bit is on. Were the tax group to bring the
  // timer into line with the option on leaving, the bit would be cleared.
  Edit(2, [](P_SysOptDlg&) {});
  EXPECT_TRUE(ubTimerJob & 0x08);
  // The timer jobs are global, so the bit is taken back before the next test.
  ubTimerJob = 0;
}

TEST_F(SysOptTest, LeavingTheLevelOptionsSetsTheDefaultPriceLevelAndScreen) {
  SetOptBcd(level::kDefaultPriceLevel, 1);
  SetOptBcd(level::kDefaultScreen, 0);
  // The running context starts with values other than those about to be entered, level 1 against 3
  // and screen 7 against 200, so that a change on leaving can be seen.
  ctx_->ubPriceLevel = 1;
  ctx_->aswFuncList[0] = 7;
  bridge_.QueueAnswer("3");
  bridge_.QueueAnswer("200");
  Edit(5, [&](P_SysOptDlg& d) {
    Click(Button(d, 1));
    Click(Button(d, 9));
  });
  EXPECT_EQ(ctx_->ubPriceLevel, 3);
  EXPECT_EQ(ctx_->aswFuncList[0], 200);
  // Screen 200 is stored as BCD with the high digits first, 0x02 and then 0x00.
  EXPECT_EQ(Rec(5)[5], 0x02);
  EXPECT_EQ(Rec(5)[6], 0x00);
  // Changed and changed back: the context keeps its level.
  ctx_->ubPriceLevel = 4;
  bridge_.QueueAnswer("5");
  bridge_.QueueAnswer("3");
  Edit(5, [&](P_SysOptDlg& d) {
    Click(Button(d, 1));
    Click(Button(d, 1));
  });
  // The option went from 3 to 5 and back to 3, so on leaving it equals what it was on entry. The
  // context was moved to 4, which matches neither entry: a level applied at each entry, or on
  // leaving without comparing, would have replaced it.
  EXPECT_EQ(ctx_->ubPriceLevel, 4);
}

}  // namespace

namespace {

TEST_F(SysOptTest, JournalOptionsRepeatTheirHeadingAndHidePointsPayment) {
  P_SysOptDlg dlg(nullptr, 13);
  dlg.SysOpt_win_create();
  EXPECT_EQ(dlg.findChild<QLabel*>("SysOpt_Lbl_1d")->text(), "4.  SEND TO ELECTRONIC JOURNAL:");
  // Row 2a is item 11, a second copy of the heading of item 4, since the rows under it run on to
  // the next page.
  EXPECT_EQ(dlg.findChild<QLabel*>("SysOpt_Lbl_2a")->text(), "4.  SEND TO ELECTRONIC JOURNAL:");
  // Row 2j is item 20, which has no label and no case in Cases().
  EXPECT_EQ(dlg.findChild<QLabel*>("SysOpt_Lbl_2j"), nullptr);
  EXPECT_EQ(dlg.findChild<QLabel*>("SysOpt_Lbl_3a")->text(), "5.  SEND TO DETAIL:");
}

}  // namespace

namespace {

TEST_F(SysOptTest, EveryGroupIsBuiltOnItsOwnLayoutRowAndRecord) {
  std::vector<uint16_t> menus = {kMenuHash, kMenuEmpCard};
  for (uint16_t m = 1; m <= kOptPgmCount; ++m) menus.push_back(m);
  for (uint16_t menu : menus) {
    SCOPED_TRACE("menu " + std::to_string(menu));
    const PgmDesc* d = SysOptDesc(menu);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->item, nullptr);
    const uint16_t code = SysOptGroupCode(menu);
    // The menu index and the group code are different numberings: the layout row is found by the
    // code, and the table must lead to that same row.
    EXPECT_EQ(OptLayoutFor(*d, code), PgmOpt_data[code]);
    EXPECT_EQ(d->code, SysOptRecordFile(code));
  }
  // The counts include item 0, which has no row: 31 items mean that the last row is item 30, as in
  // Cases().
  EXPECT_EQ(SysOptDesc(7)->items, 31);
  EXPECT_EQ(SysOptDesc(8)->items, 8);
  EXPECT_EQ(SysOptDesc(9)->items, 65);
  EXPECT_EQ(SysOptDesc(10)->items, 22);
  EXPECT_EQ(SysOptDesc(11)->items, 32);
}

QString LabelText(P_SysOptDlg& d, const char* name) {
  auto* l = d.findChild<QLabel*>(name);
  // A missing label gives a text that no caption matches, so the comparison fails and says so
  // instead of going through a null pointer.
  return l ? l->text() : QString("(none)");
}

TEST_F(SysOptTest, PrintingAndReportGroupsShowTheirRowsAndTexts) {
  {
    P_SysOptDlg kitchen(nullptr, 7);
    kitchen.SysOpt_win_create();
    EXPECT_EQ(LabelText(kitchen, "SysOpt_Lbl_1a"), "1.  PRINT AT KP:");
    EXPECT_EQ(LabelText(kitchen, "SysOpt_Lbl_2a"), "1.  PRINT AT KP:");
    // A heading has a label but nothing to press.
    EXPECT_EQ(kitchen.findChild<QPushButton*>("SysOpt_Btn_1a"), nullptr);
    // Items 1 to 30 at ten to a page make three pages. Tabs are indexed from 0 but captioned from
    // 1, so index 2 is "OPTION#3".
    EXPECT_EQ(kitchen.tabWidget()->count(), 3);
    EXPECT_EQ(kitchen.tabWidget()->tabText(2), "OPTION#3");
  }
  SetOpt(kpkv::kKpRealTime, 1);
  SetOpt(kpkv::kKvsRealTime, 0);
  {
    P_SysOptDlg kitchen(nullptr, 7);
    kitchen.SysOpt_win_create();
    // The two bits were set before this second dialog was built, and its buttons take their texts
    // from the record.
    EXPECT_EQ(Button(kitchen, 20)->text(), "REAL TIME");
    EXPECT_EQ(Button(kitchen, 21)->text(), "BATCH");
  }
  {
    // One page without tabs: seven rows, h to j empty.
    P_SysOptDlg valid(nullptr, 8);
    valid.SysOpt_win_create();
    // A table of a single page gets no tab widget, so code that uses tabWidget() must allow for
    // null.
    EXPECT_EQ(valid.tabWidget(), nullptr);
    EXPECT_EQ(LabelText(valid, "SysOpt_Lbl_1g"), "7.  VALIDATION PORT#");
    for (const char* empty : {"SysOpt_Lbl_1h", "SysOpt_Lbl_1i", "SysOpt_Lbl_1j"})
      EXPECT_EQ(valid.findChild<QLabel*>(empty), nullptr) << empty;
  }
  {
    P_SysOptDlg print(nullptr, 9);
    print.SysOpt_win_create();
    // Row 6a is item 51: 50 / 10 = 5 gives the sixth page, and 50 % 10 = 0 its first row.
    EXPECT_EQ(LabelText(print, "SysOpt_Lbl_6a"), "30. PRINT GROUP NAME\n    WHEN PRINTING ITEMS BY GROUP");
    EXPECT_EQ(LabelText(print, "SysOpt_Lbl_5c"), "28. DISABLE PRINTING IN CURRENCY CONV.");
    EXPECT_EQ(print.findChild<QPushButton*>("SysOpt_Btn_5c"), nullptr);
    EXPECT_EQ(LabelText(print, "SysOpt_Lbl_7d"), "43. ENABLE BARCODE PRINTING");
    // Row 7d is item 64, the last of the table, so nothing may follow it on the page.
    EXPECT_EQ(print.findChild<QLabel*>("SysOpt_Lbl_7e"), nullptr);
    EXPECT_EQ(print.tabWidget()->tabText(6), "OPTION#7");
  }
  {
    // The unnamed item 20 stands on no row: page 2 ends at row i.
    P_SysOptDlg report(nullptr, 11);
    report.SysOpt_win_create();
    EXPECT_EQ(LabelText(report, "SysOpt_Lbl_2i"), "13. VOID MODE TOTALS ADD TO GRAND TTLS");
    EXPECT_EQ(report.findChild<QLabel*>("SysOpt_Lbl_2j"), nullptr);
    EXPECT_EQ(LabelText(report, "SysOpt_Lbl_3i"),
              "18. ENABLE INVENTORY REPORTING\n    WITHOUT ACTUAL INVENTORY INPUT");
  }
  // "8.  TIME KEEPING: MINUTES / 100UNITS" pressed with the bit clear.
  SetOpt(report::kTimeKeepingMinutes, 0);
  std::string shown;
  Edit(11, [&](P_SysOptDlg& d) {
    EXPECT_EQ(Button(d, 8)->text(), "100UNITS");
    Click(Button(d, 8));
    // Taken before DONE, to show that the button changes its text at the press and not when the
    // form is next opened.
    shown = Button(d, 8)->text().toStdString();
  });
  EXPECT_EQ(shown, "MINUTES");
  EXPECT_EQ(Opt(report::kTimeKeepingMinutes), 1);
}

TEST_F(SysOptTest, PrintingAndReportEntriesKeepTheirLimitsAndNeighbours) {
  // "17. PLU COST PRICE LEVEL (0 - 20)": 21 refused, 20 taken.
  bridge_.QueueAnswer("21");
  bridge_.QueueAnswer("20");
  // "20. DEFAULT SHIFT LEVEL : 1 - 4": 0 and 5 refused, 4 taken.
  bridge_.QueueAnswer("0");
  bridge_.QueueAnswer("5");
  bridge_.QueueAnswer("4");
  // The five queued answers are shared by the two clicks in order: 21 and 20 go to the price
  // level, then 0, 5 and 4 to the shift level.
  Edit(11, [&](P_SysOptDlg& d) {
    Click(Button(d, 28));
    Click(Button(d, 31));
  });
  EXPECT_EQ(Rec(11)[5], 0x20);
  EXPECT_EQ(Rec(11)[7], 0x04);
  // "3.  # LINE FEED AT BEGIN OF KP PRINT": 12 is the byte 0x12.
  bridge_.QueueAnswer("12");
  Edit(7, [&](P_SysOptDlg& d) { Click(Button(d, 14)); });
  EXPECT_EQ(Rec(7)[3], 0x12);
  // "11. USE KP ROUTER:" is bit 0x08 of byte 2 alone.
  Rec(7)[2] = 0xF6;
  bridge_.QueueAnswer("REGISTER SEPARATELY");
  Edit(7, [&](P_SysOptDlg& d) { Click(Button(d, 22)); });
  // 0xF6 has bit 0x08 clear, so setting that bit alone gives 0xFE; the other choice below has to
  // bring back 0xF6 exactly.
  EXPECT_EQ(Rec(7)[2], 0xFE);
  bridge_.QueueAnswer("THE SAME FOR ALL REG");
  Edit(7, [&](P_SysOptDlg& d) { Click(Button(d, 22)); });
  EXPECT_EQ(Rec(7)[2], 0xF6);
  // "20. DATE PRINT" YYMMDD: bit 0x08 set, 0x04 clear, the rest of byte 3 kept.
  Rec(9)[3] = 0xE7;
  bridge_.QueueAnswer("YYMMDD");
  Edit(9, [&](P_SysOptDlg& d) { Click(Button(d, 28)); });
  // 0xE7 without the two field bits 0x0C is 0xE3, and with 0x08 set it is 0xEB. Read as a field
  // starting at 0x04, that is the value 2.
  EXPECT_EQ(Rec(9)[3], 0xEB);
  EXPECT_EQ(Opt(print::kDatePrint), 2);
  // "7.  VALIDATION PORT#" left without a port: 0 in the low four bits.
  Rec(8)[1] = 0xA5;
  port_answer_ = 0;
  Edit(8, [&](P_SysOptDlg& d) { Click(Button(d, 7)); });
  // The low half held 5 and is cleared, while the high half, 0xA, belongs to other options and
  // stays.
  EXPECT_EQ(Rec(8)[1], 0xA0);
  // A currency symbol takes three characters at most.
  bridge_.QueueAnswer("EURO");
  // The four letters queued before are refused, and the same entry then takes these three, so one
  // click serves both answers.
  bridge_.QueueAnswer("EUR");
  Edit(9, [&](P_SysOptDlg& d) { Click(Button(d, 21)); });
  EXPECT_EQ(OptString(print::kConvCurrencySymbol[0]), "EUR");
}

}  // namespace
