// Whole files read back by tests.
#include "support/platform/files.h"

#include <fstream>
#include <iterator>
#include <sstream>

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A file that did not open or is empty puts nothing into the stream, and str() is then "".
  s << in.rdbuf();
  return s.str();
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  const std::string text = ReadText(path);
  return {text.begin(), text.end()};
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  // Only the line feed is taken off: "a\r\nb" gives "a\r" and "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string PaperFile(const std::string& root, const std::string& name) {
  return ReadText(root + "/paper/" + name + ".txt");
}
