/*
 * Answers lookups from two maps under one mutex: the values read from the settings file and those
 * set by this process, which win. The file is read before the lock is taken, and the network
 * watches run after it is released, so a watch may call Setting without deadlock.
 */
#include "platform/settings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/net_watch.h"

namespace {

std::mutex g_mu;
std::map<std::string, std::string> g_file;      // the settings file's values when it was last read
std::map<std::string, std::string> g_override;  // the values this process set (SetSetting)

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A value up to its comment: a '#' that begins it or follows a blank ends it.
std::string Value(const std::string& text) {
  // In "a#b #c" the first '#' follows a letter and is skipped, the second ends the value at "a#b".
  // With none left, npos makes substr take the whole text.
  size_t hash = text.find('#');
  while (hash != std::string::npos && hash > 0 && text[hash - 1] != ' ' && text[hash - 1] != '\t')
    hash = text.find('#', hash + 1);
  return Trim(text.substr(0, hash));
}

// The key = value lines of the settings file; `say`: lines that are none
// are named on the console.
std::map<std::string, std::string> ReadFile(bool say) {
  std::map<std::string, std::string> values;
  std::ifstream in(EtcDir() + "/settings.conf");
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) {
      if (say) ConsolePrintf("settings.conf line %d: no '=': ignored\n\r", n);
      continue;
    }
    // Splits at the first '=', so a value may hold more of them; a repeated key keeps its last
    // line.
    values[Trim(t.substr(0, eq))] = Value(t.substr(eq + 1));
  }
  return values;
}

// The caller holds g_mu. An empty value set by this process still hides the file's.
std::string Lookup(const std::string& key, const std::string& dflt) {
  if (auto it = g_override.find(key); it != g_override.end()) return it->second;
  auto it = g_file.find(key);
  return it == g_file.end() ? dflt : it->second;
}

}  // namespace

void LoadSettings() {
  std::map<std::string, std::string> values = ReadFile(true);
  {
    std::lock_guard lock(g_mu);
    g_file = std::move(values);
    g_override.clear();
  }
  NetMayHaveChanged();
}

std::string Setting(const std::string& key, const std::string& dflt) {
  std::lock_guard lock(g_mu);
  return Lookup(key, dflt);
}

std::string SettingReread(const std::string& key, const std::string& dflt) {
  const std::map<std::string, std::string> values = ReadFile(false);
  std::lock_guard lock(g_mu);
  // A key gone from the file must leave the map too, or its old value would outlive it.
  if (auto it = values.find(key); it != values.end()) g_file[key] = it->second;
  else g_file.erase(key);
  return Lookup(key, dflt);
}

long SettingInt(const std::string& key, long dflt) {
  std::string v = Setting(key, "");
  if (v.empty()) return dflt;
  char* end = nullptr;
  // Base 0 reads "0x10" as 16 and "010" as 8; leftover text, as in "12s", gives dflt.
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
    g_override[key] = value;
  }
  NetMayHaveChanged();
}

void UseLoopbackNetwork(int port) {
  // Each call runs the watches, so they see these settings partly changed until the last.
  SetSetting("net.peer_base", "127.0.0.10");
  SetSetting("net.port", std::to_string(port));
  SetSetting("net.discovery_target", "127.0.0.1");
  SetSetting("net.answer_wait_s", "1");
  SetSetting("net.retries", "0");
}
