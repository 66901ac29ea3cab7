// Kitchen output of a register context: the kitchen item table (one entry
// per sold item, condiment or alpha text line bound for the kitchen), its
// routing and order numbers (kitchen_items.cpp), the kitchen printer tickets
// (kitchen_tickets.cpp) and the kitchen video records (kitchen_video.cpp).
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

#pragma pack(push, 1)
struct kp_item {
  uint32_t ulModi;   // modifier set of the item; alpha text entry: its own line
  uint8_t ubFlags;   // kKp* bits
  uint8_t ubPeriod;  // kitchen period 1..4, 0 not fixed yet
  uint16_t uwItem;   // line of the item table (alpha text: its main item at a send)
  int32_t slQty;     // quantity in hundredths, filled at each send (negative when void)
  int32_t slAmount;  // amount, filled at each send (negative when void)
  uint32_t ulSent;   // kKpSent* bits
  uint8_t aubSpare[4];
};
#pragma pack(pop)
static_assert(sizeof(kp_item) == 24);

// kp_item flags.
inline constexpr uint8_t kKpCondiment = 0x01, kKpPassed = 0x02, kKpDone = 0x04, kKpFifthWord = 0x10,
                         kKpVoid = 0x20, kKpAlpha = 0x40, kKpMealPrinted = 0x80;
inline constexpr uint8_t kKpWalkMask = 0x86;      // every walk passes these over
inline constexpr uint8_t kKpCondWalkMask = 0x87;  // condiment walks also pass condiments over
// kp_item send marks.
inline constexpr uint32_t kKpSentKv = 0x02;

// The context's kitchen table as an array (nullptr before the buffers are wired).
kp_item* KpItems(remote_global* ctx);

// ---- Kitchen item table, routing and order numbers (kitchen_items.cpp) ----
int SaveKitem(remote_global* ctx, int item);                 // 0 or -5
// SaveKitem for a line put in among earlier lines: its entry goes before
// the entries of the lines after it that are not sent yet.
int SaveKitemInPlace(remote_global* ctx, int item);          // 0 or -5
int PutKitem(remote_global* ctx, int item, int void_flag);   // 0, -5 (table full) or -57
int SaveKitemByClkIpt(remote_global* ctx);                   // 0, -5 or the first PutKitem error
void HoldKitemByClkIpt(remote_global* ctx);
void ErrCorrKitem(remote_global* ctx, int from, int to);
void InitKreg(remote_global* ctx);
bool IsKitem(remote_global* ctx, int group);
bool SendNow(remote_global* ctx, int index, int group, int item);
// With no override the kitchen period is the one KP_TIME gives for the
// clock, found afresh when each ticket is sent (GetKpTime), so KP ROUTING 0
// and every new sale follow the clock: nothing is kept in the context.
void SetETDKpPeriod(remote_global* ctx);
// Kitchen entries of the sale: of handheld category and location lines, and
// of the other items.
extern uint16_t uwCatLocKpCnt, uwOrdKpCnt;

uint32_t IssueKpOrderNum();
int GetKpOrderNum(remote_global* ctx);
void DspOrderNum(remote_global* ctx);
void DspKpPeriod(remote_global* ctx, char* text);
uint32_t GetKpulConsNo();
void SetKpulConsNo(uint32_t n);
uint32_t GetulCurKpOrder(remote_global* ctx);
void SetulCurKpOrder(remote_global* ctx, uint32_t n);
uint32_t GetulLastKpOrderNum();
void SetulLastKpOrderNum(uint32_t n);

int GetKpTime();                                  // 0..3
int IsKp(int period, int row);                    // system printer of a routing row, 0 none
int GetKpGrp(int period, int row, int column);    // KP group 0..9 of a routing cell
bool CheckKpNo(int n, int group, int grill);
bool NoKpRoute(int group, int grill);

void ConKitem(remote_global* ctx, int from, int to);
int CondCnt(remote_global* ctx, int index, int to);
bool IsConOk(remote_global* ctx, int a, int item_a, int b, int item_b, int to);
int AdjustKpAlpha(remote_global* ctx, int from, int to);                 // 0 or -37
int GetLinkAlphaStatus(remote_global* ctx, int from, int to, int index);  // item index or -37
void AdjCategory(remote_global* ctx, int from, int to, int* location);
int GetNextKpLink(remote_global* ctx, int item);  // status group or -1
void GetKpLinkPluDesc(remote_global* ctx, int item, char* text);  // 20 characters and a NUL

// Reads PLU status group `group` (1-based); false, and all zero, when there is none.
bool ReadKpStatus(int group, uint8_t st[36]);
// Status group of the item line behind an entry (1-based), 0 none.
int KpGroupOf(remote_global* ctx, const kp_item& entry);

// ---- Kitchen printer tickets (kitchen_tickets.cpp) ----
int KpHead(remote_global* ctx, int printer, uint16_t* counter, int mode);
int IssueKp(remote_global* ctx, int printer, int entry, int item, int group, uint16_t* counter, int32_t* total,
            int32_t* count, int main_printed);
int KpEnd(remote_global* ctx, int printer, uint16_t* counter, int32_t total, int32_t count);
// The check number, table and guests lines of a ticket's head, as the
// check keys' options ask for them: `lines` plus the lines printed, or the
// print job's error.
int PrtChkHead(remote_global* ctx, int printer, uint16_t* counter, int lines, int lead, int kind);
void MakeAmtDesc(char* text, int32_t amount);
void MakeBcdAmtDesc(char* text, const uint8_t* bcd, int length, int kind);
void PrintCustomerInfoKp(remote_global* ctx, const uint8_t* delivery, int printer, uint16_t* counter);
int NormStrKP(const char* text, int length, char* first, char* second, int width, int indent);
int CheckKpCount(remote_global* ctx, int from, int to, int grill, uint8_t table[300]);

int SendKp(remote_global* ctx, int from, int to, int grill, int texts);
int SendGrillKp(remote_global* ctx, int from, int to);
int PrintMealOrder(remote_global* ctx, int last);
int PvoidKitem(remote_global* ctx, int item, int from, int to);
int SendDoneKp(remote_global* ctx, int item, int end, int grill);
int SendDonePrint(remote_global* ctx, int item, int end);
int SendDoneKv(remote_global* ctx, int item, int end);
int CanKp(remote_global* ctx, int printer);
void CanKitchen(remote_global* ctx);
int SendBatKp0(remote_global* ctx);
void SendBatKp(remote_global* ctx, key_event* ev);
void SendSttlKp(remote_global* ctx);
// GrillKeyIn (the PRINT key) is declared with the other key handlers.

// ---- Kitchen video (kitchen_video.cpp) ----
inline constexpr int kKvRecLen = 82, kKvPacketRecs = 36;
int SendKv(remote_global* ctx, int from, int to, int type, int flush);
int IssueKv(remote_global* ctx, int entry, int item, int group, uint16_t* counter, int32_t* total);
int KvEnd(remote_global* ctx, uint16_t* counter, int32_t spare, int type, int send);
void MkKvHead(remote_global* ctx, char* record, int type);
void KvCommLine(remote_global* ctx, uint32_t order, int type);
int SendBatKv0(remote_global* ctx, int type);
int SendKvBak(remote_global* ctx, int from, int to);
int32_t GetKvTotal(remote_global* ctx);
void fill_ch(char* record, char ch);
int MakeKvPack(uint16_t* counter, const char* record, int mode);
int SendKvPack(uint8_t* buffer, int flag);
int SendKvPacket(int reg, int port, uint8_t* buffer, int flags, int flag);
int KvPacket(int port, const uint8_t* payload, int length);
int KvDsp(const uint8_t* data, int length, int port_index);

// Key handlers of the state tables.
int GrillKeyIn(remote_global* ctx, key_event* ev);
