// Printer output: the bytes of one line on the internal receipt printer
// through the default command sets, character conversion, and the paper.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devices/bitmap.h"
#include "devices/serial_port.h"
#include "platform/pty_fixture.h"
#include "platform/settings.h"
#include "print_fixture.h"
#include "store/errors.h"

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
    // The receipt select leads the line once, however many writes it takes.
    EXPECT_GE(g_writes.size(), 2u);
    EXPECT_EQ(g_writes[0], (Bytes{0x1B, 'c', '0', 2}));
    Bytes data;
    for (size_t i = 1; i < g_writes.size(); ++i) {
      EXPECT_NE(g_writes[i], g_writes[0]) << "select repeated in write " << i;
      EXPECT_LE(g_writes[i].size(), 252u);
      data.insert(data.end(), g_writes[i].begin(), g_writes[i].end());
    }
    return data;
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
  };
  // Thirty euro signs then forty letters: the letters cross the end of the
  // line buffer.
  const Bytes kEuro7 = {0x1B, 't', 19, 0xD5, 0x1B, 't', 0};
  Bytes euros(30, 0xAC), euros_out;
  for (int k = 0; k < 30; ++k) euros_out = Cat({euros_out, kEuro7});
  const Case cases[] = {
      {"characters converted in a run", 1, {'a', 0xE9, 0xA3, 'b', 9, 'z'}, 1,
       Cat({kInit, kHead17, {'a', 0x82, 0x9C, 'b', 'c', 'z'}})},
      {"a run past the buffer", 7, Cat({euros, Bytes(40, 'Q')}), 1, Cat({kInit, kHead17, euros_out, Bytes(40, 'Q')})},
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
  // Of two station lines in a row the last one counts.
  EXPECT_TRUE(Out(18, {kPcReceipt}).empty());
  EXPECT_TRUE(Out(18, {kPcJournal}).empty());
  EXPECT_EQ(Out(18, {'J'}), Cat({kInit, {0x1B, 'c', '0', 1}, kExpOff, {0x1D, 'B', 0}, {'J'}}));
}

TEST_F(PrinterOutTest, LongLinesOfExpandingCodesStayInsideTheBuffer) {
  int rc = -1;
  const Bytes line(59, kPcEuro);
  const Bytes out = Out(7, line, 1, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(out.size(), kInit.size() + kHead17.size() + 59 * 7);
}

// Printer type 20 with every command 4 bytes long: START is F0+n 'S' n 'S',
// CANCEL E0+n 'C' n 'C'.
Bytes Start(int n) { return {uint8_t(0xF0 + n), 'S', uint8_t(n), 'S'}; }
Bytes Cancel(int n) { return {uint8_t(0xE0 + n), 'C', uint8_t(n), 'C'}; }

TEST_F(PrinterOutTest, LinesThatExpandPastOneBufferLoseNothing) {
  uint8_t drv[110];
  for (int n = 0; n < 11; ++n) {
    const Bytes st = Start(n), ca = Cancel(n);
    std::copy(st.begin(), st.end(), drv + 10 * n);
    std::copy(ca.begin(), ca.end(), drv + 10 * n + 4);
    drv[10 * n + 8] = drv[10 * n + 9] = 4;
  }
  ASSERT_EQ(PutFileRec(F_PRT_DRIVER, 20, 1, drv), 0);
  const Bytes head = Cat({Start(kCmdInitialize), Cancel(kCmdExpanded), Cancel(kCmdRedRev)});

  // 58 bytes of double-width pairs: one run, ended by the line's end.
  Bytes pairs, chars;
  for (int k = 0; k < 29; ++k) {
    const uint8_t c = uint8_t('A' + k % 26);
    pairs.insert(pairs.end(), {kPcDouble, c});
    chars.push_back(c);
  }
  const Bytes pairs_out = Cat({head, Start(kCmdExpanded), chars, Start(kCmdInitialize)});
  // 19 times double-width, red, expanded-end, then feeds of one line.
  Bytes mixed, mixed_out = head;
  for (int k = 0; k < 19; ++k) {
    mixed.insert(mixed.end(), {kPcDouble, 'x', kPcRedRev, kPcExpandedEnd});
    mixed_out = Cat({mixed_out, Start(kCmdExpanded), {'x'}, Cancel(kCmdExpanded), Start(kCmdRedRev),
                     Start(kCmdInitialize), Cancel(kCmdExpanded)});
  }
  Bytes feeds, feeds_out = head;
  for (int k = 0; k < 29; ++k) {
    feeds.insert(feeds.end(), {kPcFeed, 1});
    feeds_out = Cat({feeds_out, Start(kCmdLongFeed), {1}});
  }
  const Bytes expanded = Cat({{kPcExpanded}, Bytes(57, 'W')});

  const struct {
    const char* name;
    Bytes line;
    Bytes want;
  } cases[] = {
      {"double pairs", pairs, pairs_out},
      {"double, red, expanded end", mixed, Cat({mixed_out, Start(kCmdInitialize)})},
      {"feeds", feeds, feeds_out},
      {"expanded", expanded, Cat({head, Start(kCmdExpanded), Bytes(57, 'W'), Start(kCmdInitialize)})},
  };
  for (const auto& c : cases) {
    int rc = -1;
    EXPECT_EQ(Out(20, c.line, 1, &rc), c.want) << c.name;
    EXPECT_EQ(rc, 0) << c.name;
  }
}

TEST_F(PrinterOutTest, PortsThatCannotPrintRefuse) {
  SetPort(13, 0, 1, 0, 0);
  EXPECT_EQ(PrinterOut(12, "A", 1, 1), kErrNotReady);
  SetPort(5, 1, 1, 0, 0);
  SetSetting("parallel.path", root_.path() + "/no/such/lp");
  EXPECT_EQ(PrinterOut(4, "A", 1, 1), kErrPrinterOffline);
  SetPort(6, 1, 1, 0, 0);  // a network printer whose link is not open
  EXPECT_EQ(PrinterOut(5, "A", 1, 1), kErrPrinterOffline);
  EXPECT_EQ(PrintLfeed(2, 15, 0), kErrSystem);
  EXPECT_TRUE(g_writes.empty());
}

// A parallel printer that stops taking bytes (here a pipe nobody reads)
// fails the write after the time-out instead of holding the port for ever.
TEST_F(PrinterOutTest, AParallelPrinterThatTakesNoBytesFailsTheWrite) {
  const std::string fifo = root_.path() + "/lp-fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  SetSetting("parallel.path", fifo);
  SetSetting("parallel.timeout_ms", "200");
  const Bytes data(1 << 20, 'X');  // more than the pipe holds
  std::promise<int> result;
  std::thread writer([&] { result.set_value(ParallelWrite(data.data(), int(data.size()))); });
  auto done = result.get_future();
  const bool finished = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  for (char sink[4096]; done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready;)
    (void)::read(reader, sink, sizeof sink);  // frees a writer that never gave up
  writer.join();
  ::close(reader);
  ASSERT_TRUE(finished) << "the write never gave up";
  EXPECT_EQ(done.get(), kErrPrinterOffline);
}

TEST_F(PrinterOutTest, ASlipPrinterWithoutSlipPaperPrintsNothing) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  SetPort(2, 1, 5, 0, 0);  // a slip printer that is not asked for its status
  pty.UseFor(2);
  InitSerialPorts();
  const std::string ask = "\x1bv", head("\x1b!\0\x1d" "B\0", 6);
  ASSERT_TRUE(pty.Write("\x01"));  // no paper
  EXPECT_EQ(PrinterOut(1, "X", 1, 0), kErrSlipPaper);
  EXPECT_EQ(pty.Drain(), ask);
  ASSERT_TRUE(pty.Write(std::string(1, '\0')));
  EXPECT_EQ(PrinterOut(1, "X", 1, 0), 0);
  EXPECT_EQ(pty.Drain(), ask + head + "X");
  CloseSerialPorts();
}

TEST_F(PrinterOutTest, PaperShowsTextFeedsCutsAndLogos) {
  const Bytes bytes = Cat({kInit, {'A', 'B'}, {0x1B, 'd', 2}, {'C', '\n'}, {0x1D, 'V', '1'}, {'D'}, {0x1C, 'p', 1, 3},
                           {0x1B, 'p', '0', '0', '0'}, {'E', 7, '\n'}});
  ASSERT_EQ(PaperWrite(13, 1, bytes.data(), int(bytes.size())), 0);
  EXPECT_EQ(Paper(13), "AB\n\nC\n=== CUT ===\nD\n[LOGO 3]\nE\n");
  EXPECT_EQ(Paper(14), "");
}

TEST_F(PrinterOutTest, PaperShowsStoredImagesAsImageLines) {
  for (int type : {7, 17}) {
    std::remove(PaperPath(13).c_str());
    SetPort(13, 1, type, 0x08, 0x04);
    ASSERT_EQ(OutBitMap(13, 5, 1), 0) << type;
    EXPECT_EQ(Paper(13), "\n[IMAGE 5]\n\n") << type;
  }
}

// Printer bytes that are hard to render, each case as writes of one print
// job on fresh paper: commands split across writes or cut short by the end
// of a write, command letters and bytes above 0x7F inside the text, and
// lines the paper stands inside between writes; written one by one and
// gathered in one batch. Type 1 has its default commands; type 99 has no
// driver record, so only the fixed sequences count.
TEST_F(PrinterOutTest, PaperOfTrickyByteSequences) {
  struct Case {
    const char* what;
    int type;
    std::vector<Bytes> writes;
    const char* paper;
  };
  const Case cases[] = {
      {"long feed split after ESC", 1, {{'A', 0x1B}, {'d', 2, 'B', '\n'}}, "AdB\n"},
      {"long feed without its count", 1, {{'A', 0x1B, 'd'}, {3, 'B', '\n'}}, "AB\n"},
      {"long feed of 0 and of 2 inside a line", 1, {{'A', 0x1B, 'd', 0, 'B', 0x1B, 'd', 2, 'C', '\n'}}, "AB\n\nC\n"},
      {"logo cut short", 1, {{'A', 0x1C, 'p', 1}}, "A\n[LOGO 0]\n"},
      {"logo and cut after a written line part", 1, {{'A'}, {0x1C, 'p', 1, 7}, {'B'}, {0x1D, 'V', '1'}}, "A\n[LOGO 7]\nB\n=== CUT ===\n"},
      {"image and drawer kick cut short", 1, {{'A', 0x1C, 'p'}, {'B', 0x1B, 'p', '0'}, {'C', '\n'}}, "ApBC\n"},
      {"image whole, download and station select", 1,
       {{'A', 0x1C, 'p', 9, 0, 'B', 0x1B, 'g', 0, 4, 'C', 0x1B, 'c', '0', 2, 'D', '\n'}}, "A\n[IMAGE 9]\nBCD\n"},
      {"command letters and high bytes as text", 1,
       {{'@', 'd', 'p', 'V', '!', 0x7F, 0x80, 0xE9, 0xFF, ' ', '\n'}}, "@dpV!\x7F" "\x80" "\xE9" "\xFF" " \n"},
      {"styles, their cancels and other control bytes dropped", 1,
       {Cat({kInit, kExpOn, {'A'}, kExpOff, {0x07, 0x0D, 0x00, 'B', '\n'}})}, "AB\n"},
      {"a command at the very end of each write", 1, {{'A', 0x1B, '@'}, {'B', 0x1B, '!'}, {0, 'C', '\n'}}, "AB!C\n"},
      {"barcode set-up and code table", 1,
       {{0x1D, 'H', 2, 0x1D, 'h', 80, 0x1D, 'k', 2, 13, '1', '2', 0x1B, 't', 1, '3', '\n'}}, "123\n"},
      {"no driver: only fixed sequences count", 99,
       {{'A', 0x1B, '@', 0x1B, 'd', 2, 'B', 0x1C, 'p', 1, 3, 'C', 0x1B, 'p', '0', '0', '0', 'D', '\n'}}, "A@dB\n[IMAGE 1]\nCD\n"},
      {"no driver: fixed sequence cut short", 99, {{'A', 0x1D, 'k', 2}, {'B'}}, "AB"},
  };
  for (const bool batched : {false, true}) {
    for (const Case& c : cases) {
      std::remove(PaperPath(13).c_str());
      {
        std::optional<PaperBatch> batch;
        if (batched) batch.emplace(13);
        for (const Bytes& w : c.writes) ASSERT_EQ(PaperWrite(13, c.type, w.data(), int(w.size())), 0) << c.what;
        if (batched) {
          EXPECT_EQ(batch->End(), 0) << c.what;
        }
      }
      EXPECT_EQ(Paper(13), c.paper) << c.what << (batched ? ", in one batch" : "");
    }
  }
}

// The paper follows the driver record of the printer type as it is now:
// a long feed reprogrammed to ESC J is recognised at the next write, and
// the old ESC d prints as text.
TEST_F(PrinterOutTest, PaperFollowsAReprogrammedDriverRecord) {
  const Bytes feeds = {'A', 0x1B, 'd', 2, 'B', 0x1B, 'J', 2, 'C', '\n'};
  ASSERT_EQ(PaperWrite(13, 1, feeds.data(), int(feeds.size())), 0);
  uint8_t drv[110];
  ASSERT_GE(GetFileRec(F_PRT_DRIVER, 1, 1, drv), 0);
  uint8_t* feed = drv + 10 * kCmdLongFeed;
  feed[1] = 'J';
  ASSERT_EQ(PutFileRec(F_PRT_DRIVER, 1, 1, drv, sizeof drv), 0);
  ASSERT_EQ(PaperWrite(13, 1, feeds.data(), int(feeds.size())), 0);
  EXPECT_EQ(Paper(13), "A\n\nBJC\nAdB\n\nC\n");
}

// A port or driver record reprogrammed between two printed lines acts at the
// next line: in the bytes the line is made of and in what the paper reads
// from them.
TEST_F(PrinterOutTest, ALineFollowsTheRecordsAsReprogrammedBeforeIt) {
  struct Case {
    const char* what;
    int type;  // of port 13 for the first line
    void (*change)();
    Bytes line;
    std::string paper;  // of the line printed before and after the change
  };
  const Case cases[] = {
      {"long feed of type 1 reprogrammed to ESC J", 1,
       [] {
         uint8_t drv[110];
         ASSERT_GE(GetFileRec(F_PRT_DRIVER, 1, 1, drv), 0);
         drv[10 * kCmdLongFeed + 1] = 'J';
         ASSERT_EQ(PutFileRec(F_PRT_DRIVER, 1, 1, drv, sizeof drv), 0);
       },
       {'A', kPcFeed, 2, 'B', '\n'}, "A\n\nB\nA\n\nB\n"},
      {"port 13 changed from type 7 to type 8", 7, [] { SetPort(13, 1, 8, 0x08, 0x04); },
       {'E', kPcEuro, '\n'}, "E\xD5\nE\xAA\n"},
  };
  for (const Case& c : cases) {
    SetPort(13, 1, c.type, 0x08, 0x04);
    std::remove(PaperPath(13).c_str());
    const std::string text(c.line.begin(), c.line.end());
    EXPECT_EQ(PrinterOut(12, text.data(), int(text.size()), 1), 0) << c.what;
    c.change();
    EXPECT_EQ(PrinterOut(12, text.data(), int(text.size()), 0), 0) << c.what;
    EXPECT_EQ(Paper(13), c.paper) << c.what;
  }
}

}  // namespace

// The station select that leads a line puts nothing on the paper, unless
// the driver has made a command of its bytes; the paper reads the same
// whether a tap watches the writes or not.
TEST_F(PrinterOutTest, TheStationSelectOnPaperWithAndWithoutATap) {
  struct Case {
    const char* what;
    bool cut_is_select;  // FULL CUT of type 1 reprogrammed to ESC c
    std::string paper;
  };
  const Case cases[] = {
      {"select dropped", false, "A\n"},
      {"select begins the full cut", true, "=== CUT ===\n0A\n"},
  };
  const std::string line = "A\n";
  for (const Case& c : cases) {
    if (c.cut_is_select) {
      uint8_t drv[110];
      ASSERT_GE(GetFileRec(F_PRT_DRIVER, 1, 1, drv), 0);
      uint8_t* cut = drv + 10 * kCmdFullCut;
      cut[0] = 0x1B;
      cut[1] = 'c';
      cut[8] = 2;
      ASSERT_EQ(PutFileRec(F_PRT_DRIVER, 1, 1, drv, sizeof drv), 0);
    }
    SetPort(13, 1, 1, 0x08, 0x04);
    for (bool tap : {true, false}) {
      SetPaperTap(tap ? Tap : nullptr);
      std::remove(PaperPath(13).c_str());
      EXPECT_EQ(PrinterOut(12, line.data(), int(line.size()), 0), 0) << c.what;
      EXPECT_EQ(Paper(13), c.paper) << c.what << (tap ? ", tapped" : ", no tap");
    }
  }
}

// Plain lines gathered for one print packet read on paper as the same lines
// written one write at a time (as a tap sees them), whatever the driver
// makes of the bytes around the start of a line: commands that take the
// first characters, a command made of the line feed, no command at all, and
// paper that stands inside a line before them.
static void SetCommand(uint8_t* drv, int command, std::initializer_list<uint8_t> bytes) {
  uint8_t* e = drv + 10 * command;
  std::memset(e, 0, 4);
  std::copy(bytes.begin(), bytes.end(), e);
  e[8] = uint8_t(bytes.size());
}

TEST_F(PrinterOutTest, PlainLinesInABatchReadAsWrittenOneByOne) {
  struct Case {
    const char* what;
    int type;
    void (*change)(uint8_t* drv);  // of the driver record of type 1
  };
  const Case cases[] = {
      {"type 1 as programmed", 1, nullptr},
      {"type 7 as programmed", 7, nullptr},
      {"no driver record", 99, nullptr},
      {"full cut of the print direction and an A", 1,
       [](uint8_t* drv) { SetCommand(drv, kCmdFullCut, {0x1B, '{', 0, 'A'}); }},
      {"logo of the print direction: the first character its number", 1,
       [](uint8_t* drv) { SetCommand(drv, kCmdLogo, {0x1B, '{', 0}); }},
      {"long feed of the print direction's first two bytes", 1,
       [](uint8_t* drv) { SetCommand(drv, kCmdLongFeed, {0x1B, '{'}); }},
      {"part cut of the line feed", 1, [](uint8_t* drv) { SetCommand(drv, kCmdPartCut, {'\n'}); }},
      {"no cancel of expanded print", 1, [](uint8_t* drv) { drv[10 * kCmdExpanded + 9] = 0; }},
  };
  const std::vector<std::string> lines = {"ABCDEFGH  1.00\n", "ABCD\n", "ABC\n", "\n", "BCDE\n",
                                          std::string(40, ' ') + "\n", "A" + std::string(57, 'x') + "\n"};
  uint8_t programmed[110];
  ASSERT_GE(GetFileRec(F_PRT_DRIVER, 1, 1, programmed), 0);
  for (const Case& c : cases) {
    uint8_t drv[110];
    std::memcpy(drv, programmed, sizeof drv);
    if (c.change) c.change(drv);
    ASSERT_EQ(PutFileRec(F_PRT_DRIVER, 1, 1, drv, sizeof drv), 0);
    SetPort(13, 1, c.type, 0x08, 0x04);
    for (const bool inside : {false, true}) {
      std::string paper[2];
      for (const bool tap : {true, false}) {
        SetPaperTap(tap ? Tap : nullptr);
        std::remove(PaperPath(13).c_str());
        {
          PaperBatch batch(13);
          if (inside) {
            ASSERT_EQ(PaperWrite(13, c.type, reinterpret_cast<const uint8_t*>("X"), 1), 0);
          }
          for (size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(PrinterOut(12, lines[i].data(), int(lines[i].size()), i == 0 ? 1 : 0), 0) << c.what;
          ASSERT_EQ(batch.End(), 0) << c.what;
        }
        paper[tap] = Paper(13);
      }
      EXPECT_EQ(paper[false], paper[true]) << c.what << (inside ? ", after a part line" : "");
    }
  }
  ASSERT_EQ(PutFileRec(F_PRT_DRIVER, 1, 1, programmed, sizeof programmed), 0);
}
