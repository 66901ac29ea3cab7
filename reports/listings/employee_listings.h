// The employee listings of the program scan: employees by range, the job
// code names or pay rates, the authority levels with a Y or N for every
// permission of each level, and the report groups of each employee. A body
// prints one pass over the routing record `route` (the listing frame runs
// it for the journal, the receipt printers and the detail printers).
//
// Secrets never reach paper or the journal: operating and clock-in codes and
// the Dallas key print as asterisks (zeros when none is set), the social
// security number as asterisks but for its last 4 characters.
#pragma once
#include <cstdint>

struct remote_global;

// Employees from..to (1-based, both included); numbers beyond the employee
// file end the listing.
int PScanPrt_EmployeeRange(remote_global* ctx, uint16_t from, uint16_t to, const uint8_t* route, int pass);
// Mode 0 the 20 job code names, 1 the 50 pay rates; other modes print no line.
int PScanPrt_JobPayRate(remote_global* ctx, uint16_t mode, const uint8_t* route, int pass);
int PScanPrt_Authority(remote_global* ctx, const uint8_t* route, int pass);
// Employees from..to; a range from 0 prints no employee.
int PScanPrt_GroupByEmployeeByRange(remote_global* ctx, uint16_t from, uint16_t to, const uint8_t* route, int pass);

// The employee's social security number for paper: asterisks but for its
// last 4 characters (the stored 12 characters, up to their first NUL).
void MaskSocialSecurity(const uint8_t stored[12], char out[13]);
