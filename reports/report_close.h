// The end of a report shown on the screen: the previous page, and closing
// the display, where a Z shown on the screen resets what it covered and the
// X time keeping report takes its clock-outs back.
#pragma once

struct xz_opt;
struct remote_global;

// Moves the job's page positions back one page for a rerun of the body:
// 0, or 1 when there is no earlier page (the positions are untouched).
int XzRptPrevPage(xz_opt* job);

// A shown report was printed or saved: a Z that CLOSE will reset keeps its
// reset pending until then (KeepPendingZReset).
void XzRptShownZOut(const xz_opt& job, int report);

// Prints the shown report of the job in xOptXz (PrintXzReport). A Z that
// CLOSE will reset has its paper and its pending reset committed as one
// (PrintCommitted): after a power failure either neither is there, or the
// reset is pending for the next start and the paper is printed then, as a
// copy, when it was cut off. A Z on paper is never left without its reset.
// 0 or the print error (shown).
int XzRptPrintShown(remote_global* ctx, int report);

// Closes the shown report `report` of `job`. A string report that is still
// running closes without a reset. Otherwise a Z (or a string report, or any
// report with the string report Z flag) is reset once the question of the
// REPORT options is answered yes: asked here unless the report was printed
// (the reset then asks itself). Report 69 and negative numbers never reset.
// An X time keeping report takes back the clock-outs of its run. Errors are
// shown. Clears the job's cash-declared and drawer-opened bits, its line
// counter and the string report Z flag; no reset is left pending. 0, or -1
// when the reset was refused.
int XzRptCloseJob(xz_opt* job, int report, bool printed);
