// The report display: the lines a report run writes to the screen, a page
// at a time for the reports that page, with PRINT, SAVE (SD), SAVE (USB)
// and CLOSE. Closing a Z report shown on the screen is where it resets the
// totals it covered; closing the X time keeping report takes back the
// clock-outs its run made.
//
// Use: set func_idx to the report number; construct (it registers itself as
// pxRptDsp and its list as pxRptDspBox); run the report with the job's
// display flag set (its lines come through the bridge's AddReportLine, its
// page buttons through XzRptSetEnable); exec(): 0, or -1 when the Z reset
// was refused; destroy. GUI thread only.
#pragma once
#include <QDialog>
#include <cstdint>

#include "entry/macro_hold.h"

class QButtonGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

class XzRptDsp : public EntryDialog {
  Q_OBJECT

 public:
  explicit XzRptDsp(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                    Qt::WindowFlags flags = {});
  ~XzRptDsp() override;

  // One report line: a leading expanded (0x0E) or red (0x13) mark is not shown.
  void XzRptPrintLine(const char* line);
  // The page buttons: NEXT, and PREV too unless onlyNext.
  void XzRptBtnEnable(int onlyNext);

 public slots:
  virtual void XzRptDspPrint_clicked();
  virtual void XzRptDspClose_clicked();
  // 1: the journal's fill ("EJ LEFT LINES"); any other value does nothing.
  virtual void SetEjLeftLines(unsigned char on);
  virtual void XzRptDspBox_destroyed(QObject* box);
  virtual void buttonGroup_clicked(int id);
  virtual void XzRptDspNext_clicked();
  virtual void XzRptDspPrev_clicked();
  virtual void XzRptDspSave_clicked();
  virtual void XzRptDspSaveUSB_clicked();
  virtual void XzRptDsp_SendEJ_button_clicked();
  virtual void buttonGroup3_clicked(int id);
  virtual void languageChange();

 protected:
  virtual void init();
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SaveDone(int rc);

  QFrame* frame4_ = nullptr;
  QListWidget* box_ = nullptr;
  QButtonGroup* buttonGroup_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* saveUsb_ = nullptr;
  QPushButton* close_ = nullptr;
  QFrame* pageGroup_ = nullptr;
  QPushButton* prev_ = nullptr;
  QPushButton* next_ = nullptr;
  QLabel* ejLabel_ = nullptr;
  QLineEdit* ejLeft_ = nullptr;
  QFrame* pastGroup_ = nullptr;
  QButtonGroup* buttonGroup3_ = nullptr;
  QRadioButton* past_ = nullptr;
  QRadioButton* recent_ = nullptr;
  QPushButton* sendEj_ = nullptr;

  uint8_t printed_ = 0;
  int report_ = 0;
  bool closing_ = false;
};

// The display of the report now running and its list; null when none.
extern XzRptDsp* pxRptDsp;
extern QListWidget* pxRptDspBox;
// Set by PRINT; read and cleared by CLOSE.
extern uint8_t ubStrRptPrinted;
