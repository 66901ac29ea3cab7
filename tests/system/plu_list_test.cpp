// The side-group PLU picker: paging by 20 through the listable PLUs, the
// row picked, and what OK and CANCEL give back.
#include "system/plu_list_dlg.h"

#include "system/handheld_fixture.h"

namespace {

using PluListTest = HandheldDlgTest;

TEST_F(PluListTest, PagesTwentyListablePlusAtATime) {
  for (int i = 1; i <= 25; ++i) Add(100 + i, "ITEM " + std::to_string(i));
  Add(150, "HIDDEN", kPluPreset | kPluInactive);
  PluList dlg;
  dlg.show();
  auto* list = Child<QListWidget>(&dlg, "PluListView");
  auto page = [](int from, int to) {
    std::vector<std::string> rows;
    for (int i = from; i <= to; ++i) rows.push_back("ITEM " + std::to_string(i));
    return rows;
  };
  EXPECT_EQ(Rows(list), page(1, 20));
  Click(&dlg, "PluListDown");
  EXPECT_EQ(Rows(list), page(21, 25));
  Click(&dlg, "PluListDown");  // the last page again
  EXPECT_EQ(Rows(list), page(21, 25));
  Click(&dlg, "PluListUp");
  EXPECT_EQ(Rows(list), page(1, 20));
  Click(&dlg, "PluListUp");  // at the start
  EXPECT_EQ(Rows(list), page(1, 20));

  // OK without a row keeps the list open with the error.
  Lines();
  Click(&dlg, "PluListOK");
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{"errbox -195"});

  Click(&dlg, "PluListDown");
  Touch(list, 2);
  Click(&dlg, "PluListOK");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  uint8_t code[9], want[9];
  dlg.GetPluCode(code);
  Code(123, want);
  EXPECT_EQ(std::memcmp(code, want, 9), 0);
}

TEST_F(PluListTest, EmptyIndexShowsNothingAndCancelGivesNothing) {
  PluList dlg;
  dlg.show();
  EXPECT_TRUE(Rows(Child<QListWidget>(&dlg, "PluListView")).empty());
  Click(&dlg, "PluListDown");
  Click(&dlg, "PluListUp");
  Click(&dlg, "PluListCancel");
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  uint8_t code[9] = {9};
  dlg.GetPluCode(code);
  EXPECT_EQ(code[0], 0);
}

}  // namespace
