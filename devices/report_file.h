// Report files: a report printed to a file destination is written, line by
// line, into one text file on the SD card, the USB stick, or as the upload
// file. One report file is open at a time.
#pragma once
#include <cstdint>

struct remote_global;

inline constexpr int kSdFilenameLen = 150;

extern char SD_Filename[kSdFilenameLen];  // path of the report file, "" when none is named
extern int SD_fd;                         // its descriptor, -1 when closed
// Set by the report engine while its job is made for the upload (bit 6 of
// the second flag byte of the report job): a file error of a 'c', '_' or
// 'a' destination then shows no error box.
extern uint8_t ubUploadReport;

// Names report file `number` into `path` (kSdFilenameLen bytes): kind 1 on
// the mounted medium, 2 the upload file. 0, or non-zero when a folder it
// needs cannot be made. The report engine installs its GetFilename here;
// without one a report file needs a given name (SetFName answers the
// medium's error).
using ReportFileNamer = int (*)(char* path, int number, int kind);
void SetReportFileNamer(ReportFileNamer namer);

// Mounts the medium of `kind` (0 SD card, 1 USB stick, 2 to 4 none) and
// names the report file: `name` when it is not empty and at most 148
// characters, else the namer's name of report file `number`. 0; -200 (SD
// and kinds 2 to 4) or -207 (USB) when the medium does not mount or the
// file cannot be named (the medium is unmounted again); -89 for another
// kind or a name that climbs out of its folder ("..").
int SetFName(const char* name, int number, int kind);
// Creates or truncates the named file: 0 or -200.
int OpenSDFile();
// Writes one line: a double-width marker becomes a space, the euro sign
// 0x80, the red/reverse code is dropped, then CR LF. 0, or -200 on a failed
// or short write (the rest of the print job is then dropped).
int WriteSDFile(const char* text);
// Writes `length` bytes as they are, with an apostrophe before data that
// begins with '-', '+' or '%' (so a spreadsheet keeps it as text): length,
// or -200 on a failed or short write, -89 for a negative length.
int SDWrite(const char* data, int length);
// Closes the file and unmounts the medium SetFName mounted / closes the file
// only. Both empty SD_Filename; 0, or -200 when the close reports that
// written data was lost.
int CloseSDFile();
int CloseSDFileEx();

// The print-line destinations that write to the report file.
bool IsReportFileDest(uint8_t dest);
// One print line (kind as in MakePrtData) for file destination `dest`:
// the first line opens the file, every line is written, a closing line
// closes it; errors are shown and stop the rest of the job. Always 0.
int ReportFileLine(remote_global* ctx, uint8_t dest, const char* text, int kind);
