// The routing editors on a laid-out terminal: the port chooser answers from
// a queue and records the terminal it was opened for.
#pragma once
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "program/items/item_table_fixture.h"
#include "program/routing/p_prtcondlg.h"
#include "store/input_rings.h"

class RoutingDlgTest : public ItemTableTest {
 protected:
  void SetUp() override {
    ItemTableTest::SetUp();
    SetRoutingPortChooser([this](unsigned short reg) {
      chooserRegs_.push_back(reg);
      ubMacroStop = 0;  // as the chooser leaves it when it closes
      if (ports_.empty()) return 0;  // closed without a choice
      const int port = ports_.front();
      ports_.pop_front();
      return port;
    });
  }
  void TearDown() override {
    SetRoutingPortChooser({});
    ItemTableTest::TearDown();
  }

  // A 16-byte record: a descriptor of 10 bytes, NUL-padded, then `tail`.
  static std::vector<uint8_t> DescRec(std::string desc, std::initializer_list<uint8_t> tail) {
    desc.resize(10, '\0');
    std::vector<uint8_t> r(desc.begin(), desc.end());
    r.insert(r.end(), tail);
    r.resize(16, 0);
    return r;
  }

  std::deque<int> ports_;                  // the chooser's next answers
  std::vector<unsigned short> chooserRegs_;  // the terminal of each chooser opened
};
