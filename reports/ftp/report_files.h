// Report files for the FTP upload: the report groups the file dialog offers
// (title, file prefix, the totals file of each level column), making one
// report's text file in the backup folder, and the upload of the chosen
// files, each sent before its Z reset or its removal.
#pragma once
#include <cstdint>

#include "reports/ftp/ftp_upload.h"

struct remote_global;

inline constexpr int kFtpRptGroups = 24;
inline constexpr int kFtpRptColumns = 6;

// Title and file prefix of each group.
extern const char* const apubFtpRptDesc[kFtpRptGroups][2];
// Totals file of each group's level columns 1 to 5 (column 0 and unused
// columns 0).
extern const uint16_t aubRepFileArray[kFtpRptGroups][kFtpRptColumns];
// The file dialog's texts and the level captions.
extern const char* const apubFtpRptTitle[10];
extern const char* const apubRptLvl[6];
// The FTP settings dialog's texts.
extern const char* const apubFtpDesc[10];

// Names the file of a group's column in the backup folder into SD_Filename
// ("<prefix>_x<col>_<yyyymmdd>_<hhmmss>.txt", "_z" for a z name) and runs
// the report of its totals file into it. 1 when the box has no file or the
// report may not run at that level (nothing made); otherwise 0 when the
// report was written, or the report run's negative error.
int DoMakeRepFile(remote_global* ctx, int group, int column, int z_name);
// Removes the file named in SD_Filename.
void DoDelRepFile();

// The outcome of an upload: how many files the server confirmed, and the
// first error that ended it (0 none; kErrFileNotFound a made file could not be read; an
// FTP result from ftp_upload.h).
struct ftp_upload_result {
  int sent = 0;
  int error = 0;
};

// Makes and sends the report file of every selected box in table order, as
// X or as Z. A file confirmed by the server is then removed (X) or its
// report reset (Z, the file stays); a failed or cancelled transfer resets
// nothing, removes nothing and ends the upload. A Z's reset is kept pending
// (KeepPendingZReset) from before its file is sent until the reset is done:
// a power failure in between is made good once by the next start. Ends with
// the closing beep and cleared run options unless a made file could not be
// read.
ftp_upload_result UploadReportFiles(remote_global* ctx, FtpSession& session,
                                    const uint8_t selected[kFtpRptGroups][kFtpRptColumns], bool z);
