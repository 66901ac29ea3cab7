// A terminal for the quick touch-key set-up: no PLUs but those a test
// adds, and the set-up run with its two questions answered.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "entry/dialog_fixture.h"
#include "store/bcd.h"
#include "store/employee_rec.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "system/quick_menu.h"

// Tests call AddPlu first, then Run, and read the resulting records through Screen and NluCode;
// asked_ holds the questions of the last Run.
class QuickMenuSetupTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ClearPlus();
  }
  static void ClearPlus() {
    // Record 0 is deleted until none is left. A failing ASSERT leaves the function, so a PLU that
    // cannot be deleted does not loop for ever.
    while (PluCount() > 0) {
      uint8_t code[9];
      ASSERT_GE(GetPLUCode(Inx2Rec(0), code), 0);
      ASSERT_GE(DelPLU(code), 0);
    }
  }
  static void CodeOf(uint64_t n, uint8_t code[9]) {
    // Packs two decimal digits a byte from the right: 481 gives 0x81 in byte 8, 0x04 in byte 7 and
    // zeros before.
    for (int i = 8; i >= 0; --i, n /= 100) code[i] = uint8_t((n / 10 % 10) << 4 | n % 10);
  }
  // PLU `code` of group `group` (1..99).
  static void AddPlu(uint64_t code, int group, const char* desc = "ITEM") {
    price_plu_main p{};
    CodeOf(code, p.aubPluCode);
    std::memcpy(p.acDesc, desc, std::strlen(desc));
    p.ubGroup = ToBcdByte(group);
    p.aubStatus[1] = 0x01;
    p.ubFlags = kPluPreset;
    for (int l = 0; l < 5; ++l) {
      p.axLevel[l].ubLevel = uint8_t(l + 1);
      p.axLevel[l].aubPrice[3] = 0x75;
    }
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
  }
  static func_list Screen(int s) {
    func_list r{};
    EXPECT_EQ(GetFileRec(F_KEYLNK, uint16_t(s), 1, &r), 1);
    return r;
  }
  static bool Shown(const func_list& s, int key) { return !(s.ubFlag[key] & kKeyCovered); }
  static std::vector<int> ShownPluKeys(int screen) {
    const func_list s = Screen(screen);
    std::vector<int> keys;
    // k % 5 == 4 is the fifth column, which is skipped. Keys 27 and 28 are looked at too, but page
    // arrows there carry another key code and are not counted.
    for (int k = 10; k <= 28; ++k)  // the drawn columns 0 to 3
      if (k % 5 != 4 && Shown(s, k) && s.uwKeyCode[k] == keycode::kPlu) keys.push_back(k);
    return keys;
  }
  static uint64_t NluCode(int screen, int key) {
    nlu_rec n{};
    // Forty records per screen: key 10 of screen 81 is record 3250.
    EXPECT_EQ(GetFileRec(F_NLU, uint16_t(40 * screen + key), 1, &n), 1);
    uint64_t v = 0;
    for (uint8_t b : n.aubPluCode) v = v * 100 + (b >> 4) * 10 + (b & 0x0F);
    return v;
  }
  static std::string Desc(const func_list& s, int key) { return std::string(s.acDesc[key], strnlen(s.acDesc[key], 20)); }
  void Run(const char* employees, const char* printers) {
    bridge_.QueueAnswer(employees);
    bridge_.QueueAnswer(printers);
    // Drops the lines logged so far, so that asked_ gets the questions of this run alone.
    Lines();
    quick_menu::MakeMenu();
    asked_.clear();
    for (const std::string& l : Lines())
      if (l.rfind("ask ", 0) == 0) asked_.push_back(l);
  }
  std::vector<std::string> asked_;
};
