// The clock in/out dialog: an employee picks a job to clock in, or OUT FOR
// BRK or OUT to go out, and confirms it with OK. The bridge's TimeInOut
// builds it and keeps it as the open time clock dialog (px_tmio) while the
// engine's time clock fills it (title lines, choice buttons, punch list);
// its buttons call back into the time clock (SetTmIOData, SaveTmIO).
#pragma once
#include "entry/macro_hold.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
struct remote_global;

class TimeIO : public EntryDialog {
  Q_OBJECT

 public:
  explicit TimeIO(QWidget* parent = nullptr, const char* name = nullptr);
  ~TimeIO() override;

  void SetTmIOTitle(int line, const char* text);

  // A dialog the service could not fill is not run: playback goes on before
  // the error shows.
  using EntryDialog::ReleaseMacros;

  bool ChoiceValid() const { return valid_; }
  int Choice() const { return choice_; }

 public slots:
  virtual void TmIOBtnOK_clicked();
  virtual void TmIOBtnCancel_clicked();
  virtual void TmIOGBtn_clicked(int id);
  // state 0 shows the button with the text (null keeps it), 1 hides it, 2
  // disables it; an index above 5 does nothing.
  virtual void SetTmIOButton(int index, const char* text, char state);
  virtual void SetTmIOBox(int line, const char* in, const char* out);
  virtual void TmIOLabelInOut_destroyed(QObject* object);
  virtual void languageChange();

 protected:
  // DONE and Escape leave as CANCEL does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();

  QFrame* frame_ = nullptr;
  QLabel* title_[4] = {};
  QLabel* in_out_ = nullptr;
  QListWidget* list_ = nullptr;
  QButtonGroup* group_ = nullptr;
  QPushButton* choices_[6] = {};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool valid_ = false;
  int choice_ = 0;
};

// The open time clock dialog, null when none is open.
extern TimeIO* px_tmio;

// The bridge's TimeInOut: builds the dialog, fills it through the time
// clock's service and runs it; an error of the filling is shown in the
// notification line instead.
void RunTimeInOut(remote_global* ctx);
