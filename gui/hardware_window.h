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
// terminal stands (the board's keys, lock and drawers are not the screen's). The window is a stand-in only; nothing in the terminal depends
// on it.
#pragma once
#include <QByteArray>
#include <QString>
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

  class TerminalModality;

  QWidget* keyboard_ = nullptr;
  QGridLayout* keys_layout_ = nullptr;
  std::vector<QPushButton*> keys_;  // position p at index p - 1
  int rows_ = 0, cols_ = 0;
  QByteArray key_signature_;        // the level and its map as last drawn
  int caption_ticks_ = 0;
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
