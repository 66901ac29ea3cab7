// The captions of the PLU editor and the PLU stock editor, which the PLU
// listings print too, and the digits of the editor's link fields.
#pragma once

namespace plutext {

// Title format and field captions of the PLU editor.
inline constexpr const char* apubPluStr[] = {"PLU#%s PROGRAMMING",
                                             "PLU#",
                                             "DESCRIPTOR",
                                             "STOCK LINK PLU #",
                                             "MODIFIER QTY",
                                             "GROUP LINK #1",
                                             "PLU STATUS GROUP LINK#",
                                             "PIECE COUNT",
                                             "PRODUCT MIX#",
                                             "RECIPE#",
                                             "MIX&MATCH TABLE#",
                                             "PRINT NV IMAGE",
                                             "INACTIVE",
                                             "PRESET",
                                             "ALLOW PRICE CHANGE",
                                             "ALLOW PRESET/HALO OVERRIDE",
                                             "FUNCTION LIST KEY LINK"};
enum Str {
  kTitle, kPluNo, kDesc, kStkLink, kModQty, kGrpLink, kStsLink, kPicCnt, kPrdMix, kRcpNo, kMnmTbl,
  kNvImage, kInactive, kPreset, kPrcChg, kOverride, kFuncList
};
// The price entry captions: the amount, then "PRC L%d" and "POINT%d" with
// the entry's number from 1.
inline constexpr const char* apuPrcHalo[] = {"PRC/HALO", "PRC L%d", "POINT%d"};

// The stock and minimum stock editor: title, code and descriptor captions
// and the caption of the value.
inline constexpr const char* apubStockStr[] = {"PLU#%s STOCK:(%s)", "PLU#", "DESCRIPTOR", "STOCK:"};
inline constexpr const char* apubMinStkStr[] = {"PLU#%s", "PLU#", "DESCRIPTOR", "MINIMUM STOCK:"};

// Digits shown and entered for a link into a file of `count` records.
constexpr int LinkWidth(int count) {
  if (count <= 0) return 0;
  if (count < 10) return 1;
  if (count < 100) return 2;
  if (count < 1000) return 3;
  return 4;
}

}  // namespace plutext
