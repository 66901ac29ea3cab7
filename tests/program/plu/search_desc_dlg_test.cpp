// The PLU search by descriptor driven by clicks and keyed texts: what it
// lists a page, how it pages and filters, and the code it hands back.
#include <QCheckBox>
#include <QListWidget>

#include "program/plu/plu_edit_fixture.h"
#include "program/plu/searchdescdlg.h"
#include "store/options.h"
#include "support/entry/answers.h"

namespace {

class SearchDescDlgTest : public PeditTest {
 protected:
  // PLU n with a descriptor, a group and a price of level 1.
  static void Plu(uint64_t n, const char* desc, int group, long price = 0) {
    NewPlu(n);
    price_plu_main p = Read(n);
    std::memset(p.acDesc, 0, sizeof p.acDesc);
    std::memcpy(p.acDesc, desc, std::min(std::strlen(desc), sizeof p.acDesc));
    p.ubGroup = uint8_t(((group / 10) << 4) | (group % 10));
    Bcd(uint64_t(price), p.axLevel[0].aubPrice, 4);
    ASSERT_EQ(MngPLU(kPluOpChange, &p), 0);
  }
  static std::vector<std::string> Rows(SearchDescDlg& d) {
    std::vector<std::string> out;
    auto* list = d.findChild<QListWidget*>("resultlistbox");
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  // The codes of the rows, as numbers.
  static std::vector<uint64_t> Codes(SearchDescDlg& d) {
    std::vector<uint64_t> out;
    for (const std::string& r : Rows(d)) out.push_back(std::stoull(r.substr(0, 18)));
    return out;
  }
  static std::vector<uint64_t> Span(uint64_t from, uint64_t to) {
    std::vector<uint64_t> out;
    for (uint64_t n = from; n <= to; ++n) out.push_back(n);
    return out;
  }
  static bool Enabled(SearchDescDlg& d, const char* name) { return d.findChild<QPushButton*>(name)->isEnabled(); }
  void Search(SearchDescDlg& d, const char* text) {
    rec_.QueueAnswer(text);
    Click(d, "inputbutton");
  }
  static std::string GroupName(int g) {
    std::vector<char> rec(size_t(paxFileTab[F_GROUP].size));
    EXPECT_EQ(GetFileRec(F_GROUP, uint16_t(g - 1), 1, rec.data()), 1);
    return std::string(rec.data(), strnlen(rec.data(), 12));
  }
};

// Forty PLUs with the default descriptors: "PLU" lists them 15 a page in
// code order; the pages go down to the last and up again, each page button
// disabled at its end; OK after a highlight hands back that row's code.
TEST_F(SearchDescDlgTest, DefaultDescriptorsPageBothWaysInCodeOrder) {
  NoPlus();
  for (uint64_t n = 1; n <= 40; ++n) NewPlu(n);
  SearchDescDlg d;
  EXPECT_TRUE(Rows(d).empty());
  for (const char* b : {"upbutton", "downbutton", "okbutton"}) EXPECT_FALSE(Enabled(d, b)) << b;
  Search(d, "PLU");
  EXPECT_EQ(Codes(d), Span(1, 15));
  EXPECT_FALSE(Enabled(d, "upbutton"));
  EXPECT_TRUE(Enabled(d, "downbutton"));
  Click(d, "downbutton");
  EXPECT_EQ(Codes(d), Span(16, 30));
  EXPECT_TRUE(Enabled(d, "upbutton"));
  Click(d, "downbutton");
  EXPECT_EQ(Codes(d), Span(31, 40));
  EXPECT_FALSE(Enabled(d, "downbutton"));
  Click(d, "upbutton");
  EXPECT_EQ(Codes(d), Span(16, 30));
  Click(d, "upbutton");
  EXPECT_EQ(Codes(d), Span(1, 15));
  EXPECT_FALSE(Enabled(d, "upbutton"));
  EXPECT_FALSE(Enabled(d, "okbutton"));
  d.findChild<QListWidget*>("resultlistbox")->setCurrentRow(2);
  EXPECT_TRUE(Enabled(d, "okbutton"));
  uint8_t code[9] = {};
  d.Search_PLU2(code);
  const auto three = Code(3);
  EXPECT_EQ(std::memcmp(code, three.data(), 9), 0);
}

// The text is matched exactly within the 20 characters, upper and lower
// case apart; the group filter lists all groups, one group or the PLUs of no
// group; a row shows code, descriptor, group name and price.
TEST_F(SearchDescDlgTest, MatchesWithinTheDescriptorInAllOneOrNoGroup) {
  NoPlus();
  ASSERT_EQ(SetOpt(smode::kDecimalPosition, 2), 0);
  Plu(1, "HOT COFFEE", 5, 1250);
  Plu(2, "ICED COFFEE", 0);
  Plu(3, "COFFEE CAKE", 1);
  Plu(4, "coffee", 5);
  Plu(5, "ABCDEFGHIJKLMNOPQRST", 5);
  SearchDescDlg d;
  Search(d, "COFFEE");
  EXPECT_EQ(Codes(d), (std::vector<uint64_t>{1, 2, 3}));
  char row[160];
  std::snprintf(row, sizeof row, "%-18s          %-21s          %-16s   %-10s", "000000000000000001", "HOT COFFEE",
                GroupName(5).c_str(), "000012.50");
  EXPECT_EQ(Rows(d)[0], row);
  EXPECT_EQ(Rows(d)[1].substr(28 + 21 + 10, 16), std::string(16, ' ')) << "no group, no name";

  auto* all = d.findChild<QCheckBox*>("allgroupchkbox");
  EXPECT_TRUE(all->isChecked());
  EXPECT_FALSE(Enabled(d, "selectgrpbutton"));
  all->setChecked(false);  // GROUP SELECT still: every group
  EXPECT_EQ(Codes(d), (std::vector<uint64_t>{1, 2, 3}));
  rec_.QueueAnswer("5");
  Click(d, "selectgrpbutton");
  EXPECT_EQ(Text(d, "selectgrpbutton"), GroupName(5));
  EXPECT_EQ(Codes(d), (std::vector<uint64_t>{1}));
  rec_.QueueAnswer("0");
  Click(d, "selectgrpbutton");
  EXPECT_EQ(Text(d, "selectgrpbutton"), "NON GROUP");
  EXPECT_EQ(Codes(d), (std::vector<uint64_t>{2}));
  all->setChecked(true);
  EXPECT_EQ(Codes(d), (std::vector<uint64_t>{1, 2, 3}));

  struct Case {
    const char* text;
    std::vector<uint64_t> codes;
  } cases[] = {{"coffee", {4}},
               {"ABCDEFGHIJKLMNOPQRST", {5}},
               {"QRST", {5}},
               {"CAKE", {3}},
               {"TEA", {}}};
  for (const Case& c : cases) {
    Search(d, c.text);
    EXPECT_EQ(Codes(d), c.codes) << c.text;
  }
  EXPECT_FALSE(Enabled(d, "upbutton"));
  EXPECT_FALSE(Enabled(d, "downbutton"));
}

// Exactly 15 matches: PAGE DN is offered, finds nothing further, shows the
// same page again and disables itself. A first match away from position 0
// leaves PAGE UP on after paging down and back; it then finds nothing above.
TEST_F(SearchDescDlgTest, APageButtonThatFindsNothingShowsThePageAgain) {
  NoPlus();
  Plu(1, "WATER", 0);
  for (uint64_t n = 2; n <= 16; ++n) Plu(n, "SODA", 0);
  Plu(17, "WATER", 0);
  SearchDescDlg d;
  Search(d, "SODA");
  EXPECT_EQ(Codes(d), Span(2, 16));
  EXPECT_TRUE(Enabled(d, "downbutton"));
  Click(d, "downbutton");
  EXPECT_EQ(Codes(d), Span(2, 16));
  EXPECT_FALSE(Enabled(d, "downbutton"));
  EXPECT_TRUE(Enabled(d, "upbutton"));
  Click(d, "upbutton");
  EXPECT_EQ(Codes(d), Span(2, 16));
  EXPECT_FALSE(Enabled(d, "upbutton"));
}

// What the picker's search button runs: OK hands back the highlighted code,
// CLOSE and Escape hand back nothing; each leaves macro playback going.
TEST_F(SearchDescDlgTest, SearchRunsModallyAndHandsBackTheChosenCode) {
  NoPlus();
  for (uint64_t n = 1; n <= 3; ++n) Plu(n * 100, "TEA", 0);
  enum class How { kOk, kClose, kEscape };
  for (How how : {How::kOk, How::kClose, How::kEscape}) {
    uint8_t hold = 0;
    Answers answers;
    answers.Then("SearchDescDlg", [&](QDialog& dlg) {
      auto* d = static_cast<SearchDescDlg*>(&dlg);
      hold = ubMacroStop;
      Search(*d, "TEA");
      d->findChild<QListWidget*>("resultlistbox")->setCurrentRow(1);
      if (how == How::kOk) Click(*d, "okbutton");
      else if (how == How::kClose) Click(*d, "closebutton");
      else Key(*d, Qt::Key_Escape);
    });
    uint8_t code[9] = {0xFF};
    const int rc = SearchDescDlg::Search_Plu_Desc(code);
    EXPECT_EQ(hold, 1);
    EXPECT_EQ(ubMacroStop, 0);
    if (how == How::kOk) {
      EXPECT_EQ(rc, 0);
      const auto c = Code(200);
      EXPECT_EQ(std::memcmp(code, c.data(), 9), 0);
    } else {
      EXPECT_EQ(rc, -302);
    }
  }
}

}  // namespace
