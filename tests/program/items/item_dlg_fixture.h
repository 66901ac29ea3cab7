// A laid-out terminal with the recording screen for the item table editors:
// a dialog is shown (not run), its buttons clicked and keys pressed as an
// operator does, its entries answered from the bridge's queue.
#pragma once
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sram.h"
#include "reports/report_table.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/recording_bridge.h"
#include "store/startup.h"
#include "store/store_fixture.h"
#include "support/platform/files.h"
#include "zoq_test_paths.h"

class ItemDlgTest : public StoreTest {
 protected:
  ItemDlgTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    SetBridge(&rec_);
    ubMacroStop = 0;
  }
  void TearDown() override {
    SetBridge(nullptr);
    ubMacroStop = 0;
    StoreTest::TearDown();
  }

  // A new memory allocation with `change` applied to the current one.
  template <class F>
  void Allocate(F change) {
    alloc_para a = *MemAllocRec();
    change(a);
    ASSERT_GE(Apply(a), 0);
  }

  template <class W = QAbstractButton>
  static W* Find(QWidget* dialog, const std::string& name) {
    W* w = dialog->findChild<W*>(QString::fromStdString(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static void Click(QWidget* dialog, const std::string& name) {
    if (auto* b = Find(dialog, name)) QTest::mouseClick(b, Qt::LeftButton);
  }
  // A key of the terminal's keyboard (1000 + function code) or a Qt key.
  static void Key(QWidget* dialog, int code) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &press);
  }
  static std::string Text(QWidget* dialog, const std::string& name) {
    QObject* o = dialog->findChild<QObject*>(QString::fromStdString(name));
    EXPECT_NE(o, nullptr) << name;
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentText().toStdString();
    return {};
  }
  static bool Shown(QWidget* dialog, const std::string& name) {
    auto* w = dialog->findChild<QWidget*>(QString::fromStdString(name));
    EXPECT_NE(w, nullptr) << name;
    return w != nullptr && !w->isHidden() && (w->parentWidget() == nullptr || !w->parentWidget()->isHidden());
  }
  // The texts of the rows `prefix`0 .. `prefix`9 that are shown.
  static std::vector<std::string> ShownRows(QWidget* dialog, const std::string& prefix) {
    std::vector<std::string> out;
    for (int r = 0; r < 10; ++r)
      if (Shown(dialog, prefix + std::to_string(r))) out.push_back(Text(dialog, prefix + std::to_string(r)));
    return out;
  }
  // A choice of a list box as a touch makes it.
  static void Choose(QWidget* dialog, const std::string& name, int index) {
    if (auto* c = Find<QComboBox>(dialog, name)) {
      c->setCurrentIndex(index);
      emit c->activated(index);
    }
  }
  // The error boxes shown since the last call ("errbox -51 RANGE OVER").
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const std::string& l : rec_.TakeLines())
      if (l.rfind("errbox", 0) == 0) out.push_back(l);
    return out;
  }
  static std::string Hex(const uint8_t* p, size_t n) {
    std::string s;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, "%02X", p[i]);
      s += b;
    }
    return s;
  }
  static std::string Hex(const std::vector<uint8_t>& bytes) { return Hex(bytes.data(), bytes.size()); }
  std::vector<uint8_t> Record(int file, int record) {
    std::vector<uint8_t> rec(paxFileTab[file].size);
    EXPECT_GE(GetFileRec(file, uint16_t(record), 1, rec.data(), rec.size()), 1);
    return rec;
  }

  // The lines of the inventory report (X1 of this terminal) on the screen list.
  std::vector<std::string> InventoryReport() {
    rec_.TakeLines();
    xOptXz.ubJobMode = kJobModeDisplay;
    xOptXz.ubDest = kDestScreen;
    EXPECT_EQ(XZReportRun(53, 0, 0, 0), 0);
    std::vector<std::string> lines;
    for (const std::string& l : rec_.TakeLines())
      if (l.rfind("rpt", 0) == 0) lines.push_back(l.size() > 4 ? l.substr(4) : "");
    return lines;
  }

  // The data root laid out anew by a first start of the keyscript tool,
  // with the printers a terminal sets up then, for a sale rung on it later.
  void RootOfTheTool() {
    const std::string root = root_.path();
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
    for (const char* f : {"sram.img", "nor.img", "sram.undo"}) std::remove((root + "/" + f).c_str());
    KeyScriptOnRoot("");
  }

  // Plays a key script with the keyscript tool on this data root and
  // answers what it printed; the memory is let go while the tool has it.
  std::string KeyScriptOnRoot(const std::string& script) {
    const std::string root = root_.path();
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
    const std::string file = root + "/sale.ks";
    std::ofstream(file) << script;
    QProcess p;
    p.start(ZOQ_KEYSCRIPT, {"--root", QString::fromStdString(root), QString::fromStdString(file)});
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    bool first = false;
    EXPECT_EQ(StartMemory(root.c_str(), &first), 0);
    LoadProgrammedData(first ? 1 : 0);
    return p.readAllStandardOutput().toStdString();
  }
  std::string Paper(const char* name) const {
    return ReadText(std::string(root_.path()) + "/paper/" + name);
  }

  RecordingBridge rec_;
};
