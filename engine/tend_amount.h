// Tender amounts, drawers and sale variables: the helpers that tendering and
// the other sale-ending keys use around a tender.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// Validation buffer: one for the terminal, shared by both register contexts.
#pragma pack(push, 1)
struct val_buf {
  char acText[35];       // descriptor left, amount right, terminated
  uint8_t ubKind;        // transaction kind of the text (7 = tender)
  uint16_t uwDrawerKey;  // key whose drawer opening waits for the validation
  uint32_t ulConsNo;     // consecutive number when the text was made
  int32_t slAmount;
  uint8_t ubFlags;       // kVal* bits
  uint8_t aubRest[5];
};
#pragma pack(pop)
static_assert(sizeof(val_buf) == 52);
// 0x01 a text is requested: the next registration or tender that can supply
// one writes it, clears this bit and sets kValTextReady.
inline constexpr uint8_t kValTextReq = 0x01, kValTextReady = 0x02, kValPending = 0x04, kValDrawerWait = 0x08;
inline constexpr uint8_t kValKindTender = 7, kValKindDestination = 17, kValKindTaxExempt = 18;
extern val_buf xValBuf;

// The validation text: `length` characters of `text` on the left, the
// amount in system decimals on the right, in 34 columns. Marks the text
// ready and records the own context's consecutive number.
void MakeValidMsg(const char* text, int length, int32_t amount);

// The amount after the cash rounding table ("10. ROUNDING SYSTEM"); an
// amount the table does not cover is returned unchanged.
int32_t TendRoundAmt(int32_t amount);

// Function codes of the tender keys.
inline constexpr int kFcCash = 18, kFcCheque = 21, kFcMiscTend1 = 119, kFcMiscTendNum = 135;

// Tender limits of CASH, CHEQUE and MISC TEND n; other keys answer 0.
// mode 0: -3 when no amount is keyed and the key requires one; mode 1 (an
// under-tender): -71 when the key forbids it, -32 without the manager
// authority it asks for; mode 2: -26 when the amount is above the key's
// HALO. CHEQUE checks its HALO only when "HALO : CHANGE / TENDER" equals
// halo_kind (1 set: the HALO limits the change). The tax block is not read.
int CheckTendAmt(remote_global* ctx, int key, int32_t amount, int mode, const uint8_t* tax_block, int halo_kind);

// The drawer number: n when 1 <= n <= 7, else 1.
int GetDrwNo(int n);

// 1 when ctx is the own context (which 0) or the handheld context
// (which != 0), else 0.
int CheckPxgpMatch(const remote_global* ctx, int which);

// Clears what a finished sale leaves in a context: the report counter
// arrays (so no sale is posted twice), the taxable records of the tax block,
// the pending taxable addition and the kitchen block. `quiet` and `ev` are
// not read yet.
void ClrRegVariables(remote_global* ctx, int quiet, key_event* ev);
