#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex& SinkMutex() {
  static std::mutex* mu = new std::mutex;
  return *mu;
}

std::function<void(std::string_view)>& Sink() {
  static auto* sink = new std::function<void(std::string_view)>;
  return *sink;
}

void AppendV(std::string& out, const char* fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return;
  size_t at = out.size();
  out.resize(at + static_cast<size_t>(n) + 1);
  std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, fmt, ap);
  out.resize(at + static_cast<size_t>(n));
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
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace

void ConsolePrintf(const char* fmt, ...) {
  std::string text;
  va_list ap;
  va_start(ap, fmt);
  AppendV(text, fmt, ap);
  va_end(ap);
  Emit(text);
}

void ConsoleAt(const char* file, int line, const char* fmt, ...) {
  const char* base = file ? std::strrchr(file, '/') : nullptr;
  base = base ? base + 1 : (file ? file : "");
  std::string text = "File(" + std::string(base) + ") Line(" + std::to_string(line) + ") : ";
  va_list ap;
  va_start(ap, fmt);
  AppendV(text, fmt, ap);
  va_end(ap);
  Emit(text);
}

void SetConsoleSink(std::function<void(std::string_view)> sink) {
  std::lock_guard lock(SinkMutex());
  Sink() = std::move(sink);
}
