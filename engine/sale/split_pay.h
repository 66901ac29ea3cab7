// The shares of a split payment: the divided tax block each payer's share
// carries, the taxes of the last payer and the payer a receipt is for. The
// SPLIT PAY key (engine/keys/dest_keys.h) divides the sale; the tender and
// its print read the shares.
#pragma once

struct remote_global;

// Divides (multiply 0) or multiplies every signed 32-bit value of a 392-byte
// tax block by n; division truncates towards zero; n 0 divides nothing.
void MulSplitTaxes(void* block, int n, int multiply);
// The taxes of the last split payer: the transaction's taxes less those of
// the payers before (the divided tax block's taxes times n - 1).
void SplitLastPayerTaxes(remote_global* ctx);
// The payer a split payment's receipt is for (1..n), as the tender left it.
int SplitPayerNo(const remote_global* ctx);
