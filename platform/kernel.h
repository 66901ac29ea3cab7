// Task kernel stand-in: named tasks with priorities, 32 event bits per task,
// counting semaphores used as locks, and tick sleeps. One tick is 10 ms.
#pragma once
#include <cstdint>

using ULONG = uint32_t;

inline constexpr ULONG kTickMs = 10;

// Result codes of the kernel calls.
inline constexpr ULONG ERR_OK = 0x00;
inline constexpr ULONG ERR_TIMEOUT = 0x01;   // wait timed out
inline constexpr ULONG ERR_OBJID = 0x05;     // no such object
inline constexpr ULONG ERR_OBJTFULL = 0x08;  // object table full
inline constexpr ULONG ERR_OBJNF = 0x09;     // name not found
inline constexpr ULONG ERR_NOEVS = 0x3C;     // events not present (no-wait receive)
inline constexpr ULONG ERR_NOSEM = 0x42;     // semaphore not available (no-wait take)
inline constexpr ULONG ERR_ACTIVE = 0x0E;    // task already started

// Wait flags.
inline constexpr ULONG SM_WAIT = 0x00;
inline constexpr ULONG SM_NOWAIT = 0x01;
inline constexpr ULONG EV_WAIT = 0x00;
inline constexpr ULONG EV_NOWAIT = 0x01;
inline constexpr ULONG EV_ALL = 0x00;
inline constexpr ULONG EV_ANY = 0x02;

using TaskEntry = void (*)(ULONG, ULONG, ULONG, ULONG);

// Names may be longer than 4 characters ("OBRSM", "EFTCOMP"). t_ident and
// sm_ident find the newest object of a name.
ULONG t_create(const char* name, ULONG prio, ULONG sstack, ULONG ustack, ULONG flags, ULONG* tid);
ULONG t_start(ULONG tid, ULONG mode, TaskEntry entry, const ULONG args[4]);
// Makes the calling thread run the created, not yet started task tid (for a
// task that lives on a thread the kernel did not start, such as the main
// thread). ERR_ACTIVE when the task was started or the thread is a task.
ULONG t_adopt(ULONG tid);
// name nullptr: the calling task (0 when the caller is not a kernel task).
ULONG t_ident(const char* name, ULONG node, ULONG* tid);
// tid 0 names the calling task in t_priority and ev_send.
ULONG t_priority(ULONG tid, ULONG* prio);

ULONG ev_send(ULONG tid, ULONG events);
// timeout in ticks, 0 waits for ever. Events 0 reports the pending events
// without taking them. ERR_OBJID when the caller is not a kernel task.
ULONG ev_receive(ULONG events, ULONG flags, ULONG timeout, ULONG* events_r);

ULONG sm_create(const char* name, ULONG count, ULONG flags, ULONG* smid);
ULONG sm_ident(const char* name, ULONG node, ULONG* smid);
// timeout in ticks, 0 waits for ever.
ULONG sm_p(ULONG smid, ULONG flags, ULONG timeout);
ULONG sm_v(ULONG smid);
ULONG sm_count(ULONG smid, ULONG* count);

ULONG tm_wkafter(ULONG ticks);
// Makes tm_wkafter hand its ticks to `sleep` instead of sleeping (a test's
// clock that moves only when the test moves it); nullptr sleeps again.
void SetSleepSource(void (*sleep)(ULONG ticks));

// Lock discipline of the engine: after a blocking sm_p, Mysm_p drains any
// extra count; Mysm_v drains and then posts once, so a count never exceeds 1.
ULONG Mysm_p(ULONG smid);
ULONG Mysm_v(ULONG smid);

// Holds a semaphore as a lock for a scope: sm_p (with time-out in ticks, 0 =
// for ever) + Mysm_p on entry, Mysm_v on exit. ok() tells whether it was taken.
class SemLock {
 public:
  explicit SemLock(ULONG smid, ULONG timeout = 0);
  ~SemLock();
  SemLock(const SemLock&) = delete;
  SemLock& operator=(const SemLock&) = delete;
  bool ok() const { return rc_ == ERR_OK; }
  ULONG rc() const { return rc_; }

 private:
  ULONG smid_;
  ULONG rc_;
};
