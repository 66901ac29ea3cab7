// The register display lines below the sale list (status line and amount
// line after every key), the idle texts of the pole and rear displays, and
// (the training and waste marks of the sale list are in
// engine/sale/print_marks.h).
#pragma once

struct remote_global;

// ShowClosed kinds.
inline constexpr int kClosedText = 0, kClosedZero = 1, kClosedEmployee = 2;

// Status line (register line 2): "K" and the keyboard level, "P" and the
// price level, the receipt status, "REG" and the register number. Amount
// line (register line 1): the sale total, the tender in progress and the
// change or amount due; the notification line, the pole display and the
// customer display's bottom line follow it. Nothing while the display-hold
// flag is set. The error of a failed tax computation, else 0.
// While the sale just closed by a tender is not followed by the next one,
// the amount line keeps its total, tender and change (none after an exact
// tender), and the notification line its total and change.
int ShowBottomLine(remote_global* ctx);
// A closed sale's tender is held for the display: the sale is finished by a
// tender, its tender print block is ready, and no sale has started since.
bool TenderHeld(remote_global* ctx);

// Idle texts: the first mode name centred, "CLOSED" right-justified.
void ShowDefaultDsp(remote_global* ctx);
// The main window's mode, then on the pole: kClosedText "CLOSED",
// kClosedZero a zero amount, kClosedEmployee the signed-on employee's name.
void ShowClosed(remote_global* ctx, int kind);
