// The tender print block: the money part of a receipt printed from the last
// tender print block onto the receipt paper, and its line helpers.
#include "engine/tender/tend_print.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices/print_fixture.h"
#include "engine/core/item_count.h"
#include "engine/itemz_fixture.h"
#include "engine/sale/tax.h"
#include "engine/core/key_codes.h"
#include "engine/tender/tender.h"
#include "store/employee_rec.h"
#include "store/func_key.h"
#include "store/options.h"
#include "store/tender_data.h"

namespace {

constexpr int kSeatKey = 209;  // SEAT #
// What the end of a receipt job adds, paper feed and cut. PaperOf removes it, so expected lists
// hold just the printed lines.
constexpr std::string_view kEnd = "\n\n\n\n=== CUT ===\n";

// An amount line: the label at column 6, the amount ending at column 40.
std::string L(const std::string& label, const std::string& amount) {
  // For TOTAL and $10.00 this gives 6 + 5 characters, 23 blanks and 6 characters. Label and amount
  // must fit in 40 columns together, as the unsigned subtraction would wrap otherwise.
  const std::string left = "      " + label;
  return left + std::string(40 - left.size() - amount.size(), ' ') + amount;
}
// The same line in double width as the paper shows it: every marked
// character took two columns, the markers themselves are printer commands.
std::string D(const std::string& label, const std::string& amount) {
  const std::string both = label + amount;
  const size_t blanks = size_t(std::count(both.begin(), both.end(), ' '));
  // TOTAL and $10.00 have 11 characters and take 22 columns, which leaves 12 blanks between them.
  // ROUND TTL and -0.02 have 14 characters with one blank, so 27 columns and 7 blanks.
  const size_t columns = 2 * both.size() - blanks;  // blanks stay single width
  return "      " + label + std::string(40 - 6 - columns, ' ') + amount;
}
// A centred line of 40 columns.
std::string C(const std::string& text) {
  // An odd remainder goes to the right: CHEQUE CASH leaves 29 columns, 14 before it and 15 after
  // it.
  const size_t left = (40 - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(40 - left - text.size(), ' ');
}

using Lines = std::vector<std::string>;

// Fills the tender print block by hand, prints it as one receipt job and compares the paper line
// by line. Records and options changed on the way are remembered, and Reset puts them back between
// the cases of a table and at the end of a test.
class TendPrnTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    // Must come before Reset, which writes this copy back to the file; otherwise an empty record
    // would replace tax 2.
    ASSERT_EQ(GetFileRec(F_TAXTBL, 1, 1, &tax2_), 1);
    Reset();
  }
  void TearDown() override {
    // Runs while the base fixture is still set up, because putting the options back writes to the
    // record files.
    Reset();
    PrintTest::TearDown();
  }

 public:
  // A context that has just finished a sale, with the options as laid out.
  void Reset() {
    // Goes backwards, because an option may have been changed twice. If a test sets it to 0 and
    // then to 1, the value from before the test is written last and stays.
    for (auto it = touched_.rbegin(); it != touched_.rend(); ++it) SetOpt(it->first, it->second);
    touched_.clear();
    PutFileRec(F_TAXTBL, 1, 1, &tax2_);
    // Written back only if a test changed the store key, and forgotten afterwards so that the next
    // change saves a fresh original.
    if (saved_store_) PutFileRec(F_FUNCKEY, kFcStoreChk1 - 1, 1, &*saved_store_);
    saved_store_.reset();
    std::memset(ctx_->aubTendPrn, 0, kTendPrnSize);
    TendPrnBlk(ctx_)->ubTendCnt = TendPrnBlk(ctx_)->ubTendPrinted = 0;
    ctx_->ubTendStep = 0;
    ctx_->ubSaleEnd = 1;
    ctx_->ubVoidMode = 0;
    ctx_->ubTrainMode = 0;
    ctx_->ubSplitCnt = ctx_->ubSplitIdx = 0;
    ctx_->ulTendFlags = 0;
    ctx_->slRoundSum = 0;
    ctx_->ubState = ST_READY;
  }
  void Option(const OptBit& o, int value = 1) {
    // Notes the old value before the new one is written, for Reset to restore.
    touched_.emplace_back(o, Opt(o));
    ASSERT_EQ(SetOpt(o, value), 0);
  }

  // "PRINT ON RECEIPT?" (0x08) and "PRINT ON JOURNAL?" (0x20) of STORE CHK1.
  void StoreKeyOptions(uint8_t bits) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, kFcStoreChk1 - 1, 1, &k), 1);
    // Just the first record read is kept: on a second change the file already holds the test's own
    // bits.
    if (!saved_store_) saved_store_ = k;
    // Clears both print bits before setting the wanted ones, so the bits passed in are the full
    // choice.
    k.ubStatus2 = uint8_t((k.ubStatus2 & ~0x28) | bits);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, kFcStoreChk1 - 1, 1, &k), 0);
  }
  // Public like the other helpers, since the setup functions in the case tables reach the fixture
  // through a TendPrnTest reference, which gives them no access to protected members.
  remote_global* Ctx() { return ctx_; }
  tend_prn_blk* Blk() { return TendPrnBlk(ctx_); }
  // The taxes copied into the print block, not those of the running sale in the context.
  tax_blk* Taxes() { return reinterpret_cast<tax_blk*>(Blk()->aubTaxBlk); }

  // The block of a closing tender: `key` tendered `tendered` against `due`.
  void Tender(int key, int32_t due, int32_t tendered) {
    // Keys other than cash and cheque count as misc tenders here, store keys included.
    uint8_t kind = key == kFcCash ? kTpCash : key == kFcCheque ? kTpCheque : kTpMisc;
    // A void's amounts are negative, and so is its change.
    const int32_t over = tendered - due;
    // Change exists only beyond the amount due, in the direction of its sign: 1000 against 2000
    // gives 1000, -1000 against -2000 gives -1000, and 3000 against 1000 gives 0.
    const int32_t change = (due < 0 ? over < 0 : over > 0) ? over : 0;
    if (change) kind |= kTpChange;
    Blk()->aslHead[0] = kind;
    Blk()->aslHead[kTpWordTendered] = tendered;
    Blk()->aslHead[kTpWordChange] = change;
    Blk()->uwKey = uint16_t(key);
    Blk()->aslVal[0] = change;
    Blk()->aslVal[1] = tendered;
    Blk()->aslVal[3] = due;
  }
  // A part payment kept in the tender entry list.
  void AddEntry(int key, int32_t due, int32_t tendered, uint8_t seat = 0) {
    // Takes the next free entry and raises the count in one step. The printed count is then set
    // equal to it, so the entries count as printed already.
    tend_entry& e = TendEntries(ctx_)[TendPrnBlk(ctx_)->ubTendCnt++];
    e = tend_entry{};
    e.slDueBefore = due;
    e.slTendered = tendered;
    e.uwKey = uint16_t(key);
    e.ubSeat = seat;
    TendPrnBlk(ctx_)->ubTendPrinted = TendPrnBlk(ctx_)->ubTendCnt;
  }

  // The lines `body` prints in one receipt job on printer 1.
  Lines PaperOf(const std::function<int(uint16_t*)>& body, int* rc_out = nullptr) {
    // The paper is a file that outlives a job, so it is removed first and the result holds this
    // job alone.
    std::remove(PaperPath(13).c_str());
    // One counter serves the opening, the body and the close, as they belong to the same job.
    uint16_t counter = 0;
    EXPECT_EQ(MakePrtStartEnd(ctx_, 1, "", &counter, kLineOpen, 0), 0);
    const int rc = body(&counter);
    if (rc_out) *rc_out = rc;
    EXPECT_EQ(MakePrtStartEnd(ctx_, 1, "", &counter, kLineClose, 0), 0);
    std::string paper = Paper(13);
    if (paper.size() >= kEnd.size() && paper.compare(paper.size() - kEnd.size(), kEnd.size(), kEnd) == 0)
      paper.resize(paper.size() - kEnd.size());
    Lines lines;
    size_t start = 0;
    // Takes what stands before each newline. When the job printed nothing, the paper is empty
    // after the end is cut off, and so is the list.
    for (size_t nl; (nl = paper.find('\n', start)) != std::string::npos; start = nl + 1)
      lines.push_back(paper.substr(start, nl - start));
    return lines;
  }
  // Kind 0 prints the receipt; the tests pass 1 and 5 for the journal. The return code is handed
  // out separately, because the printed lines are the result.
  Lines Printed(int kind = 0, int* rc_out = nullptr) {
    return PaperOf([&](uint16_t* counter) { return TendPrn(ctx_, 1, counter, kind, nullptr); }, rc_out);
  }

 private:
  // Options in the order they were changed, each with its value before that change.
  std::vector<std::pair<OptBit, int>> touched_;
  tax_rec tax2_{};
  std::optional<func_key> saved_store_;
};

TEST_F(TendPrnTest, SalesPrintTheirTotalsTendersAndChange) {
  struct Case {
    const char* name;
    std::function<void(TendPrnTest&)> setup;
    Lines want;
  } cases[] = {
      {"cash with change",
       [](TendPrnTest& t) { t.Tender(kFcCash, 1000, 2000); },
       {L("TOTAL", "$10.00"), L("CASH", "$20.00"), L("CHANGE", "$10.00")}},
      {"tender and change in double width",
       [](TendPrnTest& t) {
         t.Tender(kFcCash, 1000, 2000);
         t.Option(print::kDoubleTender);
         t.Option(print::kDoubleChange);
       },
       {L("TOTAL", "$10.00"), D("CASH", "$20.00"), D("CHANGE", "$10.00")}},
      {"total in double width",
       [](TendPrnTest& t) {
         t.Tender(kFcCash, 1000, 1000);
         t.Option(print::kDoubleTotal);
       },
       {D("TOTAL", "$10.00"), L("CASH", "$10.00")}},
      {"exact cheque: no change line",
       [](TendPrnTest& t) { t.Tender(kFcCheque, 1234, 1234); },
       {L("TOTAL", "$12.34"), L("CHEQUE", "$12.34")}},
      {"misc tender",
       [](TendPrnTest& t) { t.Tender(kFcMiscTend1 + 2, 500, 500); },
       {L("TOTAL", "$5.00"), L("MISC TEND3", "$5.00")}},
      {"part payment then a second tender with change",
       [](TendPrnTest& t) {
         // The entry took 1000 of 3000, so the closing cheque meets 2000 due and 2500 gives change
         // of 5.00. Each tender prints the total it faced.
         t.AddEntry(kFcCash, 3000, 1000);
         t.Tender(kFcCheque, 2000, 2500);
       },
       {L("TOTAL", "$30.00"), L("CASH", "$10.00"), L("TOTAL", "$20.00"), L("CHEQUE", "$25.00"),
        L("CHANGE", "$5.00")}},
      {"the part payment's own receipt shows the balance due",
       [](TendPrnTest& t) {
         t.Tender(kFcCash, 3000, 1000);
         // Tender marks a closing cash payment, so its kind is replaced by a partial one and the
         // balance is filled in. The two context fields below then say that the sale is still
         // open.
         t.Blk()->aslHead[0] = kTpCash | kTpPartial;
         t.Blk()->aslHead[kTpWordBalance] = 2000;
         t.Ctx()->ubTendStep = 1;
         t.Ctx()->ubSaleEnd = 0;
       },
       {L("TOTAL", "$30.00"), L("CASH", "$10.00"), L("BALANCE DUE", "$20.00")}},
      {"entries with seats",
       [](TendPrnTest& t) {
         // An entry stores the seat number plus one: 3 prints as seat 02, and 1 means no seat. The
         // closing tender has no entry and gets no seat line.
         t.AddEntry(kFcCash, 3000, 1000, 3);
         t.AddEntry(kFcCash, 2000, 1000, 1);
         t.Tender(kFcCash, 1000, 1000);
       },
       {C("** SEAT#02 **"), L("TOTAL", "$30.00"), L("CASH", "$10.00"), C("** NO SEAT **"), L("TOTAL", "$20.00"),
        L("CASH", "$10.00"), L("TOTAL", "$10.00"), L("CASH", "$10.00")}},
      {"a void's change keeps its sign",
       [](TendPrnTest& t) {
         t.Tender(kFcCash, -1000, -2000);
         t.Ctx()->ubVoidMode = 1;
       },
       {L("TOTAL", "-10.00"), L("CASH", "-20.00"), L("CHANGE", "-10.00")}},
      {"rounding line, always in double width",
       [](TendPrnTest& t) {
         t.Tender(kFcCash, 1000, 1000);
         t.Ctx()->slRoundSum = -2;
         t.Option(print::kPrintRoundingAmount);
       },
       {L("TOTAL", "$10.00"), L("CASH", "$10.00"), D("ROUND TTL", "-0.02")}},
      {"destination mark",
       [](TendPrnTest& t) {
         t.Tender(kFcCash, 1000, 1000);
         // Written into the options saved in the print block, which are a byte copy, hence the
         // offset. The running sale's destination is not touched.
         t.Blk()->aubTransOpt[offsetof(trans_opt, ubDestination)] = 2;
       },
       {C("*** DESTINATION2 ***"), L("TOTAL", "$10.00"), L("CASH", "$10.00")}},
      {"a store key without PRINT ON RECEIPT?",
       [](TendPrnTest& t) {
         t.Tender(kFcStoreChk1, 1000, 1000);
         // Without the receipt bit just the line of the key itself is missing; the total still
         // prints.
         t.StoreKeyOptions(0x20);  // journal only
       },
       {L("TOTAL", "$10.00")}},
      {"a store key with PRINT ON RECEIPT?",
       [](TendPrnTest& t) {
         t.Tender(kFcStoreChk1, 1000, 1000);
         t.StoreKeyOptions(0x08);
       },
       {L("TOTAL", "$10.00"), C("*** STORE CHK1 ***")}},
  };
  for (const auto& c : cases) {
    Reset();
    c.setup(*this);
    // Starts at -1, so the check for 0 fails unless the print call really delivered a code.
    int rc = -1;
    EXPECT_EQ(Printed(0, &rc), c.want) << c.name;
    EXPECT_EQ(rc, 0) << c.name;
  }
}

TEST_F(TendPrnTest, TaxesPrintAsTheTaxOptionsAsk) {
  auto taxes = [](TendPrnTest& t) {
    // Turned off first, so that each case shows the effect of the options it sets itself.
    t.Option(tax::kPrintTaxAtTender, 0);
    // 1595 is 1000 + 500 in taxable amounts plus 70 + 25 in taxes, so the subtotal without tax is
    // 15.00.
    t.Tender(kFcCash, 1595, 1595);
    tax_blk* b = t.Taxes();
    b->axAble[TAX_REC_SALE].aslTaxable[0] = 1000;
    b->axAble[TAX_REC_SALE].aslTaxable[1] = 500;
    b->aslTax[1][0] = 70;
    b->aslTax[1][1] = 25;
    b->aslTax[1][kTaxCount] = 95;
  };
  struct Case {
    const char* name;
    std::function<void(TendPrnTest&)> options;
    Lines want;
  } cases[] = {
      {"no tax options", [](TendPrnTest&) {}, {}},
      {"itemized",
       [](TendPrnTest& t) { t.Option(tax::kPrintTaxAtTender); },
       {L("TAX1 AMT", "$0.70"), L("TAX2 AMT", "$0.25")}},
      {"combined",
       [](TendPrnTest& t) {
         t.Option(tax::kPrintTaxAtTender);
         t.Option(tax::kTaxPrintCombined);
       },
       {L("TAX TOTAL", "$0.95")}},
      {"taxable amounts",
       [](TendPrnTest& t) { t.Option(tax::kPrintTaxableAmounts); },
       {L("TAXABLE 1", "$10.00"), L("TAXABLE 2", "$5.00")}},
      {"VAT net amount before the VAT",
       [](TendPrnTest& t) {
         t.Option(tax::kPrintTaxAtTender);
         t.Option(tax::kPrintVatSeparately);
         tax_rec r{};
         ASSERT_EQ(GetFileRec(F_TAXTBL, 1, 1, &r), 1);
         // Turns tax 2 into a VAT. Its line then shows the net amount, 5.00 - 0.25 = 4.75, before
         // the tax. Reset restores the record for the next case.
         r.ubKind = uint8_t(TAX_VAT << 1);
         ASSERT_EQ(PutFileRec(F_TAXTBL, 1, 1, &r), 0);
       },
       {L("TAX1 AMT", "$0.70"), L("VAT2 AMT", "$4.75"), L("TAX2 AMT", "$0.25")}},
      {"subtotal without tax",
       [](TendPrnTest& t) { t.Option(tax::kPrintSubtotalWithoutTax); },
       {L("SUBTOTAL", "$15.00")}},
  };
  for (const auto& c : cases) {
    Reset();
    // The options of a case come after the common set-up, which switches the tax lines off and
    // would undo them otherwise.
    taxes(*this);
    c.options(*this);
    Lines want = c.want;
    want.push_back(L("TOTAL", "$15.95"));
    want.push_back(L("CASH", "$15.95"));
    EXPECT_EQ(Printed(), want) << c.name;
  }
}

TEST_F(TendPrnTest, TrayAndSplitSalesTakeTheirOwnTaxes) {
  Tender(kFcCash, 1595, 1595);
  Taxes()->aslTax[1][0] = 95;
  Option(tax::kPrintTaxAtTender);
  ctx_->ubTendStep = 3;  // a tray subtotal: no tax lines
  EXPECT_EQ(Printed(), (Lines{L("TOTAL", "$15.95"), L("CASH", "$15.95")}));

  ctx_->ubTendStep = 0;
  // In a split sale the tax comes from the split amounts of the block: 0.48 is printed although
  // the full tax is 0.95.
  ctx_->ubSplitCnt = 2;
  ctx_->ubSplitIdx = 1;
  Blk()->aslSplitTaxAmt[0] = 48;
  EXPECT_EQ(Printed(), (Lines{L("TAX1 AMT", "$0.48"), L("TOTAL", "$15.95"), L("CASH", "$15.95")}));
}

TEST_F(TendPrnTest, ExemptTaxesPrintAsATaxExemptLine) {
  tax_rec r{};
  r.aubRate[0] = 0x01;  // 10.000 %: thousandths of a percent, BCD 010000
  ASSERT_EQ(PutFileRec(F_TAXTBL, 0, 1, &r), 0);
  Tender(kFcCash, 1000, 1000);
  Option(tax::kPrintTaxAtTender, 0);
  // The exempt amount is worked out from the taxable 10.00 at 10 %, which gives the 1.00 of the
  // line; no tax amount is stored in the block.
  Taxes()->axAble[TAX_REC_SALE].aslTaxable[0] = 1000;
  Taxes()->axAble[TAX_REC_SALE].slTotal = 1000;
  Blk()->ubTaxExempt = 0x01;  // tax 1 exempted by the sale
  EXPECT_EQ(Printed(), (Lines{L("TOTAL", "$10.00"), L("CASH", "$10.00")}));  // without the option
  Option(tax::kPrintTaxExempt);
  EXPECT_EQ(Printed(), (Lines{L("TAX EXEMPT", "$1.00"), L("TOTAL", "$10.00"), L("CASH", "$10.00")}));
  // Tax 2 has no taxable amount in this sale, so exempting it gives no line even with the option
  // on.
  Blk()->ubTaxExempt = 0x02;  // another tax: nothing of tax 1
  EXPECT_EQ(Printed(), (Lines{L("TOTAL", "$10.00"), L("CASH", "$10.00")}));
}

TEST_F(TendPrnTest, TrainingPrintsOnlyWithItsOption) {
  Tender(kFcCash, 1000, 1000);
  ctx_->ubTrainMode = 1;
  EXPECT_TRUE(Printed(0).empty());
  Option(train::kPrintReceipts);
  // Two lines, total and cash, as outside training.
  EXPECT_EQ(Printed(0).size(), 2u);
  EXPECT_TRUE(Printed(1).empty());  // the journal has its own option
}

TEST_F(TendPrnTest, AmountLineKinds) {
  // A numbered kind is its base plus an offset that starts at 0, so kAmtTaxable1 + 5 prints as
  // TAXABLE 6. Conversion and foreign amounts get an @ in place of the $. A total of 0 and kinds
  // without a line of their own print nothing.
  struct Case {
    int kind;
    int32_t amount;
    std::string want;  // empty: nothing printed
  } cases[] = {
      {kAmtFsExempt1 + 2, 100, L("FS EXMT3", "$1.00")},
      {kAmtTotal, 0, ""},
      {kAmtTaxable1 + 5, 100, L("TAXABLE 6", "$1.00")},
      {kAmtExempt1, 5, L("EXEMPT TAX1", "$0.05")},
      {kAmtConvCheque1 + 1, 250, L("CONV2 CHEQ", "@2.50")},
      {kAmtForeign1 + 4, 250, L("FOREIGN AMT", "@2.50")},
      {kAmtPrepaid, 300, L("PREPAID TTL", "$3.00")},
      {kAmtDeposit, 300, L("DEPOSIT AMT", "$3.00")},
      {kAmtText131 + 1, 300, ""},
      {-1, 300, ""},
  };
  for (const auto& c : cases) {
    const Lines got = PaperOf([&](uint16_t* counter) { return PrnAmt(ctx_, c.amount, c.kind, 1, counter, 0); });
    EXPECT_EQ(got, c.want.empty() ? Lines{} : Lines{c.want}) << c.kind;
  }
}

TEST_F(TendPrnTest, DoubleWidthMarksEveryPrintedCharacterOnce) {
  // The marker goes in front of each character except blanks, and a character that already has one
  // is not marked again.
  struct Case {
    std::string src, want;
  } cases[] = {
      {"TOTAL", "\x14T\x14O\x14T\x14""A\x14L"},
      {"A B", "\x14""A \x14""B"},
      {"\x14""AB", "\x14""A\x14""B"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char out[32];
    MakeDblMsg(out, c.src.c_str());
    EXPECT_EQ(std::string(out), c.want) << c.src;
  }
  // A doubled line keeps its 40 columns: the markers are the second halves.
  uint8_t collected[kPaidLinesMax * kPaidLineLen] = {};
  // While collecting is on, the line goes into this buffer with its markers, so the raw 40
  // characters can be compared.
  ctx_->pubPaidLines = collected;
  ctx_->uwPaidLineCnt = 0;
  ctx_->ubPaidCollect = 1;
  Option(print::kDoubleTotal);
  uint16_t counter = 0;
  ASSERT_EQ(PrnAmt(ctx_, 1000, kAmtTotal, 1, &counter, 99), 0);
  // Switched off before the local buffer goes away, since the context still points to it.
  ctx_->ubPaidCollect = 0;
  // 6 blanks, 10 characters for TOTAL, 12 blanks and 12 for the amount make 40: each marker takes
  // one of the blanks between label and amount.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(collected), 40),
            "      \x14T\x14O\x14T\x14""A\x14L" + std::string(12, ' ') + "\x14$\x14""1\x14""0\x14.\x14""0\x14""0");
}

TEST(FillStarTest, CentresTheTextBetweenStars) {
  // REPRINT with a blank on both sides takes 9 of 40 columns; the other 31 are split into 15 and
  // 16, the odd star going right. The length cuts the text first, so 3 leaves REP. An empty text
  // still gets its two blanks.
  struct Case {
    const char* text;
    int length, width;
    std::string want;
  } cases[] = {
      {"REPRINT", 13, 40, std::string(15, '*') + " REPRINT " + std::string(16, '*')},
      {"REPRINT", 3, 11, "*** REP ***"},
      {"ABCDEFGHIJ", 16, 11, "ABCDEFGHIJ"},  // no room for the blanks: the text alone
      {"ABCDEFGHIJKL", 16, 8, "ABCDEFGH"},
      {"", 16, 4, "*  *"},
  };
  for (const auto& c : cases) {
    char line[64];
    FillStar(c.text, c.length, line, c.width);
    EXPECT_EQ(std::string(line), c.want) << c.text << " " << c.width;
  }
}

TEST_F(TendPrnTest, KeyLines) {
  // Switched on for the whole table, to show which lines follow the option and which ignore it.
  Option(print::kDoubleTender);
  // For the seat key the amount is the seat number itself, 0 meaning no seat, unlike the tender
  // entries, which store it plus one.
  struct Case {
    int key;
    int32_t amount;
    std::string want;
  } cases[] = {
      {kSeatKey, 0, C("** NO SEAT **")},
      {kSeatKey, 4, C("** SEAT # 04 **")},
      {218, 1500, L("SUBTOTAL", "$15.00")},  // never doubled
      {kTendChangeEntry, 500, D("CHANGE", "$5.00")},
      {32, 500, D("CASH OUT", "$5.00")},
      {206, 0, C("*** RECEIPT ***")},
  };
  for (const auto& c : cases) {
    const Lines got = PaperOf([&](uint16_t* counter) { return PrnFuncKey(ctx_, c.amount, c.key, 1, counter, 0); });
    EXPECT_EQ(got, Lines{c.want}) << c.key;
  }
}

TEST_F(TendPrnTest, DepositLine) {
  const Lines got = PaperOf([&](uint16_t* counter) {
    const int rc = PrnDeposit(ctx_, 1200, 183, 1, counter, 0);
    // Stops at the first error; the second line would then be missing from the paper and the
    // comparison fails.
    return rc < 0 ? rc : PrnDeposit(ctx_, 800, 184, 1, counter, 0);
  });
  EXPECT_EQ(got, (Lines{L("CHEQUE DEPOSIT", "$12.00"), L("MISC TEND16 DEPO", "$8.00")}));
}

TEST_F(TendPrnTest, TransactionsWithoutASale) {
  auto etc = [this](uint8_t flags, int32_t amount) {
    // The shift is done before the OR, so the kind lies in the low byte of the word and the flags
    // in the byte above it.
    Blk()->aslHead2[kTp2WordKind] = kTransKindEtc | flags << 8;
    Blk()->aslHead2[kTp2WordAmount] = amount;
  };
  etc(kEtcChequeCash, 5000);
  // A cashed cheque prints both sides of the exchange: the cheque comes in as 50.00, and the same
  // amount goes out as cash with a minus.
  EXPECT_EQ(Printed(), (Lines{C("CHEQUE CASH"), L("CHEQUE", "$50.00"), L("CASH", "-50.00")}));

  // Empties the block between the kinds, so that nothing of the previous transaction is printed
  // with the next one.
  std::memset(ctx_->aubTendPrn, 0, kTendPrnSize);
  etc(kEtcTray, 1234);
  // This kind has a layout of its own: a blank line first, the label from the first column and the
  // amount without a $, in 10 + 25 + 5 columns.
  EXPECT_EQ(Printed(), (Lines{" ", "TRAY SUBTL" + std::string(25, ' ') + "12.34"}));
  EXPECT_EQ(Printed(5), Lines{});  // the journal copy goes to the electronic journal only

  std::memset(ctx_->aubTendPrn, 0, kTendPrnSize);
  Blk()->aslHead2[kTp2WordKind] = kTransKindEtc | kEtcSignOn << 8;
  Blk()->aslHead2[kTp2WordEmp] = 1;
  // With 33 in the upper half of the time word the heading reads SIGN OFF, although the flag set
  // is kEtcSignOn.
  Blk()->aslHead2[kTp2WordTime] = 33 << 16;
  cashier_rec emp{};
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &emp), 1);
  // Copies six bytes, so the terminator ends the name and the rest of an older one does not show.
  std::memcpy(emp.acName, "MARTA", 6);
  ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &emp), 0);
  const Lines sign_off = Printed();
  ASSERT_EQ(sign_off.size(), 3u);
  EXPECT_EQ(sign_off[0], "EMPLOYEE SIGN OFF");
  EXPECT_EQ(sign_off[1].substr(0, 5), "MARTA");
  // The employee number closes the 40 columns, a # and three digits.
  EXPECT_EQ(sign_off[1].substr(36), "#001");
  EXPECT_EQ(sign_off[2], " ");

  // A sale's tender clears the second head: nothing of this prints then.
  std::memset(ctx_->aubTendPrn, 0, kTendPrnSize);
  // With the head cleared, the call returns 0 even though it gets no counter.
  EXPECT_EQ(PrnEtcFunc(ctx_, 1, nullptr, 99), 0);
}

TEST_F(TendPrnTest, ReceivedOnAccountLines) {
  int32_t amounts[18] = {};
  amounts[0] = 1000;   // cash
  amounts[1] = 250;    // cheque
  amounts[4] = 300;    // misc tender 3
  amounts[17] = 125;   // misc tender 16, the charge
  char lines[kRaPoLines][kPrnLineSize];
  // With both arguments 1, amounts of 0 are left out and a total is added: heading, four amounts
  // and total make 6. The lines keep their fixed places, so a skipped one is an empty string.
  EXPECT_EQ(MkRAPOMsg(lines, 1, 1, amounts, 201), 6);
  EXPECT_EQ(std::string(lines[0]), "    RECD ACCT1");
  EXPECT_EQ(std::string(lines[1]), "       10.00 CASH");
  EXPECT_EQ(std::string(lines[2]), "        2.50 CHEQUE");
  EXPECT_EQ(std::string(lines[3]), "");
  EXPECT_EQ(std::string(lines[5]), "        3.00 MISC TEND3");
  EXPECT_EQ(std::string(lines[18]), "        1.25 MISC TEND16");
  EXPECT_EQ(std::string(lines[19]), "       16.75 TOTAL");

  // With both arguments 0 the amounts of 0 are listed too and the total is left out: the heading
  // and 18 amounts make 19.
  EXPECT_EQ(MkRAPOMsg(lines, 0, 0, amounts, 151), 19);
  EXPECT_EQ(std::string(lines[3]), "        0.00 MISC TEND1");
  EXPECT_EQ(std::string(lines[18]), "        1.25 MISC TEND#");
  EXPECT_EQ(std::string(lines[19]), "");
}

class ItemCountTest : public ItemzTest {
 protected:
  void Put(const std::vector<itemz_rec>& lines) {
    // Writes the records straight into the item table, one slot apart. The count is set last and
    // replaces that of an earlier sale, so old lines behind it are ignored.
    for (size_t i = 0; i < lines.size(); ++i)
      std::memcpy(T()->items + i * kItemzRecSize, &lines[i], sizeof(itemz_rec));
    T()->count = uint16_t(lines.size());
  }
  // A PLU line of the given status with its quantity replaced. Quantities carry two decimals, so
  // 100 is one piece.
  itemz_rec Qty(int status, int32_t qty) {
    itemz_rec r = Plu(1, 100, status);
    r.slQty = qty;
    return r;
  }
};

TEST_F(ItemCountTest, CountsPiecesOfTheSale) {
  itemz_rec voided = Qty(kPlain, 500);
  voided.ubFlag2 = kItm2PvVoid;
  itemz_rec promo = Qty(kPlain, 100);
  promo.ubFlag30 = kItm30Promo;
  itemz_rec recall = Line(ITM_LINE);
  const uint16_t one = 1;
  // Sets a 16-bit 1 at byte 28 of the recall line, copied as bytes because the offset is not
  // reached through a field here.
  std::memcpy(reinterpret_cast<uint8_t*>(&recall) + 28, &one, sizeof one);
  itemz_rec no_group = Qty(kPlain, 100);
  no_group.uwStatus = 0;

  Put({Qty(kPlain, 250), Qty(kScale, 1234), Qty(kCondiment, 100), voided, promo, no_group});
  // The 500 of the voided line is not in the result, and the scale line does not enter with its
  // weight of 1234.
  EXPECT_EQ(GetItemCnt(ctx_), 250 + 100 - 100);

  // The recall line parts earlier items from new ones. With the option on, counting starts again
  // behind it and gives 200; with it off, both sides add up to 500.
  Put({Qty(kPlain, 300), recall, Qty(kPlain, 200)});
  Option(print::kResetPrevItemCounter, 1);
  EXPECT_EQ(GetItemCnt(ctx_), 200);
  Option(print::kResetPrevItemCounter, 0);
  EXPECT_EQ(GetItemCnt(ctx_), 500);
}

}  // namespace
