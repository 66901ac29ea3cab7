// Product mix (47) and product projections (48): the period layout of the
// product mix and the day slots of the projections.
#pragma once
#include <cstdint>

// The projection day of report 48: 0 today, 1..7 the weekday 0..6 (Sunday
// first) plus one; the report dialog's day choice sets it.
extern uint16_t uwProjDay;

// Report 47 by product-mix periods over the totals file `file`: 0, 1 when
// the line output asked to stop, or a negative error.
int XzRptPmixSub(int file, int report);
// The four day slots WEEK1..WEEK4 of the projection day and its weekday;
// always 0.
int GetProjInx(uint16_t* week1, uint16_t* week2, uint16_t* week3, uint16_t* week4, uint16_t* weekday);
