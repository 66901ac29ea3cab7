// Guest-check print as the cashier meets it: PRINT CHECK on an open check,
// SLIP prints that continue where the last one ended, the slip page change,
// the check the tender prints, and the refusals of the print keys.
#include "engine/checks/check_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/paper.h"
#include "engine/checkfile/check_store.h"
#include "engine/register_fixture.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "support/platform/files.h"

namespace {

constexpr int kPluKey = 167, kCash = 18, kSlip = 20, kPrintCheck = 191, kRecall1 = 197, kNew1 = 251;

class CheckPrintTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);  // system printer 1: the receipt printer, port 13
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    SetCheckRemote(nullptr);
    ASSERT_EQ(SetOpt(track::kPrintGuestCheck, 1), 0);
    for (const OptBit& o : {print::kRcptTime, print::kRcptDate}) ASSERT_EQ(SetOpt(o, 0), 0);
    Fkey(kPrintCheck, [](func_key& k) { k.ubStatus2 = 0x01; });  // "PRINT CHECK ON PRINTER #" 1
    Fkey(kSlip, [](func_key& k) { k.ubStatus2 = 0x01; });
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    Lines();
  }

  template <typename F>
  static void Fkey(int code, F edit) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    edit(k);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  // "LINES ON "HARD" SLIP" of the receipt printer's port (packed BCD).
  static void SlipPage(uint8_t lines_bcd) {
    uint8_t rec[24] = {};
    ASSERT_GE(GetFileRec(F_PORT_TBL, 12, 1, rec), 0);
    rec[20] = lines_bcd;
    rec[22] = 5;  // a slip printer: only a slip printer's slip has pages
    ASSERT_EQ(PutFileRec(F_PORT_TBL, 12, 1, rec), 0);
  }

  // A new check 12 with PLUs 1..n (1.00 each).
  void OpenWith(int n, const char* number = "12") {
    ASSERT_EQ(Key(kNew1, number), 0);
    Ring(1, n);
  }
  void Ring(int from, int to) {
    for (int i = from; i <= to; ++i) ASSERT_EQ(Key(kPluKey, std::to_string((i - 1) % 10 + 1).c_str()), 0) << i;
  }
  check_head* Head() { return reinterpret_cast<check_head*>(ctx_->pubPbal); }

  // The receipt printer's paper, line by line.
  static std::vector<std::string> Paper() {
    return ReadLines(PaperPath(13));
  }
  static int Count(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  static int First(const std::vector<std::string>& lines, const std::string& part, int from = 0) {
    for (int i = from; i < int(lines.size()); ++i)
      if (lines[i].find(part) != std::string::npos) return i;
    return -1;
  }
};

TEST_F(CheckPrintTest, PrintCheckPrintsTheWholeCheckEachTime) {
  ASSERT_EQ(SetOpt(print::kPrintGcPrintCount, 1), 0);
  Fkey(kPrintCheck, [](func_key& k) { k.ubStatus1 |= 0x04; });  // "PRINT CONSEC# ON GUEST CHECK?"
  OpenWith(2);
  ASSERT_EQ(Key(kPrintCheck), 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(Head()->uwPrintCount, 1);

  const std::vector<std::string> first = Paper();
  const int head = First(first, "#12");
  ASSERT_GE(head, 0) << "the check number heads the check";
  EXPECT_EQ(first[head].rfind("RECALL CHK1", 0), 0u) << first[head];
  EXPECT_LT(head, First(first, "PLU1"));
  EXPECT_EQ(Count(first, "PLU1"), 1);
  EXPECT_EQ(Count(first, "PLU2"), 1);
  const int total = First(first, "TOTAL");
  ASSERT_GT(total, First(first, "PLU2"));
  EXPECT_NE(first[total].find("$2.00"), std::string::npos) << first[total];
  EXPECT_NE(First(first, "-- CHECK PRINT COUNT : 1 --"), -1);
  const int trailer = First(first, "REG 01");
  ASSERT_GT(trailer, total);
  EXPECT_EQ(first[trailer].rfind("NO.000000 REG 01 1 EMPLOYEE", 0), 0u) << first[trailer];

  // A line added since: the second print is the whole check again.
  Ring(3, 3);
  ASSERT_EQ(Key(kPrintCheck), 0);
  EXPECT_EQ(Head()->uwPrintCount, 2);
  const std::vector<std::string> both = Paper();
  EXPECT_EQ(Count(both, "PLU1"), 2);
  EXPECT_EQ(Count(both, "PLU3"), 1);
  EXPECT_NE(First(both, "-- CHECK PRINT COUNT : 2 --", int(first.size())), -1);
  EXPECT_EQ(Head()->uwPrintedLines, 0) << "a whole print leaves the slip where it was";
}

TEST_F(CheckPrintTest, AnEmployeeNameThatCannotBeReadLeavesTheTrailerWithoutIt) {
  OpenWith(2);
  const int16_t signed_on = ctx_->swEmpNo;
  ctx_->swEmpNo = 32000;  // beyond the employee file
  const int rc = Key(kPrintCheck);
  ctx_->swEmpNo = signed_on;
  ASSERT_EQ(rc, 0);
  const std::vector<std::string> paper = Paper();
  const int trailer = First(paper, "REG 01");
  ASSERT_GT(trailer, First(paper, "TOTAL"));
  EXPECT_EQ(paper[trailer].find("EMPLOYEE"), std::string::npos) << paper[trailer];
}

TEST_F(CheckPrintTest, PrintCheckShowsTheMapTableAsPrinted) {
  // Floor 1, table slot 3: status byte 22 of its 52-byte record.
  const uint16_t status_at = 1 * 30 * 52 + 3 * 52 + 22;
  const uint8_t reserved = 0x81;  // an open check, and a reservation kept
  ASSERT_EQ(PutFileRec(F_G_TABLE, status_at, 1, &reserved), 0);
  OpenWith(1);
  ctx_->ubTblMngOpen = 1;
  ctx_->ubTblMngFloor = 1;
  ctx_->uwTblMngIdx = 3;
  ASSERT_EQ(Key(kPrintCheck), 0);
  uint8_t status = 0;
  ASSERT_EQ(GetFileRec(F_G_TABLE, status_at, 1, &status), 1);
  EXPECT_EQ(status, 0x82);
}

TEST_F(CheckPrintTest, PrintKeysRefuseWithoutAPrintableCheck) {
  struct Case {
    const char* name;
    bool check;       // a check opened by a check key
    bool soft;        // soft checks allocated
    uint8_t printer;  // the key's "PRINT CHECK ON PRINTER #"
    int print_check;  // "3.  PRINT GUEST CHECK"
    int rc;
  };
  const Case cases[] = {
      {"no check", false, true, 0x01, 1, -73},
      {"hard checks", true, false, 0x01, 1, -73},
      {"no printer", true, true, 0x00, 1, -90},
      {"not printed", true, true, 0x01, 0, 0},
  };
  for (const Case& c : cases) {
    for (int code : {kPrintCheck, kSlip}) {
      SCOPED_TRACE(std::string(c.name) + (code == kSlip ? " SLIP" : " PRINT CHECK"));
      alloc_para a = *MemAllocRec();
      a.ubFlags1 = uint8_t(c.soft ? a.ubFlags1 | kAllocSoftCheck : a.ubFlags1 & ~kAllocSoftCheck);
      ASSERT_GE(Apply(a), 0);
      ASSERT_EQ(SetOpt(track::kPrintGuestCheck, c.print_check), 0);
      Fkey(code, [&](func_key& k) { k.ubStatus2 = c.printer; });
      ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = c.check;
      ctx_->ubState = ST_START;
      EXPECT_EQ(Key(code), c.rc);
      EXPECT_TRUE(Paper().empty()) << "nothing printed";
      EXPECT_EQ(Head()->uwPrintCount, 0);
    }
  }
}

TEST_F(CheckPrintTest, SlipPrintsOnlyTheLinesAddedSinceTheLastSlip) {
  SlipPage(0x20);  // 20 lines a page
  OpenWith(5);
  ASSERT_EQ(Key(kSlip), 0);
  const std::vector<std::string> first = Paper();
  EXPECT_EQ(Head()->uwPrintedLines, 5);
  const uint16_t slip_line = Head()->uwSlipLine;
  EXPECT_GT(slip_line, 5) << "heading, items, total and trailer";
  EXPECT_NE(First(first, "#12"), -1);

  Ring(6, 8);
  ASSERT_EQ(Key(kSlip), 0);
  const std::vector<std::string> all = Paper();
  const std::vector<std::string> second(all.begin() + long(first.size()), all.end());
  EXPECT_EQ(First(second, "#12"), -1) << "no heading on a continued slip";
  EXPECT_EQ(First(second, "DATE"), -1);
  // The line find feeds past the lines the slip holds: the print goes on
  // at slip line + 1.
  ASSERT_GT(second.size(), size_t(slip_line));
  for (int i = 0; i < slip_line; ++i) EXPECT_EQ(second[size_t(i)], "") << i;
  EXPECT_NE(second[size_t(slip_line)].find("PLU6"), std::string::npos) << second[size_t(slip_line)];
  for (const char* plu : {"PLU1", "PLU5"}) EXPECT_EQ(Count(second, plu), 0) << plu;
  for (const char* plu : {"PLU6", "PLU7", "PLU8"}) EXPECT_EQ(Count(second, plu), 1) << plu;
  EXPECT_EQ(Head()->uwPrintedLines, 8);
  EXPECT_GT(Head()->uwSlipLine, slip_line);
}

TEST_F(CheckPrintTest, LineFindWithoutAPageLength) {
  // The count byte is the slip line - 1 (low byte); a count of 0 would end
  // the control line, so one blank line stands for it.
  const struct {
    uint16_t slip_line;
    std::vector<std::string> lead;  // the lines before the item
  } cases[] = {
      {1, {" "}},
      {4, {"", "", "", ""}},
      {257, {" "}},
  };
  OpenWith(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slip_line);
    Head()->uwSlipLine = c.slip_line;
    Head()->uwPrintedLines = 0;
    const size_t before = Paper().size();
    ASSERT_EQ(Key(kSlip), 0);
    const std::vector<std::string> all = Paper();
    ASSERT_GT(all.size(), before + c.lead.size());
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.begin() + long(before + c.lead.size())),
              c.lead);
    EXPECT_NE(all[before + c.lead.size()].find("PLU1"), std::string::npos) << all[before + c.lead.size()];
  }
}

TEST_F(CheckPrintTest, AFullSlipPageAsksForANewSlip) {
  SlipPage(0x08);
  OpenWith(5);  // date, check number, 5 items and the total fill the page
  Lines();
  ASSERT_EQ(Key(kSlip), 0);
  EXPECT_EQ(Tagged(Lines(), "box"), std::vector<std::string>{"box NOTIFICATION: CHANGE SLIP"}) << "before the trailer";
  EXPECT_EQ(Head()->uwSlipLine, 9);

  // Line 1 of the new slip holds the trailer: one blank line moves past it.
  size_t before = Paper().size();
  Ring(6, 6);
  ASSERT_EQ(Key(kSlip), 0);
  EXPECT_EQ(Tagged(Lines(), "box"), std::vector<std::string>{}) << "the new slip has room";
  std::vector<std::string> all = Paper();
  ASSERT_GT(all.size(), before + 1);
  EXPECT_EQ(all[before], " ");
  EXPECT_NE(all[before + 1].find("PLU6"), std::string::npos) << all[before + 1];
  EXPECT_EQ(Head()->uwSlipLine, 12);

  // A slip that ended with its page starts on a fresh one: no feed at all.
  Head()->uwSlipLine = 16;
  before = all.size();
  Ring(7, 7);
  ASSERT_EQ(Key(kSlip), 0);
  all = Paper();
  ASSERT_GT(all.size(), before);
  EXPECT_NE(all[before].find("PLU7"), std::string::npos) << all[before];
}

TEST_F(CheckPrintTest, PrintCheckCanStoreTheCheckAtOnce) {
  Fkey(kPrintCheck, [](func_key& k) { k.ubStatus1 |= 0x02; });  // "PRINT CHECK AUTOMATICALLY SERVICE CHK?"
  OpenWith(2);
  ASSERT_EQ(Key(kPrintCheck), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(Count(Paper(), "#12"), 1);
  std::vector<uint8_t> b(kCheckHeadSize + 50 * kItemRecSize, 0);
  auto* h = reinterpret_cast<check_head*>(b.data());
  h->aubNumber[4] = 0x12;
  ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpOpen, b.data(), 0, 50, 0), 2) << "stored with its lines";
  EXPECT_EQ(h->uwPrintCount, 1);
}

TEST_F(CheckPrintTest, TheTenderPrintsTheCheckWhenTheTrackAsks) {
  for (bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "PRINT ON GUEST CHECK AUTOMATICALLY" : "no automatic print");
    Fkey(kRecall1, [&](func_key& k) { k.ubStatus2 = automatic ? 0x80 : 0x00; });
    const size_t before = Paper().size();
    OpenWith(2, automatic ? "13" : "12");
    ASSERT_EQ(Key(kCash), 0);
    const std::vector<std::string> all = Paper();
    const std::vector<std::string> printed(all.begin() + long(before), all.end());
    // The receipt prints the items once; the check prints them again.
    EXPECT_EQ(Count(printed, "PLU1"), automatic ? 2 : 1);
    EXPECT_EQ(Count(printed, automatic ? "#13" : "#12"), automatic ? 1 : 0);
    Lines();
  }
  // In Ready, PRINT CHECK prints the finished sale's check once more.
  const size_t before = Paper().size();
  ASSERT_EQ(Key(kPrintCheck), 0);
  const std::vector<std::string> all = Paper();
  const std::vector<std::string> again(all.begin() + long(before), all.end());
  EXPECT_EQ(Count(again, "PLU1"), 1);
  EXPECT_EQ(Count(again, "PLU2"), 1);
  EXPECT_EQ(ctx_->ubChkOpen2, 0);
}

}  // namespace
