// Settings of this installation that are not programmed data (device paths,
// ports, peer addresses, codes that would otherwise be built in). They are
// "key = value" lines in <data root>/etc/settings.conf, read at start; a
// missing key takes the default its caller gives. Blank lines and lines
// whose first character that is not a blank is '#' are passed over; in a
// value, a '#' that begins it or follows a blank begins a comment, which
// ends the value (trailing blanks dropped). A line without '=' is named on
// the console and passed over.
#pragma once
#include <string>

// Reads the settings file of the current data root (missing file: none),
// forgetting the values this process set.
void LoadSettings();
std::string Setting(const std::string& key, const std::string& dflt);
// The value of `key` as the settings file holds it now: the file is read
// again and this key's value taken from it (the other keys keep the values
// read before). A value this process set comes first, as for Setting.
std::string SettingReread(const std::string& key, const std::string& dflt);
long SettingInt(const std::string& key, long dflt);
// Sets a value for this process (tests, command-line overrides); it comes
// before the file's until the file is loaded again.
void SetSetting(const std::string& key, const std::string& value);

// For tests and development tools, which may reach loopback only: other
// terminals at 127.0.0.(10 + n) on `port` (1, where nothing serves, makes
// every request off line at once), discovery on 127.0.0.1, an answer
// awaited 1 s without further tries.
void UseLoopbackNetwork(int port = 1);
