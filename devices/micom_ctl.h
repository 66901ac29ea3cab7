// Keyboard and display controller stand-in: the driver side of /dev/spi
// (buzzer, key click, LEDs, LCD contrast, drawer sensors, internal printer
// status, mode lock, automatic status), /dev/spi2 (display on/off bytes) and
// /dev/prtscreen (the print-screen key). The board is not here: the window
// drives the inputs (drawers, printer status, mode lock, print-screen key),
// the state is kept in the process and each change writes a console line.
// Keys and mode-lock positions travel through platform/micom.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum class MicomDev : uint8_t { Spi, Spi2, PrtScreen };

struct micom_state {
  bool open_spi = false, open_spi2 = false, open_prtscreen = false;
  bool buzzer = false;     // sounding
  uint32_t clicks = 0;     // key clicks given
  int led = 0;             // last LED command (96 or 97), 0 none yet
  int contrast = 0;        // LCD contrast 1..11, 0 never set
  uint8_t drawers = 0x07;  // sensor bits 0x01, 0x02, 0x04 set = drawer 1, 2, 3 closed
  uint8_t receipt = 0x80;  // status bytes the internal receipt and journal printers report
  uint8_t journal = 0x80;
  uint8_t mode_lock = 0;   // scan code 0xC1..0xC7 of the lock position, 0 unknown
  bool auto_status = false;  // automatic status reports (GS a n)
  int display = -1;        // last DLE ENQ n: 1 on, 0 off, 0x80 dark; -1 none yet
  uint8_t status_value = 0;  // answer of status request 5 (133)
};

// One operation on a device file, in the order they arrived.
struct micom_cmd {
  MicomDev dev;
  int code;
  long arg;
};

// Closes every device and restores the defaults above; empties the logs.
void MicomReset();
micom_state MicomState();
std::vector<micom_cmd> MicomCommands();
// Bytes written to a device since the last reset or MicomClearLog.
std::vector<uint8_t> MicomWritten(MicomDev dev);
void MicomClearLog();

// Program side: the device-file operations. Each fails with -1 while its
// device is not open.
int MicomDevOpen(MicomDev dev);  // 0
int MicomIoctl(int code, long arg = 0);
// Command 64: the status block into buf (at least 5 bytes used); 212 when
// a fresh block was there, else 0.
int MicomReadStatusBlock(uint8_t* buf, size_t len);
int MicomWrite(MicomDev dev, const uint8_t* bytes, size_t len);  // bytes written
int PrtScreenIoctl(int code);
// The asynchronous notification (the SIGIO of the board), raised after a
// print-screen key and, with automatic status on, after a printer status
// change. nullptr: none.
void MicomSetNotify(void (*handler)(int));

// The controller's version text as it last reported it (its report of
// scan code 0xE7, which the key input hands here); all zero until a report
// has come. MicomReset forgets it.
inline constexpr size_t kMicomVersionLen = 100;
void PutMicomVersion(const uint8_t* data, size_t len);
void GetMicomVersion(uint8_t out[kMicomVersionLen]);

// Window side: the inputs of the controller.
void MicomSetDrawerClosed(int drawer, bool closed);  // drawer 1..3
void MicomSetPrinterStatus(uint8_t receipt, uint8_t journal);
void MicomSetModeLock(uint8_t scan);
void MicomSetStatusValue(uint8_t value);

// Called after something a window showing the board's hardware draws has
// changed: a drawer sensor, the mode lock, the text a customer display shows
// (MicomShownChanged). It runs on the thread that made the change and must
// not block. nullptr: none.
void MicomSetShownNotify(void (*handler)());
// Calls that handler (the customer displays report their changes through it).
void MicomShownChanged();
void PrtScreenPress(int code);
