/*
 * Holds start-up state shared by tasks and screens, and keeps per-employee print lines both in
 * memory and in clk_prt.dat. FlashFileProc must run with op 99 first to build the store
 * zero-filled; later calls address memory and file by the same offsets. Those come from
 * ClkPrtShape, which derives the sizes from the memory allocation record.
 */
#include "engine/core/engine_state.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/data_root.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/semaphores.h"

ULONG ulInitEcrTid = 0, ulIRCTid = 0, ulMonitorTid = 0, ulOncommTid = 0, ulTimerTid = 0,
      ulInitOrdTid = 0;
volatile uint8_t ubObrOnStart = 0;
char aubEtherPrtIP[7][40];

namespace {

std::string ClkPrtPath() { return ProgramDir() + "/clk_prt.dat"; }

void ClkPrtShape(uint32_t* header, uint32_t* record) {
  const alloc_para* a = MemAllocRec();
  const uint32_t employees = a ? a->uwEmployees : 0;
  const uint32_t lines = a ? a->uwCheckLines : 0;
  *header = 2 * employees;
  *record = lines * kClkPrtLineLen;
}

}  // namespace

// Answers 0 in every case; file errors are reported on the console only.
int FlashFileProc(remote_global* ctx, int skip, int index, int count, void* buf, int op) {
  if (skip) return 0;
  SemLock lock(EngineSemId(SEM_FLCK));
  uint32_t header, record;
  ClkPrtShape(&header, &record);
  if (op == 99) {
    delete[] ctx->pubClkPrt;
    const alloc_para* a = MemAllocRec();
    const uint32_t size = header + (a ? a->uwEmployees : 0) * record;
    // At least one byte, so that an empty store is not null and not taken for a failed creation.
    ctx->pubClkPrt = new uint8_t[size ? size : 1]();
    ctx->ulClkPrtSize = size;
    int fd = ::open(ClkPrtPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      ConsoleAt("rez_lib4", __LINE__, "FILE OPEN ERROR=======================\r");
      delete[] ctx->pubClkPrt;
      ctx->pubClkPrt = nullptr;
      ctx->ulClkPrtSize = 0;
      return 0;
    }
    if (::write(fd, ctx->pubClkPrt, size) != ssize_t(size)) ConsoleAt("rez_lib4", __LINE__, "FILE WRITE ERROR\r");
    ::close(fd);
    return 0;
  }
  if (ctx->pubClkPrt == nullptr) return 0;
  // The header comes first, then one record per employee: with 10 employees and 50 lines the
  // header is 20 bytes, a record 2950, and index 2 starts at 5920.
  const uint64_t offset = index < 0 ? 0 : header + uint64_t(index) * record;
  const uint64_t length = index < 0 ? header : uint64_t(count) * record;
  if (count < 0 || offset + length > ctx->ulClkPrtSize) return 0;  // outside the store
  int fd = ::open(ClkPrtPath().c_str(), op == 1 ? O_WRONLY : O_RDONLY);
  if (fd < 0) {
    ConsoleAt("rez_lib4", __LINE__, "FILE OPEN ERROR=======================\r");
    return 0;
  }
  // Reads come from the file; the memory copy changes only after a complete write.
  ssize_t n = op == 1 ? ::pwrite(fd, buf, length, off_t(offset)) : ::pread(fd, buf, length, off_t(offset));
  if (n != ssize_t(length)) ConsoleAt("rez_lib4", __LINE__, "FILE SEEK ERROR=======================\r");
  else if (op == 1) std::memcpy(ctx->pubClkPrt + offset, buf, length);
  ::close(fd);
  return 0;
}

void ReloadEtherIP() {
  // The texts follow changed options only when this runs again.
  for (int p = 0; p < 7; ++p) {
    uint8_t a[4] = {};
    OptBytes(print::kNetPrinterAddress[p], a);
    std::snprintf(aubEtherPrtIP[p], sizeof aubEtherPrtIP[p], "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
  }
}
