/*
 * Decodes the SRAM header into xSysCfg, which both getters read; before SetSysConf runs they
 * answer from the initial values, for example receipt printer kind 2.
 */
#include "store/sys_cfg.h"

#include <cstring>

sys_cfg xSysCfg{0, 0, 0, 2, 0, 0, 0x800000, 0, {}};

void SetSysConf(const uint8_t* sram) {
  const bool kbd90 = sram[kHdrKbdKind] == 0x40;
  xSysCfg.uwKbdRows = kbd90 ? 6 : 10;
  xSysCfg.uwKbdCols = kbd90 ? 15 : 16;
  xSysCfg.ubKeyType = kbd90 ? 1 : 0;
  xSysCfg.ubJournal = sram[kHdrJournal] ? 1 : 0;
  xSysCfg.ubSysRp = xSysCfg.ubJournal ? 1 : 2;
  std::memcpy(&xSysCfg.ulSramSize, sram + kHdrSramSize, 4);
  xSysCfg.ubContrast = sram[kHdrContrast];
}

int getKeyType() { return xSysCfg.ubKeyType; }
int getSysRp() { return xSysCfg.ubSysRp; }
