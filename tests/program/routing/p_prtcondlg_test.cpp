// The system printer editor: each entry lands in its bytes of the printer's
// record (REG# packed BCD, PORT# a plain number), a REG# always asks its
// port anew from that terminal's ports, the pages wrap; and a printer set
// up here on a network port, with this register's receipts routed to it in
// the routing editor, prints the receipt of the next sale on a network
// printer listening on 127.0.0.1.
#include "program/routing/p_prtcondlg.h"

#include <filesystem>
#include <fstream>

#include "devices/printer_listener.h"
#include "program/routing/p_prtroutdlg.h"
#include "routing_dlg_fixture.h"
#include "store/input_rings.h"
#include "store/keyscript_on_root.h"
#include "support/platform/wait.h"

namespace {

class PrtConDlgTest : public RoutingDlgTest {
 protected:
  std::vector<uint8_t> Printer(int n) { return Record(F_SYS_PRT_ROUTE, n - 1, P_PrtConDlg::kRecSize); }
};

TEST_F(PrtConDlgTest, EntriesLandInTheirBytesAndPagesWrap) {
  P_PrtConDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Text(&dlg, "PrtCon_Label"), "SYSTEM PRINTER CONFIGURATION");
  EXPECT_EQ(Text(&dlg, "PrtCon_Lbl_a"), "# 1");
  EXPECT_EQ(Text(&dlg, "PrtCon_Dsc_a"), "RECEIPT");
  EXPECT_EQ(Text(&dlg, "PrtCon_MReg_a"), "01");
  EXPECT_EQ(Text(&dlg, "PrtCon_MPort_a"), "INTERNAL (R)");
  EXPECT_EQ(Text(&dlg, "PrtCon_BPort_a"), "0");
  EXPECT_EQ(Text(&dlg, "PrtCon_PageDn"), "PAGE DOWN");

  // Printer 3: a descriptor, main REG# 12 and the port chosen among
  // terminal 12's; backup on this terminal's journal printer.
  Answer({"KITCHEN", "12"});
  ports_ = {6};
  Click(&dlg, "PrtCon_Dsc_c");
  Click(&dlg, "PrtCon_MReg_c");
  Answer({"1"});
  ports_ = {14};
  Click(&dlg, "PrtCon_BReg_c");
  EXPECT_EQ(chooserRegs_, (std::vector<unsigned short>{12, 0})) << "its own register opens its own ports";
  EXPECT_EQ(ubMacroStop.load(), 1) << "playback stays held after the chooser while the editor is open";
  EXPECT_EQ(Printer(3), DescRec("KITCHEN", {0x12, 0x01, 0x06, 0x0E}));
  EXPECT_EQ(Text(&dlg, "PrtCon_MReg_c"), "12");
  EXPECT_EQ(Text(&dlg, "PrtCon_MPort_c"), "6");
  EXPECT_EQ(Text(&dlg, "PrtCon_BPort_c"), "INTERNAL (J)");

  // A port chooser closed without a choice leaves port 0; the PORT#
  // button asks again.
  Click(&dlg, "PrtCon_MPort_c");
  EXPECT_EQ(Printer(3)[12], 0x00);
  ports_ = {9};
  Click(&dlg, "PrtCon_MPort_c");
  EXPECT_EQ(Printer(3)[12], 0x09);
  // REG# 0 clears the port without asking; the port of a pair without a
  // register only clicks.
  chooserRegs_.clear();
  Answer({"0"});
  Click(&dlg, "PrtCon_MReg_c");
  Click(&dlg, "PrtCon_MPort_c");
  EXPECT_TRUE(chooserRegs_.empty());
  EXPECT_EQ(Printer(3), DescRec("KITCHEN", {0x00, 0x01, 0x00, 0x0E}));
  EXPECT_EQ(Text(&dlg, "PrtCon_MReg_c"), "00");
  EXPECT_EQ(Text(&dlg, "PrtCon_MPort_c"), "0");
  // Out of range and cancelled entries change nothing.
  Answer({"33", "cancel", "cancel"});
  Click(&dlg, "PrtCon_BReg_c");
  Click(&dlg, "PrtCon_Dsc_c");
  EXPECT_EQ(Printer(3), DescRec("KITCHEN", {0x00, 0x01, 0x00, 0x0E}));
  // Ten characters fill the field with no terminator; a shorter text
  // replaces all of them.
  Answer({"ABCDEFGHIJ"});
  Click(&dlg, "PrtCon_Dsc_c");
  EXPECT_EQ(Printer(3), DescRec("ABCDEFGHIJ", {0x00, 0x01, 0x00, 0x0E}));
  EXPECT_EQ(Text(&dlg, "PrtCon_Dsc_c"), "ABCDEFGHIJ");
  Answer({"XY"});
  Click(&dlg, "PrtCon_Dsc_c");
  EXPECT_EQ(Printer(3), DescRec("XY", {0x00, 0x01, 0x00, 0x0E}));

  Click(&dlg, "PrtCon_PageUp");
  EXPECT_EQ(dlg.page(), 3);
  EXPECT_EQ(Text(&dlg, "PrtCon_Lbl_a"), "#31");
  EXPECT_EQ(Text(&dlg, "PrtCon_Lbl_j"), "#40");
  Answer({"32"});
  ports_ = {13};
  Click(&dlg, "PrtCon_MReg_j");
  EXPECT_EQ(Printer(40), DescRec("", {0x32, 0x00, 0x0D}));
  Key(&dlg, 1095);
  EXPECT_EQ(dlg.page(), 0);
  Key(&dlg, Qt::Key_PageDown);
  EXPECT_EQ(Text(&dlg, "PrtCon_Lbl_a"), "#11");
  Key(&dlg, 1096);
  EXPECT_EQ(dlg.page(), 0);
  Key(&dlg, 1037);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(PrtConDlgTest, AReceiptRoutedToPrinter3ReachesItsNetworkPrinter) {
  PrinterListener printer;
  ASSERT_TRUE(printer.ok());
  std::filesystem::create_directories(std::string(root_.path()) + "/etc");
  std::ofstream(std::string(root_.path()) + "/etc/settings.conf") << "netprinter.port = " << printer.port() << "\n";
  {
    P_PrtConDlg dlg(nullptr);
    dlg.show();
    Answer({"NETWORK", "1"});
    ports_ = {6};  // the first network port
    Click(&dlg, "PrtCon_Dsc_c");
    Click(&dlg, "PrtCon_MReg_c");
    Key(&dlg, 1037);
  }
  {
    P_PrtRoutDlg dlg(nullptr);
    dlg.PrtRout_win_create(P_PrtRoutDlg::kKindReceipt, 0);
    dlg.show();
    Answer({"1", "3"});
    Click(&dlg, "PrtRout_Reg_1_b");
    Key(&dlg, 1037);
  }
  ASSERT_EQ(Record(F_RCPT_ROUTE, 0, 5), (std::vector<uint8_t>{0x01, 0x03, 0, 0, 0}));
  // The network port holds a printer of type 7 at 127.0.0.1.
  const KeyscriptRun run = KeyscriptOnRoot(root_.path(), "clock 2026-12-13 10:30\ndigits 1\nkey 40\nplu 1\nkey 18\n",
                                           "rec 47 5 21 01 07\nrec 11 0 60 7F 00 00 01\n");
  EXPECT_NE(run.receipt.find("PLU1"), std::string::npos) << "printer 1 still prints\n" << run.receipt;
  // The run has ended; its last bytes may still be on their way.
  std::string paper = printer.Received(1);
  EXPECT_TRUE(WaitUntil([&] { return (paper = printer.Received()).find("CASH") != std::string::npos; },
                        "the receipt's end on the printer"));
  EXPECT_NE(paper.find("PLU1"), std::string::npos) << paper;
  EXPECT_NE(paper.find("CASH"), std::string::npos) << paper;
}

}  // namespace
