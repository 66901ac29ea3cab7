// The journal: loose lines and the journal copy on the detail printer, the
// journal mask, and receipts found again in the electronic-journal ring.
#include "engine/tender/journal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/print_fixture.h"
#include "engine/core/engine_state.h"
#include "engine/tender/receipt.h"
#include "store/func_key.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/sysvars.h"

namespace {

// Journal lines are sent down two ways, to the detail printer's paper and into a ring of
// electronic-journal records, and then looked for in both. A test sizes the ring first, since that
// also empties it, and then writes single lines, whole receipts or the journal copy of a sale. A
// receipt ends with a trailer line carrying its printed number, and both the search by number and
// the paged view rely on those trailers to tell where receipts begin and end. The transaction
// kind, the journal mask and the full mark are shared state that decides whether a line is kept
// and whether a warning is shown.
class JournalTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    const uint8_t route[5] = {2, 0, 0, 0, 0};  // detail printer 2: the journal paper
    ASSERT_EQ(PutFileRec(F_DETL_ROUTE, 0, 1, route), 0);
    ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
    // A cash kind and an open mask let lines through until a test narrows them.
    ctx_->ulTransKind = 0x0001;
    ctx_->uwTransKindMask = 0xFFFF;
    ctx_->ubJournalHead = 0;
  }

  // Starts from a copy of the current allocation, so only the ring size changes. The ring is
  // emptied afterwards, which lets tests count records from 0.
  void SetEjLines(uint32_t lines) {
    alloc_para a = *MemAllocRec();
    a.ulEjLines = lines;
    ASSERT_GE(Apply(a), 0);
    ASSERT_EQ(EjCapacity(), lines);
    ClearEj();
  }

  // The kind stays set in ctx_ after the call, so a test that depends on it sets it again.
  void Ej(const std::string& text, uint32_t kind = 0x0001) {
    ctx_->ulTransKind = kind;
    uint16_t counter = 0;
    ASSERT_EQ(PrnFilter(ctx_, 0, text.c_str(), &counter, kLineNormal, 0, 5), 0);
  }
  // A receipt of `body` lines and a trailer with printed number `number`.
  void Receipt(uint32_t number, int body) {
    // Body lines carry kind 0x0001 and the trailer 0x8001. The six digits after "NO." stand in
    // columns 3 to 8, where the number is looked for. A receipt takes body + 1 records.
    for (int i = 0; i < body; ++i) Ej("ITEM " + std::to_string(number) + "." + std::to_string(i));
    char trailer[41];
    std::snprintf(trailer, sizeof trailer, "NO.%06u REG 01", number);
    Ej(trailer, 0x8001);
  }
  // A job closed on the receipt printer, as every receipt ends.
  void CloseAJob() {
    // Used for its effect on the full mark; it adds no record to the ring.
    uint16_t counter = 0;
    ASSERT_EQ(MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 0), 0);
  }

  struct Range {
    int found;
    uint32_t first, last;
  };
  static Range Find(uint32_t number) {
    Range r{};
    r.found = FindEjCons(number, &r.first, &r.last);
    return r;
  }

  struct Page {
    int rc;
    std::vector<uint32_t> numbers, starts, ends;
    std::vector<std::string> trailers;
  };
  // The arrays are filled with 77 first, so a zero in an unused entry proves that the call wrote
  // it. The result is the index of the last receipt found, not a count: 19 means twenty receipts
  // and -1 none. The caller keeps pos between calls, as it holds the place in the ring.
  static Page GetPage(int32_t* pos, int forward, int offset) {
    char trailers[kEjPageRcpts][kEjTextLen] = {};
    uint32_t numbers[kEjPageRcpts], starts[kEjPageRcpts], ends[kEjPageRcpts];
    std::fill(numbers, numbers + kEjPageRcpts, 77u);
    std::fill(starts, starts + kEjPageRcpts, 77u);
    std::fill(ends, ends + kEjPageRcpts, 77u);
    Page p;
    p.rc = GetEJRcpt(trailers, numbers, starts, ends, pos, forward, offset);
    p.numbers.assign(numbers, numbers + kEjPageRcpts);
    p.starts.assign(starts, starts + kEjPageRcpts);
    p.ends.assign(ends, ends + kEjPageRcpts);
    for (int i = 0; i <= p.rc; ++i) p.trailers.emplace_back(trailers[i], strnlen(trailers[i], kEjTextLen));
    return p;
  }
  static std::vector<uint32_t> Descending(uint32_t from, uint32_t to) {
    std::vector<uint32_t> v;
    // The test for n > 0 is needed because n is unsigned: with to at 0, n >= to would always hold
    // and n would wrap around. The list is then padded with zeros to a full page, as GetEJRcpt
    // leaves it.
    for (uint32_t n = from; n >= to && n > 0; --n) v.push_back(n);
    v.resize(kEjPageRcpts, 0);
    return v;
  }

  // Subcode 0 makes the copy for the detail printer and kSubCodeEj the one for the ring.
  int JournalCopy(int16_t code, int16_t sub, int kind = 0) {
    key_event ev{};
    ev.swCode = code;
    ev.swSubCode = sub;
    return PrintJournalItems(ctx_, &ev, kind);
  }
  // Taking the lines also removes them from the bridge, so a second call counts only what came
  // since. The tag must stand at the start of the line.
  int Count(const std::string& tag) {
    int n = 0;
    for (const auto& l : bridge_.TakeLines()) n += l.rfind(tag, 0) == 0;
    return n;
  }
};

TEST_F(JournalTest, LooseLinesPrintOnTheDetailPrinterCutToTheirWidth) {
  const char lines[2][12] = {"FIRST LINE", "SECOND ONE"};
  // A width of 5 cuts the text to "FIRST", while the 12 given next is longer than the text, which
  // then ends at its NUL.
  ASSERT_EQ(PrintJournalLines(ctx_, lines[0], 5, 1), 0);
  ASSERT_EQ(PrintJournalLines(ctx_, lines[1], 12, 1), 0);
  const char two[2][6] = {"AAAAA", "BBBBB"};
  // With more than one line the width is also the distance between them: 6 bytes, the five letters
  // and their NUL.
  ASSERT_EQ(PrintJournalLines(ctx_, two[0], 6, 2), 0);
  const std::string paper = Paper(14);
  EXPECT_NE(paper.find("FIRST\n"), std::string::npos) << paper;
  EXPECT_EQ(paper.find("FIRST "), std::string::npos) << paper;
  EXPECT_NE(paper.find("SECOND ONE\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("AAAAA\nBBBBB\n"), std::string::npos) << paper;
  EXPECT_EQ(Paper(13), "");
  EXPECT_EQ(ctx_->ubJournalHead, 1);
}

// Bit 0x0200 in the kind marks a transaction with negative items. One option keeps those without
// them off the paper and the other those with them, so with both set neither sort prints.
TEST_F(JournalTest, DetailOptionsAndTrainingKeepLinesOffThePaper) {
  struct Case {
    const char* name;
    bool with_negative, without_negative, training;
    uint32_t kind;
    bool prints;
  } cases[] = {
      {"no option", false, false, false, 0x0001, true},
      {"with negative, none", true, false, false, 0x0001, false},
      {"with negative, some", true, false, false, 0x0201, true},
      {"without negative, some", false, true, false, 0x0201, false},
      {"without negative, none", false, true, false, 0x0001, true},
      {"both options", true, true, false, 0x0201, false},
      {"both options, none", true, true, false, 0x0001, false},
      {"training", false, false, true, 0x0001, false},
  };
  for (const auto& c : cases) {
    // The paper file is removed before each check, or text from an earlier case would be found
    // again.
    std::remove(PaperPath(14).c_str());
    ASSERT_EQ(SetOpt(journal::kDetailNegativeItems, c.with_negative), 0);
    ASSERT_EQ(SetOpt(journal::kDetailWithoutNegative, c.without_negative), 0);
    ctx_->ubTrainMode = c.training;
    ctx_->ulTransKind = c.kind;
    ASSERT_EQ(PrintJournalLines(ctx_, "LOOSE", 5, 1), 0);
    EXPECT_EQ(Paper(14).find("LOOSE") != std::string::npos, c.prints) << c.name;
    // The transaction's journal copy obeys the same options.
    std::remove(PaperPath(14).c_str());
    ASSERT_EQ(JournalCopy(18, 0), 0);
    if (!c.prints && !c.training) {
      EXPECT_EQ(Paper(14), "") << c.name;
    }
  }
}

TEST_F(JournalTest, TheMaskOfCashOnlyJournalsACashSaleAndNotAChequeSale) {
  SetEjLines(20);
  for (const auto& o : {journal::kEjCheque, journal::kEjMiscTender, journal::kEjReturn, journal::kEjNoSale})
    ASSERT_EQ(SetOpt(o, 0), 0);
  ASSERT_EQ(SetOpt(journal::kEjCash, 1), 0);
  // The mask is built from the options just set. Of its low four bits only cash remains, so a
  // cheque's 0x0002 has no bit in common with it and the line is dropped before it reaches the
  // ring.
  MakeEJMask(&ctx_->uwTransKindMask);
  EXPECT_EQ(ctx_->uwTransKindMask & 0x000F, 0x0001);
  Ej("CASH SALE", 0x0001);
  Ej("CHEQUE SALE", 0x0002);
  EXPECT_EQ(EjWriteIndex(), 1u);
  ej_record r{};
  ASSERT_TRUE(ReadEjRecord(0, &r));
  EXPECT_STREQ(r.acText, "CASH SALE");
}

TEST_F(JournalTest, TheElectronicCopyClearsTheKindAndWarnsOnceWhenTheRingIsFull) {
  SetEjLines(3);
  ASSERT_EQ(SetOpt(journal::kEjOverrideWhenFull, 1), 0);
  ASSERT_EQ(SetOpt(journal::kEjFullWarning, 1), 0);
  ASSERT_EQ(SetOpt(journal::kEjCash, 1), 0);
  for (int i = 0; i < 4; ++i) Ej("LINE");  // the fourth wraps: the ring is full
  ASSERT_EQ(EjFullMark(), 1);
  // Drops whatever was sent while filling the ring, so the count below covers the journal copy
  // alone.
  bridge_.TakeLines();

  ctx_->ulTransKind = 0x0001;
  ctx_->ubEjFullShown = 0;
  ASSERT_EQ(JournalCopy(18, kSubCodeEj), 0);
  // The electronic copy ends the transaction for the journal: kind and mask are both zero
  // afterwards, so a further copy has to set the kind again.
  EXPECT_EQ(ctx_->ulTransKind, 0u);
  EXPECT_EQ(ctx_->uwTransKindMask, 0);
  EXPECT_EQ(ctx_->ubEjFullShown, 1);
  EXPECT_EQ(Count("err -134"), 1);
  // Until the next key the warning stands and is not repeated.
  ASSERT_EQ(JournalCopy(18, kSubCodeEj), 0);
  EXPECT_EQ(Count("err -134"), 0);

  CloseAJob();  // the next receipt clears the full mark
  // The shown flag is reset as well; otherwise it alone could hold the warning back and the
  // cleared full mark would not be tested.
  ctx_->ubEjFullShown = 0;
  ctx_->ulTransKind = 0;  // nothing of this copy reaches the ring
  ASSERT_EQ(JournalCopy(18, kSubCodeEj), 0);
  EXPECT_EQ(Count("err -134"), 0);
}

// A receipt reaches from the record after the previous trailer to its own trailer. The sign-on
// line therefore counts as the start of receipt 124, at record 4, and the lines after the last
// trailer belong to no receipt.
TEST_F(JournalTest, FindEjConsFindsEachReceiptByItsPrintedNumber) {
  SetEjLines(50);
  Receipt(123, 3);  // records 0..3
  Ej("SIGN-ON LINE WITHOUT TRAILER");
  Receipt(124, 2);  // records 4..7
  Ej("LINES OF THE NEXT SALE");
  struct Case {
    uint32_t number;
    Range want;
  } cases[] = {
      {123, {1, 0, 3}},
      {124, {1, 4, 7}},
      {125, {0, 0, 0}},
      {0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const Range got = Find(c.number);
    EXPECT_EQ(got.found, c.want.found) << c.number;
    EXPECT_EQ(got.first, c.want.first) << c.number;
    EXPECT_EQ(got.last, c.want.last) << c.number;
  }
}

// Blanks in the number columns must not read as 0, or a search for 0 would find this trailer. It
// still ends its receipt, so receipt 7 starts at record 2 and not at 0.
TEST_F(JournalTest, TrailersWithoutAConsecutiveNumberMatchNothing) {
  SetEjLines(10);
  Ej("ITEM");
  Ej("             REG 01", 0x8001);  // "CONSECUTIVE #" off: blanks at 3..8
  Receipt(7, 1);
  EXPECT_EQ(Find(0).found, 0);
  const Range r = Find(7);
  EXPECT_EQ(r.found, 1);
  EXPECT_EQ(r.first, 2u);
  EXPECT_EQ(r.last, 3u);
}

// Capacity 10 with override: A 0..3, B 4..7, C 8..9 and 0..1, D 2..5.
// Receipts close jobs, which clears the full mark: the ring must still read
// as wrapped, its oldest record at the write index.
class WrappedRingTest : public JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    SetEjLines(10);
    ASSERT_EQ(SetOpt(journal::kEjOverrideWhenFull, 1), 0);
    for (uint32_t n : {1u, 2u, 3u, 4u}) {
      Receipt(n, 3);
      CloseAJob();
    }
    // Four receipts of four records are 16 writes, and 16 modulo 10 is 6.
    ASSERT_EQ(EjWriteIndex(), 6u);
    ASSERT_EQ(EjFullMark(), 0);
  }
};

// The number stands in the last record, so receipt 2 is still found at 6..7 although receipt 4 has
// overwritten records 4 and 5. For receipt 3 the first index, 8, is greater than the last, 1:
// whoever walks the range has to wrap at the capacity.
TEST_F(WrappedRingTest, FindEjConsFindsReceiptsAfterTheRingWrapped) {
  struct Case {
    uint32_t number;
    Range want;
  } cases[] = {
      {1, {0, 0, 0}},  // overwritten
      {2, {1, 6, 7}},  // its first records were overwritten: what is left
      {3, {1, 8, 1}},  // from the end of the ring to its start
      {4, {1, 2, 5}},
  };
  for (const auto& c : cases) {
    const Range got = Find(c.number);
    EXPECT_EQ(got.found, c.want.found) << c.number;
    EXPECT_EQ(got.first, c.want.first) << c.number;
    EXPECT_EQ(got.last, c.want.last) << c.number;
  }
}

TEST_F(WrappedRingTest, TheJournalViewReadsTheWrappedRingNewestFirst) {
  // A position of -1 starts at the newest receipt.
  int32_t pos = -1;
  const Page p = GetPage(&pos, 0, 0);
  ASSERT_EQ(p.rc, 2);
  EXPECT_EQ(p.numbers, (std::vector<uint32_t>{4, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The fourth start is 0 because the entry is unused, not because a receipt begins at record 0.
  EXPECT_EQ(std::vector<uint32_t>(p.starts.begin(), p.starts.begin() + 4), (std::vector<uint32_t>{2, 8, 6, 0}));
  EXPECT_EQ(std::vector<uint32_t>(p.ends.begin(), p.ends.begin() + 3), (std::vector<uint32_t>{5, 1, 7}));
  EXPECT_EQ(p.trailers[1], "NO.000003 REG 01");
  EXPECT_EQ(GetPage(&pos, 0, 0).rc, -1);  // nothing older
}

TEST_F(JournalTest, TheJournalViewPagesBackwardAndForward) {
  SetEjLines(200);
  // Each receipt takes two records, so receipt n lies at 2n - 2 and 2n - 1. The 45 receipts make
  // pages of 20, 20 and 5.
  for (uint32_t n = 1; n <= 45; ++n) Receipt(n, 1);
  Ej("LINES OF A SALE IN PROGRESS");

  int32_t pos = -1;
  Page p = GetPage(&pos, 0, 0);
  ASSERT_EQ(p.rc, 19);
  EXPECT_EQ(p.numbers, Descending(45, 26));
  EXPECT_EQ(p.starts[0], 88u);  // receipt 45: records 88 and 89
  EXPECT_EQ(p.ends[0], 89u);

  p = GetPage(&pos, 0, 0);
  ASSERT_EQ(p.rc, 19);
  EXPECT_EQ(p.numbers, Descending(25, 6));

  p = GetPage(&pos, 0, 0);
  ASSERT_EQ(p.rc, 4);
  EXPECT_EQ(p.numbers, Descending(5, 1));
  // Receipt 1 really does start at record 0, whereas ends[5] is 0 as padding. Only the result
  // tells how many entries count.
  EXPECT_EQ(p.starts[4], 0u);
  EXPECT_EQ(p.ends[5], 0u);

  // Nothing older: the arrays keep what they held.
  char keep[kEjPageRcpts][kEjTextLen] = {};
  uint32_t numbers[kEjPageRcpts] = {9}, starts[kEjPageRcpts] = {9}, ends[kEjPageRcpts] = {9};
  EXPECT_EQ(GetEJRcpt(keep, numbers, starts, ends, &pos, 0, 0), -1);
  EXPECT_EQ(numbers[0], 9u);

  // Forward past the five shown and the page before them.
  p = GetPage(&pos, 1, 5);
  ASSERT_EQ(p.rc, 19);
  EXPECT_EQ(p.numbers, Descending(25, 6));
  p = GetPage(&pos, 1, 20);
  ASSERT_EQ(p.rc, 19);
  EXPECT_EQ(p.numbers, Descending(45, 26));
  p = GetPage(&pos, 1, 20);  // already the newest page
  EXPECT_EQ(p.numbers, Descending(45, 26));
}

// Two sales closed as the tender closes them: the detail copy, then the
// electronic copy; each receipt is found again by its printed number.
TEST_F(JournalTest, JournalCopiesOfTwoSalesOnPaperAndInTheRing) {
  SetEjLines(50);
  ASSERT_EQ(SetOpt(journal::kEjCash, 1), 0);
  ASSERT_EQ(SetOpt(print::kRcptConsecutiveNo, 1), 0);
  // The times are switched off so that the trailer fetched in advance can match the one printed
  // later, whatever the clock says.
  ASSERT_EQ(SetOpt(print::kRcptTime, 0), 0);
  ASSERT_EQ(SetOpt(print::kJournalRealTime, 0), 0);
  std::vector<std::string> trailers;
  for (uint32_t n : {41u, 42u}) {
    SetPgmU32(sysvar::kConsNo, n);
    char trailer[41] = {};
    ASSERT_EQ(PrnPostamble(ctx_, 0, trailer, kPrnReturnLine), 0);
    trailers.emplace_back(trailer);
    // Needed in each round, because the electronic copy of the sale before has set the kind to 0.
    ctx_->ulTransKind = 0x0001;
    ASSERT_EQ(JournalCopy(18, 0), 0);
    ASSERT_EQ(JournalCopy(18, kSubCodeEj), 0);
    EXPECT_EQ(ctx_->ulTransKind, 0u);
  }
  const std::string paper = Paper(14);
  const size_t a = paper.find(trailers[0]), b = paper.find(trailers[1]);
  ASSERT_NE(a, std::string::npos) << paper;
  ASSERT_NE(b, std::string::npos) << paper;
  EXPECT_LT(a, b);
  EXPECT_EQ(Paper(13), "");

  // The printed number is the consecutive number passed through Shuff, so the search needs that
  // form and not 41 or 42.
  const Range first = Find(Shuff(41)), second = Find(Shuff(42));
  ASSERT_EQ(first.found, 1);
  ASSERT_EQ(second.found, 1);
  EXPECT_EQ(first.first, 0u);
  // The two receipts adjoin, and the second one's trailer is the last record written: no line lies
  // between or after them.
  EXPECT_EQ(second.first, first.last + 1);
  EXPECT_EQ(second.last + 1, EjWriteIndex());
  ej_record r{};
  ASSERT_TRUE(ReadEjRecord(second.last, &r));
  EXPECT_EQ(std::string(r.acText, strnlen(r.acText, sizeof r.acText)), trailers[1].substr(0, 41));

  int32_t pos = -1;
  const Page p = GetPage(&pos, 0, 0);
  ASSERT_EQ(p.rc, 1);
  EXPECT_EQ(p.numbers[0], Shuff(42));
  EXPECT_EQ(p.numbers[1], Shuff(41));
}

TEST_F(JournalTest, TheCheckNumberIsRedOnTheJournalWhenTheReceiptLeavesItOut) {
  SetEjLines(10);
  ASSERT_EQ(SetOpt(journal::kEjCash, 1), 0);
  // Packed decimal digits, two to a byte; the leading zeros are not printed, so the line ends in
  // "12".
  const uint8_t number[5] = {0, 0, 0, 0, 0x12};
  std::memcpy(ctx_->aubCheckNo, number, sizeof number);
  ctx_->ubCheckTrack = 1;  // RECALL CHK2
  // Forty columns in all: 6 for the label, 32 blanks and 2 digits. The red line puts the byte 0x13
  // in front. It is joined to this string at run time, since in a single literal the C of CHECK
  // would be read as another hex digit.
  const std::string line = "CHECK#" + std::string(32, ' ') + "12";
  struct Case {
    uint8_t status2;  // "PRINT CHECK# ON RECEIPT?" 0x04, "... ON JOURNAL?" 0x08
    std::string want;
  } cases[] = {{0x0C, line}, {0x08, "\x13" + line}};
  for (const Case& c : cases) {
    func_key fk{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, 198 - 1, 1, &fk), 1);
    fk.ubStatus2 = c.status2;
    ASSERT_EQ(PutFileRec(F_FUNCKEY, 198 - 1, 1, &fk), 0);
    // Empties the ring so that the line found below comes from this case and not the one before.
    ClearEj();
    ctx_->ulTransKind = 0x0001;
    ASSERT_EQ(JournalCopy(18, kSubCodeEj), 0);
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < EjWriteIndex(); ++i) {
      ej_record r{};
      ASSERT_TRUE(ReadEjRecord(i, &r));
      texts.emplace_back(r.acText, strnlen(r.acText, sizeof r.acText));
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.want), texts.end()) << int(c.status2);
  }
}

TEST_F(JournalTest, RECEIPTWithABufferedReceiptJournalsTheBufferInsteadOfTheCopy) {
  alloc_para a = *MemAllocRec();
  a.uwEmployees = 10;
  a.ulEjLines = 50;
  ASSERT_GE(Apply(a), 0);
  ClearEj();
  // With date, time and preamble off, the item line is the first thing journalled, and record 0
  // can be compared directly.
  for (const OptBit& o : {print::kRcptDate, print::kRcptTime, print::kRcptPreamble, print::kJournalRealTime})
    ASSERT_EQ(SetOpt(o, 0), 0);
  ASSERT_EQ(SetOpt(print::kRcptConsecutiveNo, 1), 0);
  ASSERT_EQ(SetOpt(journal::kEjCash, 1), 0);
  SetPgmU32(sysvar::kConsNo, 7);
  uint8_t none[1];
  FlashFileProc(ctx_, 0, 0, 0, none, 99);
  AllocReprintBuf(ctx_);
  ctx_->ubRepState = 1;
  ctx_->swEmpNo = 3;
  ctx_->ubState = ST_READY;

  // The sale's receipt is kept as the employee's buffered receipt, and
  // RECEIPT prints it again, which brings its lines back into the buffer.
  uint16_t counter = 0;
  ASSERT_EQ(PrnFilter(ctx_, 0x01, "COFFEE        2.50", &counter, kLineOpen, 0, 0), 0);
  ASSERT_EQ(MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 0), 0);
  SaveClkBuf(ctx_);
  key_event receipt{};
  receipt.swCode = 206;
  ASSERT_EQ(PrnReprint(ctx_, &receipt, 0x01, 0), 0);
  // Without lines in the buffer the calls below would not exercise the buffered path.
  ASSERT_GT(ctx_->uwReprintCnt, 0);

  ctx_->ulTransKind = 0x0001;
  ASSERT_EQ(JournalCopy(206, 0), 0);
  EXPECT_NE(Paper(14).find("COFFEE        2.50"), std::string::npos) << Paper(14);
  ASSERT_EQ(JournalCopy(206, kSubCodeEj), 0);
  ej_record r{};
  ASSERT_TRUE(ReadEjRecord(0, &r));
  EXPECT_STREQ(r.acText, "COFFEE        2.50");
  // The buffered receipt gets a trailer with consecutive number 7 in the ring, so it can be found
  // like any other receipt, starting at record 0.
  const Range found = Find(7);
  EXPECT_EQ(found.found, 1);
  EXPECT_EQ(found.first, 0u);
  // Pointer, count and capacity are cleared together, so ctx_ never claims lines in a buffer it no
  // longer points to.
  ctx_->pubReprint = nullptr;
  ctx_->uwReprintCnt = ctx_->uwReprintCap = 0;
}

TEST_F(JournalTest, AnEmptyJournalHasNoReceipts) {
  SetEjLines(10);
  int32_t pos = -1;
  EXPECT_EQ(GetPage(&pos, 0, 0).rc, -1);
  EXPECT_EQ(Find(1).found, 0);
  // With a capacity of 0 there is no record to read at all, and both lookups must still report
  // nothing, also when paging forward.
  SetEjLines(0);
  EXPECT_EQ(GetPage(&pos, 1, 0).rc, -1);
  EXPECT_EQ(Find(1).found, 0);
}

TEST_F(JournalTest, GetFirstMiscEFTNamesTheFirstMiscTenderWithACardTerminal) {
  EXPECT_EQ(GetFirstMiscEFT(), 0);
  // The higher code is marked first, so the answer 121 shows that the lowest code wins and not the
  // one set earliest. With no key marked the result is 0.
  for (int code : {127, 121}) {
    func_key fk{};
    ASSERT_GE(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &fk), 0);
    fk.ubStatus3 |= 0x04;
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &fk), 0);
  }
  EXPECT_EQ(GetFirstMiscEFT(), 121);
}

}  // namespace
