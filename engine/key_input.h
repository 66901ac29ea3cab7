// Key input: turning key presses into key events, the hardware key message
// queue, the GUI hand-off ring and the serial (scanner) line ring.
#pragma once
#include <atomic>
#include <cstdint>

struct remote_global;
struct key_event;

// Kinds of InputManager.
enum InputKind : int {
  IK_MAIN_KEY = 0,    // a fixed key of the main screen, key = position 1..40
  IK_NUMPAD = 1,      // the numeric pad, key = 0-9, 20 '.', 40 "00", 30 CLEAR
  IK_LIST_KEY = 2,    // a touch function-list key, arg = list, key = position
  IK_CODE = 3,        // key = the code itself, arg = data (sub-code of 1002)
  IK_FUNC = 4,        // a function code
  IK_MACRO = 5,       // a function code from macro playback
};

// 0: ev holds an event to dispatch; 1: the key only changed the entry;
// -51 the entry overflowed (cleared); -302 refused during macro playback.
int InputManager(remote_global* ctx, key_event* ev, int kind, int arg, int key);

// Key code at a physical keyboard position (1..160) of a keyboard level
// (counted from 0); a PLU key comes back as 1002 with the position in text.
int GetKeyLoc(int level, int position, char* text);
// Position 1..160 of the latest key GetKeyLoc mapped; the text keypad places
// its own characters on the keyboard by it.
extern int xAlphaOverlay;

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
void PutMsgQueue(int scan, const uint8_t* data, int flag);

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
};
// 0, or -5 when the ring is full (the code is refused, not overwritten).
int PutEventBuff(uint8_t code);
void GetEventBuff();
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

// One 10 ms keyboard pass of the GUI task; scan codes come from the
// keyboard controller stand-in.
void KeyScanEtc(remote_global* ctx);
void ProcessModeKey(int mode);
// The main window's key check: dispatches the hardware key that the key
// scan left pending (consuming its queue entry). The dispatch result, or 0.
int DispatchPendingKey(remote_global* ctx);
