// The main of the test programs that need nothing wired: each test isolated
// from the others and from the terminal's default data root, then every test.
#include <gtest/gtest.h>

#include "support/platform/test_isolation.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  IsolateEachTest();
  return RUN_ALL_TESTS();
}
