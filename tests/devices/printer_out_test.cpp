// Printer output: the bytes of one line on the internal receipt printer
// through the default command sets, character conversion, and the paper.
#include <string>
#include <vector>

#include "print_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> g_writes;
void Tap(int, const uint8_t* data, int length) { g_writes.emplace_back(data, data + length); }

const Bytes kInit = {0x1B, '@'};
const Bytes kExpOn = {0x1B, '!', 0x20}, kExpOff = {0x1B, '!', 0};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Head of every line on type 1 and 7 after the prefix: expanded and
// reverse off, upright print.
const Bytes kHead17 = {0x1B, '!', 0, 0x1D, 'B', 0, 0x1B, '{', 0};

class PrinterOutTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    g_writes.clear();
    SetPaperTap(Tap);
  }
  void TearDown() override {
    SetPaperTap(nullptr);
    PrintTest::TearDown();
  }
  // The data bytes of one line on port 13 with printer type `type` (the
  // receipt select written ahead of them is checked and dropped).
  Bytes Out(int type, const Bytes& line, int init = 1, int* rc = nullptr) {
    SetPort(13, 1, type, 0x08, 0x04);
    g_writes.clear();
    const std::string text(line.begin(), line.end());
    const int r = PrinterOut(12, text.data(), int(text.size()), init);
    if (rc) *rc = r;
    if (g_writes.empty()) return {};
    EXPECT_EQ(g_writes.size(), 2u);
    EXPECT_EQ(g_writes[0], (Bytes{0x1B, 'c', '0', 2}));
    return g_writes.back();
  }
};

TEST(ConvChTest, CodePages) {
  struct Case {
    uint8_t c;
    int type;
    uint8_t want;
  } cases[] = {
      {'A', 7, 'A'},    {0x0A, 5, 0x0A}, {0xE9, 7, 0x82}, {0xE9, 5, 0xBE}, {0xAC, 8, 0xAA},
      {0xA3, 5, 0x9C},  {0xA3, 25, 0x9C}, {0xE9, 21, 0xE9}, {9, 7, 'c'},     {20, 7, 'T'},
      {20, 5, 0xB9},    {3, 7, ' '},     {0xA0, 7, ' '},  {0xAF, 7, 0xC4},  {0x80, 7, ' '},
      {0xFC, 4, 0xCC},  {0x80, 4, ' '},  {0xD8, 1, 0xED},
  };
  for (const auto& c : cases) EXPECT_EQ(conv_ch(c.c, c.type), c.want) << int(c.c) << " type " << c.type;
}

TEST_F(PrinterOutTest, ControlCodesBecomeTheCommandsOfThePrinterType) {
  struct Case {
    const char* name;
    int type;
    Bytes line;
    int init;
    Bytes want;
  } cases[] = {
      {"double run", 1, {20, 'A', 20, 'B', 'C'}, 1,
       Cat({kInit, kHead17, kExpOn, {'A', 'B'}, kExpOff, {'C'}, kInit})},
      {"double at end", 1, {20, 'A'}, 1, Cat({kInit, kHead17, kExpOn, {'A'}, kInit})},
      {"euro on type 7", 7, {0xAC}, 1, Cat({kInit, kHead17, {0x1B, 't', 19, 0xD5, 0x1B, 't', 0}})},
      {"euro on type 8", 8, {0xAC}, 1, Cat({kInit, kExpOff, {0x1B, 'r', 0}, {0xAA}})},
      {"feed of 0", 1, {12, 0, 'X'}, 1, Cat({kInit, kHead17, {'X'}})},
      {"feed of 3", 1, {12, 3}, 1, Cat({kInit, kHead17, {0x1B, 'd', 3}})},
      {"no prefix, trailing initialise", 1, {14, 'X'}, 0, Cat({kHead17, kExpOn, {'X'}, kInit})},
      {"kick", 1, {2}, 0, Cat({kHead17, {0x1B, 'p', '0', '0', '0'}})},
      {"cut", 1, {18}, 0, Cat({kHead17, {0x1D, 'V', '1'}})},
      {"itf", 1, {22, '1', '2', '3'}, 0, Cat({kHead17, {0x1D, 'H', 2, 0x1D, 'h', 48, 0x1D, 'k', 70, 2, '1', '2', '3'}})},
  };
  for (const auto& c : cases) EXPECT_EQ(Out(c.type, c.line, c.init), c.want) << c.name;
}

TEST_F(PrinterOutTest, StationCodesWriteNothingAndSelectTheNextLine) {
  int rc = -1;
  EXPECT_TRUE(Out(18, {'A', kPcReceipt, 'B'}, 1, &rc).empty());
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Out(18, {'X'}), Cat({kInit, {0x1B, 'c', '0', 2}, kExpOff, {0x1D, 'B', 0}, {'X'}}));
  EXPECT_EQ(Out(18, {'Y'}), Cat({kInit, kExpOff, {0x1D, 'B', 0}, {'Y'}}));  // one line only
  EXPECT_TRUE(Out(18, {kPcJournal}).empty());
  EXPECT_EQ(Out(18, {'Z'}), Cat({kInit, {0x1B, 'c', '0', 1}, kExpOff, {0x1D, 'B', 0}, {'Z'}}));
}

TEST_F(PrinterOutTest, LongLinesOfExpandingCodesStayInsideTheBuffer) {
  int rc = -1;
  const Bytes line(59, kPcEuro);
  const Bytes out = Out(7, line, 1, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(out.size(), kInit.size() + kHead17.size() + 59 * 7);
}

TEST_F(PrinterOutTest, PortsThatCannotPrintRefuse) {
  SetPort(13, 0, 1, 0, 0);
  EXPECT_EQ(PrinterOut(12, "A", 1, 1), kErrNotReady);
  SetPort(5, 1, 1, 0, 0);  // the parallel port comes with the device layer
  EXPECT_EQ(PrinterOut(4, "A", 1, 1), kErrPrinterOffline);
  EXPECT_EQ(PrintLfeed(2, 15, 0), kErrSystem);
  EXPECT_TRUE(g_writes.empty());
}

TEST_F(PrinterOutTest, PaperShowsTextFeedsCutsAndLogos) {
  const Bytes bytes = Cat({kInit, {'A', 'B'}, {0x1B, 'd', 2}, {'C', '\n'}, {0x1D, 'V', '1'}, {'D'}, {0x1C, 'p', 1, 3},
                           {0x1B, 'p', '0', '0', '0'}, {'E', 7, '\n'}});
  ASSERT_EQ(PaperWrite(13, 1, bytes.data(), int(bytes.size())), 0);
  EXPECT_EQ(Paper(13), "AB\n\nC\n=== CUT ===\nD\n[LOGO 3]\nE\n");
  EXPECT_EQ(Paper(14), "");
}

}  // namespace
