// A terminal laid out from scratch in a temporary data root, as after a
// first start, for engine tests. Each test runs in its own process.
#pragma once
#include "engine/tender/tend_amount.h"
#include "platform/settings.h"
#include "store/store_fixture.h"

class EngineTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (HasFatalFailure()) return;
    // The validation buffer lives outside the SRAM: no validation an earlier
    // test prepared is waiting on a fresh terminal.
    xValBuf = val_buf{};
    // Another terminal asked in a test is looked for on loopback, where
    // nothing serves this port: off line at once.
    SetSetting("net.peer_base", "127.0.0.10");
    SetSetting("net.port", "1");
    SetSetting("net.answer_wait_s", "1");
    SetSetting("net.retries", "0");
  }
};
