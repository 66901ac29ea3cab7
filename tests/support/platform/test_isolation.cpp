// Each test of a program starts as in a process of its own, on a data root
// of the program's own, and fails when it writes there.
#include "support/platform/test_isolation.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/settings.h"

namespace fs = std::filesystem;

namespace {

std::string& Root() {
  static std::string root;
  return root;
}

class FreshStart : public ::testing::EmptyTestEventListener {
 public:
  // What a test program keeps for the whole run and a test may change, as a
  // program of its own would start: the data root, its settings (none) and
  // the host's clocks.
  void OnTestStart(const ::testing::TestInfo&) override {
    SetDataRoot(Root());
    LoadSettings();
    SetHostClockSource(nullptr);
    SetMonotonicSource(nullptr);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { CheckNoStrayWrites(); }
};

// The process that made the folder removes it as it ends; a forked child
// that exits leaves it to its parent.
pid_t g_maker = 0;
void RemoveRoot() {
  if (getpid() != g_maker) return;
  std::error_code ec;
  fs::remove_all(Root(), ec);
}

}  // namespace

void IsolateEachTest() {
  if (!Root().empty()) return;
  const char* base = getenv("ZOQ_TEST_TMP");
  const std::string dir = base && *base ? base : "/tmp";
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::string tmpl = dir + "/default-root-XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) {
    // No test may fall back on the terminal's default root.
    std::fprintf(stderr, "cannot make a data root for the tests under %s\n", dir.c_str());
    std::exit(2);
  }
  Root() = tmpl;
  g_maker = getpid();
  std::atexit(RemoveRoot);
  SetDataRoot(Root());
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
}

const std::string& IsolatedRoot() { return Root(); }

std::vector<std::string> TakeStrayWrites() {
  std::vector<std::string> found;
  if (Root().empty()) return found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(Root(), ec), end; !ec && it != end; it.increment(ec)) {
    const bool dir = it->is_directory(ec);
    if (!dir || fs::is_empty(it->path(), ec))  // files, and folders with nothing in them
      found.push_back(fs::relative(it->path(), Root(), ec).string() + (dir ? "/" : ""));
  }
  std::sort(found.begin(), found.end());
  for (const fs::directory_entry& e : fs::directory_iterator(Root(), ec)) fs::remove_all(e.path(), ec);
  return found;
}

void CheckNoStrayWrites() {
  const std::vector<std::string> stray = TakeStrayWrites();
  if (stray.empty()) return;
  std::string list;
  for (const std::string& s : stray) list += "\n  " + s;
  ADD_FAILURE() << "the test wrote under the data root of a test that sets none (" << Root()
                << ", standing in for the terminal's default); give it a root of its own:" << list;
}
