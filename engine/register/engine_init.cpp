#include "engine/register/engine_init.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "devices/print_hold.h"
#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "engine/core/engine_state.h"
#include "engine/keys/dest_keys.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/register/timer_task.h"
#include "engine/remote/request_server.h"
#include "engine/sale/sale.h"
#include "engine/core/validation.h"
#include "net/handheld_frame.h"
#include "net/monitor.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/pre_poll.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"
#include "store/startup.h"
#include "store/sys_cfg.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"

namespace {

// System printer n: name, main register and port (packed BCD).
void PutSystemPrinter(int n, const char* name, int reg, int port) {
  uint8_t rec[16] = {};
  std::memcpy(rec, name, std::strlen(name) < 10 ? std::strlen(name) : 10);
  rec[10] = ToBcdByte(reg);
  rec[12] = ToBcdByte(port);
  PutFileRec(F_SYS_PRT_ROUTE, uint16_t(n - 1), 1, rec);
}

void SetInternalPrinter(int port, uint8_t feed_after, bool cut) {
  uint8_t rec[24];
  if (GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec) != 1) return;
  rec[21] = 1;  // device kind PRINTER
  rec[22] = 1;  // printer type
  rec[19] = feed_after;
  if (cut) rec[15] |= 0x08;
  else rec[15] &= uint8_t(~0x08);
  PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec);
}

void PutRouting(int file, int reg, int printer) {
  uint8_t rec[5] = {uint8_t(printer), 0, 0, 0, 0};
  PutFileRec(file, uint16_t(reg - 1), 1, rec);
}

}  // namespace

void InitSmsMain(int first, int lists) {
  remote_global* ctx = GetECRpxgp();
  ctx->ubDisplayOff = 0;
  for (remote_global* c : {GetECRpxgp(), GetORDpxgp()}) InitSaleTrans(c, 1);

  LoadProgrammedData(first);
  // A back-office collection does not go on across a start.
  PrePollAtStart();
  if (first != 0) {
    SetPgmU32(sysvar::kConsNo, 0);
    // The internal printers: receipt on port 13 (4 lines fed, then cut) and
    // journal on port 14 (no feed, no cut), both printers of type 1.
    SetInternalPrinter(13, 0x04, true);
    SetInternalPrinter(14, 0x00, false);
  }

  ClearEventBuff();
  ClearTempSerialBuff();
  // The validation buffer is working memory: a validation armed before the
  // power went does not hold the keys after the start.
  xValBuf = val_buf{};
  if (lists) {
    std::memset(ctx->aswFuncList, 0, sizeof ctx->aswFuncList);
    ctx->uwFuncListLevel = 0;
  }
  for (remote_global* c : {GetECRpxgp(), GetORDpxgp()}) {
    c->ubPriceLevel = 1;
    c->ubKbdLevel = 1;
  }
  // RCPT ON/OFF's setting outlives a restart.
  SyncRcptOff();
  InitMacro();
  LED_Process(0x72);
  InitOrdermanBuf();
  StartSasr();
  InitSerialPorts();
  SetDrawerAlarm(1);
  ReloadEtherIP();
  ctx->ubTablePayMark = 0;
  uint8_t buf[1];
  FlashFileProc(ctx, 0, 0, 0, buf, 99);
  std::memset(ctx->aubKitchen, 0, kKitchenBlkSize);
  std::memset(&xMsgQueue, 0, sizeof xMsgQueue);
  // A sale the power cut off after it was committed, before its paper was
  // wholly printed: the rest prints now, its receipt marked as a copy.
  if (first == 0) PrintDueJobs(ctx);
}

int FirstStartSetup(int reg) {
  if (int rc = SetRegNum(reg); rc < 0) return rc;
  MarkSramInitialised();
  PutSystemPrinter(1, "RECEIPT", reg, 13);
  PutRouting(F_RCPT_ROUTE, reg, 1);
  if (xSysCfg.ubJournal) {
    PutSystemPrinter(2, "DETAIL", reg, 14);
    PutRouting(F_DETL_ROUTE, reg, 2);
  }
  return 0;
}

int AskRegisterNumber() {
  constexpr int kTxtEnterRegister = 70, kMaxRegister = 32, kDigits = 2;
  constexpr int kEntryRequired = -22;
  char title[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kTxtEnterRegister, title);
  for (;;) {
    char digits[8] = {};
    char preset[1] = {};
    if (GetNumInput(title, digits, sizeof digits, preset, 1, kMaxRegister, kDigits, 0, 0, 0, 0) < 0) {
      DispErr(GetECRpxgp(), kEntryRequired);
      continue;
    }
    const int reg = std::atoi(digits);
    const int rc = FirstStartSetup(reg);
    if (rc == 0) return reg;
    DispErr(GetECRpxgp(), rc);
  }
}

int OfferNewAllocation(const std::string& root) {
  remote_global* ctx = GetECRpxgp();
  const std::string fault = "THE MEMORY ALLOCATION IS NOT VALID:\n" + AllocationFault();
  DspMessageBox(ctx, "MEMORY ALLOCATION", fault.c_str(), 0);
  // The allocation screen first, with the default allocation proposed.
  alloc_para proposal = DefaultMemAlloc();
  bool chosen = ResetMemAlloc(reinterpret_cast<uint8_t*>(&proposal)) == 0;
  if (!chosen) {
    uint8_t answer = 0;
    AreUSureWithMsg("LAY OUT THE DEFAULT MEMORY ALLOCATION?\nTHE OLD MEMORY IS KEPT ASIDE.", 0, &answer, 0);
    chosen = answer == 1;
    proposal = DefaultMemAlloc();
  }
  if (!chosen) {
    ConsolePrintf("memory: no new allocation: the terminal does not start; the memory is left as it is\n\r");
    DspMessageBox(ctx, "MEMORY ALLOCATION",
                  "THE TERMINAL CANNOT START WITHOUT A VALID MEMORY ALLOCATION.\nTHE MEMORY IS LEFT AS IT IS.", 0);
    return -1;
  }
  if (int rc = StartWithAllocation(root, proposal); rc < 0) {
    std::string why;
    AllocFault(proposal, &why);
    const std::string text = "THE ALLOCATION COULD NOT BE LAID OUT" + (why.empty() ? std::string(".") : ":\n" + why);
    DspMessageBox(ctx, "MEMORY ALLOCATION", text.c_str(), 0);
    return rc;
  }
  const std::string done = "A NEW MEMORY ALLOCATION IS LAID OUT.\nTHE OLD MEMORY IS KEPT AS\nsram.img." + KeptMemoryStamp();
  DspMessageBox(ctx, "NOTIFICATION", done.c_str(), 0);
  return 0;
}

void CountPowerUp() { SetPgmU32(sysvar::kPowerUpCount, GetPgmU32(sysvar::kPowerUpCount) + 1); }

void IRCTask(ULONG, ULONG, ULONG, ULONG) {
  tm_wkafter(1);
  for (;;) {
    ULONG got = 0;
    ev_receive(kNiHandOffEvent, EV_ANY, 0, &got);
    if (!NiHandOffHeld()) continue;
    {
      SemLock lock(EngineSemId(SEM_IRC));
      OnlFileProc(EcrTidSocket, EcrTidDest, pxEcrTidPack);
    }
    // The monitor may hand on the next packet, and read this link again.
    NiHandOffDone();
  }
}
