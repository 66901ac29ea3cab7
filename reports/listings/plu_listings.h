// The PLU listings of the program scan: every field of the PLUs in a code
// range, the abridged list (code, descriptor, first price), the PLUs of one
// status group, the PLUs priced at one price level, and the stock or
// minimum stock of the stock PLUs in a code range. A body prints one pass
// over the routing record `route` (the listing frame runs it for the
// journal, the receipt printers and the detail printers).
//
// The code range bodies check the range before they start any print job:
// a zero code, a code that is no number or FROM above TO returns its error
// (-89, -4, -51) and nothing is printed.
#pragma once
#include <cstdint>

struct remote_global;
class ListingPrinter;

int PScanPrt_PLUProgram(remote_global* ctx, const char* from, const char* to, const uint8_t* route, int pass);
int PScanPrt_PLUSimplePgm(remote_global* ctx, const char* from, const char* to, const uint8_t* route, int pass);
int PScanPrt_PLUbyStatusGrp(remote_global* ctx, int group, const uint8_t* route, int pass);
// The lines of the PLUs linked to status group `group` on one printer:
// the group's line before the first of them, none when no PLU links to it.
void DoPrt_PLUbyStatusGrp(ListingPrinter& out, int group);
// Level 1 to 20: every price entry of that level gives its PLU two lines.
int PScanPrt_PriceLevel(remote_global* ctx, uint8_t level, const uint8_t* route, int pass);
// `mark` '#' the stock, any other the minimum stock; PLUs whose status
// group keeps no stock are left out.
int PScanPrt_PluStockByRange(remote_global* ctx, const char* from, const char* to, uint16_t mark,
                             const uint8_t* route, int pass);
