// A terminal laid out from scratch in a temporary data root, as after a
// first start, for engine tests. Each test runs in its own process.
#pragma once
#include "engine/core/validation.h"
#include "store/store_fixture.h"

class EngineTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (HasFatalFailure()) return;
    // The validation buffer lives outside the SRAM: no validation an earlier
    // test prepared is waiting on a fresh terminal.
    xValBuf = val_buf{};
  }
};
