// Mix and match and promotions: the promotion tables, the counting pass
// after every key and at the end of the sale, the mix-and-match lines and
// their shares over the PLU lines; and the registration-time checks that
// link lines to their tables.
#pragma once
#include <cstdint>

struct remote_global;
struct itemz_rec;
struct itemz_work;
struct tax_blk;

#pragma pack(push, 1)
// Promotion table (record file 86, record t - 1 for table t).
struct mnm_entry {
  uint8_t aubCode[9];  // PLU code, packed BCD; all zero: empty
  uint8_t aubQty[2];   // quantity, 4 packed-BCD digits
};
struct mnm_table {
  char acDesc[20];     // 0
  uint8_t aubQty[2];   // 20: set quantity, 4 packed-BCD digits
  uint8_t aubPrice[4]; // 22: discount price, 8 packed-BCD digits
  uint8_t ubType;      // 26: MnmType
  mnm_entry axEntry[99];  // 27
};
#pragma pack(pop)
static_assert(sizeof(mnm_table) == 1116);

enum MnmType : uint8_t { MNM_MIXMATCH = 0, MNM_MULTIBUY = 1, MNM_FIXED = 2, MNM_SELECTALL = 3 };
inline constexpr int kNoPromoItem = 65001;

// The pass. mode 1: provisional, after a key; 0: final settlement before
// the tender; 2: recomputation of a recalled check. 0 or a negative error.
int MngMnmNew(remote_global* ctx, int mode);
void InitMnmNew(remote_global* ctx);
// Removes the temporary mix-and-match lines at the end of the sale list.
void ClrMnmTempDsp(remote_global* ctx);
// restore 0: keeps what the final settlement is about to change (the item
// table, the accumulators, the counters); 1: puts it back when the key that
// settled is refused. Either way the kept state is dropped.
void MnmBackup(remote_global* ctx, int restore);
// Non-zero when table `table` can be used for the PLU with 9-byte code `code`.
int IsMNMValid(int table, const uint8_t* code);
// The entry index, or kNoPromoItem: with `match` the first entry whose code
// is `code`, otherwise the first used entry.
int GetPromotionItem(const uint8_t* code, const mnm_table* record, int match);
// Amount of PLU line `line` of the main item table at its quantity; with
// `want_quantity` the quantity of the multiplier computation.
int32_t GetPluAmount(remote_global* ctx, int line, int want_quantity);
// The net discount of a netted line on its mix-and-match share `amount`:
// amount x (the product of (1 + r) over the context's netting rates r,
// minus 1), rounded by "4.  ROUNDING ON %". 0, or a packed-BCD error.
int GetMnmNetDisc(remote_global* ctx, int32_t amount, int32_t* result);
// The product of (1 + r) over the first k netting rates, as a 16-byte real
// (1 for k = 0). 0, -4 for k outside 0..count, or a packed-BCD error.
int GetMnmMul(remote_global* ctx, int k, uint8_t result[16]);
int AdjustMNMCnt(remote_global* ctx, int table, int32_t units, int32_t* amount, int32_t* sets, int mode, int kind);
int AdjustPromotion(remote_global* ctx, itemz_rec* line, int table, int32_t units, int32_t* amount, int32_t* sets,
                    int mode, int kind, int16_t* link);
// Mix-and-match line of the itemizer, and the spread of its amount.
int MnmItemz(remote_global* ctx, itemz_rec* line, itemz_work* work, int pass);
int UpdateMnmNet(remote_global* ctx, int table, int32_t amount, int32_t sets, tax_blk* taxes, int pass);

// Registration-time checks. `line` is a 56-byte item record; mode 1 checks
// for a completed set and inserts the mix-and-match line, 2 counts. 0, 19888
// or a negative error; `found` the line to reverse.
int CheckMNM(remote_global* ctx, const itemz_rec* line, int mode, int kind, int16_t* found);
int CheckMNMNew(remote_global* ctx, int index, const itemz_rec* line, int mode, int kind, int16_t* found,
                uint8_t* done, uint16_t* marks);
int CheckPromotion(int table);  // -177 for a mix-and-match table of set quantity 0
int FindSameMnm(remote_global* ctx, int table, int32_t amount);
int FindItemz4PromoPrint(remote_global* ctx, int index, int table);
int AdjMnmLink(remote_global* ctx, int table);  // 0; table 0: every table

// Table access and counters shared by the pass and the registration checks.
int MnmTableCount();  // promotion tables allocated, at most 200
int MnmEntryCount();  // entries used per table, at most 99
// Reads table `table` (1-based): 0, -51 for a number outside the allocation,
// or the file error.
int ReadMnmTable(int table, mnm_table* record);
int MnmSetQty(const mnm_table* record);  // Q
// Adds `units` to the persistent count of entry `entry` (0-based) of table
// `table`, held within 16 bits; nothing for a table or entry outside the
// allocation.
void AddPromoEntryCount(int table, int entry, int32_t units);
// Units a PLU line counts: its multiplier in whole units, 1 without one.
int32_t MnmLineUnits(const itemz_rec* line);
// Complete sets in `counts` (persistent counts of the table's entries, to
// which the pass's own counts are added); negative for negative counts.
int GetPromotionCnt(remote_global* ctx, const int16_t* counts, const mnm_table* record, int table);
// Takes the units of `sets` sets out of the entry counts.
void UpdatePromotion(int16_t* counts, const mnm_table* record, int32_t sets);
// Full price of the items of `sets` fixed-price sets in the main table: 0,
// or -89 with an empty table, -51 out of range; mode 0 marks the lines used.
int GetPromotionDiscFP(remote_global* ctx, int32_t sets, int32_t* full_price, const mnm_table* record, int mode,
                       int table);
// Adds a line's units to the count of its entry (code); 1 once every entry
// with a quantity holds `sets` times it, else 0.
int UpCompMNM(const mnm_table* record, int32_t* counts, int32_t units, const uint8_t* code, int32_t sets);
// Clears C and S of every table and the persistent entry counts (the end
// of a sale).
void ClrMnmCounters(remote_global* ctx);
