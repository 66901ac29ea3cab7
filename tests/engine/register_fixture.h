// A laid-out terminal with the scripted screen installed and the key path
// (rings, queues, macro playback, key-scan flags) reset, for tests that key
// into the own register context as a cashier would. Tests that need the
// engine started as at power-up run the register's start-up (InitSmsMain,
// FirstStartSetup) from here.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/tender/sale_end.h"
#include "store/bridge.h"
#include "engine/register/bridge_script.h"
#include "store/context.h"
#include "engine/register/dispatch.h"
#include "engine/register/engine_init.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "store/record_files.h"
#include "engine/core/reg_checks.h"
#include "store/semaphores.h"
#include "store/shell_state.h"
#include "store/sysvars.h"
#include "engine/register/timer_task.h"
#include "engine/core/trace.h"
#include "engine/engine_fixture.h"
#include "platform/micom.h"

class RegisterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetKeyPath();
    SetBridge(&bridge_);
    SetPgmU16(sysvar::kSuperMacroIdx, 0);
    SetPgmU16(sysvar::kSuperMacroWrap, 0);
  }
  void TearDown() override {
    SetBridge(nullptr);
    ResetKeyPath();
    EngineTest::TearDown();
  }

  // Globals of the key path back to a terminal at rest. The key scan is run
  // idle (on the immediate screen) so that a mode-lock position remembered
  // by an earlier test is spent.
  static void ResetKeyPath() {
    InitMacro();
    MicomClear();
    xMsgQueue.uwRead = xMsgQueue.uwWrite = 0;
    Shell().SetPageShown(0);
    Shell().SetModeWait(0);
    ub_CheckPrtSts = 0;
    ubSkipMode = 0;
    ubDelayStart = 0;
    uwNoBeep = 0;
    ubObrSm = 0;
    ubBlockDallas = 0;
    ubCompVarInit = 0;
    ubSetMacFlag = 0;
    ClearEventBuff();
    xEventCon.ubFlags = 0;
    ClearTempSerialBuff();
    Mysm_v(ObrSem());
    for (int i = 0; i < 5; ++i) KeyScanEtc(GetECRpxgp());
    xMsgQueue.uwRead = xMsgQueue.uwWrite = 0;
  }

  static key_event Event(int code, const char* digits = "", int sub = 0, unsigned source = 1) {
    key_event ev{};
    ev.ulSource = source;
    ev.swCode = int16_t(code);
    ev.swSubCode = int16_t(sub);
    std::snprintf(ev.acDigits, sizeof ev.acDigits, "%s", digits);
    return ev;
  }
  // A key of the cashier through the dispatcher, under "OBRSM".
  int Key(int code, const char* digits = "", int sub = 0, unsigned source = 1) {
    key_event ev = Event(code, digits, sub, source);
    return ProcessKeys(ctx_, &ev, 1);
  }

  // Programs the three status bytes of a function key.
  static void SetStatus(int code, uint8_t s1, uint8_t s2 = 0, uint8_t s3 = 0) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    k.ubStatus1 = s1;
    k.ubStatus2 = s2;
    k.ubStatus3 = s3;
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }

  std::vector<std::string> Lines() { return bridge_.TakeLines(); }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Lines that start with a tag ("err", "errbox", "note" ...).
  static std::vector<std::string> Tagged(const std::vector<std::string>& lines, const std::string& tag) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind(tag + " ", 0) == 0 || l == tag) out.push_back(l);
    return out;
  }

  // Operation trace entries written since the test began.
  static std::vector<uint16_t> Traced() {
    std::vector<uint16_t> out;
    for (int i = 0; i < TraceWriteIndex(); ++i) out.push_back(GetPgmU16(sysvar::kSuperMacro + 2 * uint32_t(i)));
    return out;
  }
  static bool TracedMark(int n) {
    const std::vector<uint16_t> t = Traced();
    return std::find(t.begin(), t.end(), uint16_t(kTrDispatchMark + n)) != t.end();
  }

  ScriptBridge bridge_;
  remote_global* ctx_ = GetECRpxgp();
};
