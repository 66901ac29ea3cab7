// The PLU report body on the screen list, over PLU totals written for the
// test: the top-20 lists and their ties, the amount order of TOP 20 PLUS,
// the refusals, the not-found list and the screen pages of a long report.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "reports/body_fixture.h"
#include "reports/report_bodies.h"
#include "reports/report_plu.h"
#include "reports/report_print.h"
#include "reports/report_table.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/plu.h"
#include "support/platform/files.h"

namespace {

struct TopLists {
  uint8_t counts[20][8] = {}, amounts[20][10] = {};
  int16_t count_recs[20], amount_recs[20];
  TopLists() {
    for (int i = 0; i < 20; ++i) count_recs[i] = amount_recs[i] = -1;
  }
  void Enter(int record, int32_t count, int32_t amount) {
    uint8_t c[8] = {}, a[10] = {};
    ASSERT_GE(BcdChg(LF, &count, 4, c, 8), 0);
    ASSERT_GE(BcdChg(LF, &amount, 4, a, 10), 0);
    PLURptSort(counts, c, count_recs, amounts, a, amount_recs, record);
  }
};

TEST(PluRptSortTest, DescendingWithTiesInEntryOrderAndNothingAtOrBelowZero) {
  TopLists t;
  t.Enter(0, 300, 100);
  t.Enter(1, 500, 100);
  t.Enter(2, 300, 900);
  t.Enter(3, 0, -50);    // enters neither list
  t.Enter(4, -100, 0);   // nor this one
  t.Enter(5, 300, 100);
  const int16_t by_count[] = {1, 0, 2, 5, -1}, by_amount[] = {2, 0, 1, 5, -1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(t.count_recs[i], by_count[i]) << "count place " << i;
    EXPECT_EQ(t.amount_recs[i], by_amount[i]) << "amount place " << i;
  }
}

TEST(PluRptSortTest, TheTwentyFirstEqualValueFallsOutAndAHigherOneStillEnters) {
  TopLists t;
  for (int r = 0; r < 21; ++r) t.Enter(r, 100, 100);
  EXPECT_EQ(t.count_recs[19], 19);
  t.Enter(30, 200, 50);
  EXPECT_EQ(t.count_recs[0], 30);
  EXPECT_EQ(t.count_recs[19], 18) << "the last place falls out";
  EXPECT_EQ(t.amount_recs[19], 19) << "50 is below every amount place";
}

class PluReportTest : public TotalsBodyTest {
 protected:
  // PLU totals of record r (price-level slot 0): count in hundredths.
  void Sell(int record, int32_t count, int32_t amount) { PutCounter(F_PLU1, record, 2 * CountBytes(), count, amount); }
  void SetGroup(int record, uint8_t group) {
    price_plu_main plu{};
    ASSERT_GE(GetFileRec(F_PLU, uint16_t(record), 1, &plu, sizeof plu), 0);
    plu.ubGroup = group;
    ASSERT_EQ(PutFileRec(F_PLU, uint16_t(record), 1, &plu, size_t(PluRecSize())), 0);
  }
  // The PLU code lines ("PLUn" and the code) among the lines.
  static std::vector<std::string> Codes(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind("PLU", 0) == 0 && l.size() == 40) out.push_back(l.substr(0, 6));
    return out;
  }
};

TEST_F(PluReportTest, TopTwentyFollowsTheAmountsWhenTheRunAsksForThem) {
  Sell(0, 100, 500);  // PLU1: 1 for 5.00
  Sell(1, 300, 300);  // PLU2: 3 for 3.00
  Sell(2, 300, 500);  // PLU3: 3 for 5.00
  std::vector<std::string> lines;
  ASSERT_EQ(Show(7, &lines), 0);
  EXPECT_EQ(Codes(lines), (std::vector<std::string>{"PLU2  ", "PLU3  ", "PLU1  "})) << "by count, ties by index";
  ClearRepOpt();
  RepHalf(7, 0)->ubOptions = 0x02;
  ASSERT_EQ(Show(7, &lines), 0);
  EXPECT_EQ(Codes(lines), (std::vector<std::string>{"PLU1  ", "PLU3  ", "PLU2  "})) << "by amount, ties by index";
}

TEST_F(PluReportTest, RefusalsOfPriceLevelAndBuyOneGetOneFree) {
  std::vector<std::string> lines;
  EXPECT_EQ(Show(68, &lines, 1), kErrWrongFile) << "the free-item totals are kept at level 1 only";
  EXPECT_TRUE(lines.empty());
  alloc_para a = *MemAllocRec();
  a.ubFlags1 &= uint8_t(~kAllocPluByLevel);
  StoreMemAllocRec(a);
  EXPECT_EQ(Show(10, &lines), -86) << "MEMORY NOT ALLOCATED";
  EXPECT_TRUE(lines.empty());
}

TEST_F(PluReportTest, NotFoundListNamesPlusMadeSinceAndEndsWithABlankForAnEmptyLast) {
  const uint8_t plu5[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0x05}, unknown[9] = {0, 0, 0, 0, 0, 0, 0, 0x09, 0x99},
                zero[9] = {};
  const uint8_t* codes[] = {plu5, zero, unknown, zero};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(PutFileRec(F_NFOUND_PLU, uint16_t(i), 1, codes[i], 9), 0);
  paxFileTab[F_NFOUND_PLU].used = 4;
  std::vector<std::string> lines;
  ASSERT_EQ(Show(12, &lines), 0);
  ASSERT_GE(lines.size(), 3u);
  const std::vector<std::string> body(lines.end() - 3, lines.end());
  EXPECT_EQ(body, (std::vector<std::string>{"PLU5                  000000000000000005",
                                            "                      000000000000000999", ""}));
  EXPECT_TRUE(Contains(lines, "DESCRIPTOR                NOT FOUND PLU#"));
}

// Forty sold PLUs, ten of them in group 2, shown page by page as the
// display dialog's next-page button runs the body again.
TEST_F(PluReportTest, PagesOfAGroupedReportShowEveryPluAndHeadingOnce) {
  for (int r = 0; r < 40; ++r) Sell(r, 100, 100 + r);
  for (int r = 30; r < 40; ++r) SetGroup(r, 0x02);
  std::vector<std::string> all, page;
  ASSERT_EQ(Show(5, &page), 0);
  all = page;
  int pages = 1;
  while (!(xOptXz.ubJobState & kJobStateLastPage) && pages < 20) {
    ASSERT_EQ(XZReportRunCont(5), 0);
    page = Shown();
    EXPECT_LE(page.size(), 25u + 8u);
    all.insert(all.end(), page.begin(), page.end());
    ++pages;
  }
  EXPECT_GT(pages, 3);
  std::multiset<std::string> codes;
  for (const std::string& c : Codes(all)) codes.insert(c);
  EXPECT_EQ(codes.size(), 40u);
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), 40u) << "no PLU shown twice";
  int group2 = 0, all_total = 0;
  for (const std::string& l : all) {
    group2 += l == "GROUP2";
    all_total += l == "ALL PLU TOTAL";
  }
  EXPECT_EQ(group2, 1);
  EXPECT_EQ(all_total, 1);
}

// The ALL PLU report page by page: the first page shows the first PLUs, and
// the totals on the last page are those of every PLU, not of that page's.
TEST_F(PluReportTest, PagesOfTheAllPluReportEndWithTheTotalsOfEveryPlu) {
  for (int r = 0; r < 40; ++r) Sell(r, 100, 100 + r);  // 40 items for 47.80
  std::vector<std::string> page;
  ASSERT_EQ(Show(3, &page), 0);
  ASSERT_FALSE(Codes(page).empty());
  EXPECT_EQ(Codes(page).front(), "PLU1  ");
  int pages = 1;
  while (!(xOptXz.ubJobState & kJobStateLastPage) && pages < 20) {
    ASSERT_EQ(XZReportRunCont(3), 0);
    page = Shown();
    ++pages;
  }
  EXPECT_GT(pages, 3);
  ASSERT_GE(page.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(page.end() - 3, page.end()),
            (std::vector<std::string>{"TOTAL", "", Cols({{40, "$47.80"}, {24, "40"}})}));
}

TEST_F(PluReportTest, ChangedPlusOnlyListsMarkedPlus) {
  Sell(0, 100, 100);
  Sell(1, 200, 200);
  price_plu_main plu{};
  ASSERT_GE(GetFileRec(F_PLU, 1, 1, &plu, sizeof plu), 0);
  plu.ubFlags |= kPluChanged;
  ASSERT_EQ(PutFileRec(F_PLU, 1, 1, &plu, size_t(PluRecSize())), 0);
  xOptXz.ubJobFlagA |= kJobAChangedPlus;
  std::vector<std::string> lines;
  ASSERT_EQ(Show(3, &lines), 0);
  EXPECT_EQ(Codes(lines), std::vector<std::string>{"PLU2  "});
  EXPECT_TRUE(Contains(lines, "                       2           $2.00")) << "the total of the marked PLU only";
}

TEST_F(PluReportTest, LeftOutPlusAndPlusWithoutStatusGroupNeverShowNorCount) {
  Sell(0, 100, 100);
  Sell(1, 200, 200);  // left out of the PLU reports
  Sell(2, 400, 400);  // no status group
  price_plu_main plu{};
  ASSERT_GE(GetFileRec(F_PLU, 1, 1, &plu, sizeof plu), 0);
  plu.ubFlags |= 0x02;
  ASSERT_EQ(PutFileRec(F_PLU, 1, 1, &plu, size_t(PluRecSize())), 0);
  ASSERT_GE(GetFileRec(F_PLU, 2, 1, &plu, sizeof plu), 0);
  plu.aubStatus[0] = plu.aubStatus[1] = 0;
  ASSERT_EQ(PutFileRec(F_PLU, 2, 1, &plu, size_t(PluRecSize())), 0);
  std::vector<std::string> lines;
  ASSERT_EQ(Show(3, &lines), 0);
  EXPECT_EQ(Codes(lines), std::vector<std::string>{"PLU1  "});
  EXPECT_EQ(lines.back(), "                       1           $1.00");
}

TEST_F(PluReportTest, WithoutZeroSkipUnsoldPlusShowAndZeroSalesStillListsOnlyThem) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipPlu, 0), 0);
  Sell(1, 100, 100);
  std::vector<std::string> lines;
  ASSERT_EQ(Show(3, &lines), 0);
  std::vector<std::string> codes = Codes(lines);
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + 3),
            (std::vector<std::string>{"PLU1  ", "PLU2  ", "PLU3  "}));
  xOptXz.ubJobState = 0;
  ASSERT_EQ(Show(8, &lines), 0);
  codes = Codes(lines);
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + 2),
            (std::vector<std::string>{"PLU1  ", "PLU3  "}));
}

TEST_F(PluReportTest, TheSelectedGroupPrintsWhateverPageStateTheCallerLeft) {
  Sell(4, 100, 100);
  SetGroup(4, 0x03);
  xOptXz.uwGroup = 3;
  xOptXz.ubJobState |= 0x10;  // a page state left behind: group 0, position 0
  xOptXz.uwPageKey = 0;
  std::vector<std::string> lines;
  ASSERT_EQ(Show(6, &lines), 0);
  EXPECT_TRUE(Contains(lines, "GROUP3"));
  EXPECT_EQ(Codes(lines), std::vector<std::string>{"PLU5  "});
}

// Amount fields that do not read as numbers among the PLU totals (a digit
// nibble above 9, the sign nibble 0xF) are left out of the PLU's line and of
// the sums, and the sums go on over the PLUs after them.
TEST_F(PluReportTest, TotalsGoOnPastFieldsThatAreNotPlainNumbers) {
  Sell(0, 100, 100);
  Sell(1, 100, 250);
  Sell(2, 200, 300);
  Sell(3, 300, 400);
  // The amount of PLU2 gets a digit nibble above 9, that of PLU3 the sign
  // nibble 0xF.
  std::vector<uint8_t> rec(paxFileTab[F_PLU1].size);
  const int amount_end = 3 * CountBytes() + AmountBytes() - 1;
  ASSERT_GE(GetFileRec(F_PLU1, 1, 1, rec.data(), rec.size()), 0);
  rec[size_t(amount_end) - 1] = 0xA2;
  ASSERT_EQ(PutFileRec(F_PLU1, 1, 1, rec.data(), rec.size()), 0);
  ASSERT_GE(GetFileRec(F_PLU1, 2, 1, rec.data(), rec.size()), 0);
  rec[size_t(amount_end)] = uint8_t((rec[size_t(amount_end)] & 0xF0) | 0x0F);
  ASSERT_EQ(PutFileRec(F_PLU1, 2, 1, rec.data(), rec.size()), 0);
  std::vector<std::string> lines;
  ASSERT_EQ(Show(3, &lines), 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(Contains(lines, "                       1           $0.00")) << "PLU2";
  EXPECT_TRUE(Contains(lines, "                       2           $0.00")) << "PLU3";
  EXPECT_EQ(lines.back(), "                       7           $5.00");
}

// The printed listing takes each PLU's count and amount from the numbers its
// sums read; the screen's listing makes them from the stored fields. Both
// show every kind of field alike: signs, zeros, a minus zero and a damaged
// field.
TEST_F(PluReportTest, APrintedListingShowsEveryPluAsTheScreenDoes) {
  Sell(0, 100, 100);
  Sell(1, -300, -450);  // refunded
  Sell(2, 0, 725);
  Sell(3, 250, 0);
  Sell(4, 1, 99999999);
  Sell(5, 200, 300);
  Sell(6, 200, 300);
  std::vector<uint8_t> rec(paxFileTab[F_PLU1].size);
  const int count_end = 3 * CountBytes() - 1, amount_end = 3 * CountBytes() + AmountBytes() - 1;
  ASSERT_GE(GetFileRec(F_PLU1, 5, 1, rec.data(), rec.size()), 0);
  rec[size_t(amount_end) - 1] = 0xA2;  // a digit nibble above 9
  ASSERT_EQ(PutFileRec(F_PLU1, 5, 1, rec.data(), rec.size()), 0);
  ASSERT_GE(GetFileRec(F_PLU1, 6, 1, rec.data(), rec.size()), 0);
  std::fill(rec.begin() + 2 * CountBytes(), rec.begin() + count_end + 1, uint8_t(0));
  rec[size_t(count_end)] = 0x0D;  // minus zero
  ASSERT_EQ(PutFileRec(F_PLU1, 6, 1, rec.data(), rec.size()), 0);

  // The lines from the first PLU's on, trailing blanks cut, without the
  // blank lines and the lines of the heading (which a screen page repeats).
  auto trimmed = [](std::string l) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l;
  };
  auto listing = [&](const std::vector<std::string>& lines, const std::set<std::string>& heading) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : lines) {
      const std::string l = trimmed(line);
      in = in || l.rfind("PLU", 0) == 0;
      if (in && !l.empty() && !heading.count(l)) out.push_back(l);
    }
    return out;
  };

  xOptXz = xz_opt{};
  xOptXz.uwRptNo = 3;
  xOptXz.ubJobMode = WithLevel(0, 0);
  RepHalf(3, 0)->ubMode = WithLevel(0, 0);
  std::filesystem::remove(PaperPath(13));
  ASSERT_EQ(PrintXzReport(ctx_, 0), 0);
  std::vector<std::string> printed;
  std::set<std::string> heading;
  std::istringstream in(ReadText(PaperPath(13)));
  bool listed = false;
  for (std::string l; std::getline(in, l);) {
    printed.push_back(l);
    listed = listed || trimmed(l).rfind("PLU", 0) == 0;
    if (!listed) heading.insert(trimmed(l));
  }
  std::vector<std::string> paper = listing(printed, heading);

  std::vector<std::string> shown;
  ASSERT_EQ(Show(3, &shown), 0);
  for (int pages = 1; !(xOptXz.ubJobState & kJobStateLastPage) && pages < 20; ++pages) {
    ASSERT_EQ(XZReportRunCont(3), 0);
    const std::vector<std::string> page = Shown();
    shown.insert(shown.end(), page.begin(), page.end());
  }
  const std::vector<std::string> screen = listing(shown, heading);
  ASSERT_EQ(screen.size(), 7u * 2 + 2);
  ASSERT_GE(paper.size(), screen.size());
  paper.resize(screen.size());
  EXPECT_EQ(paper, screen);
}

// The linked groups of a status group that is written while the report runs
// (a programming change or a download between two PLUs) show from the next
// PLU of that group on.
TEST_F(PluReportTest, AStatusGroupWrittenBetweenTwoPlusShowsAtTheNext) {
  ASSERT_EQ(SetOpt(rptprt::kPrintLinkedGroups, 1), 0);
  for (int r = 0; r < 3; ++r) Sell(r, 100, 100);
  price_plu_main plu{};
  ASSERT_GE(GetFileRec(F_PLU, 0, 1, &plu, sizeof plu), 0);
  const int status = BcdByte(plu.aubStatus[0]) * 100 + BcdByte(plu.aubStatus[1]);
  ASSERT_GE(status, 1);
  for (int r = 1; r < 3; ++r) {
    ASSERT_GE(GetFileRec(F_PLU, uint16_t(r), 1, &plu, sizeof plu), 0);
    ASSERT_EQ(BcdByte(plu.aubStatus[0]) * 100 + BcdByte(plu.aubStatus[1]), status) << "PLUs of one status group";
  }
  std::vector<uint8_t> st(paxFileTab[F_PLU_ST].size);
  ASSERT_GE(GetFileRec(F_PLU_ST, uint16_t(status - 1), 1, st.data(), st.size()), 0);
  ASSERT_GT(st.size(), 24u);
  ASSERT_EQ(st[23] | st[24], 0) << "no linked groups to begin with";

  // The group file is written as the first line of PLU2 shows.
  std::vector<std::string> lines;
  int writes = 0;
  ScriptBridge bridge([&](const std::string& line) {
    if (line.rfind("rpt ", 0) != 0) return;
    lines.push_back(line.substr(4));
    if (line.rfind("rpt PLU2 ", 0) == 0 && writes++ == 0) {
      st[23] = 0x05;
      st[24] = 0x07;
      EXPECT_EQ(PutFileRec(F_PLU_ST, uint16_t(status - 1), 1, st.data(), st.size()), 0);
    }
  });
  SetBridge(&bridge);
  xOptXz.ubJobMode = kJobModeDisplay;
  xOptXz.ubDest = kDestScreen;
  xOptXz.uwRptNo = 3;
  const int rc = XZReportRun(3, 0, 0, 0);
  SetBridge(&bridge_);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(writes, 1);
  std::vector<std::string> groups;
  for (const std::string& l : lines)
    if (size_t at = l.find('#'); at != std::string::npos && l.find("/#") != std::string::npos)
      groups.push_back(l.substr(at, 11));
  ASSERT_EQ(groups.size(), 3u);
  const std::string own = groups[0].substr(0, 3);
  EXPECT_EQ(groups, (std::vector<std::string>{own + "/#00/#00", own + "/#00/#00", own + "/#05/#07"}))
      << "PLU1 and PLU2 were read before the write, PLU3 after it";
}

}  // namespace
