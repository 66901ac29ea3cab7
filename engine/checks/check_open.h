// Opening and recalling guest checks: the check keys, the paged check lists,
// the check state the table map reads and the check title.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct check_head;

// Check lists: 0 all checks of the track, 1 the employee's checks with held
// items, 2 and 6 the checks of a table (arg: table number), 3 hand a check
// to another employee (arg: list employee | new employee << 16), 4 the
// employee's own checks. The table number of kinds 2 and 6 is binary
// (0..9999). 0 when a check was chosen (and loaded), kListClosed when the
// list was closed (or the chosen check was refused and its error shown),
// -37 when there is no check to list, or an error.
inline constexpr int kListClosed = -1;
int GetMCheck(remote_global* ctx, int kind, int file, int code, uint32_t arg);
// Turns the entries of one list answer into 60-character lines (appended at
// lines + 60 * count) and their numbers (5 bytes each at numbers + 5 * count).
int MakeChkMenu(const uint8_t* answer, int mode, int track, uint8_t* numbers, int* count, char* lines, int code);
void GetChkStr(const uint8_t* entry, int mode, char* line, int track, int code);
// Check state (0 none, 1 open, 2 printed) of check `number` on track 1..4
// for the table map: the guests, amount, state and time of the 52-byte
// table record follow the check. table_rec and head may be null; -301 when
// `employee` is given and does not own the check.
int GetCheckStatus(remote_global* ctx, const uint8_t number[5], int track, uint8_t* table_rec, check_head* head,
                   int employee);
// The table states of a floor for another terminal's map: the 30 records
// of `floor` (52 bytes each) copied to `records`, those of tracking file
// `track` brought up to date from this terminal's own check file (with the
// employee filter of GetCheckStatus); `extra`, when given, takes 8 bytes of
// each such check's header (30 x 8). The last status result, 0 when no
// table uses the track, or an error.
int GetDspMyChk(remote_global* ctx, int track, int floor, uint8_t* records, int employee, uint8_t* extra);
// A touch on the table of `floor` (0..4) and `slot` (0..29) in the table
// map: the context's table becomes that one (ubTblMngFloor, uwTblMngIdx,
// ubTblMngOpen) and *key the RECALL CHK key of its track with the table
// number keyed, which opens or recalls the table's check. -51 where no table
// is (a free slot or a picture element).
int PrepareTableKey(remote_global* ctx, int floor, int slot, key_event* key);
void DispChkTitle(remote_global* ctx, const check_head* head, int code);
void GetChkDspTitle(remote_global* ctx, const check_head* head, char* text);
void ChkTrkOpts(remote_global* ctx, int track, int is_new);
// Gives up this terminal's hold of check `number` on track 0..3: 0 or the
// store's error; the With form answers `err` when the release succeeds.
int ReleaseCheck(remote_global* ctx, int track, const uint8_t number[5]);
int ReleaseCheckWith(remote_global* ctx, int track, const uint8_t number[5], int err);
// Drops the sale under way without posting anything of it: the checks an add
// check collected and a check the sale holds go back to their masters as they
// were stored, the lines go, and the register is ready again.
void DropSale(remote_global* ctx);

// Key handlers of the state tables.
int ChkFuncListChk(remote_global* ctx, key_event* ev);
int ChkFuncPbal(remote_global* ctx, key_event* ev);
