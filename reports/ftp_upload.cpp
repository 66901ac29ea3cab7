/*
 * Sends report files to an FTP server through libcurl and removes them locally once the whole
 * batch has gone. A run starts in sendReptoFtp, which lists a folder, reads the server from the
 * options and passes both to FtpUploadFiles. One libcurl handle serves the login and the uploads
 * that follow, so options set on it stay in force from one request to the next and the order of
 * the calls matters. The first failing step ends the batch with -1, and the local files are then
 * left alone.
 */
#include "reports/ftp_upload.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "store/options.h"

namespace fs = std::filesystem;

namespace {

// One deleter for the libcurl handles, libcurl texts and stdio files used here. The pointer type
// picks the overload, so the early returns below release what they hold.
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

void GlobalInit() {
  // Runs the global set-up once per process, even with several threads calling. FtpUploadFiles
  // calls it before its first other use of libcurl.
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
  // Slashes stay separators and only the parts between them are encoded: folder "a b/c" with name
  // "x.txt" gives "/a%20b/c/x.txt". A folder already ending in "/" gets no second one, and an
  // empty name leaves a path ending in "/", which stands for the folder.
  size_t at = 0;
  if (!folder.empty()) {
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
  // The parts are set one at a time, so libcurl checks each and a bad host cannot spill into the
  // port or path. Flags 0 keep the path's percent signs as EscapedPath wrote them.
  if (curl_url_set(u.get(), CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK ||
      curl_url_set(u.get(), CURLUPART_HOST, s.host.c_str(), 0) != CURLUE_OK ||
      curl_url_set(u.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
      curl_url_set(u.get(), CURLUPART_PATH, EscapedPath(s.folder, name).c_str(), 0) != CURLUE_OK)
    return {};
  char* text = nullptr;
  if (curl_url_get(u.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return {};
  // Owns the libcurl text; the returned string is copied from it before it is freed.
  CurlText owned(text);
  return text;
}

long Seconds(const char* key, long dflt) {
  const long v = SettingInt(key, dflt);
  // Zero or a negative setting falls back to the default, since libcurl would read 0 as its own
  // default or as no limit.
  return v > 0 ? v : dflt;
}

void Common(CURL* c, const ftp_server& s, char* error) {
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, Seconds("ftp.connect_timeout_s", 30));
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, Seconds("ftp.response_timeout_s", 30));
  // Together with the next option: a transfer averaging under 1 byte a second for the whole stall
  // time is aborted.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, Seconds("ftp.stall_timeout_s", 60));
  if (!s.user.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, s.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, s.password.c_str());
  }
}

// The client's error text says what failed; it never holds the password.
void Report(const char* step, const std::string& what, CURLcode rc, const char* error) {
  // The error buffer may be empty after a failure; the general text for the code is printed then.
  ConsolePrintf("FTP %s %s failed: %s\n\r", step, what.c_str(), *error ? error : curl_easy_strerror(rc));
}

}  // namespace

void SplitFtpAddress(const std::string& address, std::string* host, std::string* folder) {
  const size_t slash = address.find('/');
  *host = address.substr(0, slash);
  *folder = slash == std::string::npos ? std::string() : address.substr(slash + 1);
}

ftp_server ProgrammedFtpServer() {
  ftp_server s;
  SplitFtpAddress(OptString(smode::kFtpServer), &s.host, &s.folder);
  const long port = OptBcdValue(smode::kFtpPort);
  // Port 0 marks the server as unusable: FtpUploadFiles refuses it before any connection is tried.
  s.port = port >= 1 && port <= 65535 ? uint16_t(port) : 0;
  s.user = OptString(smode::kFtpUser);
  s.password = OptString(smode::kFtpPassword);
  return s;
}

std::vector<std::string> PendingReportFiles(const std::string& dir, size_t limit) {
  std::vector<std::string> out;
  std::error_code ec;
  // The error code is tested before the iterator is used, so a folder that cannot be opened gives
  // an empty list instead of an exception.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end && out.size() < limit; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    out.push_back(dir + "/" + name);
  }
  return out;
}

int FtpUploadFiles(const ftp_server& server, const std::vector<std::string>& paths) {
  GlobalInit();
  const std::string where = server.host + ":" + std::to_string(server.port);
  const std::string folder_url = server.port != 0 ? MakeUrl(server, "") : std::string();
  if (folder_url.empty()) {
    ConsolePrintf("FTP server address or port not usable: \"%s\"\n\r", where.c_str());
    return -1;
  }
  // Before the handle: its clean-up (QUIT) may still write an error text.
  char error[CURL_ERROR_SIZE] = {};
  Easy c(curl_easy_init());
  if (!c) return -1;
  Common(c.get(), server, error);

  // Log in and change to the folder before any file is read.
  curl_easy_setopt(c.get(), CURLOPT_URL, folder_url.c_str());
  // Without a body the folder URL only logs in and changes folder, so a wrong password or folder
  // shows up before any file is opened.
  curl_easy_setopt(c.get(), CURLOPT_NOBODY, 1L);
  if (const CURLcode rc = curl_easy_perform(c.get()); rc != CURLE_OK) {
    Report("login to", where, rc, error);
    return -1;
  }
  // The login's setting must be taken back, or the following requests would transfer no data.
  curl_easy_setopt(c.get(), CURLOPT_NOBODY, 0L);
  curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);

  for (const std::string& path : paths) {
    const std::string name = fs::path(path).filename().string();
    // No read callback is set, so libcurl reads this FILE itself. It has to stay open until the
    // transfer returns and is closed at the end of each pass.
    File f(std::fopen(path.c_str(), "rb"));
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!f || ec) {
      ConsolePrintf("FTP upload: cannot read %s\n\r", path.c_str());
      return -1;
    }
    const std::string url = MakeUrl(server, name);
    if (url.empty()) return -1;
    error[0] = '\0';
    curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(c.get(), CURLOPT_READDATA, f.get());
    curl_easy_setopt(c.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    const CURLcode rc = curl_easy_perform(c.get());
    // Starts at -1, which no file size equals, so a count that could not be fetched is treated as
    // incomplete.
    curl_off_t sent = -1;
    curl_easy_getinfo(c.get(), CURLINFO_SIZE_UPLOAD_T, &sent);
    if (rc != CURLE_OK) {
      Report("upload of", name, rc, error);
      return -1;
    }
    if (sent != curl_off_t(size)) {
      ConsolePrintf("FTP upload of %s incomplete\n\r", name.c_str());
      return -1;
    }
  }
  return 0;
}

int sendReptoFtp(unsigned char which) {
  const std::string dir = ProgramDir() + (which != 0 ? "/ftprpt" : "/strrpt");
  const std::vector<std::string> files = PendingReportFiles(dir);
  // Removal waits for the whole batch. If the third of four files fails, the first two are on the
  // server but also stay here, and the next run may store them again under the same names.
  if (FtpUploadFiles(ProgrammedFtpServer(), files) != 0) return -1;
  for (const std::string& path : files) {
    std::error_code ec;
    if (!fs::remove(path, ec)) ConsolePrintf("FTP: sent file %s not removed\n\r", path.c_str());
  }
  return 1;
}
