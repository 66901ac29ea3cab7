// The check list as the check recall pages it, and the delivery list that
// pages and filters the delivery accounts by itself.
#include "engine/checkfile/delivery_accounts.h"
#include "gui/tableservice/list_check.h"

#include <QRadioButton>

#include "store/context.h"
#include "store/mem_alloc.h"
#include "tables_fixture.h"

namespace {

constexpr int kListChk1 = 64, kDeliveryList = 72;

QListWidget* View(QDialog& d) { return d.findChild<QListWidget*>("ListCheckView"); }

// Touches row `row` of the list, then OPEN.
void Open(QDialog& d, int row) {
  QListWidget* view = View(d);
  view->scrollToItem(view->item(row));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(row)).center());
  ClickButtons(d, {"ListCheckOpen"});
}

class CheckListTest : public TablesTest {};

// LIST CHK pages through nine open checks, seven a page, and the entry
// chosen on the first page is recalled.
TEST_F(CheckListTest, OpenChecksArePagedAndTheChosenOneRecalled) {
  for (int n = 11; n <= 19; ++n) StoreCheckAs(1, std::to_string(n).c_str());
  std::vector<QStringList> pages;
  bool flagWhileOpen = false;
  auto keep = [&](QDialog& d) {
    pages.push_back(Rows(View(d)));
    flagWhileOpen = DialogOpenFlag();
  };
  // Each page is a list of its own.
  Answers drive;
  drive.CloseEveryBox()
      .Then("ListCheck", [&](QDialog& d) { keep(d), ClickButtons(d, {"ListCheckNext"}); })
      .Then("ListCheck", [&](QDialog& d) { keep(d), ClickButtons(d, {"ListCheckPrev"}); })
      .Then("ListCheck", [&](QDialog& d) { keep(d), Open(d, 3); });
  EXPECT_EQ(Key(kListChk1), 0);
  EXPECT_FALSE(drive.hung());
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].size(), 8);  // the heading and seven checks
  EXPECT_EQ(pages[1].size(), 3);
  EXPECT_EQ(pages[2], pages[0]);
  EXPECT_TRUE(pages[1][1].contains(" 18 ")) << pages[1][1].toStdString();
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_FALSE(DialogOpenFlag());
  EXPECT_EQ(std::memcmp(ctx_->aubCheckNo, Number(13).data(), 5), 0);
  EXPECT_EQ(ubMacroStop, 0);
}

// Lines starting with a zero byte are left out; OPEN needs an entry, not
// the heading; the answer is the entry's place in the list.
TEST_F(CheckListTest, EmptyLinesAreSkippedAndOpenNeedsAnEntry) {
  char lines[7][ListCheck::kLineLen] = {"FIRST", "SECOND", "", "FOURTH"};
  const char* shown[7];
  for (int i = 0; i < 7; ++i) shown[i] = lines[i];
  QStringList rows;
  Answers drive;
  drive.CloseEveryBox().Then("ListCheck", [&](QDialog& d) {
    rows = Rows(View(d));
    ClickButtons(d, {"ListCheckOpen"});  // nothing chosen
    Open(d, 0);                      // the heading
    Open(d, 3);
  });
  EXPECT_EQ(ShowListCheck("HEADING", shown), 3);
  EXPECT_EQ(rows, (QStringList{"HEADING", "FIRST", "SECOND", "FOURTH"}));
  const std::vector<std::string> errors = Tagged(Shown(), "err");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("err -195", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("err -195", 0), 0u) << errors[1];
}

TEST_F(CheckListTest, ButtonsAndKeysEndTheCheckList) {
  const char* none[7] = {};
  const struct {
    const char* button;
    int answer;
  } cases[] = {{"ListCheckNext", 88888}, {"ListCheckPrev", 99999}, {"ListCheckClose", -1}};
  for (const auto& c : cases) {
    Answers drive;
    drive.CloseEveryBox().Then("ListCheck", [&](QDialog& d) { ClickButtons(d, {c.button}); });
    EXPECT_EQ(ShowListCheck("H", none), c.answer) << c.button;
  }
  Answers drive;
  drive.CloseEveryBox().Then("ListCheck", [&](QDialog& d) {
    Key(&d, Qt::Key_Return);
    Key(&d, 1000 + 12);
    Key(&d, 1037);  // DONE
  });
  EXPECT_EQ(ShowListCheck("H", none), -1);
  EXPECT_EQ(ubMacroStop, 0);
}

// Delivery accounts of track 1, with free records between them.
class DeliveryListTest : public TablesTest {
 protected:
  void Allocate() override {
    alloc_para a = *MemAllocRec();
    a.uwDelivery = 20;
    ASSERT_GE(Apply(a), 0);
  }
  void SetUp() override {
    TablesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(SetOptBcd(smode::kDeliveryTrack, 1), 0);
  }
  // Accounts 1..n in records 0, 1, ..., leaving out the records in `free`.
  static void Accounts(int n, std::initializer_list<int> free = {}) {
    int record = 0;
    for (int account = 1; account <= n; ++record) {
      if (std::find(free.begin(), free.end(), record) != free.end()) continue;
      delivery_rec r{};
      std::memcpy(r.aubAccount, Number(uint64_t(account)).data(), 5);
      std::memcpy(r.acTitle, "MR", 2);
      const std::string name = "GUEST" + std::to_string(account);
      std::memcpy(r.acSurname, name.data(), name.size());
      ASSERT_EQ(PutFileRec(F_DELIVERY, uint16_t(record), 1, &r), 0);
      ++account;
    }
  }
  // The account numbers of the lines shown (the heading left out).
  static QStringList Accounts(QDialog& d) {
    QStringList out;
    const QStringList rows = Rows(View(d));
    for (int i = 1; i < rows.size(); ++i) out << rows[i].section(' ', 0, 0, QString::SectionSkipEmpty);
    return out;
  }
  static void Filter(QDialog& d, int n) {
    auto* radio = d.findChild<QRadioButton*>(QString("ListRadio%1").arg(n));
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
  }
};

TEST_F(DeliveryListTest, AccountsArePagedFilteredAndOpened) {
  Accounts(10, {3, 8});  // ten accounts in twelve records
  StoreCheckAs(1, "5");  // account 5 has its delivery check open
  std::vector<QStringList> seen;
  QString heading, line5;
  Answers drive;
  drive.CloseEveryBox().Then("ListCheck", [&](QDialog& d) {
    heading = Rows(View(d)).value(0);
    seen.push_back(Accounts(d));
    for (const char* b : {"ListCheckNext", "ListCheckNext", "ListCheckPrev"}) {
      ClickButtons(d, {b});
      seen.push_back(Accounts(d));
    }
    Filter(d, 2);  // OPEN ONLY
    seen.push_back(Accounts(d));
    line5 = Rows(View(d)).value(1);
    Filter(d, 3);  // CLOSED ONLY
    seen.push_back(Accounts(d));
    ClickButtons(d, {"ListCheckNext"});
    seen.push_back(Accounts(d));
    Filter(d, 1);  // BOTH, from page two: back to page one
    seen.push_back(Accounts(d));
    Open(d, 5);  // account 5, in record 5
  });
  EXPECT_EQ(ShowDeliveryList(), 6);
  EXPECT_EQ(heading, "ACCOUNT#    TITLE   NAME                  STATUS");
  const QStringList first{"1", "2", "3", "4", "5", "6", "7"}, rest{"8", "9", "10"};
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0], first);
  EXPECT_EQ(seen[1], rest);
  EXPECT_EQ(seen[2], rest);
  EXPECT_EQ(seen[3], first);
  EXPECT_EQ(seen[4], QStringList{"5"});
  EXPECT_EQ(line5, "5           MR      GUEST5                OPENED");
  EXPECT_EQ(seen[5], (QStringList{"1", "2", "3", "4", "6", "7", "8"}));
  EXPECT_EQ(seen[6], (QStringList{"9", "10"}));
  EXPECT_EQ(seen[7], first);
}

// Exactly one page of accounts: NEXT shows the heading alone, PREV the
// accounts again; the DELIVERY LIST key hands the chosen account on.
TEST_F(DeliveryListTest, OneFullPageAndTheKeyThatOpensTheAccount) {
  Accounts(7);
  std::vector<int> sizes;
  Answers drive;
  drive.CloseEveryBox().Then("ListCheck", [&](QDialog& d) {
    sizes.push_back(int(Accounts(d).size()));
    ClickButtons(d, {"ListCheckNext"});
    sizes.push_back(int(Accounts(d).size()));
    ClickButtons(d, {"ListCheckPrev"});
    sizes.push_back(int(Accounts(d).size()));
    Open(d, 2);
  });
  tables_.QueueAnswer("cancel");  // the account dialog
  Key(kDeliveryList);
  EXPECT_EQ(sizes, (std::vector<int>{7, 0, 7}));
  EXPECT_TRUE(Has(Shown(), "account 2 -> cancel"));
}

// Without a delivery track every state query fails: the heading alone.
TEST_F(DeliveryListTest, NoDeliveryTrackListsNothing) {
  Accounts(3);
  ASSERT_EQ(SetOptBcd(smode::kDeliveryTrack, 0), 0);
  int rows = -1;
  Answers drive;
  drive.CloseEveryBox().Then("ListCheck", [&](QDialog& d) {
    rows = View(d)->count();
    ClickButtons(d, {"ListCheckClose"});
  });
  EXPECT_EQ(ShowDeliveryList(), -1);
  EXPECT_EQ(rows, 1);
}

}  // namespace
