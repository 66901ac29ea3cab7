// The receipt frame: consecutive number and its printed form, date and
// trailer lines, the header and trailer on paper and in the electronic
// journal, training and waste marks, issuing a receipt, the employee's
// buffered receipt and the bottle-return voucher.
#include <bitset>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/print_fixture.h"
#include "engine/core/engine_state.h"
#include "engine/itemz_fixture.h"
#include "engine/sale/plu_reg.h"
#include "engine/tender/journal.h"
#include "engine/tender/receipt.h"
#include "platform/clock.h"
#include "store/employee_rec.h"
#include "store/func_key.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/reg_num.h"
#include "store/sysvars.h"
#include "store/tender_data.h"
#include "support/devices/paper.h"

namespace {

// Checks receipt output by running the print calls on a test context and comparing what reaches
// the paper of port 13, the returned lines and the journal records. The base set-up switches the
// optional parts off, so a test turns on just what it examines. A full job runs in order: open,
// header, trailer, close, with one line counter passed through. The consecutive number, the count
// of printed receipts and the reprint buffer live in the shared context and carry over from one
// call to the next within a test.
constexpr std::string_view kEnd = "\n\n\n\n=== CUT ===\n";  // the port's feed after, then the cut

// Expected text lines are 40 columns wide. The resize also cuts a longer string, so an expectation
// over 40 columns would lose its end without notice.
std::string Pad(std::string s) {
  s.resize(40, ' ');
  return s;
}

class ReceiptTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    alloc_para a = *MemAllocRec();
    // Ten employees cover numbers 3 and 7 used below and leave 60000 out of range. The journal
    // lines must be allocated here too, before the journal test writes its six records.
    a.uwEmployees = 10;
    a.ulEjLines = 50;
    ASSERT_GE(Apply(a), 0);
    // A bare frame: each test switches on what it looks at.
    for (const OptBit& o : {print::kRcptDate, print::kRcptTime, print::kRcptConsecutiveNo, print::kRcptEmployeeName,
                            print::kRcptPreamble, print::kRandomTransNo})
      ASSERT_EQ(SetOpt(o, 0), 0);
    for (const OptBcd& o : {print::kReceiptFeedLines, print::kLinesAfterPreamble, print::kLinesBeforePostamble,
                            print::kPreLogoReceipt, print::kPostLogoReceipt})
      ASSERT_EQ(SetOptBcd(o, 0), 0);
    // The count of printed receipts must start at zero, because IncConsNo leaves the number alone
    // once it is above zero.
    ctx_->uwPrnLineCnt = 0;
    ctx_->swEmpNo = ctx_->swPrevEmpNo = 0;
    ctx_->ubTrainMode = 0;
  }
  void TearDown() override {
    // The buffer pointer and both its counts are cleared together, so no count is left describing
    // a buffer the context no longer holds, and this happens before the base class tears down.
    ctx_->pubReprint = nullptr;
    ctx_->uwReprintCnt = ctx_->uwReprintCap = 0;
    PrintTest::TearDown();
  }

  // Header, trailer and the job's end on the receipt printer.
  int Frame() {
    uint16_t counter = 0;
    int rc = MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineOpen, 0);
    if (rc == 0) rc = PrnPreamble(ctx_, 0x01, &counter, 0);
    if (rc == 0) rc = PrnPostamble(ctx_, 0x01, &counter, 0);
    if (rc == 0) rc = MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 0);
    return rc;
  }

  // Uses the overload that writes the trailer into a buffer instead of printing it. The buffer
  // needs 41 bytes: 40 columns and the terminator.
  std::string Trailer() {
    char line[41] = {};
    EXPECT_EQ(PrnPostamble(ctx_, 0x01, line, kPrnReturnLine), 0);
    return line;
  }

  // Logo message: justification (0 centre, 1 left, 2 right) and the ten lines.
  static void SetLogo(int just, const std::vector<std::string>& lines) {
    uint8_t rec[401] = {};
    rec[0] = uint8_t(just << 1);
    for (size_t i = 0; i < lines.size() && i < 10; ++i)
      std::memcpy(rec + 1 + i * 40, lines[i].data(), std::min<size_t>(lines[i].size(), 40));
    // A failed ASSERT in a helper returns from the helper only; the calling test goes on and fails
    // later on its paper.
    ASSERT_EQ(PutFileRec(F_LOGO_MSG, 0, 1, rec), 0);
  }

  // Employee n is record n - 1. The record is read first so that its other fields survive, and the
  // name is cleared so that a shorter one keeps no tail of the old. A name as long as the field is
  // stored without a terminator.
  static void NameEmployee(int n, const char* name) {
    cashier_rec rec{};
    ASSERT_GE(GetFileRec(F_CASHIER, uint16_t(n - 1), 1, &rec), 0);
    std::memset(rec.acName, 0, sizeof rec.acName);
    std::memcpy(rec.acName, name, strnlen(name, sizeof rec.acName));
    ASSERT_GE(PutFileRec(F_CASHIER, uint16_t(n - 1), 1, &rec), 0);
  }
};

// Trace of the last case: 1234567 + 1 = 1234568, and less 1000000 this gives 234568. The number 0
// is skipped when counting, so 999999 is followed by 1.
TEST_F(ReceiptTest, TheConsecutiveNumberAdvancesOncePerSaleAndWrapsToOne) {
  struct Case {
    uint32_t stored;
    uint16_t receipts;
    uint32_t after;
  } cases[] = {
      {0, 0, 1}, {5, 0, 6}, {999998, 0, 999999}, {999999, 0, 1},
      {999999, 1, 999999},  // the sale's receipt is out: RECEIPT keeps its number
      {1234567, 0, 234568},  // a number out of range comes back into it
  };
  for (const Case& c : cases) {
    SetPgmU32(sysvar::kConsNo, c.stored);
    ctx_->uwPrnLineCnt = c.receipts;
    IncConsNo(ctx_);
    EXPECT_EQ(GetConsNo(ctx_), c.after) << c.stored << " with " << c.receipts << " receipts";
  }
  // Zero can still be stored directly; only advancing avoids it.
  SetConsNo(ctx_, 0);
  EXPECT_EQ(GetConsNo(ctx_), 0u);
}

// Both contexts share one stored number, so reading, adding and writing it back must be one
// indivisible step. If two calls could read the same value, one advance would vanish and the sum
// would fall short of 500 + 500.
TEST_F(ReceiptTest, BothContextsAdvanceTheOneNumberWithoutLosingASale) {
  SetPgmU32(sysvar::kConsNo, 0);
  remote_global* ord = GetORDpxgp();
  // The other context has a receipt count of its own; were it above zero, none of its 500 calls
  // would advance the number.
  ord->uwPrnLineCnt = 0;
  std::thread other([ord] {
    for (int i = 0; i < 500; ++i) IncConsNo(ord);
  });
  for (int i = 0; i < 500; ++i) IncConsNo(ctx_);
  // Joining first makes sure the last of the other thread's advances is in before the number is
  // read.
  other.join();
  EXPECT_EQ(GetConsNo(ctx_), 1000u);
}

TEST_F(ReceiptTest, TheScramblerPrintsDistinctNumbersForDistinctReceipts) {
  for (uint32_t n : {1u, 42u, 999999u}) EXPECT_EQ(Shuff(n), n);  // option clear: the number itself
  ASSERT_EQ(SetOpt(print::kRandomTransNo, 1), 0);
  // One bit for each possible printed number, a million in all, kept on the heap because about 125
  // KB is a lot for a stack frame.
  auto seen = std::make_unique<std::bitset<1000000>>();
  int moved = 0;
  // Results within 1 to the maximum that never repeat mean the scrambler is a one-to-one mapping,
  // so a printed number identifies a single receipt. The range checks come before the bit test
  // because bitset::test throws on an index outside the set.
  for (uint32_t n = 1; n <= kConsNoMax; ++n) {
    const uint32_t s = Shuff(n);
    ASSERT_GE(s, 1u) << n;
    ASSERT_LE(s, kConsNoMax) << n;
    ASSERT_FALSE(seen->test(s)) << n << " prints as " << s << " like an earlier number";
    seen->set(s);
    moved += s != n;
  }
  // Some numbers may print as themselves, but with 999999 of them this allows 998 at most.
  EXPECT_GT(moved, 999000);
  // Zero lies outside the scrambled range and comes back unchanged, so the loop above starts at 1.
  EXPECT_EQ(Shuff(0), 0u);
  EXPECT_EQ(Shuff(1000123), Shuff(123));  // reduced by the modulus first
  for (uint32_t n : {7u, 500000u, 524288u, 999999u}) {  // each step alone stays in range
    EXPECT_LE(Shuff1(n), kConsNoMax) << n;
    EXPECT_LE(Shuff2(n), kConsNoMax) << n;
  }
}

TEST_F(ReceiptTest, DateLineFollowsTheDatePrintOption) {
  // The fields run second, minute, hour, weekday, day, month, year. A fixed time is passed in, so
  // the result does not depend on the clock.
  const date_time when{9, 5, 14, 4, 5, 3, 2026};  // Thursday 5 March 2026, 14:05:09
  struct Case {
    int form;
    int with_time;
    std::string want;
  } cases[] = {
      {0, 0, "DATE           03/05/2026            THU"},
      {1, 0, "DATE           05/03/2026            THU"},
      {2, 0, "DATE           2026/03/05            THU"},
      {1, 1, "DATE  05/03/2026  TIME: 02:05:09 PM  THU"},
      {2, 1, "DATE  2026/03/05  TIME: 02:05:09 PM  THU"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetOpt(print::kDatePrint, c.form), 0);
    char line[41];
    MakeReceiptDateMsg(ctx_, line, c.with_time, &when);
    EXPECT_EQ(std::string(line), c.want) << c.form << "/" << c.with_time;
  }
}

TEST_F(ReceiptTest, TrailerLineColumns) {
  SetPgmU32(sysvar::kConsNo, 123);
  ASSERT_EQ(SetOpt(print::kRcptConsecutiveNo, 1), 0);
  // The number takes columns 0 to 8, the terminal 10 to 15, and a name starts at column 17.
  EXPECT_EQ(Trailer(), Pad("NO.000123 REG 01"));

  ASSERT_EQ(SetOpt(print::kRcptEmployeeName, 1), 0);
  // An employee without a name is shown by number, padded to three digits.
  NameEmployee(7, "");
  ctx_->swEmpNo = 7;
  EXPECT_EQ(Trailer(), Pad("NO.000123 REG 01 EMPLOYEE#007"));
  NameEmployee(7, "ANNA");
  EXPECT_EQ(Trailer(), Pad("NO.000123 REG 01 ANNA"));
  ctx_->swEmpNo = 0;
  ctx_->swPrevEmpNo = 7;  // nobody signed on: the employee before
  EXPECT_EQ(Trailer(), Pad("NO.000123 REG 01 ANNA"));

  ASSERT_EQ(SetOpt(print::kRcptConsecutiveNo, 0), 0);  // the terminal keeps column 10
  ctx_->ubNoTrailer = 1;                                // no employee name
  // In the returned line this flag drops just the name, and the terminal stays. When the trailer
  // is printed, the same flag leaves out the whole line, as the waste test shows.
  EXPECT_EQ(Trailer(), Pad("          REG 01"));
  ctx_->ubNoTrailer = 0;

  ASSERT_EQ(SetOpt(print::kRandomTransNo, 1), 0);
  ASSERT_EQ(SetOpt(print::kRcptConsecutiveNo, 1), 0);
  char number[8];
  // The trailer shows the scrambled number, while the stored one stays 123. Eight bytes hold the
  // six digits and the terminator.
  std::snprintf(number, sizeof number, "%06u", Shuff(123));
  EXPECT_EQ(Trailer().substr(0, 9), std::string("NO.") + number);

  // Returning the line prints nothing and counts no receipt.
  EXPECT_EQ(ctx_->uwPrnLineCnt, 0);
  EXPECT_EQ(Paper(13), "");
}

TEST_F(ReceiptTest, TimeTextOfTheTrailer) {
  const date_time when{9, 5, 14, 4, 5, 3, 2026};
  char text[41];
  MakeReceiptTimeMsg(ctx_, text, &when);
  // With the option off the text is empty but still terminated; the buffer was not initialised, so
  // the call itself has to write that terminator.
  EXPECT_EQ(std::string(text), "");
  ASSERT_EQ(SetOpt(print::kRcptTime, 1), 0);
  MakeReceiptTimeMsg(ctx_, text, &when);
  // The trailer uses a 24-hour clock without seconds, unlike the date line.
  EXPECT_EQ(std::string(text), "TIME 14:05");
  // Right-justified on the trailer line.
  const std::string line = Trailer();
  EXPECT_EQ(line.substr(0, 16), "          REG 01");
  // The trailer takes the current time, so only the label and its place are compared: ten
  // characters ending at column 39 begin at column 30. The digits are taken from the line itself.
  EXPECT_EQ(line.substr(30), std::string("TIME ") + line.substr(35));
}

TEST_F(ReceiptTest, EmployeeNames) {
  char text[kEmpDescSize];
  // The result is the length of the text: 0 for nobody, 12 for a name of twelve characters, and
  // negative when the employee number is out of range.
  EXPECT_EQ(GetEmpDesc(0, text), 0);
  EXPECT_EQ(std::string(text), "");
  NameEmployee(7, "");
  EXPECT_EQ(GetEmpDesc(7, text), 12);
  EXPECT_EQ(std::string(text), "EMPLOYEE#007");
  NameEmployee(7, "TWELVE CHARS");
  EXPECT_EQ(GetEmpDesc(7, text), 12);
  EXPECT_EQ(std::string(text), "TWELVE CHARS");
  EXPECT_LT(GetEmpDesc(60000, text), 0);
  EXPECT_LT(GetEmpDesc(-3, text), 0);
}

TEST_F(ReceiptTest, HeaderAndTrailerOnPaper) {
  // The number is advanced before printing, so a sale starting from 41 prints 42. The frame itself
  // changes only the receipt count, which then holds the number at 42.
  SetPgmU32(sysvar::kConsNo, 41);
  IncConsNo(ctx_);
  ASSERT_EQ(SetOpt(print::kRcptConsecutiveNo, 1), 0);
  ASSERT_EQ(SetOpt(print::kRcptPreamble, 1), 0);
  ASSERT_EQ(SetOptBcd(print::kLinesAfterPreamble, 1), 0);
  ASSERT_EQ(SetOptBcd(print::kLinesBeforePostamble, 3), 0);
  SetLogo(1, {"THE SHOP", "", "MAIN STREET 1", "", "", "THANK YOU", "", "", "", "COME AGAIN"});
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(Paper(13), Pad("THE SHOP") + "\n" + Pad("MAIN STREET 1") + "\n" +
                           " \n" +  // one feed line: a blank line
                           Pad("NO.000042 REG 01") + "\n" +
                           "\n\n\n" +  // three: one feed command
                           Pad("THANK YOU") + "\n" + Pad("COME AGAIN") + "\n" + std::string(kEnd));
  EXPECT_EQ(ctx_->uwPrnLineCnt, 1);
  IncConsNo(ctx_);  // the sale printed its receipt: the number stays
  EXPECT_EQ(GetConsNo(ctx_), 42u);

  // Paper collects output across jobs, so the file is removed before a second job is compared.
  std::remove(PaperPath(13).c_str());
  SetLogo(2, {"SHOP", "", "", "", "", "BYE"});
  ASSERT_EQ(SetOptBcd(print::kLinesAfterPreamble, 0), 0);
  ASSERT_EQ(SetOptBcd(print::kLinesBeforePostamble, 0), 0);
  ASSERT_EQ(Frame(), 0);
  // Right justification fills from the left up to 40 columns: 36 blanks before the four letters of
  // SHOP, 37 before BYE.
  EXPECT_EQ(Paper(13), std::string(36, ' ') + "SHOP\n" + Pad("NO.000042 REG 01") + "\n" + std::string(37, ' ') +
                           "BYE\n" + std::string(kEnd));
}

TEST_F(ReceiptTest, DateLineOfAReportHeaderCarriesTheTimeWhenAsked) {
  ASSERT_EQ(SetOpt(print::kRcptDate, 1), 0);
  for (int with_time : {0, 1}) {
    ASSERT_EQ(SetOpt(rptprt::kPrintTimeOnReports, with_time), 0);
    std::remove(PaperPath(13).c_str());
    // The counter starts at 5 with 30000 added. The header takes the 30000 off again and counts
    // its one line, so 6 remains; it is set anew in both rounds because the call changes it.
    uint16_t counter = 30005;
    ASSERT_EQ(PrnPreamble(ctx_, 0x01, &counter, 0), 0);
    EXPECT_EQ(counter, 6);  // 5 and the date line
    ASSERT_EQ(MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 0), 0);
    const std::string paper = Paper(13);
    ASSERT_GE(paper.size(), 40u);
    EXPECT_EQ(paper.substr(0, 4), "DATE");
    // The time appears in this line exactly when the report option asks for it; the receipt's own
    // time option stays off throughout.
    EXPECT_EQ(paper.find("TIME: ") != std::string::npos, with_time == 1) << paper;
  }
}

TEST_F(ReceiptTest, TrainingPrintsTheFrameOnlyWhenAskedAndMarksIt) {
  ASSERT_EQ(SetOpt(print::kRcptConsecutiveNo, 1), 0);
  ctx_->ubTrainMode = 1;
  ASSERT_EQ(SetOpt(train::kPrintReceipts, 0), 0);
  ASSERT_EQ(Frame(), 0);
  // With training receipts off, header and trailer print nothing and the receipt is not counted,
  // but closing the job still feeds and cuts.
  EXPECT_EQ(Paper(13), std::string(kEnd));
  EXPECT_EQ(ctx_->uwPrnLineCnt, 0);

  std::remove(PaperPath(13).c_str());
  ASSERT_EQ(SetOpt(train::kPrintReceipts, 1), 0);
  ASSERT_EQ(SetOpt(train::kPrintTraining, 1), 0);
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(Paper(13), Pad("           *****TRAINING*****") + "\n" + Pad("NO.000000 REG 01") + "\n" + std::string(kEnd));

  std::remove(PaperPath(13).c_str());
  // The training mark has a switch of its own: without it the trailer line still prints.
  ASSERT_EQ(SetOpt(train::kPrintTraining, 0), 0);
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(Paper(13), Pad("NO.000000 REG 01") + "\n" + std::string(kEnd));
}

TEST_F(ReceiptTest, AWasteTransactionIsMarkedAboveAndBelow) {
  // The mark does not depend on the logo option, which is off here. Header and trailer print one
  // mark each, and with no items between them the two lines touch.
  ctx_->ubSaleMode |= kSaleModeWaste;
  ASSERT_EQ(Frame(), 0);
  const std::string mark = Pad("           ***** WASTE *****");
  EXPECT_EQ(Paper(13), mark + "\n" + mark + "\n" + Pad("          REG 01") + "\n" + std::string(kEnd));

  std::remove(PaperPath(13).c_str());
  ctx_->ubNoTrailer = 1;  // neither the trailer line nor its mark
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(Paper(13), mark + "\n" + std::string(kEnd));
  ctx_->ubNoTrailer = 0;
  ctx_->ubSaleMode = 0;
}

TEST_F(ReceiptTest, TheJournalTrailerIsMarkedAndFoundByItsPrintedNumber) {
  ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
  ASSERT_EQ(SetOpt(print::kRcptConsecutiveNo, 1), 0);
  ASSERT_EQ(SetOpt(print::kRandomTransNo, 1), 0);
  // Emptying the journal makes its records start at 0, which the positions checked below rely on.
  ClearEj();
  ctx_->uwTransKindMask = 0xFFFF;
  std::vector<uint32_t> printed;
  for (uint32_t n : {99u, 100u, 101u}) {
    SetPgmU32(sysvar::kConsNo, n);
    // The trailer adds bit 0x8000 to this field and leaves it there. Without the reset, the next
    // item would start with the trailer mark already set.
    ctx_->ulTransKind = 0x0001;
    uint16_t counter = 0;
    // With 5 as the last argument the line goes to the journal and not to paper, which is why the
    // paper is empty after the loop.
    ASSERT_EQ(PrnFilter(ctx_, 0x01, "ITEM", &counter, kLineNormal, 0, 5), 0);
    ASSERT_EQ(PrnPostamble(ctx_, 0x01, &counter, 5), 0);
    EXPECT_EQ(ctx_->ulTransKind, 0x8001u);
    printed.push_back(Shuff(n));
  }
  EXPECT_EQ(Paper(13), "");
  ej_record rec{};
  // Each round writes an item and then a trailer, so record 1 is the trailer of the first receipt.
  ASSERT_EQ(GetFileRec(F_EJ, 1, 1, &rec), 1);
  char number[8];
  std::snprintf(number, sizeof number, "%06u", printed[0]);
  EXPECT_EQ(std::string(rec.acText, 9), std::string("NO.") + number);
  EXPECT_EQ(rec.ulKind & kTransKindTrailer, kTransKindTrailer);
  // The search takes the number as printed, not as stored, and returns the receipt's first and
  // last record. For the second receipt, i = 1, these are 2 and 3.
  for (size_t i = 0; i < printed.size(); ++i) {
    uint32_t first = 0, last = 0;
    ASSERT_EQ(FindEjCons(printed[i], &first, &last), 1) << printed[i];
    EXPECT_EQ(first, 2 * i);
    EXPECT_EQ(last, 2 * i + 1);
  }
}

TEST_F(ReceiptTest, FeedLines) {
  for (int n : {0, 1, 4}) {
    std::remove(PaperPath(13).c_str());
    uint16_t counter = 0;
    ASSERT_EQ(MakePrtline(ctx_, 0x01, "X", &counter, kLineOpen), 0);
    ASSERT_EQ(PrnLfeed(ctx_, n, 0x01, &counter), 0);
    ASSERT_EQ(MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 0), 0);
    // One line is fed as a line holding a blank, while four come out as four bare newlines after
    // the newline of X. Zero feeds nothing.
    const std::string want[] = {"X\n", "X\n \n", "X\n\n\n\n\n"};
    EXPECT_EQ(Paper(13), want[n == 0 ? 0 : n == 1 ? 1 : 2] + std::string(kEnd)) << n;
  }
  char text[8] = {'A', 0, 'B', 0, 'C', 'D', 'E', 'F'};
  // Zero bytes among the first four become blanks and a terminator is written at index 4, over the
  // C. The buffer therefore needs one byte more than the length passed.
  NullCheck(text, 4);
  EXPECT_EQ(std::string(text), "A B ");
}

TEST_F(ReceiptTest, TheEmployeesBufferedReceiptIsKeptAndReprinted) {
  uint8_t none[1];
  FlashFileProc(ctx_, 0, 0, 0, none, 99);
  AllocReprintBuf(ctx_);
  // The buffer must hold the two lines kept below.
  ASSERT_GT(ctx_->uwReprintCap, 2);
  ctx_->ubRepState = 1;
  ctx_->swEmpNo = 3;
  ctx_->ubState = ST_READY;
  ASSERT_EQ(SetOpt(print::kRcptConsecutiveNo, 1), 0);
  SetPgmU32(sysvar::kConsNo, 7);

  // The receipt of a sale: its lines are kept, its frame is not.
  ctx_->ulTendFlags |= kTfReceiptDue;
  ASSERT_EQ(Frame(), 0);
  uint16_t counter = 0;
  ASSERT_EQ(PrnFilter(ctx_, 0x01, "COFFEE        2.50", &counter, kLineOpen, 0, 0), 0);
  ASSERT_EQ(PrnFilter(ctx_, 0x01, "CASH          3.00", &counter, kLineNormal, 0, 0), 0);
  ASSERT_EQ(MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 0), 0);
  // The trailer printed by Frame is not among the kept lines. A reprint makes its own frame, so a
  // kept one would appear twice.
  ASSERT_EQ(ctx_->uwReprintCnt, 2);
  SaveClkBuf(ctx_);
  EXPECT_EQ(ctx_->uwReprintCnt, 0);
  EXPECT_EQ(ctx_->uwClkPrtLines, 2);
  // The current buffer is empty by now, so this second call must not replace the two stored lines
  // with nothing.
  SaveClkBuf(ctx_);  // signing off later keeps what the sale stored
  // With nobody signed on, the reprint has to find the lines through the previous employee's
  // number.
  ctx_->swEmpNo = 0;
  ctx_->swPrevEmpNo = 3;
  ctx_->ubState = ST_NULL;

  std::remove(PaperPath(13).c_str());
  // Function key records start at 0, so key 206 is record 205.
  func_key receipt = FuncKeyConst(206);
  receipt.ubStatus1 &= uint8_t(~0x02);  // "PRINT "REPRINT" ON RECEIPT?" off
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 205, 1, &receipt), 0);
  key_event ev{};
  ev.swCode = 206;
  ASSERT_EQ(PrnReprint(ctx_, &ev, 0x01, 0), 0);
  EXPECT_EQ(Paper(13), "COFFEE        2.50\nCASH          3.00\n" + Pad("NO.000007 REG 01") + "\n" +
                           std::string(kEnd));
  EXPECT_EQ(ctx_->uwReprintCnt, 2);  // the stored lines, not the frame
  EXPECT_EQ(ctx_->ubRepState, 1);
}

TEST_F(ReceiptTest, OnlyADueReceiptIsIssuedAndRECEIPTPrintsItAgain) {
  const uint8_t route[5] = {0x01, 0, 0, 0, 0};
  ASSERT_EQ(PutFileRec(F_RCPT_ROUTE, 0, 1, route), 0);
  uint8_t none[1];
  FlashFileProc(ctx_, 0, 0, 0, none, 99);
  AllocReprintBuf(ctx_);
  ctx_->ubRepState = 0;
  ctx_->ubVoidMode = 1;  // a body line of its own
  ctx_->swEmpNo = 3;
  ctx_->ubState = ST_READY;
  ASSERT_EQ(SetOpt(print::kRcptConsecutiveNo, 1), 0);
  SetPgmU32(sysvar::kConsNo, 5);
  key_event ev{};
  ev.swCode = 18;  // CASH

  // Without the due flag the call succeeds but prints and stores nothing.
  ctx_->ulTendFlags &= ~kTfReceiptDue;
  ASSERT_EQ(IssueRcpt(ctx_, nullptr, &ev, 0), 0);
  EXPECT_EQ(Paper(13), "");
  EXPECT_EQ(ctx_->ubClkBufWritten, 0);

  ctx_->ulTendFlags |= kTfReceiptDue;
  ASSERT_EQ(IssueRcpt(ctx_, nullptr, &ev, 0), 0);
  const std::string body = Pad("             ** TRANS VD **") + "\n" + Pad("NO.000005 REG 01") + "\n";
  EXPECT_NE(Paper(13).find(body), std::string::npos) << Paper(13);
  EXPECT_GE(ctx_->uwPrnLineCnt, 1);
  EXPECT_EQ(ctx_->ubClkBufWritten, 1);
  EXPECT_EQ(ctx_->uwClkPrtLines, 1);  // the body line; the frame is printed anew
  EXPECT_EQ(ctx_->ubRepState, 0);
  IncConsNo(ctx_);
  EXPECT_EQ(GetConsNo(ctx_), 5u);

  std::remove(PaperPath(13).c_str());
  // With void mode off, the void line on the next paper can only come from the stored receipt.
  ctx_->ubVoidMode = 0;
  func_key receipt = FuncKeyConst(206);
  receipt.ubStatus1 &= uint8_t(~0x02);  // no "REPRINT" star line
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 205, 1, &receipt), 0);
  ev.swCode = 206;  // RECEIPT
  ASSERT_EQ(IssueRcpt(ctx_, nullptr, &ev, 0), 0);
  // The reprint must begin with the stored body, so position 0 is required, while the first issue
  // only had to contain it.
  EXPECT_EQ(Paper(13).find(body), 0u) << Paper(13);
}

TEST_F(ReceiptTest, SmallBlocks) {
  // The calls that should print nothing are checked through the final paper, which may hold only
  // START, one table, one guest and one void line. The order number option is on, so it is the
  // absent kitchen order that keeps that line away.
  ASSERT_EQ(SetOpt(print::kRcptOrderNo, 1), 0);
  uint16_t counter = 0;
  ASSERT_EQ(MakePrtline(ctx_, 0x01, "START", &counter, kLineOpen), 0);
  ASSERT_EQ(PrnTableNo(ctx_, 0, 219, 0x01, &counter, 0), 0);  // no table: nothing
  ASSERT_EQ(PrnTableNo(ctx_, 12, 219, 0x01, &counter, 0), 0);
  func_key guest = FuncKeyConst(56);
  guest.ubStatus1 &= uint8_t(~0x20);  // "PRINT ON RECEIPT?" off
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 55, 1, &guest), 0);
  ASSERT_EQ(PrnGuestNo(ctx_, 4, 0x01, &counter, 0), 0);
  guest.ubStatus1 |= 0x20;
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 55, 1, &guest), 0);
  ASSERT_EQ(PrnGuestNo(ctx_, 0, 0x01, &counter, 0), 0);  // no guests: nothing
  ASSERT_EQ(PrnGuestNo(ctx_, 4, 0x01, &counter, 0), 0);
  ctx_->ubVoidMode = 1;
  ASSERT_EQ(PrnVoidLogo(ctx_, 0x01, &counter, 0), 0);
  ctx_->ubVoidMode = 0;
  ASSERT_EQ(PrnOrderNo(ctx_, 0x01, &counter, 18, 0), 0);  // no kitchen order: nothing
  ASSERT_EQ(PrnBottleReturn(ctx_, 0x01, &counter), 0);    // no deposits listed: nothing
  ctx_->ubBottleCnt = 1;
  // Earlier output is taken away first, so the first line read afterwards belongs to the failed
  // voucher.
  bridge_.TakeLines();
  EXPECT_EQ(PrnBottleReturn(ctx_, 0x01, &counter), -37);  // no voucher PLU "2911111111111"
  const std::vector<std::string> shown = bridge_.TakeLines();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().substr(0, 7), "err -37");
  ctx_->ubBottleCnt = 0;
  ASSERT_EQ(MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 0), 0);
  // The 1 in TABLE 1 belongs to the label. The table number 12 is right-justified in columns 38
  // and 39, and the guest count 4 in column 39.
  EXPECT_EQ(Paper(13), "START\n" + Pad("TABLE 1").substr(0, 38) + "12\n" + Pad("GUEST #").substr(0, 39) + "4\n" +
                           Pad("             ** TRANS VD **") + "\n" + std::string(kEnd));
}

}  // namespace

namespace {

// Sale lines for the bottle-return voucher, printed on the receipt printer.
class BottleReturnTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    // The port record is read and written back so that the bytes not set here keep their values.
    uint8_t port[24] = {};
    ASSERT_GE(GetFileRec(F_PORT_TBL, 12, 1, port), 0);
    port[15] = 0x08;
    port[19] = 0x04;
    port[21] = 1;
    port[22] = 1;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, 12, 1, port), 0);
    uint8_t printer[16] = {'R'};
    printer[10] = 0x01;
    printer[12] = 0x13;
    ASSERT_EQ(PutFileRec(F_SYS_PRT_ROUTE, 0, 1, printer), 0);
    // The voucher number 2911111111111 splits as 2 prefix + 4 item + 1 price check + 5 price + 1
    // final check digit, 13 in all.
    const uint8_t prefix29[4] = {4, 5, 0x20, 2};  // item 4 digits, price check digit, price 5 digits
    ASSERT_EQ(PutFileRec(F_NON_PLU, 10, 1, prefix29), 0);
    AddPlu(2911111111111ull, 0, "VOUCHER");
    deposit_ = AddPlu(7001, 25, "DEPOSIT CAN");
    bottle_ = AddPlu(7003, 50, "DEPOSIT BOTTLE");
    plain_ = AddPlu(7002, 300, "WATER");
  }
  void TearDown() override {
    ctx_->ubBottleCnt = 0;
    ItemzTest::TearDown();
  }
  // Prints a complete job and then removes the paper, so the test can call it again after changing
  // the sale's flags and see only the new output.
  std::string Printed() {
    uint16_t counter = 0;
    EXPECT_EQ(MakePrtline(ctx_, 0x01, "SALE", &counter, kLineOpen), 0);
    EXPECT_EQ(PrnBottleReturn(ctx_, 0x01, &counter), 0);
    EXPECT_EQ(MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 0), 0);
    const std::string paper = Paper(13);
    std::remove(PaperPath(13).c_str());
    return paper;
  }
  static int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  }
  uint16_t deposit_ = 0, bottle_ = 0, plain_ = 0;
};

TEST_F(BottleReturnTest, TheVoucherListsTheDepositLinesThatStand) {
  // The lines become records 0, 1 and 2 in this order, which the flag changes below rely on.
  for (const itemz_rec& r : {Plu(deposit_, 25), Plu(plain_, 300), Plu(bottle_, 50)}) {
    ASSERT_EQ(Append(r), 0);
    ASSERT_GE(Pass(), 0);
  }
  // The unary plus hands the macro a copy of the value instead of a reference to the field inside
  // the record table.
  ASSERT_EQ(+T()->count, 3);
  ctx_->ubBottleCnt = 2;
  ctx_->auwBottlePlu[0] = deposit_;
  ctx_->auwBottlePlu[1] = bottle_;
  const std::string paper = Printed();
  EXPECT_EQ(Count(paper, "DEPOSIT CAN"), 1) << paper;
  EXPECT_EQ(Count(paper, "DEPOSIT BOTTLE"), 1) << paper;
  EXPECT_EQ(Count(paper, "WATER"), 0) << paper;
  EXPECT_NE(paper.find("\n \n \n"), std::string::npos) << paper;  // the voucher's two blank lines

  // A corrected line no longer stands, so only the bottle is left.
  Rec(0)->ubFlag2 |= kItm2Corrected;
  EXPECT_EQ(Count(Printed(), "DEPOSIT"), 1);
  // A returned deposit is left out as well. The list of deposit items still has two entries, yet
  // without a standing line even the blank lines are dropped.
  Rec(2)->ubFlag2 |= kItm2Return;
  const std::string none = Printed();  // no deposit stands: no voucher
  EXPECT_EQ(Count(none, "DEPOSIT"), 0) << none;
  EXPECT_EQ(none.find("\n \n"), std::string::npos) << none;
}

}  // namespace
