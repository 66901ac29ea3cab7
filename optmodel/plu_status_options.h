// The options of a PLU status group as the record holds them: the captions
// of the status group editor, the byte and bit or digits of each option,
// shared by the editor and the status group listing.
#pragma once
#include <cstdint>

namespace plustatus {

inline constexpr int kOptions = 46;
inline constexpr int kRecLen = 36;

enum class Kind { YesNo, Number, Set, Hidden };

struct Option {
  const char* caption;
  Kind kind;
  int byte;
  int bits;  // the mask of a yes/no option, the digits of a number
  int tab;   // 1..7
};

// Options 1 to 46 (entry n - 1), as the record holds them. The two sets
// (options 1 and 29) keep their bits in the tables below.
inline constexpr Option kOptionTable[kOptions] = {
    {"1.  TAXABLE BY RATES?", Kind::Set, 12, 0, 1},
    {"2.  GROUP LINK #2", Kind::Number, 23, 2, 1},
    {"3.  GROUP LINK #3", Kind::Number, 24, 2, 1},
    {"4.  ARE PLUS IN THIS GROUP INACTIVE?", Kind::YesNo, 13, 0x02, 1},
    {"5.  IS PLU A CONDIMENT?", Kind::YesNo, 13, 0x08, 1},
    {"6.  COMPULSORY CONDIMENT ENTRY?", Kind::YesNo, 13, 0x20, 1},
    {"7.  IS PLU SINGLE ITEM?", Kind::YesNo, 13, 0x04, 1},
    {"8.  IS PLU NEGATIVE?", Kind::YesNo, 13, 0x40, 1},
    {"9.  IS PLU HASH?", Kind::YesNo, 13, 0x80, 2},
    {"10. DOES PLU USE GALLONAGE?", Kind::YesNo, 14, 0x02, 2},
    {"11. MANAGER REQUIRED", Kind::YesNo, 19, 0x01, 2},
    {"12. IS PLU MEMO?", Kind::YesNo, 14, 0x40, 2},
    {"13. IS PLU SCALEABLE?", Kind::YesNo, 14, 0x08, 2},
    {"14. AUTO SCALE ON THIS PLU?", Kind::YesNo, 14, 0x20, 2},
    {"15. AUTO TARE# (0-20)", Kind::Number, 20, 2, 2},
    {"16. STOCK PLU?", Kind::YesNo, 14, 0x80, 2},
    {"17. LINK PLU#", Kind::Number, 25, 18, 3},
    {"18. NEGATIVE INVENTORY?", Kind::YesNo, 15, 0x02, 3},
    {"19. ALLOW PROMO?", Kind::YesNo, 15, 0x04, 3},
    {"20. ALLOW WASTE?", Kind::YesNo, 15, 0x08, 3},
    {"21. ALLOW DISCOUNT?", Kind::YesNo, 15, 0x20, 3},
    {"22. ALLOW SURCHARGE?", Kind::YesNo, 15, 0x40, 3},
    {"23. COMPULSORY VALIDATION", Kind::YesNo, 15, 0x80, 3},
    {"24. IS NON-ADD# COMPULSORY?", Kind::YesNo, 16, 0x02, 3},
    {"25. PRINT ON KV?", Kind::YesNo, 16, 0x04, 4},
    {"26. KITCHEN VIDEO GROUP #", Kind::Number, 34, 2, 4},
    {"27. COLOR TO DISPLAY ON KV (0-31)", Kind::Number, 21, 2, 4},
    {"28. PRINT ON KP?", Kind::YesNo, 19, 0x20, 4},
    {"29. PRINT ON KP GROUP#", Kind::Set, 16, 0, 4},
    {"30. PRINT RED ON KITCHEN PRINTERS?", Kind::YesNo, 17, 0x80, 4},
    {"31. PRINT RED ON RECEIPT?", Kind::YesNo, 19, 0x08, 4},
    {"32. PRINT ON RECEIPT?", Kind::YesNo, 18, 0x02, 5},
    {"33. PRINT ON JOURNAL?", Kind::YesNo, 18, 0x04, 5},
    {"34. DISPLAY ON REGISTER SCREEN?", Kind::YesNo, 18, 0x08, 5},
    {"35. PRINT ON GUEST CHECKS?", Kind::YesNo, 18, 0x20, 5},
    {"36. PRINT PRICE ON GUEST CHECKS?", Kind::YesNo, 18, 0x40, 5},
    {"37. PRINT PRICE ON RECEIPT/DETAIL?", Kind::YesNo, 18, 0x80, 5},
    {"38. AUTO GRILL?", Kind::YesNo, 19, 0x02, 5},
    {"39. AUTO GRILL KP GROUP #", Kind::Number, 22, 1, 5},
    {"40. COOKING ITEM?", Kind::YesNo, 19, 0x40, 6},
    {"41. LINKED NV IMAGE#", Kind::Number, 35, 2, 6},
    {"42. BUY 1 GET 1 FREE", Kind::YesNo, 19, 0x04, 6},
    {"43. ADD CONDIMENT PRICE TO MAIN PLU", Kind::YesNo, 19, 0x80, 6},
    {"44. HOLD AUTOMATICALLY?", Kind::YesNo, 18, 0x01, 6},
    {"45. DEPOSIT PLU FOR BOTTLE RETURN", Kind::YesNo, 12, 0x10, 7},
    {"46. DRY CLEANING ITEM?", Kind::Hidden, 12, 0x01, 7},
};

inline constexpr int kTabs = 7;
inline constexpr const char* kTitleFormat = "PLU STATUS GROUP#%4d  PROGRAMMING";
inline constexpr const char* kNumberCaption = "PLU STATUS GROUP#";
inline constexpr const char* kDescCaption = "DESCRIPTOR";
inline constexpr int kDescLen = 12;

// Option 1: tax rates 1..6 in byte 12; option 29: kitchen printer groups
// 1..9 in bytes 16 and 17.
inline constexpr uint8_t kTaxBytes[6] = {12, 12, 12, 12, 12, 12};
inline constexpr uint8_t kTaxBits[6] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
inline constexpr uint8_t kKpBytes[9] = {16, 16, 16, 16, 17, 17, 17, 17, 17};
inline constexpr uint8_t kKpBits[9] = {0x08, 0x20, 0x40, 0x80, 0x02, 0x04, 0x08, 0x20, 0x40};

}  // namespace plustatus
