// keyscript: the terminal's engine without a window, playing a key script.
//
//   keyscript --root DIR [--register N] SCRIPT      (SCRIPT "-" reads stdin)
//
// One step a line:
//   mode VOID|OFF|REG|X|Z|P|S     turn the mode lock
//   digits TEXT                   numeric keys: each character a key (0-9 and
//                                 "."), words "00" and "000" their own keys
//   key CODE [SUBCODE]            a function key by its code (18 CASH ...);
//                                 1001/1002 take the sub-code
//   plu CODE                      a PLU by its code (the digits, then PLU)
//   answer TEXT|yes|no|cancel     the answer to the next prompt
//   # comment
// What the terminal shows is printed one tagged line per event (see the
// README). A malformed line stops the run with its line number, status 2.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/bridge.h"
#include "engine/bridge_script.h"
#include "engine/context.h"
#include "engine/dispatch.h"
#include "engine/engine_init.h"
#include "engine/handoff.h"
#include "engine/key_event.h"
#include "engine/key_input.h"
#include "engine/macro.h"
#include "engine/startup.h"
#include "engine/timer_task.h"
#include "engine/trace.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/settings.h"

namespace {

constexpr int kSettlePasses = 20000;  // 200 s of terminal time at most per step

struct Options {
  std::string root;
  int reg = 1;
  std::string script;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr, "usage: keyscript --root DIR [--register N] SCRIPT|-\n");
  std::exit(2);
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--root" && i + 1 < argc) {
      o.root = argv[++i];
    } else if (a == "--register" && i + 1 < argc) {
      char* end = nullptr;
      long n = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || n < 1 || n > 32) {
        std::fprintf(stderr, "keyscript: --register takes 1 to 32\n");
        std::exit(2);
      }
      o.reg = int(n);
    } else if (o.script.empty() && (a == "-" || a[0] != '-')) {
      o.script = a;
    } else {
      Usage();
    }
  }
  if (o.root.empty() || o.script.empty()) Usage();
  return o;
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

class Runner {
 public:
  explicit Runner(ScriptBridge& bridge) : bridge_(bridge), ctx_(GetECRpxgp()) {}

  // Runs timer passes and hand-offs until the terminal is idle.
  void Settle() {
    for (int pass = 0; pass < kSettlePasses; ++pass) {
      TimerPass(timer_);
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

  void Key(int code, int sub) {
    key_event ev{};
    int rc;
    if ((code >= 1 && code <= 12) || code == 35 || code == 24) rc = InputManager(ctx_, &ev, IK_FUNC, 0, code);
    else if (code == 1001 || code == 1002) rc = InputManager(ctx_, &ev, IK_CODE, sub, code);
    else rc = InputManager(ctx_, &ev, IK_FUNC, 0, code);
    if (rc == 0) {
      if (code == 1001) ev.swSubCode = int16_t(sub);
      ProcessKeys(ctx_, &ev, 1);
    }
    Settle();
  }

  void Pad(int key) {
    key_event ev{};
    InputManager(ctx_, &ev, IK_NUMPAD, 0, key);
    Settle();
  }

  // Digits as the cashier keys them on the numeric pad.
  bool Digits(const std::string& text) {
    std::istringstream words(text);
    std::string w;
    bool any = false;
    while (words >> w) {
      any = true;
      if (w == "00") {
        Pad(40);
        continue;
      }
      if (w == "000") {
        Key(12, 0);
        continue;
      }
      for (char c : w) {
        if (c >= '0' && c <= '9') Pad(c - '0');
        else if (c == '.') Pad(20);
        else return false;
      }
    }
    return any;
  }

 private:
  ScriptBridge& bridge_;
  remote_global* ctx_;
  timer_state timer_{};
};

// Splits "word rest" at the first blank.
void Split(const std::string& line, std::string* word, std::string* rest) {
  size_t b = line.find_first_not_of(" \t");
  if (b == std::string::npos) {
    word->clear();
    rest->clear();
    return;
  }
  size_t e = line.find_first_of(" \t", b);
  *word = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
  size_t r = e == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", e);
  *rest = r == std::string::npos ? "" : line.substr(r);
  while (!rest->empty() && (rest->back() == ' ' || rest->back() == '\t' || rest->back() == '\r')) rest->pop_back();
}

[[noreturn]] void Malformed(int n, const std::string& why) {
  std::fflush(stdout);
  std::fprintf(stderr, "keyscript: line %d: %s\n", n, why.c_str());
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  const Options opt = ParseArgs(argc, argv);

  std::vector<std::string> lines;
  {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (opt.script != "-") {
      file.open(opt.script);
      if (!file) {
        std::fprintf(stderr, "keyscript: cannot read %s\n", opt.script.c_str());
        return 2;
      }
      in = &file;
    }
    for (std::string l; std::getline(*in, l);) lines.push_back(l);
  }

  // The console carries diagnostics, not what the terminal shows.
  SetConsoleSink([](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stderr); });
  SetDataRoot(opt.root);
  if (!MakeDataRootDirs()) {
    std::fprintf(stderr, "keyscript: cannot make the data root %s\n", opt.root.c_str());
    return 1;
  }
  LoadSettings();
  CreateSemaphore();
  bool first = false;
  if (StartMemory(opt.root, &first) < 0) {
    std::fprintf(stderr, "keyscript: cannot open the memory under %s\n", opt.root.c_str());
    return 1;
  }
  InitSmsMain(first ? 1 : 0, 1);
  if (first && FirstStartSetup(opt.reg) < 0) return 1;
  SaveSuperMacro(int32_t(0), first ? 4 : 3);
  CountPowerUp();

  ScriptBridge bridge([](const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
  });
  SetBridge(&bridge);
  Runner runner(bridge);

  for (size_t i = 0; i < lines.size(); ++i) {
    const int n = int(i + 1);
    std::string word, rest;
    Split(lines[i], &word, &rest);
    if (word.empty() || word[0] == '#') continue;
    if (word == "mode") {
      int code = ModeCode(rest);
      if (!code) Malformed(n, "mode takes VOID, OFF, REG, X, Z, P or S");
      ChangeMode(code);
      runner.Settle();
    } else if (word == "digits") {
      if (!runner.Digits(rest)) Malformed(n, "digits takes 0-9, \".\", \"00\" and \"000\"");
    } else if (word == "key") {
      std::string c, s;
      Split(rest, &c, &s);
      long code = 0, sub = 0;
      if (!ParseInt(c, 1, 1002, &code)) Malformed(n, "key takes a code from 1 to 1002");
      if (!s.empty() && !ParseInt(s, -32768, 32767, &sub)) Malformed(n, "the sub-code must be a number");
      runner.Key(int(code), int(sub));
    } else if (word == "plu") {
      if (rest.empty() || rest.size() > 18 || rest.find_first_not_of("0123456789") != std::string::npos)
        Malformed(n, "plu takes a code of 1 to 18 digits");
      runner.Digits(rest);
      runner.Key(167, 0);
    } else if (word == "answer") {
      if (rest.empty()) Malformed(n, "answer takes a text, yes, no or cancel");
      bridge.QueueAnswer(rest);
    } else {
      Malformed(n, "unknown step \"" + word + "\"");
    }
    std::fflush(stdout);
  }
  SetBridge(nullptr);
  return 0;
}
