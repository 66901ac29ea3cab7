#include "engine/core/not_built.h"

#include "platform/clock.h"

int GetTmioStatus() { return 1; }
int GetTmioStatus(int) { return 0; }
int XzTimeInOut(int, int, int) { return 0; }

void FuncTimeAct(remote_global*) {}
void RunHandOffLater(remote_global*, int) {}
