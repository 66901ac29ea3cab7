// The frame of every receipt, journal part and printout: header and
// trailer, the consecutive number and its printed form, and the small
// blocks around the item lines that need nothing of the sale's items.
#include "engine/paper/receipt_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/print.h"
#include "engine/paper/journal_lines.h"
#include "engine/paper/mark_lines.h"
#include "engine/paper/paid_tail.h"
#include "engine/paper/print_text.h"
#include "platform/clock.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"

namespace {

constexpr int kWidth = 40;
constexpr int kFcGuestNo = 56;
constexpr int kFcTable1 = 219;  // TABLE 1; TABLE 2..4 follow

// Display texts.
constexpr int kTxtDate = 13, kTxtTime = 14, kTxtNo = 15, kTxtReg = 19, kTxtEmployee = 133, kTxtTransVoid = 144;

// Logo message: the justification byte, then five preamble and five
// postamble lines.
constexpr int kLogoLines = 5;
// One byte plus ten lines of 40, 401 bytes; the postamble lines start at offset 201.
constexpr int kLogoMsgSize = 1 + 2 * kLogoLines * kWidth;

constexpr uint32_t kConsMod = kConsNoMax + 1;

// Scrambler: bit i of the low 19 bits moves to sl_table[i].
constexpr uint32_t kLow19 = (1u << 19) - 1;
constexpr uint32_t sl_table[19] = {
    1u << 7,  1u << 13, 1u << 2,  1u << 17, 1u << 10, 1u << 0,  1u << 15, 1u << 5,  1u << 11, 1u << 18,
    1u << 3,  1u << 8,  1u << 16, 1u << 1,  1u << 12, 1u << 6,  1u << 14, 1u << 4,  1u << 9,
};
// Evaluated at compile time: each entry must be a single bit not seen before, and together they
// must cover all 19. A repeated bit would let two receipt numbers scramble to the same value.
constexpr bool IsBitPermutation() {
  uint32_t all = 0;
  for (uint32_t bit : sl_table) {
    if (bit == 0 || (bit & (bit - 1)) || (bit & all)) return false;
    all |= bit;
  }
  return all == kLow19;
}
static_assert(IsBitPermutation(), "sl_table must move every low bit to a distinct low bit");
constexpr uint32_t kShuffAdd = 370541;
// Digit i (most significant first) of the printed number is digit
// kDigitOrder[i] of the sum.
constexpr int kDigitOrder[6] = {3, 0, 5, 1, 4, 2};

// Display text n, at most `width` characters.
std::string DispText(int n, int width) {
  char text[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, n, text);
  return std::string(text, strnlen(text, size_t(width)));
}

// A 40-column line of blanks and its terminator.
struct PrintLine {
  char text[kWidth + 1];
  PrintLine() {
    std::memset(text, ' ', kWidth);
    text[kWidth] = '\0';
  }
  void Put(int col, std::string_view s) {
    // A column outside the line is ignored and longer text is clipped at column 40, so the
    // terminator is never overwritten.
    if (col < 0 || col >= kWidth) return;
    std::memcpy(text + col, s.data(), std::min(s.size(), size_t(kWidth - col)));
  }
  // `right` ends at the last column; what is left of it is cut when the two
  // do not fit with a blank between them.
  void PutRight(const char* right) {
    char left[kWidth + 1];
    // MkRLMsg needs the left text without its trailing blanks, or the padding would count as text
    // and leave no room. It writes 40 characters and no terminator; the one set by the constructor
    // stays in place.
    std::memcpy(left, text, sizeof left);
    int n = kWidth;
    while (n > 0 && left[n - 1] == ' ') --n;
    left[n] = '\0';
    MkRLMsg(left, right, text, kWidth);
  }
};

// Only training mode can suppress output here. Kind 0 follows the receipt option, any other kind
// the journal option.
bool TrainingSkips(const remote_global* ctx, int kind) {
  if (!ctx->ubTrainMode) return false;
  return kind == 0 ? !Opt(train::kPrintReceipts) : !Opt(train::kPrintJournals);
}

int Print(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int kind) {
  return PrnFilter(ctx, dest, text, counter, kLineNormal, 0, kind);
}

int PrintBitmap(remote_global* ctx, uint8_t dest, uint16_t* counter, uint8_t image) {
  // The image number travels as a one-character text, so 0 would be an empty string; PrnBitmaps
  // skips such slots.
  const char text[2] = {char(image), '\0'};
  return MakePrtline(ctx, dest, text, counter, kLineBitmap);
}

// Logo message lines first..first+4, each justified as the message says.
int PrintLogoLines(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind, int first) {
  uint8_t rec[kLogoMsgSize];
  // A logo message that cannot be read prints nothing and is no error, so the receipt goes on.
  if (GetFileRec(F_LOGO_MSG, 0, 1, rec) < 0) return 0;
  // Bits 1 and 2 hold the justification: 1 is left, 2 is right, and both 0 and 3 centre the lines.
  const int just = (rec[0] >> 1) & 0x03;
  const int align = just == 1 ? kJustLeft : just == 2 ? kJustRight : kJustCentre;
  for (int i = first; i < first + kLogoLines; ++i) {
    const char* src = reinterpret_cast<const char*>(rec + 1 + i * kWidth);
    if (src[0] == '\0') continue;
    char line[kWidth + 1];
    StringJustify(src, kWidth, line, sizeof line, align);
    if (int rc = Print(ctx, dest, line, counter, kind); rc < 0) return rc;
  }
  return 0;
}

func_key ReadKey(int code) {
  func_key key{};
  // Codes start at 1 and records at 0. A code out of range yields a zeroed key, while a failed
  // read yields the built-in one.
  if (code < 1 || code > kFuncKeyCount) return key;
  if (GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &key) < 0) key = FuncKeyConst(code);
  return key;
}

// A line kept with the recalled paid order (at `at` of its saved data); null
// outside PaidRecall or when none was kept.
const uint8_t* PaidRecallTail(const remote_global* ctx, int at) {
  if (ctx == nullptr || ctx->ubState != ST_PAIDRECALL || ctx->pubPaidLines == nullptr) return nullptr;
  // pubPaidLines points at the item lines, while the offsets count from the start of the record,
  // so the lines' own offset is taken off first. A zero first byte means no line was kept.
  const uint8_t* p = ctx->pubPaidLines - kPaidTailLines + at;
  return p[0] != 0 ? p : nullptr;
}

// Builds the trailer line; 0, or the error of the employee name.
int MakeTrailer(remote_global* ctx, PrintLine& line) {
  // Fixed columns: the number label at 0, six digits at 3, the register label at 10, its number at
  // 14 and the employee at 17. The time goes in last because PutRight may cut what stands before
  // it.
  if (Opt(print::kRcptConsecutiveNo)) {
    line.Put(0, DispText(kTxtNo, 3));
    char number[16];
    std::snprintf(number, sizeof number, "%06lu", static_cast<unsigned long>(Shuff(GetConsNo(ctx))));
    line.Put(3, number);
  }
  line.Put(10, DispText(kTxtReg, 3));
  char reg[16];
  std::snprintf(reg, sizeof reg, "%02d", GetRegNum());
  line.Put(14, reg);
  if (Opt(print::kRcptEmployeeName) && !ctx->ubNoTrailer) {
    // The current employee comes first, then the previous one; with neither, GetEmpDesc gives an
    // empty name for 0.
    const int emp = ctx->swEmpNo > 0 ? ctx->swEmpNo : ctx->swPrevEmpNo > 0 ? ctx->swPrevEmpNo : 0;
    char name[kEmpDescSize];
    if (int rc = GetEmpDesc(emp, name); rc < 0) return rc;
    line.Put(17, name);
  }
  char time[kWidth + 1];
  MakeReceiptTimeMsg(ctx, time);
  // A 12-character time takes columns 28 to 39 and cuts the left part to 27, so a 12-character
  // name starting at column 17 keeps its first 10 characters.
  if (time[0]) line.PutRight(time);
  // A recalled paid order keeps the trailer it was paid with.
  if (const uint8_t* kept = PaidRecallTail(ctx, kPaidTailTrailer)) std::memcpy(line.text, kept, kPaidLineLen);
  return 0;
}

// Serves both forms of PrnPostamble. In return mode counter is null, so nothing may print before
// the early return; out is written in that mode only.
int Postamble(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind, char* out) {
  const bool ret = kind == kPrnReturnLine;
  if (!ret && TrainingSkips(ctx, kind)) return 0;
  const int device = kind == 0 ? 1 : kind;
  // Its destructor restores the states on each return below, including the error returns.
  PrnStateHold hold(ctx);
  if (!ret && !ctx->ubNoTrailer) {
    if (int rc = PrintWasteMark(ctx, dest, counter, device, kLineNormal, 0); rc < 0) return rc;
  }
  PrintLine line;
  if (int rc = MakeTrailer(ctx, line); rc < 0) return rc;
  if (ret) {
    std::memcpy(out, line.text, sizeof line.text);
    return 0;
  }
  if (kind == 5) ctx->ulTransKind |= kTransKindTrailer;
  // ubNoTrailer drops the waste mark and the trailer line; a receipt still gets its logo lines and
  // bitmap.
  if (!ctx->ubNoTrailer) {
    if (int rc = Print(ctx, dest, line.text, counter, kind); rc < 0) return rc;
  }
  if (kind == 0 && Opt(print::kRcptPreamble)) {
    if (int rc = PrnLfeed(ctx, int(OptBcdValue(print::kLinesBeforePostamble)), dest, counter); rc < 0) return rc;
    if (int rc = PrintLogoLines(ctx, dest, counter, kind, kLogoLines); rc < 0) return rc;
  }
  if (kind == 0) {
    const long image = OptBcdValue(print::kPostLogoReceipt);
    if (image > 0) {
      if (int rc = PrintBitmap(ctx, dest, counter, uint8_t(image)); rc < 0) return rc;
    }
  }
  // Reached only when the whole trailer succeeded. Clearing the flag lets the next loose journal
  // line print a header again, and the raised count stops IncConsNo from advancing the number
  // until it is back at zero.
  ctx->ubJournalHead = 0;
  ++ctx->uwPrnLineCnt;
  return 0;
}

}  // namespace

PrnStateHold::PrnStateHold(remote_global* ctx) : ctx_(ctx), prn_(ctx->ubPrnState), rep_(ctx->ubRepState) {
  ctx->ubPrnState = 0;
  ctx->ubRepState = 0;
}

PrnStateHold::~PrnStateHold() {
  ctx_->ubPrnState = prn_;
  ctx_->ubRepState = rep_;
}

// Both contexts advance the one number: the caller's power-fail bracket
// also serialises the read and the write.
void StoreConsNo(PowerFailGuard& guard, uint32_t n) {
  // Stored low byte first whatever the host's byte order: 123456 (0x1E240) becomes 40 E2 01 00.
  const uint8_t le[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
  guard.write(pxData + sysvar::kConsNo, le, sizeof le);
}

// ---- Consecutive number ----

void IncConsNo(remote_global* ctx) {
  if (ctx->uwPrnLineCnt != 0 || pxData == nullptr) return;
  // Taken before the number is read, so that no other context can read the same value between this
  // read and the write.
  PowerFailGuard guard;
  uint32_t n = (GetPgmU32(sysvar::kConsNo) + 1) % kConsMod;
  // 999999 + 1 wraps to 0, which is not a valid receipt number, so 1 follows.
  if (n == 0) n = 1;
  StoreConsNo(guard, n);
  ctx->ubClkBufWritten = 0;
}

uint32_t Shuff1(uint32_t n) {
  n %= kConsMod;
  // The permutation moves numbers of 2^19 and above within [2^19, 2^20);
  // walking its cycle until the number is back in range keeps it one-to-one
  // on 0..999999.
  do {
    // Bit 19 stays where it is, so a number below 2^19 stays below it and needs one pass. For
    // example, 1 has only bit 0 set and becomes 1 << 7 = 128.
    uint32_t out = n & ~kLow19;
    for (int i = 0; i < 19; ++i)
      if (n & (1u << i)) out |= sl_table[i];
    n = out;
  } while (n >= kConsMod);
  return n;
}

uint32_t Shuff2(uint32_t n) {
  // For n = 1 the sum is 370542; taking its digits 3, 0, 5, 1, 4, 2, counted from 0 at the left,
  // gives 532740. Both steps can be undone, so distinct inputs keep distinct results.
  uint32_t sum = (n % kConsMod + kShuffAdd) % kConsMod;
  int digit[6];
  for (int i = 5; i >= 0; --i) {
    digit[i] = int(sum % 10);
    sum /= 10;
  }
  uint32_t out = 0;
  for (int i = 0; i < 6; ++i) out = out * 10 + uint32_t(digit[kDigitOrder[i]]);
  return out;
}

uint32_t Shuff(uint32_t n) {
  // With the option off n comes back as it is, without the reduction modulo 1000000.
  if (!Opt(print::kRandomTransNo)) return n;
  n %= kConsMod;
  if (n == 0) return 0;
  // 0 is never printed for a real number: its image is skipped along the cycle.
  uint32_t x = n;
  // Receipt 1 goes through 128 and 370669 to print as 639760. The one number whose image is 0,
  // 629459 on entry to Shuff2, takes the image of 0 instead, 531740. No other number uses that,
  // because 0 itself returned above, so two passes are the most.
  do x = Shuff2(Shuff1(x));
  while (x == 0);
  return x;
}

// ---- Date and time texts ----

void MakeReceiptDateMsg(remote_global* ctx, char* line, int withTime, const date_time* when) {
  // A kept line wins over both when and withTime, so a recalled order shows its original date.
  if (const uint8_t* kept = PaidRecallTail(ctx, kPaidTailDate)) {
    std::memcpy(line, kept, kPaidLineLen);
    line[kPaidLineLen] = '\0';
    return;
  }
  date_time now{};
  if (when == nullptr) {
    ClockRead(&now);
    when = &now;
  }
  PrintLine out;
  out.Put(0, DispText(kTxtDate, 6));
  const char* gap = withTime ? "  " : "";
  char date[32];
  switch (Opt(print::kDatePrint)) {
    case 1:
      std::snprintf(date, sizeof date, "%02d/%02d/%04d%s", when->day, when->month, when->year, gap);
      break;
    case 2:
      std::snprintf(date, sizeof date, "%04d/%02d/%02d%s", when->year, when->month, when->day, gap);
      break;
    default:
      std::snprintf(date, sizeof date, "%02d/%02d/%04d%s", when->month, when->day, when->year, gap);
      break;
  }
  // With the time, the date starts at column 6; its ten characters and the two-blank gap put the
  // time at column 18. Without it, the date moves to column 15.
  const int col = withTime ? 6 : 15;
  out.Put(col, date);
  if (withTime) {
    char time[kTimeMsgSize];
    MakeTimeMessage(when, time, kWidth, 3);
    out.Put(col + int(std::strlen(date)), time);
  }
  // Display texts 0 to 6 serve as the weekday names, cut to three characters at the right edge. A
  // larger weekday prints none.
  if (when->weekday <= 6) out.PutRight(DispText(when->weekday, 3).c_str());
  std::memcpy(line, out.text, sizeof out.text);
}

void MakeReceiptTimeMsg(remote_global*, char* text, const date_time* when) {
  text[0] = '\0';
  // The empty text tells MakeTrailer to leave the right side of the trailer alone.
  if (!Opt(print::kRcptTime)) return;
  date_time now{};
  if (when == nullptr) {
    ClockRead(&now);
    when = &now;
  }
  std::snprintf(text, kWidth + 1, "%s %02d:%02d", DispText(kTxtTime, 6).c_str(), when->hour, when->minute);
}

// ---- Header and trailer ----

int PrnPreamble(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind) {
  bool report = false;
  if (*counter >= kReportCounterBase) {
    *counter = uint16_t(*counter - kReportCounterBase);
    // The report mark is taken off before the training check, so the caller's counter is a plain
    // line count even when nothing prints: 30002 becomes 2.
    report = true;
  }
  if (TrainingSkips(ctx, kind)) return 0;
  PrnStateHold hold(ctx);
  // Bitmap, logo lines and their feed belong to receipts only; the other kinds start at the date
  // line.
  if (kind == 0) {
    const long image = OptBcdValue(print::kPreLogoReceipt);
    if (image > 0) {
      if (int rc = PrintBitmap(ctx, dest, counter, uint8_t(image)); rc < 0) return rc;
    }
    if (Opt(print::kRcptPreamble)) {
      if (int rc = PrintLogoLines(ctx, dest, counter, kind, 0); rc < 0) return rc;
      if (int rc = PrnLfeed(ctx, int(OptBcdValue(print::kLinesAfterPreamble)), dest, counter); rc < 0) return rc;
    }
  }
  if (Opt(print::kRcptDate)) {
    char line[kWidth + 1];
    MakeReceiptDateMsg(ctx, line, report && Opt(rptprt::kPrintTimeOnReports));
    if (int rc = Print(ctx, dest, line, counter, kind); rc < 0) return rc;
  }
  const int device = kind == 0 ? 1 : kind;
  if (int rc = PrintTrainMark(ctx, dest, counter, device, kLineNormal, 0); rc < 0) return rc;
  return PrintWasteMark(ctx, dest, counter, device, kLineNormal, 0);
}

int PrnPostamble(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind) {
  char unused[kWidth + 1];
  return Postamble(ctx, dest, counter, kind, unused);
}

int PrnPostamble(remote_global* ctx, uint8_t dest, char* line, int) {
  // The null counter is allowed because return mode leaves before anything is printed.
  return Postamble(ctx, dest, nullptr, kPrnReturnLine, line);
}

int PrnLfeed(remote_global* ctx, int n, uint8_t dest, uint16_t* counter) {
  if (n <= 0) return 0;
  if (n == 1) return MakePrtline(ctx, dest, " ", counter, kLineNormal);
  // The count byte carries n - 1, so 5 lines send 4. As n is at least 2 here and the count stops
  // at 255, the byte is never 0, which would end the string early.
  const char feed[3] = {char(kPcFeed), char(std::min(n - 1, 255)), '\0'};
  return MakePrtline(ctx, dest, feed, counter, kLineNormal);
}

void NullCheck(char* text, int n) {
  // Goes on past the first NUL, so bytes stored behind it become visible text. The buffer needs n
  // + 1 bytes.
  for (int i = 0; i < n; ++i)
    if (text[i] == '\0') text[i] = ' ';
  text[n] = '\0';
}

int GetEmpDesc(int employee, char* text) {
  // Cleared first, so text is a valid empty string on the error returns too.
  text[0] = '\0';
  if (employee == 0) return 0;
  if (employee < 0 || employee > 0xFFFF) return kErrRangeOver;
  cashier_rec rec{};
  if (int rc = GetFileRec(F_CASHIER, uint16_t(employee - 1), 1, &rec); rc < 0) return rc;
  if (rec.acName[0] != '\0') {
    // A name that fills its field has no terminator, so its length is bounded by the field.
    const size_t n = strnlen(rec.acName, sizeof rec.acName);
    std::memcpy(text, rec.acName, n);
    text[n] = '\0';
    return int(n);
  }
  return std::snprintf(text, kEmpDescSize, "%s#%03d", DispText(kTxtEmployee, 8).c_str(), employee);
}

// ---- Small blocks ----

int PrnVoidLogo(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind) {
  // A recalled paid order gets no void mark, even in void mode.
  if (!ctx->ubVoidMode || ctx->ubState == ST_PAIDRECALL) return 0;
  char text[kWidth + 8];
  std::snprintf(text, sizeof text, "** %s **", DispText(kTxtTransVoid, 13).c_str());
  char line[kWidth + 1];
  StringJustify(text, kWidth, line, sizeof line, kJustCentre);
  return Print(ctx, dest, line, counter, kind);
}

int PrnTableNo(remote_global* ctx, uint32_t table, int key, uint8_t dest, uint16_t* counter, int kind) {
  if (table == 0) return 0;
  char number[16];
  std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(table));
  PrintLine line;
  // The key name stands left and the number right; a long name is cut, the number stays whole.
  MkRLMsg(ReadFuncKeyName(key, NameFallback::kDefaultKey).c_str(), number, line.text, kWidth);
  return Print(ctx, dest, line.text, counter, kind);
}

uint32_t SaleTableNo(const remote_global* ctx) {
  uint32_t n = 0;
  // Each byte adds two decimal digits: 0x12 and 0x34 give 12, then 12 * 100 + 34 = 1234.
  for (const uint8_t b : ctx->aubTableNo) n = n * 100 + (b >> 4) * 10 + (b & 0x0F);
  return n;
}

int PrnSaleTableNo(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind) {
  // The low two bits of the check track choose among keys 219 to 222.
  return PrnTableNo(ctx, SaleTableNo(ctx), kFcTable1 + (ctx->ubCheckTrack & 0x03), dest, counter, kind);
}

int PrnGuestNo(remote_global* ctx, uint32_t guests, uint8_t dest, uint16_t* counter, int kind) {
  // Needs both a guest count and the print option of the guest key.
  if (guests == 0 || !FkOn(ReadKey(kFcGuestNo), fk::guest::kPrintOnReceipt)) return 0;
  char number[16];
  std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(guests));
  PrintLine line;
  MkRLMsg(ReadFuncKeyName(kFcGuestNo, NameFallback::kDefaultKey).c_str(), number, line.text, kWidth);
  return Print(ctx, dest, line.text, counter, kind);
}

int PrnBitmaps(remote_global* ctx, uint8_t dest, uint16_t* counter) {
  if (pxData == nullptr) return 0;
  for (uint32_t slot = 0; slot < 99; ++slot) {
    const uint8_t image = pxData[sysvar::kBitmapPrintList + slot];
    // An empty slot does not end the list; later slots are still printed, until one fails.
    if (image == 0) continue;
    if (int rc = PrintBitmap(ctx, dest, counter, image); rc < 0) return rc;
  }
  return 0;
}

