// The paper a printer port has printed so far, read back by tests.
#include "support/devices/paper.h"

#include "devices/paper.h"
#include "support/platform/files.h"

std::string Paper(int port) { return ReadText(PaperPath(port)); }
