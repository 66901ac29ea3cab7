// Report totals backup and restore.
#include "reports/backup/rep_backup.h"

#include <cstring>
#include <string>
#include <vector>

#include "devices/print.h"
#include "platform/console.h"
#include "reports/backup/backup_io.h"
#include "reports/backup/backup_medium.h"
#include "reports/backup/pgm_backup.h"
#include "reports/report_names.h"
#include "store/errors.h"
#include "store/plu.h"
#include "store/record_files.h"

using namespace backup_io;

namespace {

// Totals files laid out by PLU record number. Their records mean nothing without the PLU file of
// the day, so they are saved with the PLU code before each record, while the other files of the
// range are saved as plain memory images.
bool IsPluTotals(int file) {
  switch (file) {
    case 114: case 157: case 193: case 226: case 259: case 292: return true;
    default: return false;
  }
}

// The PLU records in index order: (code, record number).
struct PluAt {
  // Points into the PLU file's own memory, at the start of a record, not at a copy: the list is to
  // be used up before that file changes.
  const uint8_t* code;
  int record;
};
std::vector<PluAt> PlusInIndexOrder() {
  std::vector<PluAt> out;
  size_t bytes = 0;
  const uint8_t* plu = FileMemory(F_PLU, &bytes);
  if (plu == nullptr) return out;
  const size_t size = paxFileTab[F_PLU].size;
  const int count = PluCount();
  for (int i = 0; i < count; ++i) {
    const int rec = Inx2Rec(i);
    // Skips an index entry without a record and a record that would run past the file: with
    // 100-byte records in 1000 bytes, record 9 still fits and record 10 does not.
    if (rec < 0 || size_t(rec + 1) * size > bytes) continue;
    out.push_back({plu + size_t(rec) * size, rec});
  }
  return out;
}

// New contents of one totals file, checked and ready to be put in place.
struct Incoming {
  int file;
  std::vector<uint8_t> bytes;  // whole file (plain), or the saved (code, record) pairs (PLU)
};

// Writes a piece of a totals file in place. Files up to kLastContextTotals get the same bytes at
// the same offset in their context copy, so that the two agree; a piece that would run past the
// file is dropped whole.
void PutRecord(int file, size_t offset, const uint8_t* data, size_t n) {
  size_t bytes = 0;
  uint8_t* mem = FileMemory(file, &bytes);
  if (mem == nullptr || offset + n > bytes) return;
  std::memcpy(mem + offset, data, n);
  if (file <= kLastContextTotals)
    if (uint8_t* copy = ContextCopy(file)) std::memcpy(copy + offset, data, n);
}

}  // namespace

int PLURepBackup(int file, int medium, const std::string& folder) {
  size_t bytes = 0;
  const uint8_t* totals = FileMemory(file, &bytes);
  // Without totals memory the record size is 0 and the saved file holds codes alone; RestoreRep
  // works out the same size 0 for such a level.
  const size_t size = totals ? paxFileTab[file].size : 0;
  std::vector<uint8_t> out;
  for (const PluAt& p : PlusInIndexOrder()) {
    out.insert(out.end(), p.code, p.code + kPluCodeLen);
    // A PLU whose record lies beyond the totals file still gets a zero-filled one, because the
    // restore steps through the file with a fixed stride of code plus record.
    if (totals && size_t(p.record + 1) * size <= bytes)
      out.insert(out.end(), totals + size_t(p.record) * size, totals + size_t(p.record + 1) * size);
    else out.insert(out.end(), size, 0);
  }
  return WriteWhole(folder + "/" + RawFileName(file, 0), out.data(), out.size()) ? 0 : FileError(medium);
}

int EjBackup(const std::string& folder) {
  const std::string name = RawFileName(F_EJ, 0);
  if (name.empty()) return -1;
  const std::string path = folder + "/" + name;
  std::vector<uint8_t> out;
  const uint32_t capacity = EjCapacity();
  const uint32_t index = EjWriteIndex();
  std::vector<uint32_t> order;
  if (capacity > 0) {
    // Once the journal has lapped, the slot at the write index holds the oldest record. With
    // capacity 5 and index 2 the order is 2, 3, 4, 0, 1; before the first lap it is just 0, 1.
    if (EjLapped()) {
      for (uint32_t i = index; i < capacity; ++i) order.push_back(i);
    }
    for (uint32_t i = 0; i < index && i < capacity; ++i) order.push_back(i);
  }
  for (uint32_t i : order) {
    ej_record rec{};
    if (!ReadEjRecord(i, &rec)) break;
    const auto* p = reinterpret_cast<const uint8_t*>(&rec);
    out.insert(out.end(), p, p + sizeof rec);
  }
  if (!WriteWhole(path, out.data(), out.size())) return 1;
  // Asks the medium for the size of the finished file, as a second check after the write itself
  // reported success.
  return GetFileSize(path.c_str()) == long(out.size()) ? 0 : kErrCheckSd;
}

namespace {

int WriteReports(int medium, const std::string& folder) {
  for (int file = kFirstTotalsFile; file <= kLastTotalsFile; ++file) {
    PauseBetweenFiles();
    if (IsPluTotals(file)) {
      if (PLURepBackup(file, medium, folder) < 0) return 1;
      continue;
    }
    const std::string name = RawFileName(file, 0);
    size_t bytes = 0;
    const uint8_t* mem = FileMemory(file, &bytes);
    // A file without memory is still written, with zero bytes: the restore refuses a folder that
    // lacks one of these plain files.
    if (name.empty() || !WriteWhole(folder + "/" + name, mem, mem ? bytes : 0)) return 1;
  }
  if (EjBackup(folder) != 0) return 1;
  return BackupSuperMacro(0, folder);
}

}  // namespace

int BackupReports(int medium) {
  // Goes to the store folder itself, outside the staged report folder, so it stays updated even
  // when the totals fail afterwards.
  if (WriteVersionFile() != 0) return 1;
  const std::string dated = StoreDir() + "/" + DatedFolderName();
  std::string stage;
  if (BeginReplace(dated, &stage) != 0) return 1;
  if (WriteReports(medium, stage) != 0) {
    ConsolePrintf("backup: the totals backup is not whole; %s is kept as it was\n", dated.c_str());
    // Discards only the staged copy; the dated folder is not touched before CommitReplace.
    DropReplace(stage);
    return 1;
  }
  return CommitReplace(stage, dated);
}

int RestoreRep(const char* date) {
  // The date becomes part of a path, so a separator or ".." that would lead out of the store
  // folder is refused, as is anything over 15 characters.
  if (date == nullptr || std::strchr(date, '/') != nullptr || std::strstr(date, "..") != nullptr ||
      std::strlen(date) > 15)
    return kErrCheckSd;
  const std::string folder = StoreDir() + "/REP_" + date + "/";
  // Everything is read and checked first: no total changes unless all fit.
  std::vector<Incoming> incoming;
  for (int file = kFirstTotalsFile; file <= kLastTotalsFile; ++file) {
    Incoming in{file, {}};
    const bool read = ReadWhole(folder + FileName[file] + ".REP", &in.bytes);
    size_t bytes = 0;
    FileMemory(file, &bytes);
    if (IsPluTotals(file)) {
      if (!read) continue;  // that level's PLU totals stay as they are
      // A level without PLU totals saved the codes alone.
      const size_t size = bytes ? paxFileTab[file].size : 0;
      // The file must be a whole number of entries. If the code took 7 bytes and the record 20, 54
      // bytes would pass as two entries and 50 would be refused. The number of entries may differ
      // from today's PLU count.
      if (in.bytes.size() % (kPluCodeLen + size) != 0) {
        ConsolePrintf("backup: %s.REP does not fit the PLU totals\n", FileName[file]);
        return kErrCheckSd;
      }
    } else if (!read || in.bytes.size() != bytes) {
      ConsolePrintf("backup: %s.REP is missing or does not fit its totals file\n", FileName[file]);
      return kErrCheckSd;
    }
    incoming.push_back(std::move(in));
  }
  for (const Incoming& in : incoming) {
    size_t bytes = 0;
    FileMemory(in.file, &bytes);
    // Nothing was saved, or this level has no totals memory now, so there is nowhere to copy to.
    if (in.bytes.empty() || bytes == 0) continue;
    const size_t size = paxFileTab[in.file].size;
    if (!IsPluTotals(in.file)) {
      PutRecord(in.file, 0, in.bytes.data(), in.bytes.size());
      continue;
    }
    // By code: the totals of a PLU go to the PLU that has its code now.
    for (size_t at = 0; at < in.bytes.size(); at += kPluCodeLen + size) {
      uint8_t plu[kPluMaxRecSize];
      int position = 0;
      // Looks the saved code up in the current index, since the record number may have changed
      // since the backup. A code that is gone has its totals skipped, and a PLU that is not in the
      // backup keeps its present totals.
      const int rec = SrhPLU(plu, in.bytes.data() + at, &position);
      if (rec < 0) continue;
      PutRecord(in.file, size_t(rec) * size, in.bytes.data() + at + kPluCodeLen, size);
    }
  }
  return 0;
}
