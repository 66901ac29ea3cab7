// The product mix items (mode 70: ten items a page, each with its
// descriptor, pieces per unit and unit descriptor) and the promotion tables
// (mode 87: one table at a time, its header and its list of PLU codes with
// quantities, ten a page). Every confirmed change is written into the record
// file at once, on this terminal only.
#pragma once
#include <QDialog>
#include <cstdint>
#include <vector>

#include "entry/macro_hold.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

inline constexpr int kMnMModePmix = 70, kMnMModePromotion = 87;

class P_MnMDlg : public EntryDialog {
  Q_OBJECT

 public:
  P_MnMDlg(QWidget* parent = nullptr, const char* name = "P_MnMDlg", bool modal = true,
           Qt::WindowFlags flags = Qt::FramelessWindowHint);

  void setMode(int mode) { mode_ = mode; }
  void setTable(int table) { table_ = table; }
  int mode() const { return mode_; }
  int page() const { return page_; }
  int table() const { return table_; }
  int rows() const { return rows_; }
  // Draws page `page` of the mode; in mode 87 of promotion table `table` (0-based).
  void MnM_win_create(int mode, int page, int table);

 public slots:
  void MnM_Dsc_Btn_clicked(int row);
  void MnM_Lvl_Btn_clicked(int row);
  void MnM_Prc_Btn_clicked(int row);
  void MnM_PageUp_clicked();
  void MnM_PageDn_clicked();
  void MnM_Close_clicked();
  void PromotionNumBtn_clicked();
  void PromotionDescBtn_clicked();
  void PromotionDiscBtn_clicked();
  void PromotionQtyBtn_clicked();
  void PromotionTypeCombo_activated(int index);
  void languageChange();
  // Any other way out (the window closed by the system) leaves like CLOSE.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  void DrawPromotion();
  void DrawPmix();
  void DrawPromotionRow(int row);
  void ShowList(bool shown);
  void CaptionPageButtons();
  bool WriteTable();
  bool WritePmix(int index);
  void HeaderChanged();
  // The record of product mix item `index` into pmix_; false when there is none.
  bool ReadPmix(int index);
  int Index(int row) const { return page_ * 10 + row; }

  int mode_ = 0;
  int page_ = 0;
  int rows_ = 0;
  int table_ = 0;
  bool closed_ = false;
  bool table_read_ = false;
  uint8_t pmix_[20] = {};
  std::vector<uint8_t> table_rec_;  // the whole promotion table as last drawn

  QFrame* form_;
  QLabel* title_;
  QFrame* header_;
  QLabel* numLbl_;
  QLabel* descLbl_;
  QLabel* discLbl_;
  QLabel* qtyLbl_;
  QLabel* typeLbl_;
  QPushButton* numBtn_;
  QPushButton* descBtn_;
  QPushButton* discBtn_;
  QPushButton* qtyBtn_;
  QComboBox* typeCombo_;
  QFrame* list_;
  QLabel* headings_[4];
  QLabel* numbers_[10];
  QPushButton* dsc_[10];
  QPushButton* lvl_[10];
  QPushButton* prc_[10];
  QPushButton* pageUp_;
  QPushButton* pageDn_;
  QPushButton* close_;
};

// Opens the editor in `mode` on promotion table `table` (0-based) modally
// over `parent`, as the program menu and the PLU editor do.
void RunMnMEditor(QWidget* parent, int mode, int table);
