// The printout of a time clock edit: the record before and after, on the
// printers of this terminal's receipt routing (and its detail routing when
// the journal options send program scans to detail) and in the electronic
// journal.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The 12-character name of job code `code` (empty for 0 or a record not read).
std::string JobCodeName(int code);

// "#%d %s", "#%02d %s" or "#%03d %s" by the digits (1..3) of the number of
// employees, with the employee's 12-character name (CASHIER record `emp`).
std::string ClkEditEmployeeLine(int employee, int digits, const uint8_t* emp);

// The lines of one edit: the old record's block, then the new one's, in
// which level 1 marks the punches that carry the edited flag.
std::vector<std::string> TimeClockEditLines(int level, const uint8_t* old_rec, const uint8_t* new_rec, int employee,
                                            const char* date_text);
// Prints them; 0 or the first error of the print path.
int TimeClockEditXZ1Prt(int level, const uint8_t* old_rec, const uint8_t* new_rec, int employee,
                        const char* date_text);
