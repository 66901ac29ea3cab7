// The PLU editor and the descriptor search on a PLU file of 65,000 PLUs (the
// most a record number allows), laid out once per test program: the file
// and its index are written through the store, not by 65,000 edits.
#include <QListWidget>

#include <chrono>
#include <memory>

#include "platform/data_root.h"
#include "program/plu/plu_edit_fixture.h"
#include "program/plu/searchdescdlg.h"
#include "store/default_pgm.h"
#include "store/mem_alloc.h"
#include "support/store/ready_image.h"

namespace {

constexpr int kFullFile = 65000;
constexpr const char* kLastOnly = "ONLY THE LAST ONE";

class PluFullFileTest : public ::testing::Test {
 protected:
  // PLUs 1 to 65,000 with the default descriptors, but the last, which
  // alone holds kLastOnly.
  static void SetUpTestSuite() {
    root_ = std::make_unique<TempRoot>();
    ASSERT_EQ(StartFromReadyImage(root_->path()), "");
    alloc_para a = *MemAllocRec();
    a.ulPlus = kFullFile;
    ubDoNotMakePlu = 1;
    const int rc = SetMemAllocOnProc(&a);
    ubDoNotMakePlu = 0;
    ASSERT_GE(rc, 0) << "65,000 PLUs do not fit";
    ASSERT_EQ(PluCount(), 0);
    constexpr int kBatch = 1000;
    const size_t size = size_t(PluRecSize());
    std::vector<uint8_t> batch(size * kBatch);
    for (int first_plu = 1; first_plu <= kFullFile; first_plu += kBatch) {
      std::fill(batch.begin(), batch.end(), 0);
      const int n = std::min(kBatch, kFullFile - first_plu + 1);
      for (int i = 0; i < n; ++i) {
        price_plu_main p{};
        const auto c = PeditTest::Code(uint64_t(first_plu + i));
        std::memcpy(p.aubPluCode, c.data(), 9);
        NewPluDftSet(&p);
        if (first_plu + i == kFullFile) std::memcpy(p.acDesc, kLastOnly, std::strlen(kLastOnly));
        std::memcpy(batch.data() + size_t(i) * size, &p, size);
      }
      ASSERT_EQ(InMngPlu(kPluOpAdd, n, batch.data()), 0);
    }
    ASSERT_EQ(PluCount(), kFullFile);
    Unmap();
  }
  static void TearDownTestSuite() { root_.reset(); }

  void SetUp() override {
    ASSERT_NE(root_, nullptr);
    SetDataRoot(root_->path());
    bool first = true;
    ASSERT_EQ(StartMemory(root_->path(), &first), 0);
    ASSERT_FALSE(first);
    LoadProgrammedData(0);
    ASSERT_EQ(PluCount(), kFullFile);
    SetBridge(&rec_);
    ubMacroStop = 0;
  }
  void TearDown() override {
    SetBridge(nullptr);
    PluCode = nullptr;
    Unmap();
  }
  static void Unmap() {
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
  }

  static inline std::unique_ptr<TempRoot> root_;
  RecordingBridge rec_;
};

std::string TitleOf(QWidget& d) { return d.findChild<QLabel*>("PluPgm_Title")->text().toStdString(); }

uint64_t FirstCode(QListWidget* list) { return std::stoull(list->item(0)->text().toStdString().substr(0, 18)); }

// Opened on the last PLU, the editor pages down to the first and back up
// to the last.
TEST_F(PluFullFileTest, EditorPagesFromTheLastPluToTheFirstAndBack) {
  auto code = PeditTest::Code(kFullFile);
  PluCode = code.data();
  P_PluPgmDlg d(nullptr, nullptr, true);
  std::vector<std::string> titles;
  QTimer::singleShot(0, &d, [&] {
    titles.push_back(TitleOf(d));
    EXPECT_EQ(d.indexPos, kFullFile - 1);
    PeditTest::Key(d, 1095);
    titles.push_back(TitleOf(d));
    EXPECT_EQ(d.indexPos, 0);
    PeditTest::Key(d, 1096);
    titles.push_back(TitleOf(d));
    PeditTest::Key(d, 1096);
    titles.push_back(TitleOf(d));
    PeditTest::Key(d, 1037);
  });
  QTimer::singleShot(30000, &d, [&] { d.reject(); });
  d.exec();
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "PLU#000000000000065000 PROGRAMMING", "PLU#000000000000000001 PROGRAMMING",
                        "PLU#000000000000065000 PROGRAMMING", "PLU#000000000000064999 PROGRAMMING"}));
}

// The search pages down and up through the default descriptors and finds
// the text that only the last PLU holds, after walking the whole index.
TEST_F(PluFullFileTest, SearchPagesBothWaysAndFindsTheTextOfTheLastPlu) {
  SearchDescDlg d;
  auto* list = d.findChild<QListWidget*>("resultlistbox");
  rec_.QueueAnswer("PLU");
  PeditTest::Click(d, "inputbutton");
  ASSERT_EQ(list->count(), 15);
  EXPECT_EQ(FirstCode(list), 1u);
  for (int i = 0; i < 3; ++i) PeditTest::Click(d, "downbutton");
  EXPECT_EQ(FirstCode(list), 46u);
  for (int i = 0; i < 3; ++i) PeditTest::Click(d, "upbutton");
  EXPECT_EQ(FirstCode(list), 1u);

  rec_.QueueAnswer(kLastOnly);
  PeditTest::Click(d, "inputbutton");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(FirstCode(list), uint64_t(kFullFile));
  EXPECT_FALSE(d.findChild<QPushButton*>("downbutton")->isEnabled());
  list->setCurrentRow(0);
  uint8_t code[9] = {};
  d.Search_PLU2(code);
  const auto last = PeditTest::Code(kFullFile);
  EXPECT_EQ(std::memcmp(code, last.data(), 9), 0);

  // Descriptors "PLU6490" to "PLU6499" and "PLU64900" to "PLU64999": the
  // last page reached by paging down from the first, then back up.
  rec_.QueueAnswer("PLU649");
  PeditTest::Click(d, "inputbutton");
  std::vector<uint64_t> firsts{FirstCode(list)};
  while (d.findChild<QPushButton*>("downbutton")->isEnabled()) {
    PeditTest::Click(d, "downbutton");
    firsts.push_back(FirstCode(list));
  }
  EXPECT_EQ(firsts.front(), 649u);
  EXPECT_EQ(list->count(), 111 - 15 * int(firsts.size() - 1));
  while (d.findChild<QPushButton*>("upbutton")->isEnabled()) PeditTest::Click(d, "upbutton");
  EXPECT_EQ(FirstCode(list), 649u);
}

}  // namespace
