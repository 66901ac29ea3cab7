// The system option editor: every option of the built groups and of the
// hash options set through the dialog lands in its own bits of the record
// and nowhere else, and reads back through its named place; the entries'
// limits, the masked password, the employee numbers and the side effects
// of leaving the editor.
#include "program/options/sys_opt_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/engine_init.h"
#include "engine/core/timer_task.h"
#include "gui/entry/dialog_fixture.h"
#include "program/options/sys_opt_tables.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

// An employee-number place, read with OptEmployeeNo.
struct EmpNo {
  OptBcd place;
};
using Place = std::variant<OptBit, OptBcd, EmpNo>;

// Item n of a menu index and the named place it must write.
struct Case {
  uint16_t menu;
  int item;
  Place place;
};

// Written from the option tables item by item; headings and sub-editors
// have no place.
const std::vector<Case>& Cases() {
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
  };
  return cases;
}

// Options that nothing of the terminal reads yet: the editor keeps them,
// the round trip above covers them like every other item.
const Place kReadNowhere[] = {
    gen::kAllowCardIssue,           gen::kAllowOpenEntryForScalePlus,   gen::kAllowPluCopyByRange,
    gen::kAudibleToneOnHotList,     gen::kCheckCardBirthDay,            gen::kContinueMacroWhenLoop,
    gen::kGeldkartePassword,        gen::kOnlyScreensWithPlu,           gen::kPluStatusForQuveloxCondiment,
    gen::kPluStatusForQuveloxCookLink, gen::kUseSmartCardGroups,        tax::kNoFoodStampIndicator,
    timekeep::kEmployeeTimeInOut,   timekeep::kEnforceOutForBreak,      train::kAllowRearDisplay,
};

bool SamePlace(const Place& a, const Place& b) {
  if (a.index() != b.index()) return false;
  if (auto* x = std::get_if<OptBit>(&a)) {
    const OptBit& y = std::get<OptBit>(b);
    return x->file == y.file && x->byte == y.byte && x->mask == y.mask;
  }
  const OptBcd& x = std::holds_alternative<OptBcd>(a) ? std::get<OptBcd>(a) : std::get<EmpNo>(a).place;
  const OptBcd& y = std::holds_alternative<OptBcd>(b) ? std::get<OptBcd>(b) : std::get<EmpNo>(b).place;
  return x.file == y.file && x.byte == y.byte;
}

std::string Tag(int item, int pages) {
  const int p = pages > 1 ? (item - 1) / 10 : 0;
  const int r = pages > 1 ? (item - 1) % 10 : item - 1;
  return std::to_string(p + 1) + char('a' + r);
}

class SysOptTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    alloc_para* a = MemAllocRec();
    ASSERT_NE(a, nullptr);
    saved_employees_ = a->uwEmployees;
    SetEmployees(150);
    bridge_.TakeLines();
  }
  void TearDown() override {
    SetEmployees(saved_employees_);
    DialogTest::TearDown();
  }
  static void SetEmployees(uint16_t n) {
    alloc_para a = *MemAllocRec();
    a.uwEmployees = n;
    StoreMemAllocRec(a);
  }
  static uint8_t* Rec(uint16_t menu) { return FileAddr(SysOptRecordFile(SysOptGroupCode(menu))); }
  static int RecSize(uint16_t menu) { return paxFileTab[SysOptRecordFile(SysOptGroupCode(menu))].size; }

  // Opens the editor of `menu`, runs `act` on it, then leaves it by DONE.
  void Edit(uint16_t menu, const std::function<void(P_SysOptDlg&)>& act) {
    P_SysOptDlg dlg(nullptr, menu);
    dlg.SysOpt_win_create();
    Run(dlg, [&] {
      act(dlg);
      Key(&dlg, 1037);
    });
  }
  static QPushButton* Button(P_SysOptDlg& d, int item, bool toggle) {
    const PgmDesc* desc = SysOptDesc(d.menuIndex());
    const std::string name = std::string(toggle ? "SysOpt_YN_" : "SysOpt_Btn_") + Tag(item, desc->pages);
    return d.findChild<QPushButton*>(QString::fromStdString(name));
  }
  static void Click(QPushButton* b) {
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }

  uint16_t saved_employees_ = 0;
};

// The bytes of a place, and the bits of them it owns.
struct Span {
  int byte, bytes;
  uint8_t mask;  // of a single byte; 0xFF for whole bytes
};
Span SpanOf(const Place& p) {
  if (auto* b = std::get_if<OptBit>(&p)) return {b->byte, 1, uint8_t(b->Max() << b->Shift())};
  const OptBcd& n = std::holds_alternative<OptBcd>(p) ? std::get<OptBcd>(p) : std::get<EmpNo>(p).place;
  return {n.byte, n.Bytes(), 0xFF};
}

long ReadPlace(const Place& p) {
  if (auto* b = std::get_if<OptBit>(&p)) return Opt(*b);
  if (auto* n = std::get_if<OptBcd>(&p)) return OptBcdValue(*n);
  return OptEmployeeNo(std::get<EmpNo>(p).place);
}

std::string WithDecimals(long v, int decimals) {
  std::string s = std::to_string(v);
  if (decimals == 0) return s;
  while (int(s.size()) <= decimals) s.insert(0, "0");
  s.insert(s.size() - size_t(decimals), ".");
  return s;
}

TEST_F(SysOptTest, EveryOptionLandsInItsOwnBitsAndReadsBackByName) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE("menu " + std::to_string(c.menu) + " item " + std::to_string(c.item));
    const PgmDesc* desc = SysOptDesc(c.menu);
    ASSERT_LT(c.item, desc->items);
    const PgmItem& it = desc->item[c.item];
    uint8_t* rec = Rec(c.menu);
    const int size = RecSize(c.menu);
    // A pattern of set and clear bits, and digits in every BCD place.
    for (int i = 0; i < size; ++i) rec[i] = uint8_t(0x52 + 3 * i) & 0x77;
    const Span span = SpanOf(c.place);
    ASSERT_EQ(span.byte, it.offset);
    const long before = ReadPlace(c.place);
    long want = 0;
    const bool toggle = it.kind == kPgmYesNo;
    if (toggle) {
      want = before ? 0 : 1;
    } else if (it.kind == kPgmChoice) {
      want = before == it.size - 1 ? 0 : it.size - 1;
      bridge_.QueueAnswer(std::to_string(want));
    } else if (it.kind >= kPgmBits1 && it.kind <= kPgmBits5) {
      want = before == long(it.maximum) ? 1 : long(it.maximum);
      bridge_.QueueAnswer(std::to_string(want));
    } else if (it.size == kPgmRecordNumber) {
      want = before == 123 ? 149 : 123;
      bridge_.QueueAnswer(std::to_string(want));
    } else {
      const int decimals = it.kind == kPgmAmount ? Opt(smode::kDecimalPosition) : it.width;
      long top = it.maximum;
      if (top == 0) {
        top = 1;
        for (int d = 0; d < it.size; ++d) top *= 10;
        top -= 3;
      }
      want = before == top ? (it.minimum ? long(it.minimum) : 1) : top;
      bridge_.QueueAnswer(WithDecimals(want, decimals));
    }
    std::vector<uint8_t> was(rec, rec + size);
    Edit(c.menu, [&](P_SysOptDlg& d) { Click(Button(d, c.item, toggle)); });
    EXPECT_EQ(ReadPlace(c.place), want);
    for (int i = 0; i < size; ++i) {
      const bool in = i >= span.byte && i < span.byte + span.bytes;
      const uint8_t keep = in ? uint8_t(~span.mask) : 0xFF;
      EXPECT_EQ(rec[i] & keep, was[size_t(i)] & keep) << "byte " << i;
    }
  }
}

TEST_F(SysOptTest, OptionsReadNowhereAreItemsOfTheEditor) {
  for (const Place& p : kReadNowhere) {
    bool found = false;
    for (const Case& c : Cases()) found |= SamePlace(c.place, p);
    EXPECT_TRUE(found) << "byte " << SpanOf(p).byte;
  }
}

TEST_F(SysOptTest, HashOptionsOpenOverTheGeneralOptionsAndHandTheCursorBack) {
  uint8_t* rec = Rec(1);
  rec[3] = 0x80;  // "8.  ACTIVATE ROUNDING ON CASH" set, no hash option
  rec[0] = 0;
  P_SysOptDlg dlg(nullptr, 1);
  dlg.SysOpt_win_create();
  bool hash_seen = false;
  Run(dlg, [&] {
    // Item 12, "7.  HASH OPTIONS", on page 2 row b.
    QPushButton* hash = Button(dlg, 12, false);
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ(hash->text(), "HASH OPTIONS");
    QTimer::singleShot(0, [&] {
      auto* inner = qobject_cast<P_SysOptDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(inner, nullptr);
      hash_seen = inner != &dlg && inner->menuIndex() == kMenuHash;
      EXPECT_EQ(inner->findChild<QLabel*>("SysOpt_Label")->text(), "HASH OPTIONS");
      Click(Button(*inner, 11, true));  // "ADJUSTS INVENTORY"
      Key(inner, Qt::Key_Escape);
    });
    Click(hash);
    // Back in the general options: a toggle there writes the general record.
    Click(Button(dlg, 2, true));  // "      NEGATIVE SALES"
    Key(&dlg, 1037);
  });
  EXPECT_TRUE(hash_seen);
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
  Edit(1, [&](P_SysOptDlg& d) { Click(Button(d, 45, false)); });
  EXPECT_EQ(rec[59], 0x15);
  // "11. GLOBAL ENTRY LIMIT" takes 0..7: 5 sets 0x02 and 0x08 of byte 4.
  rec[4] = 0xF1;
  bridge_.QueueAnswer("8");
  bridge_.QueueAnswer("5");
  Edit(1, [&](P_SysOptDlg& d) { Click(Button(d, 16, false)); });
  EXPECT_EQ(rec[4], (0xF1 & ~0x0E) | 0x0A);
  // "3.  DEFAULT DESTINATION": DESTINATION10 is the plain number 10.
  bridge_.QueueAnswer("DESTINATION10");
  Edit(1, [&](P_SysOptDlg& d) { Click(Button(d, 8, false)); });
  EXPECT_EQ(rec[111], 10);
  // A cancelled entry changes nothing.
  const std::vector<uint8_t> was(rec, rec + RecSize(1));
  bridge_.QueueAnswer("cancel");
  Edit(1, [&](P_SysOptDlg& d) { Click(Button(d, 45, false)); });
  EXPECT_EQ(std::vector<uint8_t>(rec, rec + RecSize(1)), was);
}

TEST_F(SysOptTest, PasswordIsMaskedAndKeptApartFromTheStockOptions) {
  uint8_t* rec = Rec(1);
  rec[63] = 0x03;  // "62." and "63." both YES
  bridge_.QueueAnswer("987654");
  std::string shown;
  Edit(1, [&](P_SysOptDlg& d) {
    Click(Button(d, 54, false));
    shown = Button(d, 54, false)->text().toStdString();
  });
  EXPECT_EQ(OptBcdValue(gen::kGeldkartePassword), 987654);
  EXPECT_EQ(rec[63], 0x03);
  EXPECT_EQ(shown, "******");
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
  rec[13] = 0x01;
  rec[14] = 0x23;
  bridge_.QueueAnswer("51");
  bridge_.QueueAnswer("42");
  Edit(1, [&](P_SysOptDlg& d) { Click(Button(d, 31, false)); });
  EXPECT_EQ(rec[13], 0x00);
  EXPECT_EQ(rec[14], 0x42);
  EXPECT_EQ(OptEmployeeNo(gen::kEmployeeKey[0]), 42);
  // No employees: the entry is refused with a box and nothing changes.
  SetEmployees(0);
  bridge_.TakeLines();
  Edit(1, [&](P_SysOptDlg& d) { Click(Button(d, 31, false)); });
  EXPECT_EQ(rec[14], 0x42);
  bool refused = false;
  for (const std::string& l : bridge_.TakeLines()) {
    EXPECT_EQ(l.rfind("num ", 0), std::string::npos) << l;
    refused |= l.find("-86") != std::string::npos;
  }
  EXPECT_TRUE(refused);
}

TEST_F(SysOptTest, LeavingTheDrawerOptionsArmsTheAlarmHoweverTheEditorIsLeft) {
  SetOptBcd(drawer::kOpenAlarmTime, 20);
  SetOpt(drawer::kActivateOpenAlarm, 0);
  ubTimerJob = 0;
  const std::vector<std::function<void(P_SysOptDlg&)>> leave = {
      [](P_SysOptDlg& d) { Key(&d, 1037); },
      [](P_SysOptDlg& d) { Key(&d, Qt::Key_Escape); },
      [](P_SysOptDlg& d) { Click(d.findChild<QPushButton*>("SysOpt_Close")); },
  };
  for (const auto& how : leave) {
    ubTimerJob = 0;
    P_SysOptDlg dlg(nullptr, 3);
    dlg.SysOpt_win_create();
    Run(dlg, [&] {
      Click(Button(dlg, 5, true));  // "5.  ACTIVATE OPEN DRAWER ALARM" on
      how(dlg);
    });
    EXPECT_TRUE(ubTimerJob & 0x08);
    SetOpt(drawer::kActivateOpenAlarm, 0);
  }
  // Another group leaves the alarm alone.
  ubTimerJob = 0x08;
  Edit(2, [](P_SysOptDlg&) {});
  EXPECT_TRUE(ubTimerJob & 0x08);
  ubTimerJob = 0;
}

TEST_F(SysOptTest, LeavingTheLevelOptionsSetsTheDefaultPriceLevelAndScreen) {
  SetOptBcd(level::kDefaultPriceLevel, 1);
  SetOptBcd(level::kDefaultScreen, 0);
  ctx_->ubPriceLevel = 1;
  ctx_->aswFuncList[0] = 7;
  bridge_.QueueAnswer("3");
  bridge_.QueueAnswer("200");
  Edit(5, [&](P_SysOptDlg& d) {
    Click(Button(d, 1, false));
    Click(Button(d, 9, false));
  });
  EXPECT_EQ(ctx_->ubPriceLevel, 3);
  EXPECT_EQ(ctx_->aswFuncList[0], 200);
  EXPECT_EQ(Rec(5)[5], 0x02);
  EXPECT_EQ(Rec(5)[6], 0x00);
  // Changed and changed back: the context keeps its level.
  ctx_->ubPriceLevel = 4;
  bridge_.QueueAnswer("5");
  bridge_.QueueAnswer("3");
  Edit(5, [&](P_SysOptDlg& d) {
    Click(Button(d, 1, false));
    Click(Button(d, 1, false));
  });
  EXPECT_EQ(ctx_->ubPriceLevel, 4);
}

}  // namespace

namespace {

TEST_F(SysOptTest, JournalOptionsRepeatTheirHeadingAndHidePointsPayment) {
  P_SysOptDlg dlg(nullptr, 13);
  dlg.SysOpt_win_create();
  EXPECT_EQ(dlg.findChild<QLabel*>("SysOpt_Lbl_1d")->text(), "4.  SEND TO ELECTRONIC JOURNAL:");
  EXPECT_EQ(dlg.findChild<QLabel*>("SysOpt_Lbl_2a")->text(), "4.  SEND TO ELECTRONIC JOURNAL:");
  EXPECT_EQ(dlg.findChild<QLabel*>("SysOpt_Lbl_2j"), nullptr);
  EXPECT_EQ(dlg.findChild<QLabel*>("SysOpt_Lbl_3a")->text(), "5.  SEND TO DETAIL:");
}

}  // namespace
