// Default descriptor texts of the system variables, 44-byte records numbered from 0:
// the questions, captions and titles of the dialogs and listings. Readers take at
// most 41 characters. 165, 232 and 233 are printf formats taking integers.
#include "store/default_texts.h"

#include <algorithm>

// The position of a text is its number, so replace texts in place: inserting or removing one
// shifts all later numbers. LoadDefaultSetup copies all 300 with PutText, which takes strlen of
// each, so a null entry would break it. A list that is too short compiles and leaves nulls at its
// end, which the check below catches; constexpr lets it read the pointers at compile time. Text
// 105 uses all 41 characters readers take. Changed wording must keep the conversions: one integer
// in 165 and 232, two in 233.
constexpr const char* const axDisMsgConst[300] = {
    "PROGRAM MODE",                               // 0
    "REGISTER MODE",                              // 1
    "MANAGER MODE",                               // 2
    "RESET TOTALS?",                              // 3
    "PROMOTION TABLE#",                           // 4
    "DISCOUNT PRICE",                             // 5
    "FIXED QTY",                                  // 6
    "PROMO TYPE",                                 // 7
    "TRIP LEVEL",                                 // 8
    "ITEM",                                       // 9
    "Q'TY",                                       // 10
    "PROMOTION ITEM",                             // 11
    "DELETE THIS ITEM?",                          // 12
    "DELETE ALL ITEMS?",                          // 13
    "SAVE CHANGES?",                              // 14
    "EXIT WITHOUT SAVING?",                       // 15
    "CHANGE CHECK TRACKING MASTER REG?",          // 16
    "CHANGE TIME KEEPING MASTER REG?",            // 17
    "DEPOSIT",                                    // 18
    "DEPOSIT CASH",                               // 19
    "DEPOSIT CHEQUE",                             // 20
    "PERMANENT CHANGE ON THIS PLU?",              // 21
    "SELECTIVE DISC.",                            // 22
    "DEPOSIT AMT",                                // 23
    "ACTIVATE AT SPECIFIC DAY(MM/DD)",            // 24
    "WEEK",                                       // 25
    "START TIME",                                 // 26
    "END TIME",                                   // 27
    "ACTIVATE LEVEL",                             // 28
    "KEYBOARD LEVEL",                             // 29
    "PRICE LEVEL",                                // 30
    "MACRO KEY#",                                 // 31
    "STRING REPORT#",                             // 32
    "PROMPT BEFORE ACTIVATING?",                  // 33
    "SHIFT",                                      // 34
    "KP TIME PERIOD",                             // 35
    "TIME PERIOD",                                // 36
    "FROM",                                       // 37
    "TO",                                         // 38
    "FROM REGISTER#",                             // 39
    "TO REGISTER#",                               // 40
    "FROM PLU#",                                  // 41
    "TO PLU#",                                    // 42
    "FROM GROUP#",                                // 43
    "TO GROUP#",                                  // 44
    "FROM EMPLOYEE#",                             // 45
    "TO EMPLOYEE#",                               // 46
    "FROM CHECK#",                                // 47
    "TO CHECK#",                                  // 48
    "DESCRIPTOR",                                 // 49
    "PRICE",                                      // 50
    "GROUP LINK",                                 // 51
    "STATUS LINK",                                // 52
    "STOCK",                                      // 53
    "MINIMUM STOCK",                              // 54
    "COST",                                       // 55
    "RECIPE#",                                    // 56
    "INGREDIENT#",                                // 57
    "PRODUCT MIX GROUP",                          // 58
    "MIX & MATCH TABLE",                          // 59
    "STOCK LINK CODE",                            // 60
    "MODIFIER QTY",                               // 61
    "PIECE COUNT",                                // 62
    "PRICE LEVEL1",                               // 63
    "PRICE LEVEL2",                               // 64
    "PRICE LEVEL3",                               // 65
    "PRICE LEVEL4",                               // 66
    "PRICE LEVEL5",                               // 67
    "PLU CODE",                                   // 68
    "NEW PLU CODE",                               // 69
    "ADD NEW PLU?",                               // 70
    "DELETE THIS PLU?",                           // 71
    "PLU NOT FOUND.ADD NEW PLU?",                 // 72
    "COPY PLU?",                                  // 73
    "CLEAR PLU STOCK?",                           // 74
    "EMPLOYEE NAME",                              // 75
    "EMPLOYEE#",                                  // 76
    "OPERATING CODE",                             // 77
    "CLOCK IN CODE",                              // 78
    "AUTHORITY LEVEL",                            // 79
    "DRAWER#",                                    // 80
    "JOB CODE",                                   // 81
    "PAY RATE",                                   // 82
    "DALLAS KEY",                                 // 83
    "CARD NUMBER",                                // 84
    "ARE YOU SURE?",                              // 85
    "SAVE AND EXIT?",                             // 86
    "CLEAR ALL?",                                 // 87
    "INITIALIZE?",                                // 88
    "OVERWRITE?",                                 // 89
    "CONTINUE?",                                  // 90
    "PRINT REPORT?",                              // 91
    "PRINT RECEIPT?",                             // 92
    "OPEN DRAWER?",                               // 93
    "CLOSE CHECK?",                               // 94
    "TRANSFER CHECK?",                            // 95
    "SPLIT CHECK?",                               // 96
    "VOID THIS ITEM?",                            // 97
    "RF UNIT",                                    // 98
    "SCANNER",                                    // 99
    "SCALE",                                      // 100
    "POLE DISPLAY",                               // 101
    "KITCHEN PRINTER",                            // 102
    "KITCHEN VIDEO",                              // 103
    "CARD READER",                                // 104
    "STATUS# FOR COMMON COOK/LOC/CAT. ITEMS RE",  // 105
    "STOP",                                       // 106
    "START",                                      // 107
    "DOWNLOAD",                                   // 108
    "UPLOAD",                                     // 109
    "BACKUP",                                     // 110
    "RESTORE",                                    // 111
    "SEND",                                       // 112
    "RECEIVE",                                    // 113
    "CONNECT",                                    // 114
    "DISCONNECT",                                 // 115
    "IMAGE DOWNLOAD",                             // 116
    "BITMAP DOWNLOAD",                            // 117
    "LOGO DOWNLOAD",                              // 118
    "FONT DOWNLOAD",                              // 119
    "PROGRAM DOWNLOAD",                           // 120
    "PROGRAM UPLOAD",                             // 121
    "DOWNLOAD COMPLETE",                          // 122
    "UPLOAD COMPLETE",                            // 123
    "BACKUP COMPLETE",                            // 124
    "RESTORE COMPLETE",                           // 125
    "TRANSFER FAILED",                            // 126
    "CONNECTION FAILED",                          // 127
    "SD CARD",                                    // 128
    "USB MEMORY",                                 // 129
    "FTP SERVER",                                 // 130
    "FILE NAME",                                  // 131
    "FOLDER",                                     // 132
    "IP ADDRESS",                                 // 133
    "SUBNET MASK",                                // 134
    "GATEWAY",                                    // 135
    "PORT#",                                      // 136
    "BAUD RATE",                                  // 137
    "PARITY",                                     // 138
    "DATA BITS",                                  // 139
    "STOP BITS",                                  // 140
    "PRINTER TYPE",                               // 141
    "PRINTER#",                                   // 142
    "BACKUP PRINTER#",                            // 143
    "PRINTER NOT READY",                          // 144
    "PRINTER BUSY",                               // 145
    "RETRY?",                                     // 146
    "CANCEL PRINTING?",                           // 147
    "PAPER LOW",                                  // 148
    "CHANGE PAPER",                               // 149
    "TABLE#",                                     // 150
    "GUEST#",                                     // 151
    "CHECK#",                                     // 152
    "SEAT#",                                      // 153
    "FLOOR#",                                     // 154
    "TABLE SHAPE",                                // 155
    "TABLE SIZE",                                 // 156
    "RESERVATION",                                // 157
    "RESERVE TABLE?",                             // 158
    "CANCEL RESERVATION?",                        // 159
    "DELIVERY ACCOUNT",                           // 160
    "PHONE#",                                     // 161
    "NAME",                                       // 162
    "ADDRESS",                                    // 163
    "ERROR MESSAGE PROGRAMMING",                  // 164
    "ERR#%03d",                                   // 165
    "SYSTEM DESCRIPTOR PROGRAMMING",              // 166
    "FINANCIAL REPORT DESC. PROGRAMMING",         // 167
    "EMPLOYEE REPORT DESC. PROGRAMMING",          // 168
    "LOGO MESSAGE PROGRAMMING",                   // 169
    "CHECK ENDORSEMENT PROGRAMMING",              // 170
    "GUEST CHECK LOGO PROGRAMMING",               // 171
    "VALIDATION MESSAGE PROGRAMMING",             // 172
    "ALPHA TEXT PROGRAMMING",                     // 173
    "TAX PROGRAMMING",                            // 174
    "RECIPE PROGRAMMING",                         // 175
    "MACRO PROGRAMMING",                          // 176
    "JOB NAME",                                   // 177
    "TIME IN",                                    // 178
    "TIME OUT",                                   // 179
    "BREAK",                                      // 180
    "TIME CLOCK EDIT",                            // 181
    "TIME CLOCK EDIT X/Z1(DAILY)",                // 182
    "TIME CLOCK EDIT X/Z2",                       // 183
    "TIME CLOCK EDIT X/Z3",                       // 184
    "TIME CLOCK EDIT X/Z4",                       // 185
    "TIME CLOCK EDIT X/Z5",                       // 186
    "      IN/OUT      BRK  JOB#    JOB NAME",    // 187
    "TIPS",                                       // 188
    "REG",                                        // 189
    "OT",                                         // 190
    "< BEFORE EDITING >",                         // 191
    "< AFTER EDITING >",                          // 192
    "OVERTIME",                                   // 193
    "REGULAR TIME",                               // 194
    "PAY AMOUNT",                                 // 195
    "TOTAL HOURS",                                // 196
    "CLOCKED IN",                                 // 197
    "CLOCKED OUT",                                // 198
    "ON BREAK",                                   // 199
    "X REPORT",                                   // 200
    "Z REPORT",                                   // 201
    "PERIOD REPORT",                              // 202
    "REPORT LEVEL",                               // 203
    "NETWORK REPORT",                             // 204
    "CONSOLIDATED REPORT",                        // 205
    "INDIVIDUAL REPORT",                          // 206
    "REPORT TO SCREEN",                           // 207
    "REPORT TO PRINTER",                          // 208
    "REPORT TO FILE",                             // 209
    "SEND REPORT BY FTP?",                        // 210
    "SAVE REPORT TO SD CARD?",                    // 211
    "SAVE REPORT TO USB?",                        // 212
    "RESET AFTER PRINT?",                         // 213
    "POLLING",                                    // 214
    "POLLING COMPLETE",                           // 215
    "REGISTER OFF LINE",                          // 216
    "SKIP THIS REGISTER?",                        // 217
    "SELECT REGISTER",                            // 218
    "SELECT EMPLOYEE",                            // 219
    "SELECT GROUP",                               // 220
    "SELECT PLU",                                 // 221
    "SELECT DATE",                                // 222
    "SELECT TIME",                                // 223
    "SELECT REPORT",                              // 224
    "SELECT PRINTER",                             // 225
    "SELECT TABLE",                               // 226
    "SELECT CHECK",                               // 227
    "MIX & MATCH",                                // 228
    "MULTI BUY",                                  // 229
    "FIXED PRICE",                                // 230
    "SELECT ALL",                                 // 231
    "REG#%02d ERROR.UPDATE OTHER REG?",           // 232
    "DOWNLOAD FROM REG#%02d TO REG#%02d",         // 233
    "HELD ITEM EXIST.CONTINUE?",                  // 234
    "OPEN CHECK EXIST.CONTINUE?",                 // 235
    "OPEN ORDER EXIST.CONTINUE?",                 // 236
    "EMPLOYEE SIGNED ON.CONTINUE?",               // 237
    "DRAWER OPEN.CONTINUE?",                      // 238
    "STOCK IS LOW.CONTINUE?",                     // 239
    "OUT OF STOCK.CONTINUE?",                     // 240
    "PRICE IS ZERO.CONTINUE?",                    // 241
    "PRINT GUEST CHECK?",                         // 242
    "PRINT KITCHEN ORDER?",                       // 243
    "SEND TO KITCHEN?",                           // 244
    "RECALL LAST ORDER?",                         // 245
    "REPEAT LAST ORDER?",                         // 246
    "CLOSE ALL CHECKS?",                          // 247
    "CLEAR ELECTRONIC JOURNAL?",                  // 248
    "CLEAR ALL REPORTS?",                         // 249
    "CLEAR ALL PROGRAMS?",                        // 250
    "CLEAR PLU FILE?",                            // 251
    "CLEAR EMPLOYEE FILE?",                       // 252
    "CLEAR CHECK FILE?",                          // 253
    "CLEAR DELIVERY FILE?",                       // 254
    "LOAD DEFAULT PROGRAM?",                      // 255
    "CHANGE MEMORY ALLOCATION?",                  // 256
    "SET DATE AND TIME?",                         // 257
    "CHANGE REGISTER NUMBER?",                    // 258
    "CHANGE PASSWORD?",                           // 259
    "OLD PASSWORD",                               // 260
    "NEW PASSWORD",                               // 261
    "CONFIRM PASSWORD",                           // 262
    "MANAGER PASSWORD",                           // 263
    "SYSTEM PASSWORD",                            // 264
    "PASSWORD CHANGED",                           // 265
    "PASSWORD MISMATCH",                          // 266
    "INSERT SD CARD",                             // 267
    "INSERT USB MEMORY",                          // 268
    "REMOVE SD CARD",                             // 269
    "REMOVE USB MEMORY",                          // 270
    "FORMAT SD CARD?",                            // 271
    "COPY FILES?",                                // 272
    "DELETE FILES?",                              // 273
    "FILE EXISTS.OVERWRITE?",                     // 274
    "NO FILES",                                   // 275
    "PLEASE WAIT",                                // 276
    "COMPLETE",                                   // 277
    "FAILED",                                     // 278
    "TOUCH CALIBRATION",                          // 279
    "KEYBOARD TEST",                              // 280
    "DISPLAY TEST",                               // 281
    "PRINTER TEST",                               // 282
    "DRAWER TEST",                                // 283
    "SERIAL PORT TEST",                           // 284
    "NETWORK TEST",                               // 285
    "CARD READER TEST",                           // 286
    "SCANNER TEST",                               // 287
    "SCALE TEST",                                 // 288
    "MEMORY TEST",                                // 289
    "CLOCK TEST",                                 // 290
    "BUZZER TEST",                                // 291
    "TEST COMPLETE",                              // 292
    "TEST FAILED",                                // 293
    "EXIT TEST?",                                 // 294
    "REBOOT NOW?",                                // 295
    "POWER OFF NOW?",                             // 296
    "SOFTWARE UPDATE?",                           // 297
    "UPDATE COMPLETE",                            // 298
    "RESTART REQUIRED",                           // 299
};

// A short list would leave null records behind.
static_assert(std::ranges::none_of(axDisMsgConst, [](const char* t) { return t == nullptr; }));
