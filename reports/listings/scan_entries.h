// The program-mode listings of the program scan menu, one entry each. An
// entry takes the terminal's own register context itself and prints its
// listing on the electronic journal, this register's receipt printers and,
// by option, its detail printers. The menu asks for the ranges and choices
// first and marks the context as printing a program scan around the call.
//
// PLU codes are digit texts of up to 18 digits; ranges of other numbers are
// 1-based and inclusive unless an entry says otherwise. The function key and
// system option listings are declared in option_listings.h.
#pragma once
#include <cstdint>

// PLUs from `from` to `to`, every field / the abridged list; the negative
// result of the range check (a zero code, FROM above TO), else 0.
int P_SCAN_Prt_PLUProgram(const char* from, const char* to);
int P_SCAN_Prt_PLUSimple(const char* from, const char* to);
int P_SCAN_Prt_PLUbyStatusGrp(int group);
int P_SCAN_Prt_PriceLevel(uint8_t level);
int P_SCAN_Prt_PLUStsGrpRange(uint16_t from, uint16_t to);
int Do_Prt_GroupbyRange(uint16_t from, uint16_t to);
int P_SCAN_Prt_TaxPgm();
// Message kind 0 to 8.
int P_SCAN_Prt_Message(int kind);
// 63 the report time periods, 70 the product mix groups.
int P_SCAN_Prt_TimePeriod(uint16_t code);
int P_SCAN_Prt_EmployeeRange(uint16_t from, uint16_t to);
// 0 job codes, 1 pay rates.
int P_SCAN_Prt_JobPayRate(uint16_t which);
int P_SCAN_Prt_Authority();
int P_SCAN_Prt_PrtTblsKvRouting();
int P_SCAN_Prt_Ingredient();
int P_SCAN_Prt_TimeActFunc();
int P_SCAN_Prt_MnMTbl();
int P_SCAN_Prt_CustomRpt();
int P_SCAN_Prt_StringRpt();
// Stock ('#') or minimum stock ('$') of the PLUs from `from` to `to`; the
// negative result of the range check, else 0.
int P_SCAN_Prt_PluStockByRange(const char* from, const char* to, uint16_t mark);
int P_SCAN_Prt_NonPluCode();
int P_SCAN_Prt_TareWeight();
int P_SCAN_Prt_Macro();
int P_SCAN_Prt_GroupByEmployeeByRange(uint16_t from, uint16_t to);
int P_SCAN_Prt_DeliveryInfo();
