// The reports' test program: the engine's hooks and the report files' names
// installed as the terminal installs them, then every test.
#include <gtest/gtest.h>

#include "test_wiring.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  WireTestReports();
  return RUN_ALL_TESTS();
}
