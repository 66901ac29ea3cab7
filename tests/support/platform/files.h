// Whole files read back by tests: their bytes as text or as a vector, and
// their lines. A file that cannot be opened reads as empty.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The bytes of `path`, unchanged.
std::string ReadText(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);

// The lines of `path` without their line feeds; a last line with no line
// feed counts as a line, an empty file has none.
std::vector<std::string> ReadLines(const std::string& path);

// The paper file `name` ("receipt", "journal") under the data root `root`.
std::string PaperFile(const std::string& root, const std::string& name);
