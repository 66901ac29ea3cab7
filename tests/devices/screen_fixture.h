// A laid-out terminal with the recording screen installed, for drivers that
// show something or ask the operator: what they showed comes back as the
// bridge's tagged lines, and answers are queued on it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/bridge.h"
#include "store/context.h"
#include "store/recording_bridge.h"
#include "store/store_fixture.h"

class ScreenTest : public StoreTest {
 protected:
  ScreenTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    if (HasFatalFailure()) return;
    SetBridge(&bridge_);
  }
  void TearDown() override {
    SetBridge(nullptr);
    StoreTest::TearDown();
  }

  std::vector<std::string> Lines() { return bridge_.TakeLines(); }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  RecordingBridge bridge_;
  remote_global* ctx_ = GetECRpxgp();
};
