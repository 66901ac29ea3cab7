// The electronic journal report over a small journal ring written for the
// test: oldest line first once the ring has lapped, the transaction kinds
// chosen, and who may print it.
#include <gtest/gtest.h>

#include "devices/print.h"
#include "reports/body_fixture.h"
#include "store/bridge.h"
#include "store/employee_rec.h"
#include "store/sysvars.h"

namespace {

constexpr uint32_t kCash = 0x01, kCheque = 0x02, kReturn = 0x20, kNoSale = 0x80;

class EjReportTest : public ReportBodyTest {
 protected:
  void SetUp() override {
    ReportBodyTest::SetUp();
    alloc_para a = *MemAllocRec();
    a.ulEjLines = 4;
    ASSERT_EQ(PutFileRec(F_MEM_ALLOC, 0, 1, &a, sizeof a), 0);
    ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
    // Employee 1 (authority level 1, which may print and reset the journal).
    ctx_->swEmpNo = 1;
    Select({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  }
  // The report's selection of transaction kinds (bit numbers).
  static void Select(std::initializer_list<int> kinds) {
    uint8_t flags[14] = {};
    for (int k : kinds) flags[k] = 1;
    GetEJRptMask(flags);
  }
  // The ring: lines in record order, the write index, lapped or not.
  static void Ring(std::initializer_list<std::pair<const char*, uint32_t>> lines, uint32_t index) {
    uint16_t r = 0;
    for (const auto& [text, kind] : lines) {
      ej_record rec{};
      std::memcpy(rec.acText, text, std::min<size_t>(std::strlen(text), sizeof rec.acText));
      rec.ulKind = kind;
      ASSERT_EQ(PutFileRec(F_EJ, r++, 1, &rec, sizeof rec), 0);
    }
    SetPgmU32(sysvar::kEjRingPos, index);
  }
  std::vector<std::string> Body(int* rc) {
    std::vector<std::string> lines;
    *rc = Show(60, &lines);
    const auto rule = std::find(lines.begin(), lines.end(), std::string(40, '_'));
    return rule == lines.end() ? std::vector<std::string>{} : std::vector<std::string>(rule + 1, lines.end());
  }
};

TEST_F(EjReportTest, ALappedRingPrintsFromItsOldestLine) {
  Ring({{"LINE E", kCash}, {"LINE F", kCash}, {"LINE C", kCash}, {"LINE D", kCash}}, 2);
  int rc = 0;
  EXPECT_EQ(Body(&rc), (std::vector<std::string>{"LINE C", "LINE D", "LINE E", "LINE F"}));
  EXPECT_EQ(rc, 0);
}

TEST_F(EjReportTest, OnlyTheChosenKindsPrintAndARedLineKeepsAllItsCharacters) {
  const std::string red_line = "\x13" + std::string(40, 'X');  // a red line: the mark and 40 characters
  Ring({{"CASH SALE", kCash}, {"CHEQUE RETURN", kCheque | kReturn}, {red_line.c_str(), kReturn},
        {"NO SALE", kNoSale}},
       4);
  int rc = 0;
  Select({5});
  EXPECT_EQ(Body(&rc), (std::vector<std::string>{"CHEQUE RETURN", std::string(40, 'X')}));
  Select({1, 7});
  EXPECT_EQ(Body(&rc), (std::vector<std::string>{"CHEQUE RETURN", "NO SALE"}));
  Select({});
  EXPECT_TRUE(Body(&rc).empty());
  EXPECT_EQ(rc, 0);
}

TEST_F(EjReportTest, InactiveJournalAndMissingAuthorityAreRefused) {
  Ring({{"CASH SALE", kCash}}, 1);
  std::vector<std::string> lines;
  uint8_t auth[kAuthRecSize] = {};
  ASSERT_GE(GetFileRec(F_AUTH_OPT, 0, 1, auth, sizeof auth), 0);
  auth[15] &= uint8_t(~0x80);  // "23. ALLOW PRINT & RESET OF E.J" off
  ASSERT_EQ(PutFileRec(F_AUTH_OPT, 0, 1, auth, sizeof auth), 0);
  EXPECT_EQ(Show(60, &lines), -83);
  EXPECT_TRUE(lines.empty());

  ctx_->aubEmpRec[48] |= kEmpManager;  // the same terminal with the manager signed on
  int rc = 0;
  EXPECT_EQ(Body(&rc), std::vector<std::string>{"CASH SALE"});
  EXPECT_EQ(rc, 0);

  ASSERT_EQ(SetOpt(journal::kActivateEj, 0), 0);
  EXPECT_EQ(Show(60, &lines), -147);
}

TEST_F(EjReportTest, ALongJournalGoesOnPageByPageAndItsEndMarksTheLastPage) {
  alloc_para a = *MemAllocRec();
  a.ulEjLines = 60;
  ASSERT_EQ(PutFileRec(F_MEM_ALLOC, 0, 1, &a, sizeof a), 0);
  std::vector<std::string> texts;
  for (int i = 0; i < 60; ++i) texts.push_back("LINE " + std::to_string(100 + i));
  for (int i = 0; i < 60; ++i) {
    ej_record rec{};
    std::memcpy(rec.acText, texts[size_t(i)].c_str(), texts[size_t(i)].size());
    rec.ulKind = i % 2 ? kNoSale : kCash;  // the newest line is no cash line
    ASSERT_EQ(PutFileRec(F_EJ, uint16_t(i), 1, &rec, sizeof rec), 0);
  }
  SetPgmU32(sysvar::kEjRingPos, 60 % 60);
  pxData[sysvar::kEjRingWrapped] = 1;
  Select({0});  // cash: every second line
  std::vector<std::string> shown, page;
  ASSERT_EQ(Show(60, &page), 0);
  shown = page;
  int pages = 1;
  while (!(xOptXz.ubJobState & kJobStateLastPage) && pages < 10) {
    ASSERT_EQ(XZReportRunCont(60), 0);
    page = Shown();
    shown.insert(shown.end(), page.begin(), page.end());
    ++pages;
  }
  EXPECT_GE(pages, 2);
  std::vector<std::string> lines;
  for (const std::string& l : shown)
    if (l.rfind("LINE ", 0) == 0) lines.push_back(l);
  std::vector<std::string> want;
  for (int i = 0; i < 60; i += 2) want.push_back(texts[size_t(i)]);
  EXPECT_EQ(lines, want);
}

}  // namespace
