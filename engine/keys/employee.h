#include "store/employee_rec.h"
// Employees at the register: sign-on and sign-off (EMPLOYEE keys, QUIT, the
// Dallas key), the ways an employee is identified (push button, operating
// code, employee number, fingerprint, magnetic card, Dallas key), clerk
// interrupt and the pop-up sign-off after a sale (the manager authority is
// in engine/core/authority.h).
#pragma once
#include <cstddef>
#include <cstdint>

struct remote_global;
struct key_event;

// Key event flag: the digits came from a magnetic card.
inline constexpr uint8_t kKeyEvFromCard = 0x08;
// Sub-code of an EMPLOYEE event that suppresses the "SYSTEM" box after the
// system-mode password.
inline constexpr int16_t kSubCodeNoSystemBox = -664;
// Result of ClkSignOn for a plain sign-on.
inline constexpr int kPlainSignOn = 821;

// Key handlers: EMPLOYEE (40), EMPLOYEE1-10 (41-50), CONTINUE (25) and the
// Dallas key event (801); QUIT (195).
int RegFuncClerk(remote_global* ctx, key_event* ev);
int RegFuncQuit(remote_global* ctx, key_event* ev);

// The pop-up sign-off after every accepted key (and forced by QUIT): 1 when
// the employee was signed off, else 0.
int ChkClkPop(remote_global* ctx, int force, int notify, int code);

// Signs employee `number` (its record in rec) on: 821 plain sign-on, 0 when
// an interrupted sale was recalled or only the interrupt check was made
// (interruptOnly), or a negative error.
int ClkSignOn(remote_global* ctx, const uint8_t* rec, int number, const key_event* ev, int interruptOnly);

// The employee a key event names, by the sign-on method; reads the record
// into rec (kEmpRecSize bytes). The number (1-based); 0 for the system-mode
// password or a closed fingerprint box; or a negative error.
int GetClkNum(remote_global* ctx, key_event* ev, uint8_t* rec, int noContinue);

// Whether another employee holds a code before it is given to employee
// `self`: kind kCodeKindOperating or kCodeKindClockIn (5 packed-BCD bytes),
// kCodeKindDallas (the 7 id bytes). The first other employee holding it; 0
// when none does; -163 for all zeros, which is no code and never given.
inline constexpr int kCodeKindOperating = 0, kCodeKindClockIn = 1, kCodeKindDallas = 2;
int CodeHeldBy(int kind, const uint8_t* code, int self);

// The employee whose Dallas identifier equals aubDallas; 0 when no key was
// read, -37 when no employee has it.
int GetDallasClerk(remote_global* ctx, uint8_t* rec);

// Employee number text from a magnetic card into ev->acDigits (the event is
// marked as coming from a card): from the card buffer (fromBuffer) or
// through the card read box. 0; 1 when the buffer held no card; -23 the
// reader cannot start; -999 the box was closed; -67 no card format or a
// card that does not match it.
int GetMcrClerk(key_event* ev, int fromBuffer);
// The employee number text of a track by the employee card format (size
// bytes of out, terminated). 0 or -67.
int GerClerkData(const char* track, char* out, size_t size);

// Sign-on (off) receipt, with "6.  PRINT RECEIPT WHEN SIGNING ON/OFF".
void PrnClkIO(remote_global* ctx, int number, const key_event* ev, int off);

void CheckClerkLevels(remote_global* ctx);

// Releases a held check on this terminal's check store: files 88-91 (tracks
// 1-4, check number given) or 98 (the employee check of clerk on register).
int CheckUnlock(int clerk, int reg, const uint8_t* checkNo, int file);

// The signed-on employee's check on the clerk-interrupt master, made or
// opened again (after the system options came from another terminal): 0,
// or the error of the check store or of loading its lines.
int ReopenClkCheck(remote_global* ctx);

// Item 1: time-clock entries per employee; 0 otherwise.
int GetAllocEntry(int item);
