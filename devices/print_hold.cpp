#include "devices/print_hold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/print.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/fd_io.h"
#include "platform/pwfail.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/record_files.h"
#include "store/sysvars.h"

// The due file of a context, "<root>/print.due" (own context) or
// "<root>/print-order.due" (handheld context): a header, then each packet as
// it was to be sent: system printer, closing line kind, length, then the
// packet's head and its lines. Its mark in the image (kPrintDue) names the
// file's sequence number, size and check, and the packets already sent.
// The file is written whole before the mark is set inside the sale's bracket;
// a mark is only ever set for a file that is complete, and a file is never
// rewritten while its mark is set.

namespace {

// The file's check is a WordCheck; a file of the earlier form ("ZDUE", left
// due by the build before across an update) has an Fnv1a check and reads
// back as well.
constexpr char kMagic[4] = {'Z', 'D', 'U', '2'};
constexpr char kEarlierMagic[4] = {'Z', 'D', 'U', 'E'};
constexpr size_t kPacketHead = offsetof(print_packet, axLine);
constexpr int kMaxPrinter = 42;
// Far above the paper of the longest report (the PLU report by price level
// of a full PLU file on several printers); paper beyond it is not kept.
constexpr uint32_t kMaxDueSize = 256u << 20;

#pragma pack(push, 1)
struct due_mark {
  uint32_t due;    // 1: the file's packets from `done` on are due
  uint32_t seq;    // the file's sequence number; grows with every file
  uint32_t size;   // bytes of the file
  uint32_t check;  // over the whole file
  uint32_t done;   // packets sent whole (always the end of a job)
};
struct due_head {
  char magic[4];
  uint32_t seq;
  uint32_t count;  // packets that follow
};
struct due_packet {
  uint8_t printer;
  uint8_t kind;
  uint16_t length;  // bytes of the packet that follow
};
#pragma pack(pop)
static_assert(sizeof(due_mark) == sysvar::kPrintDueLen);

// A packet to send: where its head and lines are (in the held paper or in a
// due file read back).
struct Held {
  int printer;
  int kind;
  const uint8_t* bytes;  // the packet's head and lines 0..uwEnd
  size_t length;
};

// The held paper is kept as the due file's packets, each as the file holds
// it, in blocks that each hold whole packets: Due() writes them as they are
// behind the file's header, and Release() sends them from where they are.
constexpr size_t kBlock = size_t(1) << 20;
static_assert(kBlock >= sizeof(due_packet) + sizeof(print_packet));

struct Block {
  std::unique_ptr<uint8_t[]> bytes;
  size_t used = 0;
};

struct Hold {
  bool on = false;
  uint32_t count = 0;  // packets held
  std::vector<Block> blocks;
};

int Slot(const remote_global* ctx) { return IsOrdContext(ctx) ? 1 : 0; }

Hold& HoldOf(const remote_global* ctx) {
  static Hold holds[2];
  return holds[Slot(ctx)];
}

std::string DuePath(int slot) { return DataRoot() + (slot ? "/print-order.due" : "/print.due"); }

uint8_t* MarkAt(int slot) {
  return pxData ? pxData + sysvar::kPrintDue + uint32_t(slot) * sysvar::kPrintDueLen : nullptr;
}

due_mark ReadMark(int slot) {
  due_mark m{};
  if (const uint8_t* at = MarkAt(slot)) std::memcpy(&m, at, sizeof m);
  return m;
}

// Inside a bracket of its own, or of the caller's when one is open.
void WriteMark(int slot, const due_mark& m) {
  uint8_t* at = MarkAt(slot);
  if (at == nullptr) return;
  PowerFailGuard guard;
  guard.write(at, &m, sizeof m);
}

bool IsJobEnd(int kind) { return kind == kLineClose || kind == kLineCloseNoCut || kind == kLineCancel; }

bool KnownKind(int kind) { return kind <= kLineCopy || kind == kLineBitmap || kind == kLineCancel; }

// Writes the header and the blocks as one file. An older file is written
// over, then cut to the new size: emptying it first would have some file
// systems flush its blocks to the disk on close, a wait that a held report
// of many packets would feel.
bool WriteFile(const std::string& path, const due_head& head, const std::vector<Block>& blocks, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool whole = WriteAll(fd, &head, sizeof head);
  for (const Block& b : blocks) whole = whole && WriteAll(fd, b.bytes.get(), b.used);
  whole = whole && ftruncate(fd, off_t(size)) == 0;
  return close(fd) == 0 && whole;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* data, size_t size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A file of another size is not the one marked: nothing is taken for it.
  struct stat st {};
  if (fstat(fd, &st) != 0 || uint64_t(st.st_size) != size) {
    close(fd);
    return false;
  }
  data->assign(size + 1, 0);  // one byte more: a longer file is not the one marked
  size_t got = 0;
  while (got < data->size()) {
    const ssize_t n = read(fd, data->data() + got, data->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  close(fd);
  data->resize(got);
  return got == size;
}

// The held packets in the order they were held.
std::vector<Held> HeldPackets(const std::vector<Block>& blocks, uint32_t count) {
  std::vector<Held> packets;
  packets.reserve(count);
  for (const Block& b : blocks)
    for (size_t at = 0; at < b.used;) {
      due_packet d;
      std::memcpy(&d, b.bytes.get() + at, sizeof d);
      at += sizeof d;
      packets.push_back({d.printer, d.kind, b.bytes.get() + at, d.length});
      at += d.length;
    }
  return packets;
}

// The packets of a due file, or false when it is not what the mark names.
bool Parse(const std::vector<uint8_t>& data, const due_mark& m, std::vector<Held>* packets) {
  if (data.size() != m.size || data.size() < sizeof(due_head)) return false;
  due_head h;
  std::memcpy(&h, data.data(), sizeof h);
  uint32_t check = 0;
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) == 0) {
    WordCheck c;
    c.Add(data.data(), data.size());
    check = c.Value();
  } else if (std::memcmp(h.magic, kEarlierMagic, sizeof kEarlierMagic) == 0) {
    check = Fnv1a(kFnv1aStart, data.data(), data.size());
  } else {
    return false;
  }
  if (check != m.check || h.seq != m.seq) return false;
  size_t at = sizeof h;
  for (uint32_t i = 0; i < h.count; ++i) {
    due_packet d;
    if (data.size() - at < sizeof d) return false;
    std::memcpy(&d, data.data() + at, sizeof d);
    at += sizeof d;
    const size_t lines = d.length >= kPacketHead ? (d.length - kPacketHead) / sizeof(print_line) : 0;
    if (d.printer < 1 || d.printer > kMaxPrinter || !KnownKind(d.kind) || d.length < kPacketHead ||
        kPacketHead + lines * sizeof(print_line) != d.length || lines > kPacketLines || data.size() - at < d.length)
      return false;
    packets->push_back({d.printer, d.kind, data.data() + at, d.length});
    at += d.length;
  }
  return at == data.size();
}

// The packet as it goes to the printer: the copy lines printed as normal
// lines on a copy, left out otherwise.
void Unpack(const Held& held, bool copy, print_packet* pk) {
  std::memcpy(pk, held.bytes, held.length);
  const int lines = int((held.length - kPacketHead) / sizeof(print_line));
  int out = 0;
  for (int i = 0; i < lines; ++i) {
    print_line& ln = pk->axLine[i];
    if (ln.ubKind == kLineCopy) {
      if (!copy) continue;
      ln.ubKind = kLineNormal;
    }
    // A line is always terminated, whatever the file held.
    if (ln.ubKind != kLineBitmap) ln.acText[sizeof ln.acText - 1] = 0;
    if (out != i) pk->axLine[out] = ln;
    ++out;
  }
  // The slots past the last line are left empty.
  std::memset(pk->axLine + out, 0, size_t(kPacketLines - out) * sizeof(print_line));
  pk->uwFirst = 0;
  pk->uwEnd = uint16_t(out);
}

// Sends packets[from..] for ctx; with slot >= 0 each whole job but the
// last is marked sent in that slot's mark (the caller clears the mark after
// the last). A job whose packet failed is dropped to its end. Answers the
// first error, and the number of jobs met in *jobs.
int Send(remote_global* ctx, const std::vector<Held>& packets, size_t from, bool copy, int slot, int* jobs) {
  int first_error = 0;
  bool dropping = false;
  print_packet pk;
  for (size_t i = from; i < packets.size(); ++i) {
    const Held& held = packets[i];
    if (!dropping) {
      Unpack(held, copy, &pk);
      if (const int rc = SendPrintPacket(ctx, held.printer, &pk, held.kind); rc < 0) {
        dropping = true;
        if (first_error == 0) first_error = rc;
      }
    }
    const bool last = i + 1 == packets.size();
    if (IsJobEnd(held.kind) || last) {
      // The failure's stop ends with its job, as the next job's first line ends it.
      if (dropping) ubStopPrinter = 0;
      dropping = false;
      if (jobs) ++*jobs;
      if (slot >= 0 && !last) {
        due_mark m = ReadMark(slot);
        m.done = uint32_t(i + 1);
        WriteMark(slot, m);
      }
    }
  }
  return first_error;
}

void ClearMark(int slot) {
  due_mark m = ReadMark(slot);
  if (!m.due) return;
  m.due = 0;
  m.done = 0;
  WriteMark(slot, m);
}

int PrintDueSlot(remote_global* ctx, int slot) {
  const due_mark m = ReadMark(slot);
  if (!m.due) return 0;
  std::vector<uint8_t> data;
  std::vector<Held> packets;
  int jobs = 0;
  if (m.size > kMaxDueSize || !ReadFile(DuePath(slot), &data, m.size) || !Parse(data, m, &packets) ||
      m.done > packets.size()) {
    ConsolePrintf("print: the print jobs due when the power went cannot be read from %s: not printed\n\r",
                  DuePath(slot).c_str());
  } else {
    Send(ctx, packets, m.done, true, slot, &jobs);
  }
  ClearMark(slot);
  return jobs;
}

}  // namespace

bool PrintHeld(const remote_global* ctx) { return HoldOf(ctx).on; }

void HoldPacket(const remote_global* ctx, int printer, const print_packet* pk, int kind) {
  const size_t lines = pk->uwEnd <= kPacketLines ? pk->uwEnd : kPacketLines;
  const due_packet d{uint8_t(printer), uint8_t(kind), uint16_t(kPacketHead + lines * sizeof(print_line))};
  Hold& h = HoldOf(ctx);
  if (h.blocks.empty() || kBlock - h.blocks.back().used < sizeof d + d.length)
    h.blocks.push_back({std::make_unique_for_overwrite<uint8_t[]>(kBlock), 0});
  Block& b = h.blocks.back();
  std::memcpy(b.bytes.get() + b.used, &d, sizeof d);
  std::memcpy(b.bytes.get() + b.used + sizeof d, pk, d.length);
  b.used += sizeof d + d.length;
  ++h.count;
}

int MakePrtCopyLine(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter) {
  if (!PrintHeld(ctx)) return 0;
  return MakePrtData(ctx, dest, text, counter, 1, kLineCopy);
}

PrintHold::PrintHold(remote_global* ctx) : ctx_(ctx) {
  PrintDueSlot(ctx, Slot(ctx));
  Hold& h = HoldOf(ctx);
  h.blocks.clear();
  h.count = 0;
  h.on = true;
}

PrintHold::~PrintHold() {
  if (!released_) Release();
}

void PrintHold::Due() {
  Hold& h = HoldOf(ctx_);
  const int slot = Slot(ctx_);
  if (h.count == 0 || MarkAt(slot) == nullptr) return;
  due_mark m = ReadMark(slot);
  m.seq += 1;
  due_head head{};
  std::memcpy(head.magic, kMagic, sizeof kMagic);
  head.seq = m.seq;
  head.count = h.count;
  size_t size = sizeof head;
  for (const Block& b : h.blocks) size += b.used;
  if (size > kMaxDueSize) {
    ConsolePrintf("print: %zu bytes of paper held, more than %s takes: a cut while it prints is not made good\n\r",
                  size, DuePath(slot).c_str());
    return;
  }
  WordCheck check;
  check.Add(&head, sizeof head);
  for (const Block& b : h.blocks) check.Add(b.bytes.get(), b.used);
  if (!WriteFile(DuePath(slot), head, h.blocks, size)) {
    ConsolePrintf("print: cannot write %s: %s\n\r", DuePath(slot).c_str(), std::strerror(errno));
    return;
  }
  m.due = 1;
  m.size = uint32_t(size);
  m.check = check.Value();
  m.done = 0;
  WriteMark(slot, m);
}

int PrintHold::Release() {
  if (released_) return 0;
  released_ = true;
  Hold& h = HoldOf(ctx_);
  h.on = false;
  const std::vector<Block> blocks = std::move(h.blocks);
  const uint32_t count = h.count;
  h.blocks.clear();
  h.count = 0;
  const int slot = Slot(ctx_);
  const bool marked = ReadMark(slot).due != 0;
  const int rc = Send(ctx_, HeldPackets(blocks, count), 0, false, marked ? slot : -1, nullptr);
  if (marked) ClearMark(slot);
  return rc;
}

int PrintCommitted(remote_global* ctx, const std::function<int()>& commit) {
  int rc = 0;
  PrintHold held(ctx);
  {
    PowerFailGuard whole;
    rc = commit();
    held.Due();
  }
  if (const int printed = held.Release(); printed < 0) DispErr(ctx, printed);
  return rc;
}

int PrintDueJobs(remote_global* ctx) { return PrintDueSlot(ctx, 0) + PrintDueSlot(ctx, 1); }
