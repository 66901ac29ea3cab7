// The paper a printer port has printed so far, read back by tests.
#pragma once
#include <string>

// The whole paper file of port 13 (receipt) or 14 (journal).
std::string Paper(int port);
