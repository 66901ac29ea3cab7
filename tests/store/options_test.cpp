/*
 * Checks how programmed options are read from and written to the bytes of their option records.
 * Descriptors name a file, a byte and a format, and the accessors turn them into flags, small
 * numbers, BCD numbers, 16-bit words, text or raw bytes. The tests use those accessors on one side
 * and look at the stored bytes through Byte on the other, so an error shared by reading and
 * writing still shows. They start from the defaults that the fixture loads, and some alter the
 * shared file table or allocation record directly and put it back.
 */
#include "store/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/store_fixture.h"

namespace {

using OptionsTest = StoreTest;

// Gives a reference into the option record itself, so a test can plant values the setters would
// refuse. There is no check of any kind: the file must be allocated and the byte inside its
// record.
uint8_t& Byte(int file, int byte) { return FileAddr(file)[byte]; }

// The name is printed when a row fails, since the descriptor alone would not tell which option was
// wrong.
struct BitCase {
  const char* name;
  OptBit opt;
  int want;
};

struct BcdCase {
  const char* name;
  OptBcd opt;
  // BCD fields reach ten digits, as in check number 9876543210, which is more than 32 bits can
  // hold.
  long want;
};

TEST_F(OptionsTest, FirstStartDefaults) {
  // Not all of these are switches: some fields are several bits wide, which is why 2 appears as an
  // expected value. Rows that expect 0 matter too, as they catch a default that sets a bit too
  // many.
  const BitCase bits[] = {
      {"gen ConsolidateLikeItems", gen::kConsolidateLikeItems, 1},
      {"gen AllowPluPresetOverride", gen::kAllowPluPresetOverride, 1},
      {"gen AllowPluCopyByRange", gen::kAllowPluCopyByRange, 1},
      {"gen AllowPostTendering", gen::kAllowPostTendering, 1},
      {"gen ErrorBuzzerIsSpot", gen::kErrorBuzzerIsSpot, 1},
      {"gen ReceiptStatusOnDisplay", gen::kReceiptStatusOnDisplay, 1},
      {"gen AllowSalesForZeroStock", gen::kAllowSalesForZeroStock, 1},
      {"gen AllowSalesUnderMinStock", gen::kAllowSalesUnderMinStock, 1},
      {"gen DeactivateVoidMode", gen::kDeactivateVoidMode, 0},
      {"gen AllowClerkInterrupt", gen::kAllowClerkInterrupt, 0},
      {"gen EmployeeSignOn", gen::kEmployeeSignOn, 0},
      {"tax PrintTaxAtTender", tax::kPrintTaxAtTender, 1},
      {"tax PrintVatSeparately", tax::kPrintVatSeparately, 0},
      {"drawer AllowSalesWithDrawerOpen", drawer::kAllowSalesWithDrawerOpen, 1},
      {"drawer OpenDuringXReports", drawer::kOpenDuringXReports, 1},
      {"drawer OpenDuringZReports", drawer::kOpenDuringZReports, 1},
      {"drawer ActivateOpenAlarm", drawer::kActivateOpenAlarm, 0},
      {"train PrintTraining", train::kPrintTraining, 1},
      {"train OpenDrawer", train::kOpenDrawer, 0},
      {"level PluModKeys (ITEM POPUP)", level::kPluModKeys, 2},
      {"level PriceLevel", level::kPriceLevel, 0},
      {"level DefaultScreenLevel", level::kDefaultScreenLevel, 1},
      {"level ApplyModifierToCodeEntry", level::kApplyModifierToCodeEntry, 1},
      {"track PrintGuestCheck", track::kPrintGuestCheck, 1},
      {"track SelectHeldItemsOnRecall", track::kSelectHeldItemsOnRecall, 1},
      {"track WarnHeldItemsAtFinalize", track::kWarnHeldItemsAtFinalize, 1},
      {"kpkv PrintOrderNo", kpkv::kPrintOrderNo, 1},
      {"kpkv SortByKpGroup", kpkv::kSortByKpGroup, 1},
      {"valid AllowMultipleValidations", valid::kAllowMultipleValidations, 1},
      {"valid PrintValidationMessage", valid::kPrintValidationMessage, 1},
      {"print RcptEmployeeName", print::kRcptEmployeeName, 1},
      {"print RcptConsecutiveNo", print::kRcptConsecutiveNo, 1},
      {"print RcptItemsByGroup", print::kRcptItemsByGroup, 0},
      {"print RcptDate", print::kRcptDate, 1},
      {"print RcptTime", print::kRcptTime, 1},
      {"print RcptPreamble", print::kRcptPreamble, 1},
      {"print RcptSeatNo", print::kRcptSeatNo, 1},
      {"print RcptOnClockInOut", print::kRcptOnClockInOut, 1},
      {"print ResetPrevItemCounter", print::kResetPrevItemCounter, 1},
      {"print PrintTender", print::kPrintTender, 1},
      {"print RcptAfterClockEdit", print::kRcptAfterClockEdit, 1},
      {"print RcptAutomatically", print::kRcptAutomatically, 1},
      {"print AllowMultipleReceipts", print::kAllowMultipleReceipts, 1},
      {"print DatePrint (DDMMYY)", print::kDatePrint, 1},
      {"print GuestCheckPreamble (GUEST CHECK LOGO)", print::kGuestCheckPreamble, 1},
      {"rptprt ZeroSkipFinancial", rptprt::kZeroSkipFinancial, 1},
      {"rptprt ZeroSkipAllOther", rptprt::kZeroSkipAllOther, 1},
      {"rptprt PrintHashSymbol", rptprt::kPrintHashSymbol, 0},
      {"rptprt PrintGrandTotal", rptprt::kPrintGrandTotal, 1},
      {"rptprt PrintNegativeItem", rptprt::kPrintNegativeItem, 1},
      {"report OnlyItemsWithActualInv", report::kOnlyItemsWithActualInv, 1},
      {"report TimeKeepingMinutes", report::kTimeKeepingMinutes, 1},
      {"report AllowZOfOpenCheck", report::kAllowZOfOpenCheck, 1},
      {"report VoidModeAddsToGrand", report::kVoidModeAddsToGrand, 1},
      {"timekeep EnforceOutForBreak", timekeep::kEnforceOutForBreak, 1},
      {"timekeep EmployeeTimeInOut (CLOCK IN CODE)", timekeep::kEmployeeTimeInOut, 1},
      {"timekeep OvertimePerWeek", timekeep::kOvertimePerWeek, 0},
      {"journal DetailReports", journal::kDetailReports, 1},
      {"journal DetailProgramScans", journal::kDetailProgramScans, 1},
      {"journal ActivateEj", journal::kActivateEj, 0},
      {"smode DecimalPosition", smode::kDecimalPosition, 2},
      {"smode DisplayPrinterError", smode::kDisplayPrinterError, 1},
      {"smode UseGraphicTable", smode::kUseGraphicTable, 0},
      {"smode DrawerOpenCount", smode::kDrawerOpenCount, 1},
      {"smode SalesArea", smode::kSalesArea, 0},
  };
  for (const BitCase& c : bits) EXPECT_EQ(Opt(c.opt), c.want) << c.name;

  // The first three rounding rows cover the digits 0 to 9 without a gap: 0 to 2 with value 0, 3 to
  // 7 with value 5, and 8 to 9 with value 10. The fourth row ends at 0.
  const BcdCase numbers[] = {
      {"gen DirectMultMaxDigit", gen::kDirectMultMaxDigit, 5},
      {"gen ScreenSaverMinutes", gen::kScreenSaverMinutes, 10},
      {"gen RoundingStart 1", gen::kRoundingStart[0], 0},
      {"gen RoundingEnd 1", gen::kRoundingEnd[0], 2},
      {"gen RoundingValue 1", gen::kRoundingValue[0], 0},
      {"gen RoundingStart 2", gen::kRoundingStart[1], 3},
      {"gen RoundingEnd 2", gen::kRoundingEnd[1], 7},
      {"gen RoundingValue 2", gen::kRoundingValue[1], 5},
      {"gen RoundingStart 3", gen::kRoundingStart[2], 8},
      {"gen RoundingEnd 3", gen::kRoundingEnd[2], 9},
      {"gen RoundingValue 3", gen::kRoundingValue[2], 10},
      {"gen RoundingEnd 4", gen::kRoundingEnd[3], 0},
      {"drawer OpenAlarmTime", drawer::kOpenAlarmTime, 30},
      {"drawer CidAmountLimit", drawer::kCidAmountLimit, 0},
      {"level DefaultPriceLevel", level::kDefaultPriceLevel, 1},
      {"level DefaultKeyboardLevel", level::kDefaultKeyboardLevel, 1},
      {"level DefaultScreen", level::kDefaultScreen, 0},
      {"track StartingCheck 1", track::kStartingCheck[0], 1},
      {"track StartingCheck 4", track::kStartingCheck[3], 1},
      {"track CheckLimit 1", track::kCheckLimit[0], 0},
      {"report DefaultShiftLevel", report::kDefaultShiftLevel, 1},
      {"timekeep OvertimeHours", timekeep::kOvertimeHours, 8},
      {"timekeep OvertimeFactor", timekeep::kOvertimeFactor, 15},
      {"smode SystemClerkPassword", smode::kSystemClerkPassword, 8461},
      {"smode FtpPort", smode::kFtpPort, 21},
      {"smode XPassword", smode::kXPassword, 0},
      {"smode ClerkInterruptRegister", smode::kClerkInterruptRegister, 0},
  };
  for (const BcdCase& c : numbers) EXPECT_EQ(OptBcdValue(c.opt), c.want) << c.name;

  // Keys EMPLOYEE1..10 are linked to employees 1..5 of the default allocation.
  ASSERT_EQ(int(MemAllocRec()->uwEmployees), 5);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(OptEmployeeNo(gen::kEmployeeKey[n - 1]), n <= 5 ? n : 0) << "key " << n;

  EXPECT_EQ(OptU16Value(smode::kDrawerOpenTime), 200);
  EXPECT_EQ(OptU16Value(smode::kDrawerOpenDelay), 100);
  EXPECT_EQ(OptString(print::kHomeCurrencySymbol), "$");
  for (const OptChars& c : print::kConvCurrencySymbol) EXPECT_EQ(OptString(c), "@");
  EXPECT_EQ(OptString(smode::kStoreName), "");
  uint8_t ip[4];
  // The return value is the number of bytes copied, and the bytes come in the order in which the
  // address is written.
  EXPECT_EQ(OptBytes(print::kNetPrinterAddress[6], ip), 4);
  EXPECT_EQ(std::vector<uint8_t>(ip, ip + 4), (std::vector<uint8_t>{192, 168, 0, 0}));
}

// Every value of a multi-bit field comes back, and the other bits of its
// byte keep their values whatever they are.
TEST_F(OptionsTest, MultiBitFieldsRoundTripAndKeepNeighbours) {
  const OptBit fields[] = {
      gen::kRoundingOnPercent, gen::kRoundingOnSplitPrice, gen::kGlobalEntryLimit, gen::kEmployeeSignOn,
      gen::kPoleDisplayMessage, gen::kPoleMessageDirection, gen::kStockLinkPluOnPluPgm, gen::kDefaultDestination,
      tax::kTaxRoundingFactor, level::kPriceLevel, level::kPluModKeys, level::kKeyboardLevel,
      track::kResetCheck[0], track::kResetCheck[1], track::kResetCheck[2], track::kResetCheck[3],
      valid::kValidationPort, print::kDatePrint, print::kGuestCheckPreamble, timekeep::kEmployeeTimeInOut,
      smode::kDecimalPosition, smode::kDefaultFloor, smode::kDrawerOpenCount, smode::kSalesArea,
  };
  for (const OptBit& f : fields) {
    // Mask of the field within its byte. For kDatePrint, with a maximum of 3 and a shift of 2, it
    // is 3 << 2 = 0x0C.
    const int field = f.Max() << f.Shift();
    // On 0xFF, writing 0 shows whether old field bits are cleared before the new ones go in; on
    // 0x00, a stray bit set next to the field shows. 0xA5 mixes both.
    for (uint8_t background : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0xA5)}) {
      Byte(f.file, f.byte) = background;
      // The byte is not reset between values, so each write also has to replace the value before
      // it completely.
      for (int v = 0; v <= f.Max(); ++v) {
        ASSERT_EQ(SetOpt(f, v), 0);
        EXPECT_EQ(Opt(f), v) << "file " << int(f.file) << " byte " << f.byte;
        EXPECT_EQ(Byte(f.file, f.byte) & ~field, background & ~field) << "file " << int(f.file) << " byte " << f.byte;
      }
    }
  }
}

// A round trip alone would pass if reading and writing used the same wrong shift. Comparing the
// stored byte pins the position: 5 in kDrawerOpenCount must become 5 << 2 = 0x14.
TEST_F(OptionsTest, BitFieldsSitWhereTheProgrammingPutsThem) {
  struct Case {
    OptBit opt;
    int value;
    uint8_t field_bits;  // the bits of the byte that the value sets
  };
  const Case cases[] = {
      {gen::kGlobalEntryLimit, 5, 0x0A},    // 0x02 and 0x08 set, 0x04 clear
      {gen::kEmployeeSignOn, 3, 0x60},      // FINGERPRINT: 0x20 and 0x40 set, 0x80 clear
      {print::kDatePrint, 2, 0x08},         // YYMMDD
      {level::kPluModKeys, 2, 0x04},        // ITEM POPUP
      {timekeep::kEmployeeTimeInOut, 2, 0x20},  // FINGERPRINT
      {valid::kValidationPort, 12, 0x0C},
      {gen::kDefaultDestination, 10, 0x0A},  // a plain number
      {smode::kDrawerOpenCount, 5, 0x14},
  };
  for (const Case& c : cases) {
    // With the rest of the byte at 0, the whole byte can be compared with the field's bits.
    Byte(c.opt.file, c.opt.byte) = 0;
    ASSERT_EQ(SetOpt(c.opt, c.value), 0);
    EXPECT_EQ(Byte(c.opt.file, c.opt.byte), c.field_bits) << "file " << int(c.opt.file) << " byte " << c.opt.byte;
  }
}

TEST_F(OptionsTest, SetOptRefusesValuesOutsideTheField) {
  // The date field occupies bits 2 and 3 here. A value of 4 would spill into bit 4 and -1 would
  // set every bit, so both must be refused with the byte still at 0x87.
  Byte(11, 3) = 0x87;
  EXPECT_EQ(SetOpt(print::kDatePrint, 4), -51);
  EXPECT_EQ(SetOpt(print::kDatePrint, -1), -51);
  EXPECT_EQ(SetOpt(gen::kConsolidateLikeItems, 2), -51);
  EXPECT_EQ(Byte(11, 3), 0x87);
}

TEST_F(OptionsTest, BcdFieldsAreRightAlignedAndWrittenWhole) {
  uint8_t* track = FileAddr(F_TRACK_OPT);
  // Fills the four starting check numbers, 5 bytes each, with a pattern. Writing the second one
  // may change only bytes 9 to 13 of the record, so a write that is too long or misplaced damages
  // the pattern.
  std::memset(track + 4, 0x11, 20);
  ASSERT_EQ(SetOptBcd(track::kStartingCheck[1], 9876543210L), 0);
  EXPECT_EQ(OptBcdValue(track::kStartingCheck[1]), 9876543210L);
  const uint8_t want[20] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x98, 0x76, 0x54, 0x32, 0x10,
                            0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  EXPECT_EQ(std::memcmp(track + 4, want, sizeof want), 0);

  // An odd digit count leaves the first half-byte 0.
  ASSERT_EQ(SetOptBcd(level::kDefaultScreen, 200), 0);
  EXPECT_EQ(Byte(F_LEVEL_OPT, 5), 0x02);
  EXPECT_EQ(Byte(F_LEVEL_OPT, 6), 0x00);
  ASSERT_EQ(SetOptBcd(timekeep::kTipReportingPercent, 25000), 0);
  EXPECT_EQ(Byte(F_TIMEKEEP_OPT, 3), 0x02);
  EXPECT_EQ(Byte(F_TIMEKEEP_OPT, 4), 0x50);
  EXPECT_EQ(Byte(F_TIMEKEEP_OPT, 5), 0x00);

  // Too many digits or a negative number change nothing.
  EXPECT_EQ(SetOptBcd(level::kDefaultScreen, 1000), -51);
  EXPECT_EQ(SetOptBcd(level::kDefaultScreen, -1), -51);
  EXPECT_EQ(OptBcdValue(level::kDefaultScreen), 200);

  // A nibble that is no digit is reported, not read as a number.
  Byte(F_DRAWER_OPT, 6) = 0x3A;
  EXPECT_EQ(OptBcdValue(drawer::kOpenAlarmTime), -4);
}

// A programmed time reads inside the range its programming allows; a BCD
// field whose nibbles are no digits reads as the low end (off, for the times
// where 0 is off).
TEST_F(OptionsTest, ProgrammedTimesReadInsideTheirRange) {
  // Stores a word low byte first, bypassing the setters so that values outside the range can be
  // planted.
  auto u16 = [](const OptU16& o, int v) {
    Byte(o.file, o.byte) = uint8_t(v);
    Byte(o.file, o.byte + 1) = uint8_t(v >> 8);
  };
  // Both options get the same word but have different limits, 100 to 500 and 100 to 1000: 501 is
  // cut to 500 for the first and kept for the second. 0xFFFF must count as 65535; read as -1 it
  // would end up at the low limit.
  const struct {
    int stored;
    long width, delay;
  } words[] = {{0, 100, 100}, {99, 100, 100}, {200, 200, 200}, {501, 500, 501}, {1001, 500, 1000},
               {0xFFFF, 500, 1000}};
  for (const auto& w : words) {
    u16(smode::kDrawerOpenTime, w.stored);
    u16(smode::kDrawerOpenDelay, w.stored);
    EXPECT_EQ(OptTime(smode::kDrawerOpenTime, smode::kDrawerOpenTimeRange), w.width) << w.stored;
    EXPECT_EQ(OptTime(smode::kDrawerOpenDelay, smode::kDrawerOpenDelayRange), w.delay) << w.stored;
  }
  ASSERT_EQ(SetOptBcd(drawer::kOpenAlarmTime, 999), 0);
  EXPECT_EQ(OptTime(drawer::kOpenAlarmTime, drawer::kOpenAlarmRange), 999);
  // The field spans bytes 5 and 6, so spoiling the first is enough. OptBcdValue reports such a
  // field as an error, while OptTime has to give a usable time, here 0.
  Byte(F_DRAWER_OPT, 5) = 0xFF;
  EXPECT_EQ(OptTime(drawer::kOpenAlarmTime, drawer::kOpenAlarmRange), 0);
  // A one-byte field: 0x9F has a bad low digit and reads as 0, while 0x99 is the largest valid
  // value and reads as 99.
  Byte(F_GENERAL_OPT, 59) = 0x9F;
  EXPECT_EQ(OptTime(gen::kScreenSaverMinutes, gen::kScreenSaverRange), 0);
  Byte(F_GENERAL_OPT, 59) = 0x99;
  EXPECT_EQ(OptTime(gen::kScreenSaverMinutes, gen::kScreenSaverRange), 99);
  Byte(F_TRACK_OPT, 49) = 0xA0;
  EXPECT_EQ(OptTime(track::kWaitingTimeForOrder, track::kWaitingTimeRange), 0);
}

TEST_F(OptionsTest, EmployeeNumbersUseTheSecondByteUnlessEmployeesNeedThreeDigits) {
  alloc_para* a = MemAllocRec();
  // The employee count is changed directly in the stored record, with no new layout, so it is
  // saved here and put back at the end.
  const uint16_t employees = a->uwEmployees;
  Byte(F_GENERAL_OPT, 13) = 0x01;
  Byte(F_GENERAL_OPT, 14) = 0x23;
  Byte(F_TRAIN_OPT, 3) = 0x01;
  Byte(F_TRAIN_OPT, 4) = 0x50;
  a->uwEmployees = 99;
  // The bytes 01 23 read as 23 while two digits are enough for the 99 employees, and as 123 once
  // there are 150. The first byte must be ignored in the first case even though it is not 0.
  EXPECT_EQ(OptEmployeeNo(gen::kEmployeeKey[0]), 23);
  EXPECT_EQ(OptEmployeeNo(train::kEmployeeFile), 50);
  a->uwEmployees = 150;
  EXPECT_EQ(OptEmployeeNo(gen::kEmployeeKey[0]), 123);
  EXPECT_EQ(OptEmployeeNo(train::kEmployeeFile), 150);
  a->uwEmployees = employees;
}

TEST_F(OptionsTest, TextFieldsWithoutTerminatorAndTheMovedPassword) {
  // Three letters fill the field and leave no room for a terminating zero. Reading has to stop at
  // the field's width, or it would run on into the currency symbols that follow.
  std::memcpy(FileAddr(F_PRINT_OPT) + 6, "EUR", 3);
  EXPECT_EQ(OptString(print::kHomeCurrencySymbol), "EUR");
  EXPECT_EQ(OptString(print::kConvCurrencySymbol[0]), "@");

  // The password lies apart from the stock options that share byte 63.
  ASSERT_EQ(SetOptBcd(gen::kGeldkartePassword, 999999), 0);
  EXPECT_EQ(OptBcdValue(gen::kGeldkartePassword), 999999);
  EXPECT_EQ(Opt(gen::kAllowSalesForZeroStock), 1);
  EXPECT_EQ(Opt(gen::kAllowSalesUnderMinStock), 1);
  // The same separation in the other direction: changing the stock option may not disturb the
  // password.
  ASSERT_EQ(SetOpt(gen::kAllowSalesForZeroStock, 0), 0);
  EXPECT_EQ(OptBcdValue(gen::kGeldkartePassword), 999999);
}

TEST_F(OptionsTest, UnallocatedRecordReadsZeroAndRefusesWrites) {
  file_entry& e = paxFileTab[F_TAX_OPT];
  // The whole entry is saved because the file table is shared with the rest of the program. A max
  // of 0 is what makes the record count as unallocated.
  const file_entry saved = e;
  e.max = 0;
  EXPECT_EQ(Opt(tax::kPrintTaxAtTender), 0);
  EXPECT_EQ(SetOpt(tax::kPrintTaxAtTender, 1), -69);
  e = saved;
  paxFileTab[F_SMODE_OPT].max = 0;
  EXPECT_EQ(OptBcdValue(smode::kSystemClerkPassword), 0);
  EXPECT_EQ(SetOptBcd(smode::kSystemClerkPassword, 1), -69);
  EXPECT_EQ(OptU16Value(smode::kDrawerOpenTime), 0);
  EXPECT_EQ(OptString(smode::kStoreName), "");
  // Non-zero bytes in the buffer show that OptBytes clears it even when it returns 0, so a caller
  // that ignores the count gets zeros and not leftovers.
  uint8_t ip[4] = {1, 2, 3, 4};
  EXPECT_EQ(OptBytes(smode::kIpAddress, ip), 0);
  EXPECT_EQ(ip[0] | ip[1] | ip[2] | ip[3], 0);
  paxFileTab[F_SMODE_OPT].max = 1;
  // Only max was changed, so the record's contents were there all along. Reading 8461 again also
  // proves that the refused write of 1 did not reach them.
  EXPECT_EQ(OptBcdValue(smode::kSystemClerkPassword), 8461);
}

}  // namespace
