#include "platform/settings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/net_watch.h"

namespace {

std::mutex g_mu;
std::map<std::string, std::string> g_values;

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// LoadSettings without the watches.
void LoadSettingsFile() {
  std::lock_guard lock(g_mu);
  g_values.clear();
  std::ifstream in(EtcDir() + "/settings.conf");
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) {
      ConsolePrintf("settings.conf line %d: no '=': ignored\n\r", n);
      continue;
    }
    g_values[Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
  }
}

}  // namespace

void LoadSettings() {
  LoadSettingsFile();
  NetMayHaveChanged();
}

std::string Setting(const std::string& key, const std::string& dflt) {
  std::lock_guard lock(g_mu);
  auto it = g_values.find(key);
  return it == g_values.end() ? dflt : it->second;
}

long SettingInt(const std::string& key, long dflt) {
  std::string v = Setting(key, "");
  if (v.empty()) return dflt;
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 0);
  if (end == v.c_str() || *end != '\0') {
    ConsolePrintf("setting %s: \"%s\" is not a number: %ld used\n\r", key.c_str(), v.c_str(), dflt);
    return dflt;
  }
  return n;
}

void SetSetting(const std::string& key, const std::string& value) {
  {
    std::lock_guard lock(g_mu);
    g_values[key] = value;
  }
  NetMayHaveChanged();
}

void UseLoopbackNetwork(int port) {
  SetSetting("net.peer_base", "127.0.0.10");
  SetSetting("net.port", std::to_string(port));
  SetSetting("net.discovery_target", "127.0.0.1");
  SetSetting("net.answer_wait_s", "1");
  SetSetting("net.retries", "0");
}
