/*
 * Formats diagnostic lines and sends each as one piece of text to the installed sink, or to stderr
 * when there is none. The public printf-style calls gather their arguments and go through EmitV,
 * which appends the message to an optional file and line prefix before Emit delivers it. The trace
 * calls first test a shared flag and return before any formatting while it is off. The sink has
 * its own mutex, so it can be replaced while other tasks print.
 */
#include "platform/console.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Allocated once and never destroyed, like the sink below, so a detached thread can still print
// while the process's statics are torn down.
std::mutex& SinkMutex() {
  static std::mutex* mu = new std::mutex;
  return *mu;
}

std::function<void(std::string_view)>& Sink() {
  static auto* sink = new std::function<void(std::string_view)>;
  return *sink;
}

void AppendV(std::string& out, const char* fmt, va_list ap) {
  // The measuring pass uses up its va_list, so it works on a copy and leaves ap for the pass that
  // writes.
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return;
  size_t at = out.size();
  // vsnprintf also writes a terminating zero: for a 5-character message the string grows by 6 and
  // is cut back by 1 afterwards.
  out.resize(at + static_cast<size_t>(n) + 1);
  std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, fmt, ap);
  out.resize(at + static_cast<size_t>(n));
}

std::atomic<bool> g_traces{false};

// The board's console is a serial line ("\n\r", a lone "\r"); a desktop
// terminal wants plain line feeds.
std::string HostLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      const char pair = c == '\n' ? '\r' : '\n';
      // Either order of the pair counts as one line end: "a\n\rb" gives "a\nb", while "\n\n" stays
      // two line feeds.
      if (i + 1 < text.size() && text[i + 1] == pair) ++i;
      out += '\n';
    } else {
      out += c;
    }
  }
  return out;
}

// One call per line, so lines of different tasks never interleave. The sink
// is called outside the lock: it may itself print.
void Emit(const std::string& text) {
  std::function<void(std::string_view)> sink;
  {
    std::lock_guard lock(SinkMutex());
    sink = Sink();
  }
  if (sink) {
    sink(text);
  } else {
    const std::string host = HostLineEnds(text);
    std::fwrite(host.data(), 1, host.size(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace

namespace {

// Only the part after the last slash is kept: "src/pos/key.cpp" and 12 give "File(key.cpp)
// Line(12) : ". A null file gives an empty name.
std::string AtPrefix(const char* file, int line) {
  const char* base = file ? std::strrchr(file, '/') : nullptr;
  base = base ? base + 1 : (file ? file : "");
  return "File(" + std::string(base) + ") Line(" + std::to_string(line) + ") : ";
}

// One line: the prefix, then the formatted text.
void EmitV(std::string text, const char* fmt, va_list ap) {
  AppendV(text, fmt, ap);
  Emit(text);
}

bool TracesOn() { return g_traces.load(std::memory_order_relaxed); }

}  // namespace

void ConsolePrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  EmitV({}, fmt, ap);
  va_end(ap);
}

void ConsoleAt(const char* file, int line, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  EmitV(AtPrefix(file, line), fmt, ap);
  va_end(ap);
}

void ConsoleTrace(const char* fmt, ...) {
  if (!TracesOn()) return;
  va_list ap;
  va_start(ap, fmt);
  EmitV({}, fmt, ap);
  va_end(ap);
}

void ConsoleTraceAt(const char* file, int line, const char* fmt, ...) {
  if (!TracesOn()) return;
  va_list ap;
  va_start(ap, fmt);
  EmitV(AtPrefix(file, line), fmt, ap);
  va_end(ap);
}

void SetConsoleTraces(bool on) { g_traces.store(on, std::memory_order_relaxed); }

bool ConsoleTracesOn() { return TracesOn(); }

void SetConsoleSink(std::function<void(std::string_view)> sink) {
  std::lock_guard lock(SinkMutex());
  Sink() = std::move(sink);
}
