// The board's hardware on a desktop: a window of its own beside the
// terminal's screen that draws
//   - the programmed physical keyboard (each position with the caption of
//     the function, PLU or macro it holds at the terminal's keyboard level)
//     and the mode lock; a click presses the key or turns the lock, read by
//     the key scan as the board's keys are;
//   - the paper of the internal receipt and journal printers as it prints
//     (the paper files followed as they grow, cuts shown as a separator,
//     the last line in view);
//   - the controller's cash drawers, open or closed (a click pushes an open
//     drawer shut; while the window lives, an opened drawer stays open until
//     then), and the rear and pole display texts.
// It never takes the keyboard focus: typing stays with the terminal's
// window. While it is open it keeps taking clicks when a modal box of the
// terminal stands (the board's keys, lock and drawers are not the screen's).
// It reads what it shows when something changes (a key or a click, the
// controller's drawers and lock, a display, the paper files, the programmed
// data), never on a timer while nothing happens. The window is a stand-in
// only; nothing in the terminal depends on it.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

class QButtonGroup;
class QFileSystemWatcher;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// Whether the program opens the window: the setting desktop.hardware_window
// (default 1; 0 turns it off).
bool HardwareWindowWanted();

class HardwareWindow : public QWidget {
  Q_OBJECT

 public:
  // The line that stands for a cut of the paper.
  static constexpr const char* kCutLine = "=== CUT ===";
  // What the paper view shows in its place.
  static const QString& CutSeparator();

  explicit HardwareWindow(QWidget* parent = nullptr);
  ~HardwareWindow() override;

  // Reads everything again now: keyboard captions, paper, drawers, displays.
  void Refresh();

  // Places the window beside the terminal's window `terminal` on the
  // available area of its screen, shows it and leaves the keyboard with the
  // terminal's window: to its right when it fits there, else below it. The
  // keys' captions shrink with the window down to a least font; a caption
  // line that is too wide for its key even so breaks in two, and where the
  // window would not fit beside with each line whole (a screen narrower than
  // about 1600 pixels), its least keys are made narrower and taller so that
  // it does. When not even that leaves room enough, it opens at its least
  // size in the area's bottom right corner, over part of the terminal's
  // window.
  void ShowBeside(QWidget* terminal);

  // The keyboard's size as drawn.
  int KeyboardRows() const { return rows_; }
  int KeyboardColumns() const { return cols_; }

 private:
  struct Paper {
    int port = 0;
    std::string path;
    QPlainTextEdit* view = nullptr;
    qint64 offset = 0;       // bytes of the file taken so far
    QByteArray partial;      // the start of a line not ended yet
    bool any_line = false;   // the view holds a line
  };

  void BuildKeyboard();
  void UpdateKeyboard(bool force);
  void UpdateModeLock();
  void UpdatePaper(Paper& p);
  void UpdatePapers();
  void UpdateDrawers();
  void UpdateDisplays();
  void WatchPaper();
  void Tick();
  // Something the window shows may be changing (a key, a click, a drawer,
  // a display, programmed data): it is read again at once and then every
  // tick until the changes have been over for a while.
  void Busy();
  void FitCaptions();
  // The most lines a caption as programmed has.
  int CaptionLines() const;
  // Sets the keys' least size: for 0, each caption line whole at the least
  // font; else narrower keys, their captions' lines too wide for them
  // broken in two, on at most `lines` lines (from CaptionLines to twice
  // that).
  void SetKeyLines(int lines);
  void FitPaperFont();
  bool eventFilter(QObject* watched, QEvent* event) override;

  // What the other threads call: Busy, posted to the window's thread.
  static void Changed();

  class TerminalModality;

  QWidget* keyboard_ = nullptr;
  QGridLayout* keys_layout_ = nullptr;
  std::vector<QPushButton*> keys_;  // position p at index p - 1
  QStringList captions_;            // each key's caption as programmed, before it is broken to the key
  int key_lines_ = 0;               // the lines a key may take, see SetKeyLines
  int rows_ = 0, cols_ = 0;
  QByteArray key_signature_;        // the level and its map as last drawn
  uint32_t drawn_writes_ = 0;       // programmed-data writes seen when the captions were drawn
  int caption_px_ = 0;              // pixel size of the captions' font
  int paper_px_ = 0;                // pixel size of the paper's font
  qint64 quiet_at_ = 0;             // when the ticks stop (ms of the monotonic clock)
  QLabel* level_ = nullptr;
  QButtonGroup* lock_ = nullptr;
  Paper papers_[2];
  QPushButton* drawers_[3] = {};
  QLabel* rear_[2] = {};
  QLabel* pole_[2] = {};
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* timer_ = nullptr;
  TerminalModality* modality_ = nullptr;
};
