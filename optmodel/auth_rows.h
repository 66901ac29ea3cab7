// The permissions of an authority level record as the authority editor
// shows them and the authority listing prints them: the caption, the byte
// and bit of the record that hold each one.
#pragma once
#include <cstdint>

inline constexpr int kAuthRowCount = 42;

struct AuthRow {
  const char* stem;
  const char* caption;
  uint8_t byte;
  uint8_t mask;
  bool limits;  // setting the bit takes a right away (clearing it grants)
};

// The rows in page and row order; pages of 8, 8, 8, 7, 7 and 4 rows.
inline constexpr AuthRow kAuthRows[kAuthRowCount] = {
    {"ClkIOEntry", "1.  CLOCK-IN/OUT ENTRY ONLY", 12, 0x02, true},
    {"ClkISale", "2.  MUST CLOCK-IN BEFORE SALES", 12, 0x04, true},
    {"ClkOChks", "3.  CAN CLOCK-OUT WITH OPEN CHKS", 12, 0x08, false},
    {"GChkEntry", "4.  GUEST CHECK ENTRIES ONLY", 12, 0x20, true},
    {"OwnGChk", "5.  PAYMENT OF OWN GUEST CHECK", 12, 0x80, false},
    {"AnyGChk", "6.  PAYMENT OF ANY GUEST CHECK", 13, 0x02, false},
    {"TransGChk", "7.  TRANSFER OF GUEST CHECKS", 13, 0x04, false},
    {"VoidSvcItem", "8.  VOIDING OF SERVICED ITEMS", 13, 0x08, false},
    {"CancelARecall", "9.  ALLOW CANCEL AFTER RECALL", 13, 0x20, false},
    {"ClkIOMCR", "10. CLOCK IN/OUT USING MCR", 13, 0x40, true},
    {"SignIOMCR", "11. SIGN IN/OUT USING MCR", 13, 0x80, true},
    {"EditChks", "12. ALLOW EDIT ANY CHECKS", 14, 0x02, false},
    {"Destination", "13. ALLOW DESTINATION CHANGE", 14, 0x04, false},
    {"ComOwnSChk", "14. CAN COMBINE OWN SOFT CHKS", 14, 0x08, false},
    {"ComAnySChk", "15. CAN COMBINE ANY SOFT CHKS", 14, 0x20, false},
    {"TableNoTrans", "16. TABLE # TRANSFER IN R-MODE", 14, 0x40, false},
    {"PrcOveride", "17. CAN PLU PRC/HALO OVERRIDE", 14, 0x80, false},
    {"SetDateTime", "18. ALLOW SET DATE AND TIME", 15, 0x02, false},
    {"TimeClkEdit", "19. ALLOW TIME CLOCK EDIT", 15, 0x04, false},
    {"CashDec", "20. ALLOW CASH DECLARATION", 15, 0x08, false},
    {"KBPrcLvl", "21. ALLOW PRICE LEVEL CHANGE", 15, 0x20, false},
    {"EmpFileEdit", "22. ALLOW EMPLOYEE FILE EDIT", 15, 0x40, false},
    {"PrtResetEJ", "23. ALLOW PRINT & RESET OF E.J", 15, 0x80, false},
    {"JobCode", "24. ALLOW JOB CODE EDIT", 16, 0x02, false},
    {"PayRate", "25. ALLOW PAY RATE EDIT", 16, 0x04, false},
    {"InvenXMode", "26. CAN INVENTORY EDIT X MODE", 16, 0x08, false},
    {"InvenPMode", "27. CAN INVENTORY EDIT P MODE", 16, 0x20, false},
    {"AuthoEdit", "28. ALLOW AUTHORITY LEVEL EDIT", 16, 0x40, false},
    {"CompSeatNo", "29. COMP. SEAT# FOR EACH ENTRY", 16, 0x80, true},
    {"Nosale", "30. ALLOW NOSALE", 17, 0x08, false},
    {"PaidBreak", "31. PAID BREAKS", 18, 0x02, false},
    {"ManageReq", "32. MANAGER REQ. FOR CLOCK IN", 18, 0x20, true},
    {"CompTip", "33. COMPULSORY TIP ENTRY", 18, 0x40, true},
    {"ChgJobCode", "34. JOB CODE CHANGE", 18, 0x80, false},
    {"ChgPluPrc", "35. ALLOW PLU PRC CHANGE ONLY", 19, 0x02, true},
    {"StockAdd", "36. DISALLOW STOCK ADD IN P", 19, 0x04, true},
    {"StockOver", "37. DISALLOW STOCK OVER IN P", 19, 0x08, true},
    {"StockSub", "38. DISALLOW STOCK SUB IN P", 19, 0x20, true},
    {"AllowRep", "40. ALLOW ACCESSING X/Z MODE WITHOUT PASSWORD", 17, 0x20, false},
    {"AllowPgm", "41. ALLOW ACCESSING PGM MODE WITHOUT PASSWORD", 17, 0x40, false},
    {"AllowVoid", "42. ALLOW ACCESSING VOID MODE WITHOUT PASSWORD", 12, 0x40, false},
    {"NotPluQuickPgm", "43. DO NOT ALLOW EDIT PLU QUICK REGIST", 18, 0x04, true},
};

// "39. ALLOW ACCESSING S MODE WITHOUT PASSWORD": set in system mode, not in
// the editor; the listing prints it between 38 and 40.
inline constexpr AuthRow kAuthRowSMode{"AllowSMode", "39. ALLOW ACCESSING S MODE WITHOUT PASSWORD", 19, 0x40, false};
