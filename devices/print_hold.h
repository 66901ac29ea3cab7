// Holding a sale's (or a Z report's) printing until it is in the memory for
// good.
//
// Paper is not part of the memory image. A receipt printed inside the
// power-fail bracket of the sale that a cut then rolls back would carry the
// number of a sale that never happened, and the next sale would print that
// number again. So while a context's printing is held, its print lines are
// packed into packets as always, but the packets are kept instead of sent:
//
//   PrintHold held(ctx);          // before the sale's bracket
//   { PowerFailGuard g; ...; held.Due(); }   // inside it, last
//   held.Release();               // after it: the paper
//
// Due() writes the kept packets to a file beside the image and marks them due
// in the image, inside the bracket: a rolled-back sale leaves no mark, and a
// committed one leaves its packets marked until Release() has sent them,
// job by job. A start that finds a mark prints the jobs not yet printed
// (PrintDueJobs), and the copy lines among them (MakePrtCopyLine) show that
// the paper is a copy: its first printing may have been cut off.
#pragma once
#include <cstdint>
#include <functional>

struct remote_global;
struct print_packet;

class PrintHold {
 public:
  // Jobs still due from an earlier hold of this context print first.
  explicit PrintHold(remote_global* ctx);
  // Releases what is still held.
  ~PrintHold();
  PrintHold(const PrintHold&) = delete;
  PrintHold& operator=(const PrintHold&) = delete;

  // Inside the sale's power-fail bracket: keeps the held packets in the due
  // file and marks them due in the image. A due file that cannot be written,
  // or paper of more than 256 MB, leaves nothing marked (console line): the
  // paper then prints after the bracket all the same, but a cut before it is
  // whole is not made good.
  void Due();
  // After the bracket: ends the hold and sends the packets, the copy lines
  // left out; a job is no longer due once it is sent whole. 0, or the
  // first print error that the operator did not retry (that job is dropped,
  // the others print).
  int Release();

 private:
  remote_global* ctx_;
  bool released_ = false;
};

// Paper and memory committed as one: ctx's printing is held while `commit`
// runs inside one power-fail bracket, the held paper is marked due last
// inside it, and it prints once the bracket has closed. A power failure
// inside the bracket leaves neither the memory's changes nor paper; one
// after it leaves the changes and the paper, printed at the next start as a
// copy when it was cut off. Nothing in `commit` may wait for the operator or
// ask another terminal. Answers commit's result; a printer error while the
// paper prints afterwards is shown.
int PrintCommitted(remote_global* ctx, const std::function<int()>& commit);

// The printing of ctx is held.
bool PrintHeld(const remote_global* ctx);

// A line that only a copy shows (the "REPRINT" line of a receipt that is
// printed again at a start): while ctx's printing is held it joins the job
// in hand like any line; otherwise nothing happens. 0, or the print path's
// error.
int MakePrtCopyLine(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter);

// At a start, before any sale: prints the jobs that a power failure left
// due, from the first one not wholly printed, with their copy lines, using
// ctx's print path; then nothing is due. Answers the number of jobs printed
// (a job dropped by a printer error counts too). Due packets that do not
// read back whole are dropped with a console line.
int PrintDueJobs(remote_global* ctx);

// For the print path (print_job.cpp): keeps a packet that MakePrtData would
// send to system printer `printer` now, closing line kind `kind`.
void HoldPacket(const remote_global* ctx, int printer, const print_packet* pk, int kind);
