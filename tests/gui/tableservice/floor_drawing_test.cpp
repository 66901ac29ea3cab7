/*
 * Checks how a floor's tables and pictures are drawn, first with an empty image folder and then
 * with images the test writes itself. The fixture points the data root at a temporary folder, so
 * the image path helper and the drawing code read the same place. Table and picture records are
 * built in memory and passed to the drawing area, and the resulting buttons are judged by size,
 * palette, texture and properties. Images must be written before the element or background that
 * uses them is drawn.
 */
#include "gui/tableservice/floor_drawing.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstring>

#include "gui/main_window.h"
#include "gui/tableservice/table_images.h"
#include "platform/data_root.h"
#include "platform/test_support.h"

namespace {

class FloorDrawingTest : public ::testing::Test {
 protected:
  // The root is set first because the directories are made beneath it; the fatal assertion ends a
  // test early when they cannot be made.
  void SetUp() override {
    SetDataRoot(root_.path());
    ASSERT_TRUE(MakeDataRootDirs());
  }
  static std::string Image(const char* name) { return ImageDir() + "/" + name; }
  // Packs the number as decimal digits, two to a byte, with the lowest pair in the last byte: 104
  // gives 0x04 in table_no[4] and 1 in table_no[3]. Thousands are dropped, so numbers must stay
  // within 0 to 999.
  static table_mng Table(int number, int shape, int x, int y) {
    table_mng t{};
    t.table_no[4] = uint8_t(number % 10 | (number / 10 % 10) << 4);
    t.table_no[3] = uint8_t(number / 100 % 10);
    t.track = 1;
    t.x = uint16_t(x);
    t.y = uint16_t(y);
    t.in_use = 1;
    SetShapeCode(t, shape);
    return t;
  }
  static table_mng Picture(const char* file, int x, int y) {
    table_mng t{};
    t.x = uint16_t(x);
    t.y = uint16_t(y);
    t.in_use = 3;
    t.status = kTblPicture;
    SetShapeCode(t, kShapePicture);
    SetFieldText(t.name, file);
    return t;
  }
  static QColor ButtonColour(const QPushButton* b) { return b->palette().color(QPalette::Button); }
  static QColor Touch(int i) { return QColor(buttonColor[i][0], buttonColor[i][1], buttonColor[i][2]); }

  TempRoot root_;
};

// Without images: each shape at its size in the free colour with its number,
// a picture as an empty 80 x 60 button, and a touch reports the slot.
TEST_F(FloorDrawingTest, WithoutImagesTablesTakeTheirColourAndPicturesAnEmptyButton) {
  FloorArea area;
  area.resize(660, 400);
  const struct {
    int shape, w, h;
  } shapes[] = {{0, 80, 60}, {1, 120, 60}, {2, 160, 60}, {3, 80, 80}, {4, 120, 120}, {5, 80, 120}, {6, 80, 160}};
  for (const auto& c : shapes) {
    // The slot is the first argument, here equal to the shape code, while in_use is 1 in all these
    // records. The later click on slot 4 therefore shows that the reported number comes from the
    // slot, not from the record.
    QPushButton* b = area.DrawElement(c.shape, Table(100 + c.shape, c.shape, 10 * c.shape, 5));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size(), QSize(c.w, c.h)) << c.shape;
    EXPECT_EQ(b->pos(), QPoint(10 * c.shape, 5));
    EXPECT_EQ(b->text(), QString("#%1").arg(100 + c.shape));
    EXPECT_EQ(ButtonColour(b), Touch(8));
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(b->autoDefault());
  }
  QPushButton* pic = area.DrawElement(29, Picture("plant.gif", 300, 200));
  EXPECT_EQ(pic->geometry(), QRect(300, 200, 80, 60));
  EXPECT_TRUE(pic->text().isEmpty());

  QSignalSpy touched(&area, &FloorArea::elementClicked);
  area.show();
  // Button 4 is partly covered by the buttons drawn after it, but QTest sends the click to the
  // widget it is given, so the overlap does not matter.
  QTest::mouseClick(area.Button(4), Qt::LeftButton);
  ASSERT_EQ(touched.count(), 1);
  EXPECT_EQ(touched.at(0).at(0).toInt(), 4);

  area.Clear();
  for (int s = 0; s < kFloorSlots; ++s) EXPECT_FALSE(area.Present(s));
  EXPECT_TRUE(area.Group()->buttons().isEmpty());
}

TEST_F(FloorDrawingTest, DisplayStatesTakeTheirColoursAndTheAlarmItsOwn) {
  FloorArea area;
  QPushButton* b = area.DrawElement(0, Table(1, 0, 0, 0));
  // Indexed by display state, giving rows of the button colour table: state 2, for example,
  // expects row 14.
  const int colours[] = {8, 12, 14, 3, 6};
  for (int d = 0; d < 5; ++d) {
    FloorArea::SetTableFace(b, 0, d, false);
    EXPECT_EQ(ButtonColour(b), Touch(colours[d])) << d;
    EXPECT_EQ(b->property("displayState").toInt(), d);
  }
  // State 1 alone would give colour 12, so getting 7 shows that the alarm overrides the state's
  // colour.
  FloorArea::SetTableFace(b, 0, 1, true);
  EXPECT_EQ(ButtonColour(b), Touch(7));
  EXPECT_TRUE(b->property("alarm").toBool());
}

// GIF shape images and pictures and JPEG backgrounds come through Qt's
// readers; state 4 has no image, large pictures are not shown.
TEST_F(FloorDrawingTest, ImagesFromTheImageFolder) {
  WriteGif(Image("tableshape2_1.gif"), 120, 60, Qt::white, Qt::red);
  WriteGif(Image("tableshape2_3.gif"), 120, 60, Qt::white, Qt::blue);
  WriteGif(Image("plant.gif"), 50, 40, Qt::white, Qt::green);
  // Only 20 pixels high, so it is the width of 401 that makes this picture too large; it falls
  // back to the empty 80 x 60 button.
  WriteGif(Image("mural.gif"), 401, 20, Qt::white, Qt::green);
  WriteJpeg(Image("tableback_3.jpg"), 64, 48, QColor(10, 20, 30));
  FloorArea area;
  QPushButton* b = area.DrawElement(1, Table(7, 1, 20, 20));
  EXPECT_TRUE(b->isFlat()) << "the plain image is the face";
  EXPECT_FALSE(b->mask().isEmpty());
  EXPECT_EQ(b->text(), "#7");
  FloorArea::SetTableFace(b, 1, kDspPrinted, false);
  // Pixel (60, 30) is the middle of the 120 x 60 image; blue there tells this file from the red
  // one used as the plain face.
  EXPECT_EQ(b->palette().brush(QPalette::Button).texture().toImage().pixelColor(60, 30), QColor(Qt::blue));
  FloorArea::SetTableFace(b, 1, kDspReserved, false);
  EXPECT_FALSE(b->isFlat());
  EXPECT_EQ(ButtonColour(b), Touch(6));
  FloorArea::SetTableFace(b, 1, kDspOpen, false);  // no image for state 1 here
  EXPECT_EQ(ButtonColour(b), Touch(12));

  EXPECT_EQ(area.DrawElement(2, Picture("plant.gif", 5, 6))->geometry(), QRect(5, 6, 50, 40));
  EXPECT_EQ(area.DrawElement(3, Picture("mural.gif", 5, 6))->geometry(), QRect(5, 6, 80, 60));
  // A name that leads out of the image folder is no entry of it.
  WriteGif(root_.path() + "/outside.gif", 30, 30, Qt::white, Qt::green);
  // The file written above is 30 x 30, so that size here would mean it had been loaded from
  // outside the folder.
  EXPECT_EQ(area.DrawElement(4, Picture("../outside.gif", 5, 6))->size(), QSize(80, 60));
  EXPECT_TRUE(TableImagePath("../outside.gif").isEmpty());

  area.SetBackground(3);
  EXPECT_FALSE(area.palette().brush(QPalette::Window).texture().isNull());
  EXPECT_EQ(area.palette().brush(QPalette::Window).texture().width(), 64);
}

TEST_F(FloorDrawingTest, BackgroundsWithoutImagesFallBackToTheirColours) {
  const int rgb[8][3] = {{217, 245, 255}, {170, 255, 0},   {255, 195, 255}, {195, 195, 145},
                         {200, 200, 200}, {255, 200, 180}, {255, 255, 128}, {255, 255, 255}};
  FloorArea area;
  // One area is reused for all codes, so each call must also replace the colour left by the one
  // before.
  for (int code = 0; code < 8; ++code) {
    area.SetBackground(code);
    EXPECT_TRUE(area.palette().brush(QPalette::Window).texture().isNull());
    EXPECT_EQ(area.palette().color(QPalette::Window), QColor(rgb[code][0], rgb[code][1], rgb[code][2])) << code;
  }
}

}  // namespace
