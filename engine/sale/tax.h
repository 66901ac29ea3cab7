// Taxes: the tax status of lines and keys, the taxable accumulators and
// their posting, the computation of the six taxes (add-on, tax table, VAT,
// tax 6 levied inside the others), the rounding of computed amounts, and the
// tax table's stored and edit forms.
#pragma once
#include <cstdint>

struct remote_global;
struct itemz_rec;
struct price_plu_main;

inline constexpr int kTaxCount = 6;

#pragma pack(push, 1)
// One taxable record: [0..5] taxable amounts of taxes 1..6, [6..10] the
// parts of taxes 1..5 on which tax 6 is charged inside them, [11] the total
// of the posted lines, taxable or not.
struct tax_able {
  int32_t aslTaxable[6];
  int32_t aslInTax6[5];
  int32_t slTotal;
};
static_assert(sizeof(tax_able) == 48);

// Records of a 392-byte tax accumulator.
enum TaxAbleRec : int {
  TAX_REC_SALE = 0,         // every posted line
  TAX_REC_TRAY = 1,         // the current tray
  TAX_REC_FOODSTAMP = 2,    // food-stamp eligible amounts
  TAX_REC_HASH = 3,         // hash lines
  TAX_REC_DISC = 4,         // the sale's discountable amounts
  TAX_REC_SPARE = 5,        // not posted by the item routines
  TAX_REC_TRAY_DISC = 6,    // the tray's discountable amounts
  TAX_REC_COUNT = 7,
};

// A tax accumulator: seven taxable records and two amount sets (taxes 1..6
// and their sum). The first set is the sum of the line-by-line taxes.
struct tax_blk {
  tax_able axAble[TAX_REC_COUNT];
  int32_t aslTax[2][kTaxCount + 1];
};
static_assert(sizeof(tax_blk) == 392);

// TAXTBL record (record file 31, record k - 1 for tax k); packed BCD.
struct tax_rec {
  uint8_t aubRate[3];      // 0: rate, thousandths of a percent
  uint8_t ubKind;          // 3: bits 1-2 kind (TaxKind); tax 6: 0x08 0x20 0x40 0x80 inside taxes 1..4
  uint8_t ubInside5;       // 4: tax 6: 0x02 inside tax 5
  uint8_t aubFtaxAmt[2];   // 5: tax of the first step
  uint8_t aubNotaxAmt[3];  // 7: amounts up to this are not taxed
  uint8_t ubNrBreaks;      // 10: non-repeating breaks, 2 digits
  uint8_t ubRBreaks;       // 11: repeating breaks, 2 digits
  uint8_t aubBreaks[100][2];  // 12: stored as widths; edit form: absolute amounts
  uint8_t aubNrTtl[3];     // 212: sum of the non-repeating widths
  uint8_t aubRTtl[3];      // 215: sum of the repeating widths
  uint8_t aubRest[6];      // 218: kept by the tax editor
};
static_assert(sizeof(tax_rec) == 224);
#pragma pack(pop)

enum TaxKind : int { TAX_ADDON = 0, TAX_TABLE = 1, TAX_VAT = 2 };

// Rounding kinds of RoundFunc: which option chooses the mode.
enum RoundKind : int {
  ROUND_HALF_UP = 0,    // weights, gallon counts
  ROUND_TAX = 1,        // "1.  TAX ROUNDING FACTOR"
  ROUND_SPLIT = 2,      // "5.  ROUNDING ON SPLIT PRICE/DECIMAL MULT"
  ROUND_PERCENT = 3,    // "4.  ROUNDING ON %"
};

// Tax-status bits beyond the six taxes.
inline constexpr uint8_t kTaxStFoodStamp = 0x40;  // status group byte 14 bit 2 (never stored in a line)
inline constexpr uint8_t kTaxStNetted = 0x80;     // netted by a percent key at registration

// The context's transaction accumulator, the promotion table's accumulator
// and its copy after the last promotion pass.
tax_blk* TransTaxBlk(remote_global* ctx);
tax_blk* PromoTaxBlk(remote_global* ctx);
tax_blk* PromoTaxCopy(remote_global* ctx);
// The pending taxable accumulator: the mix-and-match amounts not yet in the
// transaction accumulator; CheckDonutCnt adds it to a sale's taxable record.
tax_able* PendingTaxable(remote_global* ctx);

// Rounds the truncated integer part `value` of a computed R value by its
// last integer byte (sign nibble 0xD: negative) and first fraction byte.
int32_t RoundFunc(int32_t value, uint8_t last_int_byte, uint8_t first_frac_byte, int kind);

// One tax of kind TaxKind at rate (3 BCD bytes) on amount; tax is the tax
// number 1..6 (its record gives the table of kind 1). 0 or a BCD error.
int TaxCal(int tax, int32_t amount, const uint8_t rate[3], int kind, int32_t* result);
// Tax `tax` (1..6) on `taxable`, with tax 6 on `six_inside` levied inside it
// where tax 6's record says so. 0 or an error.
int EachTaxCal(int tax, int32_t taxable, int32_t six_inside, int32_t* result);
// The six taxes of a taxable record and their sum (amounts[6]). flags >= 100:
// VAT counts in the sum; reduced flags 0: the context's exempt taxes are 0.
int GetTaxAmt(remote_global* ctx, const tax_able* taxable, int32_t amounts[kTaxCount + 1], int flags);
// The kind (TaxKind) of tax 1..6 from its record; 0 when unreadable.
int TaxType(int tax);

// Posts one line's amount into an accumulator; `work` is the line's work
// record (quantity, amount), pass the itemizer's pass (0..3).
void Tax2Able(remote_global* ctx, const int32_t* work, const itemz_rec* line, tax_blk* acc, int32_t amount,
              int pass);
// Posts a netted line into one record: the taxes both the line and the percent
// key (code, or 0 for the key in the line's byte 2) are taxable by; mode 1 only
// for a status with kTaxStFoodStamp. The total always grows.
void PcntItem2Able(remote_global* ctx, tax_able* record, const itemz_rec* line, int32_t amount, int mode, int key);
// Adds amount to [k] for each tax k of status, to [5 + k] when tax 6 too.
void SimpleTaxUp(remote_global* ctx, const uint8_t* status, tax_able* record, int32_t amount);
// Posts a line's share of the discount of percent key `key`.
void UpdateTaxable(remote_global* ctx, tax_blk* acc, const itemz_rec* line, int key, int32_t amount, int pass);
// Posts a discount amount of key `key` into record `record` of acc, by the
// taxes of the same record of source.
void UpdateTaxableAmt(remote_global* ctx, const itemz_rec* line, const tax_blk* source, tax_blk* acc, int key,
                      int32_t amount, int mode, int pass, int record);

// dst[0..10] (and [11] with with_total) += count * src.
void AddOneTaxable(const tax_able* src, tax_able* dst, int16_t count, int with_total);
// dst[0..5] (and [6] with with_sum) += count * src.
void AddOneTaxAmt(const int32_t* src, int32_t* dst, int16_t count, int with_sum);
// Every record and both amount sets of src, count times, into dst.
void AddTaxes(const tax_blk* src, tax_blk* dst, int16_t count);
// Copies the context's transaction accumulator to dst.
void TaxBackup(remote_global* ctx, tax_blk* dst);

// Tax status of a PLU from its status group record (36 bytes), the item
// tax-shift byte and the PLU record (its group number). Bits 0-5 taxes, bit 6
// the food-stamp bit; also kept in the context as the last PLU's status.
void MakeTaxSt(remote_global* ctx, uint8_t* status, uint8_t shift, const uint8_t* status_grp,
               const price_plu_main* plu);
void Tax2Itemz(const uint8_t* status, itemz_rec* line);
void Itemz2Tax(const itemz_rec* line, uint8_t* status);
void FuncKey2Tax(int code, uint8_t* status);
// Spreads a status into `count` (6) flags by kind: 0, 2, 5 bits 0-5 of
// status[0]; 1 byte 12 of a status group record; others all 0.
void MakeTaxArray(remote_global* ctx, const uint8_t* status, uint8_t* array, int count, int kind);
// The MakeTaxArray kind of a line: 2 PLU lines, 4 tax-byte lines, else 0.
int GetItemzTaxType(const itemz_rec* line);

// Tax table record `index` (0-based) from edit form to stored form, in
// place: 0, -170 (first break below the untaxed amount), -171 (a break below
// the one before), or a read/write error.
int BuildTaxTable(int index);
// A stored tax record (a copy) into edit form: 0 or a BCD error.
int AnalTaxTable(tax_rec* record);
