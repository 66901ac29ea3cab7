// The floor plan designer as a dealer meets it in system mode: tables added
// one at a time and as a grid, numbered, moved by the arrows and by touch,
// shaped and turned into pictures and back, deleted, and floors chosen,
// named and given a background. What it stores is read from the floor plan
// records and from what the floor area then shows.
#include "engine/checkfile/check_number.h"
#include "gui/tableservice/table_dialog.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "gui/tableservice/floor_drawing.h"
#include "gui/tableservice/table_images.h"
#include "platform/data_root.h"
#include "store/mem_alloc.h"
#include "tables_fixture.h"

namespace {

class TableDialogTest : public TablesTest {
 protected:
  // Two tracking files: 40 checks in file 1, 2 in file 2.
  void Allocate() override {
    alloc_para a = *MemAllocRec();
    a.uwTrackFiles = 2;
    a.aulTrackChecks[0] = 40;
    a.aulTrackChecks[1] = 2;
    ASSERT_GE(Apply(a), 0);
  }
  void SetUp() override {
    TablesTest::SetUp();
    if (HasFatalFailure()) return;
    QDir().mkpath(QString::fromStdString(ImageDir()));
  }

  // The designer, shown as the system menu shows it but not run modally, so
  // that a test touches its buttons between the dialogs it opens.
  std::unique_ptr<TableDialog> Open() {
    auto d = std::make_unique<TableDialog>(nullptr, "TableDialog", false);
    d->show();
    return d;
  }
  static void Touch(TableDialog& d, const char* name) {
    auto* b = d.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void TouchTable(TableDialog& d, int slot) {
    ASSERT_NE(d.Area()->Button(slot), nullptr) << slot;
    QTest::mouseClick(d.Area()->Button(slot), Qt::LeftButton, {}, QPoint(3, 3));
  }
  // A touch on an empty spot of the floor area, at area coordinates.
  static void TouchFloor(TableDialog& d, QPoint at) { QTest::mouseClick(d.Area(), Qt::LeftButton, {}, at); }

  // The table dialog's answer: the number, then the tracking file's row, then OK.
  static ModalAnswers::Act NumberAndTrack(int row) {
    return [row](QDialog& info) {
      ClickButtons(info, {"TableInfo_TableNum_button"});
      Pick(info.findChild<QComboBox*>("TableInfo_TableTrackNum_comboBox"), row);
      ClickButtons(info, {"TableInfo_Ok_button"});
    };
  }
  static table_mng At(int floor, int slot) {
    table_mng t;
    EXPECT_EQ(ReadTableMng(floor, slot, &t), 0);
    return t;
  }
  static std::string No(const table_mng& t) {
    char digits[16] = {};
    MakeCheckNo(t.table_no, digits);
    return digits;
  }
  static void PutTable(int floor, int slot, int number, int track) {
    table_mng t{};
    std::memcpy(t.table_no, Number(uint64_t(number)).data(), 5);
    t.track = uint16_t(track);
    t.in_use = uint16_t(slot + 1);
    t.x = uint16_t(10 + 90 * (slot % 6));
    t.y = uint16_t(10 + 70 * (slot / 6));
    ASSERT_EQ(WriteTableMng(floor, slot, t), 0);
  }
  std::vector<std::string> Errors() { return Tagged(Shown(), "errbox"); }
};

// A new table is numbered in its dialog, placed at (230, 170) and marked;
// the arrows move it by 5 and a touch on the floor in move mode places it,
// each move written at once; the designer shows it there when reopened.
TEST_F(TableDialogTest, NewTableIsNumberedMovedAndStored) {
  WriteGif(ImageDir() + "/tableshape1_1.gif", 80, 60, QColor(255, 255, 255), QColor(90, 60, 30));
  auto d = Open();
  tables_.QueueAnswer("12");
  {
    Answers drive;
    drive.CloseEveryBox().LetTimedBoxesPass().Then("TableInfoDlg", NumberAndTrack(1));
    Touch(*d, "Table_New_button");
    EXPECT_TRUE(drive.Pending().empty());
  }
  table_mng t = At(0, 0);
  EXPECT_EQ(No(t), "12");
  EXPECT_EQ(int(t.track), 2);
  EXPECT_EQ(int(t.in_use), 1);
  EXPECT_EQ(int(t.floor), 0);
  EXPECT_EQ(std::pair(int(t.x), int(t.y)), std::pair(230, 170));
  QPushButton* b = d->Area()->Button(0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->text(), "#12");
  EXPECT_TRUE(b->isDefault());
  EXPECT_EQ(d->getSelTableIdx(), 0);
  // Plain in the free colour until the next redraw, although its image exists.
  EXPECT_EQ(b->palette().color(QPalette::Button), QColor(255, 170, 255));
  EXPECT_TRUE(b->mask().isEmpty());

  Touch(*d, "Table_Location_right_button");
  Touch(*d, "Table_Location_down_button");
  Touch(*d, "Table_Location_down_button");
  t = At(0, 0);
  EXPECT_EQ(std::pair(int(t.x), int(t.y)), std::pair(235, 180));

  // Move mode: a touch at the far left and top corner, then the far right.
  Touch(*d, "Table_Move_button");
  TouchFloor(*d, QPoint(1, 1));
  t = At(0, 0);
  EXPECT_EQ(std::pair(int(t.x), int(t.y)), std::pair(5, 5));
  EXPECT_FALSE(d->findChild<QPushButton*>("Table_Move_button")->isChecked());
  TouchFloor(*d, QPoint(400, 200));  // move mode is over: nothing moves
  EXPECT_EQ(int(At(0, 0).x), 5);
  Touch(*d, "Table_Move_button");
  TouchFloor(*d, QPoint(659, 399));
  t = At(0, 0);
  EXPECT_EQ(std::pair(int(t.x), int(t.y)), std::pair(575, 335));

  // At the edges the arrows leave it in place.
  Touch(*d, "Table_Location_right_button");
  Touch(*d, "Table_Location_down_button");
  EXPECT_EQ(std::pair(int(At(0, 0).x), int(At(0, 0).y)), std::pair(575, 335));

  Touch(*d, "Table_Close_button");
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(ubMacroStop, 0);
  d.reset();

  auto again = Open();
  QPushButton* shown = again->Area()->Button(0);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text(), "#12");
  EXPECT_EQ(shown->geometry(), QRect(575, 335, 80, 60));
  EXPECT_FALSE(shown->mask().isEmpty()) << "drawn with its shape image";
  EXPECT_EQ(again->getSelTableIdx(), -1) << "nothing is marked after a redraw";
}

// A new table never lands on one already there: the second of two new
// tables goes beside the first, and a third beside both.
TEST_F(TableDialogTest, NewTablesDoNotCoverEachOther) {
  auto d = Open();
  for (const char* number : {"1", "2", "3"}) {
    tables_.QueueAnswer(number);
    Answers drive;
    drive.CloseEveryBox().LetTimedBoxesPass().Then("TableInfoDlg", NumberAndTrack(0));
    Touch(*d, "Table_New_button");
    ASSERT_TRUE(drive.Pending().empty());
  }
  EXPECT_EQ(std::pair(int(At(0, 0).x), int(At(0, 0).y)), std::pair(230, 170));
  const QRect area = d->Area()->rect();
  for (int a = 0; a < 3; ++a) {
    const QRect r = d->Area()->Button(a)->geometry();
    EXPECT_TRUE(area.contains(r)) << a;
    EXPECT_EQ(r, QRect(At(0, a).x, At(0, a).y, 80, 60)) << "stored where it is shown " << a;
    for (int b = a + 1; b < 3; ++b)
      EXPECT_FALSE(r.intersects(d->Area()->Button(b)->geometry())) << a << " covers " << b;
  }
}

// What the designer lays out is what the waiter's map shows: the table
// stands where it was moved to, and a touch on it opens its check.
TEST_F(TableDialogTest, TheMapShowsTheLaidOutTableAndOpensItsCheck) {
  auto d = Open();
  tables_.QueueAnswer("33");
  {
    Answers drive;
    drive.CloseEveryBox().LetTimedBoxesPass().Then("TableInfoDlg", NumberAndTrack(0));
    Touch(*d, "Table_New_button");
  }
  Touch(*d, "Table_Location_right_button");
  Touch(*d, "Table_Location_right_button");
  Touch(*d, "Table_Close_button");
  d.reset();

  ASSERT_EQ(Key(40, "0"), 0);  // signed off
  ASSERT_EQ(SetOpt(smode::kUseGraphicTable, 1), 0);
  QString text;
  QRect where;
  Answers drive;
  drive.CloseEveryBox().LetTimedBoxesPass().Then("TablePaymentDlg", [&](QDialog& map) {
    QPushButton* b = map.findChild<QPushButton*>("Table_0");
    ASSERT_NE(b, nullptr);
    text = b->text();
    where = b->geometry();
    QTest::mouseClick(b, Qt::LeftButton);
  });
  ASSERT_EQ(Key(40, "1"), 0);  // the sign-on leaves the sale Ready: the map opens
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_TRUE(text.startsWith("#33\n")) << text.toStdString();
  EXPECT_EQ(where, QRect(240, 170, 80, 60));
  EXPECT_EQ(std::memcmp(ctx_->aubCheckNo, Number(33).data(), 5), 0);
  EXPECT_EQ(ctx_->ubTblMngFloor, 0);
  EXPECT_EQ(ctx_->uwTblMngIdx, 0);
}

// Without a selection the arrows, EDIT and TABLE SHAPE do nothing; DEL
// asks and then changes nothing.
TEST_F(TableDialogTest, WithoutSelectionNothingChanges) {
  PutTable(0, 0, 5, 1);
  auto d = Open();
  Answers drive;  // a dialog would come out of turn
  drive.CloseEveryBox().LetTimedBoxesPass();
  for (const char* b : {"Table_Location_up_button", "Table_Location_left_button", "Table_Edit_button",
                        "Table_ButtonType_button"})
    Touch(*d, b);
  tables_.QueueAnswer("yes");
  Touch(*d, "Table_Del_button");
  EXPECT_EQ(Tagged(Shown(), "ask").size(), 1u);
  EXPECT_EQ(int(At(0, 0).x), 10);
  EXPECT_EQ(No(At(0, 0)), "5");
}

// The grid takes the smallest free numbers of its tracking file row by
// row; a full floor refuses another table before any dialog, a grid on a
// used floor is refused, and a tracking file without room refuses after
// the number was entered.
TEST_F(TableDialogTest, GridNumbersFullFloorsAndAllocation) {
  PutTable(1, 0, 3, 1);  // table 3 of file 1 on floor 2
  auto d = Open();
  {
    Answers drive;
    drive.CloseEveryBox().LetTimedBoxesPass().Click("QDialog",
                                                    {"FromTo_From_button", "FromTo_To_button", "FromTo_Yes_button"});
    tables_.QueueAnswer("5");
    tables_.QueueAnswer("6");
    Touch(*d, "Table_double_button");
  }
  std::vector<std::string> numbers;
  for (int s = 0; s < 30; ++s) numbers.push_back(No(At(0, s)));
  EXPECT_EQ(numbers.front(), "1");
  EXPECT_EQ(numbers[2], "4");
  EXPECT_EQ(numbers.back(), "31");
  EXPECT_EQ(std::pair(int(At(0, 29).x), int(At(0, 29).y)), std::pair(15 + 95 * 4, 5 + 65 * 5));
  EXPECT_EQ(int(At(0, 29).in_use), 31);
  EXPECT_NE(d->Area()->Button(29), nullptr);

  {
    Answers none;  // a dialog would come out of turn
    none.CloseEveryBox().LetTimedBoxesPass();
    Touch(*d, "Table_New_button");
    Touch(*d, "Table_double_button");
  }
  const std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("errbox -5", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("errbox -28", 0), 0u) << errors[1];

  // File 2 holds 2 checks: two tables on other floors fill it.
  PutTable(2, 0, 1, 2);
  PutTable(3, 0, 2, 2);
  tables_.QueueAnswer("3");  // the floor menu: floor 4 ("3" is its index)
  Touch(*d, "Table_floor_button");
  EXPECT_EQ(d->CurrentFloor(), 3);
  tables_.QueueAnswer("9");
  {
    Answers drive;
    drive.CloseEveryBox().LetTimedBoxesPass().Then("TableInfoDlg", NumberAndTrack(1));
    Touch(*d, "Table_New_button");
    EXPECT_TRUE(drive.Pending().empty());
  }
  const std::vector<std::string> full = Errors();
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].rfind("errbox -5", 0), 0u) << full[0];
  EXPECT_EQ(int(At(3, 1).in_use), 0);
}

// A picture takes the place of a table's number and tracking file; turned
// back into a shape it asks them again, so that no table is stored without
// a tracking file, and stays a picture when that is cancelled.
TEST_F(TableDialogTest, PictureAndBackAsksTheTableAgain) {
  WriteGif(ImageDir() + "/plant.gif", 40, 50, QColor(255, 255, 255), QColor(0, 128, 0));
  PutTable(0, 4, 8, 1);
  auto d = Open();
  TouchTable(*d, 4);
  auto pickPlant = [](QDialog& picker) {
    auto* list = picker.findChild<QListWidget*>("S_ButtonImageSel_iconView");
    const auto found = list->findItems("plant.gif", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found[0]);
    ClickButtons(picker, {"S_ButtonImageSel_Yes_button"});
  };
  {
    Answers drive;
    drive.CloseEveryBox()
        .LetTimedBoxesPass()
        .Click("TableBtnTypeDlg", {"TableBtnType_image_button"})
        .Then("S_ButtonImageSelDlg", pickPlant);
    Touch(*d, "Table_ButtonType_button");
    EXPECT_TRUE(drive.Pending().empty());
  }
  table_mng t = At(0, 4);
  EXPECT_TRUE(IsPicture(t));
  EXPECT_TRUE(t.status & kTblPicture);
  EXPECT_EQ(No(t), "0");
  EXPECT_EQ(int(t.track), 0);
  EXPECT_EQ(FieldText(t.name), "plant.gif");
  ASSERT_NE(d->Area()->Button(4), nullptr);
  EXPECT_EQ(d->Area()->Button(4)->size(), QSize(40, 50));

  // Back to shape 2: the table dialog is cancelled, the picture stays.
  TouchTable(*d, 4);
  {
    Answers drive;
    drive.CloseEveryBox()
        .LetTimedBoxesPass()
        .Click("TableBtnTypeDlg", {"TableBtnType_btn3"})
        .Click("TableInfoDlg", {"TableInfo_Cancel_button"});
    Touch(*d, "Table_ButtonType_button");
    EXPECT_TRUE(drive.Pending().empty());
  }
  EXPECT_TRUE(IsPicture(At(0, 4)));
  EXPECT_EQ(int(At(0, 4).track), 0);

  // Now numbered: table 7 of file 1 in shape 2, the picture's name gone.
  TouchTable(*d, 4);
  tables_.QueueAnswer("7");
  {
    Answers drive;
    drive.CloseEveryBox()
        .LetTimedBoxesPass()
        .Click("TableBtnTypeDlg", {"TableBtnType_btn3"})
        .Then("TableInfoDlg", NumberAndTrack(0));
    Touch(*d, "Table_ButtonType_button");
    EXPECT_TRUE(drive.Pending().empty());
  }
  t = At(0, 4);
  EXPECT_EQ(ShapeCode(t), 2);
  EXPECT_FALSE(t.status & kTblPicture);
  EXPECT_EQ(No(t), "7");
  EXPECT_EQ(int(t.track), 1);
  EXPECT_EQ(FieldText(t.name), "");
  EXPECT_EQ(d->Area()->Button(4)->text(), "#7");
  EXPECT_EQ(d->Area()->Button(4)->size(), QSize(160, 60));
}

// EDIT renumbers the marked table; DEL and DELETE ALL ask first and clear
// the slots they delete.
TEST_F(TableDialogTest, EditAndDelete) {
  PutTable(0, 0, 5, 1);
  PutTable(0, 1, 6, 1);
  PutTable(0, 2, 7, 1);
  auto d = Open();
  TouchTable(*d, 1);
  tables_.QueueAnswer("16");
  {
    Answers drive;
    drive.CloseEveryBox().LetTimedBoxesPass().Then("TableInfoDlg", [](QDialog& info) {
      EXPECT_EQ(info.findChild<QLabel*>("TableInfo_Main_label")->text(), "EDIT TABLE");
      EXPECT_EQ(info.findChild<QPushButton*>("TableInfo_TableNum_button")->text(), "6");
      ClickButtons(info, {"TableInfo_TableNum_button", "TableInfo_Ok_button"});
    });
    Touch(*d, "Table_Edit_button");
  }
  EXPECT_EQ(No(At(0, 1)), "16");
  EXPECT_EQ(d->Area()->Button(1)->text(), "#16");

  tables_.QueueAnswer("no");
  Touch(*d, "Table_Del_button");
  EXPECT_EQ(int(At(0, 1).in_use), 1 + 1);
  tables_.QueueAnswer("yes");
  Touch(*d, "Table_Del_button");
  const table_mng cleared = At(0, 1);
  const table_mng zero{};
  EXPECT_EQ(std::memcmp(&cleared, &zero, sizeof zero), 0);
  EXPECT_EQ(d->Area()->Button(1), nullptr);

  tables_.QueueAnswer("yes");
  Touch(*d, "Table_DelAll_button");
  EXPECT_EQ(int(At(0, 0).in_use), 0);
  EXPECT_EQ(int(At(0, 2).in_use), 0);
  EXPECT_EQ(d->Area()->Button(0), nullptr);
  EXPECT_EQ(d->Area()->Button(2), nullptr);
}

// Floors are chosen from the menu, named in FLOOR INFO and given a background.
TEST_F(TableDialogTest, FloorsAreChosenNamedAndGivenABackground) {
  PutTable(2, 0, 21, 1);
  auto d = Open();
  EXPECT_EQ(d->findChild<QPushButton*>("Table_floor_button")->text(), "1. ");
  tables_.QueueAnswer("2");
  Touch(*d, "Table_floor_button");
  EXPECT_EQ(d->CurrentFloor(), 2);
  EXPECT_NE(d->Area()->Button(0), nullptr);
  tables_.QueueAnswer("TERRACE");
  {
    Answers drive;
    drive.CloseEveryBox().LetTimedBoxesPass().Click("FloorInfo", {"FloorInfo_3_Desc_button", "FloorInfo_Ok_button"});
    Touch(*d, "Table_FloorInfo_button");
  }
  EXPECT_EQ(d->findChild<QPushButton*>("Table_floor_button")->text(), "3. TERRACE");
  {
    Answers drive;
    drive.CloseEveryBox().LetTimedBoxesPass().Click("TableBtnTypeDlg", {"TableBackType_btn5"});
    Touch(*d, "Table_Background_button");
  }
  table_floor f;
  ASSERT_EQ(ReadTableFloor(2, &f), 0);
  EXPECT_EQ(int(f.named), 1);
  EXPECT_EQ(FieldText(f.name), "TERRACE");
  EXPECT_EQ(int(f.background), 4);
  EXPECT_EQ(d->Area()->palette().color(QPalette::Window), QColor(200, 200, 200));
}

}  // namespace
