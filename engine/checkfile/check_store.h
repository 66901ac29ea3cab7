// Guest-check store: the stored check header, the operations on this
// terminal's own check files (CheckHandle) and the entry every other part of
// the system uses (MngCheck), which runs an operation on the master of the
// check's track and mirrors stores and deletes to the backup master.
#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "store/record_files.h"

struct remote_global;

#pragma pack(push, 1)
// Header of a stored check (468 bytes, little-endian); the item lines of the
// check follow it in the record, 56 bytes each.
struct check_head {
  uint8_t ubCount;          // 0: list answers: number of entries
  uint8_t aubNumber[5];     // 1: check number, 10 BCD digits; all zero: free slot (or a request marker)
  uint8_t aubTable[2];      // 6: table number, 4 BCD digits (or a store marker)
  uint16_t uwGuests;        // 8
  uint16_t uwEmployee;      // 10: owner, 0 none
  uint8_t aubRsv12[2];      // 12
  uint16_t uwLines;         // 14: item lines
  uint16_t uwHeldItems;     // 16: kitchen-held items
  uint8_t ubMealOrder;      // 18: course value of the register context
  uint8_t ubRsv19;          // 19
  int32_t slExempt;         // 20: tax-exempt status bits of the sale
  date_time xOpened;        // 24
  int32_t slTotal;          // 32: balance due with taxes
  uint32_t ulKpOrder;       // 36: kitchen order number
  uint16_t uwPrintedLines;  // 40: lines printed on the guest check; list request: entries wanted; number list: count
  uint16_t uwSlipLine;      // 42: slip line of the last print; list request: entries to skip
  uint16_t uwPrintCount;    // 44: times the guest check was printed
  uint16_t uwPrevLines;     // 46: item lines at the previous store
  int32_t slPrepaid;        // 48: amount tendered on the check earlier
  uint8_t ubFlags;          // 52: kChkFlag* bits
  uint8_t ubHold;           // 53: bits 2..7 the terminal holding the check open; bits 0..1 kept
  uint8_t aubRsv54[2];      // 54
  uint8_t ubDestination;    // 56: destination of the sale
  uint8_t aubRsv57[3];      // 57
  int32_t aslDeposit[3];    // 60: deposits received on the check
  uint8_t aubTaxBlk[392];   // 72: the transaction tax block of the check
  uint8_t ubPriceLevel;     // 464
  uint8_t ubKpPeriod;       // 465: kitchen printer period override
  uint8_t aubRsv466[2];     // 466
};
#pragma pack(pop)
static_assert(sizeof(check_head) == kCheckHeadSize);

// ubFlags bits.
inline constexpr uint8_t kChkFlagTraining = 0x01;
inline constexpr uint8_t kChkFlagClosed = 0x08;  // copy in the paid-check ring
inline constexpr uint8_t kChkFlagVoid = 0x10;
inline constexpr uint8_t kChkFlagNonAdd = 0x20;
inline constexpr uint8_t kChkFlagNoVoid = 0x80;

// First byte of the check number in requests.
inline constexpr uint8_t kChkMarkNext = 0xFE;      // create: next automatic number; open: lowest check
inline constexpr uint8_t kChkMarkTable = 0xFF;     // open: find by table
inline constexpr uint8_t kChkListTable = 0xFF;     // list: checks of the request's table
inline constexpr uint8_t kChkListHeld = 0xFE;      // list: the employee's checks with held items
inline constexpr uint8_t kChkListAll = 0xFD;       // list: every employee's checks
inline constexpr uint8_t kChkListNumbers = 0xFB;   // list: 5-byte check numbers
// First table byte of store requests, and of the exists answer.
inline constexpr uint8_t kChkReleaseEmployee = 0xFF;  // only release the hold and set the employee
inline constexpr uint8_t kChkRelease = 0xFE;          // only release the hold
inline constexpr uint8_t kChkNotInFile = 0xDD;

// Operations of CheckHandle and MngCheck.
enum ChkOp : int {
  kChkOpCreate = 1, kChkOpOpen, kChkOpStore, kChkOpDelete, kChkOpTable, kChkOpList, kChkOpPaidRing,
  kChkOpStoreMaster, kChkOpExists, kChkOpTotal,
};

inline constexpr int kChkListEntrySize = 60;
inline constexpr int kChkListMaxEntries = kCheckHeadSize / kChkListEntrySize;  // 7
inline constexpr int kChkListMaxNumbers = 92;

// Flags of CheckHandle: bit 3 advances the paid-check ring.
inline constexpr int kChkAdvanceRing = 0x08;

// Track (0..3) of a check function code; 0 for codes of no check range.
int GetChkIdx(int code);

// One operation on this terminal's check file `file` (88..91, 98) on behalf
// of terminal `reg`. `head` is request and answer: 468 bytes, and for open,
// store and the paid ring the header followed by room for the lines
// first..first+count-1. 0 or positive on success, a negative error code.
int CheckHandle(remote_global* ctx, int file, int code, int reg, int op, uint8_t* head, int first, int count,
                int flags);

// Soft checks keep their item lines with the header; lines a check holds.
bool SoftChecks();
int LinesPerCheck();

// Runs an operation on the master of the check's track (file 98: the
// clerk-interrupt master) and mirrors stores and deletes to the backup.
int MngCheck(remote_global* ctx, int file, int code, int op, uint8_t* head);

// Function code under which employee checks are kept in CLK_INT.
inline constexpr int kClkIntCode = 41;
// The employee check number (5 packed-BCD bytes) of an employee on a register.
void MakeEmpChkNo(uint8_t* number, int employee, int reg);

// An operation on another terminal. The terminal network installs it; until
// then no other terminal answers and every such pass gives -47 "OFF LINE!".
using CheckRemoteFn = int (*)(remote_global* ctx, int reg, int file, int code, int op, uint8_t* head);
void SetCheckRemote(CheckRemoteFn fn);
// Tells another terminal the new master of a track (the network installs
// it; until then nothing is sent and the answer is -47).
using CheckMasterSendFn = int (*)(int reg, int holder, int track);
void SetCheckMasterSend(CheckMasterSendFn fn);
// Makes the backup master of `track` (0..3) its master on every terminal of
// the polling range: this terminal changes its own setting, the others are
// sent the holder. The last result.
int ChangeChkMaster(int holder, int track);

// Write position of paid-check ring `ring` (0 in file 89, 1 in file 91) and
// whether it has wrapped. Kept in battery-backed memory: a restart goes on
// where the ring stood.
uint16_t BackChkIdx(int ring);
uint16_t BackChkFull(int ring);
