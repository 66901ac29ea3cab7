// The frame every program listing prints in: the electronic-journal pass,
// the receipt printers and, by option, the detail printers of this register;
// on each routed printer the job's start, header, receipt or detail mark,
// the listing's lines, trailer and end. A listing supplies only its lines.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <functional>

#include "optmodel/prt_routing.h"  // kRouteSlots, printers of a routing record

struct remote_global;

// Pass codes handed to every print call of a pass.
inline constexpr int kPassJournal = 5;  // electronic-journal records only, no paper
inline constexpr int kPassReceipt = 0;  // the receipt printers of this register
inline constexpr int kPassDetail = 1;   // the detail printers of this register

inline constexpr int kListingWidth = 40;    // a listing line, the width of a journal record
inline constexpr uint32_t kTransKindProgramScan = 0x0800;

// The lines of one listing on one printer. Every line is cut to 40 columns.
class ListingPrinter {
 public:
  ListingPrinter(remote_global* ctx, uint8_t printer, int pass) : ctx_(ctx), printer_(printer), pass_(pass) {}
  // One line as the fixed format gives it (never a programmable text as the
  // format). The first failure of the print path stops the lines that
  // follow; it is kept for the frame.
  void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // One line of text as it stands (a journal record's 41 bytes at most).
  void Text(const char* text);
  // The title line: left-aligned and padded to 40 columns.
  void Title(const char* title) { Line("%-40.40s", title); }
  int error() const { return error_; }
  int pass() const { return pass_; }
  remote_global* ctx() const { return ctx_; }
  // For a block that prints through the print path itself (a customer
  // account): the printer and this job's line counter.
  uint8_t printer() const { return printer_; }
  uint16_t* counter() { return &counter_; }

 private:
  void VLine(const char* format, va_list args);
  remote_global* ctx_;
  uint8_t printer_;
  int pass_;
  int error_ = 0;
  uint16_t counter_ = 0;
  friend int ListOnPrinters(remote_global*, const uint8_t*, int, const std::function<int(ListingPrinter&)>&, bool);
};

// One pass of a listing: on every non-empty slot of `route` in order the
// job's start, header and mark, then `lines`, then trailer and end (no job
// outside the paper passes). A printer whose lines stopped on an error still
// gets its trailer and end. The journal copy's trailer marks only its own
// record as a receipt's end: the kind word is put back after it. Leaves the
// receipt-print count at 0. 0, or the first error of `lines` or the print
// path.
// `bare`: no header and no trailer (a reprinted receipt brings its own).
int ListOnPrinters(remote_global* ctx, const uint8_t* route, int pass,
                   const std::function<int(ListingPrinter&)>& lines, bool bare = false);

// A listing body: one pass of a listing over the routing record `route`.
using ListingBody = std::function<int(remote_global* ctx, const uint8_t* route, int pass)>;

// The routing record of this register: `detail` false the receipt routing,
// true the detail routing. False (all slots 0) when there is none.
bool ReadListingRoute(bool detail, uint8_t route[kRouteSlots]);

// Runs a listing on this terminal's own context: the journal pass and the
// receipt pass over the receipt routing, the detail pass over the detail
// routing when "PROGRAM SCANS" is sent to detail. A failing pass does not
// stop the later ones. 0, or the first negative result of a pass.
int RunListing(const ListingBody& body);
// The receipt and detail passes only (the receipt reprint: a reprint is not
// journalled again).
int RunListingPaper(const ListingBody& body);

// Puts `ch` into one blank of `text`: mode 0 the blank just before the first
// word, any other mode the blank just after the last word. Unchanged when
// there is no such blank. Returns text.
char* AddChar2Str(char ch, char* text, int mode);

// Text of a secret for paper and journal: one asterisk for each character
// of `secret` (up to `width`), into out (width + 1 bytes).
void MaskSecret(const char* secret, char* out, int width);
