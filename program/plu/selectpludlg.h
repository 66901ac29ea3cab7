// The PLU picker of the program menu's PLU functions: a PLU chosen by its
// touch key, a typed or scanned code, a PLU key of the physical keyboard or
// the descriptor search, then handed to the dialog of the function on top of
// the menu-code stack (30 the record editor, a code without a PLU created
// first; 32 delete; 35 stock; 36 minimum stock). It stays open for the next
// PLU until CLOSE, CANCEL, DONE or Escape.
//
// Use: construct (parent, no name, modal, frameless); set callerValue (1 for
// PLU ADD & CHANGE, the stock command 1..3 for PLU STOCK); exec(); destroy.
// Closing pops a top menu code of 32, 35 or 36. GUI thread only.
#pragma once
#include "entry/macro_hold.h"
#include <QTimer>
#include <cstdint>
#include <string>

#include "program/plu/plu_code.h"
#include "store/func_list.h"
#include "store/plu.h"

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The PLU found by the last look-up of the picker.
extern price_plu_main p_SubPlu;

class SelectPluDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr uint16_t kMainScreen = 300;
  static constexpr uint16_t kMenuAddChange = 30, kMenuDelete = 32, kMenuStock = 35, kMenuMinStock = 36;

  explicit SelectPluDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                        Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~SelectPluDlg() override;

  uint16_t callerValue = 0;
  uint16_t currentScreen = kMainScreen;  // 300 MAIN, v = SCREEN v + 1
  std::string lastEntry;

  // The code keyed so far, as the entry display shows it.
  QString EntryText() const;

 public slots:
  virtual void SelectPlu_win_create();
  virtual void SelectPlu_ScanPlu(unsigned char direction);
  virtual void SetSelectPlu_Label(unsigned char mode, short code);
  virtual void SelectPlu_DoModKey(short code);
  virtual void SelectPlu_Item_clicked(int key);
  virtual void SelectPlu_Btn_List_clicked();
  virtual void SelectPlu_Num_clicked(int id);
  virtual void SelectPlu_PageUp_clicked();
  virtual void SelectPlu_PageDn_clicked();
  virtual void SelectPlu_Srch_Btn_clicked();
  virtual void SelectPlu_OK_clicked();
  virtual void SelectPlu_Close_clicked();
  virtual void InputScanHandler();
  virtual void DoClearSaver();
  virtual void CheckScanData();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  // However the picker is left: the scanner, the menu code and the keyboard
  // level are given back (the macro hold-off by the base).
  void done(int result) override;

 private:
  void init();
  void Click() const;
  void ConnectScanner();
  void DisconnectScanner();
  void ResetEntry();
  void SetEntry(const QString& text);
  uint16_t MenuCode() const;
  // Finds the PLU of `code` into p_SubPlu, creating it under PLU ADD &
  // CHANGE: its record number or the error.
  int FindOrCreate(const uint8_t code[9]);
  void OpenFunctionDialog();
  void ClearModifiers();
  void Page(int step);
  static bool ScreenHasPlu(int index);
  void EnterDigits(const uint8_t code[9]);
  void KeyboardPlu();

  uint8_t savedKbdLevel_ = 1;
  bool fresh_ = true;
  bool scanPending_ = false;
  bool keyDriven_ = false;
  bool modPending_ = false;
  bool lookupAfterSaver_ = false;
  bool holdsLevel_ = false;  // the keyboard level and the menu depth are ours to give back
  uint8_t pluCode_[kPluCodeLen] = {};
  func_list screen_{};
  QTimer scanPoll_;
  QTimer saverTimer_;
  QLabel* title_ = nullptr;
  QPushButton* list_ = nullptr;
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDn_ = nullptr;
  QPushButton* search_ = nullptr;
  QLineEdit* display_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* back_ = nullptr;
  QButtonGroup* items_ = nullptr;
  QButtonGroup* numbers_ = nullptr;
};
