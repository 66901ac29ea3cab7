// The PLU search by descriptor: the PLUs whose descriptor holds a typed
// text, 15 a page in code order, in all groups, one group or no group; the
// row confirmed with OK gives the code back.
//
// Use: Search_Plu_Desc(code), or construct, exec() and, when accepted,
// Search_PLU2(code). GUI thread only; one search at a time (the search
// state is kept at file scope).
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

class SearchDescDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kRowsPerPage = 15;

  explicit SearchDescDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                         Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~SearchDescDlg() override;

  // Runs the search modally: 0 with the chosen PLU's 9-byte packed-BCD code
  // in `code`, -302 when it was left without a choice.
  static int Search_Plu_Desc(uint8_t code[9]);

 public slots:
  virtual int Check_Group(unsigned char group, short filter);
  virtual void SearDesc_win_create();
  virtual void inputbutton_clicked();
  virtual void Search_PLU();
  virtual void checkbox_activated(int state);
  virtual void Search_PLU2(unsigned char* code);
  virtual void select_group();
  virtual void listbox_selectid();
  virtual void page_up();
  virtual void page_down();
  virtual void okbutton_clicked();
  virtual void cancelbutton_clicked();
  virtual void languageChange();

 private:
  void init();
  void NewSearch();
  QString GroupName(int group) const;

  QLabel* titlelabel = nullptr;
  QGroupBox* searchgroup = nullptr;
  QLabel* desclabel = nullptr;
  QPushButton* inputbutton = nullptr;
  QCheckBox* allgroupchkbox = nullptr;
  QPushButton* selectgrpbutton = nullptr;
  QGroupBox* resultgroup = nullptr;
  QLabel* columnlabel[4] = {};
  QListWidget* resultlistbox = nullptr;
  QGroupBox* okcancelgroup = nullptr;
  QPushButton* upbutton = nullptr;
  QPushButton* downbutton = nullptr;
  QPushButton* okbutton = nullptr;
  QPushButton* closebutton = nullptr;
};
