// The table map: one floor of the floor plan at a time, each table a button
// in the colour of its guest check's state. A touch on a table prepares the
// key that opens its check and closes the map (the engine then runs the
// key); the buttons beside the floor set a table's guests, gather tables
// into one check (ADD), and reserve a table or cancel its reservation. The
// shown floor is refreshed 7 s after opening and then 4 s after each pass.
// PAYMENT, or CLEAR or DONE on the keyboard, leaves it for registration; so
// does a turn of the mode lock.
#pragma once
#include "entry/macro_hold.h"
#include <QTimer>
#include <cstdint>

#include "store/floor_plan.h"
#include "store/key_event.h"

class FloorArea;
class QLabel;
class QPushButton;
struct check_head;
struct remote_global;

// Display state of every table of the five floors (floor x 30 + slot); it
// outlives the map: a table selected for adding keeps state 3.
extern uint8_t aubTblBtnClr[kFloors * kFloorSlots];

// The display state of a table from its record; a selected table (3) keeps it.
int TableDisplayState(const table_mng& t, int current);
// The label of a table: number, guests, amount and the employee of `head`,
// or for a reservation without a check its guests, name, date and time.
void GetTableString(char* text, size_t size, const table_mng& t, const check_head* head);

class TablePaymentDlg : public EntryDialog {
  Q_OBJECT

 public:
  enum TouchMode : uint32_t { kOpen = 0, kGuests = 1, kAdd = 2, kReserve = 3, kCancelReserve = 4 };

  explicit TablePaymentDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~TablePaymentDlg() override;

  // What the register's notification line said as the map opened (the
  // change due, an error of the key that left the sale Ready): shown on the
  // message line until a touch mode puts its prompt there.
  void ShowNotice(const QString& text);
  // The prepared table key (64 bytes; all zero unless a table was opened).
  void GetTableinfo(key_event* destination) const;
  // A turn of the mode lock: the map is a screen of the register and goes
  // as PAYMENT takes it away (no key click). False, and the map stays, where
  // PAYMENT is refused: a reservation being chosen or cancelled, tables
  // being gathered.
  bool LeaveForModeLock();
  // What to end on the map before the lock can be turned.
  const char* ModeLockHelp() const;
  bool ClosedByDallas() const { return closedByDallas_ != 0; }
  uint32_t TouchMode() const { return touchMode_; }
  int CurrentFloor() const { return floor_; }
  FloorArea* Area() const { return area_; }

 public slots:
  // Draws floor 0..4 anew.
  virtual void TableDisplay(int floor);
  virtual void TablePayment_Close_button_clicked();
  virtual void TablePayment_Buttongroup_clicked(int slot);
  virtual void TablePayment_Add_Button_clicked();
  virtual void TablePayment_Split_Button_clicked();
  virtual void TablePayment_Move_Button_clicked();
  virtual void TablePayment_Guest_Button_clicked();
  // One refresh pass over the shown floor.
  virtual void TableInfoChange();
  virtual void TablePayment_Credit_Button_clicked();
  virtual void TablePayment_floor_button_clicked();
  void TableTimerJob();
  void MonitoringDallas();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Query { Draw, LeaveOut, Failed };
  void init();
  // Status query of a table; its record is updated (and written back).
  Query QueryTable(int slot, table_mng& t, check_head* head, int* error);
  // A failed query: the first error of a drawing or pass is kept for its
  // one message; the master is not asked again in that pass.
  void NoteFailure(int track, int error);
  void ShowPassErrors();
  void SetTouchMode(uint32_t mode, const QString& prompt);
  void SetPrompt(const QString& prompt);
  void ShowFloorButton();
  // Sends a key event to the engine (the key semaphore is held by the
  // dispatch that opened the map); the engine shows its own errors.
  int SendKey(int code, int sub, const char* digits);
  void RestoreFlags();
  // Boxes and entries opened from the map release macro playback when they
  // close; the map holds it again while it stays open.
  void HoldWhileOpen();
  struct HoldAgain {
    TablePaymentDlg* map;
    ~HoldAgain() { map->HoldWhileOpen(); }
  };
  void Leave();
  // PAYMENT is refused in this touch mode; else the way out it takes.
  bool PaymentRefused() const;
  void LeaveForPayment();
  void ResetSelections();

  remote_global* ctx_;
  uint32_t touchMode_ = kOpen;
  uint8_t floor_ = 0;
  int32_t employee_ = 0;
  int32_t guests_ = 0;
  int32_t lastTrack_ = 0;
  bool savedDialogOpen_ = false;
  bool flagsHeld_ = false;
  uint8_t closedByDallas_ = 0;
  key_event tableKey_{};
  QString prompt_;
  int passError_ = 0;
  uint8_t failedTracks_ = 0;  // bit t - 1: track t's master failed in this pass

  FloorArea* area_ = nullptr;
  QLabel* infoLabel_ = nullptr;
  QLabel* msgLabel_ = nullptr;
  QPushButton* floorButton_ = nullptr;
  QPushButton* creditButton_ = nullptr;
  QTimer refresh_;
  QTimer dallas_;
};
