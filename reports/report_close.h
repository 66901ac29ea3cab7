// The end of a report shown on the screen: the previous page, and closing
// the display, where a Z shown on the screen resets what it covered and the
// X time keeping report takes its clock-outs back.
#pragma once

struct xz_opt;

inline constexpr int kErrResetReport = -197;  // "RESET REPORT?"

// Moves the job's page positions back one page for a rerun of the body:
// 0, or 1 when there is no earlier page (the positions are untouched).
int XzRptPrevPage(xz_opt* job);

// Closes the shown report `report` of `job`. A string report that is still
// running closes without a reset. Otherwise a Z (or a string report, or any
// report with the string report Z flag) is reset once the question of the
// REPORT options is answered yes: asked here unless the report was printed
// (the reset then asks itself). Report 69 and negative numbers never reset.
// An X time keeping report takes back the clock-outs of its run. Errors are
// shown. Clears the job's cash-declared and drawer-opened bits, its line
// counter and the string report Z flag. 0, or -1 when the reset was refused.
int XzRptCloseJob(xz_opt* job, int report, bool printed);
