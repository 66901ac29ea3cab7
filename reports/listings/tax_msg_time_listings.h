// The tax, message, time period and time-activation listings of the program
// scan: the six taxes with their break points or rates, a printed message or
// a text table, the report time periods or the product mix groups with their
// time periods, and the time-activated functions with the shifts and the
// kitchen printer periods. A body prints one pass over the routing record
// `route` (the listing frame runs it for the journal, the receipt printers
// and the detail printers).
#pragma once
#include <cstdint>

struct remote_global;

int PScanPrt_TaxPgm(remote_global* ctx, const uint8_t* route, int pass);
// Message kind 0 to 8 (the kinds of the message descriptors); another kind
// prints no line.
int PScanPrt_Message(remote_global* ctx, const uint8_t* route, int pass, uint16_t kind);
// Code 63 the report time periods, 70 the product mix groups and their time
// periods; another code prints no line.
int PScanPrt_TimePeriod(remote_global* ctx, uint16_t code, const uint8_t* route, int pass);
int PScanPrt_TimeActFunc(remote_global* ctx, const uint8_t* route, int pass);
