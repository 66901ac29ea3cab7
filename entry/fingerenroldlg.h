// The fingerprint box: in program mode it enrols or deletes the fingerprint
// of one employee; at the register it identifies whoever puts a finger on
// the sensor (the bridge's ReadFingerprint). Reading a finger and comparing
// two templates is the work of the fingerprint library, loaded for each
// operation from the setting "fingerprint.library" (default
// <data root>/lib/libfingerapi.so.1.0.0). The templates live in
// <data root>/lib/fingerdata.dat, 484-byte records of the employee number
// (32 bits, little-endian) and the 480-byte template, readable by the
// terminal's user alone.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>
#include <string>

class QFrame;
class QLabel;
class QPushButton;

inline constexpr int kFingerTemplateLen = 480;
inline constexpr int kFingerRecLen = 4 + kFingerTemplateLen;
inline constexpr int kFingerImageWidth = 280;
inline constexpr int kFingerImageHeight = 320;

// One record of the template file.
struct template_struct {
  uint8_t code[4];  // employee number, little-endian
  uint8_t finger[kFingerTemplateLen];
};
static_assert(sizeof(template_struct) == kFingerRecLen);

// The box's texts; 1 to 4 are not used by it.
extern const char* const apubFingerDesc[15];

// The template file, its temporary copy and the library's path.
std::string FingerDataPath();
std::string FingerTempPath();
std::string FingerLibraryPath();

class FingerEnrolDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr uint8_t kModeEnrol = 0, kModeIdentify = 2;

  explicit FingerEnrolDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                          Qt::WindowFlags flags = Qt::FramelessWindowHint);

  // Looks for the record of `code` in the template file (0 found, 1 not
  // found or no file), showing which in the status line.
  virtual int getFingerData(template_struct* record);
  virtual int getCode();
  virtual void drawimage(unsigned char* image);
  // Call right after construction: the code and mode (kModeIdentify turns
  // the enrol button into MATCH and hides the delete button and image).
  virtual void setCode(int code, unsigned char mode);

 public slots:
  virtual void Finger_Enrol_button_clicked();
  virtual void Finger_Del_button_clicked();
  virtual void RmTempfile();
  virtual void Finger_button_Close_clicked();
  virtual void languageChange();

 protected:
  // DONE and Escape leave as CLOSE does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  void Enrol();
  void Match();
  void Status(int desc);
  void Box(int desc);

  QFrame* FingerMainFrame = nullptr;
  QLabel* Finger_Title_label = nullptr;
  QFrame* FingerSubFrame = nullptr;
  QPushButton* Finger_Enrol_button = nullptr;
  QPushButton* Finger_Del_button = nullptr;
  QPushButton* Finger_button_Close = nullptr;
  QLabel* Finger_label = nullptr;
  QFrame* imageframe = nullptr;
  QLabel* image_ = nullptr;

  int code_ = 0;
  uint8_t mode_ = kModeEnrol;
  int found_ = 0;
};
