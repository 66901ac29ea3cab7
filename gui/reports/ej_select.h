// The journal report's line selection: which kinds of journal lines the
// electronic journal report lists. OK builds Shell().EjPrint() from the boxes as they
// are shown and closes with 0; CANCEL closes with -1 and keeps the mask.
#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

#include "entry/macro_hold.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QPushButton;

class XzRptEJSelect : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kBoxes = 16, kKinds = 14;

  explicit XzRptEJSelect(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                         Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  // Lets macro playback go on however the dialog ended.
  ~XzRptEJSelect() override;

  std::array<uint8_t, kBoxes> flags{};  // flag i: box i + 1 checked

 public slots:
  virtual void EJSelectCancel_clicked();
  virtual void EJSelectOK_clicked();
  virtual void EJSelect_clicked(int box);  // 0-based box
  virtual void EJSelectAll_clicked();
  virtual void languageChange();
  virtual void init();

 private:
  QFrame* frame_ = nullptr;
  QCheckBox* all_ = nullptr;
  std::array<QCheckBox*, kBoxes> boxes_{};
  QButtonGroup* left_ = nullptr;
  QButtonGroup* right_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Runs the selection modally over `parent`: 0 with Shell().EjPrint() set, -1 when
// cancelled.
int RunEJSelect(QWidget* parent);
