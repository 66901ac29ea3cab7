// The option form builder: the widgets of an option editor, made in its
// constructor from one layout row (optmodel/option_layout.h).
//
// The row says whether the form is one page or a set of tabs, which pages
// exist and the kind of each option row; for every row that exists the
// builder makes a label and the control of its kind, names every widget by
// page digit (page index + 1) and row letter (a, b, c ...) under the
// editor's prefix ("FuncOptSub_Lbl_2c", "SysOpt_Btn_1a"), registers each
// row's controls in its button groups under the row id, and connects the
// groups to the editor's slots. It sets no text, value or state: the editor
// fills captions and values afterwards and reaches the widgets by page and
// row.
//
// A Qt 6 button group is no widget: where a group holds its buttons on the
// screen the builder makes a frame of the group's name that holds them and
// a QButtonGroup of the same name that numbers them; a page group is the
// frame alone.
//
// FuncOptSubForm is the function key option editor's form, SysOptForm the
// system option editor's: the editors derive from them, override their
// slots, and place the dialog and set its fonts in their own constructor.
#pragma once
#include <QDialog>
#include <QRect>
#include <array>
#include <cstdint>

#include "optmodel/option_layout.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

class PgmOptForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxPages = kLayoutPages;
  static constexpr int kMaxRows = kLayoutPageEntries - 1;
  static constexpr int kFlags = 6;

  // Where an editor differs from the other.
  struct Shape {
    const char* prefix;       // "FuncOptSub_" / "SysOpt_"
    const char* defaultName;  // the dialog's name when none is given
    int pages;                // tab pages at most
    int singleRows;           // rows of the single page
    int tabRows;              // rows of a tab page
    int idStride;             // row id = idStride x page index + row index
    bool sixFlags;            // row kind 4 builds six check boxes
    bool titled;              // a title label and a bottom frame with the close button
    QRect area;               // the page group or tab widget, in the frame
  };

  // The label, row button group and row button of row `row` (0-based) of
  // page `page` (0-based; the single page is page 0); null when that row
  // was not built or has no such control.
  QLabel* rowLabel(int page, int row) const;
  QPushButton* rowButton(int page, int row) const;
  QButtonGroup* rowGroup(int page, int row) const;
  // Tab page `page` (0-based); null on a single page or when not built.
  QWidget* tabPage(int page) const;
  QTabWidget* tabWidget() const { return tabs_; }
  // Check box k (1..6) of the last six-flag row built; null when none.
  QCheckBox* flagBox(int k) const;
  QButtonGroup* flagGroup(int k) const;
  QFrame* frame() const { return frame_; }
  // The row id of a row.
  int rowId(int page, int row) const { return shape_.idStride * page + row; }

 protected:
  PgmOptForm(const Shape& shape, const LayoutRow& layout, QWidget* parent, const char* name, bool modal,
             Qt::WindowFlags fl);

  // The editor's slots, reached from the controls' signals.
  virtual void valueClicked(int id) = 0;
  virtual void yesNoClicked(int id) = 0;
  virtual void flagClicked(int k, int id) = 0;
  virtual void tabChanged(QWidget* page) = 0;

  QFrame* frame_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QLabel* title_ = nullptr;
  QFrame* end_ = nullptr;
  QPushButton* close_ = nullptr;

 private:
  struct Row {
    QHBoxLayout* box = nullptr;
    QLabel* label = nullptr;
    QFrame* groupBox = nullptr;
    QButtonGroup* group = nullptr;
    QPushButton* button = nullptr;
  };
  void Build(const LayoutRow& layout);
  // The rows of page p into the page group `g` and its row layout `v`.
  void BuildPage(const LayoutRow& layout, int p, int rows, QFrame* g, QVBoxLayout* v);
  void BuildRow(int p, int r, int kind, QFrame* g, QVBoxLayout* v);
  void BuildFixedFrame();
  QString Name(const char* role, int p, int r) const;
  QFrame* PageGroup(QWidget* parent, int p, int spacing, int margin, QVBoxLayout** rows);

  Shape shape_;
  std::array<std::array<Row, kMaxRows>, kMaxPages> rows_{};
  std::array<QWidget*, kMaxPages> tabPages_{};
  std::array<QCheckBox*, kFlags> flags_{};
  std::array<QButtonGroup*, kFlags> flagGroups_{};
};

// The function key option editor's form: a 790 x 365 frame of up to three
// tabs of nine rows, or one page of ten; row id 9 x page + row.
class FuncOptSubForm : public PgmOptForm {
  Q_OBJECT

 public:
  // `keyIndex` (0-based function code) picks the row of FuncOpt_data; the
  // form keeps no copy of it.
  FuncOptSubForm(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl, unsigned short keyIndex);

 protected:
  // The form of a layout row given whole.
  FuncOptSubForm(const LayoutRow& layout, QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl);

 public slots:
  virtual void FuncOptSub_Btn_clicked(int) {}
  virtual void FuncOptSub_YN_clicked(int) {}
  virtual void FuncOptSub_CBtn1_clicked(int) {}
  virtual void FuncOptSub_CBtn2_clicked(int) {}
  virtual void FuncOptSub_CBtn3_clicked(int) {}
  virtual void FuncOptSub_CBtn4_clicked(int) {}
  virtual void FuncOptSub_CBtn5_clicked(int) {}
  virtual void FuncOptSub_CBtn6_clicked(int) {}
  virtual void FuncOptSub_TabMain_currentChanged(QWidget*) {}

 protected:
  void valueClicked(int id) override { FuncOptSub_Btn_clicked(id); }
  void yesNoClicked(int id) override { FuncOptSub_YN_clicked(id); }
  void flagClicked(int k, int id) override;
  void tabChanged(QWidget* page) override { FuncOptSub_TabMain_currentChanged(page); }
};

// The system option editor's form: an 800 x 480 frame with the title label,
// up to nine tabs of ten rows or one page of eleven, and the close button
// in a bottom frame; row id 10 x page + row.
class SysOptForm : public PgmOptForm {
  Q_OBJECT

 public:
  // `group` (the group code) picks the row of PgmOpt_data; the form keeps
  // no copy of it.
  SysOptForm(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl, unsigned short group);

  QLabel* titleLabel() const { return title_; }
  QFrame* endFrame() const { return end_; }
  QPushButton* closeButton() const { return close_; }

 protected:
  // The form of a layout row given whole.
  SysOptForm(const LayoutRow& layout, QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl);

 public slots:
  virtual void SysOpt_Btn_clicked(int) {}
  virtual void SysOpt_YN_clicked(int) {}
  virtual void SysOpt_TabMain_currentChanged(QWidget*) {}
  virtual void SysOpt_Close_clicked() {}

 protected:
  void valueClicked(int id) override { SysOpt_Btn_clicked(id); }
  void yesNoClicked(int id) override { SysOpt_YN_clicked(id); }
  void flagClicked(int, int) override {}
  void tabChanged(QWidget* page) override { SysOpt_TabMain_currentChanged(page); }
};
