// The table number, floor names and shape dialogs the designer opens, each
// run on its own as the designer runs it.
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "gui/tableservice/floor_drawing.h"
#include "gui/tableservice/floor_info.h"
#include "gui/tableservice/table_btn_type_dlg.h"
#include "gui/tableservice/table_images.h"
#include "gui/tableservice/table_info_dlg.h"
#include "platform/data_root.h"
#include "store/mem_alloc.h"
#include "tables_fixture.h"

namespace {

class FloorDialogsTest : public TablesTest {
 protected:
  void Allocate() override {
    alloc_para a = *MemAllocRec();
    a.uwTrackFiles = uint16_t(tracks_);
    for (int t = 0; t < 4; ++t) a.aulTrackChecks[t] = t < tracks_ ? 20 : 0;
    ASSERT_GE(Apply(a), 0);
  }
  void SetUp() override {
    TablesTest::SetUp();
    if (HasFatalFailure()) return;
    QDir().mkpath(QString::fromStdString(ImageDir()));
  }
  static void PutTable(int floor, int slot, int number, int track) {
    table_mng t{};
    std::memcpy(t.table_no, Number(uint64_t(number)).data(), 5);
    t.track = uint16_t(track);
    t.in_use = uint16_t(slot + 1);
    ASSERT_EQ(WriteTableMng(floor, slot, t), 0);
  }
  std::vector<std::string> Errors() { return Tagged(Shown(), "errbox"); }
  static void WriteJpegFile(const char* name) { WriteJpeg(ImageDir() + "/" + name, 30, 20, QColor(10, 20, 30)); }

  int tracks_ = 2;
};

// OK on a new table's "0" is -51; a number of the same tracking file on
// any floor is -25, in another tracking file it is accepted; an edited
// table keeps its own number.
TEST_F(FloorDialogsTest, TableNumbersAreCheckedWithinTheirTrackingFile) {
  PutTable(3, 7, 12, 1);
  {
    TableInfoDlg info;
    info.setFloor("1. HALL");
    tables_.QueueAnswer("12");
    const int result = Run(info, [&] {
      ClickButtons(info, {"TableInfo_Ok_button"});                               // "0"
      ClickButtons(info, {"TableInfo_TableNum_button", "TableInfo_Ok_button"});  // 12 of file 1
      Pick(info.findChild<QComboBox*>("TableInfo_TableTrackNum_comboBox"), 1);
      ClickButtons(info, {"TableInfo_Ok_button"});
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(info.findChild<QPushButton*>("TableInfo_TableFloor_button")->text(), "1. HALL");
    EXPECT_FALSE(info.findChild<QPushButton*>("TableInfo_TableFloor_button")->isEnabled());
    char number[11] = {};
    info.getTableNum(number);
    EXPECT_STREQ(number, "12");
    EXPECT_EQ(info.getTableTrackNum(), 2);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("errbox -51", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("errbox -25", 0), 0u) << errors[1];
  }
  {
    TableInfoDlg info;
    info.setMode(7 + 1, 3);
    EXPECT_EQ(info.findChild<QLabel*>("TableInfo_Main_label")->text(), "EDIT TABLE");
    EXPECT_EQ(Run(info, [&] { ClickButtons(info, {"TableInfo_Ok_button"}); }), QDialog::Accepted);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(ubMacroStop, 0);
  }
}

class NoTrackFilesTest : public FloorDialogsTest {
 protected:
  NoTrackFilesTest() { tracks_ = 0; }
};

TEST_F(NoTrackFilesTest, WithoutTrackingFilesTheListIsEmpty) {
  TableInfoDlg info;
  EXPECT_EQ(info.findChild<QComboBox*>("TableInfo_TableTrackNum_comboBox")->count(), 0);
  EXPECT_EQ(info.getTableTrackNum(), 0);
}

// A name cleared and confirmed leaves its floor unnamed on background 0;
// the same change cancelled leaves the floor as it was.
TEST_F(FloorDialogsTest, FloorNamesAreWrittenOnlyOnOk) {
  table_floor hall{};
  hall.named = 1;
  SetFieldText(hall.name, "HALL");
  hall.background = 3;
  ASSERT_EQ(WriteTableFloor(1, hall), 0);
  const struct {
    const char* button;
    int result;
    bool named;
  } cases[] = {{"FloorInfo_Cancel_button", QDialog::Rejected, true}, {"FloorInfo_Ok_button", QDialog::Accepted, false}};
  for (const auto& c : cases) {
    FloorInfo names;
    EXPECT_EQ(names.findChild<QPushButton*>("FloorInfo_2_Desc_button")->text(), "HALL");
    tables_.QueueAnswer("");
    EXPECT_EQ(Run(names, [&] { ClickButtons(names, {"FloorInfo_2_Desc_button", c.button}); }), c.result);
    EXPECT_TRUE(Has(Shown(), "str FLOOR #2 DESCRIPTOR ->")) << c.button;
    table_floor f;
    ASSERT_EQ(ReadTableFloor(1, &f), 0);
    EXPECT_EQ(f.named == 1, c.named) << c.button;
    EXPECT_EQ(int(f.background), c.named ? 3 : 0) << c.button;
    EXPECT_EQ(FieldText(f.name), c.named ? "HALL" : "") << c.button;
  }
}

// A shape closes the dialog with its code at once; the picker closed
// without a name keeps it open; in background mode a missing image shows
// the background's colour.
TEST_F(FloorDialogsTest, ShapesPicturesAndBackgrounds) {
  {
    TableBtnTypeDlg shapes;
    EXPECT_EQ(Run(shapes, [&] { ClickButtons(shapes, {"TableBtnType_btn5"}); }), QDialog::Accepted);
    EXPECT_EQ(shapes.getType(), 4);
  }
  {
    TableBtnTypeDlg shapes;
    bool openAfterPicker = false;
    Answers drive;
    drive.CloseEveryBox()
        .Then("TableBtnTypeDlg")  // driven below, as the operator clicks it
        .Click("S_ButtonImageSelDlg", {"S_ButtonImageSel_Yes_button"});
    const int result = Run(shapes, [&] {
      ClickButtons(shapes, {"TableBtnType_image_button"});
      openAfterPicker = shapes.isVisible();
      ClickButtons(shapes, {"TableBtnType_Cancel_button"});
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(openAfterPicker);
  }
  {
    WriteJpegFile("tableback_2.jpg");
    TableBtnTypeDlg backs;
    backs.setBackground();
    auto* second = backs.findChild<QPushButton*>("TableBackType_btn3");
    auto* third = backs.findChild<QPushButton*>("TableBackType_btn4");
    EXPECT_FALSE(second->icon().isNull()) << "its image";
    EXPECT_TRUE(third->icon().isNull());
    EXPECT_EQ(third->palette().color(QPalette::Button), QColor(195, 195, 145));
    EXPECT_TRUE(backs.findChild<QWidget*>("TableBtnType_BtnGroup")->isHidden());
    EXPECT_EQ(Run(backs, [&] { ClickButtons(backs, {"TableBackType_btn3"}); }), QDialog::Accepted);
    EXPECT_EQ(backs.getType(), 2);
  }
}

}  // namespace
