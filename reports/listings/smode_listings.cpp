/*
 * Prints the S-mode listings: memory allocation, versions, system options, printer driver
 * commands, serial ports and the key board. Each S_SCAN_ entry gives its SScanPrt_ body to
 * RunListing, and the body runs a line-writing function under ListOnPrinters. Functions that need
 * nothing but the printer go through Body; those that need the context or a choice capture it in
 * their own lambda. The stored records are read again in each pass, and their bits and packed
 * digits are formatted for lines of 40 columns.
 */
#include "reports/listings/smode_listings.h"

#include <cstring>
#include <string>

#include "devices/hw_test.h"
#include "devices/port_def.h"
#include "devices/prt_drv_cmd.h"
#include "engine/register/key_input.h"
#include "reports/listings/listing_frame.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/mem_alloc.h"
#include "store/nlu.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sys_cfg.h"
#include "store/sysvars.h"

namespace {

constexpr const char* apubSimpleYesNo[] = {"N", "Y"};
constexpr char aubCutLine[] = "----------------------------------------";
constexpr int kSmodeOptSize = 300;
constexpr int kListedPorts = 5;
constexpr int kPrinterTypes = 21;
constexpr int kPrinterCommands = 11;
constexpr int kKeyLevels = 5;
constexpr int kPluKey = 1002;

// Gives "Y" when the masked bit is set, whatever its place in the byte.
const char* YesNo(unsigned value, unsigned bit) { return apubSimpleYesNo[(value & bit) ? 1 : 0]; }

// The low byte is stored first: bytes 0xF4, 0x01 give 500.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The stored S-mode option record (zeros when it is not allocated).
void ReadSmodeOpt(uint8_t (&opt)[kSmodeOptSize]) {
  // The parameter is a reference to an array, so sizeof covers all 300 bytes; with a plain pointer
  // it would clear and read only a few.
  std::memset(opt, 0, sizeof opt);
  GetFileRec(F_SMODE_OPT, 0, 1, opt, sizeof opt);
}

// `index` counts from 0, so PORT#1 is read with index 0.
port_para ReadPort(int index) {
  port_para p{};
  GetFileRec(F_PORT_TBL, uint16_t(index), 1, &p);
  return p;
}

// A text list's entry, "" outside the list.
const char* Entry(const char* const* list, int count, int index) {
  // The index often comes straight from a stored byte, so it is checked here before it can reach
  // past the end of a text list.
  return index >= 0 && index < count ? list[index] : "";
}

// The memory allocation items after the report selection table.
void MemAllocLines(ListingPrinter& out, const alloc_para& a) {
  // A byte view of the same record, needed for the report selection table below, which is
  // addressed by offset.
  auto rec = reinterpret_cast<const uint8_t*>(&a);
  out.Title("MEMORY ALLOCATION PROGRAMMING");
  // Label, blank and number add up to the 40 columns of a line, here 34 + 1 + 5. A wider number
  // needs a narrower label.
  out.Line("%-34.34s %05ld", "1.  # OF PLU", long(a.ulPlus));
  out.Line("%-35.35s %04d", "2.  # OF PLU STATUS GROUPS", a.uwPluStatus);
  out.Line("%-38.38s %01d", "3.  # OF PRICE LEVELS PER PLU (1-5)", a.uwPriceLevels);
  out.Line("%-38.38s %1s", "4.  PLU REPORT BY PRICE LEVEL", YesNo(a.ubFlags1, 0x02));
  out.Line("%-36.36s %03d", "5.  # OF EMPLOYEES", a.uwEmployees);
  out.Line("%-37.37s %02d", "6.  # OF TIME ENTRIES PER EMPLOYEE", a.uwTimeEntries);
  out.Line("%-38.38s %s", "7.  USE GROUP BY EMPLOYEE", YesNo(a.ubFlags1, 0x04));
  // This flag chooses between two words instead of Y and N: set is SOFT, clear is HARD.
  out.Line("%-35.35s %.4s", "8.  CHECK TRACKING METHOD", (a.ubFlags1 & 0x08) ? "SOFT" : "HARD");
  out.Line("%-38.38s %01d", "9.  # OF TRACKING FILES (0-4)", a.uwTrackFiles);
  out.Line("%-36.36s %03d", "10. # OF LINES PER TRANSACTION", a.uwTransLines);
  out.Line("%-36.36s %03d", "11. # OF LINES PER CHECK/INTERRUPT", a.uwCheckLines);
  out.Title("12. MAXIMUM # OF CHECKS");
  const char* tracks[] = {"TRACK 1", "TRACK 2", "TRACK 3", "TRACK 4"};
  for (int t = 0; t < 4; ++t) out.Line("      %-28.28s %05ld", tracks[t], long(a.aulTrackChecks[t]));
  out.Line("%-37.37s %02d", "13. # OF TIME PERIOD (24/48/96)", a.uwTimePeriods);
  out.Line("%-36.36s %03d", "14. # OF PRODUCT MIX GROUPS", a.uwPmixGroups);
  out.Line("%-37.37s %02d", "15. # OF PRODUCT MIX TIME PERIOD (24/48/96)", a.uwPmixPeriods);
  out.Line("%-38.38s %s", "16. PROJECTIONS", YesNo(a.ubFlags1, 0x20));
  out.Line("%-36.36s %03d", "17. # OF RECIPE", a.uwRecipes);
  out.Line("%-36.36s %03d", "18. # OF INVENTORY INGREDIENT", a.uwIngredients);
  out.Line("%-34.34s %05ld", "19. # OF LINES FOR ELECTRIC JOURNAL(0-60000)", long(a.ulEjLines));
  out.Line("%-37.37s %02d", "20. # OF PAID RECALL TRANSACTIONS", a.uwPaidRecall);
  out.Line("%-38.38s %s", "21. CLERK INTERRUPT", YesNo(a.ubFlags3, 0x02));
  out.Line("%-38.38s %s", "22. DESTINATION1 BY TIME PERIODS", YesNo(a.ubFlags1, 0x80));
  const char* by_time[] = {"23. DESTINATION2 BY TIME PERIODS", "24. DESTINATION3 BY TIME PERIODS",
                           "25. TRACK 1 BY TIME PERIODS",      "26. TRACK 2 BY TIME PERIODS",
                           "27. TRACK 3 BY TIME PERIODS",      "28. TRACK 4 BY TIME PERIODS"};
  // Runs in parallel with by_time. The bits are not consecutive: 0x10 is left out between TRACK 1
  // and TRACK 2, so they cannot be had by shifting.
  const uint8_t by_time_bits[] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
  for (int i = 0; i < 6; ++i) out.Line("%-38.38s %s", by_time[i], YesNo(a.ubFlags2, by_time_bits[i]));
  out.Line("%20.20s     %3s%3s%3s%3s%3s", "29. REPORT SELECTION TABLE", "Z1", "Z2", "Z3", "Z4", "Z5");
  struct Row {
    const char* name;
    int byte;
  };
  // `byte` is an offset into alloc_para, so these numbers must follow any change to the layout of
  // that structure. They do not rise in the order of the rows.
  const Row rows[] = {{"FINANCIAL", 66},   {"EMPLOYEE", 70},    {"PLU", 74},          {"GROUP", 82},
                      {"GROUP BY TIME PERIOD", 62}, {"TIME PERIOD", 86}, {"TIME KEEPING", 90}, {"MIX & MATCH", 97}};
  for (const Row& r : rows) {
    // One byte holds the five Z flags of a report, again without 0x10: a value of 0x26 prints Y
    // for Z1, Z2 and Z4 and N for Z3 and Z5.
    const uint8_t v = rec[r.byte];
    out.Line("     %-20.20s%3s%3s%3s%3s%3s", r.name, YesNo(v, 0x02), YesNo(v, 0x04), YesNo(v, 0x08), YesNo(v, 0x20),
             YesNo(v, 0x40));
  }
  out.Line("%-36.36s %03d", "30. # OF PROMOTION TABLE", a.uwMnmTables);
  out.Line("%-37.37s %02d", "33. # OF ITEMS FOR PROMOTION TABLE(0-99)", a.uwMnmItems);
  out.Line("%-33.33s %06ld", "34. BITMAP NV BUFFER(0-999999)", long(a.ulBitmapBytes));
  out.Line("%-35.35s %04d", "35. DELIVERY TABLE(0-9999)", a.uwDelivery);
  out.Line("%-38.38s %s", "36. DESTINATION4 BY TIME PERIODS", YesNo(a.ubFlags3, 0x01));
  const char* dest[] = {"37. DESTINATION5 BY TIME PERIODS", "38. DESTINATION6 BY TIME PERIODS",
                        "39. DESTINATION7 BY TIME PERIODS", "40. DESTINATION8 BY TIME PERIODS",
                        "41. DESTINATION9 BY TIME PERIODS", "42. DESTINATION10 BY TIME PERIODS"};
  // Destinations 5 to 10 start at 0x04, because 0x01 and 0x02 of ubFlags3 are destination 4 and
  // the clerk interrupt.
  const uint8_t dest_bits[] = {0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
  for (int i = 0; i < 6; ++i) out.Line("%-38.38s %s", dest[i], YesNo(a.ubFlags3, dest_bits[i]));
}

// The version text of Req_version, "DO NOT KNOW" when there is none.
std::string VersionText(int type) {
  char text[41] = {};
  // Any result but 0 counts as no version.
  if (Req_version(type, text) != 0) return "DO NOT KNOW";
  // Ends the text after 40 characters, the width of the line it is printed on, even if the buffer
  // was filled completely.
  text[40] = '\0';
  return text;
}

// The system password lines: four digits of every level, never in the clear.
void PasswordLines(ListingPrinter& out, const uint8_t* opt) {
  // Shared by all calls of `digits`, which returns a pointer to it. Each result must be printed
  // before the next call overwrites it, so two calls cannot go into one Line.
  char masked[5];
  auto digits = [&](int byte) {
    char text[5];
    // Two packed bytes give four digits; only the masked form leaves the lambda.
    std::snprintf(text, sizeof text, "%.02x%.02x", opt[byte], opt[byte + 1]);
    MaskSecret(text, masked, 4);
    return masked;
  };
  out.Line("%-32.32s %2s %s", "7.  PASSWORD (0000=NO PASSWORD)", "X", digits(26));
  const char* levels[] = {"Z1", "Z2", "Z3", "Z4", "Z5"};
  // The levels lie two bytes apart: Z1 at byte 16, Z2 at 18, up to Z5 at 24. The X password
  // follows at 26 and the system clerk's at 28.
  for (int z = 0; z < 5; ++z) out.Line("%35.35s %s", levels[z], digits(16 + 2 * z));
  out.Line("%35.35s %s", "SYSTEM CLERK", digits(28));
}

// Prints the option record field by field. The register number is the exception: it comes from
// GetRegNum, not from the record.
void SysOptLines(ListingPrinter& out) {
  uint8_t opt[kSmodeOptSize];
  ReadSmodeOpt(opt);
  out.Title("S-MODE SYSTEM OPTIONS");
  out.Line("%-37.37s %.02d", "1.  REGISTER # (01-32)", GetRegNum());
  // Packed digits are printed as hex, which shows them unchanged: bytes 0x00, 0x12, 0x34 give
  // 001234.
  out.Line("%-33.33s %.02x%.02x%.02x", "2.  STORE #", opt[1], opt[2], opt[3]);
  // One byte longer than the 12 stored characters, so the name ends in a NUL even when it fills
  // its field.
  char name[13] = {};
  std::memcpy(name, opt + 47, 12);
  out.Line("    %-*.*s %*.*s", 23, 23, "STORE NAME", 12, 12, name);
  out.Line("%-37.37s %.02x", "3.  IRC : FROM REGISTER #", opt[4]);
  out.Line("%-37.37s %.02x", "4.  IRC : TO REGISTER #", opt[5]);
  out.Line("%-37.37s %.02x", "5.  IRC # OF RETRIES", opt[6]);
  // The decimal position is in bits 1 and 2 of byte 0: a byte of 0x04 gives 2. The same byte holds
  // the flags of items 8, 14 and 16.
  out.Line("%-38.38s %.01d", "6.  PRINT/DISPLAY DECIMAL POSITION", (opt[0] >> 1) & 0x03);
  PasswordLines(out, opt);
  out.Line("%-38.38s %s", "8.  SEND PLU DESCRIPTOR WHEN POLLED", YesNo(opt[0], 0x08));
  out.Line("%-37.37s %.02x", "9.  REG# HOLDS TIME IN/OUT DATA", opt[7]);
  out.Title("10. REG# HOLDS CHECK TRACKING DATA");
  const char* checks[] = {"CHECK#1", "CHECK#2", "CHECK#3", "CHECK#4"};
  // Bytes 8 to 11 are the registers of the four check files; bytes 12 to 15 are their backups,
  // printed under item 11.
  for (int i = 0; i < 4; ++i) out.Line("      %-31.31s %.02x", checks[i], opt[8 + i]);
  out.Title("11. REG# HOLDS BACKUP CHECK TRACK DATA");
  for (int i = 0; i < 4; ++i) out.Line("      %-31.31s %.02x", checks[i], opt[12 + i]);
  out.Line("%-37.37s %.02x", "12. REG# HOLDS KP GLOBAL ORDER#", opt[30]);
  out.Line("%-37.37s %.02x", "13. REG# HOLDS CLERK INTERRUPT DATA", opt[31]);
  out.Line("%-38.38s %1.1s", "14. DISPLAY PRINTER ERROR WHEN POLLING", YesNo(opt[0], 0x20));
  out.Title("15. RESERVED");
  out.Line("%-38.38s %1.1s", "16. USE GRAPHIC TABLE MANAGEMENT", YesNo(opt[0], 0x80));
  out.Line("%-38.38s %.1x", "17. TRACK# HOLDS DELIVERY TABLE", opt[42]);
  out.Line("%-38.38s %1.1s", "19. USE MAGNETIC DALLAS KEY", YesNo(opt[59], 0x01));
  // Bits 2 to 4 of byte 59: a byte of 0x0C gives a count of 3.
  out.Line("%-38.38s %.1d", "20. DRAWER OPEN COUNT (1-5)", (opt[59] >> 2) & 0x07);
  out.Line("%-35.35s %.4d", "21. DRAWER OPEN DELAY (100-1000 ms)", U16(opt + 62));
  out.Line("%-36.36s %.3d", "22. DRAWER OPEN TIME (100-500 ms)", U16(opt + 60));
  const char* areas[] = {"NOT USE", "2 COLUMN", "1 COLUMN", "FULL SCREEN"};
  // Two bits give 0 to 3, so the index cannot leave the four texts: a byte of 0x40 gives 2, "1
  // COLUMN".
  out.Line("%-28.28s %11.11s", "23. SALES AREA CONFIGURATION", areas[(opt[59] >> 5) & 0x03]);
  const bool network = opt[116] & 0x02;
  out.Line("%-38.38s %1.1s", "# NETWORK SETTING?", YesNo(opt[116], 0x02));
  if (network) {
    out.Line("%-38.38s %1.1s", "  AUTOMATICALLY GET IP ADDRESS? (DHCP)", YesNo(opt[116], 0x04));
    // Fixed addresses are listed only when the network setting is on and DHCP is off.
    if (!(opt[116] & 0x04)) {
      const char* names[] = {"  IP ADDRESS", "  SUBNET MASK", "  GATEWAY", "  DNS SERVERS#1", "  DNS SERVERS#2"};
      for (int i = 0; i < 5; ++i) {
        // Five addresses of four bytes each follow one another from byte 117, so the gateway, i =
        // 2, starts at 125.
        const uint8_t* ip = opt + 117 + 4 * i;
        out.Line("%-24.24s %d.%d.%d.%d", names[i], ip[0], ip[1], ip[2], ip[3]);
      }
    }
  }
  const bool ether = opt[35] & 0x08;
  out.Line("%-20.20s%20.20s", "PC CONNECTION TYPE", ether ? "ETHERNET" : "SERIAL");
  // The port number is two bytes of packed digits, 0x50, 0x00 for 5000, and is listed only for an
  // Ethernet connection.
  if (ether) out.Line("%-36.36s%.02x%.02x", "PC CONNECTION PORT NUMBER", opt[32], opt[33]);
}

// Sets the start and cancel sequences of every command side by side, one block for each printer
// type.
void PrtDrvLines(ListingPrinter& out) {
  out.Title("PRINTER DRIVER SELECTIONS");
  // The listing is long, so it stops before the next type once the printer has reported an error.
  for (int t = 0; t < kPrinterTypes && out.error() == 0; ++t) {
    out.Line("%-24.24s%-8.8s%-8.8s", "PRINTER TYPE", "START", "CANCEL");
    out.Text("------------");
    for (int c = 0; c < kPrinterCommands; ++c) {
      char start[kPrtCmdTextLen + 1], cancel[kPrtCmdTextLen + 1];
      // The third argument selects the sequence: 0 for start, 1 for cancel.
      getPrtCmdDesc(start, uint16_t(t), 0, uint16_t(c));
      getPrtCmdDesc(cancel, uint16_t(t), 1, uint16_t(c));
      // The type's name appears on the first command row only. Sequences are cut at 6 characters
      // in columns of 8, which keeps two blanks between them.
      out.Line("%-13.13s%-11.11s%-8.6s%-8.6s", c == 0 ? xPrtDrvMenu[t] : "", xPrtCmdMenu[c], start, cancel);
    }
  }
}

// The meaning of ubDevType depends on the device kind, so each kind looks it up in its own menu.
// Kinds without a menu here give an empty text.
std::string DeviceText(const port_para& p) {
  const int t = p.ubDevType;
  char text[48] = {};
  switch (p.ubDevice) {
    case 1: std::snprintf(text, sizeof text, "(%-15.15s)", Entry(xPrtDrvMenu, kPrinterTypes, t)); break;
    // With the + 1 the lookup starts at the second menu entry, so type 0 names entry 1. The pole
    // display and the last kind work the same way, while printers and EFT terminals start at entry
    // 0.
    case 4: std::snprintf(text, sizeof text, "(%-15.15s)", Entry(xScaleDevMenu + 1, 5, t)); break;
    case 6: std::snprintf(text, sizeof text, "(%-15.15s)", Entry(xEftTerminalMenu, 8, t)); break;
    case 8: std::snprintf(text, sizeof text, "(%-15.15s)", Entry(xPoleDisDevMenu + 1, 5, t)); break;
    case 11: std::snprintf(text, sizeof text, "(%s)", Entry(xEtcDevMenu + 1, 3, t)); break;
    default: break;
  }
  return text;
}

// One line for each port: the device kind, then the model in brackets when DeviceText knows the
// kind.
void SerialSelLines(ListingPrinter& out) {
  out.Line("%-40s", "PORT DEVICE SELECTIONS");
  for (int p = 1; p <= kListedPorts; ++p) {
    const port_para port = ReadPort(p - 1);
    out.Line("%-5.5s%01d : %-13.13s %-17.17s", "PORT#", p, Entry(xDevMenu, kKindCount, port.ubDevice),
             DeviceText(port).c_str());
  }
}

void SerialParmLines(ListingPrinter& out) {
  const char* titles[] = {"SERIAL PORT#1 PARAMETER SELECTIONS", "SERIAL PORT#2 PARAMETER SELECTIONS",
                          "SERIAL PORT#3 PARAMETER SELECTIONS", "SERIAL PORT#4 PARAMETER SELECTIONS",
                          "SERIAL PORT#5 PARAMETER SELECTIONS"};
  for (int p = 1; p <= kListedPorts; ++p) {
    const port_para port = ReadPort(p - 1);
    out.Title(titles[p - 1]);
    char desc[13] = {};
    // `desc` has room for 12 characters and the NUL, so aubDesc must not grow beyond 12 bytes.
    std::memcpy(desc, port.aubDesc, sizeof port.aubDesc);
    out.Line("%-28.28s%-12.12s", "PORT DESCRIPTION", desc);
    // Port 5 is listed without baud rate, parity, data bits and stop bits; the remaining settings
    // are printed for all five ports.
    if (p != 5) {
      // Three bytes of packed digits: 0x00, 0x96, 0x00 print as 009600.
      out.Line("%-33.33s %02x%02x%02x", "BAUD RATE", port.aubBaud[0], port.aubBaud[1], port.aubBaud[2]);
      const int parity = (port.ubLine & kLineParity) >> kLineParityShift;
      // Only three parities have a text; a larger stored value prints blank.
      out.Line("%-35.35s %4.4s", "PARITY", Entry(xParity, 3, parity));
      out.Line("%-38.38s %c", "DATA BITS", (port.ubLine & kLine7Bits) ? '7' : '8');
      out.Line("%-38.38s %c", "STOP BITS", (port.ubLine & kLine2Stop) ? '2' : '1');
    }
    out.Line("%-37.37s %02x", "RETRIES", port.ubRetry);
    out.Line("%-38.38s %s", "PRINT BITMAP", YesNo(port.ubPrt, kPrtBitmap));
    out.Line("%-37.37s %02x", "FEED LINES BEFORE PRINTING", port.ubFeedBefore);
    out.Line("%-37.37s %02x", "FEED LINES AFTER PRINTING", port.ubFeedAfter);
    out.Line("%-38.38s %x", "LOGO SIZE (0-3)", (port.ubPrt & kPrtLogoSize) >> kPrtLogoShift);
    out.Line("%-37.37s %02x", "LINES ON \"HARD\" SLIP", port.ubSlipLines);
    out.Line("%-38.38s %s", "CUTTING AFTER PRINTING", YesNo(port.ubLine, kLineCut));
    out.Line("%-38.38s %s", "IN CASE OF PRINTER,KICK THE DRAWER", YesNo(port.ubPrt, kPrtKick));
    out.Line("%-38.38s %s", "PRINT UPSIDE DOWN", YesNo(port.ubLine, kLineUpside));
    out.Line("%40s", " ");
  }
}

// The 16-character name of a function code's key record, "" for none.
void RealKeyLines(ListingPrinter& out, int choice) {
  remote_global* ctx = GetECRpxgp();
  // Key type 1 has 90 positions numbered with two digits; any other type has 160 with three
  // digits.
  const bool small = getKeyType() == 1;
  const int positions = small ? 90 : 160;
  const int width = small ? 2 : 3;
  out.Title("**** KEY BOARD PROGRAM ****");
  // Choice 0 runs through all five levels; choice 3 sets first and last to 2, so only the third
  // level is printed.
  const int first = choice == 0 ? 0 : choice - 1, last = choice == 0 ? kKeyLevels - 1 : choice - 1;
  for (int level = first; level <= last && out.error() == 0; ++level) {
    out.Text(aubCutLine);
    out.Line("%s%d", "KEY BOARD LEVEL #", level + 1);
    for (int p = 1; p <= positions; ++p) {
      // Position 1 is listed as the receipt feed key on every level, without looking up a key
      // code.
      if (p == 1) {
        out.Line(" #%0*d  (RECT FEED)", width, p);
        continue;
      }
      // Position 7 is the detail feed only when the journal is configured; otherwise it is listed
      // like any other key.
      if (p == 7 && xSysCfg.ubJournal) {
        out.Line(" #%0*d  (DETL FEED)", width, p);
        continue;
      }
      char text[48] = {};
      const int code = GetKeyLoc(level, p, text);
      // A PLU key carries no PLU code itself: Nlu2Plu gives the code for this position and level,
      // and SrhPLU then finds the record for its descriptor.
      if (code == kPluKey) {
        uint8_t plu[9] = {};
        Nlu2Plu(ctx, plu, p, kPluKey, level);
        price_plu_main rec{};
        int position = 0;
        if (SrhPLU(&rec, plu, &position) >= 0) {
          // The extra zeroed byte ends a descriptor that fills its whole field.
          char desc[sizeof rec.acDesc + 1] = {};
          std::memcpy(desc, rec.acDesc, sizeof rec.acDesc);
          out.Line(" #%0*d  %5.5s   (%s)", width, p, "PLU  ", desc);
        } else {
          // The key has a PLU code that the search does not find, so there is no descriptor to
          // show.
          out.Line(" #%0*d          (%s)", width, p, "NLU");
        }
        continue;
      }
      // The code range decides the label: 401 to 499 are macros, 601 to 800 screens, and
      // everything else counts as a function.
      const char* kind = code >= 401 && code <= 499 ? "MACRO" : code >= 601 && code <= 800 ? "SCRN " : "FUNC ";
      out.Line(" #%0*d  %5.5s%03d(%s)", width, p, kind, code < 0 ? 0 : code, ReadFuncKeyName(code).c_str());
    }
  }
}

// Adapts a function that only writes lines to the callback of ListOnPrinters, which expects a
// result; it reports 0. `lines` is a plain function pointer, so a lambda passed here may not
// capture anything.
int Body(remote_global* ctx, const uint8_t* route, int pass, void (*lines)(ListingPrinter&)) {
  return ListOnPrinters(ctx, route, pass, [lines](ListingPrinter& out) {
    lines(out);
    return 0;
  });
}

}  // namespace

int SScanPrt_MemAlloc(remote_global* ctx, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [ctx](ListingPrinter& out) {
    alloc_para a{};
    GetFileRec(F_MEM_ALLOC, 0, 1, &a);
    MemAllocLines(out, a);
    // CheckMemAlloc takes a pointer it may write through, so it works on a copy and the record as
    // read stays unchanged.
    alloc_para copy = a;
    const long remaining = CheckMemAlloc(ctx, &copy, 0, kSramPgmData + sysvar::kVarFilesStart, 0);
    out.Line("REMAINING MEMORY IS        %07ld BYTES\n", remaining);
    return 0;
  });
}

int SScanPrt_PgmVersion(remote_global* ctx, const uint8_t* route, int pass) {
  return Body(ctx, route, pass, [](ListingPrinter& out) {
    out.Title("VERSION");
    out.Line("%-20.20s%20.20s", "VELTA", "ZOQ900");
    out.Title("APPLICATION VERSION");
    out.Line("%40.40s", kApplicationVersion);
    out.Title("KERNEL VERSION");
    // The temporary string lives until the call to Line ends, so its c_str() may be passed
    // directly.
    out.Line("%40.40s", VersionText(1).c_str());
    out.Title("RAMDISK VERSION");
    out.Line("%40.40s", VersionText(2).c_str());
  });
}

int SScanPrt_SysOpt(remote_global* ctx, const uint8_t* route, int pass) { return Body(ctx, route, pass, SysOptLines); }
int SScanPrt_PrtDrv(remote_global* ctx, const uint8_t* route, int pass) { return Body(ctx, route, pass, PrtDrvLines); }
int SScanPrt_SerialSel(remote_global* ctx, const uint8_t* route, int pass) {
  return Body(ctx, route, pass, SerialSelLines);
}
int SScanPrt_SerialParm(remote_global* ctx, const uint8_t* route, int pass) {
  return Body(ctx, route, pass, SerialParmLines);
}

// A choice outside 0 to 5 prints nothing and still returns 0. The context is fetched here, as the
// caller passes the choice in its place.
int SScanPrt_PgmRealKey(int choice, const uint8_t* route, int pass) {
  if (choice < 0 || choice > kKeyLevels) return 0;
  return ListOnPrinters(GetECRpxgp(), route, pass, [choice](ListingPrinter& out) {
    RealKeyLines(out, choice);
    return 0;
  });
}

// The comma operator runs the listing first and then returns 0, whatever the run gave. The entries
// below do the same.
int S_SCAN_Prt_MemAlloc() { return RunListing(SScanPrt_MemAlloc), 0; }
int S_SCAN_Prt_PgmVersion() { return RunListing(SScanPrt_PgmVersion), 0; }
int S_SCAN_Prt_SysOpt() { return RunListing(SScanPrt_SysOpt), 0; }
int S_SCAN_Prt_PrtDrv() { return RunListing(SScanPrt_PrtDrv), 0; }
int S_SCAN_Prt_SerialSel() { return RunListing(SScanPrt_SerialSel), 0; }
int S_SCAN_Prt_SerialParm() { return RunListing(SScanPrt_SerialParm), 0; }
int S_SCAN_Prt_PgmRealKey(int choice) {
  // The lambda carries the choice into every pass and ignores the context it is given, since the
  // body fetches its own.
  RunListing([choice](remote_global*, const uint8_t* route, int pass) {
    return SScanPrt_PgmRealKey(choice, route, pass);
  });
  return 0;
}
