// The serial customer display: the sale as a list of 20-character item
// lines and a 40-character bottom line, on the first pole-display port
// whose device type is 99. Nothing is sent without such a port, nor for the
// handheld-order context.
#pragma once

struct remote_global;

// Item lines the display holds (letters 0x40 .. 0x40 + kQpdLines - 1).
inline constexpr int kQpdLines = 20;
inline constexpr int kQpdItemWidth = 20;
inline constexpr int kQpdBottomWidth = 40;

// DspQpd modes.
inline constexpr int kQpdOneLine = 0;    // item `index` on sale-list line `line`
inline constexpr int kQpdRedraw = 1;     // the lines after a removed one
inline constexpr int kQpdMnmLine = 3;    // promotion-table item `line` after the last line
inline constexpr int kQpdClearLast = 4;  // blanks the line before the end

// Sends the initialisation (ESC 0x33 ESC 0x40) to the pole-display port,
// whatever its device type.
void QpdInit(remote_global* ctx);

// Writes item lines by `mode` (any other mode: QpdInit). A text line below
// the display's last line goes to the last line, so the newest item stays
// in sight; a blank line beyond it, or any line above the first, is not
// sent.
void DspQpd(remote_global* ctx, int mode, int line, int index);

// Writes the first 40 characters of `text` (blank-padded at its NUL) to the
// bottom line.
void DspQpdBottom(remote_global* ctx, const char* text);
