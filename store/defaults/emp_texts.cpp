// Default employee report line names (CLKRPT_MSG), 20-byte records: record n names
// employee counter n (report line n + 1). Reports print at most 17 characters.
#include "store/default_texts.h"

#include <algorithm>

constexpr const char* const xEmpMsgConst[123] = {
    "NET SALES",         // 0
    "NON-TAX",           // 1
    "TAX1 SALES",        // 2
    "TAX2 SALES",        // 3
    "TAX3 SALES",        // 4
    "TAX4 SALES",        // 5
    "TAX5 SALES",        // 6
    "TAX6 SALES",        // 7
    "TAX1",              // 8
    "TAX2",              // 9
    "TAX3",              // 10
    "TAX4",              // 11
    "TAX5",              // 12
    "TAX6",              // 13
    "XMPTAX1 SALES",     // 14
    "XMPTAX2 SALES",     // 15
    "XMPTAX3 SALES",     // 16
    "XMPTAX4 SALES",     // 17
    "XMPTAX5 SALES",     // 18
    "XMPTAX6 SALES",     // 19
    "EAT IN SALES",      // 20
    "TAKE OUT SALES",    // 21
    "DRIVE THRU SALES",  // 22
    "% 1",               // 23
    "% 2",               // 24
    "% 3",               // 25
    "% 4",               // 26
    "% 5",               // 27
    "% 6",               // 28
    "% 7",               // 29
    "% 8",               // 30
    "% 9",               // 31
    "% 10",              // 32
    "CREDIT TAX1",       // 33
    "CREDIT TAX2",       // 34
    "CREDIT TAX3",       // 35
    "CREDIT TAX4",       // 36
    "CREDIT TAX5",       // 37
    "CREDIT TAX6",       // 38
    "FOOD STMP CREDIT",  // 39
    "MDSE RETURN",       // 40
    "ERROR CORRECT",     // 41
    "PREVIOUS VOID",     // 42
    "TRANS VOID",        // 43
    "CANCEL",            // 44
    "GROSS SALES",       // 45
    "CASH SALES",        // 46
    "CHEQUE SALES",      // 47
    "R/A 1",             // 48
    "R/A 2",             // 49
    "R/A 3",             // 50
    "R/A 4",             // 51
    "R/A 5",             // 52
    "P/O 1",             // 53
    "P/O 2",             // 54
    "P/O 3",             // 55
    "P/O 4",             // 56
    "P/O 5",             // 57
    "HASH TOTAL",        // 58
    "AUDACTION",         // 59
    "NO SALE/NON-ADD#",  // 60
    "CASH-IN-DRAWER",    // 61
    "CHEQUE-IN-DRAWER",  // 62
    "F/S-IN-DRAWER",     // 63
    "MISC1 TEND",        // 64
    "MISC2 TEND",        // 65
    "MISC3 TEND",        // 66
    "MISC4 TEND",        // 67
    "MISC5 TEND",        // 68
    "MISC6 TEND",        // 69
    "MISC7 TEND",        // 70
    "MISC8 TEND",        // 71
    "MISC9 TEND",        // 72
    "MISC10 TEND",       // 73
    "MISC11 TEND",       // 74
    "MISC12 TEND",       // 75
    "MISC13 TEND",       // 76
    "MISC14 TEND",       // 77
    "MISC15 TEND",       // 78
    "MISC16 TEND",       // 79
    "CONV1 CASH",        // 80
    "CONV2 CASH",        // 81
    "CONV3 CASH",        // 82
    "CONV4 CASH",        // 83
    "CONV5 CASH",        // 84
    "CONV1 CHEQUE",      // 85
    "CONV2 CHEQUE",      // 86
    "CONV3 CHEQUE",      // 87
    "CONV4 CHEQUE",      // 88
    "CONV5 CHEQUE",      // 89
    "CONV1 CHARGE",      // 90
    "CONV2 CHARGE",      // 91
    "CONV3 CHARGE",      // 92
    "CONV4 CHARGE",      // 93
    "CONV5 CHARGE",      // 94
    "DRAWER1 TOTAL",     // 95
    "DRAWER2 TOTAL",     // 96
    "DRAWER3 TOTAL",     // 97
    "BUY2 GET1 FREE",    // 98
    "WASTE",             // 99
    "TRAINING TOTAL",    // 100
    "BAL FORWARD",       // 101
    "GUESTS",            // 102
    "PREVIOUS BALANCE",  // 103
    "CHECKS PAID",       // 104
    "SERVICE",           // 105
    "TIP TOTAL",         // 106
    "ROUND TTL",         // 107
    "M&M TTL",           // 108
    "CASH DEPOSIT",      // 109
    "CHECK DEPOSIT",     // 110
    "CHARGE DEPOSIT",    // 111
    "PREVIOUS VOID 2",   // 112
    "DESTINATION 1",     // 113
    "DESTINATION 2",     // 114
    "DESTINATION 3",     // 115
    "DESTINATION 4",     // 116
    "DESTINATION 5",     // 117
    "DESTINATION 6",     // 118
    "DESTINATION 7",     // 119
    "DESTINATION 8",     // 120
    "DESTINATION 9",     // 121
    "DESTINATION 10",    // 122
};

// A short list would leave null records behind.
static_assert(std::ranges::none_of(xEmpMsgConst, [](const char* t) { return t == nullptr; }));
