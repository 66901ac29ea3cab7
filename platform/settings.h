// Settings of this installation that are not programmed data (device paths,
// ports, peer addresses, codes that would otherwise be built in). They are
// "key = value" lines in <data root>/etc/settings.conf; a missing key takes
// the default its caller gives.
#pragma once
#include <string>

// Reads the settings file of the current data root (missing file: none).
void LoadSettings();
std::string Setting(const std::string& key, const std::string& dflt);
long SettingInt(const std::string& key, long dflt);
// Sets a value for this process (tests, command-line overrides).
void SetSetting(const std::string& key, const std::string& value);

// For tests and development tools, which may reach loopback only: other
// terminals at 127.0.0.(10 + n) on `port` (1, where nothing serves, makes
// every request off line at once), discovery on 127.0.0.1, an answer
// awaited 1 s without further tries.
void UseLoopbackNetwork(int port = 1);
