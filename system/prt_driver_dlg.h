// The printer driver dialog: the START and CANCEL byte strings of the 11
// printer commands of each printer type, each edited on the hexadecimal
// keypad and stored in PRT_DRIVER as soon as it is confirmed.
#pragma once
#include "entry/macro_hold.h"

class QButtonGroup;
class QLabel;
class QPushButton;

class S_PrnDrvSelDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kTypesPerPage = 8;
  static constexpr int kLastPage = 2;

  explicit S_PrnDrvSelDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                          Qt::WindowFlags flags = Qt::FramelessWindowHint);

  // The printer type whose strings are shown.
  int selectedType() const { return page_ * kTypesPerPage + button_; }

 public slots:
  virtual void S_PrnDrvSel_Type_buttonGroup_clicked(int button);
  virtual void S_PrnDrvSel_TypeUpDn_buttonGroup_clicked(int button);
  virtual void S_PrnDrvSel_Initialize_Start_button_clicked();
  virtual void S_PrnDrvSel_Initialize_Cancel_button_clicked();
  virtual void S_PrnDrvSel_Compressed_Start_button_clicked();
  virtual void S_PrnDrvSel_Compressed_Cancel_button_clicked();
  virtual void S_PrnDrvSel_RedRev_Start_button_clicked();
  virtual void S_PrnDrvSel_RedRev_Cancel_button_clicked();
  virtual void S_PrnDrvSel_Expanded_Start_button_clicked();
  virtual void S_PrnDrvSel_Expanded_Cancel_button_clicked();
  virtual void S_PrnDrvSel_Bold_Start_button_clicked();
  virtual void S_PrnDrvSel_Bold_Cancel_button_clicked();
  virtual void S_PrnDrvSel_Underline_Start_button_clicked();
  virtual void S_PrnDrvSel_Underline_Cancel_button_clicked();
  virtual void S_PrnDrvSel_LongFeed_Start_button_clicked();
  virtual void S_PrnDrvSel_LongFeed_Cancel_button_clicked();
  virtual void S_PrnDrvSel_FullCut_Start_button_clicked();
  virtual void S_PrnDrvSel_FullCut_Cancel_button_clicked();
  virtual void S_PrnDrvSel_PartCut_Start_button_clicked();
  virtual void S_PrnDrvSel_PartCut_Cancel_button_clicked();
  virtual void S_PrnDrvSel_Standard_Start_button_clicked();
  virtual void S_PrnDrvSel_Standard_Cancel_button_clicked();
  virtual void S_PrnDrvSel_Logo_Start_button_clicked();
  virtual void S_PrnDrvSel_Logo_Cancel_button_clicked();
  virtual void S_PrnDrvSel_Yes_button_clicked();
  virtual void languageChange();

 private:
  static constexpr int kCommands = 11;

  void init();
  void DoPrinterDescDisplay();
  void DoPrinterCmdDisplay();
  // Edits one string (which 0 START, 1 CANCEL) of a command of the selected type.
  void EditCommand(int command, int which);

  QLabel* title_;
  QLabel* typeTitle_;
  QLabel* startTitle_;
  QLabel* endTitle_;
  QButtonGroup* types_;
  QButtonGroup* upDn_;
  QPushButton* typeBtn_[kTypesPerPage];
  QPushButton* up_;
  QPushButton* down_;
  QLabel* cmdLabel_[kCommands];
  QPushButton* cmdBtn_[kCommands][2];
  QPushButton* yes_;
  int page_ = 0;
  int button_ = 0;
};
