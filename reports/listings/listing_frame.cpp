/*
 * Runs a listing through its passes and wraps the lines for each printer in a complete print job.
 * RunPasses reads the register's routing record and calls the listing body per pass; the body
 * calls ListOnPrinters, which opens a job on each routed printer, lets the listing write through a
 * ListingPrinter, and closes the job. Errors are negative codes: the first is kept and returned,
 * while later printers and passes still run.
 */
#include "reports/listings/listing_frame.h"

#include <cstdio>
#include <cstring>

#include "devices/print.h"
#include "engine/tender/receipt.h"
#include "store/context.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

void ListingPrinter::VLine(const char* format, va_list args) {
  // The 41-byte buffer is what cuts a line to 40 columns: vsnprintf drops the rest.
  char line[kListingWidth + 1];
  std::vsnprintf(line, sizeof line, format, args);
  Text(line);
}

void ListingPrinter::Line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VLine(format, args);
  va_end(args);
}

void ListingPrinter::Text(const char* text) {
  // After a failure later lines do nothing, so a listing may go on calling Line without testing
  // each one.
  if (error_ < 0) return;
  // A journal record's text may fill its 41 bytes without a terminator.
  char line[kListingWidth + 2];
  std::snprintf(line, sizeof line, "%s", text);
  if (const int rc = PrnFilter(ctx_, printer_, line, &counter_, kLineNormal, 0, pass_); rc < 0) error_ = rc;
}

int ListOnPrinters(remote_global* ctx, const uint8_t* route, int pass,
                   const std::function<int(ListingPrinter&)>& lines, bool bare) {
  int result = 0;
  for (int slot = 0; slot < kRouteSlots; ++slot) {
    const uint8_t printer = route[slot];
    if (printer == 0) continue;
    ListingPrinter out(ctx, printer, pass);
    int rc = MakePrtStartEnd(ctx, printer, "", &out.counter_, kLineOpen, pass);
    if (rc >= 0 && !bare) rc = PrnPreamble(ctx, printer, &out.counter_, pass);
    if (rc >= 0) rc = SetReceipt(ctx, printer, &out.counter_, pass != kPassDetail);
    if (rc < 0) out.error_ = rc;
    // The lines run only if start, header and mark all succeeded. A negative body result counts
    // only when no print error was recorded first.
    if (out.error_ == 0) {
      if (const int body = lines(out); body < 0 && out.error_ == 0) out.error_ = body;
    }
    // The trailer and the end close the job whatever stopped the lines.
    const uint32_t kind = ctx->ulTransKind;
    const int trailer = bare ? 0 : PrnPostamble(ctx, printer, &out.counter_, pass);
    if (pass == kPassJournal) ctx->ulTransKind = kind;
    int end = 0;
    if (pass != kPassJournal) end = MakePrtline(ctx, printer, "", &out.counter_, kLineClose);
    if (result == 0) result = out.error_ < 0 ? out.error_ : trailer < 0 ? trailer : end < 0 ? end : 0;
  }
  ctx->uwPrnLineCnt = 0;
  return result;
}

bool ReadListingRoute(bool detail, uint8_t route[kRouteSlots]) {
  std::memset(route, 0, kRouteSlots);
  // Register numbers count from 1 and routing records from 0.
  const int reg = GetRegNum();
  if (reg <= 0) return false;
  if (GetFileRec(detail ? F_DETL_ROUTE : F_RCPT_ROUTE, uint16_t(reg - 1), 1, route) == 1) return true;
  std::memset(route, 0, kRouteSlots);
  return false;
}

namespace {

int RunPasses(const ListingBody& body, bool journal) {
  remote_global* ctx = GetECRpxgp();
  if (ctx == nullptr) return 0;
  int result = 0;
  // Keeps the first failure only, so a later pass cannot overwrite it.
  auto keep = [&result](int rc) {
    if (rc < 0 && result == 0) result = rc;
  };
  uint8_t route[kRouteSlots];
  // The result can be ignored: without a record all slots are 0, and ListOnPrinters skips them.
  ReadListingRoute(false, route);
  if (journal) keep(body(ctx, route, kPassJournal));
  keep(body(ctx, route, kPassReceipt));
  if (Opt(journal::kDetailProgramScans) > 0) {
    ReadListingRoute(true, route);
    keep(body(ctx, route, kPassDetail));
  }
  return result;
}

}  // namespace

int RunListing(const ListingBody& body) { return RunPasses(body, true); }

int RunListingPaper(const ListingBody& body) { return RunPasses(body, false); }

char* AddChar2Str(char ch, char* text, int mode) {
  const size_t n = std::strlen(text);
  if (mode == 0) {
    // Writing i + 1 < n avoids n - 1, which would wrap round for an empty text. For example, two
    // blanks and AB with an asterisk become one blank and *AB.
    for (size_t i = 0; i + 1 < n; ++i)
      if (text[i] == ' ' && text[i + 1] != ' ') {
        text[i] = ch;
        break;
      }
  } else {
    for (size_t i = n; i-- > 1;)
      if (text[i] == ' ' && text[i - 1] != ' ') {
        text[i] = ch;
        break;
      }
  }
  return text;
}

void MaskSecret(const char* secret, char* out, int width) {
  // Stops at the NUL or at width, whichever comes first, so a secret filling its field needs no
  // terminator.
  int n = 0;
  while (n < width && secret[n] != '\0') out[n++] = '*';
  out[n] = '\0';
}
