#include "store/reg_num.h"

#include "store/record_files.h"
#include "store/sysvars.h"

int GetRegNum() { return pxData ? GetPgmU16(sysvar::kRegNum) : 0; }

int SetRegNum(int n) {
  if (n < 1 || n > 32) return -51;
  SetPgmU16(sysvar::kRegNum, uint16_t(n));
  return 0;
}

uint32_t GetConsNo(const remote_global*) { return pxData ? GetPgmU32(sysvar::kConsNo) : 0; }
