// The data root a test works in when it sets none: a folder of the test
// program's own under ZOQ_TEST_TMP (or /tmp), never the terminal's default
// (/opt/zoq900), which belongs to the machine. Every test starts on it, with
// its settings (none) and the host's own clocks, as in a process of its own:
// a test never works in the root an earlier test of the same process
// removed, nor with the settings or the clock that test set. A test that
// leaves a file in the folder fails, naming what it wrote.
#pragma once
#include <string>
#include <vector>

// Makes the folder, points the data root at it and registers the check after
// each test. The test programs' mains call it first, before any test runs.
void IsolateEachTest();

// The folder itself ("" before IsolateEachTest).
const std::string& IsolatedRoot();

// What lies in the folder, as paths under it (an empty folder ends in '/'),
// sorted; the folder is emptied.
std::vector<std::string> TakeStrayWrites();

// Fails the running test, naming each path, when the folder holds anything,
// and empties it: run after each test.
void CheckNoStrayWrites();
