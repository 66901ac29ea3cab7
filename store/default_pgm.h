// Default programming: what a cleared terminal, or one whose memory
// allocation changed, holds before anyone programs it; the calendar day
// numbering and the default time tables.
#pragma once
#include <cstdint>

#include "platform/clock.h"

// Set while a download from the back office is in progress: no default PLUs.
extern uint8_t ubDoNotMakePlu;
// Failures of the time-activation scheduler.
extern uint8_t ubTimeActFail;

// The factory system-mode password, stored as the default of its option.
inline constexpr uint16_t kFactorySModePassword = 8461;
// The factory manager password (0000: none), stored at the first start
// unless the setting "manager_password_default" names another.
inline constexpr uint16_t kFactoryManagerPassword = 0;

// partial 0: full default (first start); non-zero keeps files 1..73.
void SetDefaultPGM(int partial);
void SetDefaultOption();
void SetDefaultFunckey();
void SetDefaultNLU();
// which 0/1: the five text tables; programs non-zero and which 0/2: the
// function keys, touch-key lists and printer command sets.
void LoadDefaultSetup(int programs, int which);

// 0 Sunday .. 6 Saturday, or 20 for an invalid date; expands the year in place.
int week_day(date_time* dt);
// Day number (1 = 1 January 1993), or -1 for an invalid date; expands the year.
int CalcDay(date_time* dt);

void SetWeekData(uint8_t mask[2]);
void SetTimeActLvl(int file);
void SetTimeMacro(int file);
void SetTimeString(int file);
void SetShiftTime();
void SetTimePeriod(int file, int periods);
void InitTimeActTbl();
