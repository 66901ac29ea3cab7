#include "engine/register/script_runner.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/register/bridge_script.h"
#include "engine/register/dispatch.h"
#include "engine/register/handoff.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/register/timer_task.h"
#include "platform/clock.h"
#include "platform/kernel.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"

namespace {

constexpr int kSettlePasses = 20000;  // 200 s of terminal time at most per step
constexpr uint16_t kSlowPassesDue = 49;  // a pass after this many runs the timer's slow jobs

// The counter at `offset` of a totals record: "COUNT AMOUNT", or why not.
std::string TotalText(int file, int record, int offset) {
  const alloc_para* a = MemAllocRec();
  const uint8_t* base = FileAddr(file);
  if (a == nullptr || base == nullptr || record >= paxFileTab[file].max) return "no such record";
  const int n = CountSize(*a), c = CounterSize(*a);
  if (offset + c > paxFileTab[file].size) return "no such counter";
  const uint8_t* at = base + size_t(record) * paxFileTab[file].size + offset;
  int32_t count = 0, amount = 0;
  if (BcdChg(FL, at, uint16_t(n), &count, 4) != 0 || BcdChg(FL, at + n, uint16_t(c - n), &amount, 4) != 0)
    return "not a counter";
  return std::to_string(count) + " " + std::to_string(amount);
}

bool ParseInt(const std::string& s, long lo, long hi, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || n < lo || n > hi) return false;
  *out = n;
  return true;
}

int ModeCode(const std::string& name) {
  static const struct {
    const char* name;
    int code;
  } modes[] = {{"VOID", 8200}, {"OFF", 8201}, {"REG", 8202}, {"X", 8203}, {"Z", 8204}, {"P", 8205}, {"S", 8207}};
  for (const auto& m : modes)
    if (name == m.name) return m.code;
  return 0;
}

// The function code whose default name (the function key table of a first
// start) is `name`, or 0. "RESERVED" names many codes and none of them.
int FuncCodeByName(const std::string& name) {
  if (name.empty() || name == "RESERVED") return 0;
  for (int code = 1; code <= kFuncKeyCount; ++code)
    if (name == axFuncKeyConstName[code - 1]) return code;
  return 0;
}

// Splits "word rest" at the first blank.
void Split(const std::string& line, std::string* word, std::string* rest) {
  size_t b = line.find_first_not_of(" \t\r");
  if (b == std::string::npos) {
    word->clear();
    rest->clear();
    return;
  }
  size_t e = line.find_first_of(" \t\r", b);
  *word = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
  size_t r = e == std::string::npos ? std::string::npos : line.find_first_not_of(" \t\r", e);
  *rest = r == std::string::npos ? "" : line.substr(r);
  while (!rest->empty() && (rest->back() == ' ' || rest->back() == '\t' || rest->back() == '\r')) rest->pop_back();
}

}  // namespace

ScriptRunner::ScriptRunner(ScriptBridge& bridge, bool drive_timer)
    : bridge_(bridge), ctx_(GetECRpxgp()), drive_timer_(drive_timer) {}

void ScriptRunner::Settle() {
  for (int pass = 0; pass < kSettlePasses; ++pass) {
    if (drive_timer_) TimerPass(timer_);
    else tm_wkafter(1);
    bool worked = false;
    if (bridge_.TakeTimer(MainTimer::kHandOff)) {
      RegLoopHandler(ctx_);
      worked = true;
    }
    if (bridge_.TakeTimer(MainTimer::kPrinterStatus)) worked = true;
    if (bridge_.TakeTimer(MainTimer::kDallas)) worked = true;
    if (!worked && !IsMacroPlaying() && uwDeliverCnt == 0 && !EventWaiting() && ubDelayStart == 0) return;
  }
}

void ScriptRunner::SlowPassNow() {
  if (drive_timer_) {
    timer_.uwPass = kSlowPassesDue;
    TimerPass(timer_);
  } else {
    // The terminal's own timer task runs its slow jobs within 50 ticks.
    for (int tick = 0; tick <= kSlowPassesDue; ++tick) tm_wkafter(1);
  }
  Settle();
}

void ScriptRunner::Idle() {
  if (!bridge_.TakeTimer(MainTimer::kHandOff)) return;
  RegLoopHandler(ctx_);
  Settle();
}

void ScriptRunner::Key(int code, int sub) {
  key_event ev{};
  int rc;
  if (code == 1001 || code == 1002) rc = InputManager(ctx_, &ev, IK_CODE, sub, code);
  else rc = InputManager(ctx_, &ev, IK_FUNC, 0, code);
  if (rc == 0) {
    if (code == 1001) ev.swSubCode = int16_t(sub);
    ProcessKeys(ctx_, &ev, 1);
  }
  Settle();
}

void ScriptRunner::Pad(int key) {
  key_event ev{};
  InputManager(ctx_, &ev, IK_NUMPAD, 0, key);
  Settle();
}

bool ScriptRunner::Digits(const std::string& text) {
  std::istringstream words(text);
  std::string w;
  bool any = false;
  while (words >> w) {
    for (char c : w)
      if (!(c >= '0' && c <= '9') && c != '.') return false;
  }
  words.clear();
  words.str(text);
  while (words >> w) {
    any = true;
    if (w == "00") {
      Pad(40);
    } else if (w == "000") {
      Key(12, 0);
    } else {
      for (char c : w) Pad(c == '.' ? 20 : c - '0');
    }
  }
  return any;
}

bool ScriptRunner::Step(const std::string& line, std::string* error) {
  std::string word, rest;
  Split(line, &word, &rest);
  if (word.empty() || word[0] == '#') return true;
  if (word == "mode") {
    int code = ModeCode(rest);
    if (!code) return *error = "mode takes VOID, OFF, REG, X, Z, P or S", false;
    // Turned as the key scan reads the lock: refused in a sale, where the
    // wait box asks for the lock to come back.
    switch (JudgeModeTurn(ctx_, code)) {
      case kModeTurnTaken:
        ChangeMode(code);
        break;
      case kModeTurnRefused:
        SetModeCompTimer(GetXZReportMode());
        break;
      case kModeTurnSame:
        break;
    }
    Settle();
  } else if (word == "digits") {
    if (!Digits(rest)) return *error = "digits takes 0-9, \".\", \"00\" and \"000\"", false;
  } else if (word == "key") {
    std::string c, s;
    Split(rest, &c, &s);
    long code = 0, sub = 0;
    if (!c.empty() && c.find_first_not_of("0123456789") == std::string::npos) {
      if (!ParseInt(c, 1, 1002, &code)) return *error = "key takes a code from 1 to 1002", false;
      if (!s.empty() && !ParseInt(s, -32768, 32767, &sub)) return *error = "the sub-code must be a number", false;
    } else {
      // Not a number: the whole rest of the line is the key's name.
      code = FuncCodeByName(rest);
      if (code == 0) return *error = "no function key is named \"" + rest + "\"", false;
    }
    Key(int(code), int(sub));
  } else if (word == "plu") {
    if (rest.empty() || rest.size() > 18 || rest.find_first_not_of("0123456789") != std::string::npos)
      return *error = "plu takes a code of 1 to 18 digits", false;
    Digits(rest);
    Key(167, 0);
  } else if (word == "answer") {
    if (rest.empty()) return *error = "answer takes a text, yes, no or cancel", false;
    bridge_.QueueAnswer(rest);
  } else if (word == "clock") {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    char tail = 0;
    if (std::sscanf(rest.c_str(), "%d-%d-%d %d:%d%c", &y, &mo, &d, &h, &mi, &tail) != 5)
      return *error = "clock takes YYYY-MM-DD HH:MM", false;
    date_time dt{};
    dt.year = uint16_t(y);
    dt.month = uint8_t(mo);
    dt.day = uint8_t(d);
    dt.hour = uint8_t(h);
    dt.minute = uint8_t(mi);
    if (y < 2000 || y > 2099 || ClockSet(dt) != 0) return *error = "clock: no such date and time", false;
    // The projection day follows the new date now, not at the timer's next
    // slow pass: the sales the script rings next land in that day's slot.
    AdjPmixPrj();
    // The slow jobs run once at the new time, as on a running terminal
    // whose clock reaches it: what the time activates is applied before
    // the next step.
    SlowPassNow();
  } else if (word == "total") {
    std::istringstream in(rest);
    std::string f, r, o;
    in >> f >> r >> o;
    long file = 0, record = 0, offset = 0;
    if (!ParseInt(f, 0, kFileCount - 1, &file) || !ParseInt(r, 0, 65535, &record) ||
        (!o.empty() && !ParseInt(o, 0, 65535, &offset)))
      return *error = "total takes a file, a record and an optional byte offset", false;
    bridge_.Show("total " + rest + ": " + TotalText(int(file), int(record), int(offset)));
  } else {
    return *error = "unknown step \"" + word + "\"", false;
  }
  return true;
}
