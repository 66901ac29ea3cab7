// A terminal's memory as a first start lays it out, made once per build of a
// test program and copied into each test's data root.
#include "support/store/ready_image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "platform/data_root.h"
#include "platform/settings.h"
#include "platform/sram.h"
#include "store/default_pgm.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/startup.h"

namespace fs = std::filesystem;

namespace {

// The files of a data root that are not its memory.
bool Skipped(const fs::path& name) { return name == "sram.lock"; }

// The folder that holds the ready memories: ZOQ_TEST_TMP as the test runs
// set it, else /tmp.
fs::path ReadyDir() {
  const char* base = std::getenv("ZOQ_TEST_TMP");
  return fs::path(base && *base ? base : "/tmp") / "ready-image";
}

// "<program>-<hash of its path>" names the ready memories of one program;
// "-<modification time>-<size>" of the program file picks its build.
bool ProgramKey(std::string* family, std::string* build) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  struct stat st {};
  if (ec || stat(exe.c_str(), &st) != 0) return false;
  *family = exe.filename().string() + "-" + std::to_string(std::hash<std::string>{}(exe.string()));
  *build = std::to_string(int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec) + "-" +
           std::to_string(int64_t(st.st_size));
  return true;
}

void Unmap() {
  SramUnmap();
  pxData = nullptr;
  paxFileTab = nullptr;
}

// Lays the memory out in a folder of its own and renames it into place, so
// that test processes starting at once never see half of one; a program that
// was built again drops the memories of its earlier builds.
std::string MakeReady(fs::path* ready) {
  std::string family, build;
  if (!ProgramKey(&family, &build)) return "the test program's file cannot be found";
  const fs::path dir = ReadyDir();
  *ready = dir / (family + "-" + build);
  std::error_code ec;
  if (fs::is_directory(*ready, ec)) return "";
  fs::create_directories(dir, ec);
  const fs::path making = dir / (".making-" + family + "-" + std::to_string(getpid()));
  fs::remove_all(making, ec);
  if (!fs::create_directory(making, ec)) return "cannot make " + making.string();
  const std::string kept = DataRoot();
  const int rc = LayOutFirstStart(making.string());
  Unmap();
  SetDataRoot(kept);
  if (rc != 0) {
    fs::remove_all(making, ec);
    return "the first start's layout failed: " + std::to_string(rc);
  }
  fs::remove(making / "sram.lock", ec);
  fs::rename(making, *ready, ec);
  if (ec) {
    fs::remove_all(making, ec);  // another process was first
    return fs::is_directory(*ready, ec) ? "" : "cannot keep the ready memory in " + ready->string();
  }
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(family + "-", 0) == 0 && e.path() != *ready) fs::remove_all(e.path(), ec);
  }
  return "";
}

}  // namespace

int LayOutFirstStart(const std::string& root) {
  SetDataRoot(root);
  if (!MakeDataRootDirs()) return -1;
  // Another terminal a test reaches is looked for on loopback only.
  UseLoopbackNetwork();
  bool first = false;
  if (int rc = StartMemory(root, &first); rc != 0) return rc;
  if (!first) return -2;
  LoadProgrammedData(1);
  if (int rc = SetRegNum(1); rc != 0) return rc;
  MarkSramInitialised();
  return 0;
}

std::string StartFromReadyImage(const std::string& root) {
  // Made on the first call of the process, never before main.
  static fs::path ready;
  static const std::string made = MakeReady(&ready);
  if (!made.empty()) return made;
  // The folders first, as the terminal makes them (its owner's alone, under
  // whatever umask the test left): the copy goes into them.
  SetDataRoot(root);
  if (!MakeDataRootDirs()) return "cannot make the folders of " + root;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(ready, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (Skipped(it->path().filename())) continue;
    const fs::path to = fs::path(root) / fs::relative(it->path(), ready, ec);
    if (it->is_directory(ec)) {
      fs::create_directories(to, ec);
    } else {
      fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) return "cannot copy " + it->path().string() + ": " + ec.message();
  }
  if (ec) return "cannot read " + ready.string() + ": " + ec.message();
  UseLoopbackNetwork();
  bool first = true;
  if (int rc = StartMemory(root, &first); rc != 0) return "the copy does not start: " + std::to_string(rc);
  if (first) return "the copy was taken for a blank memory";
  LoadProgrammedData(0);
  // The default programming also clears the time activation's failure count,
  // which lives outside the memory: no failure of an earlier test is left.
  ubTimeActFail = 0;
  return "";
}
