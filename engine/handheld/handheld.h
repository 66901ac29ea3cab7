// Handheld orders: the key queue an order frame turns into, the protocol
// state, the frame walk (OrdermanProc), the tag actions and element
// parsers, the order task "ORDT" that replays the queue in the
// handheld-order context, and the answers sent to the base station.
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/core/handheld_marks.h"
#include "net/handheld_frame.h"
#include "store/key_event.h"

struct remote_global;
struct date_time;

inline constexpr int kOrdKeys = 2000;   // entries of the key queue
inline constexpr int kOrdDataLen = 21;  // text of one entry, terminator included

// Internal entry codes.
inline constexpr uint16_t kOrdDbReq = 4096, kOrdRequest = 4097, kOrdOpenTables = 4101, kOrdOpenPrice = 256;

struct ord_key {
  int16_t swCount;
  uint16_t auwKey[kOrdKeys];
  char aacData[kOrdKeys][kOrdDataLen];
  uint16_t auwCatLink[kOrdKeys];
  uint8_t ubVoidMode;
};
extern ord_key xOrdKey;

// Protocol state.
extern std::atomic<uint8_t> ubOrdLock;  // "ORDT" works on a frame
extern uint16_t uwOrderIdx;              // running frame number 0..999
extern uint8_t ubBillPrice;              // 0 outside <BILL>, 1 inside, 2 after its <PRIC>
extern uint16_t uwSplitNum;              // split-payment parts counted
extern uint8_t ubOrdBackup;              // start-of-order mark
extern uint8_t aubOrdChkNo[5];
extern uint16_t uwOrdCateg;              // category last registered
extern uint8_t ubOrdErr;
extern uint8_t ubOrdPort;             // serial port of the base station, 0 none
extern date_time xOrderWaitTimer;     // the replay's keep-alive clock

// The ack of a database row: set when "</ACK>" comes, awaited by the sender.
void SetOrdermanAck();
void ClearOrdermanAck();
// True once the ack came within the time a row is waited for.
bool WaitOrdermanAck();

// Takes one frame out of the ring and performs its tags (busy 1: the
// receive task parses while "ORDT" works). 0, -302 no complete frame or the
// frame dropped, -14 checksum, -5 bytes were lost to a full ring, or a tag's
// error. In busy mode only the head, the handheld's acknowledgements and its
// connect poll are performed; a frame asking for more (an order, a request)
// is refused with <NAK/> while an order runs, else left in the ring for
// "ORDT" (kOrdForTask).
int OrdermanProc(int port, int busy);
inline constexpr int kOrdForTask = -303;
// OrdermanProc telling whether the frame's bytes were taken from the ring
// (false: no complete frame, or one left for "ORDT").
int OrdermanTakeFrame(int port, int busy, bool* took);
// The receive task's busy mode: serves every frame the ring holds, in order,
// until none is complete or one is left for "ORDT"; errors are answered with
// <NAK> and their cause. The count of frames taken.
int OrdermanBusy(int port);
int ProcessOrderCmd(remote_global* ctx, const char* text, int end, int port, int tag, int closing, int* index,
                    int busy);
int OrdermanPluProc(remote_global* ctx, const char* text, int end, int* index);
int OrdermanTransProc(const char* text, int end, int* index);
int OrdermanPcntProc(int tag, const char* text, int end, int* index);
int OrdermanMakeSplit(const char* text, int end, int* index);
// Blanks among the first n characters (0: all) become '0'.
void FillZero(char* text, int n);
// Quantity in thousandths (or percent in hundredths: div 100) as decimal text
// with its fraction; false for a value that is not a plain number.
bool ScaledText(const char* value, int div, char* out, int cap);

// Ends an order: queue emptied, running flag cleared, ORDSM given back.
void ClrOrderVars(remote_global* ctx);
int WaitSemForOrderman();
void ReleaseOrdermanSm();
// Replays the queue and ends the order: 0, or the error of the table's check
// that could not be recalled or opened (the order is then dropped), unless the
// frame was answered during the replay.
int RunOrderman(remote_global* ctx);

// PLU number ranges of the handheld categories and locations, and the
// location PLUs the recalled check holds (one counter per location).
extern uint16_t uwCatStart, uwCatEnd, uwLocStart, uwLocEnd;
extern uint16_t auwLocs[50];
// Index of the 9-byte code in the location list (kind 0) or the category
// list (kind 1); -1 when in neither.
int CheckCatLoc(const uint8_t* code, int kind);

// Answers.
// ack_id names the acknowledged frame of an <ACK/> (null: the last frame
// received).
int MakeOrdermanPack(int port, char* frame, int kind, long value, uint16_t* counter,
                     const char* ack_id = nullptr);
int OrdermanSendGeneral(int port, int kind, long value);
// <ACK/> naming the frame of ID `id`.
int OrdermanSendAck(int port, const char* id);
void RespDbReq(int port, int request);
int GetOrdermanTable(remote_global* ctx, char* out, int cap);
// Escapes the first n characters of text into out (cap bytes); its length.
int CheckXMLText(const char* text, int n, char* out, int cap);

// Hand-off code 6: the key event left for the GUI task; with code 4097 its
// first two digit bytes hold the port and the answer kind to send.
extern key_event xOrdHandOffKey;
void RunHandheldHandOff();

// The base station's reception: the receive task's branch for device kind
// 11 (installed into the device layer by StartOrdTask).
void OrdermanReceive(int port);
// Lets the order task serve once a serial port holds the base station
// (device kind 11, type 0 or 2): called when the port definitions have
// changed (port dialog, programming restore). The task looks its port up at
// every frame, so a moved base station is served on its new port.
void RmtDvcPortChk();
// Starts task "ORDT" once (after the boot) and installs the reception.
void StartOrdTask();
// Test hook: the queue and the state emptied.
void ResetOrdermanState();
