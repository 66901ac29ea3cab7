// The ingredient editor: ten ingredients a page, each with its descriptor
// and its cost (three decimals); every confirmed change is written at once.
#pragma once
#include <QDialog>

#include "entry/macro_hold.h"

class QFrame;
class QLabel;
class QPushButton;

class P_IngredDlg : public EntryDialog {
  Q_OBJECT

 public:
  P_IngredDlg(QWidget* parent = nullptr, const char* name = "P_IngredDlg", bool modal = true,
              Qt::WindowFlags flags = Qt::FramelessWindowHint);

  int page() const { return page_; }

 public slots:
  void Ingred_win_create(int page);
  void Ingred_Dsc_Btn_clicked(int row);
  void Ingred_Cost_Btn_clicked(int row);
  void Ingred_PageUp_clicked();
  void Ingred_PageDn_clicked();
  void Ingred_Close_clicked();
  void languageChange();
  // Any other way out (the window closed by the system) leaves like CLOSE.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  int Count() const;
  // Reads record `record` into ingred_; false when it is not allocated.
  bool Read(int record);
  bool Write(int record);

  int page_ = 0;
  bool closed_ = false;
  unsigned char ingred_[16] = {};
  QFrame* form_;
  QLabel* title_;
  QLabel* headings_[3];
  QLabel* numbers_[10];
  QPushButton* dsc_[10];
  QPushButton* cost_[10];
  QPushButton* pageUp_;
  QPushButton* pageDn_;
  QPushButton* close_;
};

// Opens the editor modally over `parent` on its first page.
void RunIngredEditor(QWidget* parent);
