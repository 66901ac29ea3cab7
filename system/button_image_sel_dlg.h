// The button image picker: the image files of the image folder in a list,
// one of which is chosen with OK. Used wherever a button or an element of
// the floor plan takes a picture.
//
// Use: construct with the parent; exec() (Accepted for OK); then
// getImgFilename. Macro playback is released when it closes. GUI thread only.
#pragma once
#include <QDialog>
#include <cstddef>

class QKeyEvent;
class QListWidget;
class QPushButton;

class S_ButtonImageSelDlg : public QDialog {
  Q_OBJECT

 public:
  explicit S_ButtonImageSelDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                               Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~S_ButtonImageSelDlg() override;

  // The chosen file name and a terminating zero, cut to size - 1
  // characters; empty when no image is chosen.
  void getImgFilename(char* buffer, size_t size) const;

 public slots:
  virtual void ImageSel_Ok_clicked();
  virtual void ImageSel_Cancel_clicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QListWidget* list_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QString chosen_;
};
