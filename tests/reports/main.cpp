// The reports' test program: the engine's hooks and the report files' names
// installed as the terminal installs them, then every test.
#include <gtest/gtest.h>

#include "support/platform/test_isolation.h"
#include "test_wiring.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  IsolateEachTest();
  WireTestReports();
  return RUN_ALL_TESTS();
}
