// Operation trace: a ring of the last 1000 operations (keys with their
// digits, mode changes, power failures, errors, sign-ons and numbered
// progress marks) kept in the programmed data, so that it survives a power
// failure. The program listings print it as text.
#pragma once
#include <cstdint>

struct key_event;

inline constexpr int kTraceLen = 1000;
inline constexpr int kTraceTextSize = 40;  // text of one entry: 39 characters and NUL

// Entry values beside the function codes.
inline constexpr uint16_t kTrMemoryKept = 9982;   // the old memory kept aside at a start, then a stamp
inline constexpr uint16_t kTrCheckEnd = 9979;     // end of a recalled check number
inline constexpr uint16_t kTrCheckStart = 9980;   // start of a recalled check number
inline constexpr uint16_t kTrSignOn = 9981;       // followed by the employee number
inline constexpr uint16_t kTrMemClear = 9984;     // followed by the memory clear menu item
inline constexpr uint16_t kTrSelect = 9985;       // followed by the item index
inline constexpr uint16_t kTrStamp = 9986;        // followed by the date and time entries
inline constexpr uint16_t kTrError = 9987;        // followed by the error code
inline constexpr uint16_t kTrAllClear = 9988;     // start with a cleared memory, then a stamp
inline constexpr uint16_t kTrPowerFail = 9989;    // start after a power-off, then a stamp
inline constexpr uint16_t kTrModeReg = 9990;      // 9990..9993: mode REG, REP, PGM, S
inline constexpr uint16_t kTrChar = 10000;        // 10000 + c: a character of the digit text
inline constexpr uint16_t kTrMasked = kTrChar + '*';  // a digit of a secret code
inline constexpr uint16_t kTrKbdPlu = 11002;      // 11002 + n: PLU by keyboard position n
inline constexpr uint16_t kTrBridgeMark = 30000;  // 30000 + n: progress mark of the screen bridge
inline constexpr uint16_t kTrDispatchMark = 40000;  // 40000 + n: dispatcher progress mark

// Bit of the system word that switches the trace off.
inline constexpr uint32_t kTraceOffBit = 0x800000;

// Kinds of SaveSuperMacro.
enum TraceKind : int {
  TK_KEY = 0,          // a dispatched key: its digits, then its code
  TK_DONE = 1,         // 37 DONE
  TK_POWER_FAIL = 3,   // 9989 and a stamp
  TK_ALL_CLEAR = 4,    // 9988 and a stamp
  TK_MEMORY_KEPT = 5,  // 9982 and a stamp
  TK_MODE_REG = 10,    // 9990 and a stamp
  TK_MODE_REP = 11,    // 9991
  TK_MODE_PGM = 12,    // 9992
  TK_MODE_S = 13,      // 9993
  TK_SELECT = 20,      // 9985 and the code or value
  TK_ERROR = 21,       // 9987 and the error code
  TK_MEM_CLEAR = 22,   // 9984 and the value
  TK_DISPATCH = 150,   // value + 40000
  TK_BRIDGE = 200,     // value + 30000
  TK_MARK_60 = 777,    // value + 60000
  TK_MARK_50 = 888,    // value + 50000
};

// Appends one entry (nothing while the trace is switched off). 9986 is
// followed by the date and time entries, 9981 by the employee signed on in
// the own context; each call is whole even when several tasks trace at once.
void PutSuperMacro(uint16_t value);

// Appends the entries of a key event of a kind (TK_KEY, TK_DONE, TK_SELECT
// with the event's code; the kinds without a value). Digits keyed as an
// employee's code or a password are recorded masked.
void SaveSuperMacro(const key_event* ev, int kind);
// The same for the kinds that carry a value (TK_SELECT, TK_ERROR,
// TK_MEM_CLEAR, the progress marks) and the kinds without one.
void SaveSuperMacro(int32_t value, int kind);

void PutDbgSuperMacro4Ghost(int n);  // dispatcher mark 40000 + n
void PutDbgSuperMacro(int n);        // bridge mark 30000 + n

// Text of the i-th oldest entry into text (kTraceTextSize bytes). -1 when
// there is no such entry or it is 0; else how many following entries the
// text used (0, 1, 2, or the entries of a check number with its end mark).
int GetSuperMacro(int i, char* text);

// "[P] %s" with the descriptor of the PLU behind NLU record n (counted from
// 0), or "[P] PLU%s" with its 18-digit code when there is no such PLU.
void GetPluDescFromNluCode(int n, char* text);

// Empties the trace: its write index and wrapped flag go to 0 (the entries
// stay), taken whole while no one writes.
void EmptyTrace();

// The trace's write index and wrapped flag (the index is kept inside the ring).
int TraceWriteIndex();
bool TraceWrapped();

// Copies the trace's entries, oldest first, into out (at most n), taken
// whole while no one writes; the number copied.
int CopyTrace(uint16_t* out, int n);
