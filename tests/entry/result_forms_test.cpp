// The restore result list, paged by PREV and NEXT, and the image download
// form sending stored images to a printer that is a pseudo-terminal.
#include "entry/result_forms.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "devices/print.h"
#include "devices/serial_port.h"
#include "entry/dialog_fixture.h"
#include "platform/pty_fixture.h"
#include "platform/settings.h"
#include "store/mem_alloc.h"
#include "store/sysvars.h"

namespace {

using namespace std::string_literals;

std::vector<std::string> ListLines(QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

// A 40-column line: the name left, the result right.
std::string Line(const std::string& name, const std::string& result) {
  // Both texts together must stay within 40 characters, as the blank count is unsigned and would
  // wrap. GROUP and OK take 5 and 2, leaving 33 blanks.
  return name + std::string(40 - name.size() - result.size(), ' ') + result;
}

class DspInfoTest : public DialogTest {
 protected:
  // One screen of the form, its two lists side by side. The defaulted comparison lets a whole page
  // be checked at once.
  struct Page {
    std::vector<std::string> left, right;
    bool operator==(const Page&) const = default;
  };
  static Page Shown(DspInfo& d) {
    return {ListLines(Child<QListWidget>(&d, "DspInfoList1")), ListLines(Child<QListWidget>(&d, "DspInfoList2"))};
  }
  static void Touch(DspInfo& d, const char* name) { QTest::mouseClick(Child<QPushButton>(&d, name), Qt::LeftButton); }
  static std::vector<std::string> Named(int first, int last, const char* result) {
    std::vector<std::string> out;
    // Both ends are included, and the names come from the table the form's areas are numbered by,
    // starting here at 1.
    for (int i = first; i <= last; ++i) out.push_back(Line(apubPgmRestore[i], result));
    return out;
  }
};

TEST_F(DspInfoTest, PagesOfRestoredAndFailedAreas) {
  // A slot is 1 for a restored area, -1 for a failed one and 0 for one not touched. A single
  // failure is enough for the FAIL title.
  int results[kRestoreAreas] = {};
  for (int i = 1; i <= 50; ++i) results[i] = 1;
  results[57] = -1;
  DspInfo d;
  d.CopyResults(results, sizeof results);
  EXPECT_EQ(Child<QLabel>(&d, "DspInfoLabel")->text().toStdString(), "FILE RESTORE FAIL");

  std::vector<Page> pages;
  const int rc = Run(d, [&] {
    // The first page is drawn after the form has opened, so without this wait the first page
    // recorded could be empty.
    WaitFor([&] { return !Shown(d).left.empty(); });
    pages.push_back(Shown(d));
    // The second NEXT and the second PREV run against the ends. The last NEXT must then turn the
    // page at once, which shows that the extra touches were not counted.
    for (const char* b : {"DspInfoNext", "DspInfoNext", "DspInfoPrev", "DspInfoPrev", "DspInfoNext"}) {
      Touch(d, b);
      pages.push_back(Shown(d));
    }
    Touch(d, "DspInfoClose");
  });
  EXPECT_EQ(rc, 0);
  std::vector<std::string> second = Named(43, 50, "OK");
  second.push_back(Line("EMPLOYEE CARD READ FORMAT", "NOT OK"));
  // A page holds 42 lines, 21 in each list. Of the 51 results, areas 1 to 42 fill page one; 43 to
  // 50 and the failed 57 make up the nine lines of page two.
  const Page one{Named(1, 21, "OK"), Named(22, 42, "OK")}, two{second, {}};
  ASSERT_EQ(pages.size(), 6u);
  EXPECT_EQ(pages[0], one);
  EXPECT_EQ(pages[1], two);
  EXPECT_EQ(pages[2], two) << "NEXT on the last page";
  EXPECT_EQ(pages[3], one);
  EXPECT_EQ(pages[4], one) << "PREV on the first page";
  EXPECT_EQ(pages[5], two);
}

TEST_F(DspInfoTest, WhatIsListedAndTheTitle) {
  std::vector<int> none(DspInfo::kResultSlots, 0), unnamed = none, late = none;
  unnamed[66] = 1;   // an area with an empty name
  unnamed[101] = 1;  // an area without a name: never listed
  unnamed[3] = 2;    // neither restored nor failed
  late[1] = 1;
  // At 4 bytes a slot, 4 * 50 bytes end with slot 49, so this failure goes unseen and the title
  // reports success. With 800 bytes slot 80 is inside.
  late[80] = -1;
  const struct {
    const char* name;
    // A reference, so the vectors above must outlive the table.
    const std::vector<int>& results;
    int bytes;
    const char* title;
    std::vector<std::string> left;
  } cases[] = {
      {"nothing touched", none, 4 * kRestoreAreas, "ALL FILE RESTORE SUCCESSFUL", {}},
      {"names", unnamed, 4 * kRestoreAreas, "ALL FILE RESTORE SUCCESSFUL", {Line("", "OK")}},
      {"only the bytes handed over", late, 4 * 50, "ALL FILE RESTORE SUCCESSFUL", {Line("GROUP", "OK")}},
      {"at most the form's 800 bytes", late, 100000, "FILE RESTORE FAIL",
       {Line("GROUP", "OK"), Line("TIME PERIOD", "NOT OK")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DspInfo d;
    d.CopyResults(c.results.data(), c.bytes);
    EXPECT_EQ(Child<QLabel>(&d, "DspInfoLabel")->text().toStdString(), c.title);
    Run(d, [&] {
      // The first page is drawn by the start timer.
      auto* timer = Child<QTimer>(&d, "DspInfoStartTimer");
      // Waiting for lines would time out in the case that lists none, so the timer itself is
      // watched.
      EXPECT_TRUE(WaitFor([&] { return !timer->isActive(); }));
      EXPECT_EQ(Shown(d).left, c.left);
      EXPECT_TRUE(Shown(d).right.empty());
      Touch(d, "DspInfoClose");
    });
  }
}

constexpr int kPort = 2;

class ProgressFormTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    SetSetting("printer.bitmap_gap_ms", "0");
    uint8_t rec[kPortRecSize] = {};
    // The record is read before its kind and type are changed, so its other bytes stay as they
    // were.
    ASSERT_GE(GetFileRec(F_PORT_TBL, kPort - 1, 1, rec), 0);
    rec[kPortKind] = kDevPrinter;
    rec[kPortType] = 1;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, kPort - 1, 1, rec), 0);
    // The port record and the pseudo-terminal must be in place before InitSerialPorts sets up the
    // ports.
    pty_.UseFor(kPort);
    InitSerialPorts();
  }
  void TearDown() override {
    // The ports are closed while pty_ still exists; it is destroyed after TearDown.
    CloseSerialPorts();
    DialogTest::TearDown();
  }
  // The images one after another in the store; `end` (when given) replaces
  // the offset after the last one.
  void StoreImages(const std::vector<std::string>& images, uint32_t end = 0) {
    alloc_para a;
    std::memcpy(&a, MemAllocRec(), sizeof a);
    a.ubFlags1 |= kAllocBitmap;
    a.ulBitmapBytes = 64;
    ASSERT_GE(Apply(a), 0);
    // The address is taken after Apply, because a new allocation can move the file.
    uint8_t* store = pubSram + paxFileTab[F_BIT_MAP].addr;
    uint32_t at = 0;
    for (size_t i = 0; i < images.size(); ++i) {
      // Image i runs from offset i to offset i + 1, so n images need n + 1 offsets: AAA and BB
      // give 0, 3 and 5. The images together must fit into the 64 bytes allocated above.
      SetPgmU32(sysvar::kBitmapOffsets + 4 * uint32_t(i), at);
      std::memcpy(store + at, images[i].data(), images[i].size());
      at += uint32_t(images[i].size());
    }
    SetPgmU32(sysvar::kBitmapOffsets + 4 * uint32_t(images.size()), end ? end : at);
    paxFileTab[F_BIT_MAP].used = uint16_t(images.size());
  }
  static std::vector<uint8_t> ImageTable(int n) {
    // Each port has 100 bytes in the table. They begin with the number of images sent, followed by
    // the image numbers counted from 1.
    const uint8_t* t = pxData + sysvar::kBitmapPortTbl + 100 * kPort;
    return {t, t + n};
  }
  // Runs the form over `selected` (image indexes) with START touched; the
  // progress shown as (value, maximum).
  std::vector<std::pair<int, int>> Download(const std::vector<int>& selected) {
    std::vector<uint8_t> selection(kBitmapSelection, 0);
    // One byte for each image, by index from 0; a 1 selects it.
    for (int i : selected) selection[size_t(i)] = 1;
    ProgressForm f;
    f.SetParameter(kPort, selection.data());
    std::vector<std::pair<int, int>> progress;
    auto* bar = Child<QProgressBar>(&f, "BitProgressBar");
    // valueChanged comes only when the value differs from the last one, so each pair is a real
    // step, with the maximum as it stood then.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { progress.emplace_back(v, bar->maximum()); });
    // START is the only touch: the form has to close by itself after the download, or Run would
    // not return.
    EXPECT_EQ(Run(f, [&] { QTest::mouseClick(Child<QPushButton>(&f, "BitmapDownBtn"), Qt::LeftButton); }), 0);
    return progress;
  }

  Pty pty_;
};

TEST_F(ProgressFormTest, SendsTheSelectedImagesWithTheirProgress) {
  StoreImages({"AAA", "BB", "C", "DD", "E"});
  {
    ProgressForm f;
    EXPECT_EQ(Child<QLabel>(&f, "ProgressLabel")->text().toStdString(), "BITMAP DOWNLOAD");
    EXPECT_EQ(Child<QPushButton>(&f, "BitmapDownBtn")->text().toStdString(), "START");
  }
  const auto progress = Download({0, 2, 4});
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(pty_.Drain(), "AAACE");
  // Indexes 0, 2 and 4 are stored as 1, 3 and 5 behind their count of 3, and the byte after them
  // is 0.
  EXPECT_EQ(ImageTable(5), (std::vector<uint8_t>{3, 1, 3, 5, 0}));
}

TEST_F(ProgressFormTest, NothingSelectedEndsAtOnceWithAnEmptyTable) {
  StoreImages({"AAA", "BB"});
  // An old count is planted so that the 0 found below must have been written by this run.
  pxData[sysvar::kBitmapPortTbl + 100 * kPort] = 7;
  EXPECT_TRUE(Download({}).empty());
  EXPECT_EQ(pty_.Drain(), "");
  EXPECT_EQ(ImageTable(1), std::vector<uint8_t>{0});
}

TEST_F(ProgressFormTest, EscapeLeavesTheFormWaitingForStart) {
  StoreImages({"AAA", "BB"});
  std::vector<uint8_t> selection(kBitmapSelection, 0);
  selection[1] = 1;
  ProgressForm f;
  f.SetParameter(kPort, selection.data());
  bool open = false;
  EXPECT_EQ(Run(f,
                [&] {
                  Key(&f, Qt::Key_Escape);
                  // Read while the form runs, since after Run it is closed in either case. The
                  // download that follows shows START still works after Escape.
                  open = f.isVisible();
                  QTest::mouseClick(Child<QPushButton>(&f, "BitmapDownBtn"), Qt::LeftButton);
                }),
            0);
  EXPECT_TRUE(open);
  EXPECT_EQ(pty_.Drain(), "BB");
  EXPECT_EQ(ImageTable(2), (std::vector<uint8_t>{1, 2}));
}

TEST_F(ProgressFormTest, AFailedImageShowsItsErrorAndKeepsTheImagesSentBefore) {
  // The second image runs from 3 to 65, past the 64 bytes allocated.
  StoreImages({"AAA", "BB"}, 65);  // the second reaches beyond the store
  Download({0, 1});
  EXPECT_EQ(pty_.Drain(), "AAA");
  // The count is 1 and image 2 is not entered, so the table matches what the printer received.
  EXPECT_EQ(ImageTable(3), (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_EQ(Tagged(Lines(), "errbox").size(), 1u);
}

}  // namespace
