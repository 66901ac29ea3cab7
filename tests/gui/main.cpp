// Screen tests run real widgets: the application object lives for the whole
// run, on the offscreen platform unless the caller chose another. The hooks
// of the highest layer the program links are installed as the terminal
// installs them (tests/test_wiring.h; tests/CMakeLists.txt picks which).
#include <gtest/gtest.h>

#include <QApplication>

#include "support/platform/test_isolation.h"
#include "test_wiring.h"

#ifndef ZOQ_TEST_WIRING
#define ZOQ_TEST_WIRING WireTestEngine
#endif

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  IsolateEachTest();
  QApplication app(argc, argv);
  ZOQ_TEST_WIRING();
  return RUN_ALL_TESTS();
}
