// Openers of the hardware test screens: the hardware test menu, the system
// menu, the report page and the bridge reach each test through these. Each
// runs its dialog modally over `parent` and returns when it is closed. GUI
// thread only.
#pragma once

class QWidget;

namespace hwtest {

// Drawer test.
void RunDrawerTest(QWidget* parent);
// Clock setting.
void RunRtcSet(QWidget* parent);
// SRAM test.
void RunRamTest(QWidget* parent);
// Printer test.
void RunPrinterTest(QWidget* parent);
// Card reader test.
void RunCardReaderTest(QWidget* parent);
// Dallas key test.
void RunDallasTest(QWidget* parent);
// Version screen.
void RunVersion(QWidget* parent);
// Network ping test.
void RunPingTest(QWidget* parent);
// Removable medium test; `mediumCode` 0x63 is the SD card, 0x62 the USB stick.
void RunMediaTest(QWidget* parent, int mediumCode);
// Touch test.
void RunTouchTest(QWidget* parent);
// Keyboard test of keyboard type `keyboardType` (0: 160 keys, 1: 90 keys;
// any other type does nothing).
void RunKeyboardTest(QWidget* parent, int keyboardType);
// Application update or application backup, by the operator's choice.
void RunAppUpdate(QWidget* parent);

}  // namespace hwtest
