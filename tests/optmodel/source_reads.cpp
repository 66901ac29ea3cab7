/*
 * Finds the option places declared in a header and the program files that name them. NamedPlaces
 * parses one header line by line into places, and their qualified names can then be handed to
 * FilesNaming, which searches a text cache filled on the first search. The header and the README
 * are read afresh on each call.
 */
#include "optmodel/source_reads.h"
#include "support/platform/files.h"

#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>
#include <utility>
#include "zoq_test_paths.h"

namespace fs = std::filesystem;

namespace {

// Every .cpp and .h of the program's folders, read once.
const std::vector<std::pair<std::string, std::string>>& Sources() {
  static const std::vector<std::pair<std::string, std::string>> files = [] {
    std::vector<std::pair<std::string, std::string>> out;
    const fs::path root = ZOQ_SOURCE_ROOT;
    for (const char* dir : {"platform", "store", "optmodel", "devices", "net", "engine", "reports", "entry", "gui",
                            "program", "system", "app", "tools", "bench"}) {
      // recursive_directory_iterator throws on a folder that does not exist, so a missing one is
      // passed over.
      if (!fs::exists(root / dir)) continue;
      for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        out.emplace_back(fs::relative(e.path(), root).generic_string(), ReadText(e.path()));
      }
    }
    return out;
  }();
  return files;
}

// The cast keeps a negative char out of isalnum, where it would be undefined behaviour.
bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::vector<NamedPlace> NamedPlaces(const std::string& header) {
  // Unnamed namespaces match neither this pattern nor kClose, so they leave the scope stack
  // balanced.
  static const std::regex kOpen(R"re(^namespace (\w+) \{)re");
  static const std::regex kClose(R"re(^\}\s*// namespace (\w+))re");
  // The brace must follow the name directly, which leaves out arrays. `inline constexpr OptBit
  // kA{3, 0x10};  // "CAP"` gives type OptBit, name kA, args 3 and 16, caption CAP.
  static const std::regex kPlace(R"re(^inline constexpr (\w+) (k\w+)\{([^}]*)\};(\s*//\s*"(.*)")?)re");
  std::vector<NamedPlace> places;
  std::vector<std::string> scopes;
  std::istringstream in(ReadText(fs::path(ZOQ_SOURCE_ROOT) / header));
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, kOpen)) {
      scopes.push_back(m[1]);
    } else if (std::regex_search(line, m, kClose)) {
      if (!scopes.empty()) scopes.pop_back();
    } else if (std::regex_search(line, m, kPlace)) {
      NamedPlace p{scopes.empty() ? "" : scopes.back(), m[2], m[1], {}, m[5]};
      std::istringstream args(m[3].str());
      // Base 0 reads 0x10 as 16 and 010 as 8; an argument that does not start with a number makes
      // stol throw.
      for (std::string a; std::getline(args, a, ',');) p.args.push_back(int(std::stol(a, nullptr, 0)));
      places.push_back(std::move(p));
    }
  }
  return places;
}

std::vector<std::string> FilesNaming(const std::string& qualified, const std::vector<std::string>& skip) {
  std::vector<std::string> found;
  for (const auto& [path, text] : Sources()) {
    bool skipped = false;
    // A plain prefix test: "store/opt" also skips store/options.h.
    for (const std::string& s : skip) skipped |= path.rfind(s, 0) == 0;
    if (skipped) continue;
    for (size_t at = text.find(qualified); at != std::string::npos; at = text.find(qualified, at + 1)) {
      const size_t end = at + qualified.size();
      // A hit inside a longer name does not count: kAllow is not found in kAllowCard, and the
      // search goes on one character later.
      if ((at == 0 || !NameChar(text[at - 1])) && (end == text.size() || !NameChar(text[end]))) {
        found.push_back(path);
        break;
      }
    }
  }
  return found;
}

std::string ReadmeUnreadOptions() {
  const std::string text = ReadText(fs::path(ZOQ_SOURCE_ROOT) / "README.md");
  const size_t from = text.find("Some programmed options are kept and listed but change nothing");
  if (from == std::string::npos) return {};
  const size_t to = text.find("\n- ", from);
  std::string one;
  for (char c : text.substr(from, to == std::string::npos ? std::string::npos : to - from)) {
    if (c == '\n') c = ' ';
    // A blank is added only after a non-blank, so a line break with its indent becomes one blank.
    if (c != ' ' || one.empty() || one.back() != ' ') one += c;
  }
  return one;
}
