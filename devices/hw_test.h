// Operations behind the hardware test screens: serial and network loopback,
// the drawers, the battery-backed SRAM, the flash file system, the NOR flash,
// the printers, the version texts and the switch to the aging program. Each
// answers a small result code that the calling dialog turns into its pass or
// fail text.
#pragma once
#include <cstddef>
#include <cstdint>

// 62 characters written and expected back by the loopback tests.
inline constexpr char kHwTestPattern[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr int kHwTestPatternLen = 62;
static_assert(sizeof kHwTestPattern == kHwTestPatternLen + 1);

// The text a correctly programmed board holds at kBoardSignatureAt of the NOR flash.
inline constexpr char kBoardSignature[] = "ZOQ900 MAINBOARD";
inline constexpr int kBoardSignatureLen = 16;
inline constexpr size_t kBoardSignatureAt = 0xF0000;
static_assert(sizeof kBoardSignature == kBoardSignatureLen + 1);

// The printer test's sample receipt: 26 lines of 40 characters.
inline constexpr int kSampleLines = 26;
inline constexpr int kSampleWidth = 40;
extern const char* const kSampleReceipt[kSampleLines];

// Files of the flash file test: "<backup folder>/test0.bak" .. "test9.bak".
inline constexpr char kNandTestData[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// n 0..3: loopback_SerialTest(n); 4: loopback_IrcTest(). 0 passed, else
// failed (1 for any other n).
int loopback(int n);
// Serial port n + 1 (n 0..3) with a plug joining its send and receive lines:
// the pattern written comes back within 1 s of each part. The port's device
// kind is 99 for the length of the test and restored whatever happens.
// 0 passed, 1 failed.
int loopback_SerialTest(int n);
// A TCP listener on 127.0.0.1, port setting "net.loopback_port" (2009), and
// a socket connected to it: the pattern sent on one comes out of the other.
// Every socket is closed and every wait is bounded. 0 passed, 1 failed.
int loopback_IrcTest();

// Copies 40 bytes of a version text to out: type 1 the keyboard and display
// controller's, 2 the terminal configuration file "<root>/etc/zoq9x0v.conf",
// 3 the graphics library file "<root>/lib/xlib_ver.conf" (first 40 bytes,
// NUL-padded). 0, or -1 when the source is missing or the type unknown.
int Req_version(int type, char* out);
// The controller's version text (setting "micom.version"), asked while its
// display device is open.
inline constexpr char kMicomVersionDefault[] = "ZOQ900 MICOM STAND-IN V1.00";

// Looks for "BOOTLOADER VERSION" in the NOR image and copies the 23 bytes
// that begin there (only those inside the image) to out, NUL-terminated
// (out: 24 bytes). 0, or -1 with out empty when it is not there.
int GetBootVersion(char* out);

// Fires drawers 1, 2 and 3 the S-mode drawer open count times (a count of 0
// or above 5 is stored as 1 first), with the S-mode open time and a pause of
// the open delay after each; after 1 s answers the controller's drawer
// status byte (0x01, 0x02, 0x04 set = drawer 1, 2, 3 closed), or -1 when the
// controller is not open.
int Drawer_Test();

// Block 0..7: the megabyte from block * 1 MiB, in chunks of 255 bytes (the
// last 16) with the pattern 0..254; 99: the 100 bytes that end at 2 MiB with
// the pattern 0..99. Each chunk is written, read back and given its own
// contents again inside the power-fail guard, so the memory is left as it
// was. 1 when a byte read back differed (or there is no SRAM), else 0;
// 0 without touching memory for any other block.
int Sram_Test(int block);
// Test seam: called after the pattern is written and before it is read back
// with the chunk, its offset in the SRAM and its length; nullptr: none.
using SramTestFault = void (*)(uint8_t* chunk, size_t offset, size_t len);
void SetSramTestFault(SramTestFault fault);

// Writes test0.bak .. test9.bak (mode 0644) into the backup folder (made
// when missing), then removes the folder's test*.bak files. 0 when all ten
// were written whole, else 1.
int Nand_Test();

// 0 when the NOR image holds the board signature, else 1.
int Nor_Test();

// Prints the sample receipt: n 0..3 on serial port n + 1, 4 on the internal
// receipt printer, 5 on the journal printer; 6 feeds and cuts the receipt.
// A failed write shows error -151 and asks question 146 whether to go on.
// 0, or the internal printer's status byte when it is not ready (-151 for
// a status of 0: no printer answers); -1 for any other n.
int Printer_Test(int n);

// Serial port n + 1 (n 0..3): 0 once clear-to-send is on within 912 reads
// of the modem lines (a line without modem lines is clear), else 1.
int PrtBusy_Test(int n);

// Asks "CHANGE PROGRAM?", then the system password (a wrong one, or none
// programmed, shows "PASSWORD ERROR"), then whether all totals and
// programming may be lost; after three yeses puts the aging program in
// place of the terminal program under "<root>/bin" (on the board only; made
// 0755, writable by its owner alone) and clears the SRAM's initialisation
// marker, so the next start is a first start. 0 switched, 1 declined or
// refused (nothing touched), -1 when a move failed (nothing is left
// half-moved and the marker is kept).
int runagingpgm();

// Sleeps of the tests (microseconds); nullptr restores real sleeping.
void SetHwTestSleep(void (*sleep_us)(long us));
