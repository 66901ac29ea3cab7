/*
 * Runs a register script one line at a time, turning each line into the key presses, mode changes
 * or queued answers a person at the terminal would give. Step splits off the first word and
 * dispatches on it; digits and PLU codes go through Digits to Pad and Key, which feed
 * InputManager. Key presses and mode changes are followed by Settle, so the work one input starts
 * has normally died down before the next arrives. A bad line makes Step return false with a
 * message in *error.
 */
#include "engine/script_runner.h"

#include <cstdlib>
#include <sstream>

#include "engine/bridge.h"
#include "engine/bridge_script.h"
#include "engine/context.h"
#include "engine/dispatch.h"
#include "engine/handoff.h"
#include "engine/key_event.h"
#include "engine/key_input.h"
#include "engine/macro.h"
#include "platform/kernel.h"

namespace {

constexpr int kSettlePasses = 20000;  // 200 s of terminal time at most per step

// Accepts s only if strtol consumes it to the end, so "12x" fails. *out is written on success
// only.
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

// Splits "word rest" at the first blank.
void Split(const std::string& line, std::string* word, std::string* rest) {
  // The rest can be split again: "key 1001 5" gives "key" and "1001 5". The outputs must not be
  // the input string, because line is still read after *word is written.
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

// Each pass advances the clock by one step and serves the timers that have expired. It returns
// after a pass with no timer, macro, delivery, waiting event or delay left; the pass limit ends it
// even if something is still pending.
void ScriptRunner::Settle() {
  for (int pass = 0; pass < kSettlePasses; ++pass) {
    if (drive_timer_) TimerPass(timer_);
    else tm_wkafter(1);
    bool worked = false;
    if (bridge_.TakeTimer(MainTimer::kHandOff)) {
      RegLoopHandler(ctx_);
      worked = true;
    }
    // Nothing is run for these two timers, but taking one counts as work and forces another pass.
    if (bridge_.TakeTimer(MainTimer::kPrinterStatus)) worked = true;
    if (bridge_.TakeTimer(MainTimer::kDallas)) worked = true;
    if (!worked && !IsMacroPlaying() && uwDeliverCnt == 0 && !EventWaiting() && ubDelayStart == 0) return;
  }
}

void ScriptRunner::Key(int code, int sub) {
  key_event ev{};
  int rc;
  // Only 1001 and 1002 hand the sub-code to InputManager; for other codes sub is ignored.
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

// The first loop checks the whole text before the second presses anything, so a bad character
// leaves the register untouched. Text without words returns false.
bool ScriptRunner::Digits(const std::string& text) {
  std::istringstream words(text);
  std::string w;
  bool any = false;
  while (words >> w) {
    for (char c : w)
      if (!(c >= '0' && c <= '9') && c != '.') return false;
  }
  // The first loop left the stream at its end; without clear() the second would read nothing.
  words.clear();
  words.str(text);
  while (words >> w) {
    any = true;
    // Only a whole word counts as the double or triple zero key: "5 00" presses 5 and then 40,
    // while "500" presses 5, 0, 0.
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
    ChangeMode(code);
    Settle();
  } else if (word == "digits") {
    if (!Digits(rest)) return *error = "digits takes 0-9, \".\", \"00\" and \"000\"", false;
  } else if (word == "key") {
    std::string c, s;
    Split(rest, &c, &s);
    long code = 0, sub = 0;
    if (!ParseInt(c, 1, 1002, &code)) return *error = "key takes a code from 1 to 1002", false;
    if (!s.empty() && !ParseInt(s, -32768, 32767, &sub)) return *error = "the sub-code must be a number", false;
    Key(int(code), int(sub));
  } else if (word == "plu") {
    if (rest.empty() || rest.size() > 18 || rest.find_first_not_of("0123456789") != std::string::npos)
      return *error = "plu takes a code of 1 to 18 digits", false;
    Digits(rest);
    Key(167, 0);
  } else if (word == "answer") {
    if (rest.empty()) return *error = "answer takes a text, yes, no or cancel", false;
    // Only queues the text: no key is pressed and Settle does not run.
    bridge_.QueueAnswer(rest);
  } else {
    return *error = "unknown step \"" + word + "\"", false;
  }
  return true;
}
