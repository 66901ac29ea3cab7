// Where the terminal's sources name an option's place: the lists of options
// nothing reads are checked against the code itself, so that an option that
// gained a reader cannot stay listed as unread.
#pragma once
#include <string>
#include <vector>

// A named place of an option header (store/options.h, store/func_key_opts.h):
// `inline constexpr TYPE kName{ARGS};  // "CAPTION"`.
struct NamedPlace {
  std::string scope;    // the innermost namespace ("" at file scope)
  std::string name;     // kName
  std::string type;     // OptBit, FkFlags, ...
  std::vector<int> args;
  std::string caption;  // the quoted caption of its comment, "" without one

  // The name as the code writes it: scope::kName.
  std::string Qualified() const { return scope.empty() ? name : scope + "::" + name; }
};

// Every single place of `header` (a path under the source tree); arrays of
// places are left out.
std::vector<NamedPlace> NamedPlaces(const std::string& header);

// The files of the program's sources (every folder but tests/, build trees
// and docs) that name `qualified` as a whole name, e.g. "gen::kAllowCardIssue"
// also as "fk::gen::kAllowCardIssue"; paths starting with one of `skip` are
// not searched. Paths are relative to the source tree.
std::vector<std::string> FilesNaming(const std::string& qualified, const std::vector<std::string>& skip);

// The README's paragraph of the options that are kept but change nothing,
// on one line with single blanks; "" when the README has none.
std::string ReadmeUnreadOptions();
