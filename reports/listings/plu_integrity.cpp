/*
 * Tests the link fields of PLU records against the allocation counts and prints what fails, as one
 * job for each receipt printer. CheckPluIntegrity goes through the index by position, reads the
 * record behind it and passes it to PluIntegrityFaults, whose fault numbers PrintPluError turns
 * into lines. Each job runs in a fixed order of opening, preamble, lines, postamble and closing,
 * with one line counter passed through all of these calls.
 */
#include "reports/listings/plu_integrity.h"

#include <cstdio>
#include <cstring>

#include "devices/print.h"
#include "engine/tender/receipt.h"
#include "reports/listings/listing_frame.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

// The order is fixed, because PluIntegrityFaults reports positions in this table.
constexpr const char* pszPluIntError[] = {"STOCK LINK ERROR",        "MODIFIER QTY ERROR",
                                          "GROUP LINK ERROR",        "STATUS GROUP LINK ERROR",
                                          "PIECE COUNT ERROR",       "PRODUCT MIX # ERROR",
                                          "RECIPE # ERROR",          "M&M TABLE ERROR",
                                          "FUNCTION LIST KEY LINK ERROR"};
constexpr int kFaults = 9;
constexpr int kMaxPieces = 1000;
constexpr int kFuncLists = 201;
constexpr int kPassDetailForm = 1;  // the detail form of the print calls, no mark

// A 2-byte packed-BCD link: false when a half-byte is no digit.
bool Link(const uint8_t field[2], int* value) {
  // On false, value is left as it was, so callers test the result first. The bytes 0x01 0x25 give
  // 125.
  if (BcdCheck(field, 2) != 0) return false;
  *value = BcdByte(field[0]) * 100 + BcdByte(field[1]);
  return true;
}

bool AllZero(const uint8_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

void PrintPluError(remote_global* ctx, uint8_t printer, int index, uint16_t* counter, const price_plu_main& plu,
                   bool* first) {
  // Room for the whole text; a line is cut to the listing width.
  char line[64];
  // The head with code and descriptor is printed with the first fault of a PLU, so a PLU without
  // faults leaves no trace on paper.
  if (*first) {
    char code[20] = {};
    BcdChg(UA, plu.aubPluCode, sizeof plu.aubPluCode, code, sizeof code);
    // Leading zeros are skipped, but the last digit stays even when it is 0.
    const char* digits = code;
    while (*digits == '0' && digits[1] != '\0') ++digits;
    std::snprintf(line, sizeof line, "PLU#%s (%.20s)", digits, plu.acDesc);
    line[kListingWidth] = '\0';
    PrnFilter(ctx, printer, line, counter, kLineNormal, 0, kPassDetailForm);
    *first = false;
  }
  std::snprintf(line, sizeof line, "    - %s", pszPluIntError[index]);
  PrnFilter(ctx, printer, line, counter, kLineNormal, 0, kPassDetailForm);
}

}  // namespace

const char* PluIntegrityError(int index) { return index >= 0 && index < kFaults ? pszPluIntError[index] : ""; }

int PluIntegrityFaults(const price_plu_main& plu, int faults[9]) {
  // Without an allocation record the counts are 0: a product mix, recipe or M&M link other than 0
  // is then a fault, and a status group link fails whatever its value.
  const alloc_para* a = MemAllocRec();
  const int statusGroups = a ? a->uwPluStatus : 0, pmixGroups = a ? a->uwPmixGroups : 0;
  const int recipes = a ? a->uwRecipes : 0, mnmTables = a ? a->uwMnmTables : 0;
  int n = 0;
  auto fault = [&](int index) { faults[n++] = index; };
  if (!AllZero(plu.aubStockLink, sizeof plu.aubStockLink)) {
    price_plu_main linked{};
    int position = 0;
    if (SrhPLU(&linked, plu.aubStockLink, &position) < 0) fault(0);
  }
  int v = 0;
  // Just the digits are tested here; any quantity passes.
  if (!Link(plu.aubModQty, &v)) fault(1);
  const int tens = plu.ubGroup >> 4, units = plu.ubGroup & 0x0F;
  // The group is one packed byte from 01 to 99, so 0x00 and 0x1A both fail.
  if (tens > 9 || units > 9 || tens * 10 + units < 1) fault(2);
  // A status group is required, so 0 is a fault here, while the links tested below accept 0.
  if (!Link(plu.aubStatus, &v) || v == 0 || v > statusGroups) fault(3);
  if (!Link(plu.aubPieces, &v) || v >= kMaxPieces) fault(4);
  if (!Link(plu.aubPmix, &v) || v > pmixGroups) fault(5);
  if (!Link(plu.aubRecipe, &v) || v > recipes) fault(6);
  if (!Link(plu.aubMnmTable, &v) || v > mnmTables) fault(7);
  if (!Link(plu.aubFuncList, &v) || v > kFuncLists) fault(8);
  return n;
}

void CheckPluIntegrity(remote_global* ctx) {
  uint8_t route[kRouteSlots];
  ReadListingRoute(false, route);
  const int count = PluCount();
  for (const uint8_t printer : route) {
    // A slot of 0 holds no printer. For the others the records are read and tested anew, with a
    // counter that starts at 0.
    if (printer == 0) continue;
    uint16_t counter = 0;
    MakePrtStartEnd(ctx, printer, "", &counter, kLineOpen, kPassDetailForm);
    PrnPreamble(ctx, printer, &counter, kPassDetailForm);
    for (int position = 0; position < count; ++position) {
      const int record = Inx2Rec(position);
      price_plu_main plu{};
      // A position without a readable record is passed over and the check goes on with the next
      // one.
      if (record < 0 || GetFileRec(F_PLU, uint16_t(record), 1, &plu, sizeof plu) < 0) continue;
      int faults[kFaults];
      const int n = PluIntegrityFaults(plu, faults);
      bool first = true;
      for (int i = 0; i < n; ++i) PrintPluError(ctx, printer, faults[i], &counter, plu, &first);
    }
    PrnPostamble(ctx, printer, &counter, kPassDetailForm);
    MakePrtline(ctx, printer, "", &counter, kLineClose);
  }
}
