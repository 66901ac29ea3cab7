// The receipt reprint: a sale rung in a keyscript run on this data root is
// found in the electronic journal by its consecutive number and printed
// again, with the REPRINT mark, compared byte for byte with its golden
// paper; a number the journal does not hold prints nothing and says so.
#include "reports/listings/ej_reprint.h"

#include "engine/tender/journal.h"
#include "smode_listing_fixture.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"

namespace {

class EjReprintListingTest : public SmodeListingTest {
 protected:
  void SetUp() override {
    SmodeListingTest::SetUp();
    RootOfTheTool();
    Allocate([](alloc_para& a) { a.ulEjLines = 200; });
    ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
    ASSERT_EQ(SetOpt(journal::kEjCash, 1), 0);
    KeyScriptOnRoot("clock 2026-12-13 10:30\ndigits 1\nkey 40\nplu 1\nplu 2\ndigits 500\nkey 18\n");
    InitSmsMain(0, 1);
    SetHostClockSource([] { return 1'000'000'000LL; });
    ASSERT_EQ(ClockSet(date_time{0, 30, 15, 0, 8, 5, 2014}), 0);
    ASSERT_GT(EjWriteIndex(), 0u) << "the sale is in the journal";
  }
};

TEST_F(EjReprintListingTest, ASaleRungBeforeIsPrintedAgainByItsNumber) {
  // "PRINT "REPRINT" ON RECEIPT?" of the RECEIPT key.
  func_key receipt = ReadFuncKey(206);
  receipt.ubStatus1 |= 0x02;
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 205, 1, &receipt), 0);
  NewPaper(13);
  NewPaper(14);
  rec_.QueueAnswer("1");
  EXPECT_EQ(S_SCAN_Prt_EjCons(), 0);
  EXPECT_TRUE(Errors().empty());
  const std::string paper = NewPaper(13);
  ExpectGoldenPaper("reprint_sale.txt", paper);
  EXPECT_NE(paper.find("CHANGE                       $3.00"), std::string::npos) << paper;
  EXPECT_NE(paper.find("NO.000001"), std::string::npos) << paper;
  EXPECT_EQ(paper.rfind("*************** REPRINT ****************", 0), 0u) << paper;

  // The same receipt from the journal viewer: the receipt printers only.
  uint32_t first = 0, last = 0;
  ASSERT_EQ(FindEjCons(1, &first, &last), 1);
  EXPECT_EQ(EJRcptPrn(first, last), 0);
  EXPECT_EQ(NewPaper(13), paper);
  EXPECT_EQ(GetECRpxgp()->uwPrnLineCnt, 0);
}

TEST_F(EjReprintListingTest, AnUnknownNumberPrintsNothingAndSaysSo) {
  NewPaper(13);
  rec_.QueueAnswer("4711");
  EXPECT_EQ(S_SCAN_Prt_EjCons(), 0);
  EXPECT_EQ(NewPaper(13), "");
  const std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("errbox -37", 0), 0u) << errors[0];

  rec_.QueueAnswer("cancel");  // the number entry closed: nothing
  EXPECT_EQ(S_SCAN_Prt_EjCons(), 1);
  EXPECT_EQ(NewPaper(13), "");
}

}  // namespace
