// A terminal as after a first start in a temporary data root, for engine
// tests: a copy of the ready memory the test program laid out once (the same
// bytes a first start lays out). Each test runs in its own process.
#pragma once
#include "engine/core/validation.h"
#include "store/store_fixture.h"

class EngineTest : public StoreTest {
 protected:
  EngineTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    if (HasFatalFailure()) return;
    // The validation buffer lives outside the SRAM: no validation an earlier
    // test prepared is waiting on a fresh terminal.
    xValBuf = val_buf{};
  }
};
