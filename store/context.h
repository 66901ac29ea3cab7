// The register context: everything one terminal keeps about the sale it is
// running. Two instances live for the life of the process: xEcrGP for the
// terminal's own keys and xOrdGP for handheld orders. Every engine function
// takes the context first and never reaches for an instance by name.
#pragma once
#include <cstdint>

#include "store/itemz.h"
#include "store/record_files.h"

inline constexpr int kMaxTransLines = 1161;
inline constexpr int kItemzRecSize = 56;
inline constexpr int kItemzAuxSize = 204;
inline constexpr int kKpItemSize = 24;
inline constexpr int kCheckBufSize = kCheckHeadSize + kMaxTransLines * kItemRecSize;
inline constexpr int kFuncListLevels = 200;  // list stack levels 0..199
inline constexpr int kEntryLen = 50;         // the entry buffer of keyed digits
inline constexpr int kPgmPathLen = 8;        // program-menu path: menu codes by depth
inline constexpr int kTendPrnSize = 3364;    // last tender print block
inline constexpr int kTransOptSize = 608;    // transaction-option block
inline constexpr int kTaxBlkSize = 392;      // transaction tax block
inline constexpr int kDispBlkSize = 80;      // display and sale-progress block
inline constexpr int kKitchenBlkSize = 400;
inline constexpr int kMaxPizzaPairs = 50;

// Report counter of a context: count, then amount (smallest currency unit).
struct cntl_pair {
  int32_t count;
  int32_t amount;
};
inline constexpr int kFinCntls = 250, kEmpCntls = 123, kGrpCntls = 99, kDailyCntls = 31;

// Sale states: index into the state tables.
enum SaleState : uint8_t {
  ST_NULL = 0, ST_READY, ST_START, ST_MODI, ST_RETURN, ST_TAX, ST_EXMPT, ST_MULTI, ST_SCALE, ST_VOID,
  ST_COUPON, ST_SPLTEND, ST_CHARGE, ST_PROMO, ST_WASTE, ST_XREADY, ST_XCLERK, ST_ADDCHK, ST_TRSCHK,
  ST_SEPCHK, ST_LISTCHK, ST_PAIDRECALL, ST_RAPO, ST_PRIINQ,
  ST_COUNT,
  ST_SAME = 24,  // next-state byte: keep the current state
};

// Header of one item table of a context.
struct itemz_tbl {
  uint16_t count;      // records in the table
  uint16_t computed;   // records computed by the itemization pass
  uint16_t printed;    // records printed
  uint16_t capacity;   // lines per transaction (at most 1161)
  uint16_t resume;     // resume index
  uint16_t insert;     // insertion index, 9999 = appended
  uint8_t* items;      // 56-byte item records
  uint8_t* aux;        // 204-byte auxiliary records
};

// Transaction-option block: the options of the open check and the pizza
// pairing; cleared when a sale ends.
struct trans_opt {
  uint8_t ubFlags;          // kTransOpt* bits
  uint8_t ubCombinedCnt;    // combined-check count
  uint16_t uwPizzaCnt;      // pizza pairs pending
  uint16_t auwPizzaIdx[kMaxPizzaPairs];
  int32_t aslPizzaAmt[kMaxPizzaPairs];
  uint8_t ubDestination;    // the sale's destination
  uint8_t ubSeatMark;
  uint8_t aubRest[kTransOptSize - 8 - kMaxPizzaPairs * 6];
};
static_assert(sizeof(trans_opt) == kTransOptSize);

inline constexpr uint8_t kTransOptTableReq = 0x01;   // table number compulsory
inline constexpr uint8_t kTransOptGuestReq = 0x02;   // guest count compulsory
inline constexpr uint8_t kTransOptNonAdd = 0x04;     // non-add number entered
inline constexpr uint8_t kTransOptCombined = 0x08;   // combined checks
inline constexpr uint8_t kTransOptSeat = 0x20;       // seat bit cleared by CLEAR in Null/Ready
inline constexpr uint8_t kTransOptNoVoid = 0x40;     // the recalled check may not be voided

// remote_global::ubFlags: a clerk release asked by another terminal runs.
inline constexpr uint8_t kCtxRemoteRelease = 0x20;
// remote_global::ubEmpFlags, set at sign-on from the employee's authority
// level and cleared at sign-off.
inline constexpr uint8_t kEmpTimeInReq = 0x01;  // "2.  MUST CLOCK-IN BEFORE SALES"
inline constexpr uint8_t kEmpCheckReq = 0x02;   // "4.  GUEST CHECK ENTRIES ONLY"

struct remote_global {
  // Kind and mode.
  uint8_t ubFlags;       // 0x01 a handheld order is being replayed
  uint8_t ubOffMode;     // the mode lock stands at OFF
  uint8_t ubVoidMode;
  uint8_t ubTrainMode;
  uint8_t ubKbdLevel;    // keyboard level 1..5 of the physical keyboard map
  uint8_t ubPriceLevel;  // price level 1..5

  // Sale state.
  uint8_t ubState;       // SaleState
  uint8_t ubPreState;    // saved by SavePreStatus
  uint8_t ubAddChkStep;

  // Key entry.
  char acEntry[kEntryLen + 1];
  uint8_t ubEntryCnt;
  char acMultText[kEntryLen + 1];  // digits last keyed on the numeric pad (direct multiplication)
  uint16_t uwPendingKey;           // hardware key waiting for dispatch (0 none)
  uint16_t uwLastCode;             // last function code accepted
  uint16_t uwLastCodeInState;      // the same, cleared whenever the state changes
  uint8_t ubEjFullShown;
  uint8_t ubClearPressed;
  uint8_t ubListSelMark;           // sale-list selection mark

  // Function-list stack: list number by level, the list record's byte 962
  // kept per level, a flag byte per level and the change request.
  int16_t aswFuncList[2 * kFuncListLevels];
  uint8_t aubFuncListNum[kFuncListLevels];
  uint8_t aubFuncListFlag[kFuncListLevels];
  uint16_t uwFuncListLevel;
  uint8_t ubFuncListChange;

  // Employee signed on (0 = none).
  int16_t swEmpNo;
  char acEmpName[12];
  uint8_t ubEmpFlags;  // kEmp* bits

  // Sale flags.
  uint8_t ubSaleEnd;          // sale finished
  uint8_t ubChkOpen1;         // a check is open
  uint8_t ubChkOpen2;
  uint8_t ubEndorsePending;   // cheque endorsement pending
  uint8_t ubRedispatch;       // the dispatcher should run the rewritten key again
  uint8_t ubSeatPayView;
  uint8_t ubTablePayMark;     // payment-by-seat screen open: touch keys are not redrawn
  uint8_t ubPizzaPending;     // pending-sequence flag of the pizza pairing
  uint8_t ubDispOffTrans;     // display suppressed for the transaction
  uint8_t ubDispOffKey;       // display suppressed for one key
  uint8_t ubItemzOneKey;      // the itemizer's one-key mark
  uint8_t ubSaleDispOneKey;   // the sale display's one-key mark
  uint8_t ubTableOpened;      // table map opened by the dispatcher
  uint8_t ubPlayback;         // a macro or report key sequence is being played
  uint8_t ubSplitCleared;
  uint8_t ubNotifyKept;       // a kept notification stands
  uint8_t ubDisplayOff;       // the display is switched off
  uint8_t ubRcptItemsPrinted; // receipt items already printed

  // Check and split data.
  uint8_t ubCheckTrack;    // track (0..3) of the open check
  int32_t aslDeposit[3];   // deposit amounts of a deposit check
  uint8_t aubTableNo[2];
  uint16_t uwGuests;
  uint8_t ubSplitCnt;
  uint8_t ubSplitIdx;
  int32_t aslSplitAmt[3];

  trans_opt xTransOpt;

  // Item tables and work buffers (wired by CheckMemAlloc).
  itemz_tbl* pxItemzTbl;   // main table
  itemz_tbl* pxVxItemz;    // promotion table
  uint8_t* pubVxSaveOld;   // promotion lines of a recalled check's earlier part
  uint8_t* pubVxAuxOld;
  uint8_t* pubKpItem;      // kitchen items
  uint8_t* pubPbal;        // previous balance check buffer
  uint8_t* pubClk;         // clerk interrupt check buffer
  uint32_t ulItemCounter;  // item-related counter cleared with the tables
  uint16_t uwItemCnt;      // current 16-bit item counter
  uint16_t uwPrevItemCnt;

  uint8_t aubTaxBlk[kTaxBlkSize];

  // Mix and match.
  uint8_t ubMnmBackup;     // 0 none, 1 held, 2 done
  uint8_t ubMnmSettled;
  uint8_t ubMnmFinal;
  uint8_t ubMnmLink;

  // Print.
  uint8_t aubTendPrn[kTendPrnSize];
  uint8_t aubTendPrnPrev[kTendPrnSize];
  uint8_t ubTendSetAside;  // the last tender print block was set aside
  uint8_t ubPrnState;
  uint16_t uwPrnLineCnt;
  uint32_t ulTransKind;    // kind bits written with every journal record
  uint16_t uwTransKindMask;

  // Display.
  uint8_t aubDispState[2];
  char acDeferredNote[31];
  uint8_t ubDeferredNote;
  uint8_t aubDispBlk[kDispBlkSize];
  uint8_t aubKitchen[kKitchenBlkSize];
  uint16_t uwDispCounter;

  // Report side: own record file table over the temporary report block.
  // Reached through RamFileTab() (store/mem_alloc.h): after a normal start
  // the block is laid out and filled there, on its first use.
  ram_file_entry* paxRamFileTabRaw;
  uint8_t* pubTempRpt;
  uint32_t ulTempRptSize;
  uint8_t ubTempRptWaiting;  // laid out and filled at the first RamFileTab()

  // Screen bridge (store/bridge.cpp).
  int16_t swListCount;        // the context's copy of the number of sale-list lines
  uint8_t ubListCountFreeze;  // the sale-list line count is not updated while set
  uint8_t ubTrainLogo;        // the sale list holds only the training-mode logo line
  uint8_t ubNoBox;            // messages go to the notification line instead of boxes (table map open)
  uint8_t ubEmpDefList;       // the signed-on employee's default touch-key list, 2 packed-BCD digits
  char acEntryPrompt[41];     // left-hand text of the entry line
  char acEftMsg[31];          // card-terminal message, shown as error -500

  // Per-employee print store: image of "clk_prt.dat".
  uint8_t* pubClkPrt;
  uint32_t ulClkPrtSize;

  // Taxes (engine/sale/tax.cpp).
  // Pending taxable accumulator (one tax_able): mix-and-match amounts not yet settled.
  alignas(4) uint8_t aubTaxPending[48];
  uint8_t aubTaxShiftTrans[4];  // transaction's tax-shift copy ("TRANS. POP UP"): byte 0 bits 0-6 as a tax status
  uint8_t aubTaxExempt[2];      // exempt sets, bits 0-5 taxes 1..6: [0] the transaction's, [1] the second set
  uint8_t ubLastPluTax;         // full tax status of the last PLU, bit 6 included

  // Sale list and item texts (engine/sale/sale_list.cpp).
  uint8_t ubListFirstLine;     // sale-list lines above the first item (training line, check title)
  uint8_t ubDispHold;          // nothing is drawn while set
  uint8_t ubOutputSuspend;     // no item texts are built while set
  uint8_t ubKeepList;          // the sale list is neither trimmed nor shortened
  uint8_t ubTotalDispOff;      // the register display's "TOTAL" line is not written
  uint8_t ubMnmDispOff;        // mix-and-match lines are not shown
  uint16_t uwLastRedrawCnt;    // sale-list line count after the last redraw
  uint16_t uwRedrawFrom;       // first item index to redraw
  uint16_t uwFocusLine;        // 1 + the line whose row the next redraw focuses; 0 the last row drawn
  uint8_t ubMiscTendReq;       // the tip must be paid by a misc tender (set by the tip key)
  uint16_t uwMnmPoleCnt;       // mix-and-match pairs already on the pole display
  struct mnm_pole {
    int32_t slAmount;
    uint16_t uwPluRec;
  } axMnmPole[500];

  // Item tables and the itemizer (engine/sale/itemizer.cpp).
  uint16_t uwFirstOpen;        // first open line: lines before it belong to closed trays
  int16_t swFocusItem;         // line after which a non-appending insertion goes
  uint8_t ubPromoPass;         // the promotion pass writes the promotion table
  uint8_t ubBogoPass;          // the buy-one-get-one pass writes the promotion table
  uint8_t ubServe;             // held lines of a check are re-itemized one by one
  uint8_t ubPrevVoid;          // the last pass made a previous void
  uint8_t ubTableChanged;      // a line was inserted within the table
  uint8_t ubLastMainGroup;     // group of the last main PLU (condiments take it)
  uint8_t ubCouponKept;        // the coupon-key-pending bit of the last key
  uint16_t uwItemzFail;        // 1 + the first line a failed pass left uncomputed; 0 none
  uint16_t uwItemzFailEnd;     // one past the last of those lines
  reg_pend xPendReg;           // pending registration record
  uint8_t aubFuncListItems[kFuncListLevels];  // items registered from the list of each level
  uint8_t aubVxTaxBlk[kTaxBlkSize];    // accumulator of the promotion table
  uint8_t aubVxTaxCopy[kTaxBlkSize];   // its copy after the last promotion pass
  uint8_t aubTaxPreLine[kTaxBlkSize];  // the transaction accumulator before the last line
  uint8_t aubTaxPostLine[kTaxBlkSize]; // and after it

  // Employees at the register (engine/keys/employee.cpp).
  int16_t swPrevEmpNo;         // the employee signed on last (CONTINUE takes him)
  uint8_t aubEmpRec[60];       // copy of the signed-on employee's CASHIER record (name first)
  uint8_t aubAuth[20];         // copy of his authority level record, zero when signed off
  uint8_t ubScreenLevel;       // touch-key screen level
  uint8_t ubTrainByEmp;        // training was switched on by the employee's record
  uint8_t ubTrainKept;         // training was on before: it stays on when the employee leaves
  uint8_t ubClkChkOpen;        // the employee's clerk-interrupt check is open
  uint8_t ubSysPass;           // the system-mode password was keyed at sign-on
  uint8_t ubDallasSignOn;      // signed on with a Dallas key
  uint8_t ubClkKpHold;         // kitchen items of an interrupted sale are held
  uint16_t uwClkPrtLines;      // the employee's buffered receipt lines
  uint8_t ubClkIOPrn;          // a sign-on or sign-off receipt is being printed

  // PLU codes and registration (engine/sale/plu_codes.cpp, engine/sale/plu_reg.cpp);
  // the k* bits are in engine/sale/plu_reg.h.
  uint32_t ulModiFlags;        // MODIFIER1..10 pressed for the next PLU (bits 0..9)
  uint8_t ubSaleMode;          // kSaleMode* bits
  uint8_t ubCondState;         // kCond* bits: condiment and non-add number marks
  uint8_t ubSeatState;         // kSeat* bits
  uint8_t ubCurrentSeat;       // seat number of the next items, 0 none
  uint16_t uwFreeItemIdx;      // free item of the link pass pending: k takes saved price k - 1; 0 none
  uint8_t aubPriceChgCode[9];  // PLU the PRICE CHG key changes; all zero none
  int32_t slPriceChgPrice;     // its new price

  // Report counters of the open transaction (engine/totals/report_post.cpp).
  cntl_pair axFinCntl[kFinCntls];
  cntl_pair axEmpCntl[kEmpCntls];
  cntl_pair axGrpCntl[kGrpCntls];
  cntl_pair axDailyCntl[kDailyCntls];
  // The timely totals copies were loaded from the SRAM under "RPUP" for
  // this posting; otherwise the posting refreshes them before writing back.
  uint8_t ubTimelyLoaded;
  uint16_t uwSaleTime;  // hhmm of the last posting's time periods

  // Print filter and print jobs (devices/print_filter.cpp, devices/print_job.cpp).
  uint8_t ubNoPrint;           // nothing is printed, kept or journalled
  uint8_t ubPaidCollect;       // lines are collected into the paid-order area instead
  uint8_t* pubPaidLines;       // paid-order collect area: 13 lines of 40 bytes
  uint16_t uwPaidLineCnt;
  uint8_t ubRepOneLine;        // the next line is not kept for reprint
  uint8_t ubRepState;          // 0 keep nothing, 1 receipt lines, 2 every line
  uint8_t ubEmpStore;          // the per-employee print store is being printed
  uint8_t ubReceiptOff;        // RECEIPT ON/OFF stands at off
  uint8_t* pubReprint;         // reprint buffer: 59-byte lines
  uint16_t uwReprintCap;
  uint16_t uwReprintCnt;
  uint8_t ubPrtErrMark;        // a print error is being shown (back-office status)
  uint8_t aubPrtPacket[7 + 60 * 49];  // the context's print packet (print_packet)

  // Tendering (engine/tender/tender.cpp); layouts in store/tender_data.h.
  uint8_t ubTendStep;          // 0 none or closed, 1 part paid, 3 tray subtotal taken
  uint32_t ulTendFlags;        // kTf* bits (store/tender_data.h)
  int32_t slAmountDue;         // amount due (the current payer's in a split payment)
  int32_t slSaleTotal;         // sale total: copy for the validation
  int32_t slRcptTotal;         // sale total: copy for the receipt
  int32_t slBeforeRound;       // amount due before the cash rounding (post tender)
  int32_t slDueBefore;         // amount due before the current entry
  int32_t slPrepaid;           // prepaid sum of the part payments
  int32_t aslPrepaidTtl[2];    // running prepaid totals
  int32_t slEftExtra;          // over-tender paid out through the card terminal
  int32_t slRoundSum;          // rounding printed with "38. PRINT ROUNDING AMOUNT"
  int32_t slFsChange;          // food-stamp change
  int32_t slFsEligible;        // food-stamp eligible amount
  int32_t slSplitDue;          // amount due from the current payer of a split payment
  uint8_t ubChargeNo;          // MISC TEND# number 1..16
  uint8_t ubConvNo;            // 0 none, 1..5 CURR.CONV1..5 pressed before the tender
  uint8_t ubConvDrawer;        // conversion drawer, 0 none
  uint8_t ubConvFlags;         // kConv* bits
  int32_t slForeignDue;
  int32_t slHomeTend;
  int32_t slForeignTend;
  int32_t slForeignChange;
  uint16_t auwTendWork[8];     // per-tender work fields, cleared unless part paid
  uint8_t ubCombinedRcpt;      // the receipt is that of combined checks
  uint8_t ubSplitScreen;       // the split-check screen runs (no SERVICE posting)
  uint8_t ubDispProgress;      // 1 tendered, 2 seat tendered
  uint16_t uwRecallIdx;        // index of the recalled check

  // Tender amounts and sale variables (engine/tender/tend_amount.cpp).
  int32_t aslCreditTaxable[2][12];  // negative amounts of taxable records 0 and 1 (MkCreditTax)
  int32_t aslCreditTaxAmt[2][7];    // negative amounts of both tax sets
  uint8_t ubTaxExemptOn;            // TAX EXEMPT switched on: its "EXEMPT TAX" byte is the sale's exemption
  uint8_t aubSplitTaxBlk[kTaxBlkSize];  // divided tax block of a split payment
  int32_t aslSplitTaxAmt[6];            // its six tax amounts
  struct comb_chk {
    uint8_t aubNo[5];  // check number, packed BCD; all zero: free
    uint8_t ubTrack;   // 0..3
    uint8_t ubFailed;  // its master refused the close
  } axCombChk[10];     // checks combined by ADD CHECK; count in xTransOpt.ubCombinedCnt
  uint8_t ubTendPrintedPrev;  // printed-entry count kept aside by the last split-payment receipt

  // Receipt frame (engine/tender/receipt.cpp).
  uint8_t ubNoTrailer;         // the trailer line, its waste mark and the employee name are left out
  uint8_t ubClkBufWritten;     // the employee's buffered receipt was stored for this sale
  uint8_t ubBottleCnt;         // deposit PLUs of the bottle-return voucher
  uint16_t auwBottlePlu[20];   // their PLU record numbers

  // Journal (engine/tender/journal.cpp).
  uint8_t ubJournalHead;       // the journal header of this transaction is printed; the trailer clears it

  // Sale posting and totals by kind (engine/totals/sale_post.cpp, engine/totals/report_kinds.cpp).
  uint8_t ubVoidTimeSet;       // a time was entered for the transaction void
  uint8_t ubVoidSaleEnded;     // the finished sale was rung in void mode: void mode ends with it
  uint8_t aubVoidTime[2];      // its hour and minute (binary); the posting takes them as its time
  uint8_t ubCouponTrans;       // the sale holds a coupon: the posting adds it to the station totals
  int32_t slCouponTotal;       // the sale total it is posted with
  // Time totals of this sale's tenders (time periods, its destination, its
  // check track), added by the posting that commits the sale.
  cntl_pair axTimelyPend[3];
  uint8_t ubTimelyPendDest;    // destination 1..10 of axTimelyPend[1]
  uint8_t ubTimelyPendTrack;   // check track 0..3 of axTimelyPend[2]

  // Delivery accounts (engine/checks/delivery.cpp).
  // A delivery order is pending: the DELIVERY key opened the account dialog
  // (also when cancelled), or SERV DELIVERY read the check's account into
  // xDelivery.
  uint8_t ubDeliveryOpen;

  // Opening and recalling checks (engine/checks/check_open.cpp). ubChkOpen1 is the
  // check-open flag, ubChkOpen2 the check-recalled flag (a check key opened
  // or recalled a check); the check title counts in ubListFirstLine.
  uint8_t aubCheckNo[5];       // number of the sale's check, packed BCD; 0 none
  int32_t slPrevBal;           // previous-balance amounts keyed in the sale
  uint8_t ubRecallMark;        // set with every open or recall (lines load as a recall)
  uint8_t ubChkTitleShown;     // the check title line is on the sale list
  uint8_t ubChkPending;        // pending check byte
  uint8_t ubDeliveryShown;     // the delivery account of the listed check was shown
  uint32_t ulKpOrderNo;        // kitchen order number of the sale's check

  // Check lines in the register context (engine/checks/check_lines.cpp).
  int16_t swKpItemCnt;         // kitchen items in pubKpItem
  uint8_t ubMealOrder;         // course value of the sale, kept with its check
  uint8_t ubKpPeriod;          // kitchen period override (destination, KP ROUTING, the check), 0 none
  uint16_t uwRegStart;         // lines registered before a recalled check's lines went in front
  uint8_t ubTblMngOpen;        // the check was opened from the table map: that table follows it
  uint8_t ubTblMngFloor;       // its floor 0..4
  uint16_t uwTblMngIdx;        // its table index 0..29
  uint8_t ubDlvPriceLevel;     // price level saved when a delivery account switched it, 0 none
  uint16_t uwVxOldCnt;         // lines in the previous mix-and-match buffers (pubVxSaveOld)

  // Seats and split check (engine/checks/check_split.cpp).
  uint8_t ubSeatTaxMark;                // seat totals only gather the seats' taxables
  alignas(4) uint8_t aubSeatTaxBlk[kTaxBlkSize];  // the taxables they gather (a tax_blk)
  uint8_t ubLastSeat;                   // seat index + 1 that takes the seat taxes' rounding, 0 none
  int32_t slLastSeatTax;                // that rounding difference

  // Table, guests and alpha text of a check (engine/checks/check_details.cpp).
  uint8_t ubAlphaPreset;       // preset alpha text 1..10 being replaced: the alpha entry hands its text back unregistered
  char acRapoAlpha[16];        // alpha text of a received-on-account or paid-out transaction

  // Item and sale discounts (engine/sale/discount.cpp).
  uint8_t ubOneDiscGiven;      // a discount was given after SUBTOTAL: "ALLOW ONLY ONE DISCOUNT PER TRANS?" refuses another

  // Mix and match and promotions (engine/sale/mix_match.cpp): counters of table t
  // at t - 1. C and S are the final settlement's, P and the entry counts the
  // current promotion pass's.
  int16_t aswMnmCnt[200];          // C: units left after the complete sets
  int16_t aswMnmSets[200];         // S: complete sets given, -127..127
  int16_t aswMnmPass[200];         // P: units counted by the pass
  int16_t aswPromoPass[200][99];   // units per entry of a promotion table counted by the pass
  uint16_t uwMnmListRow;           // 1 + the sale-list row where the provisional promotion lines begin; 0 none
  // Netting rates (16-byte packed-BCD reals, 0.10 for 10 %) of the net
  // discount a netted line gets on its mix-and-match share.
  uint8_t aubMnmNetRate[5][16];
  uint8_t ubMnmNetRateCnt;         // rates in use, 0..5

  // Corrections, voids and cancel (engine/sale/correction.cpp).
  int16_t swVoidLine;          // the line VOID ITEM chose last (its condiment marks are settled after it)

  // Item split (engine/sale/item_split.cpp).
  uint8_t ubSplitItemIdx;      // split index: each split takes it, from 99 down to 1
  uint8_t ubSplitGroup;        // split group number 1..255 of the next split

  // Bottom line and sale-list marks (engine/sale/bottom_line.cpp, engine/sale/print_marks.cpp).
  uint8_t ubTrainLineShown;    // the training line counts in ubListFirstLine

  // Multiplication key (engine/sale/xtime.cpp).
  int32_t aslXTimeSplit[2];     // split-price operands as keyed, shown as "first/second"
  uint8_t aubXTimeProduct[16];  // running product of multiple multiplication (R format)

  // PLU link chains (engine/sale/plu_link.cpp).
  uint8_t ubDonePressed;       // the main window's DONE processing runs: the function list is left at once

  // Paid recall (engine/tender/paid_recall.cpp).
  uint8_t ubPaidDepth;         // transactions the last PAID RECALL went back from the newest
  uint8_t ubPaidRecallDsp;     // a paid transaction is recalled on the screen
  uint8_t aubPaidTail[606];    // its saved print data (kPaidTail* layout); pubPaidLines points here

  // Add check (engine/checks/add_check.cpp): kAddc* bits in ubAddcFlags.
  uint8_t ubAddcFlags;
  int16_t swAddcEmpNo;         // the add-check employee
  char acAddcEmpName[13];      // his name, NUL-terminated
  int32_t slAddcPaid;          // sum paid earlier on the added checks
  uint16_t auwAddcLines[2];    // lines the added checks loaded

  // Money keys (engine/keys/rapo.cpp, engine/keys/cash_out.cpp).
  uint16_t uwDispLineBase;     // sale-list line where the transaction's own lines begin
  int32_t aslRapoAmt[19];      // RA/PO: cash, cheque, misc total, misc tenders 1..16 (signed)
  uint16_t uwRapoKey;          // RA/PO key of the running transaction
  int32_t slCashOutTotal;      // cash paid out by CASH OUT in this transaction
  int32_t slTipDeclared;       // amount of the last tip declaration

  // Tax keys and tray subtotals (engine/keys/tax_keys.cpp, engine/keys/tray_valid.cpp).
  // The tax-shift set itself is xPendReg.ubTaxShift (bits 0..5 taxes 1..6).
  uint8_t ubTaxShiftMirror;    // the same taxes one bit higher (bit 1 = tax 1)
  uint16_t uwTrayStart;        // first line of the last tray; uwFirstOpen is one past its end
  int32_t slTraySum;           // sum of the tray totals of the sale
  int32_t slTrayLast;          // the last tray total
  uint8_t ubTrayPrinted;       // a tray went to the journal and the kitchen video

  // Price and stock inquiry (engine/keys/inquiry.cpp).
  uint16_t uwInqKey;           // PRICE INQ or STOCK INQ while in PriInq

  // Level, modifier and waste keys (engine/keys/level_keys.cpp).
  uint8_t ubLevelsChanged;     // CheckLevels changed a level: the screen redraws its keys and bottom line
  uint16_t uwWasteRow;         // 1 + the sale-list row of the waste line, 0 none

  // Seat keys and payment by seat (engine/checks/seat_keys.cpp).
  uint16_t uwSeatTendCode;     // the last tender key used on the payment-by-seat screen
  int32_t aslSeatTax[7];       // taxes 1..6 and their sum of the seat being paid
  char aacSeatList[20][36];    // the payment-by-seat screen's seat lines (MkSeatTtlMsg)

  // Destination, split payment and receipt keys (engine/keys/dest_keys.cpp).
  uint8_t ubRcptKind;          // print kind of the last finished sale's receipt, for RECEIPT
  uint8_t ubSplitPayerNo;      // payer number on the receipt of a split payment (1..n)

  // Kitchen state of the sale (engine/kitchen/kitchen_items.cpp, kitchen_tickets.cpp,
  // kitchen_video.cpp). swKpItemCnt, ulKpOrderNo (the current order number),
  // ubKpPeriod (the period override) and ubMealOrder live above with the
  // check data they are stored with.
  int16_t swKpBatIdx;          // first entry not yet sent to the kitchen printers in batch mode
  int16_t swKvBatIdx;          // likewise for the kitchen video
  int16_t swKpRtIdx;           // first entry not yet sent in real-time mode (printers)
  int16_t swKvRtIdx;           // likewise for the kitchen video
  int16_t swAutoGrill;         // entry of the last main item with AUTO GRILL, -1 none
  int16_t swGrillStart;        // first entry of the grill ticket collected with the PRINT key
  uint8_t ubGrillMode;         // the PRINT key collects items for a grill ticket
  uint8_t aubKpPrtUsed[40];    // per system printer: a ticket of the sale went there
  uint8_t ubKvUsed;            // a kitchen video record of the sale was sent
  uint8_t ubKvSent;            // the running kitchen video send produced item records
  uint8_t ubLastMainPeriod;    // period of the last main item (its condiments follow it)
  uint16_t uwKvSeq;            // kitchen video record sequence of the sale, 1 at its start

  // Kitchen item table (engine/kitchen/kitchen_items.cpp): numbers kept in the
  // touch-screen context only.
  uint32_t ulKpConsNo;         // kitchen consecutive number, 1..9999
  uint32_t ulLastKpOrderNum;   // the last kitchen order number issued

  // Card payment terminal (devices/eft_terminal.cpp): kCardSts* bits.
  uint8_t ubCardSts;           // authorisation exchange: 0x20 approved, 0x40 a transaction answer came
  uint8_t ubEftSts;            // payment drivers: 0x20 approved by a CheckLine terminal

  // Liquor dispenser (devices/liquor.cpp).
  char acLiqReq[8];            // code of the dispenser's waiting request, NUL-terminated

  // Pole and rear displays (devices/pole_display.cpp): the last outputs and
  // texts, shown again when the screen saver closes.
  char acRearOut1[33];         // rear line 1 as written: ESC 0x40, 16 columns, LF
  char acRearOut2[33];         // rear line 2 as written: 16 columns
  char acPole1[2][41];         // pole line 1: left text, right text
  char acPole2[2][41];         // pole line 2: left text, right text
  uint8_t ubPoleDispOff;       // set by the promotion pass: nothing goes to the displays

  // Program-menu path (gui/menus_program.cpp): the menu codes pushed before
  // an editor opens; the editor reads auwPgmPath[uwPgmDepth] to know its job.
  uint16_t auwPgmPath[kPgmPathLen];
  uint16_t uwPgmDepth;
};

// Add-check flags.
inline constexpr uint8_t kAddcEmpSet = 0x10;  // the add-check employee is set
inline constexpr uint8_t kAddcAdded = 0x40;   // at least one check was added
inline constexpr uint8_t kAddcTip = 0x80;     // a tip followed the checks: no more may be added

extern remote_global xEcrGP;
extern remote_global xOrdGP;

remote_global* GetECRpxgp();
remote_global* GetORDpxgp();
inline bool IsOrdContext(const remote_global* ctx) { return ctx == &xOrdGP; }

// Gives both contexts their item table headers and RAM file tables (start-up).
void InitContexts();
// Gives a context's item tables, kitchen items and check buffers their
// fixed work buffers (sized for 1161 lines); clears them when asked.
void WireContextBuffers(remote_global* ctx, bool clear);

// Gives the context a reprint buffer of the allocation's lines per
// transaction (59-byte lines) and empties it.
void AllocReprintBuf(remote_global* ctx);
inline constexpr int kReprintLineLen = 59;
