/*
 * Turns stored item tables into 40-column listing lines. Each P_SCAN or Do_Prt entry hands
 * RunListing a small function; that runs the matching body once per pass, and the body gives its
 * lines to ListOnPrinters, which calls them again for each routed printer. Records are therefore
 * read anew for every printer, one at a time, into zeroed local buffers. The helpers at the top
 * decode flag bits, packed digits and fixed-width names from those bytes. Record loops that test
 * out.error() stop reading once a line has failed to print.
 */
#include "reports/listings/item_listings.h"

#include <cstdio>
#include <cstring>

#include "engine/checkfile/delivery_accounts.h"
#include "optmodel/employee_texts.h"
#include "optmodel/item_texts.h"
#include "optmodel/plu_status_options.h"
#include "reports/listings/listing_frame.h"
#include "reports/listings/pgm_helpers.h"
#include "reports/listings/scan_entries.h"
#include "optmodel/recipe_texts.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

using namespace itemtext;
using namespace recipetext;

namespace {

constexpr const char* apubSimpleYesNo[] = {"N", "Y"};
constexpr char aubCutLine[] = "----------------------------------------";
constexpr const char* kDeliveryTitle = "DELIVERY INFO";

constexpr int kGroupRecLen = 16, kDescLen = 12;
constexpr int kIngredRecLen = 16, kIngredCostAt = 12;
// A recipe record is a 12-byte name, 20 lines of 8 bytes from byte 12, and 4 closing bytes: 12 +
// 160 + 4 = 176. Within a line, byte 0 holds the kind flag, bytes 1 and 2 the number, and the
// amount starts at byte 3.
constexpr int kRecipeLines = 20, kRecipeLineAt = 12, kRecipeLineLen = 8, kRecipeRecLen = 12 + 20 * 8 + 4;
constexpr uint8_t kRecipeKindRecipe = 0x02;
// Promotion record offsets: the name fills bytes 0 to 19, the quantity 20 and 21, the price 22 to
// 25, the type byte 26, and the items follow from 27. An item is 9 bytes of PLU number and 2 bytes
// holding four digits.
constexpr int kMnmDescLen = 20, kMnmQtyAt = 20, kMnmPriceAt = 22, kMnmTypeAt = 26, kMnmItemsAt = 27;
constexpr int kMnmItemLen = 11, kMnmMaxItems = 99;
constexpr int kMnmDescPromoType = 7, kMnmDescFirstType = 228;
constexpr int kNonPluFormats = 11, kNonPluRecLen = 4;
constexpr int kTares = 20, kTareRecLen = 4;
constexpr int kDeliveryRecLen = int(sizeof(delivery_rec));

const char* YesNo(int byte, uint8_t mask) { return apubSimpleYesNo[(byte & mask) != 0 ? 1 : 0]; }

// The buffer holds 23 digits and the terminator, so n must not exceed 23.
std::string Digits(const uint8_t* field, int n) {
  char text[24] = {};
  Bcd2Str(text, field, n);
  return text;
}

// A stored name may fill its whole field with no NUL, so the scan is bounded by width and the
// string is built from the counted length.
std::string FieldText(const uint8_t* field, int width) {
  int n = 0;
  while (n < width && field[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(field), size_t(n));
}

// number(digits, n, d): the number field of the digits.
std::string Number(std::string digits, int n, int d) {
  char text[48];
  std::snprintf(text, sizeof text, "%s", digits.c_str());
  return DisplayNumber(text, uint8_t(n), uint8_t(d), 0);
}

// Gives 0 for 0, 2 for 99 and 3 for 100. RecipeLineNumber treats the 0 as a case of its own.
int DecimalDigits(unsigned n) {
  int d = 0;
  for (; n != 0; n /= 10) ++d;
  return d;
}

// Without an allocation record an all-zero one stands in, so every table count reads 0 and the
// loops over those counts print no rows.
const alloc_para& Alloc() {
  static const alloc_para none{};
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? *a : none;
}

bool AllZero(const uint8_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

// One option line of a status group, as the editor's table gives it.
void StatusOption(ListingPrinter& out, int option, const uint8_t* rec) {
  using namespace plustatus;
  // Options are numbered from 1 and the table from 0, so option must be at least 1.
  const Option& o = kOptionTable[option - 1];
  if (option == 1) {
    const char* r[6];
    // The six tax flags are spread over the record: flag k is bit kTaxBits[k] of byte
    // kTaxBytes[k]. Option 29 gathers its nine flags the same way.
    for (int k = 0; k < 6; ++k) r[k] = YesNo(rec[kTaxBytes[k]], kTaxBits[k]);
    out.Line("%-28.28s%2s%2s%2s%2s%2s%2s", o.caption, r[0], r[1], r[2], r[3], r[4], r[5]);
    return;
  }
  if (option == 29) {
    const char* g[9];
    for (int k = 0; k < 9; ++k) g[k] = YesNo(rec[kKpBytes[k]], kKpBits[k]);
    out.Line("%40.40s", "1 2 3 4 5 6 7 8 9");
    out.Line("%-22.22s%2s%2s%2s%2s%2s%2s%2s%2s%2s", o.caption, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8]);
    return;
  }
  if (o.kind == Kind::YesNo) {
    out.Line("%-38.38s%2s", o.caption, YesNo(rec[o.byte], uint8_t(o.bits)));
    return;
  }
  // For the options that are not Y or N, o.bits is the number of digits to print, not a bit mask.
  const std::string d = Digits(rec + o.byte, o.bits);
  // The widths differ by option but each format comes to 40 columns: 37 + 1 + 2, 21 + 1 + 18, 38 +
  // 1 + 1 and 38 + 2.
  if (option == 15) out.Line("%-37.37s %2s", o.caption, d.c_str());
  else if (option == 17) out.Line("%-21.21s %-18.18s", o.caption, d.c_str());
  else if (option == 39) out.Line("%-38.38s %1s", o.caption, d.c_str());
  else out.Line("%-38.38s%2s", o.caption, d.c_str());
}

// The recipe or ingredient number of a recipe line, with as many digits as
// the larger of the two files has: its text and its value.
void RecipeLineNumber(const uint8_t* line, int d, std::string* text, int* value) {
  // Up to two digits, only byte 2 counts. From three digits on, byte 1 supplies the hundreds: BCD
  // bytes 01 23 give 1 * 100 + 23 = 123. With d at 0 the text is a plain 0, as there are no digits
  // to convert.
  if (d <= 2) {
    *value = BcdByte(line[2]);
    *text = d == 0 ? "0" : Digits(line + 2, d);
  } else {
    *value = BcdByte(line[1]) * 100 + BcdByte(line[2]);
    *text = Digits(line + 1, d);
  }
}

// Prints all 20 lines, unused ones included, so the line numbers on paper match the positions in
// the record.
void PrintRecipe(ListingPrinter& out, int r, const uint8_t* rec, int d) {
  out.Line(xPgmRcpTable[0], r + 1);
  out.Line("%-28.28s%-12.12s", xPgmRcpTable[2], FieldText(rec, kDescLen).c_str());
  out.Line("     %-13.13s%-4.4s%-13.13s%-5.5s", xPgmRcpTable[3], xPgmRcpTable[4], xPgmRcpTable[5], xPgmRcpTable[6]);
  out.Line("    ------------  -- ------------ ------");
  for (int k = 0; k < kRecipeLines; ++k) {
    const uint8_t* line = rec + kRecipeLineAt + k * kRecipeLineLen;
    // This bit decides which file the line's number refers to, and also which kind word is printed
    // beside it.
    const bool recipe = (line[0] & kRecipeKindRecipe) != 0;
    std::string number;
    int v = 0;
    RecipeLineNumber(line, d, &number, &v);
    std::string name;
    // Numbers count from 1 and records from 0, so number 1 reads record 0. Number 0 refers to
    // nothing: its name stays blank, as it does when the read fails.
    if (v > 0) {
      // One buffer serves both files: it has the size of a recipe record, the larger of the two,
      // and both kinds start with a 12-byte name.
      uint8_t named[kRecipeRecLen] = {};
      if (GetFileRec(recipe ? F_RECIPE : F_INGRED, uint16_t(v - 1), 1, named, sizeof named) == 1)
        name = FieldText(named, kDescLen);
    }
    char no[8];
    std::snprintf(no, sizeof no, "%02d", k + 1);
    out.Line("%-4.4s%-14.14s%-3.3s%-13.13s%6.6s", no, xIngRecipe[recipe ? 1 : 0], number.c_str(), name.c_str(),
             Number(Digits(line + 3, 5), 5, 3).c_str());
  }
  out.Line("%40s", " ");
}

}  // namespace

int PScanPrt_PLUStsGrpRange(remote_global* ctx, uint16_t from, uint16_t to, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    using namespace plustatus;
    constexpr int L = 10;
    // A from of 0 fails the first test and prints nothing. The 32-bit counter can pass a to of
    // 65535 and end the loop there.
    for (uint32_t n = from; n >= 1 && n <= to && out.error() == 0; ++n) {
      uint8_t rec[kRecLen] = {};
      // A failed read is taken as the end of the file, so a range reaching beyond it just stops,
      // without an error.
      if (GetFileRec(F_PLU_ST, uint16_t(n - 1), 1, rec, sizeof rec) != 1) break;
      out.Line(kTitleFormat, int(n));
      // With L at 10 the line comes to 10 + 3 + 14 + 1 + 12 = 40 columns.
      out.Line("%-*.*s : %*.*s %-12.12s", L, L, kDescCaption, 24 - L, 24 - L, "", FieldText(rec, plustatus::kDescLen).c_str());
      out.Line("%28s %-11.11s", "", "1 2 3 4 5 6");
      for (int option = 1; option <= 43; ++option) StatusOption(out, option, rec);
      out.Line("%40s", " ");
    }
    return 0;
  });
}

int DoPrt_GroupbyRange(remote_global* ctx, uint16_t from, uint16_t to, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    // The rate flags skip bit 0x10, so the masks are listed and not shifted from the rate's index.
    static constexpr uint8_t kRateBits[6] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
    for (uint32_t g = from; g >= 1 && g <= to && out.error() == 0; ++g) {
      uint8_t rec[kGroupRecLen] = {};
      if (GetFileRec(F_GROUP, uint16_t(g - 1), 1, rec, sizeof rec) != 1) break;
      out.Line(apubGroupStr[0], int(g));
      out.Line("%-10.10s : %15s%-12.12s", apubGroupStr[2], "", FieldText(rec, kDescLen).c_str());
      out.Line("%-38.38s%2s", apubGroupStr[3], YesNo(rec[12], 0x02));
      out.Line("%40s", "1 2 3 4 5 6");
      const char* r[6];
      for (int k = 0; k < 6; ++k) r[k] = YesNo(rec[13], kRateBits[k]);
      out.Line("%-28.28s%2s%2s%2s%2s%2s%2s", apubGroupStr[4], r[0], r[1], r[2], r[3], r[4], r[5]);
      char meal[4];
      // Byte 12 holds two values: bit 0x02 is the flag printed above and bits 2 to 4 are a number
      // from 0 to 7. A byte of 0x0E gives Y and 3.
      std::snprintf(meal, sizeof meal, "%d", (rec[12] >> 2) & 0x07);
      out.Line("%-38.38s%2s", apubGroupStr[5], meal);
      out.Line("%40s", " ");
    }
    return 0;
  });
}

int PScanPrt_Ingredient(remote_global* ctx, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    const alloc_para& a = Alloc();
    out.Title(xPgmIngred[0]);
    out.Line("%-12.12s    %-13.13s     %-6.6s", xPgmIngred[1], xPgmIngred[2], xPgmIngred[3]);
    out.Line("-----------    ------------     --------");
    for (int j = 0; j < a.uwIngredients && out.error() == 0; ++j) {
      uint8_t rec[kIngredRecLen] = {};
      // The read's result is not tested: the table has a fixed number of rows, and each keeps its
      // place in the listing.
      GetFileRec(F_INGRED, uint16_t(j), 1, rec, sizeof rec);
      out.Line("%03d            %-12.12s      %7.7s", j + 1, FieldText(rec, kDescLen).c_str(),
               Number(Digits(rec + kIngredCostAt, 6), 6, 3).c_str());
    }
    out.Line("%40s", " ");
    // One width serves both kinds of line: 90 recipes and 150 ingredients give three digits for
    // either.
    const int d = DecimalDigits(a.uwRecipes > a.uwIngredients ? a.uwRecipes : a.uwIngredients);
    for (int r = 0; r < a.uwRecipes && out.error() == 0; ++r) {
      uint8_t rec[kRecipeRecLen] = {};
      GetFileRec(F_RECIPE, uint16_t(r), 1, rec, sizeof rec);
      PrintRecipe(out, r, rec, d);
    }
    return 0;
  });
}

int PScanPrt_MnMTbl(remote_global* ctx, const uint8_t* route, int pass) {
  // Declared outside the lines function and captured by reference, so it outlives one printer: the
  // remaining printers of this pass return -1 before their title and do not repeat the message.
  bool stopped = false;  // an item's PLU was missing: the error is shown once
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    if (stopped) return -1;
    const alloc_para& a = Alloc();
    // The record buffer below has room for 99 items, so a larger configured count is cut to that;
    // otherwise the item loop would read past it.
    const int items = a.uwMnmItems < kMnmMaxItems ? a.uwMnmItems : kMnmMaxItems;
    const uint8_t decimals = uint8_t(Opt(smode::kDecimalPosition));
    out.Title(xPgmMnMMenu[0]);
    out.Line("%-7.7s %-12.12s %-10.10s  %-7.7s", xPgmMnMMenu[1], xPgmMnMMenu[2], xPgmMnMMenu[3], xPgmMnMMenu[4]);
    out.Line("----   ------------- --------  ---------");
    for (int t = 0; t < a.uwMnmTables && out.error() == 0; ++t) {
      uint8_t rec[kMnmItemsAt + kMnmItemLen * kMnmMaxItems] = {};
      GetFileRec(F_MNM_TBL, uint16_t(t), 1, rec, sizeof rec);
      const int type = rec[kMnmTypeAt];
      out.Line("#%03d %-12.12s", t + 1, FieldText(rec, kMnmDescLen).c_str());
      char promo[kDescriptorSize] = {}, kind[kDescriptorSize] = {};
      GetDescriptors(kTblDesc, kMnmDescPromoType, promo);
      // The type byte selects its name by offset: type 2 takes descriptor 228 + 2 = 230.
      GetDescriptors(kTblDesc, kMnmDescFirstType + type, kind);
      out.Line("%-19.19s : %-18.18s", promo, kind);
      const std::string price = Number(Digits(rec + kMnmPriceAt, 8), 8, decimals);
      // Type 0 prints a price and a quantity and has no item list; other types print the price and
      // then their items.
      if (type != 0) {
        out.Line("%-19.19s : %-18.18s", xPgmMnMPrice[0], price.c_str());
        for (int v = 0; v < items && out.error() == 0; ++v) {
          const uint8_t* item = rec + kMnmItemsAt + v * kMnmItemLen;
          // Empty slots are skipped but still counted: if slot 2 is empty, the items print as 001
          // and 003.
          if (AllZero(item, 9)) continue;
          price_plu_main plu{};
          int position = 0;
          if (const int rc = SrhPLU(&plu, item, &position); rc < 0) {
            DispErr(ctx, rc);
            stopped = true;
            return -1;
          }
          out.Line(" %03d   %-*s        %*s", v + 1, 20, FieldText(reinterpret_cast<const uint8_t*>(plu.acDesc), 20).c_str(),
                   4, Digits(item + 9, 4).c_str());
        }
      } else {
        out.Line("%-20.20s %-19.19s", xPgmMnMPrice[0], price.c_str());
        out.Line("%-20.20s %-19.19s", xPgmMnMPrice[1], Digits(rec + kMnmQtyAt, 4).c_str());
      }
      out.Line(" ");
    }
    return 0;
  });
}

int PScanPrt_NonPluCode(remote_global* ctx, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    for (int i = 0; i < kNonPluFormats && out.error() == 0; ++i) {
      uint8_t rec[kNonPluRecLen] = {};
      GetFileRec(F_NON_PLU, uint16_t(i), 1, rec, sizeof rec);
      // Byte 2 packs two settings: bits 1 and 2 select the content, bit 0x20 is a Y or N. A byte
      // of 0x24 gives content 2 and Y.
      const int content = (rec[2] >> 1) & 0x03;
      // Menu entry 0 is passed over, and the first four characters of each caption are dropped.
      out.Line(apubNonPluStr[0], i + 1, xNonPluMenu[i + 1] + 4);
      out.Line("%-38.38s%2.2s", apubNonPluStr[1], Digits(rec + 0, 1).c_str());
      out.Line("%-38.38s%2.2s", apubNonPluStr[2], Digits(rec + 1, 1).c_str());
      // A content no editor writes shows no choice.
      out.Line("%-30.30s%10.10s", apubNonPluStr[3], content < 3 ? xField2Menu[content] : "");
      out.Line("%-38.38s%2.2s", apubNonPluStr[4], YesNo(rec[2], 0x20));
      out.Line("%-38.38s%2.2s", apubNonPluStr[5], Digits(rec + 3, 1).c_str());
      out.Line("%40s", " ");
    }
    return 0;
  });
}

int PScanPrt_TareWeight(remote_global* ctx, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    // As the tare editor shows it: two of the three decimals.
    auto weight = [](int i) {
      uint8_t rec[kTareRecLen] = {};
      GetFileRec(F_TARE, uint16_t(i), 1, rec, sizeof rec);
      // Cutting to five characters drops the last decimal without rounding: 12.345 would print as
      // 12.34.
      return Number(Digits(rec, 5), 5, 3).substr(0, 5);
    };
    out.Title(emptext::apubTareWgtStr[0]);
    // Ten rows hold the 20 tares in two columns, the first row showing 1 and 11, the last 10 and
    // 20.
    for (int i = 0; i < kTares / 2; ++i) {
      char left[16], right[16];
      std::snprintf(left, sizeof left, emptext::apubTareWgtStr[1], i + 1);
      std::snprintf(right, sizeof right, emptext::apubTareWgtStr[1], i + 11);
      out.Line("%-12.12s%-8.8s%-12.12s%-8.8s", left, weight(i).c_str(), right, weight(i + 10).c_str());
    }
    return 0;
  });
}

int PScanPrt_DeliveryInfo(remote_global* ctx, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    out.Title(kDeliveryTitle);
    // With no file table the count is 0 and the loop never starts, which is why the lookups inside
    // it need no null test.
    const int used = paxFileTab != nullptr ? paxFileTab[F_DELIVERY].used : 0;
    for (int i = 0; i < used && out.error() == 0; ++i) {
      // An allocated journal that is not active takes none of the accounts.
      if (pass == kPassJournal && paxFileTab[F_EJ].addr != 0 && Alloc().ulEjLines != 0 &&
          !Opt(journal::kActivateEj))
        return 0;
      uint8_t rec[kDeliveryRecLen] = {};
      // An unreadable or all-zero record is a gap, not the end, so later accounts still print.
      if (GetFileRec(F_DELIVERY, uint16_t(i), 1, rec, sizeof rec) != 1 || AllZero(rec, kDeliveryRecLen)) continue;
      out.Text(aubCutLine);
      // The account block prints through the print path itself, so it gets this job's printer and
      // line counter to carry on the same job.
      PrintCustomerInfoSub(ctx, rec, out.printer(), out.counter(), 0, pass);
    }
    out.Line("%40s", " ");
    return 0;
  });
}

// The range is captured by value and used again in every pass. The result of RunListing is
// dropped, so the caller gets 0 even if a pass failed; the other entries below do the same.
int P_SCAN_Prt_PLUStsGrpRange(uint16_t from, uint16_t to) {
  RunListing([=](remote_global* ctx, const uint8_t* route, int pass) {
    return PScanPrt_PLUStsGrpRange(ctx, from, to, route, pass);
  });
  return 0;
}

int Do_Prt_GroupbyRange(uint16_t from, uint16_t to) {
  RunListing([=](remote_global* ctx, const uint8_t* route, int pass) {
    return DoPrt_GroupbyRange(ctx, from, to, route, pass);
  });
  return 0;
}

int P_SCAN_Prt_Ingredient() {
  RunListing([](remote_global* ctx, const uint8_t* route, int pass) { return PScanPrt_Ingredient(ctx, route, pass); });
  return 0;
}

int P_SCAN_Prt_MnMTbl() {
  RunListing([](remote_global* ctx, const uint8_t* route, int pass) { return PScanPrt_MnMTbl(ctx, route, pass); });
  return 0;
}

int P_SCAN_Prt_NonPluCode() {
  RunListing([](remote_global* ctx, const uint8_t* route, int pass) { return PScanPrt_NonPluCode(ctx, route, pass); });
  return 0;
}

int P_SCAN_Prt_TareWeight() {
  RunListing([](remote_global* ctx, const uint8_t* route, int pass) { return PScanPrt_TareWeight(ctx, route, pass); });
  return 0;
}

int P_SCAN_Prt_DeliveryInfo() {
  RunListing(
      [](remote_global* ctx, const uint8_t* route, int pass) { return PScanPrt_DeliveryInfo(ctx, route, pass); });
  return 0;
}
