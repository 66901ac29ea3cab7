#include "net/pc_access.h"

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/settings.h"

namespace {

// The entries of pc.allowed_peers as the file holds it now; false (and the
// entry named on the console) when one is no IPv4 address.
bool AllowedPeers(std::vector<in_addr>* peers) {
  const std::string list = SettingReread("pc.allowed_peers", "");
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
    peers->push_back(a);
  }
  return true;
}

}  // namespace

bool PcPeerAllowed(in_addr address) {
  std::vector<in_addr> peers;
  if (!AllowedPeers(&peers)) return false;
  // A list without a single entry lets any PC in.
  if (peers.empty()) return true;
  for (const in_addr& a : peers)
    if (a.s_addr == address.s_addr) return true;
  return false;
}

bool PcProgramDownloadAllowed() {
  const std::string value = SettingReread("pc.program_download", "1");
  if (value == "1" || value.empty()) return true;
  if (value != "0")
    ConsolePrintf("setting pc.program_download: \"%s\" is neither 0 nor 1: the download is refused\n\r",
                  value.c_str());
  return false;
}

void SayPcAccessFaults() {
  std::vector<in_addr> peers;
  AllowedPeers(&peers);
  PcProgramDownloadAllowed();
}
