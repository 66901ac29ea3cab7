// The card payment (EFT) terminal on the first serial port of device kind
// EFT TERMINAL: the authorisation exchange of card tenders and the cash-out
// (GoodCardInfo, frames STX 'T' ... ETX LRC), and the payment drivers of the
// terminal types that have one (EFTInfo: CHECKLINE, INGENICO, XCHEQUER).
//
// Every exchange runs in the caller's task and reads the port's receive ring
// itself. Results: 0 success, a negative error code otherwise; the caller
// shows the error (-500 shows the context's EFT message).
//
// The waits are settings in milliseconds, the defaults being the terminal's
// own times: "eft.ack_ms" 70000 (ACK of an authorisation request),
// "eft.answer_ms" 120000 (each authorisation answer), "eft.driver_ack_ms"
// 6000 (ACK of a driver's frame), "eft.driver_answer_ms" 180000 (each
// driver answer).
#pragma once
#include <cstdint>

struct remote_global;

inline constexpr uint8_t kEftStx = 0x02, kEftEtx = 0x03, kEftEnq = 0x05, kEftAck = 0x06, kEftDle = 0x10,
                         kEftNak = 0x15;

// EFT TERMINAL TYPE of the port definition.
inline constexpr int kEftCheckLine = 0, kEftTelepas = 1, kEftGeldkarte = 2, kEftIngenico = 3, kEftXchequer = 4;

// Card status byte (ubCardSts) and EFT status byte (ubEftSts) of the context.
inline constexpr uint8_t kCardStsPending = 0x10, kCardStsApproved = 0x20, kCardStsAnswered = 0x40;

inline constexpr int kEftBufLen = 300;
// Receive buffer of every exchange; one exchange at a time uses it.
extern uint8_t aubEFTBuffer[kEftBufLen];

// Frame sizes.
inline constexpr int kEftReqLen = 44, kEftRespLen = 6, kChkLineReqLen = 45, kChkLineResLen = 46,
                     kDioneReqLen = 12;

// Exclusive or of data[1..len-1]: the check byte of a frame from the byte
// after STX through ETX (LRC and BCC alike).
uint8_t get_lrc(const uint8_t* data, int len);

// Removes each DLE that stands before STX, ETX, ACK, DLE or NAK, keeping the
// byte after it; a DLE before any other byte (or at the end) stays as data.
// Writes at most len bytes to dst (may be src); returns the count written.
int DelDle(uint8_t* dst, const uint8_t* src, int len);

// The 44-byte authorisation request of media (32 cash-out, else a tender)
// for the two amounts, with the 3-digit reference `ref`.
void make_req(uint8_t out[kEftReqLen], short media, int amount, int amount2, int ref);
// The 6-byte acknowledgement of a display request.
void send_resp_frame(uint8_t out[kEftRespLen]);
// The 45-byte CheckLine request; `cons` is the consecutive number, `op` the
// 8-character operator field (blank-filled), `reg` and `store` as sent.
void ChkLineMakeReq(uint8_t out[kChkLineReqLen], int key, int amount, int amount2, uint32_t cons, const char* op,
                    int reg, int store);
// The 12-byte Dione request; -89 when the amount does not fit seven digits.
int MakeDioneReq(uint8_t out[kDioneReqLen], int amount);
// The CheckLine operator field of the context: the employee's name, else
// the first four characters of display text 133 and "#%03d" of his number;
// 8 characters, blank-filled, and a NUL.
void ChkLineOperator(remote_global* ctx, char out[9]);

// Card authorisation of tender media 119..134 with "CONNECT EFT TERMINAL?"
// and of the cash-out (media 32): amount and amount2 are the amount due and
// the amount tendered (both the cash-out amount for media 32). 0 approved or
// nothing to do; -45 no EFT port; -47 no ACK to three requests, no answer or
// a refusal of the terminal; -14 three answers with a wrong LRC; -89 three
// answers that were no frame; -500 declined or a reference mismatch (the
// EFT message says which).
int GoodCardInfo(remote_global* ctx, short media, int amount, int amount2);

// Payment through the terminal type of the EFT port; *type receives it.
// 0 paid (or nothing to pay), -29 no EFT port or a type without driver, or
// the driver's result.
int EFTInfo(remote_global* ctx, unsigned char key, int amount, int amount2, unsigned char* type);
int EFTCheckLine(remote_global* ctx, int port, int key, int amount, int amount2);
int EFTIngen(remote_global* ctx, int port, int key, int amount);
int EFTDione(remote_global* ctx, int port, int key, int amount, int amount2);

// Shows `lines` lines of `width` characters taken one after the other from
// text (each cut at its first NUL) in a message box titled with display
// text 208, closing after `seconds`.
void DisplayOnlyMulti(remote_global* ctx, const char* text, int lines, int width, int seconds);

// Send and receive steps of the authorisation exchange (port: the EFT port).
int out_cl(const uint8_t* data, int len);
int out_cl_one(uint8_t byte);
// Sends data and waits for ACK or NAK (other bytes skipped): the byte, the
// write's error, or -45 when nothing came.
int get_res(const uint8_t* data, int len);
// Receives one answer into buf (kEftBufLen bytes), DLEs removed: its length,
// -47 no answer, -89 not a frame (NAK sent), -14 wrong LRC (NAK sent).
int get_mess(uint8_t* buf, int ticks, int check);
// Checks the LRC after the ETX at data[pos] and answers ACK (0) or NAK (-14).
int chk_lrc(const uint8_t* data, int pos);

// Send and receive steps of the drivers.
int EFTOut(const uint8_t* data, int len, int port);
int EFTOutOne(uint8_t byte, int port);
int EFTCommOut(const uint8_t* data, int len, int port, int socket);
int GetCommBytes(int port, uint8_t* buf, int max, int socket);
// Sends data and waits: ACK or NAK when it is the first byte back, -47
// after silence, or the write's error.
int EFTGetRes(int port, const uint8_t* data, int len);
// One byte: `expected` when it came, -89 another byte, -47 nothing.
int EFTGetOneByte(int port, uint8_t expected);
// One message STX ... ETX check byte into buf (kEftBufLen bytes): its
// length, or -47 after silence.
int EFTGetMess(int port, uint8_t* buf);
// Checks the BCC of a len-byte message and answers ACK (0) or NAK (-14).
int EFTChkLrc(const uint8_t* data, int len, int port);
// Sends data until ACK: 0, or -45 (NAK answered with NAK, or no answer).
int EFTWaitAck(const uint8_t* data, int len, int port);
