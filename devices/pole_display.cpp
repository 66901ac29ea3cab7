#include "devices/pole_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "devices/micom_ctl.h"
#include "devices/print.h"
#include "devices/serial_port.h"
#include "platform/clock.h"
#include "store/context.h"
#include "store/default_texts.h"
#include "store/options.h"
#include "store/record_files.h"

char aubPoleMsg[2 * kPoleLineSize] = {};
char aubRearMsg[2 * kPoleLineSize] = {};
uint8_t ubPoleSeq = 0;
uint8_t g_ubPoleDispCnt = 0;
uint8_t g_ubPoleDirection = 0;

const uint8_t aubCGFont[7][8] = {
    {0x07, 0x08, 0x1E, 0x08, 0x1E, 0x08, 0x07, 0x00},  // euro sign
    {0x0A, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00},  // o with diaeresis
    {0x01, 0x0E, 0x13, 0x15, 0x19, 0x0E, 0x10, 0x00},  // o with stroke
    {0x0A, 0x00, 0x00, 0x11, 0x11, 0x13, 0x0D, 0x00},  // u with diaeresis
    {0x00, 0x00, 0x12, 0x12, 0x12, 0x1E, 0x13, 0x10},  // micro sign
    {0x00, 0x0A, 0x05, 0x0F, 0x14, 0x14, 0x0F, 0x00},  // ae ligature
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // blank
};

// clang-format off
const uint8_t aubRearVfdConvTbl[128] = {
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 8x
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 9x
    0x20, 0x20, 0xCC, 0xB7, 0xC6, 0x5C, 0x20, 0x20, 0x20, 0x20, 0x20, 0xD7, 0x01, 0x20, 0x20, 0x20,  // Ax
    0x20, 0xB1, 0x20, 0x20, 0xD4, 0x05, 0x20, 0x20, 0x20, 0x20, 0x20, 0xD8, 0xE3, 0xE2, 0xE5, 0x8F,  // Bx
    0x20, 0x20, 0x20, 0x20, 0x99, 0x98, 0xAF, 0xC4, 0x91, 0x92, 0x90, 0x93, 0x20, 0x20, 0x20, 0x20,  // Cx
    0x20, 0xA6, 0x88, 0x89, 0x87, 0xCE, 0x02, 0x20, 0x03, 0x81, 0x82, 0x80, 0x83, 0x20, 0xF0, 0xC3,  // Dx
    0x9C, 0x9D, 0x9B, 0xCD, 0x9E, 0x9A, 0x06, 0xC4, 0x95, 0x96, 0x94, 0x97, 0xA2, 0xA3, 0xA1, 0xA4,  // Ex
    0x8E, 0xA7, 0x8C, 0x8D, 0x8B, 0xCF, 0x8E, 0x20, 0xC0, 0x85, 0x86, 0x84, 0x04, 0x20, 0xF0, 0xCA,  // Fx
};
// clang-format on

namespace {

constexpr int kTextMax = 40;     // characters read of each text
constexpr int kRearCols = 16;
constexpr int kRearStrMax = 49;  // characters rearDspStr writes of a text
constexpr int kUserMsgRec = 289, kUserMsgMax = 25;
constexpr int kIdleNone = 0, kIdleTime = 2;
constexpr int kScrollRight = 1, kScrollBoth = 2;  // 0 and 3 scroll left
constexpr int kDateDdmmyy = 1, kDateYymmdd = 2;

// DispPole runs in the GUI task, the handheld task and the screen saver's
// timer: one message at a time keeps the line buffers, ubPoleSeq and the
// bytes on a port whole.
std::mutex g_mu;
// The display lines as last written, for RearDisplayShown and
// PoleDisplayShown (under g_mu); the rear display takes nothing in OFF mode.
std::string g_rearShown[2];
std::string g_poleShown[2];

// Keeps a line as shown; a window that draws the displays hears of a change.
void Shown(std::string& line, std::string text) {
  // An unchanged line raises no notice. The notice goes out with g_mu held, so a listener must not
  // call RearDisplayShown or PoleDisplayShown from inside it on the same thread.
  if (line == text) return;
  line = std::move(text);
  MicomShownChanged();
}

// Reads at most `max` bytes, so a field filled to its end without a terminator is fine; null gives
// an empty string.
std::string Cut(const char* text, size_t max) { return text ? std::string(text, strnlen(text, max)) : std::string(); }

// Pads only: a text longer than `width` comes back whole, so a caller that needs an exact width
// cuts it itself. LeftAlign both pads and cuts.
std::string RightAlign(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string LeftAlign(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

std::string NoLeadingSpaces(const std::string& s) {
  const size_t at = s.find_first_not_of(' ');
  return at == std::string::npos ? std::string() : s.substr(at);
}

// A one-character label followed by a value: "T    5.00".
bool IsLabel(const std::string& s) { return s.size() >= 2 && s[0] != ' ' && s[1] == ' '; }

// Clears the rest of the field, so nothing of a longer earlier text remains and a terminator is
// always there. `size` must be at least 1, or size - 1 wraps.
void Keep(char* dst, size_t size, const std::string& s) {
  const size_t n = std::min(s.size(), size - 1);
  std::memcpy(dst, s.data(), n);
  std::memset(dst + n, 0, size - n);
}

uint8_t PlainByte(uint8_t c) {
  if (c == 0x14 || c == 0xAC) return ' ';
  if (c == 0xA3) return 0x9C;
  return c >= 0x80 ? conv_ch(c, 0) : c;
}

uint8_t NormalByte(uint8_t c) {
  if (c == 0x14) return ' ';
  if (c == 0xA3) return 0x9C;
  if (c == 0xAC) return 0xD5;
  return c;
}

// Runs over whole forms, control sequences included. These pass unchanged because their bytes are
// all below 0x80 and none is 0x14; a new sequence must keep to that.
std::string Convert(std::string s, uint8_t (*by)(uint8_t)) {
  for (char& c : s) c = char(by(uint8_t(c)));
  return s;
}

// The conversion is one byte for one, so the result has the length of `s`, and the terminator
// falls on the string's own.
std::string RearConv(const std::string& s) {
  std::string out(s.size(), '\0');
  ConvRearVFD(s.c_str(), out.data());
  return out;
}

// A decimal point takes no column on the narrow pole: the characters
// before it move one place right into the space before them; with no
// space before them the line gets one character shorter.
std::string DropPoint(std::string s) {
  // Only the first point is handled: "T    5.00" becomes "T     500", still 9 characters, while
  // "12.50" becomes "1250". A point at position 0 is taken apart because point - 1 would wrap and
  // search the whole string.
  const size_t point = s.find('.');
  if (point == std::string::npos) return s;
  s.erase(point, 1);
  const size_t space = point == 0 ? std::string::npos : s.rfind(' ', point - 1);
  if (space != std::string::npos) s.insert(space, 1, ' ');
  return s;
}

void WriteRear(remote_global* ctx, const std::string& out) { rearDspStr(ctx, 0, RearConv(out).c_str()); }

// One pole line in the layout of each type. All three are built once per message, so ubPoleSeq
// advances once however many pole ports there are.
struct PoleForms {
  std::string plain, icd, bronfel;
};

// `text` is already cut to `width`. The line ending goes by the length after the point is dropped,
// so a 10-character text with a point but no space counts as short and gets the line feed.
PoleForms PoleLine1(std::string text, size_t width) {
  PoleForms f;
  std::string p = width == 10 ? DropPoint(text) : text;
  f.plain = "\x1b\x40" + p + (p.size() >= width ? "\r" : "\n\r");
  ubPoleSeq = 1;
  f.icd = std::string("\x1b\x55\x1b\x45\x55\x30") + LeftAlign(text, 20);
  f.bronfel = std::string("\x1b\x40\x1f\x03\x0c\x0b\r") + text;
  return f;
}

PoleForms PoleLine2(const std::string& text, size_t width) {
  PoleForms f;
  const bool full = text.size() >= width;
  const char* end = full ? "\r" : "\n\r";
  if (IsLabel(text)) {
    // The label stays in the first column and its value goes to the right edge: at width 10 "T
    // 5.00" becomes "T", five spaces and "5.00".
    f.plain = std::string(ubPoleSeq == 0 ? "\n\r" : "") + text[0] + RightAlign(NoLeadingSpaces(text.substr(1)), width - 1) +
              end;
  } else if (ubPoleSeq == 1) {
    f.plain = RightAlign(text, width) + (width == 20 ? "\n\r" : end);
  } else {
    f.plain = "\n\r\n\r" + RightAlign(text, width) + end;
  }
  ubPoleSeq = 0;
  f.icd = std::string("\x1b\x44\x1b\x45\x44\x33") + text;
  f.bronfel = std::string("\x1f\x03\x1f\x42\x18\r") + RightAlign(text, 20);
  return f;
}

void Send(int port, const std::string& form) {
  // A pole that does not take the bytes leaves the sale alone.
  SerialWrite(port, reinterpret_cast<const uint8_t*>(form.data()), int(form.size()), 0);
}

int PoleWidth(int port) { return GetDeviceType(port) == kPoleWpole120 ? 10 : 20; }

// The caller holds g_mu. An empty text returns at once, so blanking a line takes a text of spaces.
void Show(remote_global* ctx, int kind, const char* text, const char* text2) {
  if (ctx == nullptr || ctx->ubPoleDispOff || text == nullptr || text[0] == '\0') return;
  // 150 to 153 become 22 to 25, and 128 and 129 become 0 and 1.
  if (kind >= 128) kind -= 128;
  const std::string t = Cut(text, kTextMax), t2 = Cut(text2, kTextMax);
  // The full texts, up to 40 characters, are remembered rather than the cut layout, so a later
  // repeat lays them out afresh for the display.
  if (kind == 0 || kind == 3) {
    Keep(ctx->acPole1[0], sizeof ctx->acPole1[0], t);
    Keep(ctx->acPole1[1], sizeof ctx->acPole1[1], t2);
  } else if (kind == 1 || kind == 4) {
    Keep(ctx->acPole2[0], sizeof ctx->acPole2[0], t);
    Keep(ctx->acPole2[1], sizeof ctx->acPole2[1], t2);
  }

  if (kind == 0 || kind == 23 || kind == 25) {
    Keep(aubRearMsg, kPoleLineSize, t);
    // Kept unconverted, so showing it again converts it once.
    const std::string out = "\x1b\x40" + LeftAlign(Cut(aubRearMsg, kPoleLineSize), kRearCols) + "\n";
    if (kind != 25) Keep(ctx->acRearOut1, sizeof ctx->acRearOut1, out);
    // The two bytes skipped are the ESC 0x40 lead, which is not part of the visible line.
    if (!ctx->ubOffMode) Shown(g_rearShown[0], out.substr(2, kRearCols));
    WriteRear(ctx, out);
  } else if (kind == 1 || kind == 22 || kind == 24) {
    Keep(aubRearMsg + kPoleLineSize, kPoleLineSize, t);
    const std::string s = Cut(aubRearMsg + kPoleLineSize, kPoleLineSize);
    std::string out;
    // A label is laid out as on the pole, here over 16 columns. Otherwise `text2` takes the place
    // of the text when there is one.
    if (IsLabel(s)) out = s[0] + RightAlign(NoLeadingSpaces(s.substr(1)), kRearCols - 1);
    else out = RightAlign(t2.empty() ? NoLeadingSpaces(s) : t2, kRearCols);
    // RightAlign does not cut, and a text may be longer than the line; the leftmost 16 characters
    // are kept.
    out.resize(kRearCols);
    if (kind != 24) Keep(ctx->acRearOut2, sizeof ctx->acRearOut2, out);
    if (!ctx->ubOffMode) Shown(g_rearShown[1], out);
    WriteRear(ctx, out);
  }
  if (kind == 22 || kind == 23) return;

  // The first pole port sets the width for the forms sent to all pole ports; without a pole the
  // message ends here.
  const int first = GetDevice(kDevPole, 0);
  if (first == 0) return;
  const size_t width = size_t(PoleWidth(first));
  const bool line1 = kind == 0 || kind == 3 || kind == 25;
  char* msg = aubPoleMsg + (line1 ? 0 : kPoleLineSize);
  Keep(msg, kPoleLineSize, t.substr(0, width));
  const std::string p = msg;
  const PoleForms f = line1 ? PoleLine1(p, width) : PoleLine2(p, width);
  // Repeats the layout of the forms without their control bytes, so a change to the layout in
  // PoleLine1 or PoleLine2 belongs here too.
  if (line1) Shown(g_poleShown[0], LeftAlign(width == 10 ? DropPoint(p) : p, width));
  else if (IsLabel(p)) Shown(g_poleShown[1], p[0] + RightAlign(NoLeadingSpaces(p.substr(1)), width - 1));
  else Shown(g_poleShown[1], RightAlign(p, width));
  for (int port = 1; port <= kSerialPorts; ++port) {
    uint8_t def[kPortRecSize];
    if (GetPortDef(port, def) != 1 || def[kPortKind] != kDevPole) continue;
    switch (def[kPortType]) {
      case kPoleEpson:
      case kPoleWpole120: Send(port, Convert(f.plain, PlainByte)); break;
      case kPoleIcd: Send(port, Convert(f.icd, NormalByte)); break;
      case kPoleBronfel: Send(port, Convert(f.bronfel, NormalByte)); break;
      default: break;  // the built-in pole takes nothing on the port
    }
  }
}

// The user message in a window of `width` columns at the next step of the
// scroller; the counter restarts once the message has left the window.
std::string ScrollStep(const std::string& msg, int width) {
  // With "HELLO" in 16 columns, a left scroll shows "H" in the last column at step 1 and has left
  // the window at step 21; a right scroll starts with "O" in the first column. The 8-bit counter
  // suffices, as the message has at most 25 characters and the window 20 columns.
  const int len = int(msg.size());
  const int step = ++g_ubPoleDispCnt;
  const int how = Opt(gen::kPoleMessageDirection);
  const bool left = how == kScrollBoth ? g_ubPoleDirection == 0 : how != kScrollRight;
  const int column = left ? width - step : step - len;
  std::string window(size_t(width), ' ');
  for (int i = 0; i < len; ++i)
    if (column + i >= 0 && column + i < width) window[size_t(column + i)] = msg[size_t(i)];
  // The test is >= because the rear and pole windows share the counter. For 5 characters the
  // 16-column window ends at 21 but the 20-column one at 25, so the rear call can meet step 22.
  if (step >= len + width) {
    g_ubPoleDispCnt = 0;
    if (how == kScrollBoth) g_ubPoleDirection ^= 1;
  }
  return window;
}

// A record that cannot be read gives an empty string, which callers treat as no message.
std::string DispMsg(int record, size_t max) {
  char rec[kRegDisMsgLen] = {};
  if (GetFileRec(F_DISP_MSG, uint16_t(record), 1, rec) != 1) return {};
  return Cut(rec, std::min(max, sizeof rec));
}

// The caller holds g_mu. Records 0 to 6 hold the weekday texts; a weekday out of range takes
// record 0.
void ShowTime(remote_global* ctx) {
  date_time now{};
  ClockRead(&now);
  const std::string day = DispMsg(now.weekday <= 6 ? now.weekday : 0, kRegDisMsgLen);
  int a = now.month, b = now.day, c = now.year;
  switch (Opt(print::kDatePrint)) {
    case kDateDdmmyy: a = now.day, b = now.month; break;
    case kDateYymmdd: a = now.year, b = now.month, c = now.day; break;
    default: break;
  }
  char line[64];
  std::snprintf(line, sizeof line, "%d-%d-%d %s", a, b, c, day.c_str());
  // 153 and 152 act as kinds 25 and 24, which leave the remembered texts alone, so the clock does
  // not replace what ClearRearDsp brings back. LeftAlign cuts a long day text at 16 columns.
  Show(ctx, 153, LeftAlign(line, kRearCols).c_str(), nullptr);
  std::snprintf(line, sizeof line, "%s %02d-%02d-%02d", now.hour < 12 ? "AM" : "PM", now.hour, now.minute,
                now.second);
  Show(ctx, 152, LeftAlign(line, kRearCols).c_str(), nullptr);
}

}  // namespace

// `dst` needs room for the text and its terminator. Convert a text once only: a backslash becomes
// 0xDA, which a second pass would look up in the table again.
int ConvRearVFD(const char* text, char* dst) {
  int n = 0;
  for (; text[n] != '\0'; ++n) {
    const uint8_t c = uint8_t(text[n]);
    dst[n] = char(c >= 0x80 ? aubRearVfdConvTbl[c - 0x80] : c == '\\' ? 0xDA : c);
  }
  dst[n] = '\0';
  return n;
}

int NormalizePole(char* text) {
  int n = 0;
  for (; text[n] != '\0'; ++n) text[n] = char(NormalByte(uint8_t(text[n])));
  return n;
}

// Meant for one pass: 0xA3 becomes 0x9C, which a second pass would hand to conv_ch.
int ConvPolePlain(char* text) {
  int n = 0;
  for (; text[n] != '\0'; ++n) text[n] = char(PlainByte(uint8_t(text[n])));
  return n;
}

// Returns copies taken under the lock, so both lines come from the same moment and stay valid
// afterwards.
DisplayLines RearDisplayShown() {
  std::lock_guard lock(g_mu);
  return {g_rearShown[0], g_rearShown[1], kRearCols};
}

// Only updates the record of what is shown; it sends nothing to the display.
void RearDisplayBlanked() {
  std::lock_guard lock(g_mu);
  Shown(g_rearShown[0], std::string(kRearCols, ' '));
  Shown(g_rearShown[1], std::string(kRearCols, ' '));
}

DisplayLines PoleDisplayShown() {
  const int port = GetDevice(kDevPole, 0);
  if (port == 0) return {};
  std::lock_guard lock(g_mu);
  return {g_poleShown[0], g_poleShown[1], PoleWidth(port)};
}

// Sends the bytes as they are, so the text must already be in the rear display's codes. It takes
// no lock, because Show calls it with g_mu held. The lead of modes 1 and 2 does not count towards
// the 49 characters.
void rearDspStr(remote_global* ctx, int mode, const char* text) {
  if (ctx == nullptr || ctx->ubOffMode || text == nullptr) return;
  static constexpr const char* kLead[] = {"", "\n", "\x1b\x40"};
  if (mode < 0 || mode > 2) return;
  const std::string out = kLead[mode] + Cut(text, kRearStrMax);
  MicomWrite(MicomDev::Spi2, reinterpret_cast<const uint8_t*>(out.data()), out.size());
}

// The locking entry to Show. g_mu is not recursive, so code that already holds it calls Show
// directly.
void DispPole(remote_global* ctx, int kind, const char* text, const char* text2) {
  std::lock_guard lock(g_mu);
  Show(ctx, kind, text, text2);
}

// Three command bytes and eight rows make the 11 bytes.
void SendCGRAMFont(int code, const uint8_t rows[8]) {
  uint8_t out[11] = {0x1D, 0x72, uint8_t(code)};
  std::memcpy(out + 3, rows, 8);
  MicomWrite(MicomDev::Spi2, out, sizeof out);
}

void SetCGRAM() {
  // Character codes start at 1, the font table at 0.
  for (int code = 1; code <= 7; ++code) SendCGRAMFont(code, aubCGFont[code - 1]);
  const std::string blank(kRearCols, ' ');
  remote_global* ctx = GetECRpxgp();
  DispPole(ctx, 25, blank.c_str(), nullptr);
  DispPole(ctx, 24, blank.c_str(), nullptr);
}

// Decided by the first pole port alone; later pole ports are not looked at.
int CheckPole() {
  for (int port = 1; port <= kSerialPorts; ++port) {
    uint8_t def[kPortRecSize];
    if (GetPortDef(port, def) != 1 || def[kPortKind] != kDevPole) continue;
    return def[kPortType] == kPoleBuiltin || def[kPortType] == kPoleWpole120 ? 1 : 0;
  }
  return 0;
}

void FillPole(remote_global* ctx, int kind) {
  const std::string blank(CheckPole() ? 10 : 16, ' ');
  DispPole(ctx, kind, blank.c_str(), blank.c_str());
}

// Takes g_mu once for the whole sequence, so no other task's message comes between the restored
// lines.
void ClearRearDsp(remote_global* ctx, int rear_only) {
  if (ctx == nullptr) return;
  std::lock_guard lock(g_mu);
  g_ubPoleDispCnt = 0;
  g_ubPoleDirection = 0;
  // Copies: showing them remembers them again.
  const std::string rear1 = Cut(ctx->acRearOut1, sizeof ctx->acRearOut1);
  const std::string rear2 = Cut(ctx->acRearOut2, sizeof ctx->acRearOut2);
  Show(ctx, 151, rear1.size() > 2 ? rear1.c_str() + 2 : "", nullptr);
  Show(ctx, 150, rear2.c_str(), nullptr);
  if (rear_only || Opt(gen::kPoleDisplayMessage) == kIdleNone) return;
  const std::string p1[2] = {Cut(ctx->acPole1[0], 41), Cut(ctx->acPole1[1], 41)};
  const std::string p2[2] = {Cut(ctx->acPole2[0], 41), Cut(ctx->acPole2[1], 41)};
  Show(ctx, 128, p1[0].c_str(), p1[1].empty() ? nullptr : p1[1].c_str());
  Show(ctx, 129, p2[0].c_str(), p2[1].empty() ? nullptr : p2[1].c_str());
}

// Each call draws one frame, so the caller's rate of calling sets the scroll speed. An empty or
// unreadable message leaves the displays as they are.
void ViewUsrMsgOnRearDsp(remote_global* ctx) {
  if (ctx == nullptr) return;
  const int idle = Opt(gen::kPoleDisplayMessage);
  if (idle == kIdleNone) return;
  std::lock_guard lock(g_mu);
  if (idle == kIdleTime) {
    ShowTime(ctx);
    return;
  }
  const std::string msg = DispMsg(kUserMsgRec, kUserMsgMax);
  if (msg.empty()) return;
  Show(ctx, 151, ScrollStep(msg, kRearCols).c_str(), nullptr);
  if (const int port = GetDevice(kDevPole, 0); port != 0)
    Show(ctx, 153, ScrollStep(msg, PoleWidth(port)).c_str(), nullptr);
}

void ViewTimeOnRearDsp() {}
