/*
 * Reads both numbers from the programmed data, giving 0 while pxData is null.
 */
#include "store/reg_num.h"

#include "platform/net_watch.h"
#include "store/errors.h"
#include "store/record_files.h"
#include "store/sysvars.h"

int GetRegNum() { return pxData ? GetPgmU16(sysvar::kRegNum) : 0; }

int SetRegNum(int n) {
  // Checked before the write, so a refused number leaves the stored one unchanged.
  if (n < 1 || n > 32) return kErrRangeOver;
  SetPgmU16(sysvar::kRegNum, uint16_t(n));
  NetMayHaveChanged();  // the own address follows the register number
  return 0;
}

uint32_t GetConsNo(const remote_global*) { return pxData ? GetPgmU32(sysvar::kConsNo) : 0; }
