// The sale's amount due: the cash rounding, the tax exemptions of keys, the
// taxes over the taxable records and the subtotal they make. The SUBTOTAL
// key shows it, the tender keys take it.
#pragma once
#include <cstdint>

struct remote_global;
struct tax_blk;
struct tax_able;

// The amount after the cash rounding table ("10. ROUNDING SYSTEM"); an
// amount the table does not cover is returned unchanged.
int32_t TendRoundAmt(int32_t amount);

// Amount due of the sale: `taxable` gets the transaction's sale record with
// the pending taxable addition; the destination's and `key`'s exemptions are
// added to the transaction's exempt set (ExemptTax(ctx, 0, ...)); the six
// taxes and their sum go into the second amount set, tax_block->aslTax[1]
// (the first is the item routines' line-by-line sum). Amount due =
// taxable->slTotal + tax_block->aslTax[1][6]. 0, or the error of the tax
// computation.
int GetTendAmount(remote_global* ctx, tax_blk* tax_block, tax_able* taxable, int key);

// Tax exemption of a key: *mask bits 0..5 = taxes 1..6 from the key's
// "EXEMPT TAX" byte (CASH, CHEQUE, TRAY SUBTL only with `tender`; MISC TEND n,
// the store keys and DESTINATION1..10 always; with `tender` clear the sale's
// destination key). The TAX EXEMPT key's byte replaces it while the sale is
// tax exempt. `flag` is the caller's kind and does not change the mask.
// Returns the mask.
int MkKeyTaxExmtSts(remote_global* ctx, uint8_t* mask, int key, int tender, int flag);
// ORs the mask of `key` as a tender (MkKeyTaxExmtSts with `tender` set)
// into the transaction's exempt set ctx->aubTaxExempt[0], which
// GetTaxAmt(..., 0) applies. The set only grows; ClrRegVariables empties it.
void ExemptTax(remote_global* ctx, int flag, int key);
// The tax left by an exemption: taxes[i] summed over the taxes that neither
// the mask of `key` nor the context's second exempt set marks, VAT excluded.
int32_t GetExemptedTax(remote_global* ctx, const int32_t* taxes, int key);
// Keeps the negative amounts of the first two taxable records and of both
// tax sets in the context's credit-tax sets (zero where not negative).
void MkCreditTax(remote_global* ctx, const tax_blk* tax_block);
// Zeroes tax `tax`'s (1..6) entries in records 0..3 of the block: `first`
// the taxable amounts, `second` the parts on which tax 6 is charged inside.
void ExemptTaxables(remote_global* ctx, tax_blk* tax_block, int tax, int first, int second);

// The subtotal with taxes (the current payer's amount during a split
// payment); with with_exempt the tax a tax-exempt `code` removes is left out
// of *amount and given in *exempt. 0 or the error of the tax computation.
int MakeSubTtlAmt(remote_global* ctx, int code, int32_t* amount, int32_t* exempt, int with_exempt);
// Copies a taxable record and adds the pending taxable amounts: from the tax
// block when which is set, else from the pending accumulator.
void CheckMnmDonutCnt(remote_global* ctx, const tax_able* src, tax_able* dst, int which);
// The tax total of a taxable record (pending amounts added unless copy_only),
// without exempted taxes and taxes included in the price.
int32_t MakeCurrentSbtl(remote_global* ctx, const tax_able* taxable, int exempt_code, int copy_only);
// The sales total plus that tax total, rounded by the subtotal rounding option.
int32_t GetSbtlAmt(remote_global* ctx, const tax_able* taxable, int exempt_code, int copy_only);
