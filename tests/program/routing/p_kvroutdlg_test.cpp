// The kitchen video routing editor: its record's bytes as entered, PORT# in
// bits 1-3 of its byte with the other bits kept, a new REG# asking its port
// at once and REG# 0 clearing it, and a port the three bits cannot hold
// refused rather than stored as another port.
#include "program/routing/p_kvroutdlg.h"

#include "routing_dlg_fixture.h"
#include "store/input_rings.h"

namespace {

class KVRoutDlgTest : public RoutingDlgTest {
 protected:
  std::vector<uint8_t> Route() { return Record(F_KV_ROUTE, 0, P_KVRoutDlg::kRecSize); }
};

TEST_F(KVRoutDlgTest, FieldsLandInTheirBytes) {
  // Bits of the port byte that are not PORT# stay as they are.
  uint8_t start[16] = {};
  start[12] = 0xF1;
  ASSERT_EQ(PutFileRec(F_KV_ROUTE, 0, 1, start, sizeof start), 0);
  P_KVRoutDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Text(&dlg, "KVRout_Label"), "KITCHEN VIDEO ROUTING");
  EXPECT_EQ(Text(&dlg, "KVRout_Lbl_a"), "# 1");
  EXPECT_EQ(Text(&dlg, "KVRout_Back_PrtNo"), "PRINTER#");
  EXPECT_EQ(Text(&dlg, "KVRout_MPort_a"), "0");

  Answer({"KVS", "12"});
  ports_ = {3};
  Click(&dlg, "KVRout_Dsc_a");
  Click(&dlg, "KVRout_MReg_a");
  EXPECT_EQ(chooserRegs_, (std::vector<unsigned short>{12})) << "a new REG# asks its port at once";
  EXPECT_EQ(ubMacroStop.load(), 1);
  Answer({"41", "7"});
  Click(&dlg, "KVRout_BPrtNo_a");
  EXPECT_EQ(Route(), DescRec("KVS", {0x12, 0x07, 0xF7}));
  EXPECT_EQ(Text(&dlg, "KVRout_MReg_a"), "12");
  EXPECT_EQ(Text(&dlg, "KVRout_MPort_a"), "3");
  EXPECT_EQ(Text(&dlg, "KVRout_BPrtNo_a"), "07");

  // Ports 8 to 14 do not fit: refused, the stored port kept.
  Shown();
  for (int port : {8, 13, 14}) {
    ports_ = {port};
    Click(&dlg, "KVRout_MPort_a");
    EXPECT_EQ(Route()[12], 0xF7) << port;
  }
  int errors = 0;
  for (const std::string& l : Shown()) errors += l.rfind("errbox -51", 0) == 0;
  EXPECT_EQ(errors, 3);
  ports_ = {7};
  Click(&dlg, "KVRout_MPort_a");
  EXPECT_EQ(Route()[12], 0xFF);

  // REG# 0 clears the port without asking; the PORT# button then opens
  // this terminal's ports.
  chooserRegs_.clear();
  Answer({"0"});
  Click(&dlg, "KVRout_MReg_a");
  EXPECT_TRUE(chooserRegs_.empty());
  EXPECT_EQ(Route(), DescRec("KVS", {0x00, 0x07, 0xF1}));
  ports_ = {2};
  Click(&dlg, "KVRout_MPort_a");
  EXPECT_EQ(chooserRegs_, (std::vector<unsigned short>{0}));
  EXPECT_EQ(Route()[12], 0xF5);
  // A new REG# whose chooser is closed keeps the REG# with port 0.
  Answer({"1"});
  Click(&dlg, "KVRout_MReg_a");
  EXPECT_EQ(chooserRegs_.back(), 0) << "its own register opens its own ports";
  EXPECT_EQ(Route(), DescRec("KVS", {0x01, 0x07, 0xF1}));

  Key(&dlg, 1095);  // no pages
  EXPECT_TRUE(dlg.isVisible());
  Key(&dlg, 1037);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0);
}

}  // namespace
