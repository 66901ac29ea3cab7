// Shared checks of the function-key handlers, amounts as text and the
// status line's marks.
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
int IsDeposit(remote_global* ctx);
int GetRealPluCnt(remote_global* ctx);
int32_t GetNetTax(const int32_t taxes[6]);
// Status marks of the status line: 'M' at 5 while a macro is recorded, 'G'
// at 6 in grill mode; with "14. SHOW BACKUP MASTER DOWN INDICATOR" 'B' at 9
// and at 10 'F' while the backup check master is down, else 'O'.
void ChkGrillMacMark(remote_global* ctx, char* marks);
void ShowSplitPayAmt(remote_global* ctx);
// 1 when ctx is the own context (which 0) or the handheld context
// (which != 0), else 0.
int CheckPxgpMatch(const remote_global* ctx, int which);

// 1 when the last store or delete of the context could not reach the backup
// master (the status line's backup-down indicator); the check store sets it.
int CheckBackupDown(const remote_global* ctx);
void SetBackupDown(const remote_global* ctx, bool down);

extern uint8_t ubSetMacFlag;   // a macro is being recorded
