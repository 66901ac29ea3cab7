// The button image picker: the pictures of the image folder nine to a page,
// each scaled to the size of a touch key, behind a first entry "NO IMAGE".
// It also manages the folder: pictures copied in from an SD card or a USB
// stick (the medium's image folder, then the store's folder inside it),
// backed up to the store's folder, one picture or every file deleted, and a
// picture found by the start of its name. Files are copied, listed and
// removed with file calls only; every operation tells its result.
//
// Picture files: plain files of the folder whose extension is exactly bmp,
// BMP, png, PNG, gif, GIF, jpg or JPG and whose name has at most 20
// characters (the length a key or a table keeps), in name order.
//
// Use: construct with the parent; exec() (1 OK, 0 CANCEL); then
// getImgFilename (empty for "NO IMAGE"). Macro playback is held while it is
// open. GUI thread only.
#pragma once
#include "entry/macro_hold.h"
#include <QString>
#include <QStringList>
#include <cstddef>

class QButtonGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class S_ButtonImageSelDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kPerPage = 9;
  static constexpr int kNameLen = 20;

  explicit S_ButtonImageSelDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                               Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~S_ButtonImageSelDlg() override;

  void init();
  // The chosen file name and a terminating zero, cut to size - 1
  // characters; empty when no image is chosen.
  void getImgFilename(char* buffer, size_t size) const;
  // The same into the callers' 21-byte buffer.
  void getImgFilename(unsigned char* dst) const;

  // The picture files of the folder, in name order.
  static QStringList ImageFiles();

  int page() const { return page_; }
  int imageCount() const { return count_; }

 public slots:
  virtual void DoImageDisplay(int page, int select);
  virtual void DoPageDisplay();
  virtual void DoImageFind(const QString& prefix);
  virtual void S_ButtonImageSel_Copy_button_clicked();
  virtual void S_ButtonImageSel_Del_button_clicked();
  virtual void S_ButtonImageSel_DelAll_button_clicked();
  virtual void S_ButtonImageSel_FindImg_button_clicked();
  virtual void S_ButtonImageSel_Page_buttonGroup_clicked(int id);
  virtual void S_ButtonImageSel_iconView_onItem(QListWidgetItem* item);
  virtual void S_ButtonImageSel_Yes_button_clicked();
  virtual void S_ButtonImageSel_No_button_clicked();
  virtual void S_ButtonImageSel_BackupImg_button_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The medium chosen in the popup (0 SD, 1 USB), -1 when closed.
  int AskMedium(const char* title);
  // Mounts the medium; false (the error shown) when it cannot be mounted.
  bool OpenMedium(int medium);
  void CloseMedium(int medium);
  void End(int result);

  QFrame* frame_;
  QLabel* title_;
  QListWidget* view_;
  QPushButton* copy_;
  QPushButton* del_;
  QPushButton* delAll_;
  QPushButton* find_;
  QPushButton* backup_;
  QLabel* pageLabel_;
  QFrame* pageFrame_;
  QButtonGroup* pageGroup_;
  QPushButton* pageUp_;
  QPushButton* pageDn_;
  QPushButton* yes_;
  QPushButton* no_;
  QString chosen_;
  int page_ = 0;
  int count_ = 0;
};
