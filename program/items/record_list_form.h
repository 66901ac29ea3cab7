// Pieces the item table editors share: the full-screen form with its title
// bar, touch buttons, the captions of the page keys, paging that wraps, and
// the packed-BCD fields their number entries read and write.
#pragma once
#include <QString>
#include <cstdint>
#include <string>

class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

inline constexpr int kItemHwKeyBase = 1000;  // a key of the terminal's keyboard: 1000 + function code
inline constexpr int kItemDoneKey = kItemHwKeyBase + 37, kItemPageDownKey = kItemHwKeyBase + 95, kItemPageUpKey = kItemHwKeyBase + 96;
inline constexpr int kItemErrRange = -51;         // "RANGE OVER"
inline constexpr int kItemErrNotAllocated = -86;  // "MEMORY NOT ALLOCATED"

// The dialog as a frameless 800 x 480 form in the programming colours with
// its title bar across the top; the form is the parent of the widgets.
QFrame* MakeItemForm(QDialog* dialog, const char* name);
QLabel* MakeItemTitle(QFrame* form, const char* name);
// A touch button: no focus, never the default button.
QPushButton* MakeTouchButton(QWidget* parent, const char* name, int x, int y, int w, int h);
QLabel* MakeCaption(QWidget* parent, const char* name, int x, int y, int w, int h);

// The error box of `code` on the terminal's own context.
void ShowItemError(int code);


// The page after a step of -1 or +1 among pages 0..last, wrapping round.
int WrapPage(int page, int last, int step);
// Digits of an allocated count ("%02d" for 25, "%03d" for 250).
int CountDigits(unsigned count);

// The `digits` packed-BCD digits ending a field of (digits + 1) / 2 bytes
// as text with leading zeros.
std::string BcdText(const uint8_t* field, int digits);
// The same without leading zeros ("0" for zero).
std::string BcdValueText(const uint8_t* field, int digits);
// A number entry's text with `decimals` implied decimals: with a point its
// fraction is padded (more decimals than that are refused), without one the
// digits count in the last decimal. False when it is no number or does not
// fit `digits` digits.
bool ParseEntry(const char* text, int decimals, int digits, uint64_t* value);
// Writes `value` as packed BCD into `bytes` bytes, right-aligned.
void PutBcd(uint64_t value, uint8_t* field, int bytes);
// A number entry and its value: the title, the text shown first, the
// limits (0: none), the digits and decimals it takes, a scanned code taken.
struct NumberAsk {
  const char* title;
  std::string initial;
  uint32_t min = 0, max = 0;
  int digits = 0;
  int decimals = 0;
  bool scan = false;
};
// True with the value when the entry is confirmed with a value that fits;
// one that does not (more decimals or digits, outside the limits) is shown
// as -51 and, like a cancel, answers false.
bool AskNumber(const NumberAsk& ask, uint64_t* value);
// A text entry of `length` characters over the field of that many bytes,
// which shows first; the confirmed text replaces it, NUL-padded. False
// when cancelled.
bool AskText(const char* title, uint8_t* field, int length);
// Writes records from `data` (`bytes` bytes); a failure is shown. True when stored.
bool WriteRecords(int file, int first, int count, const void* data, size_t bytes);

// A value of `digits` digits with `decimals` decimals as a button shows it.
QString NumberCaption(const uint8_t* field, int digits, int decimals);
// Engine text of at most `width` bytes, cut at its first NUL, as a caption.
QString FieldCaption(const void* text, int width);
