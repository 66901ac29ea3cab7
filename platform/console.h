// Diagnostic console: printf lines as the terminal writes them ("...\n\r").
// ConsolePrintf is for what an installer must see (a file that cannot be
// written, a setting that is not usable, a refused input); ConsoleTrace is for
// the developer's traces of what the terminal is doing, shown only when traces
// are on (setting console.traces = 1, or zoq900 --verbose).
#pragma once
#include <functional>
#include <string_view>

void ConsolePrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "File(%s) Line(%d) : " prefix followed by the message.
#define CONSOLE_AT(...) ConsoleAt(__FILE__, __LINE__, __VA_ARGS__)
void ConsoleAt(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Printed only while traces are on; off by default.
void ConsoleTrace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
#define CONSOLE_TRACE_AT(...) ConsoleTraceAt(__FILE__, __LINE__, __VA_ARGS__)
void ConsoleTraceAt(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void SetConsoleTraces(bool on);
bool ConsoleTracesOn();

// Redirects console output (tests); an empty function restores stderr.
void SetConsoleSink(std::function<void(std::string_view)> sink);
