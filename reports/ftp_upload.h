// FTP upload of saved report files to the server programmed in the
// system-mode options (address "host/folder", port, user ID, password).
//
// One connection logs in, changes to the server folder and stores the files
// one after the other under their own names; only when every file has been
// stored whole are they removed, by file calls. The password goes to the
// FTP client only: it is never written to the console or shown.
//
// Settings: "ftp.connect_timeout_s" (default 30) bounds the connection and
// login, "ftp.response_timeout_s" (default 30) each wait for a server reply,
// "ftp.stall_timeout_s" (default 60) a transfer that moves no byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ftp_server {
  std::string host;
  std::string folder;  // relative to the login folder; "" the login folder itself
  uint16_t port = 21;
  std::string user;      // "" logs in anonymously
  std::string password;  // never logged
};

inline constexpr int kMaxFtpFilesPerRun = 4;

// Splits a programmed address: the text before the first "/" is the host,
// the rest (further "/" included) the folder; no "/" gives no folder.
void SplitFtpAddress(const std::string& address, std::string* host, std::string* folder);
// The server of the system-mode options; port 0 when the programmed port
// is not a number from 1 to 65535.
ftp_server ProgrammedFtpServer();

// The files waiting in `dir`: at most `limit` entries in the order the
// folder lists them, names beginning with "." skipped.
std::vector<std::string> PendingReportFiles(const std::string& dir, size_t limit = kMaxFtpFilesPerRun);

// Logs in and stores each file of `paths` in the server folder under its
// own name. 0 when the login and every store succeeded whole; -1 otherwise
// (a console line says what failed). Nothing is removed.
int FtpUploadFiles(const ftp_server& server, const std::vector<std::string>& paths);

// Uploads the waiting report files ("<program folder>/ftprpt" when `which`
// is not 0, "<program folder>/strrpt" when it is 0; at most four a run) to
// the programmed server and removes them. 1 after a complete upload (also
// when none was waiting); -1 when the login or any upload failed, and then
// every file stays for the next run.
int sendReptoFtp(unsigned char which);
