// What the item table editors share: their base, the frameless 800 x 480
// form with its background and title bar, the fonts, the captions of the
// page keys, the packed-BCD digit fields of their records and the error box
// under a title of their own.
#pragma once
#include "entry/macro_hold.h"
#include <QFont>
#include <QString>
#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class QWidget;

// The base of the item table editors: macro playback is held off from its
// making until it is left, whichever way that is (its CLOSE, DONE, Escape
// or the window system closing it).
class ItemEditor : public EntryDialog {
 public:
  explicit ItemEditor(QWidget* parent);
  // Closed by the window system: left without anything more stored.
  void reject() override;

 protected:
  bool closed() const { return closed_; }
  // Closes the editor (once); the base releases the hold-off.
  void Leave();

  // The entry dialogs and boxes an editor opens let macro playback go again
  // when they close; the editor, still open under them, holds it again once
  // the handler that made this is done.
  class KeepMacroHeld {
   public:
    explicit KeepMacroHeld(ItemEditor* editor) : editor_(editor) {}
    ~KeepMacroHeld() { editor_->HoldMacros(); }
    KeepMacroHeld(const KeepMacroHeld&) = delete;
    KeepMacroHeld& operator=(const KeepMacroHeld&) = delete;

   private:
    ItemEditor* editor_;
  };

 private:
  bool closed_ = false;
};

namespace itemscreen {

// The keys the editors take besides Escape, Page Up and Page Down: the
// terminal's DONE, PAGE UP and PAGE DOWN (1000 + function code).
inline constexpr int kDoneKey = 1037;
inline constexpr int kPageUpKey = 1096;
inline constexpr int kPageDownKey = 1095;
inline constexpr int kPageUpCode = 96;
inline constexpr int kPageDownCode = 95;

QFont Mono(int points);

// Makes `dialog` a modal, frameless form over the whole screen with the
// editors' background, and answers its title bar (800 x 35, 18 points).
QLabel* MakeScreen(QDialog* dialog, const char* name, const char* caption);

// A button of `parent` named `name` at x, y, width, height.
QPushButton* MakeButton(QWidget* parent, const QString& name, int x, int y, int width, int height);

// What a key does in the editors: DONE and Escape close, the terminal's
// PAGE UP and PAGE DOWN and the keys Page Up and Page Down page; every
// other key does nothing.
enum class KeyAct { kNone, kClose, kPageUp, kPageDown };
KeyAct KeyAction(int key);


// Engine text of at most `width` bytes, up to its first NUL, as a button
// caption.
QString FieldText(const uint8_t* text, int width);

// The last `digits` nibbles of a packed-BCD field of (digits + 1) / 2 bytes
// as a digit text, leading zeros kept.
std::string BcdDigits(const uint8_t* field, int digits);
// Writes a digit text right-aligned into such a field, the unused nibbles
// zero. False, with the field unchanged, when the text is no number or
// does not fit.
bool PutBcdDigits(uint8_t* field, int digits, const char* text);

// The error box of `code` under `title` (the text is the programmed text of
// the code).
void ShowErrorTitled(const char* title, int code);

}  // namespace itemscreen
