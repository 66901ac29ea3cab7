// The system option editor: one system option record (an option group, the
// hash options or the employee card read format) shown as rows of a caption
// and a value button or a yes/no toggle, on one page or on tabs, on the form
// that SysOptForm builds from the group's layout row. Every confirmed value
// is written into the record in the programmed data at once, through the
// shared descriptor cursor; nothing is kept or saved on leaving. Leaving by
// CLOSE, DONE or Escape runs the group's side effects (drawer alarm, the
// register context's default screen and price level) and hands the
// descriptor cursor back to an editor below.
#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>

#include "optmodel/option_desc.h"
#include "program/options/option_form.h"

class P_SysOptDlg : public SysOptForm {
  Q_OBJECT

 public:
  // `code` is the group code: it picks the layout row the form is built
  // from. The opener then sets the menu index and the group code and calls
  // SysOpt_win_create.
  P_SysOptDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl, unsigned short code);
  // The form of menu index 1..13, 14 (hash options) or 57 (employee card)
  // with its menu index and group code set.
  P_SysOptDlg(QWidget* parent, uint16_t menu_index);
  ~P_SysOptDlg() override;

  uint16_t menuIndex() const { return menu_index_; }
  uint16_t groupCode() const { return group_code_; }
  void setMenuIndex(uint16_t m) { menu_index_ = m; }
  void setGroupCode(uint16_t g) { group_code_ = g; }
  // Fills captions and values (called by the opener before exec).
  void SysOpt_win_create();

 public slots:
  // Every other way out (the window closed by the system) leaves like CLOSE.
  void reject() override;
  void SysOpt_Btn_clicked(int id) override;
  void SysOpt_YN_clicked(int id) override;
  void SysOpt_Close_clicked() override;
  void SysOpt_TabMain_currentChanged(QWidget* page) override;
  void languageChange() {}

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  // The descriptor and record of the menu index and group code.
  const PgmDesc* Desc() const;
  uint8_t* Record() const;
  uint16_t RecordSize() const;
  // Points the shared cursor at an item of this editor's record.
  bool Point(int item);
  // The row of an item; false when no row shows it.
  bool RowOf(int item, int* page, int* row) const;
  // Whether the item under the cursor holds a secret (shown masked).
  bool Secret() const;
  QString ValueText() const;
  // Shows the item's value (or toggle state) on its row.
  void Refresh(int item);
  void EditBits(int item);
  void EditChoice(int item);
  void EditNumber(int item);
  void EditRecordNumber(int item);
  void EditText(int item);
  void OpenSubEditor(int item);

  uint16_t menu_index_ = 0;
  uint16_t group_code_ = 0;
  bool silent_tab_ = true;
  bool closed_ = false;
  // The level record's price level and default screen bytes as they were
  // when the editor opened.
  uint8_t level_at_open_[3] = {};
};

// Opens the editor of a menu index modally over `parent` and returns when it
// has closed.
void RunSysOptEditor(QWidget* parent, uint16_t menu_index);

// The port list of the own register (a port 1..14, 0 when left without a
// choice), installed by the screen; without it a port field stores 0.
void SetSysOptPortList(std::function<int()> ports);
