// Temporary data roots and console capture for the platform tests.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "platform/console.h"

// A fresh folder under $ZOQ_TEST_TMP (or /tmp), removed at the end.
class TempRoot {
 public:
  TempRoot() {
    const char* base = getenv("ZOQ_TEST_TMP");
    std::string dir = base && *base ? base : "/tmp";
    std::filesystem::create_directories(dir);
    std::string tmpl = dir + "/zoqXXXXXX";
    if (mkdtemp(tmpl.data())) path_ = tmpl;
    EXPECT_FALSE(path_.empty()) << "mkdtemp failed under " << dir;
  }
  ~TempRoot() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline long long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Collects console output, traces included, for the life of the object.
class ConsoleCapture {
 public:
  ConsoleCapture() : traces_(ConsoleTracesOn()) {
    SetConsoleTraces(true);
    SetConsoleSink([this](std::string_view s) {
      std::lock_guard lock(mu_);
      text_ += s;
    });
  }
  ~ConsoleCapture() {
    SetConsoleSink({});
    SetConsoleTraces(traces_);
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  std::string text() {
    std::lock_guard lock(mu_);
    return text_;
  }

 private:
  bool traces_;
  std::mutex mu_;
  std::string text_;
};
