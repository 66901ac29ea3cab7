// The report drivers: a report printed on the report printers of this
// register (receipt routing, and detail routing when the E.J. options send
// reports to detail) with its copy in the electronic journal, or saved as a
// text file on the SD card, the USB stick or as the upload file.
#pragma once

struct remote_global;

inline constexpr int kRptFilePrinter = 99;   // 'c': the report file, closed and unmounted at the end
inline constexpr int kRptUploadClose = 95;   // '_': the upload file, closed only
inline constexpr int kRptUsbStart = 100;     // 'd': a file job on the USB stick

// Prints the job's report with its follow-up reports: 0 or the error (shown).
int PrintXzReport(remote_global* ctx, int poll_head);
// Prints the job's report once on every report printer and into the E.J.
int PrintXzReportOne(remote_global* ctx, int poll_head);
// The job's report into a file: file 0 on the SD card (the upload folder
// with the job's upload bit); another number the report of that level
// totals file into the upload file named in SD_Filename by the caller.
int SaveXzReport(remote_global* ctx, int file);
int SaveXzReportUSB(remote_global* ctx);
