// The report counters of a transaction: four arrays in the register context
// (group, employee, financial and daily) that the keys of a sale add into
// and the totals posting turns into totals when the transaction ends.
#pragma once
#include <cstdint>

struct remote_global;
struct cntl_pair;

// Counter array kinds.
inline constexpr int kCntlGrp = 2, kCntlEmp = 3, kCntlFin = 4, kCntlDaily = 6;

// The context's counter array of `kind` and its length; null and 0 for an
// unknown kind.
cntl_pair* CntlArray(remote_global* ctx, int kind);
int CntlArraySize(int kind);

// Adds count and amount to counter `index` of the array of `kind` (negated
// when negate is 1; nothing when negate > 1, during the promotion pass, for
// an unknown kind or an index beyond the array).
void AdCntl1(remote_global* ctx, int32_t count, int32_t amount, uint16_t index, int kind, uint8_t negate);
void AdCntl2(remote_global* ctx, int32_t count, int32_t amount, uint16_t index1, int kind1, uint16_t index2, int kind2,
             uint8_t negate);
// Drawer totals only: financial 136..138 / employee 95..97.
void AdCntl1Drw(remote_global* ctx, int32_t count, int32_t amount, uint16_t index, int kind, uint8_t negate);
void AdCntl2Drw(remote_global* ctx, int32_t count, int32_t amount, uint16_t index1, int kind1, uint16_t index2,
                int kind2, uint8_t negate);
// Zeroes the four counter arrays (after a transaction is posted).
void ClearReportCntls(remote_global* ctx);
