// Work that other tasks hand to the register task: a request of another
// terminal that acts on the register context of this terminal's own keys
// (the clerk release, the employee check after a system-mode download) runs
// there, between two keys, never beside a key the cashier is running. The
// request task posts hand-off code 12 and waits for the result; the register
// task runs the job when it takes the code (RegLoopHandler).
#pragma once

struct remote_global;

using RegisterJob = int (*)(remote_global* ctx, void* arg);

// -7 ("BUSY"): the register task did not take the job in time; it is then
// not run at all.
inline constexpr int kRegisterJobBusy = -7;

// Runs job(own context, arg) in the register task and answers its result.
// Waits up to `wait_ticks` (10 ms each) for the register task to take it;
// once taken, until it has run. Without a register task taking hand-offs
// (a test of the request server), and in the register task itself, the job
// runs at once.
int RunInRegisterTask(RegisterJob job, void* arg, int wait_ticks);

// The calling thread is the register task and takes hand-offs from now on.
void ServeRegisterJobs();
// The register task takes no more hand-offs (its thread is ending): jobs run
// at once in their caller again.
void EndRegisterJobs();

// The register task's side: runs the job posted, if it is still wanted.
void RunRegisterJob(remote_global* ctx);
