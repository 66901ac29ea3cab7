/*
 * Prints programmed settings from the record files as 40-column lines. The P_SCAN entries hand a
 * PScanPrt body to RunListing, which supplies the context, route and pass; the body then gives
 * ListOnPrinters a lambda that does the printing. The lambdas go through small printers, one for
 * each kind of record, which read a record into a local buffer, turn its fields into text and
 * write lines. No state is kept between passes, so the records are read again for each one.
 * Captions and layouts come largely from tables, and some captions are themselves format strings.
 */
#include "reports/listings/tax_msg_time_listings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/sale/tax.h"
#include "optmodel/tax_table_texts.h"
#include "optmodel/pmix_texts.h"
#include "optmodel/option_value.h"
#include "reports/listings/listing_frame.h"
#include "reports/listings/pgm_helpers.h"
#include "reports/listings/scan_entries.h"
#include "optmodel/msg_tables.h"
#include "optmodel/tax_texts.h"
#include "optmodel/time_texts.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

constexpr const char* apubSimpleYesNo[] = {"N", "Y"};
const char* YesNo(bool on) { return apubSimpleYesNo[on ? 1 : 0]; }

// Text of a fixed field up to its first NUL.
std::string FieldText(const uint8_t* field, int width) {
  // The width bounds the scan because a completely filled field has no NUL to stop at.
  int n = 0;
  while (n < width && field[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(field), size_t(n));
}

std::string Digits(const uint8_t* field, int digits) {
  // Must hold the digits and the terminating NUL; the callers here ask for at most 5 digits.
  char text[24];
  Bcd2Str(text, field, digits);
  return text;
}

// A system descriptor text as it is programmed.
std::string DescText(int n) {
  char text[kDescriptorSize] = {};
  // A descriptor that cannot be read becomes an empty text, so the listing goes on with a blank
  // caption.
  if (GetDescriptors(kTblDesc, n, text) < 0) text[0] = '\0';
  return text;
}

void Blank(ListingPrinter& out) { out.Line("%40s", " "); }

// ---- taxes ----

constexpr int kBreakPoints = 100;

void PrintTax(ListingPrinter& out, int n) {
  tax_rec rec{};
  GetFileRec(F_TAXTBL, uint16_t(n - 1), 1, &rec, sizeof rec);
  // An error from the table analysis is shown to the operator but does not stop the listing; the
  // tax is still printed from the record.
  if (const int rc = AnalTaxTable(&rec); rc != 0) DispErr(out.ctx(), rc);
  // The tax type sits in bits 1 and 2: a kind byte of 0x04 gives type 2. The value 3 has no name,
  // so the title then ends after BY.
  const int type = (rec.ubKind >> 1) & 0x03;
  const char* typeText = type < 3 ? xPgm_TaxType[type] : "";
  char title[48];
  std::snprintf(title, sizeof title, xPgm_Tax[4], n);
  out.Line("%-40.40s", (std::string(title) + " BY " + typeText).c_str());
  const uint8_t decimals = uint8_t(Opt(smode::kDecimalPosition));
  if (type == TAX_TABLE) {
    // DisplayNumber is given a writable buffer, so the digits are kept in a named string instead
    // of a temporary.
    std::string d = Digits(rec.aubNotaxAmt, 5);
    out.Line("%-34.34s%6.6s", apubTaxtblStr[0], DisplayNumber(d.data(), 5, decimals, 0));
    d = Digits(rec.aubFtaxAmt, 4);
    out.Line("%-34.34s%6.6s", apubTaxtblStr[1], DisplayNumber(d.data(), 4, decimals, 0));
    out.Line("%-36.36s%4.4s", apubTaxtblStr[2], Digits(&rec.ubNrBreaks, 2).c_str());
    out.Line("%-36.36s%4.4s", apubTaxtblStr[3], Digits(&rec.ubRBreaks, 2).c_str());
    for (int i = 1; i <= kBreakPoints; ++i) {
      const uint8_t* bp = rec.aubBreaks[i - 1];
      // Unused break points are skipped but keep their number: if only 1 and 3 are set, the lines
      // are numbered 1 and 3.
      if (bp[0] == 0 && bp[1] == 0) continue;
      d = Digits(bp, 4);
      out.Line("%-34.34s%6.6s", (kBreakPointCaption + std::to_string(i)).c_str(),
               DisplayNumber(d.data(), 4, decimals, 0));
    }
  } else {
    std::string d = Digits(rec.aubRate, 5);
    // The rate has three fixed decimals, unlike the amounts above, which follow the decimal
    // position option. Digits 08250 stand for 8.250.
    out.Line("%-33.33s%7.7s", xPgm_Tax[3], DisplayNumber(d.data(), 5, 3, 0));
  }
  Blank(out);
}

// ---- messages ----

constexpr int kMsgLineWidth = 40;

void PrintMessage(ListingPrinter& out, const PgmDesc& desc) {
  // Room for one leading byte and ten lines of 40 characters. The item offsets in the descriptor
  // must stay inside this buffer.
  uint8_t rec[1 + 10 * kMsgLineWidth] = {};
  GetFileRec(desc.code, 0, 1, rec, sizeof rec);
  out.Line("%-40.40s", desc.captions[0]);
  const PgmItem& justify = desc.item[1];
  // The justification is a bit field inside one byte. Only 0 to 2 index the choices; another value
  // prints an empty choice.
  const int j = GetBitValue(rec[justify.offset], justify.mask, justify.width);
  out.Line("%-14.14s%-26.26s", desc.captions[1], j >= 0 && j <= 2 ? justify.choices[j] : "");
  // Items from 2 on are the text lines, and each shares its index with its caption.
  for (int k = 2; k < desc.items; ++k) {
    const PgmItem& line = desc.item[k];
    out.Line("%-40.40s", desc.captions[k]);
    out.Line("%-40.40s", FieldText(rec + line.offset, line.size).c_str());
  }
}

std::string TableTitle(uint16_t kind) {
  switch (kind) {
    case kMsgError: return DescText(kDescErrTitle);
    case kMsgSysDesc: return DescText(kDescSysTitle);
    case kMsgFinRpt: return DescText(kDescFinTitle);
    case kMsgEmpRpt: return DescText(kDescEmpTitle);
    default: return kAlphaTitle;
  }
}

// The label of text j (from 1). The error label is a programmable text: its
// number field takes j and nothing else in it is a conversion.
std::string TableLabel(uint16_t kind, int j) {
  char text[16];
  switch (kind) {
    case kMsgError: return FillNumber(DescText(kDescErrLabel), j);
    case kMsgAlpha: std::snprintf(text, sizeof text, "#%02d", j); return text;
    default: std::snprintf(text, sizeof text, "#%03d", j); return text;
  }
}

void PrintTextTable(ListingPrinter& out, uint16_t kind, const PgmDesc& desc) {
  const PgmItem& text = desc.item[1];
  // For text tables the offset of item 1 serves as the record length, while the text itself starts
  // at byte 0. The length must not exceed the 64 bytes of the buffer below.
  const int width = text.size, length = text.offset;
  out.Line("%-40.40s", TableTitle(kind).c_str());
  const int count = MsgTableRecords(kind);
  for (int j = 1; j <= count; ++j) {
    // Alpha texts begin partway into their file: text 1 is record kAlphaFirst. In the other tables
    // text 1 is record 0.
    const int record = kind == kMsgAlpha ? kAlphaFirst - 1 + j : j - 1;
    uint8_t rec[64] = {};
    GetFileRec(desc.code, uint16_t(record), 1, rec, size_t(length));
    out.Line("%-10.10s%-*.*s", TableLabel(kind, j).c_str(), width, width, FieldText(rec, width).c_str());
  }
}

// ---- time periods ----

constexpr int kPeriodRecLen = 16;  // room for the record
constexpr uint8_t kPeriodYes = 0x02;

std::string PeriodCell(int file, int period) {
  uint8_t rec[kPeriodRecLen] = {};
  GetFileRec(file, uint16_t(period - 1), 1, rec, sizeof rec);
  char time[16], cell[32];
  // The times are packed decimal, so printing the bytes in hex gives the clock digits: 0x09 0x30
  // prints as 09:30.
  std::snprintf(time, sizeof time, "%02x:%02x-%02x:%02x", rec[0], rec[1], rec[2], rec[3]);
  std::snprintf(cell, sizeof cell, (rec[4] & kPeriodYes) ? "%2d (Y) %s" : "%2d (N) %s", period, time);
  return cell;
}

// Prints blocks of 24 periods as 12 rows of two columns, numbered downwards. The first row of
// block 0 holds periods 1 and 13, that of block 1 holds 25 and 37. Only whole blocks are printed.
void PrintPeriodGrid(ListingPrinter& out, int file, int periods) {
  for (int b = 0; b < periods / 24; ++b)
    for (int r = 0; r < 12; ++r)
      out.Line("%-20.20s%-20.20s", PeriodCell(file, 24 * b + r + 1).c_str(), PeriodCell(file, 24 * b + r + 13).c_str());
}

// Record layout: the description in bytes 0 to 11, the unit in 12 to 15, the pieces from 16 on.
constexpr int kPmixRecLen = 32, kPmixDescLen = 12, kPmixUnitAt = 12, kPmixUnitLen = 4, kPmixPiecesAt = 16;

void PrintPmixGroups(ListingPrinter& out, int groups) {
  out.Line("%-40.40s", xPgmPMixItem[0]);
  out.Line("%-7.7s %-12.12s %-9.9s %-9.9s", xPgmPMixItem[1], xPgmPMixItem[2], xPgmPMixItem[3], xPgmPMixItem[4]);
  out.Line("-----   ------------ --------  ---------");
  for (int i = 1; i <= groups; ++i) {
    uint8_t rec[kPmixRecLen] = {};
    GetFileRec(F_PMIX_GRP, uint16_t(i - 1), 1, rec, sizeof rec);
    out.Line("%03d     %-*.*s %-10.10s %-*.*s", i, kPmixDescLen, kPmixDescLen, FieldText(rec, kPmixDescLen).c_str(),
             Digits(rec + kPmixPiecesAt, 3).c_str(), kPmixUnitLen, kPmixUnitLen,
             FieldText(rec + kPmixUnitAt, kPmixUnitLen).c_str());
  }
}

// ---- time-activated functions ----

struct TimeActTable {
  int file;
  int records;
  const char* const* captions;  // [0] title, [2] activation caption
  int act, repeat, sel;         // byte of the activation time, the repeat (-1 none), the day selector
  bool isString;
};
// The offsets differ because macro and string records have a repeat field before the day selector,
// and string records also start with a flag byte that moves the time to byte 1.
constexpr TimeActTable kTimeActTables[] = {
    {F_TIMEACT_PRICE, 20, apubTActPriceStr, 0, -1, 2, false},
    {F_TIMEACT_KEYBD, 200, apubTActScreenStr, 0, -1, 2, false},
    {F_TIMEACT_REALKBD, 5, apubTActRKeybdStr, 0, -1, 2, false},
    {F_TIMEACT_MACRO, 99, apubTActMacroStr, 0, 2, 4, false},
    {F_TIMEACT_STRING, 4, apubTActStringStr, 1, 3, 5, true},
};
constexpr int kTimeActRecMax = 32;
constexpr uint8_t kDateMode = 0x01, kPromptBit = 0x01, kIrcBit = 0x02;
constexpr int kRepeatCaption = 3, kWeekCaption = 4, kIrcCaption = 5, kIrcRegCaption = 6, kIrcRegAt = 7;
constexpr int kDescSpecificDay = 24;
constexpr int kWeekdays = 7, kWeekdayLen = 24, kDispRecLen = 32;
// The first six days are bits of the first selector byte, whose bit 0 is the date mode; the
// seventh is bit 1 of the second byte. kDayByte says which byte each mask applies to.
constexpr uint8_t kDayMask[kWeekdays] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80, 0x02};
constexpr int kDayByte[kWeekdays] = {0, 0, 0, 0, 0, 0, 1};

void PrintTimeAct(ListingPrinter& out, const TimeActTable& t, int record, const std::string (&days)[kWeekdays]) {
  uint8_t rec[kTimeActRecMax] = {};
  GetFileRec(t.file, uint16_t(record), 1, rec, sizeof rec);
  // The title caption is a format string and must take exactly one int, the record number counted
  // from 1.
  out.Line(t.captions[0], record + 1);
  out.Line("%-35.35s%2.2s:%2.2s", t.captions[2], Digits(rec + t.act, 2).c_str(), Digits(rec + t.act + 1, 2).c_str());
  if (t.repeat >= 0) out.Line("%-36.36s%4.4s", t.captions[kRepeatCaption], Digits(rec + t.repeat, 3).c_str());
  const uint8_t s0 = rec[t.sel], s1 = rec[t.sel + 1];
  const char* const* cap = t.captions;
  // A repeat caption at index 3 pushes the week caption to 4; without one the week caption is at
  // 3.
  const int weekCaption = t.repeat >= 0 ? kWeekCaption : 3;
  if (s0 & kDateMode) {
    // In date mode the same two bytes hold a date above their flag bits: 0xC1 and 0xC8 give 12/25.
    out.Line("%s = %02d/%02d", DescText(kDescSpecificDay).c_str(), s0 >> 4, s1 >> 3);
  } else {
    out.Line("%-5.5s:%4.4s %4.4s %4.4s %4.4s %4.4s %4.4s %4.4s", cap[weekCaption], days[0].c_str(), days[1].c_str(),
             days[2].c_str(), days[3].c_str(), days[4].c_str(), days[5].c_str(), days[6].c_str());
    const char* yn[kWeekdays];
    for (int d = 0; d < kWeekdays; ++d) yn[d] = YesNo((kDayByte[d] == 0 ? s0 : s1) & kDayMask[d]);
    out.Line("%7.7s%2.2s   %2.2s   %2.2s   %2.2s   %2.2s   %2.2s   %2.2s ", " ", yn[0], yn[1], yn[2], yn[3], yn[4],
             yn[5], yn[6]);
  }
  if (t.isString) {
    out.Line("%-25.25s%15.15s", cap[kIrcCaption], xStrIrcMenu[(rec[0] & kIrcBit) ? 1 : 0]);
    out.Line("%-25.25s%15.15s", cap[kIrcRegCaption], Digits(rec + kIrcRegAt, 2).c_str());
  }
  // The prompt caption follows the week caption, after the two IRC captions where there are any:
  // index 4 for price, 5 for macro, 7 for string.
  out.Line("%s = %s", cap[weekCaption + (t.isString ? 3 : 1)], (s1 & kPromptBit) ? "YES" : "NO");
  Blank(out);
}

constexpr int kShifts = 4, kShiftRecLen = 32, kShiftDescLen = 12, kShiftTimeAt = 12;
constexpr int kKpPeriods = 4, kKpRecLen = 16;

void PrintShifts(ListingPrinter& out) {
  out.Line("%-40.40s", kShiftStr[0]);
  out.Line("%-7.7s %-13.13s %-18.18s", kShiftStr[1], kShiftStr[2], kShiftStr[3]);
  out.Line("-----   ------------  --------------");
  for (int s = 1; s <= kShifts; ++s) {
    uint8_t rec[kShiftRecLen] = {};
    GetFileRec(F_SHIFT_TIME, uint16_t(s - 1), 1, rec, sizeof rec);
    // Four bytes follow the description: start hour, start minute, end hour, end minute.
    const uint8_t* t = rec + kShiftTimeAt;
    out.Line("%-7.7s %-13.13s %2.2s:%2.2s - %2.2s:%2.2s", std::to_string(s).c_str(),
             FieldText(rec, kShiftDescLen).c_str(), Digits(t, 2).c_str(), Digits(t + 1, 2).c_str(),
             Digits(t + 2, 2).c_str(), Digits(t + 3, 2).c_str());
  }
  Blank(out);
  out.Line("%-40.40s", kKpStr[0]);
  out.Line("%-7.7s %-13.13s %-18.18s", kKpStr[1], " ", kKpStr[2]);
  out.Line("------                --------------");
  for (int q = 1; q <= kKpPeriods; ++q) {
    // These records have no description, so the four time bytes start at byte 0.
    uint8_t t[kKpRecLen] = {};
    GetFileRec(F_KP_TIME, uint16_t(q - 1), 1, t, sizeof t);
    out.Line("%-7.7s %-13.13s %2.2s:%2.2s - %2.2s:%2.2s", std::to_string(q).c_str(), " ", Digits(t, 2).c_str(),
             Digits(t + 1, 2).c_str(), Digits(t + 2, 2).c_str(), Digits(t + 3, 2).c_str());
  }
  Blank(out);
}

}  // namespace

int PScanPrt_TaxPgm(remote_global* ctx, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [](ListingPrinter& out) {
    for (int n = 1; n <= kTaxCount; ++n) PrintTax(out, n);
    return 0;
  });
}

int PScanPrt_Message(remote_global* ctx, const uint8_t* route, int pass, uint16_t kind) {
  return ListOnPrinters(ctx, route, pass, [kind](ListingPrinter& out) {
    // Must come before the descriptor lookup, since the kind is used as an index into axMsgPgm.
    if (kind > kMsgAlpha) return 0;
    const PgmDesc& desc = axMsgPgm[kind];
    // A descriptor with captions describes a single message record; one without describes a
    // numbered table of texts.
    if (desc.captions != nullptr)
      PrintMessage(out, desc);
    else
      PrintTextTable(out, kind, desc);
    Blank(out);
    return 0;
  });
}

int PScanPrt_TimePeriod(remote_global* ctx, uint16_t code, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [code](ListingPrinter& out) {
    const alloc_para* a = MemAllocRec();
    // Without the allocation record the period and group counts are unknown, so nothing is printed
    // and the pass still succeeds.
    if (a == nullptr) return 0;
    if (code == 63) {
      out.Line("%-40.40s", xPgm_TimePeriod[0]);
      // This caption is a format string that takes the period count, as is the product mix one
      // below.
      out.Line(xPgm_TimePeriod[1], int(a->uwTimePeriods));
      PrintPeriodGrid(out, F_TIME_PER, a->uwTimePeriods);
    } else if (code == 70) {
      PrintPmixGroups(out, a->uwPmixGroups);
      Blank(out);
      out.Line("%-40.40s", xPgmPMixTime[0]);
      Blank(out);
      out.Line(xPgmPMixTime[1], int(a->uwPmixPeriods));
      PrintPeriodGrid(out, F_PMIX_TIM, a->uwPmixPeriods);
    }
    return 0;
  });
}

int PScanPrt_TimeActFunc(remote_global* ctx, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [](ListingPrinter& out) {
    // The day names are read once per pass and shared by all the records; the weekday row cuts
    // each to four characters.
    std::string days[kWeekdays];
    for (int d = 0; d < kWeekdays; ++d) {
      uint8_t rec[kDispRecLen] = {};
      GetFileRec(F_DISP_MSG, uint16_t(d), 1, rec, sizeof rec);
      days[d] = FieldText(rec, kWeekdayLen);
    }
    for (const TimeActTable& t : kTimeActTables)
      for (int r = 0; r < t.records; ++r) PrintTimeAct(out, t, r, days);
    PrintShifts(out);
    return 0;
  });
}

int P_SCAN_Prt_TaxPgm() {
  RunListing([](remote_global* ctx, const uint8_t* route, int pass) { return PScanPrt_TaxPgm(ctx, route, pass); });
  return 0;
}

int P_SCAN_Prt_Message(int kind) {
  RunListing([kind](remote_global* ctx, const uint8_t* route, int pass) {
    // A negative kind wraps to a large number, -1 to 65535, and is then turned away by the range
    // check in the body.
    return PScanPrt_Message(ctx, route, pass, uint16_t(kind));
  });
  return 0;
}

int P_SCAN_Prt_TimePeriod(uint16_t code) {
  RunListing([code](remote_global* ctx, const uint8_t* route, int pass) {
    return PScanPrt_TimePeriod(ctx, code, route, pass);
  });
  return 0;
}

int P_SCAN_Prt_TimeActFunc() {
  RunListing([](remote_global* ctx, const uint8_t* route, int pass) { return PScanPrt_TimeActFunc(ctx, route, pass); });
  return 0;
}
