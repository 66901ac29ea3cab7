// Default names of the function codes 1..800 (entry c - 1 names code c).
#include "store/func_key.h"

// Maps function codes to their default key captions by position, so looking up code c means
// reading entry c - 1: kCash, 18, finds "CASH" at index 17. Code 0 has no entry and must be
// excluded before subtracting. "RESERVED" entries hold places so that later codes keep their
// numbers; replace one in place rather than deleting it. Because that text repeats, a caption
// cannot identify a code. Numbered runs follow a fixed base: MACROn is 400+n up to 499, and SCREEN
// n is 600+n up to 800. Constants in the fc namespace use these numbers, so renumbering must
// change both together.
const char* const axFuncKeyConstName[kFuncKeyCount] = {
    "1",  // 1
    "2",  // 2
    "3",  // 3
    "4",  // 4
    "5",  // 5
    "6",  // 6
    "7",  // 7
    "8",  // 8
    "9",  // 9
    "0",  // 10
    "00",  // 11
    "000",  // 12
    "ADD CHECK",  // 13
    "BACK SPACE",  // 14
    "BOLD",  // 15
    "CANCEL",  // 16
    "CAPS",  // 17
    "CASH",  // 18
    "TIP DECLARE",  // 19
    "SLIP",  // 20
    "CHEQUE",  // 21
    "CHEQUE CASH",  // 22
    "CHK ENDORSE",  // 23
    "CLEAR",  // 24
    "CONTINUE",  // 25
    "CURR.CONV1",  // 26
    "CURR.CONV2",  // 27
    "CURR.CONV3",  // 28
    "CURR.CONV4",  // 29
    "CURR.CONV5",  // 30
    "RESERVED",  // 31
    "CASH OUT",  // 32
    "TABLE DSP",  // 33
    "DSP DELIV.",  // 34
    ".",  // 35
    "REPORT",  // 36
    "DONE",  // 37
    "RESERVED",  // 38
    "RESERVED",  // 39
    "EMPLOYEE",  // 40
    "EMPLOYEE1",  // 41
    "EMPLOYEE2",  // 42
    "EMPLOYEE3",  // 43
    "EMPLOYEE4",  // 44
    "EMPLOYEE5",  // 45
    "EMPLOYEE6",  // 46
    "EMPLOYEE7",  // 47
    "EMPLOYEE8",  // 48
    "EMPLOYEE9",  // 49
    "EMPLOYEE10",  // 50
    "RESERVED",  // 51
    "ERR.CORR.",  // 52
    "FD/S SHIFT",  // 53
    "FD/S SUBTL",  // 54
    "FD/S TEND",  // 55
    "GUEST #",  // 56
    "HOLD",  // 57
    "INACTIVE",  // 58
    "KEYBD LVL1",  // 59
    "KEYBD LVL2",  // 60
    "KEYBD LVL3",  // 61
    "KEYBD LVL4",  // 62
    "KEYBD LVL5",  // 63
    "LIST CHECK1",  // 64
    "LIST CHECK2",  // 65
    "LIST CHECK3",  // 66
    "LIST CHECK4",  // 67
    "RESERVED",  // 68
    "DELIVERY",  // 69
    "PARK DELIVERY",  // 70
    "SERV DELIVERY",  // 71
    "DELIVERY LIST",  // 72
    "RESERVED",  // 73
    "RESERVED",  // 74
    "RESERVED",  // 75
    "RESERVED",  // 76
    "DATATRAN",  // 77
    "STRING REPORT",  // 78
    "NEXT DOLLAR",  // 79
    "SHIFT CHANGE",  // 80
    "RESERVED",  // 81
    "RESERVED",  // 82
    "RESERVED",  // 83
    "RESERVED",  // 84
    "RESERVED",  // 85
    "RESERVED",  // 86
    "RESERVED",  // 87
    "RESERVED",  // 88
    "RESERVED",  // 89
    "ENTER",  // 90
    "CURSOR DOWN",  // 91
    "CURSOR UP",  // 92
    "CURSOR LEFT",  // 93
    "CURSOR RIGHT",  // 94
    "PAGE DOWN",  // 95
    "PAGE UP",  // 96
    "NEXT RECORD",  // 97
    "PREV.RECORD",  // 98
    "RESERVED",  // 99
    "RESERVED",  // 100
    "DESTINATION1",  // 101
    "DESTINATION2",  // 102
    "DESTINATION3",  // 103
    "DESTINATION4",  // 104
    "DESTINATION5",  // 105
    "DESTINATION6",  // 106
    "DESTINATION7",  // 107
    "DESTINATION8",  // 108
    "DESTINATION9",  // 109
    "DESTINATION10",  // 110
    "RESERVED",  // 111
    "RESERVED",  // 112
    "RESERVED",  // 113
    "RESERVED",  // 114
    "MACRO PAUSE",  // 115
    "MACRO SET",  // 116
    "MACRO #",  // 117
    "MDSE RETURN",  // 118
    "MISC TEND1",  // 119
    "MISC TEND2",  // 120
    "MISC TEND3",  // 121
    "MISC TEND4",  // 122
    "MISC TEND5",  // 123
    "MISC TEND6",  // 124
    "MISC TEND7",  // 125
    "MISC TEND8",  // 126
    "MISC TEND9",  // 127
    "MISC TEND10",  // 128
    "MISC TEND11",  // 129
    "MISC TEND12",  // 130
    "MISC TEND13",  // 131
    "MISC TEND14",  // 132
    "MISC TEND15",  // 133
    "MISC TEND16",  // 134
    "MISC TEND#",  // 135
    "MODIFIER1",  // 136
    "MODIFIER2",  // 137
    "MODIFIER3",  // 138
    "MODIFIER4",  // 139
    "MODIFIER5",  // 140
    "MODIFIER6",  // 141
    "MODIFIER7",  // 142
    "MODIFIER8",  // 143
    "MODIFIER9",  // 144
    "MODIFIER10",  // 145
    "RESERVED",  // 146
    "#/NOSALE",  // 147
    "P/BAL",  // 148
    "RESERVED",  // 149
    "RESERVED",  // 150
    "PAID OUT1",  // 151
    "PAID OUT2",  // 152
    "PAID OUT3",  // 153
    "PAID OUT4",  // 154
    "PAID OUT5",  // 155
    "PAID RECALL",  // 156
    "% 1",  // 157
    "% 2",  // 158
    "% 3",  // 159
    "% 4",  // 160
    "% 5",  // 161
    "% 6",  // 162
    "% 7",  // 163
    "% 8",  // 164
    "% 9",  // 165
    "% 10",  // 166
    "PLU",  // 167
    "RESERVED",  // 168
    "PRICE INQ",  // 169
    "PRICE LVL1",  // 170
    "PRICE LVL2",  // 171
    "PRICE LVL3",  // 172
    "PRICE LVL4",  // 173
    "PRICE LVL5",  // 174
    "PRICE LVL6",  // 175
    "PRICE LVL7",  // 176
    "PRICE LVL8",  // 177
    "PRICE LVL9",  // 178
    "PRICE LVL10",  // 179
    "PRICE LVL11",  // 180
    "PRICE LVL12",  // 181
    "PRICE LVL13",  // 182
    "PRICE LVL14",  // 183
    "PRICE LVL15",  // 184
    "PRICE LVL16",  // 185
    "PRICE LVL17",  // 186
    "PRICE LVL18",  // 187
    "PRICE LVL19",  // 188
    "PRICE LVL20",  // 189
    "PRINT",  // 190
    "PRINT CHECK",  // 191
    "PRINT HOLD",  // 192
    "BUY1 GET1 FREE",  // 193
    "RESERVED",  // 194
    "QUIT",  // 195
    "RCPT ON/OFF",  // 196
    "RECALL CHK1",  // 197
    "RECALL CHK2",  // 198
    "RECALL CHK3",  // 199
    "RECALL CHK4",  // 200
    "RECD ACCT1",  // 201
    "RECD ACCT2",  // 202
    "RECD ACCT3",  // 203
    "RECD ACCT4",  // 204
    "RECD ACCT5",  // 205
    "RECEIPT",  // 206
    "REPEAT",  // 207
    "SCALE",  // 208
    "SEAT #",  // 209
    "RESERVED",  // 210
    "SPLIT ITEM",  // 211
    "SPLIT PAY",  // 212
    "STOCK INQ",  // 213
    "STORE CHK1",  // 214
    "STORE CHK2",  // 215
    "STORE CHK3",  // 216
    "STORE CHK4",  // 217
    "SUBTOTAL",  // 218
    "TABLE 1",  // 219
    "TABLE 2",  // 220
    "TABLE 3",  // 221
    "TABLE 4",  // 222
    "RESERVED",  // 223
    "TAX EXEMPT",  // 224
    "TAX SHIFT1",  // 225
    "TAX SHIFT2",  // 226
    "TAX SHIFT3",  // 227
    "TAX SHIFT4",  // 228
    "TAX SHIFT5",  // 229
    "TAX SHIFT6",  // 230
    "CLK IN/OUT",  // 231
    "TIP1",  // 232
    "TIP2",  // 233
    "TIP3",  // 234
    "TRANS CHK1",  // 235
    "TRANS CHK2",  // 236
    "TRANS CHK3",  // 237
    "TRANS CHK4",  // 238
    "TRAY SUBTL",  // 239
    "VALID",  // 240
    "VOID ITEM",  // 241
    "WASTE",  // 242
    "FUNC.LIST#",  // 243
    "X/TIME",  // 244
    "RESERVED",  // 245
    "PARK ORDER",  // 246
    "SERVE ORDER",  // 247
    "KP ROUTING",  // 248
    "SPLIT CHECK",  // 249
    "ALPHA TEXT",  // 250
    "NEW CHECK1",  // 251
    "NEW CHECK2",  // 252
    "NEW CHECK3",  // 253
    "NEW CHECK4",  // 254
    "NOT FOUND PLU",  // 255
    "PRICE CHG",  // 256
    "CASH W/DRAW",  // 257
    "RESERVED",  // 258
    "RESERVED",  // 259
    "RESERVED",  // 260
    "RESERVED",  // 261
    "RESERVED",  // 262
    "RESERVED",  // 263
    "RESERVED",  // 264
    "RESERVED",  // 265
    "RESERVED",  // 266
    "RESERVED",  // 267
    "PREV LIST",  // 268
    "NEXT LIST",  // 269
    "RESERVED",  // 270
    "RESERVED",  // 271
    "AUTO CASH 1",  // 272
    "AUTO CASH 2",  // 273
    "AUTO CASH 3",  // 274
    "AUTO CASH 4",  // 275
    "AUTO CASH 5",  // 276
    "AUTO CASH 6",  // 277
    "AUTO CASH 7",  // 278
    "AUTO CASH 8",  // 279
    "AUTO CASH 9",  // 280
    "RESERVED",  // 281
    "RESERVED",  // 282
    "RESERVED",  // 283
    "RESERVED",  // 284
    "RESERVED",  // 285
    "RESERVED",  // 286
    "RESERVED",  // 287
    "RESERVED",  // 288
    "RESERVED",  // 289
    "RESERVED",  // 290
    "RESERVED",  // 291
    "RESERVED",  // 292
    "RESERVED",  // 293
    "RESERVED",  // 294
    "RESERVED",  // 295
    "RESERVED",  // 296
    "RESERVED",  // 297
    "RESERVED",  // 298
    "RESERVED",  // 299
    "RESERVED",  // 300
    "RESERVED",  // 301
    "RESERVED",  // 302
    "RESERVED",  // 303
    "RESERVED",  // 304
    "RESERVED",  // 305
    "RESERVED",  // 306
    "RESERVED",  // 307
    "RESERVED",  // 308
    "RESERVED",  // 309
    "RESERVED",  // 310
    "RESERVED",  // 311
    "RESERVED",  // 312
    "RESERVED",  // 313
    "RESERVED",  // 314
    "RESERVED",  // 315
    "RESERVED",  // 316
    "RESERVED",  // 317
    "RESERVED",  // 318
    "RESERVED",  // 319
    "RESERVED",  // 320
    "RESERVED",  // 321
    "RESERVED",  // 322
    "RESERVED",  // 323
    "RESERVED",  // 324
    "RESERVED",  // 325
    "RESERVED",  // 326
    "RESERVED",  // 327
    "RESERVED",  // 328
    "RESERVED",  // 329
    "RESERVED",  // 330
    "RESERVED",  // 331
    "RESERVED",  // 332
    "RESERVED",  // 333
    "RESERVED",  // 334
    "RESERVED",  // 335
    "RESERVED",  // 336
    "RESERVED",  // 337
    "RESERVED",  // 338
    "RESERVED",  // 339
    "RESERVED",  // 340
    "RESERVED",  // 341
    "RESERVED",  // 342
    "RESERVED",  // 343
    "RESERVED",  // 344
    "RESERVED",  // 345
    "RESERVED",  // 346
    "RESERVED",  // 347
    "RESERVED",  // 348
    "RESERVED",  // 349
    "RESERVED",  // 350
    "RESERVED",  // 351
    "RESERVED",  // 352
    "RESERVED",  // 353
    "RESERVED",  // 354
    "RESERVED",  // 355
    "RESERVED",  // 356
    "RESERVED",  // 357
    "RESERVED",  // 358
    "RESERVED",  // 359
    "RESERVED",  // 360
    "RESERVED",  // 361
    "RESERVED",  // 362
    "RESERVED",  // 363
    "RESERVED",  // 364
    "RESERVED",  // 365
    "RESERVED",  // 366
    "RESERVED",  // 367
    "RESERVED",  // 368
    "RESERVED",  // 369
    "RESERVED",  // 370
    "RESERVED",  // 371
    "RESERVED",  // 372
    "RESERVED",  // 373
    "RESERVED",  // 374
    "RESERVED",  // 375
    "RESERVED",  // 376
    "RESERVED",  // 377
    "RESERVED",  // 378
    "RESERVED",  // 379
    "RESERVED",  // 380
    "RESERVED",  // 381
    "RESERVED",  // 382
    "RESERVED",  // 383
    "RESERVED",  // 384
    "RESERVED",  // 385
    "RESERVED",  // 386
    "RESERVED",  // 387
    "RESERVED",  // 388
    "RESERVED",  // 389
    "RESERVED",  // 390
    "RESERVED",  // 391
    "RESERVED",  // 392
    "RESERVED",  // 393
    "RESERVED",  // 394
    "RESERVED",  // 395
    "RESERVED",  // 396
    "RESERVED",  // 397
    "RESERVED",  // 398
    "RESERVED",  // 399
    "RESERVED",  // 400
    "MACRO1",  // 401
    "MACRO2",  // 402
    "MACRO3",  // 403
    "MACRO4",  // 404
    "MACRO5",  // 405
    "MACRO6",  // 406
    "MACRO7",  // 407
    "MACRO8",  // 408
    "MACRO9",  // 409
    "MACRO10",  // 410
    "MACRO11",  // 411
    "MACRO12",  // 412
    "MACRO13",  // 413
    "MACRO14",  // 414
    "MACRO15",  // 415
    "MACRO16",  // 416
    "MACRO17",  // 417
    "MACRO18",  // 418
    "MACRO19",  // 419
    "MACRO20",  // 420
    "MACRO21",  // 421
    "MACRO22",  // 422
    "MACRO23",  // 423
    "MACRO24",  // 424
    "MACRO25",  // 425
    "MACRO26",  // 426
    "MACRO27",  // 427
    "MACRO28",  // 428
    "MACRO29",  // 429
    "MACRO30",  // 430
    "MACRO31",  // 431
    "MACRO32",  // 432
    "MACRO33",  // 433
    "MACRO34",  // 434
    "MACRO35",  // 435
    "MACRO36",  // 436
    "MACRO37",  // 437
    "MACRO38",  // 438
    "MACRO39",  // 439
    "MACRO40",  // 440
    "MACRO41",  // 441
    "MACRO42",  // 442
    "MACRO43",  // 443
    "MACRO44",  // 444
    "MACRO45",  // 445
    "MACRO46",  // 446
    "MACRO47",  // 447
    "MACRO48",  // 448
    "MACRO49",  // 449
    "MACRO50",  // 450
    "MACRO51",  // 451
    "MACRO52",  // 452
    "MACRO53",  // 453
    "MACRO54",  // 454
    "MACRO55",  // 455
    "MACRO56",  // 456
    "MACRO57",  // 457
    "MACRO58",  // 458
    "MACRO59",  // 459
    "MACRO60",  // 460
    "MACRO61",  // 461
    "MACRO62",  // 462
    "MACRO63",  // 463
    "MACRO64",  // 464
    "MACRO65",  // 465
    "MACRO66",  // 466
    "MACRO67",  // 467
    "MACRO68",  // 468
    "MACRO69",  // 469
    "MACRO70",  // 470
    "MACRO71",  // 471
    "MACRO72",  // 472
    "MACRO73",  // 473
    "MACRO74",  // 474
    "MACRO75",  // 475
    "MACRO76",  // 476
    "MACRO77",  // 477
    "MACRO78",  // 478
    "MACRO79",  // 479
    "MACRO80",  // 480
    "MACRO81",  // 481
    "MACRO82",  // 482
    "MACRO83",  // 483
    "MACRO84",  // 484
    "MACRO85",  // 485
    "MACRO86",  // 486
    "MACRO87",  // 487
    "MACRO88",  // 488
    "MACRO89",  // 489
    "MACRO90",  // 490
    "MACRO91",  // 491
    "MACRO92",  // 492
    "MACRO93",  // 493
    "MACRO94",  // 494
    "MACRO95",  // 495
    "MACRO96",  // 496
    "MACRO97",  // 497
    "MACRO98",  // 498
    "MACRO99",  // 499
    "RESERVED",  // 500
    "RESERVED",  // 501
    "RESERVED",  // 502
    "RESERVED",  // 503
    "RESERVED",  // 504
    "RESERVED",  // 505
    "RESERVED",  // 506
    "RESERVED",  // 507
    "RESERVED",  // 508
    "RESERVED",  // 509
    "RESERVED",  // 510
    "RESERVED",  // 511
    "RESERVED",  // 512
    "RESERVED",  // 513
    "RESERVED",  // 514
    "RESERVED",  // 515
    "RESERVED",  // 516
    "RESERVED",  // 517
    "RESERVED",  // 518
    "RESERVED",  // 519
    "RESERVED",  // 520
    "RESERVED",  // 521
    "RESERVED",  // 522
    "RESERVED",  // 523
    "RESERVED",  // 524
    "RESERVED",  // 525
    "RESERVED",  // 526
    "RESERVED",  // 527
    "RESERVED",  // 528
    "RESERVED",  // 529
    "RESERVED",  // 530
    "RESERVED",  // 531
    "RESERVED",  // 532
    "RESERVED",  // 533
    "RESERVED",  // 534
    "RESERVED",  // 535
    "RESERVED",  // 536
    "RESERVED",  // 537
    "RESERVED",  // 538
    "RESERVED",  // 539
    "RESERVED",  // 540
    "RESERVED",  // 541
    "RESERVED",  // 542
    "RESERVED",  // 543
    "RESERVED",  // 544
    "RESERVED",  // 545
    "RESERVED",  // 546
    "RESERVED",  // 547
    "RESERVED",  // 548
    "RESERVED",  // 549
    "RESERVED",  // 550
    "RESERVED",  // 551
    "RESERVED",  // 552
    "RESERVED",  // 553
    "RESERVED",  // 554
    "RESERVED",  // 555
    "RESERVED",  // 556
    "RESERVED",  // 557
    "RESERVED",  // 558
    "RESERVED",  // 559
    "RESERVED",  // 560
    "RESERVED",  // 561
    "RESERVED",  // 562
    "RESERVED",  // 563
    "RESERVED",  // 564
    "RESERVED",  // 565
    "RESERVED",  // 566
    "RESERVED",  // 567
    "RESERVED",  // 568
    "RESERVED",  // 569
    "RESERVED",  // 570
    "RESERVED",  // 571
    "RESERVED",  // 572
    "RESERVED",  // 573
    "RESERVED",  // 574
    "RESERVED",  // 575
    "RESERVED",  // 576
    "RESERVED",  // 577
    "RESERVED",  // 578
    "RESERVED",  // 579
    "RESERVED",  // 580
    "RESERVED",  // 581
    "RESERVED",  // 582
    "RESERVED",  // 583
    "RESERVED",  // 584
    "RESERVED",  // 585
    "RESERVED",  // 586
    "RESERVED",  // 587
    "RESERVED",  // 588
    "RESERVED",  // 589
    "RESERVED",  // 590
    "RESERVED",  // 591
    "RESERVED",  // 592
    "RESERVED",  // 593
    "RESERVED",  // 594
    "RESERVED",  // 595
    "RESERVED",  // 596
    "RESERVED",  // 597
    "RESERVED",  // 598
    "RESERVED",  // 599
    "RESERVED",  // 600
    "SCREEN 1",  // 601
    "SCREEN 2",  // 602
    "SCREEN 3",  // 603
    "SCREEN 4",  // 604
    "SCREEN 5",  // 605
    "SCREEN 6",  // 606
    "SCREEN 7",  // 607
    "SCREEN 8",  // 608
    "SCREEN 9",  // 609
    "SCREEN 10",  // 610
    "SCREEN 11",  // 611
    "SCREEN 12",  // 612
    "SCREEN 13",  // 613
    "SCREEN 14",  // 614
    "SCREEN 15",  // 615
    "SCREEN 16",  // 616
    "SCREEN 17",  // 617
    "SCREEN 18",  // 618
    "SCREEN 19",  // 619
    "SCREEN 20",  // 620
    "SCREEN 21",  // 621
    "SCREEN 22",  // 622
    "SCREEN 23",  // 623
    "SCREEN 24",  // 624
    "SCREEN 25",  // 625
    "SCREEN 26",  // 626
    "SCREEN 27",  // 627
    "SCREEN 28",  // 628
    "SCREEN 29",  // 629
    "SCREEN 30",  // 630
    "SCREEN 31",  // 631
    "SCREEN 32",  // 632
    "SCREEN 33",  // 633
    "SCREEN 34",  // 634
    "SCREEN 35",  // 635
    "SCREEN 36",  // 636
    "SCREEN 37",  // 637
    "SCREEN 38",  // 638
    "SCREEN 39",  // 639
    "SCREEN 40",  // 640
    "SCREEN 41",  // 641
    "SCREEN 42",  // 642
    "SCREEN 43",  // 643
    "SCREEN 44",  // 644
    "SCREEN 45",  // 645
    "SCREEN 46",  // 646
    "SCREEN 47",  // 647
    "SCREEN 48",  // 648
    "SCREEN 49",  // 649
    "SCREEN 50",  // 650
    "SCREEN 51",  // 651
    "SCREEN 52",  // 652
    "SCREEN 53",  // 653
    "SCREEN 54",  // 654
    "SCREEN 55",  // 655
    "SCREEN 56",  // 656
    "SCREEN 57",  // 657
    "SCREEN 58",  // 658
    "SCREEN 59",  // 659
    "SCREEN 60",  // 660
    "SCREEN 61",  // 661
    "SCREEN 62",  // 662
    "SCREEN 63",  // 663
    "SCREEN 64",  // 664
    "SCREEN 65",  // 665
    "SCREEN 66",  // 666
    "SCREEN 67",  // 667
    "SCREEN 68",  // 668
    "SCREEN 69",  // 669
    "SCREEN 70",  // 670
    "SCREEN 71",  // 671
    "SCREEN 72",  // 672
    "SCREEN 73",  // 673
    "SCREEN 74",  // 674
    "SCREEN 75",  // 675
    "SCREEN 76",  // 676
    "SCREEN 77",  // 677
    "SCREEN 78",  // 678
    "SCREEN 79",  // 679
    "SCREEN 80",  // 680
    "SCREEN 81",  // 681
    "SCREEN 82",  // 682
    "SCREEN 83",  // 683
    "SCREEN 84",  // 684
    "SCREEN 85",  // 685
    "SCREEN 86",  // 686
    "SCREEN 87",  // 687
    "SCREEN 88",  // 688
    "SCREEN 89",  // 689
    "SCREEN 90",  // 690
    "SCREEN 91",  // 691
    "SCREEN 92",  // 692
    "SCREEN 93",  // 693
    "SCREEN 94",  // 694
    "SCREEN 95",  // 695
    "SCREEN 96",  // 696
    "SCREEN 97",  // 697
    "SCREEN 98",  // 698
    "SCREEN 99",  // 699
    "SCREEN 100",  // 700
    "SCREEN 101",  // 701
    "SCREEN 102",  // 702
    "SCREEN 103",  // 703
    "SCREEN 104",  // 704
    "SCREEN 105",  // 705
    "SCREEN 106",  // 706
    "SCREEN 107",  // 707
    "SCREEN 108",  // 708
    "SCREEN 109",  // 709
    "SCREEN 110",  // 710
    "SCREEN 111",  // 711
    "SCREEN 112",  // 712
    "SCREEN 113",  // 713
    "SCREEN 114",  // 714
    "SCREEN 115",  // 715
    "SCREEN 116",  // 716
    "SCREEN 117",  // 717
    "SCREEN 118",  // 718
    "SCREEN 119",  // 719
    "SCREEN 120",  // 720
    "SCREEN 121",  // 721
    "SCREEN 122",  // 722
    "SCREEN 123",  // 723
    "SCREEN 124",  // 724
    "SCREEN 125",  // 725
    "SCREEN 126",  // 726
    "SCREEN 127",  // 727
    "SCREEN 128",  // 728
    "SCREEN 129",  // 729
    "SCREEN 130",  // 730
    "SCREEN 131",  // 731
    "SCREEN 132",  // 732
    "SCREEN 133",  // 733
    "SCREEN 134",  // 734
    "SCREEN 135",  // 735
    "SCREEN 136",  // 736
    "SCREEN 137",  // 737
    "SCREEN 138",  // 738
    "SCREEN 139",  // 739
    "SCREEN 140",  // 740
    "SCREEN 141",  // 741
    "SCREEN 142",  // 742
    "SCREEN 143",  // 743
    "SCREEN 144",  // 744
    "SCREEN 145",  // 745
    "SCREEN 146",  // 746
    "SCREEN 147",  // 747
    "SCREEN 148",  // 748
    "SCREEN 149",  // 749
    "SCREEN 150",  // 750
    "SCREEN 151",  // 751
    "SCREEN 152",  // 752
    "SCREEN 153",  // 753
    "SCREEN 154",  // 754
    "SCREEN 155",  // 755
    "SCREEN 156",  // 756
    "SCREEN 157",  // 757
    "SCREEN 158",  // 758
    "SCREEN 159",  // 759
    "SCREEN 160",  // 760
    "SCREEN 161",  // 761
    "SCREEN 162",  // 762
    "SCREEN 163",  // 763
    "SCREEN 164",  // 764
    "SCREEN 165",  // 765
    "SCREEN 166",  // 766
    "SCREEN 167",  // 767
    "SCREEN 168",  // 768
    "SCREEN 169",  // 769
    "SCREEN 170",  // 770
    "SCREEN 171",  // 771
    "SCREEN 172",  // 772
    "SCREEN 173",  // 773
    "SCREEN 174",  // 774
    "SCREEN 175",  // 775
    "SCREEN 176",  // 776
    "SCREEN 177",  // 777
    "SCREEN 178",  // 778
    "SCREEN 179",  // 779
    "SCREEN 180",  // 780
    "SCREEN 181",  // 781
    "SCREEN 182",  // 782
    "SCREEN 183",  // 783
    "SCREEN 184",  // 784
    "SCREEN 185",  // 785
    "SCREEN 186",  // 786
    "SCREEN 187",  // 787
    "SCREEN 188",  // 788
    "SCREEN 189",  // 789
    "SCREEN 190",  // 790
    "SCREEN 191",  // 791
    "SCREEN 192",  // 792
    "SCREEN 193",  // 793
    "SCREEN 194",  // 794
    "SCREEN 195",  // 795
    "SCREEN 196",  // 796
    "SCREEN 197",  // 797
    "SCREEN 198",  // 798
    "SCREEN 199",  // 799
    "SCREEN 200",  // 800
};
