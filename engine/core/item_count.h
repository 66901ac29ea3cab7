// The item count of the sale that receipts and kitchen tickets print.
#pragma once
#include <cstdint>

struct remote_global;

// Item count of the sale in hundredths: the PLU lines that are neither
// voided nor condiments (a weighed item counts as one piece, a promotion's
// line back out); with "RESET PREVIOUS ITEM COUNTER" a recalled check's
// block mark starts the count again.
int32_t GetItemCnt(remote_global* ctx);
