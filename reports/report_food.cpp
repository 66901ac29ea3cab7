// Food cost and inventory reports.
//
// Both read the collected copies of the PLU and inventory totals when the
// run collects (network or pre-poll); a local run reads this terminal's own
// level files, never what an earlier collection left in the copies.
#include "reports/report_food.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devices/print.h"
#include "engine/totals/report_kinds.h"
#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_items.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

// A recipe record is a 12-byte head followed by 20 lines of 8 bytes, 12 + 20 x 8 = 172. RecipeCost
// depends on these sizes when it steps through the lines.
constexpr int kRecipeRecSize = 172, kRecipeLines = 20;
constexpr int kIngredRecSize = 16;
// Seven fields of 4 packed BCD bytes, 7 x 4 = 28. ReadInv takes them in file order, and the last
// one, at bytes 24 to 27, is the actual inventory that PutActual and InvShelfReset rewrite.
constexpr int kInvRecSize = 28;
constexpr int kCostTotalBytes = 10;

// The cost of one unit of `recipe` in thousandths, following sub-recipes.
// `chain` holds the recipes being costed: meeting one again is a loop.
int RecipeCost(int recipe, int64_t* cost, std::vector<int>* chain) {
  const alloc_para* a = MemAllocRec();
  if (!a || recipe < 1 || recipe > a->uwRecipes) return kErrRangeOver;
  for (int r : *chain)
    if (r == recipe) return kErrRangeOver;
  // The check comes before the push, so at most kMaxRecipeDepth recipes are ever nested. Together
  // with the loop test above it bounds the recursion.
  if (int(chain->size()) >= kMaxRecipeDepth) return kErrRangeOver;
  uint8_t rec[kRecipeRecSize] = {};
  if (int rc = GetFileRec(F_RECIPE, uint16_t(recipe - 1), 1, rec, sizeof rec); rc < 0) return rc;
  chain->push_back(recipe);
  for (int line = 0; line < kRecipeLines; ++line) {
    const uint8_t* l = rec + 12 + 8 * line;
    const int number = rpt::BcdNumber(l + 1, 2);
    // A line numbered zero is an empty slot. The scan goes on past it, so the used lines need not
    // be contiguous.
    if (number == 0) continue;
    if (l[0] & 0x02) {
      int64_t sub = 0;
      if (int rc = RecipeCost(number, &sub, chain); rc < 0) return rc;
      *cost += sub;
      continue;
    }
    // Recipe lines count ingredients from 1 and the file counts records from 0, hence the range
    // test here and the number - 1 below. One bad line fails the whole recipe.
    if (number > a->uwIngredients) return kErrRangeOver;
    uint8_t ing[kIngredRecSize] = {};
    if (int rc = GetFileRec(F_INGRED, uint16_t(number - 1), 1, ing, sizeof ing); rc < 0) return rc;
    // Cost and quantity are both in thousandths, so their product is divided by 1000 to stay in
    // thousandths: 1250 x 500 / 1000 = 625, or 0.625. Each line is truncated on its own before it
    // is added.
    const int64_t unit_cost = rpt::BcdNumber(ing + 12, 3);
    const int64_t qty = rpt::BcdNumber(l + 3, 3);
    *cost += unit_cost * qty / 1000;
  }
  // Only the recipes on the current path stay in the chain, so two lines of one recipe may use the
  // same sub-recipe without being taken for a loop. Error returns leave the chain as it is, which
  // is harmless because ItemCost discards it.
  chain->pop_back();
  return 0;
}

// Clears the cost first because RecipeCost only adds to it. Recipe 0 means no recipe and costs
// nothing; after an error the cost may hold a partial sum and must not be used.
int ItemCost(int recipe, int64_t* cost) {
  *cost = 0;
  if (recipe == 0) return 0;
  std::vector<int> chain;
  return RecipeCost(recipe, cost, &chain);
}

// The PLU totals of one PLU: usage parts, the sold count and net sales.
struct plu_sales {
  int64_t promo = 0, waste = 0, sold = 0, net = 0, level1_amount = 0;
};
// Decodes one PLU totals record: the promo count, the waste count, then one count and amount pair
// per price level. Sold and net are sums over the levels, while level1_amount keeps the first
// level's amount apart for XzRptInv. The caller's struct is reset only once the record has been
// read.
int ReadPluSales(int file, int record, plu_sales* s) {
  const alloc_para* a = MemAllocRec();
  if (!a) return kErrWrongFile;
  const int n = RptCountBytes(), amt = RptAmountBytes(), c = n + amt;
  std::vector<uint8_t> rec(512, 0);
  if (int rc = GetFileRec(file, uint16_t(record), 1, rec.data(), rec.size()); rc < 0) return rc;
  // The record holds as many price level pairs as the layout gave it.
  const int size = paxFileTab[file].size;
  int levels = a->uwPriceLevels;
  // Cuts the level count to the whole pairs that fit after the two leading counts, so no bytes
  // beyond the record are decoded. With 4-byte counts and 6-byte amounts, a 28-byte record gives
  // (28 - 8) / 10 = 2 levels.
  if (size < 2 * n + levels * c) levels = (size - 2 * n) / c;
  *s = plu_sales{};
  if (int rc = BcdToI64(rec.data(), n, &s->promo); rc < 0) return rc;
  if (int rc = BcdToI64(rec.data() + n, n, &s->waste); rc < 0) return rc;
  for (int l = 0; l < levels; ++l) {
    const uint8_t* pair = rec.data() + 2 * n + l * c;
    int64_t count = 0, amount = 0;
    if (int rc = BcdToI64(pair, n, &count); rc < 0) return rc;
    if (int rc = BcdToI64(pair + n, amt, &amount); rc < 0) return rc;
    s->sold += count;
    s->net += amount;
    if (l == 0) s->level1_amount = amount;
  }
  return 0;
}

int RecipeOf(const price_plu_main& plu) { return rpt::BcdNumber(plu.aubRecipe, 2); }

std::string Signed(int64_t v, const char* fmt) {
  char text[40];
  std::snprintf(text, sizeof text, fmt, (long long)v);
  return text;
}
// Thousandths with three decimals and at least one integer digit.
std::string Thousandths(int64_t v) {
  // The sign is printed separately because the integer part alone would lose it: -250 has the
  // quotient 0 and must still come out as "-0.250".
  const int64_t m = v < 0 ? -v : v;
  char text[40];
  std::snprintf(text, sizeof text, "%s%lld.%03lld", v < 0 ? "-" : "", (long long)(m / 1000), (long long)(m % 1000));
  return text;
}
// A whole number of the smallest unit with the decimals of a code.
std::string Decimals(int64_t v, int code) {
  char text[40] = {};
  PutDecimal(Signed(v, "%lld").c_str(), text, sizeof text, code);
  return text;
}
// Inventory quantities and amounts: "%05ld" (negative "%06ld") with the point
// before the last three digits.
std::string InvNumber(int64_t v) {
  // The negative format is one wider because the minus sign takes up a place of the width. 625
  // becomes "00.625" and -625 becomes "-00.625". At least five digits are always present, so the
  // insertion point below exists.
  std::string digits = Signed(v, v < 0 ? "%06lld" : "%05lld");
  digits.insert(digits.size() - 3, ".");
  return digits;
}
// A total of six implied decimals as "%03ld%02d" of its quotient and
// remainder by 100000 (the remainder in thousandths of it), point before the
// last three digits; the sign stands in front.
std::string SixDecimalTotal(int64_t v) {
  const int64_t m = v < 0 ? -v : v;
  char text[48];
  // For 1234567 the quotient is 12 and the remainder 34567 gives 34, so the text is "01234" and
  // then "01.234". The digits below a thousandth are dropped, not rounded.
  std::snprintf(text, sizeof text, "%03lld%02lld", (long long)(m / 100000), (long long)(m % 100000 / 1000));
  std::string s = text;
  s.insert(s.size() - 3, ".");
  return v < 0 ? "-" + s : s;
}

// num / den x 10 as a percentage with two decimals (CalRate's unit), or
// empty when it cannot be computed; another CalRate error is returned.
int Percent(int64_t num, int64_t den, int unit, std::string* text) {
  // The factor 10 lets a numerator in thousandths be set against a denominator in hundredths: 2500
  // over 1000, that is 2.500 of 10.00, is 25 percent. Callers must test for an empty text before
  // they add a percent sign.
  uint8_t a[10] = {}, b[10] = {};
  text->clear();
  if (int rc = I64ToBcd(num, a, sizeof a); rc < 0) return rc;
  if (int rc = I64ToBcd(den, b, sizeof b); rc < 0) return rc;
  char out[24] = {};
  const int rc = CalRate(a, sizeof a, b, sizeof b, out, unit);
  if (rc == 1 || rc == kErrRangeOver) return 0;
  if (rc < 0) return rc;
  *text = out;
  return 0;
}

// Label from `label_col`, value ending in `value_col`.
int Row(int report, int label_col, const char* label, int value_col, const std::string& value, int symbol = 0) {
  InitPrnBuffer();
  PutAtCol(label_col, label);
  rpt::PutEnd(aubPrtMsg, value_col, value.c_str(), symbol);
  return EmitLine(report);
}

int HeaderWithoutTitles(int report) {
  xOptXz.ubJobFlagB |= kJobBNoTitles;
  int line = 0;
  const int rc = RepProLogo(report, &line, "");
  // The flag is shared print state, so it is cleared before the result is looked at. Otherwise a
  // failed header would leave titles switched off for whatever prints next.
  xOptXz.ubJobFlagB &= uint8_t(~kJobBNoTitles);
  return rc;
}

// One PLU of the food cost report.
struct food_line {
  int64_t usage = 0, units = 0, item_cost = 0, usage_cost = 0;
  plu_sales sales;
};
// Combines the sales record and the recipe cost of one PLU. XzRptFoodCost calls it in both of its
// passes, so the totals and the printed lines follow the same arithmetic.
int FoodLine(int file, const price_plu_main& plu, int record, food_line* f) {
  *f = food_line{};
  if (int rc = ReadPluSales(file, record, &f->sales); rc < 0) return rc;
  f->usage = f->sales.promo + f->sales.waste + f->sales.sold;
  if (int rc = ItemCost(RecipeOf(plu), &f->item_cost); rc < 0) return rc;
  // Counts carry two implied decimals, and only whole units are costed. A usage of 250 gives 2
  // units, so at an item cost of 1250 the usage cost is 2500, or 2.500.
  f->units = f->usage / 100;
  f->usage_cost = f->units * f->item_cost;
  return 0;
}

// Walks the PLUs with a recipe, INACTIVE ones left out unless asked.
template <typename F>
int ForRecipePlus(bool with_inactive, F each) {
  // A negative result from the read or from the callback ends the walk and is returned. A callback
  // that wants to pass over a PLU returns 0.
  for (int i = 0; i < PluCount(); ++i) {
    price_plu_main plu;
    int record = 0;
    if (int rc = rpt::ReadPluAt(i, &plu, &record); rc < 0) return rc;
    if (RecipeOf(plu) == 0 || (!with_inactive && (plu.ubFlags & kPluInactive))) continue;
    if (int rc = each(plu, record); rc < 0) return rc;
  }
  return 0;
}

// The inventory record of one ingredient and the values the report derives.
struct inv_values {
  int64_t B = 0, R = 0, TI = 0, TO = 0, W = 0, TU = 0, A = 0, C = 0;
  int64_t AV() const { return R + B + TI - TO - W; }
  // Actual usage and ending inventory as the listing shows them, from the
  // stored actual inventory.
  int64_t ShownUsage() const { return AV() - A; }
  // Any usage other than zero makes this equal to A, since AV - (AV - A) = A. With AV 15000 and A
  // 11000 the usage is 4000 and the ending inventory 11000.
  int64_t ShownEnding() const { return ShownUsage() != 0 ? AV() - ShownUsage() : AV() - TU; }
};
// Fills the values from the inventory record and takes the unit cost C from the ingredient record
// with the same index, so the two files must stay in step. The buffer `rec` must have room for
// kInvRecSize bytes.
int ReadInv(int file, int k, inv_values* v, uint8_t* rec) {
  if (int rc = GetFileRec(file, uint16_t(k), 1, rec, kInvRecSize); rc < 0) return rc;
  int64_t* fields[7] = {&v->B, &v->R, &v->TI, &v->TO, &v->W, &v->TU, &v->A};
  for (int f = 0; f < 7; ++f) {
    if (f == 5) {
      if (int rc = BcdToI64(rec + 20, 4, fields[f]); rc < 0) return rc;
    } else {
      *fields[f] = rpt::BcdNumber(rec + 4 * f, 4);
    }
  }
  uint8_t ing[kIngredRecSize] = {};
  if (int rc = GetFileRec(F_INGRED, uint16_t(k), 1, ing, sizeof ing); rc < 0) return rc;
  v->C = rpt::BcdNumber(ing + 12, 3);
  return 0;
}
// C x AU / 1000, the thousands apart so the product stays small.
int64_t FoodCost(int64_t C, int64_t AU) { return C * (AU % 1000) / 1000 + C * (AU / 1000); }

// Writes the actual inventory (unsigned, 8 digits) into bytes 24..27.
int PutActual(int file, int k, int64_t A) {
  if (A < 0 || A >= Pow10(8)) return kErrRangeOver;
  uint8_t rec[kInvRecSize] = {};
  // The record is read first so that the other six fields are written back unchanged.
  if (int rc = GetFileRec(file, uint16_t(k), 1, rec, sizeof rec); rc < 0) return rc;
  // Fills the bytes from the last to the first, two digits at a time: 12345678 puts 78 into byte
  // 27 and 12 into byte 24.
  for (int b = 3; b >= 0; --b) rec[24 + b] = ToBcdByte(int(A / Pow10(2 * (3 - b)) % 100));
  return PutFileRec(file, uint16_t(k), 1, rec, sizeof rec);
}

}  // namespace

// The total is both an operand and the destination, so the caller has to initialise it and can
// accumulate several items in it. A recipe without cost, or one whose costing fails, leaves it
// untouched.
int GetItemCost(int recipe, uint8_t total[10]) {
  int64_t cost = 0;
  if (int rc = ItemCost(recipe, &cost); rc < 0) return rc;
  if (cost == 0) return 0;
  uint8_t add[kCostTotalBytes] = {};
  const std::string text = Signed(cost, "%lld");
  if (int rc = BcdChg(AU, text.c_str(), uint16_t(text.size()), add, sizeof add); rc < 0) return rc;
  return BcdCal(AUUU, add, sizeof add, total, kCostTotalBytes, total, kCostTotalBytes);
}

// Clears the actual inventory of each ingredient in `file` and keeps the other fields. It does
// nothing when the option retains the entries, when ubGlNowPol is 1 or when there are no
// ingredients. A failure part way leaves the earlier records already cleared.
int InvShelfReset(int file) {
  const alloc_para* a = MemAllocRec();
  if (Opt(report::kRetainActualInvInX1) || ubGlNowPol == 1 || !a || a->uwIngredients == 0) return 0;
  for (int k = 0; k < a->uwIngredients; ++k) {
    uint8_t rec[kInvRecSize] = {};
    if (int rc = GetFileRec(file, uint16_t(k), 1, rec, sizeof rec); rc < 0) return rc;
    std::memset(rec + 24, 0, 4);
    if (int rc = PutFileRec(file, uint16_t(k), 1, rec, sizeof rec); rc < 0) return rc;
  }
  return 0;
}

// Walks the PLUs twice: the first pass only adds up the totals, so a read or costing error there
// ends the report before its header is printed. The second pass computes each PLU again and prints
// it.
int XzRptFoodCost(int report) {
  const int file = RptTotalsFile(report);
  if (file == 0) return kErrWrongFile;
  int64_t food_total = 0, count_total = 0, net_total = 0;
  int rc = ForRecipePlus(false, [&](const price_plu_main& plu, int record) {
    food_line f;
    if (int r = FoodLine(file, plu, record, &f); r < 0) return r;
    count_total += f.sales.sold;
    net_total += f.sales.net;
    food_total += f.usage_cost;
    return 0;
  });
  if (rc < 0) return rc;
  if (int h = HeaderWithoutTitles(report); h != 0) return h;

  const bool skip_zero = Opt(rptprt::kZeroSkipAllOther) != 0;
  char symbol[4] = {};
  OptBytes(print::kHomeCurrencySymbol, symbol);
  rc = ForRecipePlus(false, [&](const price_plu_main& plu, int record) {
    food_line f;
    if (int r = FoodLine(file, plu, record, &f); r < 0) return r;
    const int64_t price = rpt::BcdNumber(plu.axLevel[0].aubPrice, 4);
    // A PLU left out here has zero usage cost, sales count and net sales, so the totals of the
    // first pass still agree with the lines shown.
    if (skip_zero && f.units == 0 && f.item_cost == 0 && f.usage_cost == 0 && f.sales.sold == 0 && f.sales.net == 0 &&
        price == 0)
      return 0;
    InitPrnBuffer();
    PutAtCol(1, rpt::Field(plu.acDesc, sizeof plu.acDesc).c_str());
    PutAtCol(20, "PRICE");
    // Index 25 is column 26. The three cells are blanked first so that a currency symbol shorter
    // than three characters leaves nothing behind it.
    for (int i = 25; i < 28; ++i) aubPrtMsg[i] = ' ';
    PutAtCol(26, std::string(symbol, strnlen(symbol, 3)).c_str());
    rpt::PutEnd(aubPrtMsg, kRptWidth, Decimals(price, kDecSystem).c_str());
    if (int r = EmitLine(report); r < 0) return r;
    if (int r = EmitText(report, std::string(kRptWidth, '_').c_str()); r < 0) return r;
    if (int r = EmitText(report, ("PLU#" + rpt::PluCodeText(plu.aubPluCode)).c_str()); r < 0) return r;
    // Net sales are in hundredths and costs in thousandths, hence the factor 10. Net sales of 1000
    // with a usage cost of 2500 give 7500, printed as 7.500. The total profit below is scaled the
    // same way.
    const int64_t profit = f.sales.net * 10 - f.usage_cost;
    struct {
      const char* label;
      std::string value;
      int symbol;
    } rows[] = {
        {"USAGE COUNT", Decimals(f.usage, kDecDropZeros), 0},
        {"ITEM COST", Thousandths(f.item_cost), 1},
        {"USAGE COST", Thousandths(f.usage_cost), 1},
        {"SALES COUNT", Decimals(f.sales.sold, kDecDropZeros), 0},
        {"NET SALES", Decimals(f.sales.net, kDecSystem), 1},
        {"PROFIT", Thousandths(profit), 1},
    };
    for (const auto& row : rows)
      if (int r = Row(report, 3, row.label, 31, row.value, row.symbol); r < 0) return r;
    return EmitText(report, "");
  });
  if (rc < 0) return rc;

  if (int r = EmitText(report, "PLU COST TOTAL"); r < 0) return r;
  if (int r = EmitText(report, std::string(kRptWidth, '_').c_str()); r < 0) return r;
  if (int r = Row(report, 1, "TOTAL FOOD COST", kRptWidth, Thousandths(food_total), 1); r < 0) return r;
  if (int r = Row(report, 1, "TOTAL SALES COUNT", kRptWidth, Decimals(count_total, kDecDropZeros)); r < 0) return r;
  if (int r = Row(report, 1, "NET SALES TOTAL", kRptWidth, Decimals(net_total, kDecSystem), 1); r < 0) return r;
  if (int r = Row(report, 1, "TOTAL PROFIT", kRptWidth, Thousandths(net_total * 10 - food_total), 1); r < 0) return r;
  return EmitText(report, "");
}

// Works in two passes over the ingredients. The first adds up the totals, may store derived actual
// inventories and decides which ingredients to show. The second reads the records again and
// prints, so it depends on what the first one stored.
int XzRptInv(int report) {
  const int file = RptTotalsFile(report);
  if (file == 0) return kErrWrongFile;
  // Keeps both sources on the same side: collected PLU totals go with a collected inventory file,
  // local ones with a local file.
  const int plu_file = file == Rnum2ColNum(report) ? Rnum2ColNum(58) : F_PLU1;
  const alloc_para* a = MemAllocRec();
  if (!a) return kErrWrongFile;

  // PLU recipe sales, in the smallest currency unit.
  const bool all_levels = a->ubFlags1 & kAllocPluByLevel;
  int64_t sales = 0;
  // Inactive PLUs are included here, unlike in the food cost report. Without the by-level
  // allocation flag only the amount of the first price level counts.
  int rc = ForRecipePlus(true, [&](const price_plu_main&, int record) {
    plu_sales s;
    if (int r = ReadPluSales(plu_file, record, &s); r < 0) return r;
    sales += all_levels ? s.net : s.level1_amount;
    return 0;
  });
  if (rc < 0) return rc;

  const int count = a->uwIngredients;
  const bool without_actual = Opt(report::kInventoryWithoutActual) != 0;
  const bool skip_zero = Opt(rptprt::kZeroSkipAllOther) != 0;
  const bool only_actual = Opt(report::kOnlyItemsWithActualInv) != 0;
  const bool only_current = Opt(report::kOnlyItemsWithCurrentInv) != 0;
  int64_t food_total = 0, value_total = 0, variance_total = 0;
  std::vector<char> shown(size_t(count), 0);
  for (int k = 0; k < count; ++k) {
    inv_values v;
    uint8_t rec[kInvRecSize];
    if (int r = ReadInv(file, k, &v, rec); r < 0) return r;
    int64_t AU = 0, E = 0;
    if (v.A != 0) {
      // With a stored actual inventory the usage is whatever has left the stock: 15000 available
      // and 11000 counted make a usage of 4000.
      AU = v.AV() - v.A;
      E = v.A;
    } else {
      E = v.AV() - v.TU;
      if (without_actual) {
        // The actual inventory field holds no sign: an ending inventory
        // below zero is not written back (the entry stays empty).
        if (E > 0) {
          // Storing the derived figure makes the second pass arrive at the same usage. With AV
          // 15000 and TU 4000, 11000 is stored, and the listing then shows 15000 - 11000 = 4000. A
          // figure of more than 8 digits makes PutActual fail and ends the report before its
          // header.
          v.A = E;
          if (int r = PutActual(file, k, v.A); r < 0) return r;
          // When ubXZ is set and the report runs on another file, the same figure also goes into
          // F_INV1. PutActual reads that file's own record first, so its other fields survive.
          if (xOptXz.ubXZ && file != F_INV1) {
            if (int r = PutActual(F_INV1, k, v.A); r < 0) return r;
          }
        }
        AU = v.TU;
      } else {
        AU = v.AV();
      }
    }
    const int64_t FC = FoodCost(v.C, AU);
    food_total += FC;
    // This product and the next keep six implied decimals and are not divided here, so nothing is
    // lost per ingredient. SixDecimalTotal truncates once, when the total is printed.
    value_total += v.C * E;
    variance_total += v.C * (v.TU - AU);
    const bool all_zero = v.B == 0 && v.R == 0 && v.TI == 0 && v.TO == 0 && v.W == 0 && v.TU == 0 && v.A == 0 &&
                          AU == 0 && E == 0 && v.C * E == 0 && v.TU - AU == 0 && v.C * (v.TU - AU) == 0 && FC == 0;
    // "ONLY ITEMS WITH CURRENT INVENTORY" keeps the ingredients still on
    // hand: those whose listed ending inventory is not zero.
    shown[size_t(k)] =
        !(skip_zero && all_zero) && !(only_actual && v.A == 0) && !(only_current && v.ShownEnding() == 0);
  }

  if (int h = HeaderWithoutTitles(report); h != 0) return h;
  for (int k = 0; k < count; ++k) {
    if (!shown[size_t(k)]) continue;
    inv_values v;
    uint8_t rec[kInvRecSize];
    if (int r = ReadInv(file, k, &v, rec); r < 0) return r;
    uint8_t ing[kIngredRecSize] = {};
    if (int r = GetFileRec(F_INGRED, uint16_t(k), 1, ing, sizeof ing); r < 0) return r;
    const int64_t AU = v.ShownUsage(), E = v.ShownEnding();
    const int64_t V = v.TU - AU;
    int64_t efficiency = 0;
    // In hundredths of a percent, 10000 being 100.00%. A theoretical usage of 1000 and an actual
    // one of 1100 give 10000 - 100 x 10000 / 1000 = 9000, shown as "090.00%". Without theoretical
    // usage the value stays 0, which also avoids the division by zero.
    if (v.TU != 0) efficiency = AU == v.TU ? 10000 : 10000 - (AU - v.TU) * 10000 / v.TU;
    const int64_t FC = FoodCost(v.C, AU);
    std::string percent;
    if (sales > 0) {
      // The rate is taken from the magnitude and the minus sign is added afterwards. With no
      // positive sales, or a rate that cannot be computed, the text stays empty and the row prints
      // without a value.
      if (int r = Percent(FC < 0 ? -FC : FC, sales, 1, &percent); r < 0) return r;
      if (!percent.empty()) percent = (FC < 0 ? "-" : "") + percent + "%";
    }
    const int64_t em = efficiency < 0 ? -efficiency : efficiency;
    char eff[32];
    // The decimals come from the magnitude, so a negative efficiency does not show a second minus
    // after the point: -1050 prints as "-10.50%".
    std::snprintf(eff, sizeof eff, "%03lld.%02lld%%", (long long)(efficiency / 100), (long long)(em % 100));

    char head[kRptLineSize];
    // Ingredients are numbered from 1 on paper and from 0 in the file. The first 12 bytes of the
    // ingredient record are its name, and the unit cost follows them.
    std::snprintf(head, sizeof head, "INV #%03d  %s", k + 1, rpt::Field(ing, 12).c_str());
    if (int r = EmitText(report, head); r < 0) return r;
    if (int r = EmitText(report, std::string(kRptWidth, '_').c_str()); r < 0) return r;
    // Products of cost and quantity are divided by 1000 to get back to the three decimals
    // InvNumber expects: 1250 x 11000 / 1000 = 13750, shown as "13.750".
    const struct {
      const char* label;
      std::string value;
      int symbol;
    } rows[] = {
        {"BEGINNING INVENTORY", InvNumber(v.B), 0},
        {"RECEIPTS", InvNumber(v.R), 0},
        {"TRANSFER INS", InvNumber(v.TI), 0},
        {"TRANSFER OUTS", InvNumber(v.TO), 0},
        {"RAW WASTE", InvNumber(v.W), 0},
        {"THEORETICAL USAGE", InvNumber(v.TU), 0},
        {"ACTUAL INVENTORY", InvNumber(v.A), 0},
        {"ACTUAL USAGE", InvNumber(AU), 0},
        {"ENDING INVENTORY", InvNumber(E), 0},
        {"VALUE OF INVENTORY", InvNumber(v.C * E / 1000), 0},
        {"VARIANCE +/-", InvNumber(V), 0},
        {"VARIANCE COST", InvNumber(v.C * V / 1000), 1},
        {"EFFICIENCY %", eff, 0},
        {"FOOD COST", InvNumber(FC), 0},
        {"FOOD COST %", percent, 0},
    };
    for (const auto& row : rows)
      if (int r = Row(report, 2, row.label, kRptWidth, row.value, row.symbol); r < 0) return r;
    if (int r = EmitText(report, ""); r < 0) return r;
  }

  if (int r = EmitText(report, "INVENTORY TOTAL"); r < 0) return r;
  if (int r = EmitText(report, std::string(kRptWidth, '_').c_str()); r < 0) return r;
  if (int r = Row(report, 1, "PLU RECIPE SALES", kRptWidth, Decimals(sales, kDecSystem), 1); r < 0) return r;
  if (int r = Row(report, 1, "FOOD COST", kRptWidth, InvNumber(food_total)); r < 0) return r;
  std::string total_percent;
  if (sales > 0) {
    // A rate that fails otherwise than by being out of reach ends the report.
    if (Percent(food_total, sales, 4, &total_percent) < 0) return 0;
    if (!total_percent.empty()) total_percent += "%";
  }
  if (int r = Row(report, 1, "FOOD COST %", kRptWidth, total_percent); r < 0) return r;
  if (int r = Row(report, 1, "VALUE OF INVENTORY", kRptWidth, SixDecimalTotal(value_total)); r < 0) return r;
  if (int r = Row(report, 1, "VARIANCE COST", kRptWidth, SixDecimalTotal(variance_total)); r < 0) return r;
  if (int r = EmitText(report, ""); r < 0) return r;
  // The reset has to come last because the listing reads the actual inventory from the file. A
  // return before this point leaves the entries in place.
  return InvShelfReset(file);
}
