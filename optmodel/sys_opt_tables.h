// Descriptor tables of the system option groups, the hash options and the
// employee card read format, with the group list of the system option menu.
//
// Every item that has a value is made from its named place in
// store/options.h, so that the editor writes exactly the bits the engine
// reads.
#pragma once
#include <cstdint>

#include "optmodel/option_desc.h"

// The groups in the order of the system option menu (entry n: menu index
// n + 1).
extern const PgmDesc axOptPgm[kOptPgmCount];
extern const PgmDesc axGenHashPgm[1];
extern const PgmDesc axEmpCardPgm[1];

// Menu index of the hash options and of the employee card format.
inline constexpr uint16_t kMenuHash = 14;
inline constexpr uint16_t kMenuEmpCard = 57;
// Group code of the hash options (their record is the general options').
inline constexpr uint16_t kCodeHash = 2;

// The group code (record file) of menu index 1..13, 14 or 57; 0 otherwise.
uint16_t SysOptGroupCode(uint16_t menu_index);
// The descriptor of a menu index; null when there is none.
const PgmDesc* SysOptDesc(uint16_t menu_index);
// The record file whose single record a group code edits (2 -> 3).
int SysOptRecordFile(uint16_t group_code);
