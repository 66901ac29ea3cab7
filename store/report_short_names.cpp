/*
 * Supplies the constant titles for picking a report by number; there is no code here, so callers
 * index the table directly and must themselves keep the number within 1 to kReportNameCount.
 */
#include "store/report_short_names.h"

// Position alone ties a title to its report, so a line inserted or moved shifts the reports after
// it; the numbers at the line ends are there to check against. Report 26 reads index 25,
// "DESTINATION1 BY TIME", which has 20 characters, and the title of report 35 has 21, so a buffer
// for a copy needs 22 bytes with the terminator, not 16. One title too many fails to compile, but
// one too few leaves a null pointer in the last entry.
const char* const apubRepName[kReportNameCount] = {
    "FINANCIAL      ",  // 1
    "SALES BY TIME  ",  // 2
    "ALL PLUS       ",  // 3
    "FROM/TO PLUS   ",  // 4
    "PLUS BY GROUP  ",  // 5
    "PLUS BY SEL.GRP",  // 6
    "TOP 20 PLUS    ",  // 7
    "PLU ZERO SALES ",  // 8
    "PLU ZERO BY GRP",  // 9
    "PLU BY PRC.LVL ",  // 10
    "MIX & MATCH    ",  // 11
    "NOT FOUND PLU  ",  // 12
    "EMPLOYEES      ",  // 13
    "INDIV.EMPLOYEE ",  // 14
    "EMP. SIGNED ON ",  // 15
    "GROUPS BY EMP. ",  // 16
    "GROUPS         ",  // 17
    "FROM/TO GROUPS ",  // 18
    "SELECTIVE GROUP",  // 19
    "DRAWER TOTALS  ",  // 20
    "DRAWER 1/2     ",  // 21
    "LABOR GROUPS   ",  // 22
    "SALES & LABOR %",  // 23
    "DAILY SALES    ",  // 24
    "GROUPS BY TIME ",  // 25
    "DESTINATION1 BY TIME",  // 26
    "DESTINATION2 BY TIME",  // 27
    "DESTINATION3 BY TIME",  // 28
    "DESTINATION4 BY TIME",  // 29
    "DESTINATION5 BY TIME",  // 30
    "DESTINATION6 BY TIME",  // 31
    "DESTINATION7 BY TIME",  // 32
    "DESTINATION8 BY TIME",  // 33
    "DESTINATION9 BY TIME",  // 34
    "DESTINATION10 BY TIME",  // 35
    "TRACK 1 BY TIME",  // 36
    "TRACK 2 BY TIME",  // 37
    "TRACK 3 BY TIME",  // 38
    "TRACK 4 BY TIME",  // 39
    "OPEN CHK TRACK1",  // 40
    "OPEN CHK TRACK2",  // 41
    "OPEN CHK TRACK3",  // 42
    "OPEN CHK TRACK4",  // 43
    "OPEN CHK SE.EMP",  // 44
    "OPEN CHK CU.EMP",  // 45
    "OPEN CHK TRK1-4",  // 46
    "PRODUCT MIX    ",  // 47
    "PRODUCT PROJECT",  // 48
    "STATION TOTALS ",  // 49
    "ACTIVE EMPLOYEE",  // 50
    "TIME KEEPING   ",  // 51
    "DAY SHIFT      ",  // 52
    "INVENTORY      ",  // 53
    "PLU STOCK      ",  // 54
    "STK BY PLU RNG ",  // 55
    "STOCK BY GROUP ",  // 56
    "STK BY IND.GRP ",  // 57
    "FOOD COST      ",  // 58
    "PLU MINIMUM STK",  // 59
    "ELECT.JOURNAL  ",  // 60
    "STRING REPORT#1",  // 61
    "STRING REPORT#2",  // 62
    "STRING REPORT#3",  // 63
    "STRING REPORT#4",  // 64
    "CUSTOM REPORT  ",  // 65
    "PREPOLL        ",  // 66
    "INTRPT BALANCES",  // 67
    "BUY1 GET1 FREE ",  // 68
    "DELIVERY       ",  // 69
};
