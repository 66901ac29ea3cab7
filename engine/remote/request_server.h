// The request server: serves the packets other terminals send this one.
//
// The monitor task ("ONLT") hands each whole packet of this installation
// and of the served range to the request task "NASR", with its command as
// the sender meant it; OnlFileProc serves it and answers on the same link,
// in send buffer 2. Every length and number a packet carries is checked
// against its payload and the record files before it is used: a request
// that does not hold what its command needs is answered -57 and changes
// nothing.
#pragma once
#include <cstdint>

struct alloc_para;
struct ni_packet;
struct remote_global;

// A report request of the back office's polling, kept until that polling
// clears its pending flag (byte 28).
inline constexpr int kSlvRptSize = 29;
extern uint8_t SLV_RPT[kSlvRptSize];

// After new system options: the signed-on employee's check is opened again
// on the clerk-interrupt master they name. Runs in the register task
// (RunInRegisterTask).
int EmployeeCheckJob(remote_global* ctx, void*);

// A memory allocation from another terminal or the PC: taken only while
// the allocation dialog is open and when it differs from the current one.
// A record that fails its checks is refused (its negative result; nothing
// changes); one that passes is handed to the dialog's opener, which lays
// it out in the screen's task after the dialog has closed. The dialog
// learns the result and closes. 0 when taken or nothing changed.
int TakeMemAlloc(const alloc_para& incoming);

// Serves the packet `packet` that came on `connection` from terminal
// `source`: a packet flagged not-served (0x40) is dropped (-1, no answer);
// otherwise 0 once it has been served.
int OnlFileProc(int connection, int source, ni_packet* packet);

// Serves one packet: picks the handler by command and answers on
// `connection` (nothing for answers, and for a line test echo without an
// origin).
void AppProcIRC(int connection, int source, ni_packet* packet);

// The Z reset of a report that another register or the back office asks for
// (0x4A05): totals file, report number and the 84 bytes of the report job
// options, the PLU range already turned into this terminal's index
// positions. Installed by the report engine at start-up; until then the
// request is answered -57. 0 or the error to answer.
using RemoteResetFn = int (*)(int file, int report, uint8_t* options);
void SetRemoteReset(RemoteResetFn fn);
