// zoq900: the terminal program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/record_files.h"
#include "engine/reg_num.h"
#include "engine/startup.h"
#include "engine/sysvars.h"
#include "platform/data_root.h"

namespace {

void Usage() { std::fprintf(stderr, "usage: zoq900 [--root DIR] [--register N]\n"); }

}  // namespace

int main(int argc, char** argv) {
  std::string root = "/opt/zoq900";
  int reg = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
      root = argv[++i];
    } else if (std::strcmp(argv[i], "--register") == 0 && i + 1 < argc) {
      reg = std::atoi(argv[++i]);
    } else {
      Usage();
      return 2;
    }
  }
  SetDataRoot(root);
  if (!MakeDataRootDirs()) {
    std::fprintf(stderr, "zoq900: cannot make the data root %s\n", root.c_str());
    return 1;
  }
  bool first = false;
  if (StartMemory(root, &first) < 0) return 1;
  LoadProgrammedData(first ? 1 : 0);
  if (first) {
    while (SetRegNum(reg) < 0) {
      std::printf("ENTER REGISTER#(1-32): ");
      std::fflush(stdout);
      if (std::scanf("%d", &reg) != 1) return 1;
    }
    MarkSramInitialised();
  }
  std::printf("register %d, %d PLUs, data root %s\n", GetRegNum(), paxFileTab[F_PLU_INX].used, root.c_str());
  std::printf("the register screen is not part of this build yet\n");
  return 0;
}
