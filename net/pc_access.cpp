#include "net/pc_access.h"

#include <arpa/inet.h>

#include <string>

#include "platform/console.h"
#include "platform/settings.h"

bool PcPeerAllowed(in_addr address) {
  const std::string list = Setting("pc.allowed_peers", "");
  bool allowed = false;
  size_t at = 0;
  while (at < list.size()) {
    const size_t begin = list.find_first_not_of(" \t,", at);
    if (begin == std::string::npos) break;
    size_t end = list.find_first_of(" \t,", begin);
    if (end == std::string::npos) end = list.size();
    at = end;
    const std::string entry = list.substr(begin, end - begin);
    in_addr a{};
    if (::inet_pton(AF_INET, entry.c_str(), &a) != 1) {
      ConsolePrintf("setting pc.allowed_peers: \"%s\" is not an IPv4 address: no PC is taken\n\r", entry.c_str());
      return false;
    }
    if (a.s_addr == address.s_addr) allowed = true;
  }
  // A list without a single entry lets any PC in.
  return allowed || list.find_first_not_of(" \t,") == std::string::npos;
}

bool PcProgramDownloadAllowed() {
  const std::string value = Setting("pc.program_download", "1");
  if (value == "1" || value.empty()) return true;
  if (value != "0")
    ConsolePrintf("setting pc.program_download: \"%s\" is neither 0 nor 1: the download is refused\n\r",
                  value.c_str());
  return false;
}
