// Diagnostic console: printf lines as the terminal writes them ("...\n\r").
#pragma once
#include <functional>
#include <string_view>

void ConsolePrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "File(%s) Line(%d) : " prefix followed by the message.
#define CONSOLE_AT(...) ConsoleAt(__FILE__, __LINE__, __VA_ARGS__)
void ConsoleAt(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Redirects console output (tests); an empty function restores stderr.
void SetConsoleSink(std::function<void(std::string_view)> sink);
