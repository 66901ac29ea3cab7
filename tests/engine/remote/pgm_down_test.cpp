// The program download from terminal 1 to terminals 2 and 3 played by the
// test on loopback: the progress lines and the result list on the receipt
// paper.
#include "engine/remote/pgm_down.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "devices/print_fixture.h"
#include "net/downloads.h"
#include "net/fake_terminal.h"
#include "store/bridge.h"
#include "store/options.h"
#include "store/shell_state.h"

namespace {

std::vector<std::string> g_progress;

class PgmDownTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    if (HasFatalFailure()) return;
    SetOptBcd(smode::kIrcFromRegister, 0);  // 0 and 0: terminals 1 to 32
    SetOptBcd(smode::kIrcToRegister, 0);
    const uint8_t route[5] = {0x01, 0, 0, 0, 0};
    ASSERT_EQ(PutFileRec(F_RCPT_ROUTE, 0, 1, route), 0);
    std::memset(xPgmDown, 0, sizeof xPgmDown);
    g_progress.clear();
    SetPgmDownNotify([](const char* text) { g_progress.emplace_back(text); });
    std::remove(PaperPath(13).c_str());
  }
  void TearDown() override {
    SetPgmDownNotify(nullptr);
    PrintTest::TearDown();
  }

  static void Choose(std::initializer_list<int> terminals, std::initializer_list<int> items, bool all_items) {
    xPgmDown[0] = 1;
    xPgmDown[1] = all_items ? 0 : 1;
    for (int t : terminals) xPgmDown[kPgmDownTermFlags + t - 1] = 1;
    if (all_items)
      for (int j = 0; j < kPgmDownItems; ++j) xPgmDown[kPgmDownItemFlags + j] = 1;
    for (int j : items) xPgmDown[kPgmDownItemFlags + j] = 1;
  }
  static std::string Line(const std::string& name, const std::string& status) {
    std::string line = "  " + name;
    line.resize(31, ' ');
    return line + status;
  }
  // The lines of the paper, each without its trailing blanks.
  static std::vector<std::string> Lines(const std::string& paper) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < paper.size()) {
      size_t end = paper.find('\n', at);
      if (end == std::string::npos) end = paper.size();
      std::string line = paper.substr(at, end - at);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out.push_back(line);
      at = end + 1;
    }
    return out;
  }
  static bool Contains(const std::vector<std::string>& lines, const std::vector<std::string>& run) {
    for (size_t i = 0; i + run.size() <= lines.size(); ++i)
      if (std::equal(run.begin(), run.end(), lines.begin() + long(i))) return true;
    return false;
  }
};

// Terminal 2 takes everything but the NLU table behind the function lists;
// nobody answers for terminal 3.
TEST_F(PgmDownTest, EachItemIsTriedAndTheListSaysHowItWent) {
  FakeTerminal t2(2, [](const ni_packet& r) {
    const bool nlu = r.command == 0x3207 && (r.data[1] | r.data[2] << 8) == F_NLU;
    return NiResult(r, nlu ? -51 : 0);
  });
  Choose({2, 3}, {3, 54, 57}, false);  // GROUP, FUNCTION LIST TABLES, BITMAP IMAGE (none allocated)
  Shell().SetNotifyCopy("BEFORE");
  EXPECT_EQ(PgmDown(ctx_), kDllNothing);  // the last item: terminal 3's bitmap, nothing to send

  EXPECT_EQ(g_progress,
            (std::vector<std::string>{"DOWNLOAD FROM REG#01 TO REG#02", "2 : GROUP", "2 : FUNCTION LIST TABLES",
                                      "2 : BITMAP IMAGE", "DOWNLOAD FROM REG#01 TO REG#03", "3 : GROUP",
                                      "3 : FUNCTION LIST TABLES", "3 : BITMAP IMAGE"}));
  const auto lines = Lines(Paper(13));
  EXPECT_TRUE(Contains(lines, {"DOWNLOAD FROM REG#01 TO REG#02", Line("GROUP", "- SUCCESS"),
                               Line("FUNCTION LIST TABLES", "- SUCCESS"), Line("BITMAP IMAGE", "- NONE"),
                               "DOWNLOAD FROM REG#01 TO REG#03", Line("ALL FILES", "- FAIL")}))
      << Paper(13);
  EXPECT_EQ(Shell().NotifyCopy(), "BEFORE");

  // Terminal 2 got the group file, the function lists and their NLU table.
  std::vector<int> files;
  for (const ni_packet& p : t2.requests()) files.push_back(p.data[1] | p.data[2] << 8);
  EXPECT_EQ(files.front(), F_GROUP);
  EXPECT_EQ(files.back(), F_NLU);
  EXPECT_NE(std::find(files.begin(), files.end(), F_KEYLNK), files.end());
}

TEST_F(PgmDownTest, AllItemsWithoutAFailureAreOneLineAndThisTerminalIsLeftOut) {
  FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, 0); });
  Choose({1, 2}, {}, true);
  EXPECT_GE(PgmDown(ctx_), 0);
  const auto lines = Lines(Paper(13));
  EXPECT_TRUE(Contains(lines, {"DOWNLOAD FROM REG#01 TO REG#02", Line("ALL FILES", "- SUCCESS")})) << Paper(13);
  EXPECT_EQ(Paper(13).find("TO REG#01"), std::string::npos);
  // The ports stayed here; the clock and every other file went.
  bool ports = false, clock = false;
  for (const ni_packet& p : t2.requests()) {
    if (p.command == 0x3107) clock = true;
    if (p.command == 0x3207 && (p.data[1] | p.data[2] << 8) == F_PORT_TBL) ports = true;
  }
  EXPECT_TRUE(clock);
  EXPECT_FALSE(ports);
}

TEST_F(PgmDownTest, NoTerminalChosenPrintsTheFrameOnly) {
  Choose({}, {3}, false);
  EXPECT_EQ(PgmDown(ctx_), 0);
  EXPECT_TRUE(g_progress.empty());
  const std::string paper = Paper(13);
  EXPECT_FALSE(paper.empty());
  EXPECT_EQ(paper.find("DOWNLOAD FROM"), std::string::npos);
}

}  // namespace
