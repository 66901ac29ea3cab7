// A fresh terminal with the scripted screen for the PLU record editor and
// the descriptor search: PLUs made as the picker makes them, the editor
// opened on one as the picker opens it, and a sale rung with keyscript on
// the same data root.
#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/sram.h"
#include "program/plu/p_plupgmdlg.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/recording_bridge.h"
#include "store/startup.h"
#include "store/store_fixture.h"
#include "support/platform/files.h"
#include "zoq_test_paths.h"

class PeditTest : public StoreTest {
 protected:
  PeditTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    SetBridge(&rec_);
    ubMacroStop = 0;
  }
  void TearDown() override {
    SetBridge(nullptr);
    remote_global* ctx = GetECRpxgp();
    ctx->swEmpNo = 0;
    ctx->ubSysPass = 0;
    std::memset(ctx->aubAuth, 0, sizeof ctx->aubAuth);
    PluCode = nullptr;
    StoreTest::TearDown();
  }

 public:
  static std::array<uint8_t, 9> Code(uint64_t n) {
    std::array<uint8_t, 9> c{};
    for (int i = 8; i >= 0; --i) {
      c[size_t(i)] = uint8_t(n % 10);
      n /= 10;
      c[size_t(i)] |= uint8_t((n % 10) << 4);
      n /= 10;
    }
    return c;
  }
  static void Bcd(uint64_t n, uint8_t* out, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
      out[i] = uint8_t(n % 10);
      n /= 10;
      out[i] |= uint8_t((n % 10) << 4);
      n /= 10;
    }
  }
  // A new PLU as the picker creates one: the defaults, added with MngPLU.
  static void NewPlu(uint64_t n) {
    price_plu_main p{};
    const auto c = Code(n);
    std::memcpy(p.aubPluCode, c.data(), 9);
    NewPluDftSet(&p);
    ASSERT_EQ(MngPLU(kPluOpAdd, &p), 0);
  }
  // Only the PLUs a test makes: the default programming's go.
  static void NoPlus() {
    while (PluCount() > 0) {
      price_plu_main p{};
      ASSERT_EQ(GetFileRec(F_PLU, uint16_t(Inx2Rec(0)), 1, &p), 1);
      ASSERT_EQ(SramMngPLU(kPluOpDelete, &p), 0);
    }
  }
  static price_plu_main Read(uint64_t n) {
    price_plu_main p{};
    const auto c = Code(n);
    int position = 0;
    EXPECT_GE(SrhPLU(&p, c.data(), &position), 0) << n;
    return p;
  }
  static long Price(const price_plu_main& p, int level = 0) {
    long v = 0;
    for (uint8_t b : p.axLevel[level].aubPrice) v = v * 100 + (b >> 4) * 10 + (b & 0x0F);
    return v;
  }
  static std::string Desc(const price_plu_main& p) { return std::string(p.acDesc, strnlen(p.acDesc, 20)); }

  // Opens the editor on PLU n as the picker does (PluCode, construct, exec)
  // and runs `step` from its event loop; the result of exec(). *shown tells
  // whether the form was ever shown.
  int Open(uint64_t n, const std::function<void(P_PluPgmDlg&)>& step, bool* shown = nullptr) {
    auto code = Code(n);
    PluCode = code.data();
    P_PluPgmDlg dlg(nullptr, nullptr, true);
    bool seen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { seen |= dlg.isVisible(); });
    watch.start(1);
    if (step) QTimer::singleShot(0, &dlg, [&] {
        seen |= dlg.isVisible();
        step(dlg);
      });
    QTimer limit;
    limit.setSingleShot(true);
    bool hung = false;
    QObject::connect(&limit, &QTimer::timeout, &dlg, [&] {
      hung = true;
      dlg.reject();
    });
    limit.start(30000);
    const int result = dlg.exec();
    EXPECT_FALSE(hung) << "the editor did not close";
    if (shown) *shown = seen;
    return result;
  }

  static void Click(QWidget& d, const char* name) {
    auto* b = d.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static std::string Text(QWidget& d, const char* name) {
    if (auto* b = d.findChild<QPushButton*>(name)) return b->text().toStdString();
    if (auto* l = d.findChild<QLabel*>(name)) return l->text().toStdString();
    ADD_FAILURE() << "no widget " << name;
    return {};
  }
  static void Key(QWidget& d, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&d, &press);
  }

 protected:
  std::vector<std::string> Lines() { return rec_.TakeLines(); }
  static std::vector<std::string> Tagged(const std::vector<std::string>& lines, const std::string& tag) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind(tag + " ", 0) == 0) out.push_back(l);
    return out;
  }

  // Rings `script` with keyscript on this data root (the memory let go
  // meanwhile); the receipt paper it printed.
  std::string RingOnRoot(const std::string& script) {
    const std::string root = root_.path();
    const std::string file = root + "/pedit.ks";
    std::ofstream(file) << script;
    RunKeyscript(file);
    return PaperFile(root, "receipt");
  }

  // The data root laid out anew by the terminal's own first start (as a
  // sale finds it: printers and all), then taken up here.
  void FirstStartByKeyscript() {
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
    for (const auto& entry : std::filesystem::directory_iterator(root_.path())) std::filesystem::remove_all(entry);
    RunKeyscript("/dev/null");
  }
  void RunKeyscript(const std::string& file) {
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
    const std::string root = root_.path();
    QProcess p;
    p.start(ZOQ_KEYSCRIPT, {"--root", QString::fromStdString(root), QString::fromStdString(file)});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    shown_ = p.readAllStandardOutput().toStdString();
    bool first = false;
    EXPECT_EQ(StartMemory(root.c_str(), &first), 0);
    LoadProgrammedData(first ? 1 : 0);
  }

  RecordingBridge rec_;
  std::string shown_;  // what keyscript showed
};
