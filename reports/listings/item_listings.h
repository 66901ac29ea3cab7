// The item table listings of the program scan: PLU status groups and groups
// by range, the ingredients with every recipe, the promotion tables, the
// in-store barcode formats, the tare weights and the delivery accounts. A
// body prints one pass over the routing record `route` (the listing frame
// runs it for the journal, the receipt printers and the detail printers);
// none of them changes a record.
#pragma once
#include <cstdint>

struct remote_global;

// Status groups and groups from..to (1-based, both included); from above
// to, or a number beyond the file, lists nothing more.
int PScanPrt_PLUStsGrpRange(remote_global* ctx, uint16_t from, uint16_t to, const uint8_t* route, int pass);
int DoPrt_GroupbyRange(remote_global* ctx, uint16_t from, uint16_t to, const uint8_t* route, int pass);
int PScanPrt_Ingredient(remote_global* ctx, const uint8_t* route, int pass);
// -1 when an item of a promotion table names a PLU that is not in the PLU
// file: the search's error is shown and the listing stops there.
int PScanPrt_MnMTbl(remote_global* ctx, const uint8_t* route, int pass);
int PScanPrt_NonPluCode(remote_global* ctx, const uint8_t* route, int pass);
int PScanPrt_TareWeight(remote_global* ctx, const uint8_t* route, int pass);
int PScanPrt_DeliveryInfo(remote_global* ctx, const uint8_t* route, int pass);
