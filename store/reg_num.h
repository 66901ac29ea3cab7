// This terminal's register number (1 to 32), kept in the programmed data.
#pragma once

int GetRegNum();
int SetRegNum(int n);
