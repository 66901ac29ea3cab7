// The back office's polling of a group's report totals through this
// terminal. The PC asks for a pre-poll (report kinds, their level and a range
// of terminals); the timer task collects those totals files of every terminal
// of the range into the collected ("C") files, stamps the time, prints the
// pre-poll report list and, when asked, resets the collected reports on every
// terminal. Meanwhile the PC asks for the status and the collection status,
// and reads each collected file after an information frame; it can also
// reset the collected totals.
//
// The commands run in the PC-link task "ONCM", the collection in the timer
// task under the report consolidation semaphore "REPC" and the key path's
// lock "OBRSM" (both taken without waiting: a pass that finds either taken
// leaves the collection to a later one), so that no key of the register, and
// no sale, runs between this terminal's collection, its list and its reset.
// With reset the list's paper is held until this terminal's resets are
// committed (PrintCommitted); the other terminals are asked after. The
// pre-poll record is shared by both tasks through store/pre_poll.h. Only
// "ONCM" and the timer task wait for the PC or for other terminals here; the
// register task never does, though its keys wait for a collection under way.
#pragma once
#include <atomic>
#include <cstdint>

// What the collection needs of the report engine, which sits above the
// engine: the pre-poll report list (0 or an error) and the Z reset of one
// report over `file` at level index `level` on `terminal` (this terminal or
// another), 0 or an error.
struct pre_poll_reports {
  int (*print_list)();
  int (*reset)(int terminal, int file, int report, int level);
};
void SetPrePollReports(const pre_poll_reports& reports);

// The collection status: one bit per collected kind (bytes 6 to 15 unused).
inline constexpr int kConStSize = 16;
extern uint8_t xConSt[kConStSize];
// 1 while a collection runs: status answers then report every terminal of
// their range as present without asking it.
extern std::atomic<uint32_t> ulProtectStatusReq;

// Command 0xC0 (with reset 1) and 0xC1 (0): the request in ON_RPACK.
int PrePollPrs(int with_reset);
// Each pass of the timer task's scheduler: starts a requested collection.
void PollPrs();
// Whether PollPrs has nothing to do: no back-office report request is
// pending and no collection is requested. Whatever ends this wakes the
// timer task (TimerWake).
bool PollPrsQuiet();
// The collection (the semaphore held): 0 or -47.
int PollPrsSub();
// Command 0xA0: the status frame.
int StatusRequest(int socket);
// Command 0xB1: the collection status frame.
int PrepollSt();
// Command 0xB0: 0, or -45 while a collection prints or resets its reports.
int ResetTotal();
// Command 0xD0/0xD1 for a totals file: 0, -45 or -69 (answered DLE NAK).
int TotalPoll(int file);
// The information frame before a collected file: the result of RcvResp.
int SendRinf(int file);
// Sets (bit 1) or clears the kind's bit of the collection status.
void MakeConRep(int kind, int bit);
// The clock as 4 packed-BCD bytes century, year, month, day; and hour, minute.
void GetCurrentDate(uint8_t out[4]);
void GetCurrentTime(uint8_t out[2]);
// The Z counter slot of a totals file's kind (99 none).
int Fnum2ZcntInx(int file);
