// A fingerprint library for the tests, loaded in place of the sensor's. Its
// answers come from a file beside it ("<library>.script"), read at each
// read of a finger:
//   finger N   a finger is read: every byte of the template is N, the image
//              a grey ramp
//   none       no finger (GetFinger answers 0)
// Two templates match when they are equal. Loading and unloading append
// "load" and "unload" to "<library>.log", so a test sees that the library
// was closed again.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kTemplateLen = 480;
constexpr int kWidth = 280, kHeight = 320;

// Beside this library: its own path with `suffix` added.
bool Beside(const char* suffix, char* out, size_t size) {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&Beside), &info) == 0 || info.dli_fname == nullptr) return false;
  return std::snprintf(out, size, "%s%s", info.dli_fname, suffix) < int(size);
}

void Log(const char* what) {
  char path[4096];
  if (!Beside(".log", path, sizeof path)) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", what);
    std::fclose(f);
  }
}

__attribute__((constructor)) void Loaded() { Log("load"); }
__attribute__((destructor)) void Unloaded() { Log("unload"); }

}  // namespace

extern "C" __attribute__((visibility("default"))) int GetFinger(int, unsigned char* image, unsigned char* finger) {
  char path[4096], line[64] = {};
  if (!Beside(".script", path, sizeof path)) return 0;
  FILE* f = std::fopen(path, "r");
  if (f == nullptr) return 0;
  const bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  int n = 0;
  if (!got || std::sscanf(line, "finger %d", &n) != 1) return 0;
  std::memset(finger, n, kTemplateLen);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) image[y * kWidth + x] = (unsigned char)(x * 255 / (kWidth - 1));
  return 1;
}

extern "C" __attribute__((visibility("default"))) int MatchFingerOneToOne(unsigned char* stored, unsigned char* live,
                                                                          int) {
  return std::memcmp(stored, live, kTemplateLen) == 0 ? 1 : 0;
}
