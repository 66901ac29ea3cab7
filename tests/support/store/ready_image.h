// A terminal's memory as a first start lays it out (the default allocation
// and programming, register 1), laid out once per build of a test program and
// copied into each test's data root instead of being laid out again.
#pragma once
#include <string>

// Lays out the memory of a first start in the data root `root`, which becomes
// the current data root, the memory left mapped: 0, or the failing step's
// result. What a test fixture did before it had a ready image.
int LayOutFirstStart(const std::string& root);

// Fills the new data root `root` with the files of the ready memory (the
// images and the program files), laying it out first when this build of the
// test program has none yet, and takes it up as a terminal does after a power
// failure: the same memory as LayOutFirstStart's, in `root`, the current data
// root, mapped. "" or what failed. The ready memory is kept under
// ZOQ_TEST_TMP (or /tmp), one per path and build of the program.
std::string StartFromReadyImage(const std::string& root);
