// The print filter: electronic journal ring, reprint buffer, paid-order
// collection and the lines it passes to the printers.
#include <cstring>
#include <string>

#include "store/errors.h"
#include "store/options.h"
#include "store/sysvars.h"
#include "print_fixture.h"

namespace {

// Checks where the print filter sends a line: to the journal ring, the reprint buffer, the
// paid-order area or paper. The tests steer it through fields of the shared context, send lines
// through PrnFilter or MakePrtStartEnd, then read back the records, buffers, counters and paper.
// Setup switches journalling on with a transaction kind inside the mask and empties the ring, so a
// test need only change the one condition it is about.
class PrintFilterTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    ctx_->ulTransKind = 0x0001;
    ctx_->uwTransKindMask = 0xFFFF;
    ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
    ClearEj();
  }
  void TearDown() override {
    ctx_->pubReprint = nullptr;
    ctx_->uwReprintCnt = ctx_->uwReprintCap = 0;
    PrintTest::TearDown();
  }
  // Copies the current allocation and changes only the journal size, so the other files keep
  // theirs. The ring is emptied last, so indexes start from 0 at the new capacity.
  void SetEjLines(uint32_t lines) {
    alloc_para a = *MemAllocRec();
    a.ulEjLines = lines;
    ASSERT_GE(Apply(a), 0);
    ASSERT_EQ(EjCapacity(), lines);
    ClearEj();
  }
  // The final argument 5 marks these as journal lines: the receipt test sends 0 to 2 with the same
  // destination and its lines reach paper.
  int Journal(const char* text) {
    uint16_t counter = 0;
    return PrnFilter(ctx_, 0x01, text, &counter, kLineNormal, 0, 5);
  }
  static ej_record Rec(int n) {
    ej_record r{};
    EXPECT_EQ(GetFileRec(F_EJ, uint16_t(n), 1, &r), 1);
    return r;
  }
  // The length is bounded because a text that fills the field has no terminator.
  static std::string Text(const ej_record& r) { return std::string(r.acText, strnlen(r.acText, sizeof r.acText)); }
};

TEST_F(PrintFilterTest, TheJournalKeepsLinesWithTheirKindAndNeverPrints) {
  SetEjLines(10);
  ctx_->ulTransKind = 0x8001;
  ASSERT_EQ(Journal("SHORT"), 0);
  ASSERT_EQ(Journal(std::string(45, 'z').c_str()), 0);
  EXPECT_EQ(EjWriteIndex(), 2u);
  const ej_record a = Rec(0), b = Rec(1);
  EXPECT_EQ(Text(a), "SHORT");
  // SHORT takes bytes 0 to 4 and its terminator byte 5, so byte 6 is the first blank.
  EXPECT_EQ(a.acText[6], ' ');  // the rest of the record text is blank
  const uint32_t kind = a.ulKind;
  EXPECT_EQ(kind, 0x8001u);
  EXPECT_EQ(std::string(b.acText, 41), std::string(41, 'z'));  // full: no terminator
  EXPECT_EQ(Paper(13), "");
}

TEST_F(PrintFilterTest, AFullRingWrapsWithOverride) {
  SetEjLines(3);
  ASSERT_EQ(SetOpt(journal::kEjOverrideWhenFull, 1), 0);
  for (const char* l : {"L1", "L2", "L3", "L4"}) ASSERT_EQ(Journal(l), 0);
  // With three slots, L4 lands in slot 0 over L1 and the write index moves on to 1.
  EXPECT_EQ(Text(Rec(0)), "L4");
  EXPECT_EQ(Text(Rec(1)), "L2");
  EXPECT_EQ(EjWriteIndex(), 1u);
  EXPECT_EQ(EjFullMark(), 1);
  // Closing a job clears the mark.
  uint16_t counter = 0;
  ASSERT_EQ(MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 5), 0);
  EXPECT_EQ(EjFullMark(), 0);
}

TEST_F(PrintFilterTest, AFullRingWithoutOverrideRefusesTheLine) {
  SetEjLines(3);
  ASSERT_EQ(SetOpt(journal::kEjOverrideWhenFull, 0), 0);
  // The warning option decides only whether the operator sees the error; the line is refused
  // either way. The shown flag and the recorded lines are reset so that each pass judges its own
  // output.
  for (int warning : {0, 1}) {
    ClearEj();
    ASSERT_EQ(SetOpt(journal::kEjFullWarning, warning), 0);
    ctx_->ubEjFullShown = 0;
    bridge_.TakeLines();
    for (const char* l : {"L1", "L2", "L3"}) ASSERT_EQ(Journal(l), 0);
    EXPECT_EQ(Journal("L4"), kErrEjFull);
    // Without override the index rests at the capacity, 3, instead of wrapping to 0.
    EXPECT_EQ(EjWriteIndex(), 3u);
    EXPECT_EQ(Text(Rec(0)), "L1");
    EXPECT_EQ(EjFullMark(), 1);
    EXPECT_EQ(ctx_->ubEjFullShown, warning);
    const auto shown = bridge_.TakeLines();
    EXPECT_EQ(!shown.empty() && shown.back().rfind("err -134", 0) == 0, warning == 1) << warning;
  }
}

TEST_F(PrintFilterTest, NothingIsJournalledOutsideTheMaskOrWhenSwitchedOff) {
  SetEjLines(10);
  // Kind 0x0001 shares no bit with mask 0x0002. Each condition is undone before the next, so one
  // alone blocks each line, and a skipped line still returns 0.
  ctx_->uwTransKindMask = 0x0002;
  EXPECT_EQ(Journal("A"), 0);
  ctx_->uwTransKindMask = 0xFFFF;
  ASSERT_EQ(SetOpt(journal::kActivateEj, 0), 0);
  EXPECT_EQ(Journal("B"), 0);
  ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
  ctx_->ubEmpStore = 1;
  EXPECT_EQ(Journal("C"), 0);
  ctx_->ubEmpStore = 0;
  EXPECT_EQ(EjWriteIndex(), 0u);
  EXPECT_EQ(Paper(13), "");
}

TEST_F(PrintFilterTest, ReceiptLinesAreKeptForReprintAndPrinted) {
  AllocReprintBuf(ctx_);
  ASSERT_NE(ctx_->pubReprint, nullptr);
  ctx_->ubRepState = 1;
  uint16_t counter = 0;
  ASSERT_EQ(PrnFilter(ctx_, 0x01, "HEAD", &counter, kLineOpen, 0, 0), 0);
  // Holds back one line only: SKIPPED is printed but not kept, while the later long line is kept.
  ctx_->ubRepOneLine = 1;
  ASSERT_EQ(PrnFilter(ctx_, 0x01, "SKIPPED", &counter, kLineNormal, 0, 0), 0);
  ASSERT_EQ(PrnFilter(ctx_, 0x02, "DETAIL", &counter, kLineNormal, 0, 1), 0);  // not kept at state 1
  ASSERT_EQ(PrnFilter(ctx_, 0x01, std::string(70, 'w').c_str(), &counter, kLineNormal, 0, 2), 0);
  ASSERT_EQ(MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 0), 0);
  ASSERT_EQ(ctx_->uwReprintCnt, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ctx_->pubReprint)), "HEAD");
  // The second slot is filled to its last byte, 70 characters cut to 59, so it is read by length.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ctx_->pubReprint) + kReprintLineLen, kReprintLineLen),
            std::string(59, 'w'));
  EXPECT_EQ(ctx_->ubRepOneLine, 0);
  EXPECT_EQ(Paper(13).substr(0, 20), "HEAD\nSKIPPED\nDETAIL\n");
}

TEST_F(PrintFilterTest, TheReprintBufferStopsAtItsCapacity) {
  AllocReprintBuf(ctx_);
  ctx_->ubRepState = 2;
  // One free slot is left: LAST takes it, and MORE is dropped without an error.
  ctx_->uwReprintCnt = uint16_t(ctx_->uwReprintCap - 1);
  uint16_t counter = 0;
  ASSERT_EQ(PrnFilter(ctx_, 0, "LAST", &counter, kLineNormal, 0, 1), 0);
  ASSERT_EQ(PrnFilter(ctx_, 0, "MORE", &counter, kLineNormal, 0, 1), 0);
  EXPECT_EQ(ctx_->uwReprintCnt, ctx_->uwReprintCap);
}

TEST_F(PrintFilterTest, APaidOrderCollectsThirteenLinesAndPrintsNothing) {
  uint8_t area[kPaidLinesMax * kPaidLineLen];
  // The non-zero fill proves that the zero at the end of the first slot was written by the filter.
  std::memset(area, 0xEE, sizeof area);
  ctx_->pubPaidLines = area;
  ctx_->uwPaidLineCnt = 0;
  ctx_->ubPaidCollect = 1;
  uint16_t counter = 0;
  ASSERT_EQ(PrnFilter(ctx_, 0x01, "\x13TOTAL", &counter, kLineNormal, 0, 0), 0);
  // Thirteen more lines after TOTAL make fourteen, one beyond the area, which must not be written
  // past its end.
  for (int i = 1; i < 14; ++i) ASSERT_EQ(PrnFilter(ctx_, 0x01, "X", &counter, kLineNormal, 0, 0), 0);
  ctx_->ubPaidCollect = 0;
  // The area is a local array, so the context must let go of it before the test returns.
  ctx_->pubPaidLines = nullptr;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(area)), "TOTAL");
  EXPECT_EQ(area[kPaidLineLen - 1], 0);
  EXPECT_EQ(ctx_->uwPaidLineCnt, kPaidLinesMax);
  EXPECT_EQ(Paper(13), "");
}

TEST_F(PrintFilterTest, NoPrintSuppressesEverything) {
  SetEjLines(10);
  ctx_->ubNoPrint = 1;
  uint16_t counter = 0;
  EXPECT_EQ(PrnFilter(ctx_, 0x01, "A", &counter, kLineOpen, 0, 0), 0);
  EXPECT_EQ(Journal("A"), 0);
  ctx_->ubNoPrint = 0;
  // An untouched counter shows that even the opening line was not queued.
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(EjWriteIndex(), 0u);
}

}  // namespace
