// The small list window with PREV, NEXT, OPEN and CLOSE that serves two
// lists, chosen with SetMode right after construction:
//   0 check list: the caller hands over a heading and one page of lines
//     (PutChkLists or InsertLine); exec() answers the chosen line 1..7,
//     88888 for NEXT, 99999 for PREV, -1 for CLOSE, and the caller builds
//     a new dialog for another page;
//   1 delivery list: the dialog lists the delivery accounts itself, seven a
//     page with the state of each account's delivery check, filtered by
//     BOTH / OPEN ONLY / CLOSED ONLY, pages by itself, and answers the
//     chosen account's record position + 1, or -1 for CLOSE.
// OPEN without an entry chosen shows -195 and the dialog stays. GUI thread only.
#pragma once
#include <QDialog>
#include <array>
#include <cstdint>
#include <vector>

#include "entry/macro_hold.h"

class QButtonGroup;
class QKeyEvent;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

class ListCheck : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kNext = 88888, kPrev = 99999;
  static constexpr int kLineLen = 60;  // stride of a check-list line
  static constexpr int kPageLines = 7;

  explicit ListCheck(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                     Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~ListCheck() override;

  // 0 check list, 1 delivery list (shows the filter row on BOTH and draws the first page).
  void SetMode(int mode);
  // Delivery list only: 0 the first or next page, 1 the previous one.
  void DrawDeliveryLists(int direction);
  // Appends one line (engine text).
  void InsertLine(const char* text);

 public slots:
  virtual void ListCheckPrev_clicked();
  virtual void ListCheckNext_clicked();
  virtual void ListCheckOpen_clicked();
  virtual void ListCheckClose_clicked();
  // Check list: the heading and every line whose first byte is not 0 (null lines are skipped).
  virtual void PutChkLists(const char* heading, const char* const lines[kPageLines]);
  virtual void ListCheckButtonGrp_clicked(int id);
  virtual void ListCheckBtnGrp_clicked(int id);

 protected:
  virtual void languageChange();
  virtual void init();
  void keyPressEvent(QKeyEvent* event) override;
  // Closed any other way it answers as CLOSE.
  void reject() override;

 private:
  void End(int result);
  void ResetPaging();

  QListWidget* view_ = nullptr;
  QWidget* buttons_ = nullptr;
  QButtonGroup* buttonGrp_ = nullptr;
  QPushButton* prev_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* search_ = nullptr;
  QWidget* filterRow_ = nullptr;
  QButtonGroup* filterGrp_ = nullptr;
  std::array<QRadioButton*, 3> radios_{};

  uint8_t mode_ = 0;
  uint8_t filter_ = 0;
  std::array<uint16_t, kPageLines> pageRec_{};  // record position + 1 of each account line shown
  uint16_t pageIdx_ = 0;
  std::vector<uint16_t> pageStart_;  // record position where each page starts
};
