// The queues through which input reaches the register: the hardware key
// message queue, the GUI hand-off ring, the serial (scanner) line ring and
// the flags of the key path. Drivers, the screen and the network fill them;
// the engine's key input and timer task empty them.
#pragma once
#include <atomic>
#include <cstdint>

struct remote_global;

// Hardware key message queue.
inline constexpr int kMsgQueueLen = 500;
inline constexpr int kMsgDataLen = 50;
struct msg_queue {
  uint16_t uwRead;
  uint16_t uwWrite;
  uint16_t auwCode[kMsgQueueLen];
  uint8_t aubData[kMsgQueueLen][kMsgDataLen];
};
extern msg_queue xMsgQueue;

// GUI hand-off ring: one-byte codes for the GUI task.
inline constexpr int kEventRingLen = 100;
struct event_con {
  uint8_t aubCode[kEventRingLen];
  uint8_t ubRead;
  uint8_t ubWrite;
  // 0x01 a code was taken and is being run; 0x02 a key handler runs or the
  // screen saver is shown. Several tasks change it: each change is whole.
  std::atomic<uint8_t> ubFlags;
};
extern event_con xEventCon;
extern std::atomic<uint8_t> ubDelayStart;  // the code being run (0 none, 0xF0 while the slot runs it)
// Hand-off codes.
enum HandOff : uint8_t {
  HO_RESET = 0, HO_MACRO = 1, HO_DELAYED_ERR = 2, HO_TIME_MACRO = 3, HO_DALLAS = 4, HO_SCANNER = 5,
  HO_HANDHELD = 6, HO_PC_MESSAGE = 7, HO_TIME_PRICE = 8, HO_TIME_SCREEN = 9, HO_TIME_KBD = 10,
  HO_TIME_STRING = 11,
  HO_REGISTER_JOB = 12,  // a request of another terminal on the own register context
  HO_PC_NOTICE = 13,     // what a PC download could not store, for the journal and the notification line
};
// 0, or -5 when the ring is full (the code is refused, not overwritten).
int PutEventBuff(uint8_t code);
// Takes the next code into ubDelayStart and marks it being run; false when
// the ring is empty. *read and *write get the ring's indices as found.
bool TakeEventBuff(uint8_t* read, uint8_t* write);
void ChkEventBuff();
bool EventWaiting();
void ClearEventBuff();

// Serial line ring: scanner lines for the own context.
inline constexpr int kSerialRingLen = 200;
struct temp_serial_buff {
  char acData[kSerialRingLen];
  uint16_t uwRead;
  uint16_t uwWrite;
  uint16_t uwMark;
  uint8_t ubBusy;
};
extern temp_serial_buff xTempSeialBuff;
// 0; -51 when the line is longer than the entry buffer, -5 when the ring has
// no room for it (refused whole either way).
int PutTempSerialBuff(remote_global* ctx, const char* data, int len);
void GetTempSerialBuff(remote_global* ctx);
void ChkTempSerialBuff();
void ClearTempSerialBuff();

// Flags of the key path.
extern uint8_t ubBlockDallas;  // Dallas key input ignored while set
extern uint8_t ubObrSm;        // "OBRSM" holder: 1 scanner wait, 2 key entry, 0 free
extern uint8_t ubObrOn;        // the engine is busy with a scanner line or the start-up
extern uint8_t ubSkipMode;     // take the next mode-lock code without the mode-compare wait
extern uint8_t ubScannerFlag;  // 1 while a scanned or wedge-typed line runs through the engine
extern uint16_t uwNoBeep;      // the key came from a USB keyboard or wedge scanner
// 1 while a dialog waits for the operator: macro playback pauses.
extern std::atomic<uint8_t> ubMacroStop;
// Set to 1 when the main window starts its hand-off timer, cleared when the
// code has been run; counted up by the timer task's slow jobs.
extern std::atomic<uint16_t> uwTimerWatchdog;
// The error shown by hand-off code 2 (delayed error box).
extern std::atomic<int32_t> slDelayedErr;
