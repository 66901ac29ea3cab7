// The from/to range dialog: the two number entries it asks through the
// bridge, the values it hands back, and the track list and abridged toggle
// of its two modes.
#include "entry/from_to_dlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "engine/register/macro.h"
#include "entry/dialog_fixture.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"

namespace {

// What a number entry was asked with.
struct Asked {
  std::string title;
  uint32_t min, max;
  int length;
  uint8_t scan;
};

// Notes how each entry was asked, then lets ScriptBridge answer it from the queue of scripted
// answers.
class RecordingBridge : public ScriptBridge {
 public:
  int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max, int length,
                  uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode) override {
    asked.push_back({title, min, max, length, scan});
    // The text is copied before the call is passed on, so the record shows what the entry started
    // from whatever happens to the caller's buffer later.
    presets.emplace_back(text);
    return ScriptBridge::GetNumInput(title, result, size, text, min, max, length, echo, dot, scan, mode);
  }
  std::vector<Asked> asked;
  std::vector<std::string> presets;
};

class FromToTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The bridge is given the address of a member of the fixture, so TearDown takes it out again
    // before that member is destroyed.
    SetBridge(&rec_);
  }
  void TearDown() override {
    SetBridge(nullptr);
    DialogTest::TearDown();
  }

  // Built in the callers' order: PLU codes of 3 digits.
  static void Prepare(FromToDlg& d) {
    d.setTitle("PLU LIST");
    d.setFromString("FROM PLU CODE #");
    d.setToString("TO PLU CODE #");
    d.setFromLength(3);
    d.setToLength(3);
  }
  // The name must be that of a push button in the dialog. Child reports a missing one as a failure
  // but still returns null.
  static void Touch(QDialog& d, const char* name) { QTest::mouseClick(Child<QPushButton>(&d, name), Qt::LeftButton); }
  static std::string Text(QDialog& d, const char* name) {
    return Child<QPushButton>(&d, name)->text().toStdString();
  }
  static std::string Value(FromToDlg& d, bool from) {
    unsigned char out[FromToDlg::kValueSize];
    // Filled with 'x' so that a byte the dialog fails to write shows up in the comparison instead
    // of passing for a terminator.
    std::memset(out, 'x', sizeof out);
    from ? d.getFromValue(out) : d.getToValue(out);
    return reinterpret_cast<const char*>(out);
  }

  RecordingBridge rec_;
};

TEST_F(FromToTest, ZerosOfTheSetLengthComeBackWithoutAnEntry) {
  FromToDlg d;
  Prepare(d);
  // Lengths set again replace those from Prepare, and the shown zeros follow: five digits give
  // "00000".
  d.setFromLength(3);
  d.setToLength(5);
  EXPECT_EQ(Text(d, "FromTo_From_button"), "000");
  EXPECT_EQ(Text(d, "FromTo_To_button"), "00000");
  // The flag is up as soon as the dialog is built, before exec(), and is down once the dialog has
  // ended.
  EXPECT_EQ(ubMacroStop, 1);
  EXPECT_EQ(Run(d, [&] { Touch(d, "FromTo_Yes_button"); }), 1);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(Value(d, true), "000");
  EXPECT_EQ(Value(d, false), "00000");
  EXPECT_TRUE(rec_.asked.empty());
}

TEST_F(FromToTest, EntriesAreBoundedByTheirMaximaAndKeptAsEntered) {
  // A zero maximum means that setter is not called. Answers outside the range are passed over
  // until one fits: with a maximum of 5, "6" is refused and "5" taken, and with a minimum of 1,
  // "0" is refused. FROM may be above TO, and entered values are not padded, so "5" does not
  // become "005".
  const struct {
    const char* name;
    unsigned short common, fromMax, toMax;
    std::vector<std::string> answers;  // FROM entry, then TO entry
    uint32_t askedFrom, askedTo;
    const char *from, *to;
  } cases[] = {
      {"separate maxima", 0, 5, 6, {"6", "5", "7", "6"}, 5, 6, "5", "6"},
      {"common maximum", 300, 0, 0, {"301", "300", "0", "299"}, 300, 300, "300", "299"},
      {"from above to", 300, 0, 0, {"250", "3"}, 300, 300, "250", "3"},
      {"both set: TO takes the common", 50, 5, 6, {"5", "50"}, 5, 50, "5", "50"},
      {"a cancelled entry keeps the value", 300, 0, 0, {"12", "cancel"}, 300, 300, "12", "000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bridge lives for the whole test, so the entries noted for the previous case have to go.
    // Its answers are used up by then, as the last check of each case makes sure.
    rec_.asked.clear();
    for (const std::string& a : c.answers) rec_.QueueAnswer(a);
    FromToDlg d;
    Prepare(d);
    // The common maximum is set before the separate ones. With 50 first and then 5 and 6, FROM is
    // asked with 5 but TO with 50.
    if (c.common) d.setMaxValue(c.common);
    if (c.fromMax || c.toMax) d.setMax(c.fromMax, c.toMax);
    EXPECT_EQ(Run(d,
                  [&] {
                    Touch(d, "FromTo_From_button");
                    Touch(d, "FromTo_To_button");
                    Touch(d, "FromTo_Yes_button");
                  }),
              1);
    // Two calls although up to four answers were queued: a refused answer is dealt with inside the
    // entry, and the dialog does not ask again.
    ASSERT_EQ(rec_.asked.size(), 2u);
    EXPECT_EQ(rec_.asked[0].title, "FROM PLU CODE #");
    EXPECT_EQ(rec_.asked[1].title, "TO PLU CODE #");
    EXPECT_EQ(rec_.asked[0].max, c.askedFrom);
    EXPECT_EQ(rec_.asked[1].max, c.askedTo);
    // The lowest number that can be entered is 1, although an untouched value comes back as zeros.
    EXPECT_EQ(rec_.asked[0].min, 1u);
    EXPECT_EQ(rec_.asked[0].length, 3);
    EXPECT_EQ(Value(d, true), c.from);
    EXPECT_EQ(Value(d, false), c.to);
    EXPECT_EQ(Text(d, "FromTo_From_button"), c.from);
    EXPECT_EQ(rec_.PendingAnswers(), 0u);
  }
}

TEST_F(FromToTest, TheEntryStartsFromTheValueShownAndMayBeScanned) {
  rec_.QueueAnswer("42");
  rec_.QueueAnswer("7");
  FromToDlg d;
  Prepare(d);
  d.setMaxValue(999);
  d.InputScanFlag(false);
  d.InputScanFlag(true);
  d.InputScanFlag(false);  // false changes nothing
  // FROM is touched twice: the first entry starts from "000", the second from the "42" just
  // entered.
  Run(d, [&] {
    Touch(d, "FromTo_From_button");
    Touch(d, "FromTo_From_button");
    Touch(d, "FromTo_No_button");
  });
  EXPECT_EQ(rec_.presets, (std::vector<std::string>{"000", "42"}));
  ASSERT_EQ(rec_.asked.size(), 2u);
  EXPECT_EQ(rec_.asked[0].scan, 1);
}

TEST_F(FromToTest, CancelByTouchAndByKeys) {
  // Key 0 stands for touching the No button, and the others are sent as key presses. All of them
  // end the dialog with 0, while key 1090 below accepts with 1.
  for (int key : {0, 1016, int(Qt::Key_Escape)}) {
    SCOPED_TRACE(key);
    FromToDlg d;
    Prepare(d);
    EXPECT_EQ(Run(d, [&] { key ? Key(&d, key) : Touch(d, "FromTo_No_button"); }), 0);
    EXPECT_EQ(ubMacroStop, 0);
  }
  FromToDlg d;
  Prepare(d);
  EXPECT_EQ(Run(d, [&] { Key(&d, 1090); }), 1);
}

TEST_F(FromToTest, TrackModeListsTheTrackingFilesAndGivesTheOneChosen) {
  alloc_para a;
  // The change is made on a copy and put in force by Apply, before the dialog is built and its
  // list filled.
  std::memcpy(&a, MemAllocRec(), sizeof a);
  a.uwTrackFiles = 4;
  ASSERT_GE(Apply(a), 0);
  FromToDlg d;
  Prepare(d);
  EXPECT_EQ(d.getTrackValue(), 0);  // no list without the mode
  d.setMode(FromToDlg::kModeTrack);
  auto* list = Child<QComboBox>(&d, "FromTo_Track_comboBox");
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i).toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"1", "2", "3", "4"}));
  // Track mode makes room for the list: the dialog grows from 160 to 200 in height and the closing
  // frame moves down by the same 40, from 120 to 160.
  EXPECT_EQ(d.size(), QSize(420, 200));
  EXPECT_EQ(Child<QFrame>(&d, "FromTo_CloseFrame")->pos(), QPoint(5, 160));
  // The dialog has not been shown yet, so isVisible() would be false for any child. isVisibleTo()
  // tells whether it would appear with the dialog.
  EXPECT_FALSE(Child<QPushButton>(&d, "FromTo_Simple_button")->isVisibleTo(&d));
  EXPECT_EQ(Run(d,
                [&] {
                  QTest::mouseClick(list, Qt::LeftButton);
                  // The list opens through the event loop, so the keys must wait until its view is
                  // up.
                  WaitFor([&] { return list->view()->isVisible(); });
                  // Down to the third entry of the open list, taken with Return.
                  QAbstractItemView* view = list->view();
                  // Two steps down from the first entry lead to "3".
                  QTest::keyClick(view, Qt::Key_Down);
                  QTest::keyClick(view, Qt::Key_Down);
                  QTest::keyClick(view, Qt::Key_Return);
                  // The Yes button is touched only after the list has closed, so that the open
                  // popup does not take the click.
                  WaitFor([&] { return !view->isVisible(); });
                  Touch(d, "FromTo_Yes_button");
                }),
            1);
  EXPECT_EQ(d.getTrackValue(), 3);
}

TEST_F(FromToTest, AbridgedModeTogglesBetweenNoAndYes) {
  FromToDlg d;
  Prepare(d);
  d.setMode(FromToDlg::kModeAbridged);
  auto* toggle = Child<QPushButton>(&d, "FromTo_Simple_button");
  EXPECT_EQ(toggle->text().toStdString(), "NO");
  EXPECT_EQ(toggle->pos(), QPoint(215, 120));
  EXPECT_EQ(Child<QLabel>(&d, "FromTo_Simple_label")->text().toStdString(), "ABRIDGED PLU LIST");
  EXPECT_FALSE(Child<QComboBox>(&d, "FromTo_Track_comboBox")->isVisibleTo(&d));
  std::vector<std::pair<std::string, int>> seen;
  // Three touches, an odd number, leave the toggle at YES, so the value read after the dialog has
  // ended must be 1.
  Run(d, [&] {
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(toggle, Qt::LeftButton);
      seen.emplace_back(toggle->text().toStdString(), d.getTrackValue());
    }
    Touch(d, "FromTo_Yes_button");
  });
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"YES", 1}, {"NO", 0}, {"YES", 1}}));
  EXPECT_EQ(d.getTrackValue(), 1);
}

TEST_F(FromToTest, OtherModesChangeNothing) {
  FromToDlg d;
  Prepare(d);
  // 22 is neither of the two modes, so the size and the frame position are those of the plain
  // dialog, 40 less in height than in track mode.
  d.setMode(22);
  EXPECT_EQ(d.size(), QSize(420, 160));
  EXPECT_EQ(Child<QFrame>(&d, "FromTo_CloseFrame")->pos(), QPoint(5, 120));
}

}  // namespace
