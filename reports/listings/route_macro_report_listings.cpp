/*
 * Prints the routing tables, the custom and string report definitions and the macro keys from
 * fixed-size file records. Each PScanPrt_ body hands ListOnPrinters a lambda that writes the whole
 * listing to one ListingPrinter, and the P_SCAN_ entries pass these bodies to RunListing, which
 * supplies context, route and pass. Numbers on paper count from 1 while file records count from 0,
 * so the reads subtract one. Record buffers start zeroed, and their fields are turned into text by
 * the small helpers at the top before a line is formatted.
 */
#include "reports/listings/route_macro_report_listings.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "optmodel/macro_steps.h"
#include "optmodel/routing_records.h"
#include "optmodel/prt_routing.h"
#include "optmodel/routing_texts.h"
#include "reports/listings/listing_frame.h"
#include "reports/listings/scan_entries.h"
#include "reports/report_pgm_texts.h"
#include "store/bcd.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/report_short_names.h"

namespace {

constexpr const char* apubSimpleYesNo[] = {"N", "Y"};
const char* RouteYesNo(bool on) { return apubSimpleYesNo[on ? 1 : 0]; }

// Text of a fixed field up to its first NUL.
void RouteFieldText(const uint8_t* field, int width, char* out) {
  int n = 0;
  while (n < width && field[n] != 0) {
    out[n] = char(field[n]);
    ++n;
  }
  // A field that fills its whole width puts the NUL at out[width], so the buffer needs width + 1
  // characters.
  out[n] = '\0';
}

// The digits of one packed byte.
void TwoDigits(uint8_t b, char out[3]) { Bcd2Str(out, &b, 2); }

// Ports of the system printer table: 13 and 14 are the terminal's own
// receipt and journal printers.
constexpr int kInternalReceipt = 13, kInternalJournal = 14;

// Builds "register-port" from two packed bytes: register 0x02 with port 0x05 gives "02-5", and
// with port 0x13 it gives "02-I(R)".
void RegPort(uint8_t reg, uint8_t port, char* out, size_t size) {
  char digits[3];
  TwoDigits(reg, digits);
  // The port is compared as a decimal number: packed 0x13 has to become 13, not 19, to match the
  // internal printer constants.
  const int p = BcdByte(port);
  if (p == kInternalReceipt) {
    std::snprintf(out, size, "%s-I(R)", digits);
  } else if (p == kInternalJournal) {
    std::snprintf(out, size, "%s-I(J)", digits);
  } else {
    std::snprintf(out, size, "%s-%d", digits, p);
  }
}

// Lists every system printer slot, programmed or not, with its main and its backup register and
// port.
void PrintSystemPrinters(ListingPrinter& out) {
  char regPort[16];
  // One heading text serves both the main and the backup column.
  std::snprintf(regPort, sizeof regPort, "%s-%s", xPgm_SPrtConf[4], xPgm_SPrtConf[5]);
  out.Title(xPgm_SPrtConf[0]);
  out.Line("%20.20s %-9.9s %-9.9s", "", xPgm_SPrtConf[3], xPgm_SPrtConf[6]);
  out.Line("%-7.7s %-10.10s %-10.10s %-10.10s", xPgm_SPrtConf[1], xPgm_SPrtConf[2], regPort, regPort);
  out.Line("------- ---------- ---------- ----------");
  for (int n = 1; n <= sysprt::kPrinters; ++n) {
    // Declared inside the loop so that each printer starts from a zeroed record and nothing of the
    // one before can show up in its line.
    uint8_t rec[sysprt::kRecSize] = {};
    GetFileRec(F_SYS_PRT_ROUTE, uint16_t(n - 1), 1, rec, sizeof rec);
    char number[8], desc[sysprt::kDescLen + 1], main[16], backup[16];
    std::snprintf(number, sizeof number, "#%2d", n);
    RouteFieldText(rec, sysprt::kDescLen, desc);
    RegPort(rec[sysprt::kMainReg], rec[sysprt::kMainPort], main, sizeof main);
    RegPort(rec[sysprt::kBackReg], rec[sysprt::kBackPort], backup, sizeof backup);
    out.Line("%-8.8s%-11.11s  %-8.8s   %-8.8s", number, desc, main, backup);
  }
  out.Line("%40s", " ");
}

// The kitchen video has a single record, so the table has one row and its number is fixed at 1.
void PrintKitchenVideo(ListingPrinter& out) {
  char regPort[16];
  std::snprintf(regPort, sizeof regPort, "%s-%s", xPgm_KVRouting[4], xPgm_KVRouting[5]);
  out.Title(xPgm_KVRouting[0]);
  out.Line("%20.20s %-9.9s %-9.9s", "", xPgm_KVRouting[3], xPgm_KVRouting[6]);
  out.Line("%-7.7s %-10.10s %-10.10s  %-9.9s", xPgm_KVRouting[1], xPgm_KVRouting[2], regPort, xPgm_KVRouting[7]);
  out.Line("------- ---------- ---------- ----------");
  uint8_t rec[kvroute::kRecSize] = {};
  GetFileRec(F_KV_ROUTE, 0, 1, rec, sizeof rec);
  char number[8], desc[kvroute::kDescLen + 1], reg[3], main[16], backup[3];
  std::snprintf(number, sizeof number, "#%2d", 1);
  RouteFieldText(rec, kvroute::kDescLen, desc);
  TwoDigits(rec[kvroute::kReg], reg);
  // The port field starts at bit 1 of its byte: masked bits worth 6 are shifted down once and
  // print as 3.
  std::snprintf(main, sizeof main, "%s-%x", reg, unsigned((rec[kvroute::kPort] & kvroute::kPortMask) >> 1));
  TwoDigits(rec[kvroute::kBackup], backup);
  out.Line("%-8.8s%-11.11s  %-8.8s     %-6.6s", number, desc, main, backup);
  out.Line("%40s", " ");
}

// The descriptor of system printer n (1..40); blank for none.
void SystemPrinterName(int n, char out[sysprt::kDescLen + 1]) {
  // Set first, so that a number out of range or a failed read leaves a blank name in the table.
  std::strcpy(out, " ");
  if (n < 1 || n > sysprt::kPrinters) return;
  uint8_t rec[sysprt::kRecSize] = {};
  // Only a result of 1, the one record asked for, replaces the blank.
  if (GetFileRec(F_SYS_PRT_ROUTE, uint16_t(n - 1), 1, rec, sizeof rec) == 1)
    RouteFieldText(rec, sysprt::kDescLen, out);
}

void PrintKitchenPrinters(ListingPrinter& out) {
  // One record for every register, or with the router per register the
  // record of this one, as the kitchen printing reads it.
  int record = 0;
  if (Opt(kpkv::kKpRouterPerRegister) != 0) {
    const int reg = GetRegNum();
    // Register 3 reads record 2; a register number outside the table falls back to record 0.
    record = reg >= 1 && reg <= kproute::kRegisters ? reg - 1 : 0;
  }
  uint8_t rec[kproute::kRecSize] = {};
  GetFileRec(F_KP_ROUTE, uint16_t(record), 1, rec, sizeof rec);
  const char* kp = xPgm_PKPRouting[4];
  // Each period is a table of its own, with headings and a closing blank line.
  for (int q = 1; q <= kproute::kPeriods; ++q) {
    char period[16];
    std::snprintf(period, sizeof period, "PERIOD#%d", q);
    out.Line("%-28.28s %11.11s", xPgm_PKPRouting[0], period);
    out.Line("%-2.2s %-10.10s %2.2s %2.2s %2.2s %2.2s %2.2s %2.2s %2.2s %2.2s %2.2s", xPgm_PKPRouting[2],
             xPgm_PKPRouting[3], kp, kp, kp, kp, kp, kp, kp, kp, kp);
    out.Line(" #             #  #  #  #  #  #  #  #  #");
    out.Line("-- ---------- -- -- -- -- -- -- -- -- --");
    for (int row = 0; row < kproute::kRows; ++row) {
      // The record is laid out period by period and row by row, so period 2, row 0 starts at
      // kPeriodSize. A row is the printer's packed number followed by one byte for each cell.
      const uint8_t* at = rec + (q - 1) * kproute::kPeriodSize + row * kproute::kRowSize;
      char printer[3], desc[sysprt::kDescLen + 1], d[kproute::kCells][2];
      TwoDigits(at[0], printer);
      SystemPrinterName(at[0] != 0 ? BcdByte(at[0]) : 0, desc);
      // One digit is taken from each cell byte, which with the NUL fills the two characters of
      // d[k].
      for (int k = 0; k < kproute::kCells; ++k) Bcd2Str(d[k], at + 1 + k, 1);
      out.Line("%-3.3s%-11.11s%2.2s %2.2s %2.2s %2.2s %2.2s %2.2s %2.2s %2.2s %2.2s", printer, desc, d[0], d[1], d[2],
               d[3], d[4], d[5], d[6], d[7], d[8]);
    }
    out.Line("%40s", " ");
  }
}

// Pairs the listing shows: 20 lines of two.
constexpr int kListedPairs = 40;

// `kind` picks both the title and the table that GetPrtRouting reads; any kind but kRouteReceipt
// gets the second title.
void PrintPrinterRouting(ListingPrinter& out, int kind) {
  out.Title(xPgm_PrtRouting[kind == kRouteReceipt ? 0 : 1]);
  out.Line("%-10.10s%-10.10s%-10.10s%-10.10s", xPgm_PrtRouting[2], xPgm_PrtRouting[3], xPgm_PrtRouting[2],
           xPgm_PrtRouting[3]);
  out.Line("--------- --------  --------- --------");
  // The whole file is read into a list that holds every slot; the listing
  // shows its first 40 pairs. Pairs a bad slot kept out stay 0.
  std::vector<prt_route_pair> pairs(kRoutePairs, prt_route_pair{0, 0});
  GetPrtRouting(pairs, kind);
  // Two pairs go on a line, so kListedPairs has to stay even and within kRoutePairs: the last
  // line, i = 38, prints pairs 38 and 39.
  for (int i = 0; i < kListedPairs; i += 2)
    out.Line("   %02d        %02d        %02d        %02d", pairs[i].reg, pairs[i].printer, pairs[i + 1].reg,
             pairs[i + 1].printer);
  out.Line("%40s", " ");
}

// Custom report records.
constexpr int kCustomLines = 50, kCustomRecLen = 24, kCustomDescLen = 17;
// Byte offsets in the record: the descriptor fills bytes 0 to 16, then come the source, the
// total's digits from byte 18 and the flags.
constexpr int kCustomSourceAt = 17, kCustomTotalAt = 18, kCustomFlagsAt = 20;
// Bit 1 of the flag byte; the sign uses bits 2 and 3 of the same byte.
constexpr uint8_t kCustomRed = 0x02;

// String report records.
constexpr int kStringReports = 4, kStringRecLen = 100, kStringSteps = 24, kStringDescAt = 72, kStringDescLen = 25;

// Macro records.
constexpr int kMacros = 99, kMacroRecLen = 120, kMacroNameAt = 100, kMacroNameLen = 16, kMacroFlagsAt = 116;
// Bit 1 of the flag byte at 116, which directly follows the 16 name bytes from 100 to 115.
constexpr uint8_t kMacroManager = 0x02;

}  // namespace

// All five tables go to a printer in one pass, in this fixed order.
int PScanPrt_PrtTblsKvRouting(remote_global* ctx, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [](ListingPrinter& out) {
    PrintSystemPrinters(out);
    PrintKitchenVideo(out);
    PrintKitchenPrinters(out);
    PrintPrinterRouting(out, kRouteReceipt);
    PrintPrinterRouting(out, kRouteDetail);
    return 0;
  });
}

// Lists all 50 report lines, the unprogrammed ones included, so a line's position on paper matches
// its number.
int PScanPrt_CustomRpt(remote_global* ctx, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [](ListingPrinter& out) {
    out.Title(CustomMenu[0]);
    out.Line("   %-4.4s%-4.4s", CustomMenu[2], CustomMenu[3]);
    out.Line("%1.1s   %1.1s   %1.1s  %-5.5s %-5.5s    %-14.14s", CustomMenu[1], CustomMenu[1], CustomMenu[1],
             CustomMenu[4], CustomMenu[5], CustomMenu[6]);
    out.Line("--  -- --- ---  --------- ------------");
    for (int n = 1; n <= kCustomLines; ++n) {
      uint8_t rec[kCustomRecLen] = {};
      GetFileRec(F_CUSTOM_RPT, uint16_t(n - 1), 1, rec, sizeof rec);
      char source[2], total[4], desc[kCustomDescLen + 1];
      Bcd2Str(source, rec + kCustomSourceAt, 1);
      Bcd2Str(total, rec + kCustomTotalAt, 3);
      RouteFieldText(rec, kCustomDescLen, desc);
      // Flags of 0x06 mean red is "Y" and sign is 1, the second menu text. The two bits can also
      // give 3, which has no text and prints blank.
      const int sign = (rec[kCustomFlagsAt] >> 2) & 0x03;
      out.Line("%02d  %1.1s  %-3.3s  %1.1s   %-9.9s %-14.14s", n, source, total,
               RouteYesNo(rec[kCustomFlagsAt] & kCustomRed), sign < 3 ? xCustomPlusMenu[sign] : "", desc);
    }
    return 0;
  });
}

int PScanPrt_StringRpt(remote_global* ctx, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [](ListingPrinter& out) {
    for (int n = 1; n <= kStringReports; ++n) {
      uint8_t rec[kStringRecLen] = {};
      GetFileRec(F_STR_REP, uint16_t(n - 1), 1, rec, sizeof rec);
      char desc[kStringDescLen + 1];
      RouteFieldText(rec + kStringDescAt, kStringDescLen, desc);
      out.Line("STRING REPORT#%d PROGRAMMING", n);
      out.Line("%-14.14s %-25.25s", StringMenu[2], desc);
      out.Line("%12.12s%-8.8s", " ", StringMenu[5]);
      out.Line("%-2.2s   %-5.5s   %-6.6s %-5.5s  %-13.13s", StringMenu[3], StringMenu[4], "(1-5)", StringMenu[6],
               StringMenu[7]);
      out.Line("-- -------- ------- ------ ------------ ");
      for (int s = 1; s <= kStringSteps; ++s) {
        // A step takes three bytes: kind, level and report number. Step 24 ends at byte 71, right
        // before the descriptor at 72, so more steps would run into it.
        const uint8_t* step = rec + 3 * (s - 1);
        // The kind is in bits 1 and 2: a byte of 0x04 gives 2, the third text. A kind of 3 prints
        // blank.
        const int kind = (step[0] >> 1) & 0x03;
        char level[2], report[3];
        Bcd2Str(level, step + 1, 1);
        TwoDigits(step[2], report);
        // Report numbers count from 1, so report 1 is apubRepName[0]. A number outside the name
        // list still prints its digits, with a blank name.
        const int r = BcdByte(step[2]);
        out.Line("%02d    %-3.3s      %-3.3s   %-3.3s   %-13.13s", s, kind < 3 ? StringXnZ[kind] : "", level, report,
                 r >= 1 && r <= kReportNameCount ? apubRepName[r - 1] : " ");
      }
      out.Line("%40s", " ");
    }
    return 0;
  });
}

// Every macro key prints its descriptor and manager flag; the step table follows only when the
// macro has steps.
int PScanPrt_Macro(remote_global* ctx, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [](ListingPrinter& out) {
    for (int m = 1; m <= kMacros; ++m) {
      uint8_t rec[kMacroRecLen] = {};
      GetFileRec(F_MACRO, uint16_t(m - 1), 1, rec, sizeof rec);
      char name[kMacroNameLen + 1];
      RouteFieldText(rec + kMacroNameAt, kMacroNameLen, name);
      out.Line("MACRO KEY#%2d PROGRAMMING", m);
      out.Line("%-23.23s %-16.16s", "DESCRIPTOR", name);
      out.Line("%-38.38s%2.2s", "MANAGER REQUIRED?", RouteYesNo(rec[kMacroFlagsAt] & kMacroManager));
      const macrosteps::Steps steps = macrosteps::Decode(rec);
      // A macro whose step codes are all 0 gets no step table, which saves paper on unused keys.
      bool any = false;
      for (int code : steps) any = any || code != 0;
      if (any) {
        out.Line("%-2.2s        %-30.30s", "#", "KEY");
        out.Line("--  ----------------");
        // Once one step is set all are listed, blank ones too, so gaps between steps stay visible
        // under their own numbers.
        for (int s = 0; s < macrosteps::kSteps; ++s) {
          char text[macrosteps::kStepTextSize];
          macrosteps::StepText(steps[size_t(s)], text);
          out.Line("%02d  %-36.36s", s + 1, text[0] != '\0' ? text : " ");
        }
      }
      out.Line("%40s", " ");
    }
    return 0;
  });
}

// Takes no range, as the listing covers whole tables, and returns 0 whatever happened during the
// run.
int P_SCAN_Prt_PrtTblsKvRouting() {
  RunListing(
      [](remote_global* ctx, const uint8_t* route, int pass) { return PScanPrt_PrtTblsKvRouting(ctx, route, pass); });
  return 0;
}

int P_SCAN_Prt_Macro() {
  RunListing([](remote_global* ctx, const uint8_t* route, int pass) { return PScanPrt_Macro(ctx, route, pass); });
  return 0;
}

int P_SCAN_Prt_CustomRpt() {
  RunListing([](remote_global* ctx, const uint8_t* route, int pass) { return PScanPrt_CustomRpt(ctx, route, pass); });
  return 0;
}

int P_SCAN_Prt_StringRpt() {
  RunListing([](remote_global* ctx, const uint8_t* route, int pass) { return PScanPrt_StringRpt(ctx, route, pass); });
  return 0;
}
