// The choice of a table's shape (codes 0..6) or of a picture from the image
// folder (code 7), or, after setBackground, of a floor's background (codes
// 0..7). A touch on a choice closes it at once (Accepted); the designer
// reads getType, and getImgName after a picture. Writes nothing. GUI thread only.
#pragma once
#include <QDialog>
#include <array>

class QButtonGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

class TableBtnTypeDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kImgNameLen = 20;

  explicit TableBtnTypeDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                           Qt::WindowFlags flags = Qt::FramelessWindowHint);

 public slots:
  virtual int getType();
  virtual void setBackground();
  virtual void TableBtnType_BtnGroup_clicked(int id);
  virtual void TableBackType_BtnGroup_clicked(int id);
  virtual void TableBtnType_Cancel_button_clicked();
  virtual void TableBtnType_image_button_clicked();
  // The 20 characters of the chosen image name (NUL-padded) into `buffer`.
  virtual void getImgName(char* buffer);

 protected:
  virtual void languageChange();
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QFrame* frame_ = nullptr;
  QLabel* title_ = nullptr;
  QFrame* shapes_ = nullptr;
  QButtonGroup* shapeGrp_ = nullptr;
  QFrame* backs_ = nullptr;
  QButtonGroup* backGrp_ = nullptr;
  std::array<QPushButton*, 8> backButtons_{};
  QLabel* imageLabel_ = nullptr;
  QPushButton* imageButton_ = nullptr;
  QLabel* backImageLabel_ = nullptr;
  QPushButton* backImageButton_ = nullptr;
  QPushButton* cancel_ = nullptr;
  int type_ = 0;
  bool background_ = false;
  char imgName_[kImgNameLen + 1] = {};
};
