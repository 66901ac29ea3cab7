// The editor of the 20 self-print barcode label formats (name, height,
// module width, label printer port, feed lines, the texts printed with the
// barcode, justification) and of the default format kept in format 1's
// record. A 585 x 384 window in the middle of the screen; every change is
// written into the format's record at once.
#pragma once
#include <QDialog>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The port selection over all ports of this terminal: a port 1..14, 0 when
// it was closed without a choice. The screen installs it.
void SetPrnBcodePortChooser(std::function<int()> chooser);

class PrnBcode : public QDialog {
  Q_OBJECT

 public:
  PrnBcode(QWidget* parent = nullptr, const char* name = "PrnBcode", bool modal = true,
           Qt::WindowFlags flags = Qt::FramelessWindowHint);

  int format() const { return format_; }

 public slots:
  void PrnBcodeDescBtn_clicked();
  void PrnBcodeCloseBtn_clicked();
  void PrnBcodeHTBtn_clicked();
  void PrnBcodePrtNoBtn_clicked();
  void PrnBcodeWDBtn_clicked();
  void PrnBcodeFeedBtn_clicked();
  void PrnBcodePluNoBtn_clicked();
  void PrnBcodePluPrcBtn_clicked();
  void PrnBcodePluNameBtn_clicked();
  void PrnBcodeJustifyCombo_activated(int index);
  void PrnBcodeDefaultCombo_activated(int index);
  void PrnBcodeNoCombo_activated(int index);
  void languageChange();
  void Redraw();

 private:
  void init();
  // Changes the current format's record through `change` and writes it.
  void Change(const std::function<void(unsigned char* record)>& change);
  // Asks a number of at most `max` with `digits` digits for the byte at `at`.
  void EditByte(const char* title, int at, unsigned max, int digits);
  void Toggle(unsigned char bit);

  int format_ = 0;
  QFrame* form_;
  QLabel* title_;
  QLabel* labels_[11];
  QComboBox* noCombo_;
  QPushButton* descBtn_;
  QPushButton* htBtn_;
  QPushButton* wdBtn_;
  QPushButton* prtNoBtn_;
  QPushButton* feedBtn_;
  QPushButton* pluNoBtn_;
  QPushButton* pluPrcBtn_;
  QPushButton* pluNameBtn_;
  QComboBox* justifyCombo_;
  QComboBox* defaultCombo_;
  QPushButton* close_;
};

// Opens the editor modally over `parent` on format 1.
void RunPrnBcodeEditor(QWidget* parent);
