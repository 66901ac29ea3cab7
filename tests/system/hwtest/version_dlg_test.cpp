// VERSION: each layer's version read from where it is kept, as it stands
// (first 40 bytes, line feeds included), and "DO NOT KNOW" where a source
// cannot be read.
#include "system/hwtest/version_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "devices/micom_ctl.h"
#include "entry/dialog_fixture.h"
#include "engine/register/key_input.h"
#include "platform/data_root.h"
#include "platform/micom.h"
#include "platform/sram.h"
#include "store/input_rings.h"
#include "devices/card_reader.h"
#include "support/entry/answers.h"
#include "system/hwtest/dallas_dlg.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/ip_test_dlg.h"
#include "system/hwtest/mcr_test_dlg.h"
#include "system/hwtest/printer_test_dlg.h"
#include "system/hwtest/ram_test_dlg.h"
#include "system/hwtest/sd_test_dlg.h"
#include "system/hwtest/touch_test_dlg.h"

namespace {

class VersionDlgTest : public DialogTest {
 protected:
  void TearDown() override {
    MicomReset();
    DialogTest::TearDown();
  }
  static std::string Cell(QWidget* d, int n) {
    return Child<QLabel>(d, ("S_Version_Label" + std::to_string(n)).c_str())->text().toStdString();
  }
};

TEST_F(VersionDlgTest, SourcesReadAsTheyStandOrDoNotKnow) {
  MicomReset();  // the rear display device is not open
  std::ofstream(EtcDir() + "/zoq9x0v.conf") << "RAMDISK 2.3\n" << std::string(60, 'x');
  std::remove((LibDir() + "/xlib_ver.conf").c_str());
  std::memset(pubNor, 0xFF, kNorSize);
  {
    S_VersionDlg dlg;
    dlg.show();
    EXPECT_EQ(ubMacroStop.load(), 1);
    EXPECT_EQ(Child<QLabel>(&dlg, "S_Version_MainLabel")->text().toStdString(), "VERSION");
    EXPECT_EQ(Cell(&dlg, 1) + "|" + Cell(&dlg, 2), "VELTA|ZOQ900");
    EXPECT_EQ(Cell(&dlg, 3) + "|" + Cell(&dlg, 4), "APPLICATION VERSION|v1.00f WXN(8.May.2014)");
    EXPECT_EQ(Cell(&dlg, 5) + "|" + Cell(&dlg, 6), "KERNEL VERSION|DO NOT KNOW");
    EXPECT_EQ(Cell(&dlg, 7) + "|" + Cell(&dlg, 8), "RAMDISK VERSION|RAMDISK 2.3\n" + std::string(28, 'x'));
    EXPECT_EQ(Cell(&dlg, 9) + "|" + Cell(&dlg, 10), "MICOM VERSION|") << "no report from the controller";
    EXPECT_EQ(Cell(&dlg, 11) + "|" + Cell(&dlg, 12), "BOOTLOADER VERSION|DO NOT KNOW");
    EXPECT_EQ(Cell(&dlg, 13) + "|" + Cell(&dlg, 14), "XLIB VERSION|DO NOT KNOW");
    EXPECT_EQ(Cell(&dlg, 15) + "|" + Cell(&dlg, 16), "|");
    QTest::mouseClick(Child<QPushButton>(&dlg, "S_Version_button_Close"), Qt::LeftButton);
    EXPECT_EQ(ubMacroStop.load(), 0);
  }
  // An empty file reads as an empty version; the flash's text as it stands.
  std::ofstream(LibDir() + "/xlib_ver.conf");
  const char boot[] = "BOOTLOADER VERSION 1.2.3 built";
  std::memcpy(pubNor + 4096, boot, sizeof boot - 1);
  ASSERT_EQ(MicomDevOpen(MicomDev::Spi2), 0);
  // The controller's version report, taken by the key scan.
  const char micom[] = "MICOM V2.01";
  MicomPushScan(0xE7, reinterpret_cast<const uint8_t*>(micom), sizeof micom - 1);
  KeyScanEtc(GetECRpxgp());
  S_VersionDlg dlg;
  EXPECT_EQ(Cell(&dlg, 10), "MICOM V2.01");
  EXPECT_EQ(Cell(&dlg, 12), "BOOTLOADER VERSION 1.2.") << "23 characters";
  EXPECT_EQ(Cell(&dlg, 14), "");
  EXPECT_NE(Cell(&dlg, 6), "DO NOT KNOW");
}

// Every test form closes on the register keyboard's DONE and on Escape as
// its close button does, giving macro playback back.
TEST_F(VersionDlgTest, DoneAndEscapeCloseTheTestForms) {
  for (int key : {1037, int(Qt::Key_Escape)}) {
    SCOPED_TRACE(key);
    const std::vector<std::function<QDialog*()>> makers = {
        [] { return new S_VersionDlg; }, [] { return new PrinterTestDlg; }, [] { return new RamTestDlg; },
        [] { return new McrTestDlg; },   [] { return new TouchTestDlg; },   [] { return new DallasDlg; },
        [] { return new S_SDTestDlg; },  [] { return new S_IPTestDlg; }};
    for (const auto& make : makers) {
      std::unique_ptr<QDialog> form(make());
      SCOPED_TRACE(form->objectName().toStdString());
      form->show();
      EXPECT_EQ(ubMacroStop.load(), 1);
      Key(form.get(), key);
      EXPECT_FALSE(form->isVisible());
      EXPECT_EQ(ubMacroStop.load(), 0);
    }
  }
  EXPECT_EQ(ubChkDallas.load(), 0);
}

TEST_F(VersionDlgTest, OpenerRunsTheDialogUntilClose) {
  Answers answers;
  answers.Click("S_VersionDlg", {"S_Version_button_Close"});
  hwtest::RunVersion(nullptr);
  EXPECT_EQ(answers.shown().size(), 1u);
}

}  // namespace
