/*
 * Turns one text line into a change of programmed record bytes. The first word picks the path:
 * "rec" overlays bytes on a single record through GetFileRec and PutFileRec, while "alloc", or
 * "rec" on file F_MEM_ALLOC, goes through ApplyAllocBytes. Numbers, hex bytes and bounds are
 * checked before anything is stored, so a malformed line changes nothing and leaves its reason in
 * *error.
 */
#include "store/program_patch.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "store/mem_alloc.h"
#include "store/record_files.h"

namespace {

// The whole string must be a number within lo..hi; *out is left alone otherwise. strtol clamps an
// overflowing value to the limits of long, which the ranges used here then refuse.
bool Number(const std::string& s, long lo, long hi, int base, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, base);
  if (*end != '\0' || n < lo || n > hi) return false;
  *out = n;
  return true;
}

bool HexBytes(std::istringstream& in, std::vector<uint8_t>* bytes, std::string* error) {
  for (std::string h; in >> h;) {
    long b = 0;
    if (h.size() != 2 || !Number(h, 0, 255, 16, &b)) return *error = "\"" + h + "\" is not a hex byte", false;
    bytes->push_back(uint8_t(b));
  }
  return true;
}

// Changes bytes of the memory allocation and lays the memory out anew, once
// the whole record has passed the allocation's checks.
bool ApplyAllocBytes(size_t offset, const std::vector<uint8_t>& bytes, std::string* error) {
  const alloc_para* stored = MemAllocRec();
  if (stored == nullptr) return *error = "the memory allocation record is not allocated", false;
  // The bytes go into a copy, so a refused patch leaves the stored record as it was.
  alloc_para a = *stored;
  std::memcpy(reinterpret_cast<uint8_t*>(&a) + offset, bytes.data(), bytes.size());
  std::string why;
  if (int rc = AllocFault(a, &why); rc < 0)
    return *error = "allocation refused (" + std::to_string(rc) + "): " + why, false;
  if (int rc = SetMemAllocOnProc(&a); rc < 0) return *error = "allocation refused (" + std::to_string(rc) + ")", false;
  return true;
}

bool ApplyAlloc(std::istringstream& in, std::string* error) {
  std::string o;
  long offset = 0;
  if (!(in >> o) || !Number(o, 0, long(sizeof(alloc_para)) - 1, 10, &offset))
    return *error = "alloc takes OFFSET and hex bytes", false;
  std::vector<uint8_t> bytes;
  if (!HexBytes(in, &bytes, error)) return false;
  if (bytes.empty()) return *error = "alloc needs at least one byte", false;
  // OFFSET alone is already below the record size; this bounds its sum with the byte count, which
  // the memcpy in ApplyAllocBytes relies on.
  if (offset + bytes.size() > sizeof(alloc_para)) return *error = "the bytes do not fit the allocation", false;
  return ApplyAllocBytes(size_t(offset), bytes, error);
}

}  // namespace

bool ApplyProgramLine(const std::string& line, std::string* error) {
  std::istringstream in(line);
  std::string word;
  if (!(in >> word) || word[0] == '#') return true;
  if (word == "alloc") return ApplyAlloc(in, error);
  if (word != "rec") return *error = "unknown patch \"" + word + "\"", false;
  std::string f, r, o;
  long file = 0, record = 0, offset = 0;
  if (!(in >> f >> r >> o) || !Number(f, 1, kFileCount - 1, 10, &file) || !Number(r, 0, 65535, 10, &record) ||
      !Number(o, 0, 65535, 10, &offset))
    return *error = "rec takes FILE RECORD OFFSET and hex bytes", false;
  std::vector<uint8_t> bytes;
  if (!HexBytes(in, &bytes, error)) return false;
  if (bytes.empty()) return *error = "rec needs at least one byte", false;
  if (FileAddr(int(file)) == nullptr) return *error = "record file " + f + " is not allocated", false;
  // The allocation record is an allocation: checked and laid out as one.
  if (file == F_MEM_ALLOC) {
    if (record != 0 || offset + long(bytes.size()) > long(sizeof(alloc_para)))
      return *error = "the bytes do not fit the record", false;
    return ApplyAllocBytes(size_t(offset), bytes, error);
  }
  const file_entry& e = paxFileTab[file];
  // Checked against max, not used, so a patch may fill a record not yet in use: with 4 in use,
  // writing record 9 makes PutFileRec raise the count to 10.
  if (record >= e.max || offset + long(bytes.size()) > e.size) return *error = "the bytes do not fit the record", false;
  std::vector<uint8_t> rec(e.size);
  // A record beyond the records in use reads as zeros.
  if (GetFileRec(int(file), uint16_t(record), 1, rec.data()) != 1) std::fill(rec.begin(), rec.end(), 0);
  std::copy(bytes.begin(), bytes.end(), rec.begin() + offset);
  // PutFileRec takes whole records, hence the read and overlay before it; bytes outside the patch
  // keep their values.
  if (int rc = PutFileRec(int(file), uint16_t(record), 1, rec.data()); rc < 0)
    return *error = "record write failed (" + std::to_string(rc) + ")", false;
  return true;
}
