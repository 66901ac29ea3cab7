// A terminal's memory in a temporary data root, as after a first start: laid
// out from scratch, or, for fixtures that ask for it, a copy of the ready
// memory the first start laid out once for the test program (the same bytes,
// without laying them out again). Each test runs in its own process.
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
#include "support/store/ready_image.h"

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (readyImage_) {
      ASSERT_EQ(StartFromReadyImage(root_.path()), "");
    } else {
      ASSERT_EQ(LayOutFirstStart(root_.path()), 0);
    }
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
  // Set by the constructor of a fixture whose tests take the ready memory;
  // fixtures that test the layout itself leave it and lay out.
  bool readyImage_ = false;

 private:
  // The engine's view of the image goes with it, so code that runs later in
  // the same process without an image finds none instead of a stale mapping.
  static void Unmap() {
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
  }
};
