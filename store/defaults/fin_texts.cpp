// Default financial report line names (FINRPT_MSG), 20-byte records: record n names
// financial counter n (report line n + 1). Reports print at most 17 characters.
// Counters 196 to 249 have no name.
#include "store/default_texts.h"

#include <algorithm>

constexpr const char* const xFinMsgConst[250] = {
    "+PLU LVL1 TTL",     // 0
    "-PLU LVL1 TTL",     // 1
    "+PLU LVL2 TTL",     // 2
    "-PLU LVL2 TTL",     // 3
    "+PLU LVL3 TTL",     // 4
    "-PLU LVL3 TTL",     // 5
    "+PLU LVL4 TTL",     // 6
    "-PLU LVL4 TTL",     // 7
    "+PLU LVL5 TTL",     // 8
    "-PLU LVL5 TTL",     // 9
    "+PLU LVL6 TTL",     // 10
    "-PLU LVL6 TTL",     // 11
    "+PLU LVL7 TTL",     // 12
    "-PLU LVL7 TTL",     // 13
    "+PLU LVL8 TTL",     // 14
    "-PLU LVL8 TTL",     // 15
    "+PLU LVL9 TTL",     // 16
    "-PLU LVL9 TTL",     // 17
    "+PLU LVL10 TTL",    // 18
    "-PLU LVL10 TTL",    // 19
    "+PLU LVL11 TTL",    // 20
    "-PLU LVL11 TTL",    // 21
    "+PLU LVL12 TTL",    // 22
    "-PLU LVL12 TTL",    // 23
    "+PLU LVL13 TTL",    // 24
    "-PLU LVL13 TTL",    // 25
    "+PLU LVL14 TTL",    // 26
    "-PLU LVL14 TTL",    // 27
    "+PLU LVL15 TTL",    // 28
    "-PLU LVL15 TTL",    // 29
    "+PLU LVL16 TTL",    // 30
    "-PLU LVL16 TTL",    // 31
    "+PLU LVL17 TTL",    // 32
    "-PLU LVL17 TTL",    // 33
    "+PLU LVL18 TTL",    // 34
    "-PLU LVL18 TTL",    // 35
    "+PLU LVL19 TTL",    // 36
    "-PLU LVL19 TTL",    // 37
    "+PLU LVL20 TTL",    // 38
    "-PLU LVL20 TTL",    // 39
    "ADJST TTL",         // 40
    "NON-TAX",           // 41
    "TAX1 SALES",        // 42
    "TAX2 SALES",        // 43
    "TAX3 SALES",        // 44
    "TAX4 SALES",        // 45
    "TAX5 SALES",        // 46
    "TAX6 SALES",        // 47
    "TAX1",              // 48
    "TAX2",              // 49
    "TAX3",              // 50
    "TAX4",              // 51
    "TAX5",              // 52
    "TAX6",              // 53
    "XMPTAX1 SALES",     // 54
    "XMPTAX2 SALES",     // 55
    "XMPTAX3 SALES",     // 56
    "XMPTAX4 SALES",     // 57
    "XMPTAX5 SALES",     // 58
    "XMPTAX6 SALES",     // 59
    "EAT IN SALES",      // 60
    "TAKE OUT SALES",    // 61
    "DRIVE THRU SALES",  // 62
    "% 1",               // 63
    "% 2",               // 64
    "% 3",               // 65
    "% 4",               // 66
    "% 5",               // 67
    "% 6",               // 68
    "% 7",               // 69
    "% 8",               // 70
    "% 9",               // 71
    "% 10",              // 72
    "NET SALES",         // 73
    "CREDIT TAX1",       // 74
    "CREDIT TAX2",       // 75
    "CREDIT TAX3",       // 76
    "CREDIT TAX4",       // 77
    "CREDIT TAX5",       // 78
    "CREDIT TAX6",       // 79
    "FOOD STMP CREDIT",  // 80
    "MDSE RETURN",       // 81
    "ERROR CORRECT",     // 82
    "PREVIOUS VOID",     // 83
    "TRANS VOID",        // 84
    "CANCEL",            // 85
    "GROSS SALES",       // 86
    "CASH SALES",        // 87
    "CHEQUE SALES",      // 88
    "R/A 1",             // 89
    "R/A 2",             // 90
    "R/A 3",             // 91
    "R/A 4",             // 92
    "R/A 5",             // 93
    "P/O 1",             // 94
    "P/O 2",             // 95
    "P/O 3",             // 96
    "P/O 4",             // 97
    "P/O 5",             // 98
    "HASH TOTAL",        // 99
    "AUDACTION",         // 100
    "NO SALE/NON-ADD#",  // 101
    "CASH-IN-DRAWER",    // 102
    "CHEQUE-IN-DRAWER",  // 103
    "FD/S-IN-DRAWER",    // 104
    "MISC1 TEND",        // 105
    "MISC2 TEND",        // 106
    "MISC3 TEND",        // 107
    "MISC4 TEND",        // 108
    "MISC5 TEND",        // 109
    "MISC6 TEND",        // 110
    "MISC7 TEND",        // 111
    "MISC8 TEND",        // 112
    "MISC9 TEND",        // 113
    "MISC10 TEND",       // 114
    "MISC11 TEND",       // 115
    "MISC12 TEND",       // 116
    "MISC13 TEND",       // 117
    "MISC14 TEND",       // 118
    "MISC15 TEND",       // 119
    "MISC16 TEND",       // 120
    "CONV1 CASH",        // 121
    "CONV2 CASH",        // 122
    "CONV3 CASH",        // 123
    "CONV4 CASH",        // 124
    "CONV5 CASH",        // 125
    "CONV1 CHEQUE",      // 126
    "CONV2 CHEQUE",      // 127
    "CONV3 CHEQUE",      // 128
    "CONV4 CHEQUE",      // 129
    "CONV5 CHEQUE",      // 130
    "CONV1 CHARGE",      // 131
    "CONV2 CHARGE",      // 132
    "CONV3 CHARGE",      // 133
    "CONV4 CHARGE",      // 134
    "CONV5 CHARGE",      // 135
    "DRAWER1 TOTAL",     // 136
    "DRAWER2 TOTAL",     // 137
    "DRAWER3 TOTAL",     // 138
    "BUY2 GET1 FREE",    // 139
    "WASTE",             // 140
    "TRAINING TOTAL",    // 141
    "NEW BALANCE",       // 142
    "GUESTS",            // 143
    "PREVIOUS BALANCE",  // 144
    "CHECKS PAID",       // 145
    "SERVICE",           // 146
    "TIP TOTAL",         // 147
    "CASH DEC AMT",      // 148
    "CHEQUE DEC AMT",    // 149
    "FD/S DEC AMT",      // 150
    "MISC1 DEC AMT",     // 151
    "MISC2 DEC AMT",     // 152
    "MISC3 DEC AMT",     // 153
    "MISC4 DEC AMT",     // 154
    "MISC5 DEC AMT",     // 155
    "MISC6 DEC AMT",     // 156
    "MISC7 DEC AMT",     // 157
    "MISC8 DEC AMT",     // 158
    "MISC9 DEC AMT",     // 159
    "MISC10 DEC AMT",    // 160
    "MISC11 DEC AMT",    // 161
    "MISC12 DEC AMT",    // 162
    "MISC13 DEC AMT",    // 163
    "MISC14 DEC AMT",    // 164
    "MISC15 DEC AMT",    // 165
    "MISC16 DEC AMT",    // 166
    "COUPON SALES",      // 167
    "ROUND TTL",         // 168
    "M&M TTL",           // 169
    "AVG. SALES",        // 170
    "CASH WITHDRAW",     // 171
    "ADD BALANCE",       // 172
    "SUB. BALANCE",      // 173
    "ADD POINTS",        // 174
    "SUB. POINTS",       // 175
    "REDEEM POINTS",     // 176
    "DISPLAY CARD",      // 177
    "PRINT CARD",        // 178
    "HOTLIST",           // 179
    "UNHOTLIST",         // 180
    "POINTS PAYMENT",    // 181
    "CASH DEPOSIT",      // 182
    "CHECK DEPOSIT",     // 183
    "CHARGE DEPOSIT",    // 184
    "PREVIOUS VOID 2",   // 185
    "DESTINATION 1",     // 186
    "DESTINATION 2",     // 187
    "DESTINATION 3",     // 188
    "DESTINATION 4",     // 189
    "DESTINATION 5",     // 190
    "DESTINATION 6",     // 191
    "DESTINATION 7",     // 192
    "DESTINATION 8",     // 193
    "DESTINATION 9",     // 194
    "DESTINATION 10",    // 195
    "",                  // 196
    "",                  // 197
    "",                  // 198
    "",                  // 199
    "",                  // 200
    "",                  // 201
    "",                  // 202
    "",                  // 203
    "",                  // 204
    "",                  // 205
    "",                  // 206
    "",                  // 207
    "",                  // 208
    "",                  // 209
    "",                  // 210
    "",                  // 211
    "",                  // 212
    "",                  // 213
    "",                  // 214
    "",                  // 215
    "",                  // 216
    "",                  // 217
    "",                  // 218
    "",                  // 219
    "",                  // 220
    "",                  // 221
    "",                  // 222
    "",                  // 223
    "",                  // 224
    "",                  // 225
    "",                  // 226
    "",                  // 227
    "",                  // 228
    "",                  // 229
    "",                  // 230
    "",                  // 231
    "",                  // 232
    "",                  // 233
    "",                  // 234
    "",                  // 235
    "",                  // 236
    "",                  // 237
    "",                  // 238
    "",                  // 239
    "",                  // 240
    "",                  // 241
    "",                  // 242
    "",                  // 243
    "",                  // 244
    "",                  // 245
    "",                  // 246
    "",                  // 247
    "",                  // 248
    "",                  // 249
};

// A short list would leave null records behind.
static_assert(std::ranges::none_of(xFinMsgConst, [](const char* t) { return t == nullptr; }));
