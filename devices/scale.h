// The scale on the serial port of device kind SCALE: the conversation of
// each scale type (the device type of the port), the checks of its answers,
// and the reading of a weight for a weighed item with the operator's
// confirmation.
//
// Scale types: 0 a "W" command answered with a text line, 1 ENQ/ACK then
// DC1, 2 a price frame, ENQ and an echo of the answer, 3 and 4 not read,
// 5 a price frame answered at once.
//
// The "item" a reading fills is the key event of the weighing: its source
// word is the status (5 while an answer is read, 32 after a time-out), its
// code the weight field (-1 after a time-out), its digit text the weight.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

inline constexpr int kSclBufferSize = 31;
// Send and receive buffer of the scale.
extern uint8_t aubSclBuffer[kSclBufferSize];

// The wait for each answer of the scale: the setting "scale.timeout_ms",
// 5000 by default.
int SclTimeoutMs();

// 0 for scale type 0, 1 for another type, -29 when no port is a SCALE port.
int SclType();

// One weight reading into item's text. With `wait` each command waits for
// the scale's answer. The scale type goes to *type_out. Returns the result
// of the last answer (1 lb, 2 kg, 3 oz), -29 without a scale or for types 3
// and 4, -45 on a time-out, -53 for an answer that is not understood, the
// scale's status -93 motion, -94 over, -95 under, -157 a zero weight, or the
// write's error.
int OpScl(key_event* item, int wait, int* type_out, int32_t price);

// Checks one answer of `len` bytes of step `step` and copies the weight text
// into dst (room for 53 bytes); `saved` is the result of step 1 (type 2).
int ChkScl(char* dst, const uint8_t* data, int len, int type, int step, int saved);
// The answer of type 0, or the weight part of the answer of type 1.
int ChkSclUsa(char* dst, const uint8_t* data, int len, int type, int step);

// A reading with mode 0: OpScl's error, 0 when no answer was read, else its
// result.
int ScaleFunc(key_event* item, int32_t price, int mode);

// Exclusive or of data[0..n-1], and of data[1..n-1].
uint8_t GetBcc0(const uint8_t* data, int n);
uint8_t GetBcc(const uint8_t* data, int n);
