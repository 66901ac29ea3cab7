// Keyboard and display controller stand-in: the scan codes it reports (keys,
// mode-lock positions, card tracks, Dallas keys), each with its data bytes.
// The window's keyboard and mode keys (or a test) push them; the engine's
// key scan reads one per pass.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr size_t kMicomDataLen = 148;

void MicomPushScan(uint8_t code, const uint8_t* data = nullptr, size_t len = 0);
// One scan code with its data; false when none is waiting.
bool MicomReadScan(uint8_t* code, uint8_t data[kMicomDataLen]);
void MicomClear();
// Whether a scan code waits to be read.
bool MicomScanWaiting();
// Called after each scan code pushed, on the thread that pushed it (nullptr:
// none), so that a reader can wait for scans instead of polling for them.
void MicomSetScanNotify(void (*handler)());
// Calls that handler for an input of the key scan that is not a scan code
// (a message-queue entry filed directly).
void MicomWakeScan();
