#include "store/shell_state.h"

namespace {
ShellState g_shell;
}  // namespace

ShellState& Shell() { return g_shell; }

std::atomic<uint8_t> ubBootOK{0};
std::atomic<uint8_t> ubCurrentMode{0};
uint8_t ubModeComp = 0;
uint8_t ubDispFlag = 0;
char aubNotifyBuff[41] = {};
uint8_t ubOffReg = 0, ubOffPort = 0;
uint8_t ubDisplayIRC = 1;
int16_t swRangeCombo = 0, swRangeCombo2 = 0, swRangeCombo3 = 0;
