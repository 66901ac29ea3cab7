// Keys that register no item: the destination keys, the split payment key and
// the receipt on/off key (the RECEIPT key is in engine/tender/tender.cpp).
// The shares a split payment leaves are in engine/sale/split_pay.h.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

inline constexpr int kFcDestination1 = 101, kFcDestination10 = 110, kFcSplitPay = 212;
// Receipt-off flag in the programmed data's system flag byte
// (sysvar::kSysFlags); it survives a power failure.
inline constexpr uint8_t kSysRcptOff = 0x02;

// Checks and effects shared by DESTINATION1..10: message box, kitchen
// period override and price level. 0 or an error, refused before any effect.
int DestFunc(remote_global* ctx, key_event* ev);
int RegFuncDest(remote_global* ctx, key_event* ev);

int RegFuncSplitPay(remote_global* ctx, key_event* ev);

// Flips the receipt-off flag of the system flags; always 0.
int RcptOnOff(remote_global* ctx, key_event* ev);
// Copies the stored receipt-off flag into both register contexts (start-up).
void SyncRcptOff();
