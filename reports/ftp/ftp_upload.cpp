/*
 * Sends report files to an FTP server through libcurl. An FtpSession keeps one curl handle for its
 * lifetime: Login has to succeed first, then Store can be called for file after file over the same
 * handle. FtpUploadFiles does this for a given list and stops at the first failure. sendReptoFtp
 * does it for a pending folder with the programmed server, under an optional view that shows
 * progress and can cancel, and deletes the files only after all were sent.
 */
#include "reports/ftp/ftp_upload.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "reports/ftp/ftp_settings.h"

namespace fs = std::filesystem;

namespace {

// One deleter for the four kinds of handle; the pointer type selects the matching release call.
struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
  void operator()(char* s) const { curl_free(s); }
  void operator()(FILE* f) const { std::fclose(f); }
};
using Easy = std::unique_ptr<CURL, CurlFree>;
using Url = std::unique_ptr<CURLU, CurlFree>;
using CurlText = std::unique_ptr<char, CurlFree>;
using File = std::unique_ptr<FILE, CurlFree>;

// libcurl's global set-up must come before other use of the library, and call_once keeps sessions
// made on several threads from running it twice.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Each "/"-separated part percent-encoded: a name can carry no command or
// line break to the server, only the bytes of the name.
std::string EscapedPath(const std::string& folder, const std::string& name) {
  std::string path = "/";
  auto add = [&path](const std::string& part) {
    CurlText e(curl_easy_escape(nullptr, part.c_str(), int(part.size())));
    if (e) path += e.get();
  };
  size_t at = 0;
  if (!folder.empty()) {
    // Slashes of the folder stay separators and only the parts between them are encoded: folder "a
    // b/c" with name "x.REP" gives "/a%20b/c/x.REP". An empty name leaves the closing slash, which
    // makes libcurl treat the URL as a folder.
    for (size_t slash; (slash = folder.find('/', at)) != std::string::npos; at = slash + 1) {
      add(folder.substr(at, slash - at));
      path += '/';
    }
    add(folder.substr(at));
    if (folder.back() != '/') path += '/';
  }
  add(name);
  return path;
}

// The URL of `name` in the server folder ("" the folder itself), or "" when
// the host or port is not usable. Credentials never go into the URL.
std::string MakeUrl(const ftp_server& s, const std::string& name) {
  Url u(curl_url());
  if (!u) return {};
  const std::string port = std::to_string(s.port);
  // The parts are set without an encoding flag because the path is already encoded; a second pass
  // would turn each "%" into "%25".
  if (curl_url_set(u.get(), CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK ||
      curl_url_set(u.get(), CURLUPART_HOST, s.host.c_str(), 0) != CURLUE_OK ||
      curl_url_set(u.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
      curl_url_set(u.get(), CURLUPART_PATH, EscapedPath(s.folder, name).c_str(), 0) != CURLUE_OK)
    return {};
  char* text = nullptr;
  if (curl_url_get(u.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return {};
  CurlText owned(text);
  return text;
}

// Zero or less falls back to the default, since libcurl does not read 0 as no wait: for the
// low-speed time it switches the check off.
long Seconds(const char* key, long dflt) {
  const long v = SettingInt(key, dflt);
  return v > 0 ? v : dflt;
}

// The client's error text says what failed; it never holds the password.
void Report(const char* step, const std::string& what, CURLcode rc, const char* error) {
  ConsolePrintf("FTP %s %s failed: %s\n\r", step, what.c_str(), *error ? error : curl_easy_strerror(rc));
}

// Sorts the client's codes into the results callers tell apart: server not reached, login refused,
// cancelled, folder missing. What fits none of these is a plain failure.
int LoginResult(CURLcode rc) {
  switch (rc) {
    case CURLE_OK: return kFtpOk;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_URL_MALFORMAT: return kFtpUnreachable;
    case CURLE_LOGIN_DENIED: return kFtpLoginRefused;
    case CURLE_ABORTED_BY_CALLBACK: return kFtpCancelled;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND: return kFtpNoFolder;
    default: return kFtpFailed;
  }
}

int ProgressHook(void* user, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent) {
  const FtpProgress* progress = static_cast<const FtpProgress*>(user);
  // Any value but 0 makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK, which Login
  // and Store report as cancelled.
  return (*progress)(int64_t(sent), int64_t(total)) ? 0 : 1;
}

}  // namespace

struct FtpSession::Impl {
  ftp_server server;
  FtpProgress progress;
  std::string where;
  // Before the handle: its clean-up (QUIT) may still write an error text.
  char error[CURL_ERROR_SIZE] = {};
  Easy c;
  bool logged_in = false;

  void Setup() {
    CURL* h = c.get();
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, Seconds("ftp.connect_timeout_s", 30));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, Seconds("ftp.response_timeout_s", 30));
    // Together with the next option this gives up on a transfer that stays below one byte a second
    // for the set time. There is no limit on the total time, so a slow but moving upload may
    // finish.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, Seconds("ftp.stall_timeout_s", 60));
    // Without a user name no credentials are set, and libcurl logs in as anonymous.
    if (!server.user.empty()) {
      curl_easy_setopt(h, CURLOPT_USERNAME, server.user.c_str());
      curl_easy_setopt(h, CURLOPT_PASSWORD, server.password.c_str());
    }
  }
  // SetProgress only stores the function, so this runs before each transfer to apply the present
  // one or to turn progress off. libcurl gets the address of the member, which therefore has to
  // stay in place during the transfer.
  void Hook() {
    CURL* h = c.get();
    if (progress) {
      curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &ProgressHook);
      curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progress);
    } else {
      curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
    }
  }
};

FtpSession::FtpSession(ftp_server server) : impl_(std::make_unique<Impl>()) {
  GlobalInit();
  impl_->server = std::move(server);
  impl_->where = impl_->server.host + ":" + std::to_string(impl_->server.port);
  impl_->c.reset(curl_easy_init());
  // Creating the handle can fail; the constructor does not report it, and Login then answers
  // unreachable.
  if (impl_->c) impl_->Setup();
}

FtpSession::~FtpSession() = default;

void FtpSession::SetProgress(FtpProgress progress) { impl_->progress = std::move(progress); }

int FtpSession::Login() {
  Impl& s = *impl_;
  s.logged_in = false;
  // Port 0 marks an unusable port setting and is refused here before any connection is tried.
  const std::string folder_url = s.server.port != 0 ? MakeUrl(s.server, "") : std::string();
  if (folder_url.empty() || !s.c) {
    ConsolePrintf("FTP server address or port not usable: \"%s\"\n\r", s.where.c_str());
    return kFtpUnreachable;
  }
  // Log in and change to the folder before any file is read.
  s.error[0] = '\0';
  s.Hook();
  curl_easy_setopt(s.c.get(), CURLOPT_URL, folder_url.c_str());
  curl_easy_setopt(s.c.get(), CURLOPT_UPLOAD, 0L);
  // With a folder URL and no body, libcurl logs in and changes to the folder without fetching a
  // listing. The connection stays with the handle for the uploads that follow.
  curl_easy_setopt(s.c.get(), CURLOPT_NOBODY, 1L);
  if (const CURLcode rc = curl_easy_perform(s.c.get()); rc != CURLE_OK) {
    Report("login to", s.where, rc, s.error);
    return LoginResult(rc);
  }
  s.logged_in = true;
  return kFtpOk;
}

int FtpSession::Store(const std::string& path) {
  Impl& s = *impl_;
  if (!s.logged_in) return kFtpFailed;
  const std::string name = fs::path(path).filename().string();
  File f(std::fopen(path.c_str(), "rb"));
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (!f || ec) {
    ConsolePrintf("FTP upload: cannot read %s\n\r", path.c_str());
    return kFtpFailed;
  }
  const std::string url = MakeUrl(s.server, name);
  if (url.empty()) return kFtpFailed;
  s.error[0] = '\0';
  s.Hook();
  // Undoes the no-body mode left by Login; upload mode is switched on after it, because both
  // options change the kind of request.
  curl_easy_setopt(s.c.get(), CURLOPT_NOBODY, 0L);
  curl_easy_setopt(s.c.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(s.c.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(s.c.get(), CURLOPT_READDATA, f.get());
  curl_easy_setopt(s.c.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
  const CURLcode rc = curl_easy_perform(s.c.get());
  // The file closes when this function returns, so the handle, which lives on, must not keep a
  // pointer to it.
  curl_easy_setopt(s.c.get(), CURLOPT_READDATA, nullptr);
  curl_off_t sent = -1;
  curl_easy_getinfo(s.c.get(), CURLINFO_SIZE_UPLOAD_T, &sent);
  if (rc != CURLE_OK) {
    Report("upload of", name, rc, s.error);
    return rc == CURLE_ABORTED_BY_CALLBACK ? kFtpCancelled : kFtpFailed;
  }
  // Compares the bytes sent with the size taken before the transfer, so a file that came out
  // shorter or longer is not counted as stored.
  if (sent != curl_off_t(size)) {
    ConsolePrintf("FTP upload of %s incomplete\n\r", name.c_str());
    return kFtpFailed;
  }
  return kFtpOk;
}

// Splits at the first slash only: "host/a/b" gives "host" and "a/b". Without a slash the folder is
// empty.
void SplitFtpAddress(const std::string& address, std::string* host, std::string* folder) {
  const size_t slash = address.find('/');
  *host = address.substr(0, slash);
  *folder = slash == std::string::npos ? std::string() : address.substr(slash + 1);
}

ftp_server ProgrammedFtpServer() {
  ftp_server s;
  SplitFtpAddress(FtpAddressField(), &s.host, &s.folder);
  const std::string digits = FtpPortDigits();
  const long port = digits.empty() ? 0 : std::stol(digits);
  // An unreadable record, a bad digit and 0000 all end as port 0, which Login refuses. At most
  // four digits arrive here, so the conversion cannot overflow.
  s.port = port >= 1 && port <= 9999 ? uint16_t(port) : 0;
  s.user = FtpUserField();
  s.password = FtpPasswordField();
  return s;
}

std::vector<std::string> PendingReportFiles(const std::string& dir, size_t limit) {
  std::vector<std::string> out;
  std::error_code ec;
  // Files come in the order the directory yields them, which is not sorted. A folder that is
  // missing or fails midway ends the list without an error, with the names found so far; skipped
  // dot names do not count towards the limit.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end && out.size() < limit; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    out.push_back(dir + "/" + name);
  }
  return out;
}

int FtpUploadFiles(const ftp_server& server, const std::vector<std::string>& paths, const FtpProgress& progress) {
  FtpSession session(server);
  session.SetProgress(progress);
  // The first failure ends the run, and files stored before it remain on the server.
  if (const int rc = session.Login(); rc != kFtpOk) return rc;
  for (const std::string& path : paths)
    if (const int rc = session.Store(path); rc != kFtpOk) return rc;
  return kFtpOk;
}

namespace {
FtpSendView* g_sendView = nullptr;

// One step of the automatic sending under the installed view.
template <class Step>
int ViewStep(int mode, FtpSession& session, Step step) {
  // Without a view the step runs directly, with no progress hook.
  if (g_sendView == nullptr) return step();
  g_sendView->Begin(mode);
  session.SetProgress([](int64_t, int64_t) { return g_sendView == nullptr || g_sendView->Poll(); });
  // Asks once before starting, so a cancel made between two files takes effect without opening a
  // transfer. During the step the hook above polls the same view.
  const int rc = g_sendView->Poll() ? step() : kFtpCancelled;
  // Removes the hook so that it does not outlast this step.
  session.SetProgress({});
  g_sendView->End();
  return rc;
}
}  // namespace

// Only the pointer is kept, so the view must live until it is replaced or cleared with null.
void SetFtpSendView(FtpSendView* view) { g_sendView = view; }

int sendReptoFtp(unsigned char which) {
  const std::string dir = ProgramDir() + (which != 0 ? "/ftprpt" : "/strrpt");
  // Listed once, before the login: a report that appears during the sending is neither sent nor
  // deleted in this run. An empty list still logs in and returns 1 when that works.
  const std::vector<std::string> files = PendingReportFiles(dir);
  FtpSession session(ProgrammedFtpServer());
  if (ViewStep(0, session, [&] { return session.Login(); }) != kFtpOk) return -1;
  // Any failure leaves before the removal below, so the whole set stays in the folder, including
  // files already uploaded, and the next run sends them again.
  for (const std::string& path : files)
    if (ViewStep(1, session, [&] { return session.Store(path); }) != kFtpOk) return -1;
  // Every file of the run has been confirmed by the server.
  for (const std::string& path : files) {
    std::error_code ec;
    // A file that cannot be removed is only reported on the console; the run still counts as sent,
    // and the file will be picked up again next time.
    if (!fs::remove(path, ec)) ConsolePrintf("FTP: sent file %s not removed\n\r", path.c_str());
  }
  return 1;
}
