// Default display texts (DISP_MSG), 28-byte records numbered from 0: 0-7 three-letter
// labels, 8-27 labels of up to 5 characters, 28-132 prompts and headings of up to 24,
// 133-211 short labels of up to 12. 289 (pole display message) and 290-299 (alpha
// texts) start empty, as do the other records from 212.
#include "store/default_texts.h"

#include <algorithm>

// Supplies the factory wording for the display as constant pointers, where a text's position in
// the list is its record number, so entries can be reworded in place but not reordered. Tax texts
// run in blocks of six: TAXABLE n sits at 151 + n and TAXn AMT at 157 + n, so tax 3 has records
// 154 and 160. Leaving out an entry, or the comma between two literals, shifts the later texts
// down and leaves slot 299 null, which stops the build. Unused slots hold "" because an empty text
// passes that check. It tests neither order nor length, so the width bands are kept by hand.
constexpr const char* const axRegDisMsgConst[300] = {
    "SUN",                      // 0
    "MON",                      // 1
    "TUE",                      // 2
    "WED",                      // 3
    "THU",                      // 4
    "FRI",                      // 5
    "SAT",                      // 6
    "MGR",                      // 7
    "TAXES",                    // 8
    "TOTAL",                    // 9
    "SBTL",                     // 10
    "FSTTL",                    // 11
    "FSCNG",                    // 12
    "DATE",                     // 13
    "TIME",                     // 14
    "NO.",                      // 15
    "CASH",                     // 16
    "CHEQ",                     // 17
    "MISC",                     // 18
    "REG",                      // 19
    "PLU#",                     // 20
    "PBAL",                     // 21
    "SEAT#",                    // 22
    "QTY",                      // 23
    "TBL",                      // 24
    "GST",                      // 25
    "EMPL.",                    // 26
    "AMT",                      // 27
    "AMOUNT REQUIRED",          // 28
    "*****TRAINING*****",       // 29
    "TIME CLOCK - IN",          // 30
    "TIME CLOCK - OUT",         // 31
    "EMPLOYEE SIGN ON",         // 32
    "EMPLOYEE SIGN OFF",        // 33
    "DECLARE CASH TIPS     ",   // 34
    "TODAY",                    // 35
    "TIME CLOCK - BRK",         // 36
    "ENTER PRICE",              // 37
    "ENTER QUANTITY",           // 38
    "ENTER CHECK#",             // 39
    "** NOT CLOSED CHECKS **",  // 40
    "ENTER NEW SEAT#",          // 41
    "ALPHA MESSAGE: ",          // 42
    "ENTER TABLE#",             // 43
    "ENTER GUEST COUNT",        // 44
    "ENTER EMPLOYEE#",          // 45
    "ENTER EMPLOYEE CODE",      // 46
    "ENTER MANAGER CODE",       // 47
    "ENTER PLU#",               // 48
    "ENTER WEIGHT",             // 49
    "ENTER TARE#",              // 50
    "ENTER ACCOUNT#",           // 51
    "ENTER CARD#",              // 52
    "ENTER JOB CODE",           // 53
    "    IN      --     OUT",   // 54
    "CASH TRANSACTION",         // 55
    "CHEQUE TRANSACTION",       // 56
    "MISC TENDER TRANSACTION",  // 57
    "TRANSACTION WITH %",       // 58
    "RA/PO",                    // 59
    "RETURN TRANSACTION",       // 60
    "ERR.CORR./VOID",           // 61
    "NO SALE",                  // 62
    "CANCEL TRANSACTION",       // 63
    "TRANS. WITH NEGA. ITEMS",  // 64
    "REPORTS",                  // 65
    "PROGRAM SCAN",             // 66
    "CHECK TRACKING",           // 67
    "CLERK INTERRUPT",          // 68
    "ALL TRANSACTIONS",         // 69
    "ENTER REGISTER#(1-32)",    // 70
    "REGISTER NUMBER",          // 71
    "SYSTEM INFORMATION",       // 72
    "POWER FAIL COUNT",         // 73
    "PLU COUNT",                // 74
    "SOFTWARE VERSION",         // 75
    "MAC ADDRESS",              // 76
    "IP ADDRESS",               // 77
    "SUBNET MASK",              // 78
    "GATEWAY",                  // 79
    "PRINTER ERROR",            // 80
    "CHECK PRINTER",            // 81
    "PRINTING...",              // 82
    "PLEASE WAIT",              // 83
    "CARD READ ERROR",          // 84
    "INSERT SLIP",              // 85
    "REMOVE SLIP",              // 86
    "ENTER CHEQUE#",            // 87
    "ENTER NON-ADD#",           // 88
    "ENTER DISCOUNT",           // 89
    "ENTER PERCENT",            // 90
    "ENTER ORDER#",             // 91
    "ENTER DOCKET#",            // 92
    "ENTER PHONE#",             // 93
    "ENTER NAME",               // 94
    "ENTER ADDRESS",            // 95
    "ENTER PARK TIME",          // 96
    "ENTER TIP AMOUNT",         // 97
    "ENTER CASH AMOUNT",        // 98
    "ENTER CHEQUE AMOUNT",      // 99
    "ENTER CHARGE AMOUNT",      // 100
    "ENTER FLOAT",              // 101
    "ENTER DATE",               // 102
    "ENTER TIME",               // 103
    "ENTER PASSWORD",           // 104
    "ENTER STOCK",              // 105
    "ENTER MINIMUM STOCK",      // 106
    "ENTER COST",               // 107
    "ENTER RATE",               // 108
    "ENTER POINTS",             // 109
    "ENTER BALANCE",            // 110
    "ENTER SPLIT COUNT",        // 111
    "ENTER SCREEN#",            // 112
    "ENTER GROUP#",             // 113
    "ENTER DESTINATION",        // 114
    "SELECT EMPLOYEE",          // 115
    "SELECT CHECK",             // 116
    "SELECT TABLE",             // 117
    "SELECT ITEM",              // 118
    "SELECT PRINTER",           // 119
    "SELECT REPORT",            // 120
    "SELECT LEVEL",             // 121
    "SELECT JOB CODE",          // 122
    "CHECK LIST",               // 123
    "TABLE LIST",               // 124
    "DELIVERY LIST",            // 125
    "HELD ITEM LIST",           // 126
    "SEAT LIST",                // 127
    "LAST ORDER",               // 128
    "PRICE INQUIRY",            // 129
    "STOCK INQUIRY",            // 130
    "BALANCE DUE",              // 131
    "CURRENT SCREEN #",         // 132
    "EMPLOYEE",                 // 133
    "AMT DUE",                  // 134
    "CHANGE",                   // 135
    "JOB CODE",                 // 136
    "CLOCK IN",                 // 137
    "OUT FOR BRK",              // 138
    "OUT",                      // 139
    "OPERATOR",                 // 140
    "NON-ADD#",                 // 141
    "SUBTOTAL",                 // 142
    "TENDER",                   // 143
    "TRANS VD",                 // 144
    "PAYMENT",                  // 145
    "HOME AMT",                 // 146
    "FSCRT",                    // 147
    "FS EXMT",                  // 148
    "FS TEND",                  // 149
    "ITEMS",                    // 150
    "TIP DECLARED",             // 151
    "TAXABLE 1",                // 152
    "TAXABLE 2",                // 153
    "TAXABLE 3",                // 154
    "TAXABLE 4",                // 155
    "TAXABLE 5",                // 156
    "TAXABLE 6",                // 157
    "TAX1 AMT",                 // 158
    "TAX2 AMT",                 // 159
    "TAX3 AMT",                 // 160
    "TAX4 AMT",                 // 161
    "TAX5 AMT",                 // 162
    "TAX6 AMT",                 // 163
    "VAT1 AMT",                 // 164
    "VAT2 AMT",                 // 165
    "VAT3 AMT",                 // 166
    "VAT4 AMT",                 // 167
    "VAT5 AMT",                 // 168
    "VAT6 AMT",                 // 169
    "EXEMPT TAX1",              // 170
    "EXEMPT TAX2",              // 171
    "EXEMPT TAX3",              // 172
    "EXEMPT TAX4",              // 173
    "EXEMPT TAX5",              // 174
    "EXEMPT TAX6",              // 175
    "TAX TOTAL",                // 176
    "NO SEAT",                  // 177
    "POST TENDER",              // 178
    "SYSTEM",                   // 179
    "BALANCE",                  // 180
    "CHECK#",                   // 181
    "CLOCK OUT",                // 182
    "CLOSED",                   // 183
    "PRICE/HALO",               // 184
    "DESCRIPTOR",               // 185
    "LINK GROUP",               // 186
    "LINK STATUS",              // 187
    "CHANGE RATE",              // 188
    "FOREIGN AMT",              // 189
    "TABLE#",                   // 190
    "GUESTS",                   // 191
    "ORDER TIME",               // 192
    "CONV",                     // 193
    "GAS CNT",                  // 194
    "GAS AMT",                  // 195
    "ORDER#",                   // 196
    "REPRINT",                  // 197
    "GROUP0",                   // 198
    "DELETED PLU",              // 199
    "PREPAID TTL",              // 200
    "SERVED",                   // 201
    "REFUND",                   // 202
    "WASTE",                    // 203
    "DEPOSIT",                  // 204
    "PARKED",                   // 205
    "DELIVERY",                 // 206
    "VOID",                     // 207
    "NOTIFICATION",             // 208
    "WARNING",                  // 209
    "CARD#",                    // 210
    "SLIDE CARD",               // 211
    "",                         // 212
    "",                         // 213
    "",                         // 214
    "",                         // 215
    "",                         // 216
    "",                         // 217
    "",                         // 218
    "",                         // 219
    "",                         // 220
    "",                         // 221
    "",                         // 222
    "",                         // 223
    "",                         // 224
    "",                         // 225
    "",                         // 226
    "",                         // 227
    "",                         // 228
    "",                         // 229
    "",                         // 230
    "",                         // 231
    "",                         // 232
    "",                         // 233
    "",                         // 234
    "",                         // 235
    "",                         // 236
    "",                         // 237
    "",                         // 238
    "",                         // 239
    "",                         // 240
    "",                         // 241
    "",                         // 242
    "",                         // 243
    "",                         // 244
    "",                         // 245
    "",                         // 246
    "",                         // 247
    "",                         // 248
    "",                         // 249
    "",                         // 250
    "",                         // 251
    "",                         // 252
    "",                         // 253
    "",                         // 254
    "",                         // 255
    "",                         // 256
    "",                         // 257
    "",                         // 258
    "",                         // 259
    "",                         // 260
    "",                         // 261
    "",                         // 262
    "",                         // 263
    "",                         // 264
    "",                         // 265
    "",                         // 266
    "",                         // 267
    "",                         // 268
    "",                         // 269
    "",                         // 270
    "",                         // 271
    "",                         // 272
    "",                         // 273
    "",                         // 274
    "",                         // 275
    "",                         // 276
    "",                         // 277
    "",                         // 278
    "",                         // 279
    "",                         // 280
    "",                         // 281
    "",                         // 282
    "",                         // 283
    "",                         // 284
    "",                         // 285
    "",                         // 286
    "",                         // 287
    "",                         // 288
    "",                         // 289
    "",                         // 290
    "",                         // 291
    "",                         // 292
    "",                         // 293
    "",                         // 294
    "",                         // 295
    "",                         // 296
    "",                         // 297
    "",                         // 298
    "",                         // 299
};

// A short list would leave null records behind.
static_assert(std::ranges::none_of(axRegDisMsgConst, [](const char* t) { return t == nullptr; }));
