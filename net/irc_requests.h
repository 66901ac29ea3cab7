// Requests to other terminals: the asking ends of the commands that every
// terminal's request server answers. Each builds its payload in a send
// buffer, sends it with PipeCom to one terminal (or to each terminal of the
// polling range, S-mode "IRC : FROM/TO REGISTER #") and reads the result
// from the answer slot, holding buffer and slot for the whole exchange.
// Results: 0 or a value as said, kNiOffline (-47) when the terminal does
// not answer, or the error the server answered. A terminal outside 1 to 32
// is -51 and nothing is sent.
//
// `slot` 0 is the register engine's send buffer and answer slot, 1 the
// PC-link task's. Functions that take origin bits use slot 0 for 0x20 and
// slot 1 for anything else.
#pragma once
#include <cstdint>

#include "net/ni_packet.h"

struct date_time;

inline constexpr int kIrcErrRange = -51;     // terminal or record out of range
inline constexpr int kIrcErrBadFile = -69;   // record file not allocated / no such file
inline constexpr int kIrcErrTooLarge = -57;  // records beyond one packet
inline constexpr int kIrcMaxData = 2983;     // record bytes one packet carries

// Payload already in send buffer of `origin`: head (flags origin | 0x0C)
// and PipeCom. The caller holds the buffer. 0 or the negative result.
int SimCom(uint16_t command, int terminal, int length, int origin);

// Record size ([3-4]) and used records ([5-6]) of `file` on `terminal`,
// left in the answer slot of `origin`.
int IRCFileInfo(int file, int terminal, int origin);

// Records first..first+count-1 of `file` (size bytes each) read from
// (0x3707) or written to (0x3207) `terminal`; this terminal reads and
// writes its own memory.
int IrcFileRec(uint16_t command, int terminal, int file, int first, int count, int size, void* buffer, int slot);
int IrcGetFileRec(int terminal, int file, int first, int count, int size, void* buffer, int slot);
int IrcPutFileRec(int terminal, int file, int first, int count, int size, const void* buffer, int slot);

// Stock of one PLU on `terminal`: buffer holds its 9-byte code, and takes
// the first 5 bytes of the stock record (this terminal: stock record
// `record` of file 97, as stored).
int IrcStockReq(int terminal, uint8_t* buffer, int record, int slot);
// Stock of up to 40 PLUs: codes at buffer 0-359, results (9-byte slots,
// the stock quantity right-aligned) to buffer 360-719; `markers` (40
// values) ask for a position when not 0, this terminal reading stock
// record marker - 1.
int IrcStockMultiple(int terminal, uint8_t* buffer, const uint16_t* markers, int slot);

// Time-clock records on the time-keeping master `terminal`: records of
// `file` in its own record size (slot 0).
int GetTmioRec(int terminal, int file, int first, int count, void* buffer);
int PutTmioRec(int terminal, int file, int first, int count, const void* buffer);

// The used records of the employee check file (CLK_INT) of `terminal`.
int IrcClkIntReq(int terminal, uint16_t* out, int slot);
// The date and time of `terminal`.
int IrcTmioReq(int terminal, date_time* out, int slot);
// Sets the clock of `terminal` to this terminal's date and time.
int IrcDtset(int terminal, int origin);

// The next kitchen order number issued by `terminal`, or the error.
int IrcGetKpNum(int terminal);

// The installation id of `terminal` (its 3 bytes, then 2 more answer
// bytes), asked in slot 1 from any group.
int IrcGetSpecialId(int terminal, uint8_t out[5]);

// The check states of the 30 tables of `floor` as `terminal` shows them
// (`kind`: check-tracking file 1 to 4, `selector` passed on to its status
// reading). Each of the 52-byte table records at `items` (when given) takes
// its guests, amount, status bits and times from its answer entry;
// `floor_data` (when given) takes the 240 bytes of floor data.
inline constexpr int kIrcTableRecLen = 52, kIrcTablesPerFloor = 30, kIrcFloorDataLen = 240;
int IrcGetDspTable(int terminal, int floor, uint8_t* items, int selector, int kind, uint8_t* floor_data);

// The check state of a table of the floor plan, told to every other
// terminal of the range whatever each answers: the last result, 0 when
// nobody was told.
int ChangeChkDsp(int floor, int table, int state);
// Tells `terminal` that `holder` keeps check-tracking file `index` now.
int SendChkMaster(int terminal, int holder, int index);
// Asks the terminals of the range in turn to release clerk `employee` until
// one answers >= 0: that result, else the last error, 0 when none was asked.
int ClerkRelease(int employee);

// A guest-check operation on the check master `terminal`: `check` is a
// 468-byte header followed by room for `capacity` item lines of 56 bytes.
// Reads and writes go page by page (44 lines a page). A failure clears the
// header; for operation 9, -15 and -74 are answers. A page whose answer
// names another first line is asked again, a few times at most, then the
// exchange is off line.
inline constexpr int kChkPageLines = 44;
inline constexpr int kChkPageTries = 3;
int ChkInq(int file, int second, int terminal, int operation, uint8_t* check, int capacity);


// A printing, slip, drawer or kitchen video request to `terminal`: the
// payload (kind byte 6, the port, ...) goes in send buffer 3 with flags
// origin | `fragment` and is answered in slot 0 (origin 0x20) or 1. The
// result; *extra takes the answer's extra value (bytes 5-6).
int NiDeviceRequest(int terminal, uint16_t command, const void* payload, int length, int fragment, int origin,
                    uint16_t* extra);
