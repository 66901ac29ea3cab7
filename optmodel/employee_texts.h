// The captions of the employee editor, which the employee listing prints
// too: the field captions, the open-drawer choices and the sale area sides.
#pragma once

namespace emptext {

enum Desc {
  kTitle, kEmpNo, kName, kTab1, kTab2, kTab3, kSocialSec, kClkCode, kOperCode, kLinkAutho, kJobCode, kPayRate,
  kDrawer, kTrainMode, kPriceLevel, kScreenLevel, kManager, kEditJobs, kEditRates, kFinger, kEnrol, kDallas,
  kMgrMcr, kMgrDallas, kSaleArea, kRegNo, kDescCount
};
inline constexpr const char* xPgm_EmpDesc[kDescCount] = {
    "EMPLOYEE#%3d PROGRAMMING", "EMPLOYEE #", "NAME", "OPTION#1", "OPTION#2", "OPTION#3", "SOCIAL SEC #",
    "CLOCK IN CODE", "OPERATING CODE", "LINK TO AUTHORITY LEVEL", "JOB CODE#", "PAY RATE#", "OPEN DRAWER#",
    "TRAINING MODE", "DEFAULT PRICE LEVEL", "DEFAULT SCREEN LEVEL (0-200)", "MANAGER", "EDIT JOB CODES",
    "EDIT PAY RATES", "ENROL FINGERPRINT", "ENROL", "DALLAS KEY LINK", "MANAGER PASSWORD USING MCR",
    "MANAGER PASSWORD USING DALLAS KEY", "SALE AREA POSITION", "REG#"};
inline constexpr const char* xPgm_OpenDrawer[8] = {"NO DRAWER",
                                            "DRAWER PORT 1",
                                            "DRAWER PORT 2",
                                            "DRAWER PORT 3",
                                            "PRINTER ON SERIAL PORT 1",
                                            "PRINTER ON SERIAL PORT 2",
                                            "PRINTER ON SERIAL PORT 3",
                                            "PRINTER ON SERIAL PORT 4"};
inline constexpr const char* xSaleAreaDesc[2] = {"LEFT", "RIGHT"};
// The tare weight editor's title and row caption (with the tare number).
inline constexpr const char* apubTareWgtStr[2] = {"TARE WEIGHT PROGRAMMING", "TARE %d"};

}  // namespace emptext
