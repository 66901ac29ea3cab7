/*
 * Replaces the operator's screen and keypad with plain text: display calls become output lines
 * through Emit, and questions take their replies from a queue filled by QueueAnswer, so a script
 * can drive the engine. Prompt is the common path for input; the methods around it supply a check
 * for the reply and turn the accepted text into the result their caller expects. Window state such
 * as mode, page, sale list and timers is guarded by mu_, while output has its own lock, out_mu_.
 * State is changed in short mu_ blocks that end before Emit or an engine function is called,
 * because those calls may come back into the bridge. Replies must be queued before the call that
 * asks for them, since an empty queue closes the prompt instead of waiting.
 */
#include "store/recording_bridge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/mode_names.h"
#include "store/record_files.h"
#include "store/shell_state.h"

namespace {

constexpr int kFcAlphaText = 250;

std::string TrimRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

// The early return is needed: substr throws when its start is npos, which is what a text of blanks
// alone gives.
std::string Trim(std::string_view text) {
  const size_t begin = text.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string() : TrimRight(text.substr(begin));
}

// A text of the engine as one output line: line feeds become " / ".
std::string OneLine(const char* text) {
  // A null text counts as empty. Carriage returns are dropped, so "A\r\nB" becomes "A / B", and a
  // final line feed leaves "A /" after trimming.
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\n') out += " / ";
    else if (*p != '\r') out += *p;
  }
  return TrimRight(out);
}

// A code without a name is shown as its number, so the output line still tells which mode was
// asked for.
std::string ModeName(int mode) {
  const char* name = ModeLockName(mode);
  return name != nullptr ? name : std::to_string(mode);
}

// Page of the main window for a mode; -1 for a code that is no mode.
int PageOf(int mode) {
  // Void, off and register share page 0, so switching among them changes the mode without a page
  // change.
  switch (mode) {
    case kModeVoid:
    case kModeOff:
    case kModeReg: return 0;
    case kModeX:
    case kModeZ: return 1;
    case kModeP: return 2;
    case kModeS: return 3;
    default: return -1;
  }
}

// Refuses signs, blanks and the empty text, so callers only have to limit the length before they
// convert with stoi or stoul.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whole numbers separated by blanks, exactly `n` of them.
bool Numbers(const std::string& s, size_t n, std::vector<long>* out) {
  std::istringstream in(s);
  std::vector<long> v;
  std::string word;
  while (in >> word) {
    const bool minus = word[0] == '-';
    // A lone "-" leaves no digits and is refused. The ten-character limit includes the sign:
    // "-999999999" passes, "-1234567890" does not.
    if (!AllDigits(std::string_view(word).substr(minus ? 1 : 0)) || word.size() > 10) return false;
    v.push_back(std::stol(word));
  }
  if (v.size() != n) return false;
  // Written only on success, so a failed attempt leaves the caller's vector as it was.
  if (out) *out = v;
  return true;
}

// Cuts the text to fit and adds the terminating zero: "ABCDE" into a size of 4 gives "ABC". The
// size must be at least 1, because size - 1 would wrap round at zero.
void CopyOut(char* out, size_t size, const std::string& text) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

RecordingBridge::RecordingBridge(Sink sink) : sink_(std::move(sink)) {}

void RecordingBridge::Emit(const std::string& text) {
  std::string line = text;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // The sink runs under this lock, so lines from two threads cannot mix. A sink must therefore not
  // call Emit or TakeLines itself. While a sink is set nothing is stored for TakeLines.
  std::lock_guard lock(out_mu_);
  if (sink_) sink_(line);
  else lines_.push_back(line);
}

void RecordingBridge::QueueAnswer(std::string answer) {
  std::lock_guard lock(mu_);
  answers_.push_back(std::move(answer));
}

size_t RecordingBridge::PendingAnswers() const {
  std::lock_guard lock(mu_);
  return answers_.size();
}

std::vector<std::string> RecordingBridge::TakeLines() {
  std::lock_guard lock(out_mu_);
  // Handing over and emptying happen in one locked step, so no line is lost or returned twice.
  return std::exchange(lines_, {});
}

void RecordingBridge::SetFocus(bool focus) {
  std::lock_guard lock(mu_);
  focus_ = focus;
}

int RecordingBridge::Mode() const {
  std::lock_guard lock(mu_);
  return applied_;
}

std::string RecordingBridge::Notification() const {
  std::lock_guard lock(mu_);
  return notification_;
}

std::string RecordingBridge::RegLine(int line) const {
  std::lock_guard lock(mu_);
  return reg_line_[line == 1 ? 0 : 1];
}

std::vector<std::string> RecordingBridge::SaleList() const {
  std::lock_guard lock(mu_);
  return sale_;
}

int RecordingBridge::KeysShown() const {
  std::lock_guard lock(mu_);
  return keys_;
}

uint8_t RecordingBridge::PagesAllowed() const {
  std::lock_guard lock(mu_);
  return pages_;
}

bool RecordingBridge::TakeTimer(MainTimer timer) {
  std::lock_guard lock(mu_);
  // Reading also clears the mark, so one start of a timer is reported once.
  return std::exchange(timer_[int(timer)], false);
}

// ---- Prompts ----

std::optional<std::string> RecordingBridge::Prompt(const std::string& what,
                                                const std::function<bool(const std::string&)>& take,
                                                const char* closed, bool secret) {
  // Each pass uses up one answer. A refused answer is logged and the next one is tried: for a
  // yes/no question, "maybe" then "yes" gives a refused line followed by an accepted one.
  for (;;) {
    std::optional<std::string> answer;
    {
      // The lock covers only the queue. The check must run without it, because the one passed by
      // TimeInOut locks mu_ itself.
      std::lock_guard lock(mu_);
      if (!answers_.empty()) {
        answer = std::move(answers_.front());
        answers_.pop_front();
      }
    }
    if (!answer) {
      Emit(what + " -> " + closed + " (no answer queued)");
      return std::nullopt;
    }
    // Tested before the check, so the word "cancel" can never be entered as ordinary text.
    if (*answer == "cancel") {
      Emit(what + " -> cancel");
      return std::nullopt;
    }
    // Secret replies show as one star per character, also when they are refused.
    const std::string shown = secret ? std::string(answer->size(), '*') : *answer;
    if (take(*answer)) {
      Emit(what + " -> " + shown);
      return answer;
    }
    Emit(what + " -> " + shown + " refused");
  }
}

uint8_t RecordingBridge::AskYesNo(const std::string& text, uint8_t no) {
  // Must be read before Prompt empties the queue; afterwards a cancel and a missing answer look
  // alike. A queue holding only "maybe" counts as queued too, so the result is 0 once it has been
  // refused.
  const bool queued = PendingAnswers() > 0;
  auto answer = Prompt(
      "ask " + text, [](const std::string& a) { return a == "yes" || a == "no"; }, "no");
  // "cancel" lets the box time out (a three-answer box then asks again); a
  // box with no answer queued closes with NO, so a script never waits for ever.
  if (!answer) return queued ? 0 : no;
  return *answer == "yes" ? 1 : no;
}

int RecordingBridge::AreUSure(remote_global*, int desc, int value, uint8_t* answer, int) {
  char text[64];
  QuestionText(desc, value, text, sizeof text);
  *answer = AskYesNo(OneLine(text));
  // The reply travels through the answer pointer; the return value is 0 whether the box was
  // answered or closed.
  return 0;
}

int RecordingBridge::AreUSureWithTitle(const char*, int desc, int value, uint8_t* answer) {
  char text[64];
  QuestionText(desc, value, text, sizeof text);
  *answer = AskYesNo(OneLine(text));
  return 0;
}

// Modes 997 to 999 report NO as 2, which keeps it apart from the 0 of a cancelled box. In other
// modes both are 0.
int RecordingBridge::AreUSureWithMsg(const char* text, uint16_t mode, uint8_t* answer) {
  *answer = AskYesNo(OneLine(text), mode >= 997 && mode <= 999 ? 2 : 0);
  return 0;
}

int RecordingBridge::AreUSureWithMsgTitle(const char*, const char* text, uint8_t* answer, uint16_t) {
  *answer = AskYesNo(OneLine(text));
  return 0;
}

int RecordingBridge::GetNumInput(const char* title, char* result, size_t size, char*, uint32_t min, uint32_t max,
                              int length, uint8_t echo, uint8_t dot, uint8_t, uint8_t) {
  auto take = [&](const std::string& a) {
    const size_t point = a.find('.');
    // The point is taken out before counting, so "12.50" is four digits against length. The buffer
    // check uses the whole text with its point.
    const std::string digits = point == std::string::npos ? a : a.substr(0, point) + a.substr(point + 1);
    if (!AllDigits(digits) || a.size() >= size) return false;
    // A point needs dot to be set, and a second point is refused.
    if (point != std::string::npos && (!dot || a.find('.', point + 1) != std::string::npos)) return false;
    if (length > 0 && int(digits.size()) > length) return false;
    // Limits apply to entries without a point and of at most nine digits, which stoul converts
    // without overflow. A min or max of 0 means no limit on that side.
    if (point == std::string::npos && digits.size() <= 9) {
      const unsigned long v = std::stoul(digits);
      if ((min && v < min) || (max && v > max)) return false;
    }
    return true;
  };
  // A nonzero echo hides the reply behind stars in the output.
  auto answer = Prompt("num " + OneLine(title), take, "cancel", echo != 0);
  if (!answer) return kErrCancelled;
  CopyOut(result, size, *answer);
  return 0;
}

int RecordingBridge::GetStrInput(const char* title, const char*, char* result, size_t size, int length, uint8_t mode,
                              uint8_t, uint8_t) {
  // Staying strictly below size leaves room for the zero that CopyOut adds, so an accepted text is
  // never cut. A length of 0 or less sets no further limit.
  auto take = [&](const std::string& a) { return a.size() < size && (length <= 0 || int(a.size()) <= length); };
  auto answer = Prompt("str " + OneLine(title), take, "cancel", mode == kStrInputSecret);
  if (!answer) return kErrCancelled;
  CopyOut(result, size, *answer);
  return 0;
}

int RecordingBridge::GetItemList(uint16_t kind, uint16_t, uint16_t count, uint16_t) {
  auto take = [&](const std::string& a) {
    // Five digits keep stoi in range. A count of 0 means no upper limit; otherwise 0 up to and
    // including count is accepted.
    return AllDigits(a) && a.size() <= 5 && (count == 0 || std::stoi(a) <= int(count));
  };
  auto answer = Prompt("list " + std::to_string(kind), take);
  return answer ? std::stoi(*answer) : kErrCancelled;
}

int RecordingBridge::DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t, uint8_t,
                               uint8_t, uint16_t, uint16_t, uint16_t) {
  // Digits are a zero-based position, other text is compared with the entries without outer
  // blanks. Digits are not tried as text: with five entries "7" is refused even if an entry reads
  // "7".
  auto index = [&](const std::string& a) {
    if (AllDigits(a) && a.size() <= 3) return std::stoi(a) < count ? std::stoi(a) : -1;
    for (int i = 0; i < count; ++i)
      if (entries[i] && Trim(entries[i]) == Trim(a)) return i;
    return -1;
  };
  auto answer = Prompt("menu " + OneLine(title), [&](const std::string& a) { return index(a) >= 0; });
  return answer ? index(*answer) : -1;
}

// As the alpha keypad: each confirmed line is registered at once, unless it
// is empty or replaces a preset text (then it goes back to the caller); with
// "PERMIT MULTIPLE LINES" lines are taken until the entry is closed.
int RecordingBridge::GetAlphaText(remote_global* ctx, char* text, size_t size, int length) {
  func_key key{};
  // The record index is one below the code, so 250 reads record 249.
  GetFileRec(F_FUNCKEY, kFcAlphaText - 1, 1, &key);
  const bool multi = FkOn(key, fk::alpha::kMultipleLines);
  // The buffer works both ways: its text on entry becomes the prompt's title, and on return it can
  // hold the entered line.
  const std::string title = OneLine(text);
  auto take = [&](const std::string& a) { return a.size() < size && (length <= 0 || int(a.size()) <= length); };
  int result = 0;
  for (int n = 1;; ++n) {
    auto answer = Prompt("alpha " + (multi ? "[" + std::to_string(n) + "] " : std::string()) + title, take);
    // With a single line the loop never comes round again, so result is still 0 here. With
    // multiple lines, closing gives kErrCancelled even after lines were registered.
    if (!answer) return multi ? kErrCancelled : result;
    if (answer->empty() || ctx->ubAlphaPreset != 0) {
      CopyOut(text, size, *answer);
      return result;
    }
    result = RegisterAlphaLine(ctx, answer->c_str(), multi);
    if (result < 0) return result;
    if (!multi) {
      // An empty buffer replaces the title, so the caller does not find it there as if it were an
      // entered line.
      text[0] = '\0';
      return result;
    }
  }
}

int RecordingBridge::GetDeposit(int32_t amounts[3]) {
  std::vector<long> v;
  // Negative numbers are allowed: "100 -50 0" gives the amounts 100, -50 and 0.
  auto answer = Prompt("deposit", [&](const std::string& a) { return Numbers(a, 3, &v); });
  if (!answer) return kErrCancelled;
  for (int i = 0; i < 3; ++i) amounts[i] = int32_t(v[size_t(i)]);
  return 0;
}

int RecordingBridge::GetChkTransRange() {
  std::vector<long> v;
  // Numbers must come first, because v[2] exists only once three numbers were read.
  auto answer = Prompt("range", [&](const std::string& a) { return Numbers(a, 3, &v) && (v[2] == 0 || v[2] == 1); });
  if (!answer) return kErrCancelled;
  Shell().SetRangeFrom(int16_t(v[0]));
  Shell().SetRangeTo(int16_t(v[1]));
  Shell().SetRangeScope(int16_t(v[2]));
  return 0;
}

int RecordingBridge::ShowListCheck(const char* heading, const char* const lines[7]) {
  std::vector<long> v;
  auto take = [&](const std::string& a) {
    if (!Numbers(a, 1, &v)) return false;
    const long n = v[0];
    // 88888 and 99999 are passed through unchanged. Otherwise the reply is a line from 1 to 7, and
    // a line whose text is null cannot be picked.
    return n == 88888 || n == 99999 || (n >= 1 && n <= 7 && lines[n - 1] != nullptr);
  };
  auto answer = Prompt("checks " + OneLine(heading), take);
  return answer ? int(v[0]) : -1;
}

int RecordingBridge::ShowDeliveryList() {
  auto answer = Prompt("deliveries", [](const std::string& a) { return AllDigits(a) && a.size() <= 5 && a != "0"; });
  return answer ? std::stoi(*answer) : -1;
}

int RecordingBridge::EditDelivery(remote_global*, uint8_t account[5], const char* preset) {
  auto answer = Prompt("account " + OneLine(preset), [](const std::string& a) { return AllDigits(a) && a.size() <= 10; });
  if (!answer) return kErrCancelled;
  // Ten packed-BCD digits, right-aligned.
  const std::string digits = std::string(10 - answer->size(), '0') + *answer;
  // Each byte holds two digits, the first in the high half: "1234" is padded to 0000001234 and
  // stored as 00 00 00 12 34 in hex.
  for (int i = 0; i < 5; ++i) account[i] = uint8_t(((digits[2 * i] - '0') << 4) | (digits[2 * i + 1] - '0'));
  return 0;
}

int RecordingBridge::ShowDelivery(remote_global*) {
  auto answer = Prompt("delivery", [](const std::string& a) { return a == "yes" || a == "no"; });
  // A closed prompt counts as "no".
  return answer && *answer == "yes" ? 0 : kErrNotOpen;
}

int RecordingBridge::ReadFingerprint(int) {
  auto answer = Prompt("finger", [](const std::string& a) { return AllDigits(a) && a.size() <= 9; });
  return answer ? std::stoi(*answer) : 0;
}

void RecordingBridge::TimeInOut(remote_global* ctx) {
  const TmIOService& service = GetTmIOService();
  BridgeDialog open;
  {
    std::lock_guard lock(mu_);
    // The dialog is marked open and its buttons emptied before init runs, because the SetTmIO
    // methods ignore calls while it is closed.
    tmio_open_ = true;
    for (TmIOButton& b : tmio_buttons_) b = {};
  }
  auto close = [this] {
    std::lock_guard lock(mu_);
    tmio_open_ = false;
  };
  Emit("timeio");
  // A service without init is handled like one whose init was cancelled.
  const int rc = service.init ? service.init() : kErrCancelled;
  if (rc < 0) {
    close();
    ubMacroStop = 0;
    ::DispRegErr(ctx, rc);
    return;
  }
  bool valid = false;
  int choice = 0;
  for (;;) {
    int pressed = -1;
    auto answer = Prompt("timeio", [&](const std::string& a) {
      // Tested before the labels, so a button with the text "ok" could not be pressed.
      if (a == "ok") return true;
      std::lock_guard lock(mu_);
      for (int i = 0; i < kTmIOButtons; ++i)
        if (tmio_buttons_[i].shown && tmio_buttons_[i].enabled && tmio_buttons_[i].text == a) {
          pressed = i;
          return true;
        }
      return false;
    });
    if (!answer) break;
    if (*answer == "ok") {
      // "ok" without a valid choice shows an error and asks again, which uses up a further answer.
      if (!valid) {
        ::DispErr(ctx, kErrNothingSelected);
        continue;
      }
      if (service.save) service.save(ctx, choice);
      break;
    }
    // The latest press replaces the earlier one even if choose turns it down. After a good press
    // and a bad one, "ok" therefore finds nothing valid.
    choice = pressed;
    valid = service.choose && service.choose(pressed) >= 0;
  }
  ubMacroStop = 0;
  close();
}

void RecordingBridge::SetTmIOTitle(int line, const char* text) {
  {
    std::lock_guard lock(mu_);
    if (!tmio_open_) return;
  }
  Emit("tmio title " + std::to_string(std::min(line, 3)) + " " + OneLine(text));
}

void RecordingBridge::SetTmIOButton(int index, const char* text, uint8_t state) {
  if (index < 0 || index >= kTmIOButtons) return;
  std::string shown;
  {
    std::lock_guard lock(mu_);
    if (!tmio_open_) return;
    TmIOButton& b = tmio_buttons_[index];
    // State 0 shows and enables the button, and a null text keeps its label. State 1 hides it, and
    // other states disable it but leave it shown. TimeInOut accepts only buttons that are both
    // shown and enabled.
    if (state == 0) {
      b.shown = b.enabled = true;
      if (text != nullptr) b.text = OneLine(text);
      shown = b.text;
    } else if (state == 1) {
      b.shown = false;
      shown = "hidden";
    } else {
      b.enabled = false;
      shown = "off";
    }
  }
  Emit("tmio button " + std::to_string(index) + " " + shown);
}

void RecordingBridge::SetTmIOList(int line, const char* in, const char* out) {
  {
    std::lock_guard lock(mu_);
    if (!tmio_open_) return;
  }
  char text[64];
  // Two right-aligned columns of 13 characters with "  --" between them take 30 characters. Longer
  // texts widen the line until snprintf cuts it at 63.
  std::snprintf(text, sizeof text, "%13s  --%13s", in, out);
  Emit("tmio list " + std::to_string(line) + " " + TrimRight(text));
}

int RecordingBridge::ReadTrackData(const char* title, const char*, char* track, size_t size, uint16_t) {
  auto answer = Prompt("card " + OneLine(title), [&](const std::string& a) { return !a.empty() && a.size() < size; });
  if (!answer) return -1;
  CopyOut(track, size, *answer);
  return 0;
}

int RecordingBridge::DisplaySeatTtl(remote_global* ctx, key_event* ev, const int32_t*, const int32_t*, int count, int) {
  // The seat lines the screen lists, one per seat.
  if (ctx != nullptr)
    for (int i = 0; i < count && i < int(std::size(ctx->aacSeatList)); ++i)
      Emit("seatline " + std::string(ctx->aacSeatList[i], strnlen(ctx->aacSeatList[i], 33)));
  std::vector<long> v;
  auto take = [&](const std::string& a) {
    // The first number is a zero-based row below count and becomes the return value, the second
    // goes into swCode: "2 17" with three seats returns 2 and stores 17.
    return Numbers(a, 2, &v) && v[0] >= 0 && v[0] < count && v[1] >= 1 && v[1] <= 800;
  };
  auto answer = Prompt("seats", take);
  if (!answer) return -99;
  if (ev) ev->swCode = int16_t(v[1]);
  return int(v[0]);
}

void RecordingBridge::GraphicSplit(remote_global*, int count) { Emit("splitscreen " + std::to_string(count)); }

int RecordingBridge::OpenTableInfo(key_event* ev, int) {
  std::vector<long> v;
  bool table = false;
  auto take = [&](const std::string& a) {
    table = a.rfind("table ", 0) == 0;
    if (table) {
      // A trial run into a scratch event, so a table that ChooseTable refuses makes the reply
      // refused. The accepted table is chosen again below for the real result.
      key_event chosen{};
      return Numbers(a.substr(6), 2, &v) && ChooseTable(int(v[0]), int(v[1]), &chosen);
    }
    // A failed Numbers leaves v alone, so after success its size tells which of the two forms was
    // given.
    const bool ok = Numbers(a, 1, &v) || Numbers(a, 2, &v);
    return ok && v[0] >= 1 && v[0] <= 1002 && (v.size() == 1 || (v[1] >= -32768 && v[1] <= 32767));
  };
  auto answer = Prompt("tables", take);
  if (!answer) return kErrCancelled;
  if (table) {
    key_event chosen{};
    ChooseTable(int(v[0]), int(v[1]), &chosen);
    if (ev) *ev = chosen;
    return 0;
  }
  if (ev) {
    ev->swCode = int16_t(v[0]);
    // A reply of one number leaves swSubCode as the caller set it.
    if (v.size() == 2) ev->swSubCode = int16_t(v[1]);
  }
  return 0;
}

int RecordingBridge::XTimeDisplayMain() {
  Emit("xtime");
  return 0;
}

namespace {
// Up to 18 digits as a right-aligned 9-byte packed-BCD code.
void PluCode(const std::string& digits, uint8_t plu[9]) {
  // "123" gets 15 leading zeros, so the last two bytes are 01 23 in hex. More than 18 digits would
  // make the count wrap round, so PluDigits has to accept the text first.
  const std::string d = std::string(18 - digits.size(), '0') + digits;
  for (int i = 0; i < 9; ++i) plu[i] = uint8_t(((d[2 * i] - '0') << 4) | (d[2 * i + 1] - '0'));
}
bool PluDigits(const std::string& a) { return AllDigits(a) && a.size() <= 18; }
}  // namespace

int RecordingBridge::GetRangeInput(uint8_t, int, int, int length, char* from, char* to) {
  std::string a, b;
  auto take = [&](const std::string& s) {
    std::istringstream in(s);
    std::string rest;
    // The failed third read makes sure there are exactly two words; each may have up to length
    // digits.
    return bool(in >> a >> b) && !(in >> rest) && AllDigits(a) && AllDigits(b) && int(a.size()) <= length &&
           int(b.size()) <= length;
  };
  if (!Prompt("rangein", take)) return -1;
  // Only the digits are copied, without a terminating zero, so whatever the caller's buffers held
  // after them stays there.
  std::memcpy(from, a.data(), a.size());
  std::memcpy(to, b.data(), b.size());
  return 0;
}

int RecordingBridge::GetRegSelect(uint8_t ticked[32]) {
  std::vector<int> chosen;
  auto take = [&](const std::string& s) {
    std::istringstream in(s);
    std::string word;
    // Cleared for each attempt, so numbers from a refused reply do not carry over into the next.
    chosen.clear();
    while (in >> word) {
      if (!AllDigits(word) || word.size() > 2 || std::stoi(word) > 32) return false;
      chosen.push_back(std::stoi(word));
    }
    return !chosen.empty();
  };
  if (!Prompt("regsel", take)) return kErrCancelled;
  // Ticks are only added, never removed: "1 3" sets entries 0 and 2. A 0 is accepted but ticks
  // nothing, which allows an empty choice to be confirmed.
  for (int t : chosen)
    if (t >= 1) ticked[t - 1] = 1;
  return 0;
}

void RecordingBridge::ShowDspInfo(const int*, int count) { Emit("info " + std::to_string(count)); }

void RecordingBridge::AddReportLine(const char* text) {
  std::string line = text;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // A blank report line still gives "rpt", so the spacing of the report stays visible.
  Emit(line.empty() ? "rpt" : "rpt " + line);
}

void RecordingBridge::XzRptSetEnable(int flag) { Emit("rptpages " + std::to_string(flag)); }
void RecordingBridge::ShowRpt() { Emit("showrpt"); }

int RecordingBridge::CreateProgress(unsigned long kind, uint8_t*) {
  Emit("progress " + std::to_string(kind));
  return 0;
}

int RecordingBridge::ShowLastOrder() {
  auto answer = Prompt("lastorder", [](const std::string& a) { return a == "taken" || a == "closed"; });
  return answer && *answer == "taken" ? 0 : kErrGeneral;
}

int RecordingBridge::Search_Plu_Desc(uint8_t plu[9]) {
  auto answer = Prompt("plusearch", PluDigits);
  if (!answer) return kErrCancelled;
  PluCode(*answer, plu);
  return 0;
}

int RecordingBridge::GetSideGrpPluCode(uint8_t plu[9]) {
  auto answer = Prompt("sideplu", PluDigits);
  if (!answer) return -1;
  PluCode(*answer, plu);
  return 0;
}

int RecordingBridge::ResetMemAlloc() {
  auto answer = Prompt("memalloc", [](const std::string& a) { return a == "yes" || a == "no"; });
  return answer && *answer == "yes" ? 0 : kErrCancelled;
}

// ---- Recording ----

void RecordingBridge::DspNotification(remote_global*, const char* text) {
  {
    std::lock_guard lock(mu_);
    // Kept with its trailing blanks; only the output line is trimmed.
    notification_ = text;
  }
  Emit("note " + TrimRight(text));
}

void RecordingBridge::DispRegErr(remote_global*, int code, const char* text) {
  // Without a text only the code is reported and the last notification stays in place.
  if (text == nullptr) {
    Emit("err " + std::to_string(code));
    return;
  }
  {
    std::lock_guard lock(mu_);
    notification_ = text;
  }
  Emit("err " + std::to_string(code) + " " + TrimRight(text));
}

void RecordingBridge::DispErr(remote_global*, int code, const char*, const char* text) {
  Emit("errbox " + std::to_string(code) + " " + OneLine(text));
}

void RecordingBridge::DspMessageBox(remote_global*, const char* title, const char* text, uint8_t) {
  Emit("box " + OneLine(title) + ": " + OneLine(text));
}

// ---- Main window and modes ----

int RecordingBridge::MainDlgHasFocus() {
  std::lock_guard lock(mu_);
  return focus_ ? 1 : 0;
}

int RecordingBridge::IsRegMode() {
  std::lock_guard lock(mu_);
  // Judged by the page, so void and off mode count as register mode too.
  return page_ == 0 ? 1 : 0;
}

int RecordingBridge::GetXZReportMode() {
  std::lock_guard lock(mu_);
  return requested_;
}

void RecordingBridge::ChangeMode(int mode) { ApplyMode(mode); }

void RecordingBridge::ChangeModePending() {
  int mode;
  {
    std::lock_guard lock(mu_);
    if (requested_ == applied_) return;
    // Copied out so that the lock is free again when ApplyMode takes it.
    mode = requested_;
  }
  ApplyMode(mode);
}

void RecordingBridge::SetModeCompTimer(int mode) { Emit("modewait " + ModeName(mode)); }

void RecordingBridge::SetRegModeOnly(remote_global*, uint8_t which) {
  std::lock_guard lock(mu_);
  pages_ = which;
}

void RecordingBridge::SetVoidModeTurnoff() {
  // The script's mode lock stands at REG as soon as the box asks for it.
  Emit("modewait REG");
  ApplyMode(kModeReg);
}

void RecordingBridge::ApplyMode(int mode) {
  {
    std::lock_guard lock(mu_);
    // Recorded before the early return, so requested and applied mode agree even when nothing else
    // happens.
    requested_ = mode;
    if (mode == applied_) return;
  }
  const int page = PageOf(mode);
  remote_global* ctx = GetECRpxgp();
  // The flags of the old mode are cleared on each real change. Off mode sets its own again below,
  // and void mode is left to EnterVoidMode.
  ctx->ubOffMode = 0;
  ctx->ubVoidMode = 0;
  ctx->ubVoidTimeSet = 0;
  int old_page;
  {
    std::lock_guard lock(mu_);
    // A code that is no mode also becomes the applied mode, but the page stays, so page_ never
    // receives -1.
    applied_ = mode;
    old_page = page_;
  }
  if (page < 0) return;  // no mode: nothing more
  if (mode == kModeOff) ctx->ubOffMode = 1;
  Emit("mode " + ModeName(mode));
  // The page comes first, so going from X to void shows page 0 before EnterVoidMode runs.
  if (page != old_page) ChangePage(page);
  if (mode == kModeVoid) EnterVoidMode(ctx);
}

void RecordingBridge::ChangePage(int page) {
  remote_global* ctx = GetECRpxgp();
  {
    std::lock_guard lock(mu_);
    page_ = page;
  }
  // A half-typed entry is dropped with the page change; count and text are reset together.
  ctx->ubEntryCnt = 0;
  ctx->acEntry[0] = '\0';
  TracePageChange(page);
  // Read before the calls below, which may change the state, so both branches judge the moment of
  // the page change.
  const bool idle = ctx->ubState <= ST_READY;
  Shell().SetPageShown(uint8_t(page));
  if (page == 0) {
    if (ctx->swEmpNo == 0) {
      char text[kErrTextLen + 1];
      ErrorText(ctx, kErrSignOnRequired, text, sizeof text);
      ::DspNotification(ctx, text);
    }
    EnterRegPage(ctx, idle);
  } else if (idle) {
    LeaveRegPageIdle(ctx);
  }
}

// ---- Register area ----

void RecordingBridge::RegMainClear(remote_global*) {
  {
    std::lock_guard lock(mu_);
    sale_.clear();
    // -1 means that no row is selected.
    focused_ = -1;
  }
  Emit("clear");
}

void RecordingBridge::DisplayRegLines(remote_global*, int line, const char* text) {
  const int i = line == 1 ? 0 : 1;
  {
    std::lock_guard lock(mu_);
    reg_line_[i] = text;
  }
  Emit((i == 0 ? "line1" : "line2") + std::string(" ") + TrimRight(text));
}

void RecordingBridge::ShowRegNumericIn(remote_global*, const char* line) {
  {
    std::lock_guard lock(mu_);
    // The number being typed takes the place of the second register line.
    reg_line_[1] = line;
  }
  Emit("entry " + Trim(line));
}

void RecordingBridge::MngDisplayRegString(remote_global*, int line, const char* text, uint8_t attr) {
  int row;
  {
    std::lock_guard lock(mu_);
    if (line == -1) {
      // A new row needs a text; without one nothing is added.
      if (text == nullptr) return;
      sale_.emplace_back(text);
      row = int(sale_.size()) - 1;
    } else {
      // A line past the end of the list does not exist: nothing changes.
      if (line < 0 || line >= int(sale_.size())) return;
      // A null text leaves the row's content alone, so the call can just move the selection and
      // then prints nothing.
      if (text) sale_[size_t(line)] = text;
      row = line;
    }
    if (attr != kSaleAttrKeepSelection) focused_ = row;
  }
  if (text) Emit("row " + std::to_string(row) + " " + TrimRight(text));
}

void RecordingBridge::RemoveRegItem(remote_global*, int line) {
  {
    std::lock_guard lock(mu_);
    if (line < 0 || line >= int(sale_.size())) return;
    sale_.erase(sale_.begin() + line);
    // The selection keeps its index unless that falls past the end: with three rows and row 2
    // selected, a removal gives 1. Removing the last remaining row gives -1.
    focused_ = std::min(focused_, int(sale_.size()) - 1);
  }
  Emit("rowdel " + std::to_string(line));
}

int RecordingBridge::GetCount() {
  std::lock_guard lock(mu_);
  return int(sale_.size());
}

int RecordingBridge::GetListMsg(int line, char* buf, size_t size) {
  std::lock_guard lock(mu_);
  if (line < 0 || line >= int(sale_.size())) return -1;
  CopyOut(buf, size, sale_[size_t(line)]);
  return 0;
}

int RecordingBridge::GetFocusedItem() {
  std::lock_guard lock(mu_);
  return focused_;
}

void RecordingBridge::SetFocusedItem(int line) {
  std::lock_guard lock(mu_);
  // Moves the selection without an output line, whereas SetSelectedItem also reports the cursor. A
  // row outside the list is ignored.
  if (line >= 0 && line < int(sale_.size())) focused_ = line;
}

void RecordingBridge::SetSelectedItem(int line, int) {
  {
    std::lock_guard lock(mu_);
    if (line < 0 || line >= int(sale_.size())) return;
    focused_ = line;
  }
  Emit("cursor " + std::to_string(line));
}

void RecordingBridge::EnablePaidDisplay(remote_global*) { Emit("paid"); }

void RecordingBridge::DoDoneProcess(remote_global* ctx) {
  Emit("done");
  RunDone(ctx);
}

void RecordingBridge::ProcessDoneKey(remote_global* ctx) {
  Emit("done");
  RunDone(ctx);
}

// ---- Touch keys, keys, data and timers ----

void RecordingBridge::SetMainKeyDesc(remote_global*, int list) {
  {
    std::lock_guard lock(mu_);
    keys_ = list;
  }
  Emit("keys " + std::to_string(list));
}

void RecordingBridge::RedrawFuncList(remote_global*, uint16_t list, uint8_t mode) {
  // Mode 1 reports a lock with its list and mode 2 its end; other modes print nothing.
  if (mode == 1) Emit("keylock " + std::to_string(list));
  else if (mode == 2) Emit("keylock off");
}

void RecordingBridge::SendKeyEvent(int key) { Emit("sendkey " + std::to_string(key)); }

void RecordingBridge::SetObrData(remote_global*, char* data) { Emit("scan " + std::string(data)); }

void RecordingBridge::SendMemAllocClose(long code) { Emit("memalloc " + std::to_string(code)); }
void RecordingBridge::DoChangeSaleArea(uint8_t area) { Emit("salearea " + std::to_string(area)); }

void RecordingBridge::RunDallasComp() {
  {
    std::lock_guard lock(mu_);
    // The pending mark keeps a second request from starting the timer again.
    if (std::exchange(timer_[int(MainTimer::kDallas)], true)) return;
  }
  Emit("timer dallas");
}

void RecordingBridge::SetMainTimer() {
  {
    std::lock_guard lock(mu_);
    // Setting it again while it is pending changes nothing but prints the line once more, unlike
    // RunDallasComp.
    timer_[int(MainTimer::kHandOff)] = true;
  }
  Emit("timer handoff");
}

void RecordingBridge::DisconnectRegMainTimer() {
  std::lock_guard lock(mu_);
  // Stops the hand-off timer without an output line; DoSetMainTimer then returns 0.
  timer_[int(MainTimer::kHandOff)] = false;
}

int RecordingBridge::DoSetMainTimer() {
  std::lock_guard lock(mu_);
  return timer_[int(MainTimer::kHandOff)] ? 1 : 0;
}

void RecordingBridge::SetManPrtChkTimer() {
  {
    std::lock_guard lock(mu_);
    // Stays pending until TakeTimer collects it.
    timer_[int(MainTimer::kPrinterStatus)] = true;
  }
  Emit("timer printer");
}
