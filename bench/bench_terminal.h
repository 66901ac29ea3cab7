// A terminal laid out as after a first start in a temporary data root, for
// the benchmarks; the root is removed when the object goes.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/engine_init.h"
#include "engine/startup.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "platform/sram.h"

class BenchTerminal {
 public:
  explicit BenchTerminal(const char* name) : name_(name) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (name_ + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) Fail("cannot make a temporary data root");
    root_ = tmpl;
    SetConsoleSink([](std::string_view) {});
    SetDataRoot(root_);
    bool first = false;
    if (!MakeDataRootDirs()) Fail("cannot make the data root");
    LoadSettings();
    CreateSemaphore();
    if (StartMemory(root_, &first) != 0) Fail("start-up failed");
    InitSmsMain(1, 1);
    if (FirstStartSetup(1) < 0) Fail("first start failed");
  }
  ~BenchTerminal() {
    SramUnmap();
    SetConsoleSink({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  BenchTerminal(const BenchTerminal&) = delete;
  BenchTerminal& operator=(const BenchTerminal&) = delete;

  [[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "%s: %s\n", name_.c_str(), why);
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    std::exit(1);
  }

 private:
  std::string name_;
  std::string root_;
};
