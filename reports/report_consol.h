// Reports over several registers of the group: before a report's body runs,
// the other registers' totals files are collected into this register's
// consolidation files (level C), either from the one register that holds a
// shared file or from every selected register of the polling range; and the
// back office's pre-poll list, the reports of a back-office collection
// printed from the collected totals.
//
// A consolidation marks the pre-poll record as collecting (state 2) and holds
// the report consolidation semaphore "REPC" from its start to its end, on
// every way out; while the back office has a collection requested, pending or
// unread (state not 0) it is refused with -173 "NOW POLLING !!".
#pragma once
#include <cstdint>

// While one report of a back-office pre-poll is handled: 1, and the register
// range of the pre-poll, which the header, the reset and the collection use
// in place of the polling range.
extern uint8_t ubFromPpol;
extern uint16_t uwSavedFrom, uwSavedTo;

// Drawer and collection before a report run: 0 or an error code.
int ConsolOpenDrwColnCon(int xz, int report);
// Collection of kind 1 (one other register) or 2 (consolidated) for a report,
// with the reports collected in its place or with it: 0 or an error.
int ColnConFunc(int report, int kind);
// The report's file consolidated over the selected registers of the range:
// 0, -143, -69 or an error of the collection. A register that does not
// answer is left out.
int ConsFunc(int report);
// The report's file of one register: 0, -301 (the user stopped after the
// register did not answer), -143, -69 or an error.
int CollFunc(int report, int reg);
// Begins (start 1) or ends (start 0) a consolidation while the job's
// collection kind is 1 or 2: with prepoll 0 the pre-poll state goes to 2 and
// back to 0; then "REPC" is taken without waiting, or released. 0, or -173
// when a begin finds a back-office collection under way or the semaphore
// taken (and then changes nothing).
int StartEndColnConReport(int prepoll, int start);

// The pre-poll report list: mode 0 from the menu (report 66, after a
// completed back-office collection, else -37), mode 1 from the back office's
// collection (only the kinds it asks to print). 0, or the first report's
// error; a printer off line ends the list quietly.
int XzRptPrePoll(int mode);
// One report of the list printed from the collected totals; the job record is
// put back afterwards. 0 or an error.
int PollRepFunc(int kind, int mode, int report);
// The head printed before a pre-polled report: the pre-poll's range, the
// registers whose collection failed, a line of asterisks. 0 or an output
// error.
int PollHead(int report);

// Installs the consolidation as the report engine's collector and the
// pre-poll list and reset as the back-office collection's report hooks.
void InstallReportConsolidation();
