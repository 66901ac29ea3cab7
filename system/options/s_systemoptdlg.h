// The system option dialog: five pages of the system-mode options (register
// and store identity, polling range, passwords, the registers that hold the
// shared files, table management, network address and PC link, drawer pulse
// and sales area). It edits the working copy g_SmodeOpt and writes it to
// the stored record only when OK is touched; CANCEL leaves the record as it
// was (except the drawer timing, which loading brings into its ranges).
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

// Forward declarations are enough here because the class holds only pointers to these types. A
// source file that calls into the widgets must include the full Qt headers itself.
class QButtonGroup;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// Two values live in the dialog itself and not in g_SmodeOpt: the register number and the
// apply-network flag. Code that needs them has to ask the dialog object through the two accessors
// while it still exists.
class S_SystemOptDlg : public EntryDialog {
  Q_OBJECT

 public:
  // Modal and frameless by default. Without a window frame there is no title bar with a close box,
  // so the dialog is left by its own buttons or by the keys that keyPressEvent handles.
  explicit S_SystemOptDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                          Qt::WindowFlags fl = Qt::FramelessWindowHint);

  // The register number being edited, and whether OK applies the network.
  int regNum() const { return m_ubRegNum; }
  // The flag is a byte, and any value other than 0 counts as yes.
  bool applyNetwork() const { return m_ubSetNetwork != 0; }

 public slots:
  // These names do not follow the on_object_signal pattern that Qt connects by itself, so a slot
  // added to this list also needs an explicit connect. Without one it compiles and is never called
  // by its button.
  virtual void S_SysOpt_RegNum_button_clicked();
  virtual void S_SysOpt_StoreNo_button_clicked();
  virtual void S_SysOpt_StoreName_button_clicked();
  virtual void S_SysOpt_FromIRC_button_clicked();
  virtual void S_SysOpt_ToIRC_button_clicked();
  virtual void S_SysOpt_RetryIRC_button_clicked();
  virtual void S_SysOpt_Decimal_button_clicked();
  virtual void S_SysOpt_XPasswd_button_clicked();
  virtual void S_SysOpt_Z1Passwd_button_clicked();
  virtual void S_SysOpt_Z2Passwd_button_clicked();
  virtual void S_SysOpt_Z3Passwd_button_clicked();
  virtual void S_SysOpt_Z4Passwd_button_clicked();
  virtual void S_SysOpt_Z5Passwd_button_clicked();
  virtual void S_SysOpt_SysPasswd_button_clicked();
  virtual void S_SysOpt_StrRepPwd_button_clicked();
  virtual void S_SysOpt_SendPluDesc_button_clicked();
  virtual void S_SysOpt_HoldTmInOut_button_clicked();
  virtual void S_SysOpt_HoldCheck1_button_clicked();
  virtual void S_SysOpt_HoldCheck2_button_clicked();
  virtual void S_SysOpt_HoldCheck3_button_clicked();
  virtual void S_SysOpt_HoldCheck4_button_clicked();
  virtual void S_SysOpt_HoldBackCheck1_button_clicked();
  virtual void S_SysOpt_HoldBackCheck2_button_clicked();
  virtual void S_SysOpt_HoldBackCheck3_button_clicked();
  virtual void S_SysOpt_HoldBackCheck4_button_clicked();
  virtual void S_SysOpt_HoldKpOrderNo_button_clicked();
  virtual void S_SysOpt_HoldClkInt_button_clicked();
  virtual void S_SysOpt_DispPrnErr_button_clicked();
  virtual void S_SysOpt_FrontPower_button_clicked();
  virtual void S_SysOpt_Table_button_clicked();
  virtual void S_SysOpt_HoldFactura_button_clicked();
  virtual void S_SysOpt_Etc2_button_clicked();
  virtual void S_SysOpt_Etc3_button_clicked();
  virtual void S_SysOpt_Etc4_button_clicked();
  virtual void S_SysOpt_Yes_button_clicked();
  virtual void S_SysOpt_No_button_clicked();
  // QTabWidget reports a page change with an int index, while this slot takes the page widget. A
  // connection therefore needs a step in between, such as looking the widget up by its index.
  virtual void S_SysOpt_TabWidget_currentChanged(QWidget* page);
  virtual void S_SysOpt_Etc5_button_clicked();
  virtual void S_RebootMsg();
  virtual void S_RebootSys();
  virtual void S_SysOpt_SetNetwork_Yes_button_clicked();
  virtual void S_SysOpt_Dhcp_Yes_button_clicked();
  virtual void S_SysOpt_IPAddress_button_clicked();
  virtual void S_SysOpt_SubnetMask_button_clicked();
  virtual void S_SysOpt_Gateway_button_clicked();
  virtual void S_SysOpt_DnsServer1_button_clicked();
  virtual void S_SysOpt_DnsServer2_button_clicked();
  virtual void S_SysOpt_PCEther_button_clicked();
  virtual void S_SysOpt_Opt5_1_button_clicked();
  virtual void S_SysOpt_Opt5_2_button_clicked();
  virtual void S_SysOpt_Opt5_3_button_clicked();
  virtual void S_SysOpt_Opt5_4_button_clicked();
  virtual void S_SysOpt_Opt5_5_button_clicked();
  virtual void S_SysOpt_PCCommPort_label_button_clicked();
  virtual void S_SysOpt_Opt5_6_button1_clicked();
  virtual void S_SysOpt_Opt5_6_button2_clicked();
  virtual void S_SysOpt_Opt5_7_button_clicked();
  virtual void S_SysOpt_Opt5_8_button_clicked();
  virtual void S_SysOpt_Opt5_9_button_clicked();
  virtual void S_SysOpt_Opt5_10_button_clicked();
  // The id is the one the button was given when it joined the group. Qt hands out negative ids to
  // buttons added without one, so code that uses the id as an index or a bit position needs ids
  // set explicitly.
  virtual void S_SysOpt_Week_GBtn_clicked(int id);
  // These four slots count from 1, while the page 6 buttons are one array counted from 0. Keep the
  // offset in mind when the two are connected.
  virtual void S_SysOpt_Opt6_1_button_clicked();
  virtual void S_SysOpt_Opt6_2_button_clicked();
  virtual void S_SysOpt_Opt6_3_button_clicked();
  virtual void S_SysOpt_Opt6_4_button_clicked();
  virtual void S_SysOpt_Opt5_11_button_clicked();
  virtual void S_SysOpt_CrsNet_Type();

 protected slots:
  // Qt announces a new language through changeEvent and does not call a slot of this name by
  // itself.
  virtual void languageChange();

 protected:
  // DONE and Escape cancel; PAGE UP and PAGE DOWN change the page.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  void BuildForm();
  void ShowValues();
  void ApplyEnableRules();
  // A number of `digits` BCD digits in `field`, entered under `title`; false
  // when the entry was cancelled.
  bool EditBcd(QPushButton* button, const char* title, uint8_t* field, int digits, uint32_t min, uint32_t max);
  // Unlike EditBcd it takes neither a digit count nor a range, so a caller cannot choose the
  // length of a password.
  bool EditPassword(QPushButton* button, const char* title, uint8_t* field);
  // A 16-bit number entered as decimal digits (drawer timing).
  bool EditU16(QPushButton* button, const char* title, uint16_t* field, uint32_t min, uint32_t max, int digits);
  // A value of 1 digit kept in the bits `mask` (lowest bit `shift`) of `byte`.
  bool EditBits(QPushButton* button, const char* title, uint8_t* byte, int shift, int mask, uint32_t min,
                uint32_t max);
  void EditAddress(QPushButton* button, const char* title, uint8_t* address);
  void Toggle(QPushButton* button, uint8_t* byte, uint8_t bit);
  // The state comes in as a bool and not as a pointer to the option, so a later change of the
  // option needs another call. The two captions may be left out; null means that none was given.
  void ShowToggle(QPushButton* button, bool set, const char* yes = nullptr, const char* no = nullptr);
  // No field is passed, unlike the other editors, so the button and title are all a caller can
  // vary.
  void EditDelivery(QPushButton* button, const char* title);
  // The clerk-interrupt holder of the copy becomes the stored one. 0, or
  // the error shown (the stored holder then keeps its old value).
  int CommitClerkInterrupt();

  // Starts at 0 until it is loaded. regNum() hands out the byte as it is stored, without any
  // conversion, so its range is 0 to 255.
  uint8_t m_ubRegNum = 0;
  // Starts as no.
  uint8_t m_ubSetNetwork = 0;

 public:
  // The form's widgets, named as their object names.
  QFrame* S_SysOpt_Main_Frame;
  // None of these pointers has an initialiser, unlike the two bytes above, so none may be read
  // before the form is built. Qt deletes child widgets with their parent, so widgets placed in the
  // dialog must not be deleted again here.
  QLabel* S_SysOpt_Title_Label;
  QTabWidget* S_SysOpt_TabWidget;
  QFrame* S_SysOpt_Close_Frame;
  // A real layout, in contrast to the members further down whose names end in Layout or layout and
  // which are frames.
  QHBoxLayout* S_SysOpt_Close_FrameLayout;
  QPushButton* S_SysOpt_Yes_button;
  QPushButton* S_SysOpt_No_button;
  QWidget* S_SysOpt_Tab1;
  QWidget* S_SysOpt_Tab2;
  QWidget* S_SysOpt_Tab3;
  QWidget* S_SysOpt_Tab4;
  QWidget* S_SysOpt_Tab5;
  QWidget* S_SysOpt_Tab6;
  // Page 1.
  QLabel* S_SysOpt_RegNum_lable;
  QPushButton* S_SysOpt_RegNum_button;
  QPushButton* S_SysOpt_StoreNo_button;
  QPushButton* S_SysOpt_StoreName_button;
  QPushButton* S_SysOpt_FromIRC_button;
  QPushButton* S_SysOpt_ToIRC_button;
  QPushButton* S_SysOpt_RetryIRC_button;
  QPushButton* S_SysOpt_Decimal_button;
  QPushButton* S_SysOpt_XPasswd_button;
  QPushButton* S_SysOpt_Z1Passwd_button;
  QPushButton* S_SysOpt_Z2Passwd_button;
  QPushButton* S_SysOpt_Z3Passwd_button;
  QPushButton* S_SysOpt_Z4Passwd_button;
  QPushButton* S_SysOpt_Z5Passwd_button;
  // The spelling lable is part of the object name as well as of the member name. Change both
  // together, or a lookup by object name, which must match exactly, no longer finds the widget.
  QLabel* S_SysOpt_SysPasswd_lable;
  QPushButton* S_SysOpt_SysPasswd_button;
  QPushButton* S_SysOpt_StrRepPwd_button;
  // Page 2.
  QPushButton* S_SysOpt_SendPluDesc_button;
  QPushButton* S_SysOpt_HoldTmInOut_button;
  QPushButton* S_SysOpt_HoldCheck1_button;
  QPushButton* S_SysOpt_HoldCheck2_button;
  QPushButton* S_SysOpt_HoldCheck3_button;
  QPushButton* S_SysOpt_HoldCheck4_button;
  QPushButton* S_SysOpt_HoldBackCheck1_button;
  QPushButton* S_SysOpt_HoldBackCheck2_button;
  QPushButton* S_SysOpt_HoldBackCheck3_button;
  QPushButton* S_SysOpt_HoldBackCheck4_button;
  QPushButton* S_SysOpt_HoldKpOrderNo_button;
  // Page 3.
  QPushButton* S_SysOpt_HoldClkInt_button;
  QPushButton* S_SysOpt_DispPrnErr_button;
  QLabel* S_SysOpt_FrontPower_lable;
  QPushButton* S_SysOpt_FrontPower_button;
  QLabel* S_SysOpt_Table;
  QPushButton* S_SysOpt_Table_button;
  // A frame in spite of its name. Hiding or disabling it acts on the child widgets inside it as
  // well, which a layout cannot do.
  QFrame* S_SysOpt_HoldFactura_Layout;
  QPushButton* S_SysOpt_HoldFactura_button;
  QLabel* S_SysOpt_Etc2_lable;
  QPushButton* S_SysOpt_Etc2_button;
  QLabel* S_SysOpt_Etc3_lable;
  QPushButton* S_SysOpt_Etc3_button;
  QFrame* S_SysOpt_Etc4_Layout;
  QPushButton* S_SysOpt_Etc4_button;
  QFrame* S_SysOpt_Etc5_Layout;
  QLabel* S_SysOpt_Etc5_lable;
  QPushButton* S_SysOpt_Etc5_button;
  // Page 4.
  QLabel* S_SysOpt_SetNetwork_lable;
  QPushButton* S_SysOpt_SetNetwork_Yes_button;
  QLabel* S_SysOpt_Dhcp_lable;
  QPushButton* S_SysOpt_Dhcp_Yes_button;
  QLabel* S_SysOpt_IPAddress_lable;
  QPushButton* S_SysOpt_IPAddress_button;
  QLabel* S_SysOpt_SubnetMask_lable;
  QPushButton* S_SysOpt_SubnetMask_button;
  QLabel* S_SysOpt_Gateway_lable;
  QPushButton* S_SysOpt_Gateway_button;
  QLabel* S_SysOpt_DnsServer1_lable;
  QPushButton* S_SysOpt_DnsServer1_button;
  QLabel* S_SysOpt_DnsServer2_lable;
  QPushButton* S_SysOpt_DnsServer2_button;
  QLabel* S_SysOpt_PCEther_label;
  QPushButton* S_SysOpt_PCEther_button;
  QLabel* S_SysOpt_PCCommPort_label;
  // This is the button and the member before it is the label, although both names contain label.
  QPushButton* S_SysOpt_PCCommPort_label_button;
  QFrame* S_SysOpt_CrsNet_layout;
  // Neither this button nor the next has a slot named after it, so a search for its name among the
  // slots does not lead to its handler.
  QPushButton* S_SysOpt_CrsPCEther_button;
  QPushButton* S_SysOpt_CrsPCCommPort_label_button;
  // Page 5.
  QLabel* S_SysOpt_Opt5_1_lable;
  QPushButton* S_SysOpt_Opt5_1_button;
  QLabel* S_SysOpt_Opt5_2_lable;
  QPushButton* S_SysOpt_Opt5_2_button;
  QLabel* S_SysOpt_Opt5_3_lable;
  QPushButton* S_SysOpt_Opt5_3_button;
  QLabel* S_SysOpt_Opt5_4_lable;
  QPushButton* S_SysOpt_Opt5_4_button;
  QFrame* S_SysOpt_Opt5_5_layout;
  QPushButton* S_SysOpt_Opt5_5_button;
  QFrame* S_SysOpt_Opt5_6_layout;
  // This option has two buttons, each with its own numbered slot; there is no plain
  // S_SysOpt_Opt5_6_button.
  QPushButton* S_SysOpt_Opt5_6_button1;
  QPushButton* S_SysOpt_Opt5_6_button2;
  QFrame* S_SysOpt_Week_GBtn_frame;
  // A button group is no widget and shows nothing; the frame above is the visible part. Groups are
  // exclusive by default, so boxes that may be ticked together need that switched off.
  QButtonGroup* S_SysOpt_Week_GBtn;
  // Indexed 0 to 6. An id from the week slot may be used as an index only if the boxes were added
  // to the group with these same numbers.
  QCheckBox* S_SysOpt_Week_CBtn[7];
  QFrame* S_SysOpt_Opt5_7_layout;
  QPushButton* S_SysOpt_Opt5_7_button;
  QLabel* S_SysOpt_Opt5_8_label;
  QPushButton* S_SysOpt_Opt5_8_button;
  QFrame* S_SysOpt_Opt5_9_layout;
  QPushButton* S_SysOpt_Opt5_9_button;
  QFrame* S_SysOpt_Opt5_10_layout;
  QPushButton* S_SysOpt_Opt5_10_button;
  QFrame* S_SysOpt_Opt5_11_layout;
  QPushButton* S_SysOpt_Opt5_11_button;
  // Page 6 (never shown).
  QPushButton* S_SysOpt_Opt6_button[4];
};
