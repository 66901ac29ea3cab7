// The split check screen as a waiter uses it: SPLIT CHECK on an open check,
// ADD with the new checks' numbers, a touch on an item and then on a new
// check's list, FINISH; the checks stored are recalled with their items.
// CANCEL, REMOVE, a check too long for the screen and the check store's
// refusals.
#include "gui/tableservice/split_check.h"

#include <QTest>
#include <cstdio>

#include "check_screen_fixture.h"
#include "engine/checkfile/check_store.h"
#include "store/func_key.h"

namespace {

constexpr int kSplitCheck = 249;
constexpr const char* kMain = "DspSplitChk_Main_Lst";
constexpr const char* kLeft = "DspSplitChk_Sub1_Lst";
constexpr const char* kRight = "DspSplitChk_Sub2_Lst";

class SplitCheckTest : public CheckScreenTest {
 protected:
  void SetUp() override {
    CheckScreenTest::SetUp();
    ASSERT_EQ(SetOpt(gen::kUseGraphicSplitCheck, 1), 0);
    ASSERT_EQ(SetOpt(track::kWarnHeldItemsAtFinalize, 0), 0);
  }
  // Check `number` of track 1 is in the file.
  bool Stored(int number) {
    std::vector<uint8_t> b(kCheckBufSize, 0);
    auto* h = reinterpret_cast<check_head*>(b.data());
    h->aubNumber[4] = uint8_t((number / 10 % 10) << 4 | number % 10);
    const int rc = CheckHandle(ctx_, F_CHK_TBL1, kRecallChk1, 1, kChkOpExists, b.data(), 0, 0, 0);
    return rc == -15 || rc == -74;
  }
  // New checks the split screen holds; -1 for another dialog.
  static int Checks(QDialog& d) {
    auto* split = qobject_cast<DspSplitChkDlg*>(&d);
    EXPECT_NE(split, nullptr) << d.objectName().toStdString();
    return split ? split->NewChecks() : -1;
  }
  // Recalls check `number`, reads its PLUs and stores it again.
  std::vector<int> Recalled(int number) {
    EXPECT_GE(Key(kRecallChk1, std::to_string(number).c_str()), 0) << number;
    std::vector<int> plus = Plus();
    EXPECT_GE(Key(kStoreChk1), 0);
    return plus;
  }
};

TEST_F(SplitCheckTest, ItemsTouchedIntoTwoNewChecksAreStoredAndRecalled) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Ring({1, 2, 3, 4});
  QStringList mainRows, leftRows, rightRows;
  QString mainLabel, leftLabel, rightLabel;
  bool panesHidden = false;
  // Each new check's number is keyed in an entry over the screen.
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("DspSplitChkDlg",
            [&](QDialog& d) {
              panesHidden = !Child<QWidget>(&d, "DspSplitChk_Sub1_vBox")->isVisible() &&
                            !Child<QWidget>(&d, "DspSplitChk_Sub2_vBox")->isVisible();
              Touch(d, "DspSplitChk_Store");  // nothing to finish yet: the screen stays
              Touch(d, "DspSplitChk_Add");
              Touch(d, "DspSplitChk_Add");
              TouchRow(d, kMain, 1);  // PLU 2 to check 20
              TouchList(d, kLeft);
              TouchRow(d, kMain, 2);  // PLU 4 (now the third row) to check 30
              TouchList(d, kRight);
              mainRows = Rows(d, kMain);
              leftRows = Rows(d, kLeft);
              rightRows = Rows(d, kRight);
              mainLabel = Text(d, "DspSplitChk_Main_Lbl");
              leftLabel = Text(d, "DspSplitChk_Sub1_Lbl");
              rightLabel = Text(d, "DspSplitChk_Sub2_Lbl");
              Touch(d, "DspSplitChk_Store");
            })
      .Then("Input_Num_Dlg", [](QDialog& d) { Type(d, "20"); })
      .Then("Input_Num_Dlg", [](QDialog& d) { Type(d, "30"); });
  EXPECT_EQ(Key(kSplitCheck), 0);
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_TRUE(drive.boxTexts().empty()) << drive.boxTexts().front();
  EXPECT_FALSE(drive.hung());
  EXPECT_TRUE(panesHidden);
  EXPECT_EQ(mainLabel, "CHK# 12");
  EXPECT_EQ(leftLabel, "CHK# 20");
  EXPECT_EQ(rightLabel, "CHK# 30");
  EXPECT_EQ(mainRows.size(), 2);
  EXPECT_EQ(leftRows.size(), 1);
  EXPECT_EQ(rightRows.size(), 1);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(ctx_->ubSplitScreen, 0);

  // The first check is open again with what was left in it.
  EXPECT_EQ(Plus(), (std::vector<int>{1, 3}));
  ASSERT_GE(Key(kStoreChk1), 0);
  EXPECT_EQ(Recalled(20), std::vector<int>{2});
  EXPECT_EQ(Recalled(30), std::vector<int>{4});
  EXPECT_EQ(Recalled(12), (std::vector<int>{1, 3}));
}

// Lines that cannot be split on their own go with the line in front of
// them; a condiment touched on its own takes its whole item group along.
TEST_F(SplitCheckTest, ItemGroupsMoveWhole) {
  uint8_t group[stgrp::kSize] = {};
  ASSERT_EQ(GetFileRec(F_PLU_ST, 1, 1, group), 1);
  group[13] |= stgrp::kCondiment;  // status group 2 holds condiments
  ASSERT_EQ(PutFileRec(F_PLU_ST, 1, 1, group), 0);
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  // PLU 1 with condiment 2 as its sub-line, PLU 3, condiment 4 standing as
  // a main line, PLU 5.
  struct Line {
    int plu, group;
    bool main;
  } lines[] = {{1, 1, true}, {2, 2, false}, {3, 1, true}, {4, 2, true}, {5, 1, true}};
  itemz_tbl* t = ctx_->pxItemzTbl;
  t->count = 0;
  for (const Line& l : lines) {
    itemz_rec* r = ItemRec(t, t->count);
    *r = itemz_rec{};
    *ItemAux(t, t->count) = itemz_aux{};
    r->ubType = ITM_PLU;
    r->uwStatus = uint16_t(l.group);
    r->slQty = 100;
    r->aubCode[8] = uint8_t(l.plu);
    r->ubFlag4 = l.main ? kItm4Master : 0;
    std::snprintf(ItemAux(t, t->count)->acLine, 41, "ITEM %d", l.plu);
    ++t->count;
  }
  t->computed = t->count;
  QStringList mainRows, leftRows;
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("DspSplitChkDlg",
            [&](QDialog& d) {
              Touch(d, "DspSplitChk_Add");
              TouchRow(d, kMain, 0);  // PLU 1 (its condiment is not listed)
              TouchList(d, kLeft);
              TouchRow(d, kMain, 1);  // condiment 4: PLU 3 comes along
              TouchList(d, kLeft);
              mainRows = Rows(d, kMain);
              leftRows = Rows(d, kLeft);
              Touch(d, "DspSplitChk_Store");
            })
      .Then("Input_Num_Dlg", [](QDialog& d) { Type(d, "20"); });
  EXPECT_EQ(Key(kSplitCheck), 0);
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_EQ(mainRows, QStringList{"ITEM 5"});
  EXPECT_EQ(leftRows, (QStringList{"ITEM 1", "ITEM 3", "ITEM 4"}));
  EXPECT_EQ(Plus(), std::vector<int>{5});
  ASSERT_GE(Key(kStoreChk1), 0);
  EXPECT_EQ(Recalled(20), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SplitCheckTest, CancelDeletesTheNewChecksAndKeepsEveryItem) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Ring({1, 2});
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("DspSplitChkDlg",
            [](QDialog& d) {
              Touch(d, "DspSplitChk_Add");
              TouchRow(d, kMain, 0);
              TouchList(d, kLeft);
              Touch(d, "DspSplitChk_Close");
            })
      .Then("Input_Num_Dlg", [](QDialog& d) { Type(d, "20"); });
  EXPECT_EQ(Key(kSplitCheck), 0);
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_FALSE(Stored(20));
  EXPECT_EQ(Plus(), (std::vector<int>{1, 2}));
  ASSERT_GE(Key(kStoreChk1), 0);
  EXPECT_EQ(Recalled(12), (std::vector<int>{1, 2}));
}

// Digits keyed before SPLIT CHECK ask for that many new checks as the
// screen opens; numbers the check master assigns are asked of nobody.
TEST_F(SplitCheckTest, NewChecksAskedForBeforeTheKeyTakeAssignedNumbers) {
  func_key recall = ReadFuncKey(kRecallChk1);
  SetStatus(kRecallChk1, uint8_t(recall.ubStatus1 | 0x80), recall.ubStatus2, recall.ubStatus3);
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Ring({1, 2});
  QString left, right;
  Answers drive;
  drive.CloseEveryBox().LetTimedBoxesPass().Then("DspSplitChkDlg", [&](QDialog& d) {
    When(d, [&d] { return Checks(d) == 2; },
         [&] {
           left = Text(d, "DspSplitChk_Sub1_Lbl");
           right = Text(d, "DspSplitChk_Sub2_Lbl");
           Touch(d, "DspSplitChk_Close");
         });
  });
  EXPECT_EQ(Key(kSplitCheck, "2"), 0);
  EXPECT_TRUE(drive.Pending().empty()) << "no number was asked";
  EXPECT_TRUE(drive.boxTexts().empty());
  ASSERT_TRUE(left.startsWith("CHK# ") && right.startsWith("CHK# "));
  const int first = left.mid(5).toInt(), second = right.mid(5).toInt();
  EXPECT_GT(first, 0);
  EXPECT_NE(first, second);
  EXPECT_NE(first, 12);
  EXPECT_FALSE(Stored(first));
  EXPECT_FALSE(Stored(second));
  EXPECT_EQ(Plus(), (std::vector<int>{1, 2}));
}

// REMOVE takes back an empty new check only; a check the master refuses to
// create (the number of an existing check) is not added.
TEST_F(SplitCheckTest, RemoveAndRefusedNumbers) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Ring({1, 2});
  int checksBeforeRemove = -1, checksAfter = -1;
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("DspSplitChkDlg",
            [&](QDialog& d) {
              Touch(d, "DspSplitChk_Add");
              Touch(d, "DspSplitChk_Add");
              Touch(d, "DspSplitChk_Add");
              TouchRow(d, kMain, 0);
              TouchList(d, kLeft);  // check 20 holds PLU 1
              checksBeforeRemove = Checks(d);
              Touch(d, "DspSplitChk_Remove");
              Touch(d, "DspSplitChk_Remove");
              checksAfter = Checks(d);
              Touch(d, "DspSplitChk_Store");
            })
      .Then("Input_Num_Dlg", [](QDialog& d) { Type(d, "12"); })  // the open check itself: DUPLICATE!
      .Then("Input_Num_Dlg", [](QDialog& d) { Type(d, "20"); })
      .Then("Input_Num_Dlg", [](QDialog& d) { Type(d, "30"); })
      .Then("InputCharDlg", [](QDialog& d) { Type(d, "20"); })  // NOT ZERO
      .Then("InputCharDlg", [](QDialog& d) { Type(d, "30"); });
  EXPECT_EQ(Key(kSplitCheck), 0);
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_EQ(drive.boxTexts(), (std::vector<std::string>{"DUPLICATE!", "NOT ZERO"}));
  EXPECT_EQ(checksBeforeRemove, 2);
  EXPECT_EQ(checksAfter, 1);
  EXPECT_FALSE(Stored(30));
  EXPECT_EQ(Plus(), std::vector<int>{2});
  ASSERT_GE(Key(kStoreChk1), 0);
  EXPECT_EQ(Recalled(20), std::vector<int>{1});
}

// A check of more lines than the screen's tables hold is refused before
// anything is shown or asked.
TEST_F(SplitCheckTest, ACheckLongerThanTheScreenIsRefused) {
  alloc_para a = *MemAllocRec();
  a.uwTransLines = a.uwCheckLines = 2 * DspSplitChkDlg::kMaxLines;
  ASSERT_GE(SetMemAllocOnProc(&a), 0);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Ring({1});
  itemz_tbl* t = ctx_->pxItemzTbl;
  ASSERT_GT(t->capacity, DspSplitChkDlg::kMaxLines);
  while (t->count <= DspSplitChkDlg::kMaxLines) {
    *ItemRec(t, t->count) = *ItemRec(t, 0);
    *ItemAux(t, t->count) = *ItemAux(t, 0);
    ++t->count;
  }
  t->computed = t->count;
  Answers drive;  // a screen opened would be a dialog out of turn
  drive.CloseEveryBox().LetTimedBoxesPass();
  EXPECT_EQ(Key(kSplitCheck), 0);
  EXPECT_EQ(drive.boxTexts(), std::vector<std::string>{"BUFFER FULL"});
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(t->count, DspSplitChkDlg::kMaxLines + 1);
}

// The check store's answers to the screen's reads and deletes are looked
// at: a check master that cannot be reached keeps the screen shut, and a
// new check it did not delete stays on the screen.
TEST_F(SplitCheckTest, ReadsAndDeletesTheMasterRefusesAreReported) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Ring({1});
  SetCheckRemote([](remote_global*, int, int, int, int, uint8_t*) { return -47; });
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 2), 0);  // the master is terminal 2, not reachable
  {
    Answers drive;
    drive.CloseEveryBox().LetTimedBoxesPass();
    EXPECT_EQ(Key(kSplitCheck), 0);
    ASSERT_EQ(drive.boxTexts().size(), 1u);
    EXPECT_EQ(drive.boxTexts()[0].rfind("OFF LINE!", 0), 0u) << drive.boxTexts()[0];
  }
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  int left = -1;
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("DspSplitChkDlg",
            [&](QDialog& d) {
              Touch(d, "DspSplitChk_Add");
              ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 2), 0);
              Touch(d, "DspSplitChk_Remove");
              left = Checks(d);
              ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
              Touch(d, "DspSplitChk_Close");
            })
      .Then("Input_Num_Dlg", [](QDialog& d) { Type(d, "20"); })
      .Then("InputCharDlg", [](QDialog& d) { Type(d, "20"); });
  EXPECT_EQ(Key(kSplitCheck), 0);
  EXPECT_TRUE(drive.Pending().empty());
  ASSERT_EQ(drive.boxTexts().size(), 1u);
  EXPECT_EQ(drive.boxTexts()[0].rfind("OFF LINE!", 0), 0u) << drive.boxTexts()[0];
  EXPECT_EQ(left, 1);
  EXPECT_FALSE(Stored(20)) << "CANCEL deleted it once the master answered";
}

}  // namespace
