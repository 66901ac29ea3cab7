#include "engine/core/not_built.h"

#include "platform/clock.h"

void FuncTimeAct(remote_global*) {}
void RunHandOffLater(remote_global*, int) {}
