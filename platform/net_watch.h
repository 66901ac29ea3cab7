// Watches of this terminal's own network address: called when something it
// is made of may have changed (a setting, the register number, the address
// set on the interface). A thread that listens on the address installs one
// and waits for it instead of looking again and again.
#pragma once

using NetWatch = void (*)();
inline constexpr int kNetWatches = 4;
// Installs fn once (a second call with it does nothing); at most
// kNetWatches. A watch runs on the caller's thread and must not block.
void AddNetWatch(NetWatch fn);
// Calls every watch: SetSetting and LoadSettings call it, and whatever
// changes the register number or the interface's address.
void NetMayHaveChanged();
