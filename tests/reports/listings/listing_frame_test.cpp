// The listing frame on a small listing of three lines: the journal pass,
// the receipt printers and the detail printers by option; the journal copy
// of a program scan; a listing that stops on an error still closes its job;
// the consecutive number stays.
#include "reports/listings/listing_frame.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/tender/journal.h"
#include "smode_listing_fixture.h"
#include "store/context.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

// The listing body returns this code, and RunListing has to hand it back unchanged.
constexpr int kErrStop = -45;

// Drives the frame with a body small enough to count. RunListing calls the body with context,
// route and pass; the body hands these to ListOnPrinters, which supplies the printer that Small
// writes to. The journal is allocated and switched on in SetUp, so journalling then depends on the
// option that a test sets.
class ListingFrameTest : public SmodeListingTest {
 protected:
  void SetUp() override {
    SmodeListingTest::SetUp();
    Allocate([](alloc_para& a) { a.ulEjLines = 200; });
    ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
    ASSERT_GT(EjCapacity(), 0u);
  }
  // The small listing; `stop` makes it stop on an error after its title.
  static int Small(remote_global* ctx, const uint8_t* route, int pass, bool stop = false) {
    // The flag is captured by value. A nonzero result from the lambda ends the listing after its
    // title, and 0 means that it is complete.
    return ListOnPrinters(ctx, route, pass, [stop](ListingPrinter& out) {
      out.Title("SMALL LISTING");
      if (stop) return kErrStop;
      // Ten characters on the left and 30 on the right fill the 40 columns of the paper.
      out.Line("%-10.10s%30d", "ONE", 1);
      out.Line("%-10.10s%30d", "TWO", 2);
      return 0;
    });
  }
  static void Route(int file, std::vector<uint8_t> printers) {
    // Slots not named become 0, which routes to no printer, so an empty list switches the route
    // off.
    printers.resize(kRouteSlots);
    ASSERT_EQ(PutFileRec(file, 0, 1, printers.data(), printers.size()), 0);
  }
  // A program-mode listing as the program scan dialog runs it.
  static int ProgramScan(const ListingBody& body) {
    remote_global* ctx = GetECRpxgp();
    ctx->ulTransKind = kTransKindProgramScan;
    MakeEJMask(&ctx->uwTransKindMask);
    const int rc = RunListing(body);
    // The result is kept while the context is cleared, so that a failing listing too leaves no
    // program scan behind for the next one.
    ctx->ulTransKind = 0;
    ctx->uwTransKindMask = 0;
    return rc;
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search goes on one character after each hit, so overlapping hits would count as well.
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
};

TEST_F(ListingFrameTest, PassesFollowTheRoutingAndTheDetailOption) {
  struct Case {
    const char* name;
    std::vector<uint8_t> receipt, detail;
    int detailOption;
    // The number of copies expected on receipt paper 13 and detail paper 14: one for each slot
    // that names the printer, and none on the detail paper while the option is off.
    size_t onReceipt, onDetail;
  };
  const Case cases[] = {
      {"receipt printer, detail off", {0x01}, {0x02}, 0, 1, 0},
      {"two receipt slots, detail on", {0x01, 0, 0x01}, {0x02}, 1, 2, 1},
      {"no receipt printer, detail on", {}, {0x02}, 1, 0, 1},
      {"nothing routed", {}, {}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both routes are written anew for each case, so no slot of the case before stays in force.
    Route(F_RCPT_ROUTE, c.receipt);
    Route(F_DETL_ROUTE, c.detail);
    ASSERT_EQ(SetOpt(journal::kDetailProgramScans, c.detailOption), 0);
    NewPaper(13);
    NewPaper(14);
    // Read before the listing, to be compared with the number after it.
    const uint32_t cons = GetPgmU32(sysvar::kConsNo);
    EXPECT_EQ(RunListing([](remote_global* ctx, const uint8_t* r, int pass) { return Small(ctx, r, pass); }), 0);
    const std::string receipt = NewPaper(13), detail = NewPaper(14);
    EXPECT_EQ(Count(receipt, "SMALL LISTING"), c.onReceipt) << receipt;
    EXPECT_EQ(Count(detail, "SMALL LISTING"), c.onDetail) << detail;
    // The last line must appear as often as the title, which shows that every copy ran to its end.
    EXPECT_EQ(Count(receipt, "TWO                                    2"), c.onReceipt) << receipt;
    EXPECT_EQ(GetPgmU32(sysvar::kConsNo), cons) << "a listing uses up no consecutive number";
    EXPECT_EQ(GetECRpxgp()->uwPrnLineCnt, 0);
  }
}

TEST_F(ListingFrameTest, SmallListingPrintsItsGoldenPaper) {
  Route(F_RCPT_ROUTE, {0x01});
  NewPaper(13);
  RunListing([](remote_global* ctx, const uint8_t* r, int pass) { return Small(ctx, r, pass); });
  ExpectGoldenPaper("frame_small.txt", NewPaper(13));
}

TEST_F(ListingFrameTest, ProgramScansAreJournalledOnlyByOptionAndEachCopyEndsOnItsTrailer) {
  // Two slots give two copies in the journal, so the end of the first copy is tested with another
  // record following it.
  Route(F_RCPT_ROUTE, {0x01, 0, 0x01});
  ASSERT_EQ(SetOpt(journal::kEjProgramScans, 0), 0);
  uint32_t from = EjWriteIndex();
  ProgramScan([](remote_global* ctx, const uint8_t* r, int pass) { return Small(ctx, r, pass); });
  EXPECT_TRUE(JournalFrom(from).empty());

  ASSERT_EQ(SetOpt(journal::kEjProgramScans, 1), 0);
  // The index is taken again, so that the records come from the second run alone.
  from = EjWriteIndex();
  ProgramScan([](remote_global* ctx, const uint8_t* r, int pass) { return Small(ctx, r, pass); });
  const std::vector<JournalRec> recs = JournalFrom(from);
  int copies = 0, trailers = 0;
  for (size_t i = 0; i < recs.size(); ++i) {
    // A search that may match at position 0 alone tests for a prefix, so a copy is counted by the
    // record that begins with the title.
    if (recs[i].text.rfind("SMALL LISTING", 0) == 0) ++copies;
    EXPECT_TRUE(recs[i].kind & kTransKindProgramScan) << i;
    // The trailer mark is an extra bit beside the program scan bit. A record that opens a copy has
    // the scan bit alone, hence the exact comparison below.
    if (recs[i].kind & kTransKindTrailer) {
      ++trailers;
      // The trailer closes a copy: the next record starts the next one.
      EXPECT_TRUE(i + 1 == recs.size() || recs[i + 1].kind == kTransKindProgramScan) << i;
    }
  }
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(trailers, 2) << "only the trailer record of each copy carries the receipt's end mark";
  EXPECT_TRUE(recs.back().kind & kTransKindTrailer);
  // Each copy is a receipt that the journal search finds by its number.
  uint32_t first = 0, last = 0;
  // The listing used up no number, so its copies stand in the journal under the number that is
  // current now.
  EXPECT_EQ(FindEjCons(GetPgmU32(sysvar::kConsNo), &first, &last), 1);
}

TEST_F(ListingFrameTest, AListingStoppedByAnErrorStillClosesItsJob) {
  Route(F_RCPT_ROUTE, {0x01});
  // With the detail pass off, paper 13 shows all there is to check.
  ASSERT_EQ(SetOpt(journal::kDetailProgramScans, 0), 0);
  NewPaper(13);
  // The error stops the body but not the frame: the title is already out, the lines after it are
  // missing, and trailer and cut still follow.
  EXPECT_EQ(RunListing([](remote_global* ctx, const uint8_t* r, int pass) { return Small(ctx, r, pass, true); }),
            kErrStop);
  const std::string stopped = NewPaper(13);
  EXPECT_NE(stopped.find("SMALL LISTING"), std::string::npos) << stopped;
  EXPECT_EQ(stopped.find("ONE"), std::string::npos) << stopped;
  EXPECT_NE(stopped.find("NO."), std::string::npos) << "the trailer printed\n" << stopped;
  EXPECT_NE(stopped.find("=== CUT ==="), std::string::npos) << "the job ended\n" << stopped;
  // The next listing prints as a job of its own.
  RunListing([](remote_global* ctx, const uint8_t* r, int pass) { return Small(ctx, r, pass); });
  const std::string next = NewPaper(13);
  EXPECT_NE(next.find("TWO"), std::string::npos) << next;
}

// Mode 0 fills the blank just before the first word and mode 1 the one just after the last. In "
// 12.50" the third blank becomes the minus, and in "A B  " the blank between the words stays. The
// length does not change: without a blank at that end, or without a word, the text comes back as
// it was.
TEST(ListingFrameText, AddChar2StrPutsTheCharacterIntoTheBlankBesideTheWords) {
  struct Case {
    const char* text;
    int mode;
    const char* expected;
  };
  const Case cases[] = {
      {"   12.50", 0, "  -12.50"},
      {"12.50", 0, "12.50"},
      {"A B  ", 1, "A B- "},
      {"        ", 0, "        "},
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    char text[16];
    // The function works on the text in place, so each case is copied from its literal into a
    // writable buffer.
    std::snprintf(text, sizeof text, "%s", c.text);
    EXPECT_STREQ(AddChar2Str('-', text, c.mode), c.expected) << '"' << c.text << '"';
  }
}

TEST(ListingFrameText, ASecretIsMaskedCharacterByCharacterWithinItsWidth) {
  // Six characters of width and the closing zero. A secret shorter than the width shows its
  // length, as 1234 gives four asterisks; a longer one is cut to six.
  char out[7];
  MaskSecret("1234", out, 6);
  EXPECT_STREQ(out, "****");
  MaskSecret("123456789", out, 6);
  EXPECT_STREQ(out, "******");
  // The buffer still holds the asterisks from before, so an empty secret has to write its closing
  // zero.
  MaskSecret("", out, 6);
  EXPECT_STREQ(out, "");
}

}  // namespace
