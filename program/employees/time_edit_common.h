// What the two time clock edit dialogs share: the employee line, job names,
// the tips button and entry, the date text and the permission check of a
// save.
#pragma once
#include <QString>
#include <cstdint>
#include <string>

#include "platform/clock.h"

// "#%d %s", "#%02d %s" or "#%03d %s" by the digits of the number of employees.
QString EmployeeLine(int employee, int digits, const uint8_t* cashier);
// The 12-character name of job code `code` (empty for 0 or an unreadable record).
QString JobName(int code);
// The 5-byte tips with the terminal's decimals.
QString TipsCaption(const uint8_t* tips);
// Asks "TIPS :" over the 5-byte tips; a cancel leaves them.
void EditTips(uint8_t* tips);
// The date line's text by "20. DATE PRINT" (empty when it is NONE).
std::string ClkEditDateText(const date_time& now);
// "19. ALLOW TIME CLOCK EDIT" of the signed-on employee, read at this moment;
// a refusal is shown.
bool MayEditTimeClock();
