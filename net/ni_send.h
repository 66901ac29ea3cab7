// Sending a packet to another terminal and reading its answer.
//
// A request travels on a TCP link that the requester opens to the serving
// terminal (NiPeerAddress, net_settings.h); the server answers on the same
// link. Send buffers and answer slots are module-wide packets, each for one
// task at a time:
//   send buffer 0 / answer slot 0: the register engine's tasks;
//   send buffer 1 / answer slot 1: the PC-link task and the back office's
//                                  pre-poll collection;
//   send buffer 2: answers of the request server ("NASR");
//   send buffer 3: remote printer, slip and drawer requests of the devices.
// A task holds its buffer with NiBufferLock while it builds the request,
// sends it and reads the answer; another task waits for the lock, and the
// same task asking again while it waits for an answer in that slot (a key
// run by the window repainting) gets -7 and sends nothing.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "net/ni_packet.h"

inline constexpr int kNiTxBuffers = 4;
inline constexpr int kNiAnswerSlots = 2;
inline constexpr int kNiSlotServer = 2;   // AppNiSend slot of the request server's answers
inline constexpr int kNiTxDevices = 3;    // send buffer of the device layer

extern ni_packet axNiTxbuff[kNiTxBuffers];
extern ni_packet axAppNiRxbuff[kNiAnswerSlots];
extern uint8_t aubDummy[2048];  // stale bytes drained before a send

// Holds send buffer `buffer` (0 to 3, and with buffers 0 and 1 the answer
// slot of the same number) for the calling task. ok() is false, without
// holding anything, when the calling task is itself waiting for an answer
// on that buffer; callers then answer kNiBusy.
class NiBufferLock {
 public:
  explicit NiBufferLock(int buffer);
  ~NiBufferLock();
  NiBufferLock(const NiBufferLock&) = delete;
  NiBufferLock& operator=(const NiBufferLock&) = delete;
  bool ok() const { return held_; }
  ni_packet& tx() { return axNiTxbuff[buffer_]; }

 private:
  int buffer_;
  bool held_;
};

// Sends one packet; 0, kNiOffline (-47, with the destination in Shell().OffReg())
// or kNiBusy. socket -1 opens a new link to `dest`, else the packet goes on
// the given link. dest 0 sends exactly `length` raw bytes (no head);
// otherwise head and payload (length + 8 bytes, length at most 3000). wait
// not 0 reads the answer, whose command must equal the packet's, into
// `answer`. close not 0 closes the link at the end, on success and on
// failure. slot: 0 or 1 for requests (the answer slot and the send buffer
// held), 2 for the request server's answers. A link that closes or fails
// before the whole answer is read is -47. The answer is waited for
// "net.answer_wait_s" seconds per try, with "net.retries" more tries; a try
// waits on for the same answer and never sends the request again (the
// server may be serving it), and a stalled send goes on where it stopped.
// While the register task ("ECRT") waits, the window keeps repainting and,
// once the wait has lasted 50 ms, its notification line names the terminal
// awaited (an answer that comes sooner leaves the line as it was).
int AppNiSend(ni_packet* answer, int socket, int wait, int dest, ni_packet* packet, int length, int slot, int close);
int AppNiSendSub(ni_packet* answer, int socket, int wait, int dest, ni_packet* packet, int length, int slot,
                 int close);

// One request to terminal `dest` on a new link, the answer read into answer
// slot 0 (slot 0) or 1 (any other slot) and the link closed. The negative
// result of the send; else the int32 at answer bytes 9-12 when the answer
// has the error-result flag; else 0. Callers read answer values from
// axAppNiRxbuff[slot].
int PipeCom(int socket, int dest, int length, ni_packet* packet, int slot);

// PipeCom on a link kept for the caller's next request to the same terminal
// (the fragments of one collection): *link -1 opens one. On success the link
// stays open in *link, for the caller to close with CloseConnection
// (net/link.h) when done; on failure it is closed and *link is -1. A kept
// link that the peer had closed before answering (a terminal may take one
// request a link, or close a link idle for its link wait) is given up and
// the request sent once more on a new link: only for requests that come to
// the same when served twice (record reads).
int PipeComKept(int* link, int dest, int length, ni_packet* packet, int slot);

// Requests to terminal `dest` sent ahead on one link of their own: the
// next requests wait on the link while the caller uses the answer to the
// one before, so that the terminal serves them meanwhile (the fragments of
// a collection of totals). Only for requests that come to the same when
// served twice (record reads): when the terminal closes the link after it
// has answered on it (it may take so many requests a link, or close a link
// idle for its link wait), the requests not yet answered go once more on a
// new link; when it closes one on which several wait before it has answered
// any, they go to it one at a time from then on. The caller holds send
// buffer `slot` (0 or 1, NiBufferLock)
// while it builds a request and sends it, and while it reads an answer and
// uses it; the answer waits are PipeCom's. The link is closed when the
// object goes.
class NiReadAhead {
 public:
  NiReadAhead(int dest, int slot);
  ~NiReadAhead();
  NiReadAhead(const NiReadAhead&) = delete;
  NiReadAhead& operator=(const NiReadAhead&) = delete;
  // Sends `packet` (its head and `length` payload bytes) behind the requests
  // sent before: 0, or kNiOffline when no link to the terminal can be made.
  int Send(const ni_packet& packet, int length);
  // Reads the answer to the oldest request not yet answered into answer
  // slot `slot`: PipeCom's result (kNiOffline with the terminal in
  // Shell().OffReg() when it does not come, kNiBusy when this task is
  // already waiting in the slot).
  int Receive();
  // true when Receive would not wait: an answer (or the end of the link) is
  // there, or nothing has been sent.
  bool Ready() const;

 private:
  bool Open();
  void Close();
  void Pump();    // puts the requests not yet on the link on it, as many as it may carry
  bool Reopen();  // a new link for the requests not yet answered; false: the terminal does not answer
  int Fail();

  int dest_, slot_;
  int retries_, wait_s_;  // the answer waits, as the settings were when the run began
  int fd_ = -1;
  int links_ = 0;              // links opened so far
  int answered_ = 0;           // answers read on the last link opened
  size_t on_link_ = 0;         // requests sent on it, not yet answered
  size_t put_ = 0;             // requests sent on it in all
  size_t limit_ = SIZE_MAX;    // how many may wait on a link at once
  std::deque<std::vector<uint8_t>> waiting_;  // the requests not yet answered, oldest first
};

// The request server's standard answer on `socket`: payload of 9 bytes in
// send buffer 2, result at bytes 1-4, extra at bytes 5-6; flags = origin |
// 0x0D, | 0x0F when result < 0. The result of the send.
int SendResult(int socket, uint16_t command, int dest, uint16_t origin, int32_t result, uint16_t extra);

// Waits up to seconds + microseconds for data on `socket`, reads it, then
// keeps reading while more arrives within 10 ms, never beyond `size`. The
// byte count; -2 when nothing arrived within the first wait; -3 when the
// link closed or a read failed before any byte.
int recvtimeout(int socket, void* buffer, int size, int seconds, int microseconds);

// Reads whole packets: waits up to `seconds` for each part of one packet
// (head, then the payload its head announces) into `packet`. The packet's
// size; -2 when nothing came in time; -3 when the link closed, a read
// failed or the head announces more than 3000 payload bytes.
int NiReadPacket(int socket, ni_packet* packet, int seconds);
