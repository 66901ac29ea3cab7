// A terminal for the handheld designer and its PLU picker: the default PLUs
// removed, the dialog's list rows touched as an operator does.
#pragma once
#include <QListWidget>
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "entry/dialog_fixture.h"
#include "store/plu.h"
#include "store/record_files.h"

// Starts each test with an empty PLU file, so that the rows a dialog lists are just those the test
// adds. Add stores a PLU and Read fetches it back for checking; both turn the number into its
// packed key through Code. Rows, Touch and Click then read and work the dialog.
class HandheldDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Index 0 is deleted each time because the remaining PLUs move up. The asserts also leave the
    // loop when a delete fails, which would otherwise never end.
    while (PluCount() > 0) {
      uint8_t code[9];
      ASSERT_GE(GetPLUCode(Inx2Rec(0), code), 0);
      ASSERT_GE(DelPLU(code), 0);
    }
  }

  // Packs n as 18 BCD digits, right-aligned with leading zeros: 1234 gives 0x12 in code[7] and
  // 0x34 in code[8].
  static void Code(uint64_t n, uint8_t code[9]) {
    for (int i = 8; i >= 0; --i, n /= 100) code[i] = uint8_t((n / 10 % 10) << 4 | n % 10);
  }
  // Adds PLU `code` named `desc` (status group 1).
  static void Add(uint64_t code, const std::string& desc, uint8_t flags = kPluPreset) {
    price_plu_main p{};
    Code(code, p.aubPluCode);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    std::memcpy(p.acDesc, desc.data(), std::min(desc.size(), sizeof p.acDesc));
    p.ubGroup = 0x01;
    p.aubStatus[1] = 0x01;
    p.ubFlags = flags;
    for (int l = 0; l < 5; ++l) {
      p.axLevel[l].ubLevel = uint8_t(l + 1);
      p.axLevel[l].aubPrice[3] = 0x50;
    }
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
  }
  static price_plu_main Read(uint64_t code) {
    price_plu_main p{};
    uint8_t c[9];
    Code(code, c);
    int position = 0;
    EXPECT_GE(SrhPLU(&p, c, &position), 0);
    return p;
  }

  static std::vector<std::string> Rows(QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) {
      std::string t = list->item(i)->text().toStdString();
      while (!t.empty() && t.back() == ' ') t.pop_back();
      out.push_back(t);
    }
    return out;
  }
  static void Touch(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr) << "row " << row;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }
  static void Click(QWidget* dialog, const char* name) {
    QTest::mouseClick(Child<QAbstractButton>(dialog, name), Qt::LeftButton);
  }
  // The error boxes shown since the last call ("errbox CODE ...").
  std::vector<std::string> ErrorBoxes() {
    std::vector<std::string> out;
    // Cuts at the first space after the code: "errbox -51 RANGE OVER" becomes "errbox -51".
    for (const std::string& l : Lines())
      if (l.rfind("errbox", 0) == 0) out.push_back(l.substr(0, l.find(' ', 7)));
    return out;
  }
};
