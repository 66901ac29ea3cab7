// The option form builder: the rows a layout row asks for, their object
// names and row ids, and the signals that reach the editor's slots when a
// row's control is clicked.
#include "program/options/option_form.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <string>
#include <vector>

namespace {

// Each slot call as "slot(id)".
using Calls = std::vector<std::string>;

// Builds a layout from pairs of index and value; entries not listed stay zero, which builds no
// page or row. Page p starts at entry 12p with its page kind, and its row kinds follow from 12p +
// 1. So {25, kRowYesNo} is page index 2, first row, since 25 = 12 * 2 + 1.
LayoutRow Row(std::initializer_list<std::pair<int, int>> entries) {
  LayoutRow r{};
  for (auto [at, v] : entries) r[size_t(at)] = uint16_t(v);
  return r;
}

// Overrides the editor's slots to log instead of edit, so a test can compare the order of the
// signals as well as their ids. One constructor takes a hand-made layout, the other an index into
// the programmed ones.
class KeyForm : public FuncOptSubForm {
 public:
  explicit KeyForm(const LayoutRow& r) : FuncOptSubForm(r, nullptr, nullptr, true, Qt::FramelessWindowHint) {}
  KeyForm(unsigned short key) : FuncOptSubForm(nullptr, nullptr, true, Qt::FramelessWindowHint, key) {}
  void FuncOptSub_Btn_clicked(int id) override { Log("Btn", id); }
  void FuncOptSub_YN_clicked(int id) override { Log("YN", id); }
  void FuncOptSub_CBtn1_clicked(int id) override { Log("CBtn1", id); }
  void FuncOptSub_CBtn2_clicked(int id) override { Log("CBtn2", id); }
  void FuncOptSub_CBtn3_clicked(int id) override { Log("CBtn3", id); }
  void FuncOptSub_CBtn4_clicked(int id) override { Log("CBtn4", id); }
  void FuncOptSub_CBtn5_clicked(int id) override { Log("CBtn5", id); }
  void FuncOptSub_CBtn6_clicked(int id) override { Log("CBtn6", id); }
  void FuncOptSub_TabMain_currentChanged(QWidget* w) override { Log("Tab:" + w->objectName().toStdString(), 0); }
  void Log(const std::string& s, int id) { calls.push_back(s + "(" + std::to_string(id) + ")"); }
  // Constructed after the base class, so nothing that happens while the form is being built can
  // show up here.
  Calls calls;
};

// The same recorder for the option form, which has a close slot and no check box slots. The
// constructor by group passes the name "Hash" whatever the group is.
class OptForm : public SysOptForm {
 public:
  explicit OptForm(const LayoutRow& r) : SysOptForm(r, nullptr, nullptr, true, Qt::FramelessWindowHint) {}
  OptForm(unsigned short group) : SysOptForm(nullptr, "Hash", true, Qt::FramelessWindowHint, group) {}
  void SysOpt_Btn_clicked(int id) override { Log("Btn", id); }
  void SysOpt_YN_clicked(int id) override { Log("YN", id); }
  void SysOpt_TabMain_currentChanged(QWidget* w) override { Log("Tab:" + w->objectName().toStdString(), 0); }
  // Logs without closing, so the form still stands after a click on its close button. The slot
  // carries no id; the 0 is a filler.
  void SysOpt_Close_clicked() override { Log("Close", 0); }
  void Log(const std::string& s, int id) { calls.push_back(s + "(" + std::to_string(id) + ")"); }
  Calls calls;
};

// Clicks a control as the user would, on its page shown.
void Click(QWidget* form, QTabWidget* tabs, QWidget* page, QAbstractButton* b) {
  // A control on a hidden page is not visible and could not be clicked. Changing the page also
  // logs a Tab call ahead of the button's own; when the page is already current, no Tab call
  // comes.
  if (tabs && page) tabs->setCurrentWidget(page);
  form->show();
  // A failed ASSERT leaves this helper but not the test that called it; the missing click then
  // shows up in the comparison of the calls.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  ASSERT_TRUE(b->isVisible());
  QTest::mouseClick(b, Qt::LeftButton);
}

TEST(OptionFormTest, ASinglePageStacksItsRowsAndLeavesNoGapForAMissingRow) {
  KeyForm f(Row({{0, kPageSingle}, {1, kRowYesNo}, {2, kRowValue}, {3, kRowNone}, {4, kRowHeading}}));
  EXPECT_EQ(f.objectName(), "P_FuncOptSubDlg");
  EXPECT_EQ(f.tabWidget(), nullptr);
  EXPECT_EQ(f.findChild<QTabWidget*>(), nullptr);
  auto* group = f.findChild<QFrame*>("FuncOptSub_Tab_1_GBtn");
  ASSERT_NE(group, nullptr);
  // Read before the form is first shown, so this is the geometry that building the form gives.
  EXPECT_EQ(group->geometry(), QRect(0, 0, 790, 365));
  // Rows a, b and d, in that order; no row c.
  ASSERT_EQ(group->layout()->count(), 3);
  // The letter comes from the layout entry, not from the place in the stack: entry 4 is row d
  // although it stands third.
  EXPECT_EQ(group->layout()->itemAt(0)->layout()->objectName(), "FuncOptSub_hBox_1a");
  EXPECT_EQ(group->layout()->itemAt(1)->layout()->objectName(), "FuncOptSub_hBox_1b");
  EXPECT_EQ(group->layout()->itemAt(2)->layout()->objectName(), "FuncOptSub_hBox_1d");
  // The accessors count page and row from 0, so (0, 2) is row c of page 1.
  EXPECT_EQ(f.rowLabel(0, 2), nullptr);
  EXPECT_EQ(f.findChild<QLabel*>("FuncOptSub_Lbl_1c"), nullptr);
  // Row a: a toggle; row b: a value button; row d: the label alone.
  QPushButton* a = f.findChild<QPushButton*>("FuncOptSub_Btn_1a");
  QPushButton* b = f.findChild<QPushButton*>("FuncOptSub_Btn_1b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a, f.rowButton(0, 0));
  EXPECT_TRUE(a->isCheckable());
  EXPECT_FALSE(b->isCheckable());
  EXPECT_EQ(f.findChild<QButtonGroup*>("FuncOptSub_GBtn_1a")->id(a), 0);
  EXPECT_EQ(f.findChild<QButtonGroup*>("FuncOptSub_GBtn_1b")->id(b), 1);
  EXPECT_NE(f.findChild<QLabel*>("FuncOptSub_Lbl_1d"), nullptr);
  EXPECT_EQ(f.rowButton(0, 3), nullptr);
  EXPECT_EQ(f.rowGroup(0, 3), nullptr);
  // Nothing is filled in, and nothing takes the focus.
  EXPECT_TRUE(a->text().isEmpty() && !a->isChecked() && f.rowLabel(0, 0)->text().isEmpty());
  EXPECT_EQ(a->focusPolicy(), Qt::NoFocus);
  Click(&f, nullptr, nullptr, a);
  Click(&f, nullptr, nullptr, b);
  EXPECT_EQ(f.calls, (Calls{"YN(0)", "Btn(1)"}));
}

TEST(OptionFormTest, TabsAreBuiltForThePresentPagesAndRowIdsFollowThePage) {
  LayoutRow r = Row({{0, kPageTabbed}, {1, kRowValue}, {24, kPageTabbed}, {25, kRowYesNo}, {26, kRowValue},
                     {36, kPageTabbed}, {37, kRowValue}});  // page 4 is never read
  // Entry 11 is the last one before page 2 starts at 12, so the loop leaves the other pages as
  // they were set.
  for (int j = 1; j <= 11; ++j) r[size_t(j)] = kRowValue;  // rows 10 and 11 of a tab are not built
  KeyForm f(r);
  QTabWidget* tabs = f.tabWidget();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->objectName(), "FuncOptSub_TabMain");
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->widget(0)->objectName(), "FuncOptSub_Tab_1");
  // Named after its page, not its tab position: page index 1 has a zero page kind and gets no tab,
  // so page index 2 sits at position 1 and is still Tab_3.
  EXPECT_EQ(tabs->widget(1)->objectName(), "FuncOptSub_Tab_3");
  EXPECT_TRUE(tabs->tabText(0).isEmpty());
  // Takes the page index, not the tab position, and gives null for a page that was not built.
  EXPECT_EQ(f.tabPage(1), nullptr);
  EXPECT_NE(f.findChild<QLayout*>("FuncOptSub_Tab_3Layout"), nullptr);
  EXPECT_NE(f.findChild<QFrame*>("FuncOptSub_Tab_3_GBtn"), nullptr);
  EXPECT_NE(f.rowButton(0, 8), nullptr);
  EXPECT_EQ(f.rowButton(0, 9), nullptr);
  EXPECT_EQ(f.findChild<QPushButton*>("FuncOptSub_Btn_1j"), nullptr);
  EXPECT_EQ(f.findChild<QPushButton*>("FuncOptSub_Btn_4a"), nullptr);
  Click(&f, tabs, f.tabPage(2), f.rowButton(2, 0));
  Click(&f, tabs, f.tabPage(2), f.rowButton(2, 1));
  Click(&f, tabs, f.tabPage(0), f.rowButton(0, 8));
  // A tab of this form has nine row ids: page index 2 starts at 2 * 9 = 18, so its second row is
  // 19. The second click finds its page already current and logs no Tab call.
  EXPECT_EQ(f.calls, (Calls{"Tab:FuncOptSub_Tab_3(0)", "YN(18)", "Btn(19)", "Tab:FuncOptSub_Tab_1(0)", "Btn(8)"}));
}

TEST(OptionFormTest, ASixFlagRowHasSixGroupsEachToItsOwnSlot) {
  KeyForm f(Row({{0, kPageSingle}, {1, kRowValue}, {2, kRowSixFlags}, {10, kRowValue}}));
  // The check boxes are reached through flagBox and flagGroup, which count from 1; the row
  // accessors give null for such a row.
  EXPECT_EQ(f.rowButton(0, 1), nullptr);
  EXPECT_EQ(f.rowGroup(0, 1), nullptr);
  EXPECT_NE(f.findChild<QLayout*>("FuncOptSub_Sub_hBox_1b"), nullptr);
  // The tenth row of a single page: row j, row id 9.
  ASSERT_NE(f.findChild<QPushButton*>("FuncOptSub_Btn_1j"), nullptr);
  EXPECT_EQ(f.findChild<QButtonGroup*>("FuncOptSub_GBtn_1j")->id(f.rowButton(0, 9)), 9);
  for (int k = 1; k <= 6; ++k) {
    QCheckBox* box = f.flagBox(k);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName().toStdString(), "FuncOptSub_CBtn" + std::to_string(k));
    EXPECT_EQ(f.findChild<QButtonGroup*>(QString("FuncOptSub_GBtn_CBtn%1_1b").arg(k)), f.flagGroup(k));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // On its box, as a finger would touch it.
    QStyleOptionButton opt;
    opt.initFrom(box);
    // A click without a position goes to the middle of the widget, which can miss the sensitive
    // area of a check box that the layout has stretched.
    const QRect hit = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, hit.center());
    EXPECT_TRUE(box->isChecked());
  }
  // All six carry the row id 1 of row b; which flag was touched is told by the slot alone.
  EXPECT_EQ(f.calls, (Calls{"CBtn1(1)", "CBtn2(1)", "CBtn3(1)", "CBtn4(1)", "CBtn5(1)", "CBtn6(1)"}));
}

TEST(OptionFormTest, TheOptionFormHasItsFrameTitleAndCloseAndElevenRowsOnOnePage) {
  LayoutRow r = Row({{0, kPageSingle}, {4, kRowSixFlags}, {11, kRowYesNo}});
  for (int j = 1; j <= 3; ++j) r[size_t(j)] = kRowHeading;
  for (int j = 5; j <= 10; ++j) r[size_t(j)] = kRowValue;
  OptForm f(r);
  EXPECT_EQ(f.objectName(), "P_SysOptDlg");
  EXPECT_NE(f.findChild<QFrame*>("SysOpt_Frame_Main"), nullptr);
  ASSERT_NE(f.titleLabel(), nullptr);
  EXPECT_EQ(f.titleLabel()->objectName(), "SysOpt_Label");
  EXPECT_EQ(f.endFrame()->objectName(), "SysOpt_Frame_End");
  EXPECT_NE(f.findChild<QLayout*>("SysOpt_Frame_EndLayout"), nullptr);
  EXPECT_EQ(f.findChild<QFrame*>("SysOpt_Tab_1_GBtn")->geometry(), QRect(5, 40, 790, 400));
  // Row kind 4 here is a label alone; row k (entry 11) is built, id 10.
  EXPECT_NE(f.rowLabel(0, 3), nullptr);
  EXPECT_EQ(f.flagBox(1), nullptr);
  // Searches the whole form, so no check box may exist under any other name either.
  EXPECT_EQ(f.findChild<QCheckBox*>(), nullptr);
  ASSERT_NE(f.findChild<QPushButton*>("SysOpt_Btn_1k"), nullptr);
  Click(&f, nullptr, nullptr, f.rowButton(0, 10));
  Click(&f, nullptr, nullptr, f.rowButton(0, 4));
  Click(&f, nullptr, nullptr, f.closeButton());
  // Ids are the entry less one: entry 11 gives 10 and entry 5, the first value row, gives 4.
  EXPECT_EQ(f.calls, (Calls{"YN(10)", "Btn(4)", "Close(0)"}));
}

TEST(OptionFormTest, NineOptionTabsCarryRowIdsUpTo89) {
  LayoutRow r{};
  for (int p = 0; p < 9; ++p) {
    r[size_t(12 * p)] = kPageTabbed;
    // Fills entry 11 too, to show that a tab ignores it while a single page builds it as row k.
    // The highest index written is 12 * 8 + 11 = 107.
    for (int j = 1; j <= 11; ++j) r[size_t(12 * p + j)] = kRowValue;
  }
  OptForm f(r);
  ASSERT_EQ(f.tabWidget()->count(), 9);
  EXPECT_EQ(f.tabWidget()->widget(8)->objectName(), "SysOpt_Tab_9");
  EXPECT_EQ(f.rowButton(8, 10), nullptr);  // entry 12p + 11 of a tab is not built
  // Ten ids to a page here, against nine in the key form: 8 * 10 + 9 = 89.
  EXPECT_EQ(f.findChild<QButtonGroup*>("SysOpt_GBtn_9j")->id(f.rowButton(8, 9)), 89);
  Click(&f, f.tabWidget(), f.tabPage(8), f.rowButton(8, 0));
  Click(&f, f.tabWidget(), f.tabPage(8), f.rowButton(8, 9));
  EXPECT_EQ(f.calls, (Calls{"Tab:SysOpt_Tab_9(0)", "Btn(80)", "Btn(89)"}));
}

TEST(OptionFormTest, APageZeroNeitherSingleNorTabbedGivesTabsForTheLaterPagesOnly) {
  OptForm none(Row({{0, kPageNone}, {1, kRowValue}}));
  // The tab widget exists even with no page in it, so callers can ask for its count; the value row
  // in entry 1 is ignored with its page.
  ASSERT_NE(none.tabWidget(), nullptr);
  EXPECT_EQ(none.tabWidget()->count(), 0);
  // The macro page is skipped with its rows, yet the next page is still read and keeps its number
  // 2.
  KeyForm macro(Row({{0, kPageMacro}, {1, kRowValue}, {12, kPageTabbed}, {13, kRowYesNo}}));
  ASSERT_EQ(macro.tabWidget()->count(), 1);
  EXPECT_EQ(macro.tabWidget()->widget(0)->objectName(), "FuncOptSub_Tab_2");
  EXPECT_EQ(macro.rowButton(0, 0), nullptr);
  // A code or group outside the tables: an empty tabbed form.
  KeyForm outside(uint16_t(800));
  EXPECT_EQ(outside.tabWidget()->count(), 0);
}

TEST(OptionFormTest, TheProgrammedLayoutsBuildTheirForms) {
  // Code 18: two tabs, a six-flag row on page 1 row c.
  KeyForm key(17);
  ASSERT_EQ(key.tabWidget()->count(), 2);
  EXPECT_NE(key.findChild<QLayout*>("FuncOptSub_Sub_hBox_1c"), nullptr);
  EXPECT_NE(key.findChild<QPushButton*>("FuncOptSub_Btn_2d"), nullptr);
  EXPECT_EQ(key.findChild<QPushButton*>("FuncOptSub_Btn_2e"), nullptr);
  // The tracking options leave page 1 rows h to j out; the hash options
  // open with layout row 2 and keep the name they are given.
  OptForm track(8);
  EXPECT_EQ(track.tabWidget()->count(), 4);
  EXPECT_NE(track.rowLabel(0, 6), nullptr);
  // Index 7 is row h, the first of the rows left out; index 6 above it is row g, the last one
  // present.
  EXPECT_EQ(track.rowLabel(0, 7), nullptr);
  EXPECT_EQ(track.rowButton(1, 0), nullptr);  // a heading
  OptForm hash(kHashGroup);
  EXPECT_EQ(hash.objectName(), "Hash");
  EXPECT_EQ(hash.tabWidget()->count(), 2);
  // Being checkable marks the first row of page 2 as a yes/no row; a value button is not
  // checkable.
  EXPECT_TRUE(hash.rowButton(1, 0)->isCheckable());
}

}  // namespace
