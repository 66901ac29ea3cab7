// A laid-out terminal for the group, status group, in-store format and
// rounding editors: the editor is shown over the recording screen, clicked
// and keyed as an operator does, its entries answered from the bridge's
// queue; a sale is then rung by the keyscript tool on the same data root.
#pragma once
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/settings.h"
#include "platform/test_support.h"
#include "platform/sram.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/recording_bridge.h"
#include "store/startup.h"
#include "support/platform/files.h"
#include "zoq_test_paths.h"

class ItemTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDataRoot(root_.path());
    ASSERT_TRUE(MakeDataRootDirs());
    UseLoopbackNetwork();
    // The keyscript tool lays the memory out as a first start does, with
    // the internal printers of register 1.
    Tool("");
    bool first = true;
    ASSERT_EQ(StartMemory(root_.path(), &first), 0);
    ASSERT_FALSE(first);
    LoadProgrammedData(0);
    SetBridge(&rec_);
    ubMacroStop = 0;
  }
  void TearDown() override {
    SetBridge(nullptr);
    ubMacroStop = 0;
    Unmap();
  }

  // Applies a new memory allocation as the allocation dialog does.
  int Apply(const alloc_para& a) { return SetMemAllocOnProc(&a); }

  void Answer(std::initializer_list<const char*> answers) {
    for (const char* a : answers) rec_.QueueAnswer(a);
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
    return {};
  }
  // What the screen showed since the last call, prompts and boxes.
  std::vector<std::string> Shown() { return rec_.TakeLines(); }
  std::vector<uint8_t> Record(int file, int record, size_t size) {
    std::vector<uint8_t> rec(size);
    EXPECT_EQ(GetFileRec(file, uint16_t(record), 1, rec.data(), rec.size()), 1);
    return rec;
  }

  // Plays a sale with the keyscript tool on this data root (with the
  // programming patch `program` applied first) and answers what it showed.
  // The memory is let go while the tool has it.
  std::string SaleOnRoot(const std::string& script, const std::string& program = "") {
    Unmap();
    const std::string out = Tool("clock 2026-12-13 10:30\ndigits 1\nkey 40\n" + script, program);
    bool first = false;
    EXPECT_EQ(StartMemory(root_.path(), &first), 0);
    LoadProgrammedData(first ? 1 : 0);
    return out;
  }
  // The receipt paper printed so far.
  std::string Receipt() const {
    return PaperFile(root_.path(), "receipt");
  }

  TempRoot root_;
  RecordingBridge rec_;

 private:
  std::string Tool(const std::string& script, const std::string& program = "") {
    const std::string root = root_.path();
    const std::string file = root + "/sale.ks", patch = root + "/sale.pgm";
    std::ofstream(file) << script;
    QStringList args{"--root", QString::fromStdString(root)};
    if (!program.empty()) {
      std::ofstream(patch) << program;
      args << "--program" << QString::fromStdString(patch);
    }
    args << QString::fromStdString(file);
    QProcess p;
    p.start(ZOQ_KEYSCRIPT, args);
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
  }
  static void Unmap() {
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
  }
};
