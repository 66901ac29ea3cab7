// SELECT STORE NAME: the store folders of the backup folder on the SD card
// or USB stick. OPEN takes the folder chosen (or, with none chosen, the
// terminal's own store name) for the backups and restores that follow; NEW
// makes a store folder, DELETE removes one with everything in it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "entry/macro_hold.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class SelectStoreDlg : public EntryDialog {
  Q_OBJECT
 public:
  explicit SelectStoreDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::FramelessWindowHint);

  uint8_t ubMedium = 0;  // 0 SD card, 1 USB stick
  int16_t swChoice = -1;  // chosen row, -1 none

  // Reads the store folders of the medium into the list: 0, or -196 / -208
  // when the medium cannot be mounted or its backup folder opened; then
  // macro playback goes on (the dialog is not shown).
  int ShowStoreName();

 public slots:
  virtual void SelectStore_Opt_Btn_clicked(int id);
  virtual void SelectStore_DspBox_clicked(QListWidgetItem* item);
  virtual void SelectStore_Name_Btn_clicked();
  virtual void languageChange();

 private:
  void init();
  void NewStore();
  void DeleteStore();
  // The folder's name on the medium of a list row.
  std::string FolderOf(int row) const;

  QFrame* frame_;
  QLabel* title_;
  QFrame* optFrame_;
  QPushButton* name_;
  QListWidget* list_;
  QButtonGroup* opt_;
  QPushButton* open_;
  QPushButton* new_;
  QPushButton* delete_;
  QPushButton* close_;
  std::vector<std::string> folders_;  // the medium's names of the rows, in row order
};

// Runs the dialog for the medium: 0 when a store folder was opened, -1
// when closed, or the error (shown) when the medium cannot be read.
int RunSelectStore(int medium);
