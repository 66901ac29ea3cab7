// The report selection of one report group: the group's reports as
// buttons, X or Z as the mode lock stands, the report level 1 to 5, the
// network scope ("IRC") and, for the PLU reports, PLU CHANGE. A touch on a
// report asks its password and parameters, runs it onto the report display
// and shows the display until it is closed.
//
// Use: set func_idx to the group (0..9); construct; set pxRptSel; exec();
// clear pxRptSel; destroy (RunReportSelection does all of it). GUI thread only.
#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

#include "entry/macro_hold.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

// One report group of the report page: its title and up to 11 reports.
struct rpt_menu_entry {
  const char* text;  // "\n" breaks the caption
  uint16_t report;
};
struct rpt_menu_group {
  const char* title;
  std::array<rpt_menu_entry, 11> entries;
  uint32_t count;
};
inline constexpr int kRptGroups = 11;
extern const rpt_menu_group axRptMain[kRptGroups];

class XzRptSel : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kButtons = 11, kCloseId = 11;

  explicit XzRptSel(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                    Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~XzRptSel() override;

  // The checks and prompts before a run: the report number, or a negative
  // code (every message already shown; a cancelled prompt shows none).
  int XzRptPreProc(int id);
  // Disables the reports without a Z form under Z, enables them under X.
  void DoSetXZRpt(int xz);
  // The X/Z chosen: 0 X, 1 Z.
  int GetRptXz() const;

 public slots:
  virtual int ResetSlipLine(int);
  virtual void XzRptSel_destroyed(QObject*);
  virtual void XZRptLevelGroup_clicked(int);
  virtual void XZRptXZGroup_clicked(int);
  virtual void XZRptIRCGroup_clicked(int);
  virtual void XZReportGroup_clicked(int id);
  virtual void languageChange();

 protected:
  virtual void init();
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const rpt_menu_group& Group() const;
  int Level() const;
  int Network() const;
  // The enable rules of the level and the network scope, then DoSetXZRpt.
  void ApplyLevel();
  int Parameters(int report);
  void Run(int report);

  QFrame* frame_ = nullptr;
  QGroupBox* top_ = nullptr;
  QGroupBox* xzBox_ = nullptr;
  QLabel* xzLabel_ = nullptr;
  QButtonGroup* xz_ = nullptr;
  QRadioButton* x_ = nullptr;
  QRadioButton* z_ = nullptr;
  QGroupBox* levelBox_ = nullptr;
  QButtonGroup* level_ = nullptr;
  QGroupBox* levelSubBox_ = nullptr;
  QButtonGroup* levelSub_ = nullptr;
  QGroupBox* ircBox_ = nullptr;
  QCheckBox* irc_ = nullptr;
  QGroupBox* pluChgBox_ = nullptr;
  QCheckBox* pluChg_ = nullptr;
  QGroupBox* reportBox_ = nullptr;
  QButtonGroup* reports_ = nullptr;
  std::array<QPushButton*, kButtons> buttons_{};
  QPushButton* close_ = nullptr;
  int group_ = 0;
};

// The selection dialog now open; null when none.
extern XzRptSel* pxRptSel;

// Opens the selection of report group `group` (0..9) over the main window.
void RunReportSelection(int group);

