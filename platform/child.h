// Child programs. A program always runs from an argument vector (execvp, no
// shell), so no text from a file, a key or a peer can change what runs.
// Commands that change the host (mount, umount, ifconfig, route, date,
// insmod, mknod, reboot, dhclient ...) go through RunHostCommand: they run
// only on the terminal's own board (setting "platform.board" = 1); anywhere
// else they are written to the console and answered 0, as done.
#pragma once
#include <string>
#include <vector>

struct child_result {
  int status = -1;     // exit status; -1 could not start, -2 timed out (killed), 128+n killed by signal n
  std::string output;  // standard output and error, when asked for
};

// Runs argv[0] (looked up in PATH) with argv and waits for it. timeout_ms 0
// waits without limit; a child still running at the time-out is killed.
// The child inherits standard input, output and error only.
child_result RunChild(const std::vector<std::string>& argv, bool capture = false, int timeout_ms = 0);
// Exit status (or -1/-2 as above) of RunChild without capture.
int RunProgram(const std::vector<std::string>& argv, int timeout_ms = 0);

// True when the program runs on the terminal's board ("platform.board").
bool OnBoard();
// A host-changing command: run on the board, logged and answered 0 elsewhere.
int RunHostCommand(const std::vector<std::string>& argv, int timeout_ms = 0);
