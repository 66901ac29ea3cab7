/*
 * Prints a stored receipt again from the electronic journal, a ring of numbered records. The menu
 * entry asks for a consecutive number, looks up the receipt's first and last record and passes
 * that range on; the viewer entry already has the range. Both paths end in EJRcptPrnSub, which
 * walks the ring and sends the records to the routed printers.
 */
#include "reports/listings/ej_reprint.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "devices/print.h"
#include "engine/sale/sale_list.h"
#include "engine/tender/journal.h"
#include "engine/tender/tend_print.h"
#include "reports/listings/listing_frame.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"

namespace {

constexpr int kFcReceipt = 206;
constexpr int kTextReprint = 197;  // "REPRINT"
constexpr int kMarkLen = 13;
// Matches the entry's upper bound of 999999.
constexpr int kConsDigits = 6;

void PrintRecord(ListingPrinter& out, uint32_t index) {
  ej_record r{};
  if (!ReadEjRecord(index, &r)) return;
  // One byte longer than the record's text and zeroed, so a text that fills its field is still
  // terminated. A record that cannot be read is skipped and the rest still prints.
  char text[sizeof r.acText + 1] = {};
  std::memcpy(text, r.acText, sizeof r.acText);
  out.Text(text);
}

}  // namespace

int EJRcptPrnSub(remote_global* ctx, const uint8_t route[5], int pass, uint32_t first, uint32_t last) {
  const uint32_t capacity = EjCapacity();
  // Both ends must lie inside the ring. This also lets the loops below end, as an index never has
  // to pass the largest uint32_t.
  if (ctx == nullptr || capacity == 0 || first >= capacity || last >= capacity) return 0;
  // The journal's lines are not the last sale's: the reprint buffer keeps it.
  const uint8_t emp_store = ctx->ubEmpStore;
  ctx->ubEmpStore = 1;
  const bool mark = FkOn(ReadFuncKey(kFcReceipt), fk::receipt::kPrintReprint);
  ListOnPrinters(
      ctx, route, pass,
      [&](ListingPrinter& out) {
        if (mark) {
          char caption[kSysDescLen + 1] = {};
          int len = GetSysDesc(caption, kTextReprint, 1);
          // The length is held to 0 to 13 before FillStar uses it, which also covers a negative
          // result from GetSysDesc.
          if (len > kMarkLen) len = kMarkLen;
          if (len < 0) len = 0;
          char line[kListingWidth + 1] = {};
          FillStar(caption, len, line, kListingWidth);
          out.Text(line);
        }
        // With 100 records, first 98 and last 1 print 98, 99, 0, 1.
        if (first <= last) {
          for (uint32_t i = first; i <= last; ++i) PrintRecord(out, i);
        } else {
          for (uint32_t i = first; i < capacity; ++i) PrintRecord(out, i);
          for (uint32_t i = 0; i <= last; ++i) PrintRecord(out, i);
        }
        return 0;
      },
      true);
  // Put back only after the printing, because the callback's lines are sent while the flag is set.
  ctx->ubEmpStore = emp_store;
  return 0;
}

int EJRcptPrn(uint32_t first, uint32_t last) {
  uint8_t route[kRouteSlots];
  if (!ReadListingRoute(false, route)) return 0;
  EJRcptPrnSub(GetECRpxgp(), route, kPassReceipt, first, last);
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 0;
}

int SScanPrtEjCons(remote_global* ctx, const uint8_t route[5], int pass, uint32_t number) {
  uint32_t first = 0, last = 0;
  if (FindEjCons(number, &first, &last) != 1) return kErrNoData;
  return EJRcptPrnSub(ctx, route, pass, first, last);
}

int S_SCAN_Prt_EjCons() {
  char text[] = "0";
  char digits[kConsDigits + 1] = {};
  if (GetNumInput("CONSECUTIVE#", digits, sizeof digits, text, 0, 999999, kConsDigits, 0, 0, 0, 0) < 0) return 1;
  uint32_t number = 0;
  // Reads up to the first character that is not a digit; an empty entry gives number 0.
  for (const char* p = digits; *p; ++p) {
    if (*p < '0' || *p > '9') break;
    number = number * 10 + uint32_t(*p - '0');
  }
  const int rc = RunListingPaper(
      [number](remote_global* ctx, const uint8_t* route, int pass) { return SScanPrtEjCons(ctx, route, pass, number); });
  if (rc == kErrNoData) DispErr(GetECRpxgp(), rc);
  return 0;
}
