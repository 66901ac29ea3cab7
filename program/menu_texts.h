// Popup texts of the program menu that the program scan menu offers too:
// the system option groups and the message kinds.
#pragma once

// Title, then the 13 option groups in the order of the option editors.
inline constexpr const char* xSysOptMenu[] = {"SYSTEM OPTION PROGRAMMING",
                                       "GENERAL FUNCTION OPTIONS",
                                       "TAX OPTIONS",
                                       "CASH DRAWER OPTIONS",
                                       "TRAINING MODE OPTIONS",
                                       "LEVEL / MODIFIER OPTIONS",
                                       "TRACKING FILE OPTIONS",
                                       "KITCHEN PRINTING / VIDEO OPTIONS",
                                       "VALIDATION / SUBTOTAL PRT OPTIONS",
                                       "GENERAL PRINTING OPTIONS",
                                       "REPORT PRINTING OPTIONS",
                                       "REPORT OPTIONS",
                                       "TIME KEEPING OPTIONS",
                                       "E.J. & DETAIL PRINTING OPTIONS"};
// The message kinds of the MESSAGES popup (the last, the pole display
// message, has no listing) and the report descriptor kinds.
inline constexpr const char* xMsgMenu[] = {"LOGO MESSAGE",          "ERROR MESSAGE",        "SYSTEM DESCRIPTORS",
                                    "REPORT DESCRIPTORS",    "CHECK ENDORSEMENT MSG", "GUEST CHECK LOGO MSG",
                                    "VALIDATION MESSAGE",    "ALPHA TEXT MESSAGE",   "POLE DISPLAY MESSAGE"};
inline constexpr const char* xRepDescMenu[] = {"FINANCIAL REPORT", "EMPLOYEE REPORT"};
