// Plays a key script with the keyscript tool on the data root a test holds,
// as a second terminal process would: the test's memory is let go while the
// other process has it and taken up again after, so what the test's editors
// wrote is what the sale meets, and what the sale changed is what the test
// reads next.
#pragma once
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sram.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/startup.h"
#include "support/platform/files.h"
#include "zoq_test_paths.h"

struct KeyscriptRun {
  std::string shown;    // the tagged lines of what the terminal showed
  std::string receipt;  // the receipt paper of this run
};

// `script` and, when not empty, programming patches to apply first
// (store/program_patch.h). A serial port n whose capture file
// root/port<n>.out exists stands for a printer there.
inline KeyscriptRun KeyscriptOnRoot(const std::string& root, const std::string& script,
                                    const std::string& program = {}) {
  namespace fs = std::filesystem;
  SramUnmap();
  pxData = nullptr;
  paxFileTab = nullptr;
  struct Remap {
    std::string root;
    ~Remap() {
      bool first = false;
      EXPECT_EQ(StartMemory(root.c_str(), &first), 0);
      LoadProgrammedData(first ? 1 : 0);
    }
  } remap{root};
  std::error_code ec;
  fs::remove_all(fs::path(root) / "paper", ec);
  const std::string script_file = root + "/run.ks";
  std::ofstream(script_file) << script;
  QStringList args{"--root", QString::fromStdString(root)};
  if (!program.empty()) {
    const std::string program_file = root + "/run.pgm";
    std::ofstream(program_file) << program;
    args << "--program" << QString::fromStdString(program_file);
  }
  args << QString::fromStdString(script_file);
  QProcess p;
  p.start(ZOQ_KEYSCRIPT, args);
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  KeyscriptRun run;
  run.shown = p.readAllStandardOutput().toStdString();
  run.receipt = PaperFile(root, "receipt");
  return run;
}

// The bytes a serial port's capture file holds.
inline std::string PortBytes(const std::string& root, int port) {
  return ReadText(root + "/port" + std::to_string(port) + ".out");
}
