/*
 * Prints PLU records as 40-column listings: full or abridged programs, PLUs by status group or
 * price level, and stock counts. Listings over a code range go through ListRange, which turns the
 * two codes into index positions and runs a head and a per-PLU callback on each printer; the other
 * two scan the whole index. Packed fields become text in Digits, LinkDigits and PriceText, while
 * PluCounts carries the allocation counts that set link widths and the number of price lines. The
 * P_SCAN functions run these passes through RunListing.
 */
#include "reports/listings/plu_listings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "optmodel/option_value.h"
#include "reports/listings/plu_reads.h"
#include "optmodel/plu_texts.h"
#include "reports/listings/listing_frame.h"
#include "reports/listings/pgm_helpers.h"
#include "reports/listings/scan_entries.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/record_files.h"

using namespace plutext;

namespace {

constexpr int kPluFixedBytes = 57;   // a PLU record before its price entries
constexpr int kPriceEntryBytes = 7;
constexpr int kMaxPriceLevels = 5;
constexpr int kStatusGroupBytes = 36;
constexpr int kStatusDescLen = 12;
constexpr int kStockBytesMax = 9;
constexpr uint16_t kStockMark = '#';
constexpr const char* xPriceLvlScanDesc = "----------------------------------------";
constexpr const char* kPriceCaption = "PRICE";
constexpr const char* kStockTitles[] = {"PLU STOCK", "PLU MINIMUM STOCK"};
constexpr const char* apubPluYesNo[] = {"N", "Y"};

const char* Yn(bool on) { return apubPluYesNo[on ? 1 : 0]; }

// `n` packed digits of a field, leading zeros kept.
std::string Digits(const uint8_t* field, int n) {
  char text[40] = {};
  Bcd2Str(text, field, n);
  return text;
}

std::string Descriptor(const price_plu_main& plu) {
  // The length is bounded by the array, so a descriptor that fills it without a terminator is
  // still read within it.
  return std::string(plu.acDesc, strnlen(plu.acDesc, sizeof plu.acDesc));
}

// A 2-byte link field as the PLU editor shows it: the digits a link into
// `count` records has, "0" when none is allocated.
std::string LinkDigits(const uint8_t field[2], int count) {
  const int width = LinkWidth(count);
  if (width == 0) return "0";
  // The last `width` of the four digits are kept: the field 00 12 with a width of 2 gives 12.
  return Digits(field, 4).substr(size_t(4 - width));
}

// What the PLU lines need of the allocation, read anew for each printer.
struct PluCounts {
  int levels = 0;  // price entries a PLU record holds
  int statusGroups = 0, recipes = 0, pmixGroups = 0, mnmTables = 0;
  int decimals = 0;
};

PluCounts ReadCounts() {
  PluCounts c;
  if (const alloc_para* a = MemAllocRec()) {
    // Price entries of 7 bytes follow the 57 fixed ones, so a record of 78 bytes holds 3. The
    // lowest of this number, the configured levels and 5 is used, which keeps the price lines from
    // reading an entry the record does not have.
    const int inRecord = (PluRecSize() - kPluFixedBytes) / kPriceEntryBytes;
    c.levels = std::clamp(std::min(int(a->uwPriceLevels), inRecord), 0, kMaxPriceLevels);
    c.statusGroups = a->uwPluStatus;
    c.recipes = a->uwRecipes;
    c.pmixGroups = a->uwPmixGroups;
    c.mnmTables = a->uwMnmTables;
  }
  c.decimals = PgmSystemDecimals();
  return c;
}

// The amount of price entry i as the editor shows it.
std::string PriceText(const price_plu_main& plu, int i, int decimals) {
  char digits[12] = {};
  Bcd2Str(digits, plu.axLevel[i].aubPrice, 8);
  // The returned string is a copy, since the next call of DisplayNumber overwrites its buffer.
  return DisplayNumber(digits, 8, uint8_t(decimals), 0);
}

// apuPrcHalo[1] and apuPrcHalo[2] are format strings that take the entry's number, counted from 1,
// and so are expanded first. The columns 9 + 9 + 1 + 7 + 2 + 1 + 7 + 4 fill the 40; the 9 of the
// price hold 8 digits and the point.
void PriceLine(ListingPrinter& out, const price_plu_main& plu, int i, int decimals) {
  char level[24], point[24];
  std::snprintf(level, sizeof level, apuPrcHalo[1], i + 1);
  std::snprintf(point, sizeof point, apuPrcHalo[2], i + 1);
  const plu_price_lvl& e = plu.axLevel[i];
  out.Line("%-9.9s%9.9s %-7.7s%2.2s %-7.7s%4.4s", apuPrcHalo[0], PriceText(plu, i, decimals).c_str(), level,
           Digits(&e.ubLevel, 2).c_str(), point, Digits(e.aubPoint, 4).c_str());
}

// The code and descriptor lines that open a PLU's block.
void PluHead(ListingPrinter& out, const price_plu_main& plu) {
  // The title text is itself a format with a place for the 18 digits of the code.
  out.Line(apubPluStr[kTitle], Digits(plu.aubPluCode, 18).c_str());
  out.Line("%-*.*s%-*.*s", 20, 20, apubPluStr[kDesc], 20, 20, Descriptor(plu).c_str());
}

void PluFull(ListingPrinter& out, const price_plu_main& plu, const PluCounts& c) {
  PluHead(out, plu);
  out.Line("%-*.*s%*.*s", 22, 22, apubPluStr[kStkLink], 18, 18, Digits(plu.aubStockLink, 18).c_str());
  const std::string status = LinkDigits(plu.aubStatus, c.statusGroups);
  // A link of four digits takes a column of the caption, so that no digit
  // of it is lost.
  if (status.size() > 3)
    out.Line("%-16.16s%4.4s %-15.15s%4.4s", apubPluStr[kGrpLink], Digits(&plu.ubGroup, 2).c_str(),
             apubPluStr[kStsLink], status.c_str());
  else
    out.Line("%-16.16s%4.4s %-16.16s%3.3s", apubPluStr[kGrpLink], Digits(&plu.ubGroup, 2).c_str(),
             apubPluStr[kStsLink], status.c_str());
  char qty[8] = {};
  Bcd2Str(qty, plu.aubModQty, 4);
  // Four packed digits with two decimals fill the five columns: the bytes 01 50 print as 01.50,
  // with the leading zero kept.
  const std::string modifier = DisplayNumber(qty, 4, 2, 0);
  // The piece count has three columns, so its thousands digit is dropped: 0012 prints as 012.
  out.Line("%-15.15s%5.5s %-16.16s%3.3s", apubPluStr[kModQty], modifier.c_str(), apubPluStr[kPicCnt],
           Digits(plu.aubPieces, 4).substr(1).c_str());
  out.Line("%-16.16s%4.4s %-16.16s%3.3s", apubPluStr[kRcpNo], LinkDigits(plu.aubRecipe, c.recipes).c_str(),
           apubPluStr[kPrdMix], LinkDigits(plu.aubPmix, c.pmixGroups).c_str());
  out.Line("%-16.16s%4.4s %-18.18s%1.1s", apubPluStr[kMnmTbl], LinkDigits(plu.aubMnmTable, c.mnmTables).c_str(),
           apubPluStr[kNvImage], Yn(plu.ubFlags & kPluNvImage));
  out.Line("%-19.19s%1.1s %-18.18s%1.1s", apubPluStr[kInactive], Yn(plu.ubFlags & kPluInactive),
           apubPluStr[kPreset], Yn(plu.ubFlags & kPluPreset));
  out.Line("%-39.39s%1.1s", apubPluStr[kPrcChg], Yn(plu.ubFlags & kPluPriceChange));
  out.Line("%-39.39s%1.1s", apubPluStr[kOverride], Yn(plu.ubFlags & kPluOverride));
  // Cut to the last three digits like the piece count.
  out.Line("%-36.36s%4.4s", apubPluStr[kFuncList], Digits(plu.aubFuncList, 4).substr(1).c_str());
  for (int i = 0; i < c.levels; ++i) PriceLine(out, plu, i, c.decimals);
  out.Line("%40s", " ");
}

void PluAbridged(ListingPrinter& out, const price_plu_main& plu, const PluCounts& c) {
  PluHead(out, plu);
  // The first price entry stands for the whole record; with no level there is no price line.
  if (c.levels >= 1) PriceLine(out, plu, 0, c.decimals);
  out.Line("%40s", " ");
}

// The PLU status group link of a PLU as a number (0 when it is none).
int StatusLink(const price_plu_main& plu) {
  int16_t number = 0;
  // A field that does not convert counts as no link, so such a PLU is listed under group 0.
  if (BcdChg(UI, plu.aubStatus, sizeof plu.aubStatus, &number, sizeof number) < 0) return 0;
  return number;
}

// Runs `each` for the PLUs of the code range from..to on every printer of
// the pass, after `head`; the range's error, before any job is started,
// when it is refused.
template <class Head, class Each>
int ListRange(remote_global* ctx, const char* from, const char* to, const uint8_t* route, int pass, Head head,
              Each each) {
  uint16_t first = 0, last = 0;
  // The codes are resolved once, so each printer gets the same positions.
  if (const int rc = Set_Range_PLU(from, to, &first, &last); rc < 0) return rc;
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    // The head is printed even when no PLU lies in the range: the positions are then 1 and 0, and
    // the loop does not start.
    head(out);
    // p is an int because a 16-bit counter would wrap at a last position of 65535 and never leave
    // the loop.
    for (int p = first; p <= int(last); ++p) {
      price_plu_main plu{};
      const int record = pluprog::PluAtPosition(p, &plu);
      if (record < 0) break;  // the index got shorter
      each(out, plu, record);
    }
    return 0;
  });
}

// The signed stock count of record `record` of `file` in hundredths.
bool StockCount(int file, int record, int32_t* value) {
  uint8_t rec[kStockBytesMax] = {};
  // The whole record is taken as one packed number, of which at most 9 bytes are read.
  const int n = std::min(int(paxFileTab[file].size), kStockBytesMax);
  if (n <= 0 || GetFileRec(file, uint16_t(record), 1, rec, sizeof rec) < 0) return false;
  return BcdChg(FL, rec, uint16_t(n), value, sizeof *value) >= 0;
}

// The count as a number with two decimals, "-" just before its first digit
// when it is negative. The field leaves a blank for the sign whatever the
// count's size, so that no negative count prints as a positive one.
std::string StockText(int32_t value) {
  char digits[24];
  // Widened before the sign is dropped, since the lowest int32_t has no positive counterpart in 32
  // bits. A count of -1250 gives the digits 1250 and prints as -12.50.
  std::snprintf(digits, sizeof digits, "%lld", std::llabs(static_cast<long long>(value)));
  char text[kNumFieldSize + 1];
  // One blank, 14 digits and the point make 16 characters, the width of the count column in the
  // stock listing.
  std::snprintf(text, sizeof text, " %s", DisplayNumber(digits, 14, 2, 0));
  if (value < 0) AddChar2Str('-', text, 0);
  return text;
}

}  // namespace

int PScanPrt_PLUProgram(remote_global* ctx, const char* from, const char* to, const uint8_t* route, int pass) {
  // The counts live outside both callbacks: the head refills them at the start of each printer's
  // job and the PLU callback reads them.
  PluCounts c;
  return ListRange(
      ctx, from, to, route, pass, [&](ListingPrinter&) { c = ReadCounts(); },
      [&](ListingPrinter& out, const price_plu_main& plu, int) { PluFull(out, plu, c); });
}

int PScanPrt_PLUSimplePgm(remote_global* ctx, const char* from, const char* to, const uint8_t* route, int pass) {
  PluCounts c;
  return ListRange(
      ctx, from, to, route, pass, [&](ListingPrinter&) { c = ReadCounts(); },
      [&](ListingPrinter& out, const price_plu_main& plu, int) { PluAbridged(out, plu, c); });
}

void DoPrt_PLUbyStatusGrp(ListingPrinter& out, int group) {
  uint8_t status[kStatusGroupBytes] = {};
  // Group numbers start at 1 and their records at 0. Group 0 has no record, so its heading shows
  // an empty descriptor.
  if (group >= 1) GetFileRec(F_PLU_ST, uint16_t(group - 1), 1, status, sizeof status);
  const alloc_para* a = MemAllocRec();
  char count[8];
  // snprintf returns the number of digits in the group count, which becomes the width of the group
  // number: group 5 of 120 prints as "#  5".
  const int w = std::snprintf(count, sizeof count, "%d", a ? int(a->uwPluStatus) : 0);
  bool first = true;
  const int used = PluCount();
  for (int p = 0; p < used; ++p) {
    price_plu_main plu{};
    if (pluprog::PluAtPosition(p, &plu) < 0) break;
    if (StatusLink(plu) != group) continue;
    // The heading waits for the first PLU of the group, so a group without PLUs prints nothing.
    if (first) {
      char line[64];
      std::snprintf(line, sizeof line, "#%*d %-12.12s", w, group,
                    std::string(reinterpret_cast<const char*>(status), strnlen(reinterpret_cast<const char*>(status),
                                                                                kStatusDescLen))
                        .c_str());
      out.Line("%-40.40s", line);
      first = false;
    }
    const std::string code = "#" + Digits(plu.aubPluCode, 18);
    out.Line("%-*.*s %-*.*s", 19, 19, code.c_str(), 20, 20, Descriptor(plu).c_str());
  }
}

int PScanPrt_PLUbyStatusGrp(remote_global* ctx, int group, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    DoPrt_PLUbyStatusGrp(out, group);
    return 0;
  });
}

int PScanPrt_PriceLevel(remote_global* ctx, uint8_t level, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    // Read inside the callback, so that each printer's job works with the current allocation.
    const PluCounts c = ReadCounts();
    out.Line("%-19.19s%-10.10s   %-5.5s %d", apubPluStr[kPluNo], apubPluStr[kDesc], kPriceCaption, int(level));
    out.Line("%-40.40s", xPriceLvlScanDesc);
    const int used = PluCount();
    for (int p = 0; p < used; ++p) {
      price_plu_main plu{};
      if (pluprog::PluAtPosition(p, &plu) < 0) break;
      for (int i = 0; i < c.levels; ++i) {
        // The level stored in the entry is compared, not the entry's place in the record; it is
        // packed, so 0x12 is level 12. The loop goes on after a match, so a PLU with two entries
        // of the same level is listed with both prices.
        if (std::atoi(Digits(&plu.axLevel[i].ubLevel, 2).c_str()) != level) continue;
        out.Line("%-*.*s %-*.*s", 18, 18, Digits(plu.aubPluCode, 18).c_str(), 20, 20, Descriptor(plu).c_str());
        out.Line("%*.*s", 40, 40, PriceText(plu, i, c.decimals).c_str());
      }
    }
    return 0;
  });
}

int PScanPrt_PluStockByRange(remote_global* ctx, const char* from, const char* to, uint16_t mark,
                             const uint8_t* route, int pass) {
  const bool stock = mark == kStockMark;
  // "#" selects the stock counts and any other mark the minimum stock. Both files are read at the
  // record number of the PLU itself, not at its index position.
  const int file = stock ? F_PLU_STK : F_PLU_MLVL;
  const char* const* captions = stock ? apubStockStr : apubMinStkStr;
  return ListRange(
      ctx, from, to, route, pass,
      [&](ListingPrinter& out) {
        out.Line("[%s]", kStockTitles[stock ? 0 : 1]);
        out.Text(" ");
      },
      [&](ListingPrinter& out, const price_plu_main& plu, int record) {
        if (pluprog::StockGroupOf(plu) != 0) return;
        int32_t value = 0;
        // A count that cannot be read or converted prints as 0.00, so the PLU still has its block.
        if (!StockCount(file, record, &value)) value = 0;
        out.Line("%s%s", captions[1], Digits(plu.aubPluCode, 18).c_str());
        out.Line("%-24.24s%-16.16s", captions[2], Descriptor(plu).c_str());
        out.Line("%-24.24s%16.16s", captions[3], StockText(value).c_str());
        out.Text(" ");
      });
}

int P_SCAN_Prt_PLUProgram(const char* from, const char* to) {
  // The callback holds its own copies of the two codes and does not depend on the caller's buffers
  // while the passes run.
  const std::string f = from, t = to;
  return RunListing([=](remote_global* ctx, const uint8_t* route, int pass) {
    return PScanPrt_PLUProgram(ctx, f.c_str(), t.c_str(), route, pass);
  });
}

int P_SCAN_Prt_PLUSimple(const char* from, const char* to) {
  const std::string f = from, t = to;
  return RunListing([=](remote_global* ctx, const uint8_t* route, int pass) {
    return PScanPrt_PLUSimplePgm(ctx, f.c_str(), t.c_str(), route, pass);
  });
}

int P_SCAN_Prt_PLUbyStatusGrp(int group) {
  // No code range can be refused here; what RunListing returns is not passed on.
  RunListing([=](remote_global* ctx, const uint8_t* route, int pass) {
    return PScanPrt_PLUbyStatusGrp(ctx, group, route, pass);
  });
  return 0;
}

int P_SCAN_Prt_PriceLevel(uint8_t level) {
  RunListing([=](remote_global* ctx, const uint8_t* route, int pass) {
    return PScanPrt_PriceLevel(ctx, level, route, pass);
  });
  return 0;
}

int P_SCAN_Prt_PluStockByRange(const char* from, const char* to, uint16_t mark) {
  const std::string f = from, t = to;
  // Unlike the status group and price level listings, this one returns the result of RunListing,
  // as the other range listings do.
  return RunListing([=](remote_global* ctx, const uint8_t* route, int pass) {
    return PScanPrt_PluStockByRange(ctx, f.c_str(), t.c_str(), mark, route, pass);
  });
}
