// The editor of a printed message: the receipt and kitchen logo, the guest
// check logo, the cheque endorsement or the validation message. Three toggle
// buttons set the justification of all its lines, and each line is retyped
// on the text keypad; every change is in the record at once.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QPushButton;

class P_MsgLogoDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr int kRows = 10;

  explicit P_MsgLogoDlg(QWidget* parent);

  uint16_t kind() const { return kind_; }
  // Shows the message of `kind` (0 logo, 5 cheque endorsement, 6 guest
  // check logo, 7 validation); false (nothing shown) for another kind.
  bool MsgLogo_win_create(uint16_t kind);

 public slots:
  void MsgLogo_Justify_Btn_clicked(int button);
  void MsgLogo_Btn_clicked(int row);
  void MsgLogo_Close_clicked();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void DrawJustify(int value);
  void DrawRow(int row, const uint8_t* rec);

  uint16_t kind_ = 0;
  uint16_t items_ = 0;
  QLabel* title_ = nullptr;
  QLabel* justify_ = nullptr;
  QPushButton* justifyBtn_[3] = {};
  QLabel* labels_[kRows] = {};
  QPushButton* buttons_[kRows] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDown_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Runs the editor of message `kind` modally over `parent` and returns when
// it is closed.
void RunMsgLogoEditor(QWidget* parent, uint16_t kind);
