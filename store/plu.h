// PLU records, the sorted PLU index and PLU maintenance.
#pragma once
#include <cstddef>
#include <cstdint>

struct remote_global;

inline constexpr int kPluCodeLen = 9;
inline constexpr int kPluMaxRecSize = 92;  // 57 + 7 x 5 price levels

#pragma pack(push, 1)
struct plu_price_lvl {
  uint8_t aubPrice[4];  // price or HALO, 8 packed-BCD digits
  uint8_t aubPoint[2];  // points
  uint8_t ubLevel;      // the level's number
};

// PLU record (file 83): 57 bytes + 7 per allocated price level; programs
// hold the 92-byte form.
struct price_plu_main {
  uint8_t aubPluCode[9];   // 18 packed-BCD digits
  char acDesc[20];
  uint8_t ubGroup;         // group link, 2 BCD digits
  uint8_t aubStatus[2];    // PLU status group link, up to 4 BCD digits
  uint8_t aubPieces[2];
  uint8_t aubRecipe[2];
  uint8_t ubFlags;         // kPlu* bits
  uint8_t aubMnmTable[2];
  uint8_t aubPmix[2];
  uint8_t aubStockLink[9];
  uint8_t aubModQty[2];
  uint8_t aubFuncList[2];
  uint8_t aubRsv[3];
  plu_price_lvl axLevel[5];
};
#pragma pack(pop)
static_assert(sizeof(price_plu_main) == kPluMaxRecSize);

inline constexpr uint8_t kPluChanged = 0x01;
inline constexpr uint8_t kPluInactive = 0x02;
inline constexpr uint8_t kPluPreset = 0x04;
inline constexpr uint8_t kPluOverride = 0x08;
inline constexpr uint8_t kPluPriceChange = 0x20;
inline constexpr uint8_t kPluNvImage = 0x80;

inline constexpr uint16_t kFreeChainEnd = 0xFFFF;

// Maintenance operations and modes.
inline constexpr int kPluOpAdd = 1;
inline constexpr int kPluOpChange = 2;
inline constexpr int kPluOpDelete = 3;
inline constexpr int kPluModeLocal = 0;
inline constexpr int kPluModeNoAsk = 16;
inline constexpr int kPluModeAsk = 32;

int BinSrh(const uint8_t code[9], int* position, int* record);
// The index positions of the PLU range `from`..`to` (9-byte codes): from
// the from-code's position (where it would stand when absent), to the
// to-code's position (the one before where it would stand when absent).
// A range that holds no PLU comes out as from 1, to 0. 0, or an error of
// the search other than -37 (not found).
int PluRangePositions(const uint8_t from[9], const uint8_t to[9], int* from_pos, int* to_pos);
int SrhPLU(void* buffer, const uint8_t code[9], int* position);
int Inx2Rec(int position);
// The record of the PLU at index position `position` copied into buffer
// (`bytes` long), the index and the record read under one hold of the PLU
// lock: the record number, or the error Inx2Rec or GetFileRec would answer.
int PluAtPosition(int position, void* buffer, size_t bytes);
int AddPLU(const void* record, int position);
int RevPLU(const void* record, int number);
int DelPLU(const uint8_t code[9]);
int StUpDel(int position, int number);
// Moves index entries; the caller holds PluMemLock alone.
void StMngBtbl(int from, int to, int count);
int stMngPLU(int operation, int count, const void* data, int first, int last, int mode);
int MngPLU(int operation, const void* record);
int SramMngPLU(int operation, const void* record);
int OnMngPlu(int operation, int count, const void* data, int first, int last);
int InMngPlu(int operation, int count, const void* data);
void GetRegRange(int first, int last, int* from, int* to);
int UpPLU(remote_global* ctx, int32_t count, int32_t amount, int32_t first_add, int32_t second_add, int price_level,
          int record, int extra);

// The look-up keeps a copy of the index's codes in ordinary memory. Changes
// of the index made here keep it in step; whatever else changes the index,
// the PLU memory or their table entries as a whole calls PluLookupStale, and
// a write that changes the code of a PLU record calls PluCodeChanged with
// PluMemLock held alone. The copy is built again at the next look-up.
void PluLookupStale();
void PluCodeChanged(int record);

// Number of PLUs in the index.
int PluCount();
// Size of a PLU record in file 83.
int PluRecSize();

// The defaults of a new PLU record whose 9-byte code is already in place:
// preset and override price, group 1, status group 1, descriptor "PLU" and
// the code's digits (the last 17 at most), and the level number k in the
// k-th price entry of every price level the allocation keeps; what lies
// beyond those levels is left as it is.
void NewPluDftSet(price_plu_main* record);
