// Shared checks of the function-key handlers and the SUBTOTAL key.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

int ChkInput(key_event* ev, uint8_t sizes[2], int32_t* value, int no_value);
int ChkFuncStatus(remote_global* ctx, int code, uint32_t* amount, int mode);
int FuncKeyHaloChk(int32_t halo, int32_t amount);
int ChkClerkDrw(remote_global* ctx);
void MakeAmtSym(int32_t amount, char* text, int size, int currency, int decimals);
int PowerN(int base, int n);
// The subtotal with taxes (the current payer's amount during a split
// payment); with with_exempt the tax a tax-exempt `code` removes is left out
// of *amount and given in *exempt. 0 or the error of the tax computation.
int MakeSubTtlAmt(remote_global* ctx, int code, int32_t* amount, int32_t* exempt, int with_exempt);
int IsDeposit(remote_global* ctx);
int GetRealPluCnt(remote_global* ctx);
int32_t GetNetTax(const int32_t taxes[6]);
// Status marks of the status line: 'M' at 5 while a macro is recorded, 'G'
// at 6 in grill mode; with "14. SHOW BACKUP MASTER DOWN INDICATOR" 'B' at 9
// and at 10 'F' while the backup check master is down, else 'O'.
void ChkGrillMacMark(remote_global* ctx, char* marks);
void ShowSplitPayAmt(remote_global* ctx);
void InitTendEnd(remote_global* ctx, int code);
void CheckTendEnd(remote_global* ctx, int code);
int RegFuncSubTtl(remote_global* ctx, key_event* ev);
int CheckPizzaLink(remote_global* ctx);
struct tax_able;
// Copies a taxable record and adds the pending taxable amounts: from the tax
// block when which is set, else from the pending accumulator.
void CheckMnmDonutCnt(remote_global* ctx, const tax_able* src, tax_able* dst, int which);
// The tax total of a taxable record (pending amounts added unless copy_only),
// without exempted taxes and taxes included in the price.
int32_t MakeCurrentSbtl(remote_global* ctx, const tax_able* taxable, int exempt_code, int copy_only);
// The sales total plus that tax total, rounded by the subtotal rounding option.
int32_t GetSbtlAmt(remote_global* ctx, const tax_able* taxable, int exempt_code, int copy_only);
// The current subtotal through SUBTOTAL's compute-only event; *done is 1
// when no pizza pairs were pending.
int GetCurrentTendTotal(remote_global* ctx, int* done);

extern uint8_t ubCompVarInit;  // a sale completion is pending (main window)
extern uint8_t ubSetMacFlag;   // a macro is being recorded
