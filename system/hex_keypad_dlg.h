// The hexadecimal keypad: a modal entry of up to a set number of the digits
// 0-9 and A-F, for printer command strings. Construct, setTitle,
// setLineLength, setValue, exec() (1 OK, 0 CANCEL), then getString and
// getStrLength; destroy.
#pragma once
#include <QDialog>
#include <QString>
#include <cstddef>

class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class Input_Hex_Dlg : public QDialog {
  Q_OBJECT

 public:
  // Key numbers of the key group: 0-9 and 10-15 (A-F) insert that digit.
  static constexpr int kKeyDoubleZero = 16, kKeyBack = 17;
  static constexpr int kButtonOk = 0, kButtonCancel = 1;

  explicit Input_Hex_Dlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                         Qt::WindowFlags flags = Qt::FramelessWindowHint);

  void setTitle(const QString& text);
  void setLineLength(int n);
  // The start value: shown now, and restored after a refused entry.
  void setValue(const QString& text);
  // The accepted text, upper case.
  QString getString() const { return text_; }
  // The accepted text as a NUL-terminated single-byte string in out[size],
  // cut to fit.
  void getString(char* out, size_t size) const;

 public slots:
  virtual int getStrLength() const;
  virtual void Input_Hex_buttonGroup_clicked(int button);
  virtual void Input_Hex_Close_buttonGroup_clicked(int button);
  virtual void languageChange();

 private:
  void init();

  QFrame* frame_;
  QLabel* title_;
  QLineEdit* edit_;
  QButtonGroup* keys_;
  QButtonGroup* close_;
  QPushButton* back_;
  QPushButton* yes_;
  QPushButton* no_;
  QString text_;   // accepted text
  QString start_;  // start value
};
