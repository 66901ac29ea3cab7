// Default error texts, 32-byte records: record n-1 is the text of error -n.
// Errors -221 to -300 have no default text. store/errors.h names the codes;
// tests/store/errors_test.cpp keeps the texts and the names in step.
#include "store/default_texts.h"

#include <algorithm>

// Holds the default message for each negative error code, found by negating the code and
// subtracting one: error -3 gives index 2, "AMOUNT REQUIRED", and error -300 gives index 299, the
// last slot. Code 0 has no slot, since the same sum gives -1. An entry inserted or dropped midway
// would move every later message to a neighbouring code, so codes without a text keep their place
// with "", which the null check accepts. Texts are not unique: "PAPER END" serves both -50 and
// -212, so a code cannot be recovered from its message. Lengths are not checked here, so new
// wording must be measured against the 32-byte record.
constexpr const char* const axErrMsgConst[300] = {
    "(NOT USE)",                      // -1
    "(NOT USE)",                      // -2
    "AMOUNT REQUIRED",                // -3
    "BAD VALUE",                      // -4
    "BUFFER FULL",                    // -5
    "BUFFER EMPTY",                   // -6
    "BUSY",                           // -7
    "BAD COMMAND",                    // -8
    "CASH DECLARATION REQUIRED",      // -9
    "CASH-IN-DRAWER EXCEEDED",        // -10
    "CHECK# ASSIGNED AUTO",           // -11
    "CHECK# REQUIRED !",              // -12
    "CONDIMENT REQUIRED!",            // -13
    "CRC ERROR",                      // -14
    "DUPLICATE!",                     // -15
    "EAT-IN/TAKE-OUT/DRV-THRU",       // -16
    "ENTER EMPLOYEE CODE",            // -17
    "ENTER EMPLOYEE #",               // -18
    "ENTER GUEST COUNT",              // -19
    "ENTER SEAT#",                    // -20
    "ENTER TABLE#",                   // -21
    "ENTRY REQUIRED",                 // -22
    "ERROR",                          // -23
    "ERROR JAM",                      // -24
    "TABLE NUMBER IN USE",            // -25
    "HALO OVER!",                     // -26
    "ILLEGAL KEY SEQUENCE",           // -27
    "IN USE!",                        // -28
    "INACTIVE!",                      // -29
    "INPUT QTY",                      // -30
    "KITCHEN PRINTER FAILURE",        // -31
    "MANAGER REQUIRED",               // -32
    "MANAGER OVERRIDE REQUIRE",       // -33
    "MEMORY FULL",                    // -34
    "NEGATIVE",                       // -35
    "NO CHECK#",                      // -36
    "NO DATA",                        // -37
    "NO DRAWER!",                     // -38
    "NO MANUAL ENTRY",                // -39
    "NO PAPER",                       // -40
    "NO PLU!",                        // -41
    "NON ADD# REQUIRED",              // -42
    "NOT DISCOUNTABLE",               // -43
    "NOT PROGRAMMED!",                // -44
    "NOT READY!",                     // -45
    "NOT ZERO",                       // -46
    "OFF LINE!",                      // -47
    "OPEN DRAWER",                    // -48
    "P/BAL REQUIRED",                 // -49
    "PAPER END",                      // -50
    "RANGE OVER",                     // -51
    "REMOVE PAPER",                   // -52
    "SCALE FAIL!",                    // -53
    "SCALE REQUIRED!",                // -54
    "SINGLE ITEM!",                   // -55
    "SUBTOTAL REQUIRED",              // -56
    "SYSTEM ERROR",                   // -57
    "TARE# REQUIRED",                 // -58
    "TRAY SUBTOTAL REQUIRED!",        // -59
    "VALIDATION REQUIRED",            // -60
    "WASTE REQUIRED!",                // -61
    "WRONG EMPLOYEE",                 // -62
    "SIGN OFF REQUIRED",              // -63
    "ZERO AMOUNT",                    // -64
    "PRICE LEVEL MISMATCH",           // -65
    "OVERRIDE NOT ALLOWED",           // -66
    "WRONG SEQUENCE",                 // -67
    "WRONG COMMAND",                  // -68
    "WRONG FILE NO",                  // -69
    "WRONG ITEMMIZER",                // -70
    "UNDER TEND NOT ALLOWED",         // -71
    "OVER TEND NOT ALLOWED",          // -72
    "CHECK TRACKING ERROR",           // -73
    "USING",                          // -74
    "PLU NOT ALLOWED",                // -75
    "CONDIMENT PLU NOT ALLOWED",      // -76
    "NON-CONDIMENT PLU NOT ALLOWED",  // -77
    "FUNCTION KEY NOT ALLOWED",       // -78
    "THIS KEY NOT ALLOWED",           // -79
    "NO FUNCTION KEY",                // -80
    "NO PROGRAMMABLE KEY",            // -81
    "X/TIME REQUIRED",                // -82
    "INVALID AUTHORITY LEVEL",        // -83
    "TIME IN REQUIRED",               // -84
    "SIGN ON REQUIRED",               // -85
    "MEMORY NOT ALLOCATED",           // -86
    "THIS EMP. RPT MUST BE CLEARED",  // -87
    "ERROR STATUS",                   // -88
    "ERROR VALUE",                    // -89
    "ERROR SYSTEM OPTION",            // -90
    "ERROR EMPLOYEE",                 // -91
    "ERROR TABLE NO",                 // -92
    "SCALE MOTION",                   // -93
    "OVER WEIGHT",                    // -94
    "UNDER WEIGHT",                   // -95
    "PROMO NOT ALLOWED",              // -96
    "WASTE NOT ALLOWED",              // -97
    "NO FOOD STAMP AMOUNT",           // -98
    "DECIMAL ENTRY NOT ALLOWED",      // -99
    "SPLIT PRICING NOT ALLOWED",      // -100
    "VOID MODE IS DEACTIVATED",       // -101
    "JOB CODE REQUIRED",              // -102
    "JOB CODE CHANGE NOT ALLOWED",    // -103
    "PUSH BUTTON ENTRY REQUIRED",     // -104
    "EMPLOYEE CODE NOT LINKED",       // -105
    "TENDERING IS NOT ALLOWED",       // -106
    "OVER REGULAR HOURS PER WEEK",    // -107
    "MUST <= LINE# PER TRANSACTION",  // -108
    "MUST >= LINE# PER SOFT CHECK",   // -109
    "NO STOCK PLU",                   // -110
    "NEGATIVE CARD",                  // -111
    "LINKED STATUS REQUIRED",         // -112
    "RETURN TO X-MODE",               // -113
    "ERROR - SLIP PAPER",             // -114
    "LOCAL PRINTER REQUIRED",         // -115
    "CHECK NETWORK SETTING",          // -116
    "SET TIME&DATE IS DEACTIVATED",   // -117
    "EMPLOYEE SHOULD BE DIFFERENT",   // -118
    "TRANSFER NOT ALLOWED",           // -119
    "REQ GALLONAGE AMOUNT",           // -120
    "AVAILABLE ONLY IN CHECK",        // -121
    "SPLIT THIS ITEM NOT POSSIBLE",   // -122
    "FUNCTION KEY NOT INCLUDED",      // -123
    "ERROR POST TENDER",              // -124
    "NO TRACKING DATA IN THIS REG",   // -125
    "NO TIME KEEP DATA IN THIS REG",  // -126
    "MULTIPLICATION LIMIT EXCEEDED",  // -127
    "TAB OF FIELD2 TOO BIG",          // -128
    "NON-PLU CODE RANGE OVER",        // -129
    "TARE ENTRY NOT ALLOWED",         // -130
    "MISC TEND REQUIRED",             // -131
    "SAME CHECK TRACK REQUIRED",      // -132
    "NOT SCALEABLE PLU",              // -133
    "EJ BUFFER FULL",                 // -134
    "MUST BE START<=END IN RANGE",    // -135
    "RANGE OVERLAP",                  // -136
    "FINAL END SHOULD BE 9 OR 99",    // -137
    "NOT PLU",                        // -138
    "NOT WLU",                        // -139
    "PRINT KEY REQUIRED",             // -140
    "SURCHARGE NOT ALLOWED",          // -141
    "DECIMAL ENTRY REQUIRED",         // -142
    "SYSTEM REG# REQUIRED",           // -143
    "TRAINING EMP FILE# REQUIRED",    // -144
    "TIME IN/OUT REG# REQUIRED",      // -145
    "CHECK TRACKING REG# REQUIRED",   // -146
    "ELECTRONIC JOURNAL INACTIVE",    // -147
    "CHEQUE ENDORSEMENT REQUIRED",    // -148
    "EFT CANCELED",                   // -149
    "CARD ERROR",                     // -150
    "PRINTER OFFLINE",                // -151
    "KV OFFLINE",                     // -152
    "NO RELOCATABLE KEY",             // -153
    "DALLAS KEY COMPULSORY",          // -154
    "ENFORCE ACTUAL INVENTORY",       // -155
    "AUTHORITY LEVEL NOT LINKED",     // -156
    "WEIGHT IS ZERO",                 // -157
    "STOCK IS NOT ZERO",              // -158
    "CLEAR CAN NOT BE REMOVED",       // -159
    "ENTER CAN NOT BE REMOVED",       // -160
    "YES/NO CAN NOT BE REMOVED",      // -161
    "THIS NUMERIC CAN'T BE REMOVED",  // -162
    "INCORRECT CODE",                 // -163
    "SOFT CHECK ONLY",                // -164
    "INACTIVE PLU",                   // -165
    "MULTIPLE DISCOUNT NOT ALLOWED",  // -166
    "NEW CHECK OPENED",               // -167
    "NO MORE SPLIT TENDER ALLOWED",   // -168
    "CHECK POLE DISPLAY",             // -169
    "MUST MAX.NONTAXABLE<=BRK PNT1",  // -170
    "MUST BRK PNT n <= BRK PNT n+1",  // -171
    "NOT ALLOWED WITH OPEN ORDERS",   // -172
    "NOW POLLING !!",                 // -173
    "INCORRECT TARE WEIGHT",          // -174
    "VOID PROMO FIRST",               // -175
    "MULTIPLE RECEIPTS NOT ALLOWED",  // -176
    "MIX AND MATCH ERROR",            // -177
    "CLERK INTERRUPT ERROR",          // -178
    "CHECK OPENED NO DATA",           // -179
    "NO CLERK BUFFER IN THIS REG",    // -180
    "NOT ALLOWED WITH OPEN CLERKS",   // -181
    "NOT ENOUGH MONEY",               // -182
    "AMOUNT TOO BIG",                 // -183
    "CARD NOT PRESENT",               // -184
    "CARD PROBLEM",                   // -185
    "WRONG PURSE",                    // -186
    "NOT OPEN",                       // -187
    "CARD EXPIRED",                   // -188
    "CARD HOT LISTED",                // -189
    "NOT ALLOWED",                    // -190
    "CARD PRESENT",                   // -191
    "DEVICE ALREADY OPENED",          // -192
    "DEVICE OPEN ERROR",              // -193
    "PASSWORD ERROR",                 // -194
    "NOTHING SELECTED",               // -195
    "INVALID SD CARD",                // -196
    "RESET REPORT?",                  // -197
    "CHOOSE IRC REPORTING",           // -198
    "EFT TERMINAL TRANS.KEY ERROR",   // -199
    "PLEASE CHECK SD CARD",           // -200
    "MCR REQUIRED",                   // -201
    "FILE NOT FOUND",                 // -202
    "USING ALPHA AS CHECK#",          // -203
    "OUT OF STOCK",                   // -204
    "UNDER MINIMUM STOCK",            // -205
    "DELIVERY NOT OPENED",            // -206
    "PLEASE CHECK USB",               // -207
    "INVALID USB",                    // -208
    "PRINT CHECK FIRST ",             // -209
    "SELECTIVE DISCOUNT ERROR",       // -210
    "COVER OPEN",                     // -211
    "PAPER END",                      // -212
    "PAPER NEAR END",                 // -213
    "TPH TEMPERATURE IS HIGH",        // -214
    "AUTO CUTTER JAM",                // -215
    "PRINTER BUFFER FULL",            // -216
    "MODE CHANGE ERROR",              // -217
    "RESTORE DALLAS KEY",             // -218
    "Z1 TIME KEEPING NOT ALLOWED",    // -219
    "MODIFICATION NOT ALLOWED",       // -220
    "",                               // -221
    "",                               // -222
    "",                               // -223
    "",                               // -224
    "",                               // -225
    "",                               // -226
    "",                               // -227
    "",                               // -228
    "",                               // -229
    "",                               // -230
    "",                               // -231
    "",                               // -232
    "",                               // -233
    "",                               // -234
    "",                               // -235
    "",                               // -236
    "",                               // -237
    "",                               // -238
    "",                               // -239
    "",                               // -240
    "",                               // -241
    "",                               // -242
    "",                               // -243
    "",                               // -244
    "",                               // -245
    "",                               // -246
    "",                               // -247
    "",                               // -248
    "",                               // -249
    "",                               // -250
    "",                               // -251
    "",                               // -252
    "",                               // -253
    "",                               // -254
    "",                               // -255
    "",                               // -256
    "",                               // -257
    "",                               // -258
    "",                               // -259
    "",                               // -260
    "",                               // -261
    "",                               // -262
    "",                               // -263
    "",                               // -264
    "",                               // -265
    "",                               // -266
    "",                               // -267
    "",                               // -268
    "",                               // -269
    "",                               // -270
    "",                               // -271
    "",                               // -272
    "",                               // -273
    "",                               // -274
    "",                               // -275
    "",                               // -276
    "",                               // -277
    "",                               // -278
    "",                               // -279
    "",                               // -280
    "",                               // -281
    "",                               // -282
    "",                               // -283
    "",                               // -284
    "",                               // -285
    "",                               // -286
    "",                               // -287
    "",                               // -288
    "",                               // -289
    "",                               // -290
    "",                               // -291
    "",                               // -292
    "",                               // -293
    "",                               // -294
    "",                               // -295
    "",                               // -296
    "",                               // -297
    "",                               // -298
    "",                               // -299
    "",                               // -300
};

// A short list would leave null records behind.
static_assert(std::ranges::none_of(axErrMsgConst, [](const char* t) { return t == nullptr; }));
