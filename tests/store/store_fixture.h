// A terminal's memory laid out from scratch in a temporary data root, as
// after a first start. Each test runs in its own process.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/data_root.h"
#include "platform/settings.h"
#include "platform/sram.h"
#include "platform/test_support.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/startup.h"

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDataRoot(root_.path());
    ASSERT_TRUE(MakeDataRootDirs());
    // Another terminal a test reaches is looked for on loopback only.
    UseLoopbackNetwork();
    bool first = false;
    ASSERT_EQ(StartMemory(root_.path(), &first), 0);
    ASSERT_TRUE(first);
    LoadProgrammedData(1);
    ASSERT_EQ(SetRegNum(1), 0);
    MarkSramInitialised();
  }
  void TearDown() override { Unmap(); }

  // Starts again on the same data root, as after a power failure.
  bool Restart() {
    Unmap();
    bool first = false;
    EXPECT_EQ(StartMemory(root_.path(), &first), 0);
    LoadProgrammedData(first ? 1 : 0);
    return first;
  }

  // Applies a new memory allocation as the allocation dialog does.
  int Apply(const alloc_para& a) { return SetMemAllocOnProc(&a); }

  TempRoot root_;

 private:
  // The engine's view of the image goes with it, so code that runs later in
  // the same process without an image finds none instead of a stale mapping.
  static void Unmap() {
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
  }
};
