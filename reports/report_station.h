// The station totals block of one terminal.
#pragma once

// Prints the station totals of the terminal in the job's uwRegNo: 0 or a
// negative error code.
int XzStaTotSub(int report);
