// Two service forms of the bridge: DspInfo, the paged list of which
// programming areas came back from a removable medium (ShowDspInfo), and
// ProgressForm, the download of the selected stored images into a printer's
// image memory with a progress bar (CreateProgress). Both modal, GUI thread
// only, destroyed by the function that opened them.
#pragma once
#include <QDialog>
#include <cstdint>

#include "devices/bitmap.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

// Areas of a programming restore, by record file number (0..108): 1..100
// name an area, 66..74 with an empty name; 101..108 have none (null).
inline constexpr int kRestoreAreas = 109;
extern const char* const apubPgmRestore[kRestoreAreas];

class DspInfo : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultSlots = 200;
  static constexpr int kListLines = 21;  // lines of each column
  static constexpr int kLineWidth = 40;

  // Built frameless and modal; `name` is the object name ("DspInfo" when null).
  // The first page is drawn 50 ms after construction.
  explicit DspInfo(QWidget* parent = nullptr, const char* name = nullptr);

  // Copies `length` bytes of results (at most the 800 of the form; whole
  // entries only): one per area, 1 restored, -1 failed, anything else not
  // shown. The title sums up the first 109.
  void CopyResults(const int* results, int length);
  // Draws the page that starts at the next start index; nothing after the last page.
  void RedrawList();

 public slots:
  virtual void DspInfoClose_clicked();
  virtual void DspInfoNext_clicked();
  virtual void DspInfoPrev_clicked();
  void DspInit();

 private:
  void init();

  QFrame* frame_ = nullptr;
  QLabel* title_ = nullptr;
  QListWidget* right_ = nullptr;
  QListWidget* left_ = nullptr;
  QPushButton* prev_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* close_ = nullptr;
  int32_t pageStart_[10] = {};  // entry k: first area of page k + 1
  int32_t results_[kResultSlots] = {};
  int32_t start_ = 0;  // first area of the next page drawn
  int32_t pages_ = 0;  // pages drawn on the way to the one shown
  QTimer* startTimer_ = nullptr;  // draws the first page
};

class ProgressForm : public QDialog {
  Q_OBJECT

 public:
  // Built frameless and modal; `name` is the object name ("ProgressForm" when null).
  explicit ProgressForm(QWidget* parent = nullptr, const char* name = nullptr);

  // The printer port (1..14) the images go to, and the selection: a
  // non-zero byte of the first kBitmapSelection sends the stored image of
  // the same position.
  void SetParameter(unsigned long port, const unsigned char* selection);
  // Image `done` of `total` is being sent.
  void SetProgress(int done, int total);

 public slots:
  // Sends the selected images one after another (an error box ends the
  // download), records them in the port's image table and ends the form with 0.
  virtual void BitmapDownBtn_clicked();

 protected:
  // Escape does not end the form: only the download does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();

  QFrame* frame_ = nullptr;
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* start_ = nullptr;
  uint8_t selection_[kBitmapSelection] = {};
  int32_t port_ = 0;
};
