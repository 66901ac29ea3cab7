// Slip printing on a local printer port: is the port a slip printer, is
// slip paper inserted, one slip line under the port's lock, and the eject.
// Ports are numbered 1..14 as everywhere; 13 and 14 (the internal printers)
// never hold a slip.
#pragma once

inline constexpr int kSlipFirst = 0, kSlipNext = 1, kSlipLast = 2, kSlipOpen = 3, kSlipClose = 4,
                     kSlipRelease = 5;

// 1 when port index+1 is a slip printer now: printer type 5, 9 or 14, or
// type 19 while the port is in slip mode.
int IsSlip(int index);
// IsSlip of `port` (0 answers 0); *lines gets the port's "LINES ON "HARD"
// SLIP" (0 for port 0).
int OwnIsSlipPrt(int port, int* lines);
// Asks the slip printer on `port` for its paper (ESC v) and waits up to
// `ticks` (10 ms) for the status byte: 0 when paper is inserted (or the
// port holds no slip), -114 without paper or without an answer, -45 when
// the question cannot be written.
int SlipPaper(int port, int ticks);
// Ejects the slip (ESC q) of a local slip printer on ports 1..5: the write
// result; 0 for other ports and printers.
int OwnSlipEject(int port);
// One slip line on local port 1..12 (kSlip* modes): kSlipOpen takes the
// port's lock (or prints under this register's job that holds it) and
// selects the slip station; kSlipFirst/Next/Last print `text`; kSlipLast
// and kSlipClose eject and release, kSlipRelease releases without eject.
// 0; -7 when another register's job holds the port, -57 for a bad port or
// lock error, -45 for a port without a printer, or the printing error.
int PrtSlip(int port, const char* text, int mode);

// The slip of system printer `printer`, on its main register and port:
// OwnSlipEject there, or the eject request to the terminal that owns it (0).
// 0 when printing is stopped or the printer has no port.
int SlipEject(int printer);
// 1 when system printer `printer` (main register and port) is a slip
// printer, with *lines its "LINES ON "HARD" SLIP"; 0 with *lines 0 when it
// is not, printing is stopped, or its terminal does not answer.
int IsSlipPrt(int printer, int* lines);

// Slip requests to the terminal that owns the printer (devices/remote_device.h):
// the eject's result; 1 for a slip printer with *lines, 0 for none, or the error.
int SendSlipEject(int reg, int port);
int SendIsSlipPrt(int reg, int port, int* lines);
