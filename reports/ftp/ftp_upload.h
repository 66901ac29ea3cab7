// FTP upload of report files to the server programmed in the system-mode
// options (address "host/folder", port, user ID, password).
//
// A session logs in, changes to the server folder and stores files one
// after the other under their own names; a file counts as sent only when
// the server has confirmed it whole. Files are removed by file calls. The
// password goes to the FTP client only: it is never written to the console
// or shown.
//
// Settings: "ftp.connect_timeout_s" (default 30) bounds the connection and
// login, "ftp.response_timeout_s" (default 30) each wait for a server reply,
// "ftp.stall_timeout_s" (default 60) a transfer that moves no byte.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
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

// Results of a login or a store.
inline constexpr int kFtpOk = 0;
inline constexpr int kFtpFailed = -1;        // refused store, lost connection, unreadable file
inline constexpr int kFtpUnreachable = -2;   // no server at the address and port (or none usable)
inline constexpr int kFtpLoginRefused = -3;  // the server refused the user ID or password
inline constexpr int kFtpCancelled = -4;     // the operator cancelled
inline constexpr int kFtpNoFolder = -5;      // the server folder cannot be entered

// Splits a programmed address: the text before the first "/" is the host,
// the rest (further "/" included) the folder; no "/" gives no folder.
void SplitFtpAddress(const std::string& address, std::string* host, std::string* folder);
// The server of the system-mode options; port 0 when the programmed port
// is not a number from 1 to 9999.
ftp_server ProgrammedFtpServer();

// The files waiting in `dir`: at most `limit` entries in the order the
// folder lists them, names beginning with "." skipped.
std::vector<std::string> PendingReportFiles(const std::string& dir, size_t limit = kMaxFtpFilesPerRun);

// Called while a login or a transfer waits (bytes sent so far and in all, 0
// while logging in); answering false cancels it.
using FtpProgress = std::function<bool(int64_t sent, int64_t total)>;

// One connection to a server: Login() first, then Store() for each file.
class FtpSession {
 public:
  explicit FtpSession(ftp_server server);
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  void SetProgress(FtpProgress progress);
  // Connects, logs in and enters the server folder: one of the results above.
  int Login();
  // Stores the file at `path` under its own name in the server folder:
  // kFtpOk only when the server confirmed every byte of it.
  int Store(const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Logs in and stores each file of `paths`: kFtpOk when the login and every
// store succeeded whole, else the first failure's result (a console line
// says what failed). Nothing is removed.
int FtpUploadFiles(const ftp_server& server, const std::vector<std::string>& paths,
                   const FtpProgress& progress = {});

// What the screen shows while the waiting report files are sent: a step
// (0 connecting and logging in, which the operator may cancel; 1 sending
// one file), kept up to date through Poll() while the step waits, and
// ended by End(). Poll answers false when the operator cancelled.
class FtpSendView {
 public:
  virtual ~FtpSendView() = default;
  virtual void Begin(int mode) = 0;
  virtual bool Poll() = 0;
  virtual void End() = 0;
};
// The screen installs its view; null shows nothing.
void SetFtpSendView(FtpSendView* view);

// Uploads the waiting report files ("<program folder>/ftprpt" when `which`
// is not 0, "<program folder>/strrpt" when it is 0; at most four a run) to
// the programmed server and removes them. 1 after a complete upload (also
// when none was waiting); -1 when the login or any upload failed or was
// cancelled, and then every file stays for the next run.
int sendReptoFtp(unsigned char which);
