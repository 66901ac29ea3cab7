// Paper of the internal receipt (port 13) and journal (port 14) printers:
// the printer bytes rendered as text files under the data root.
#pragma once
#include <cstdint>
#include <string>

// "<root>/paper/receipt.txt" for port 13, "<root>/paper/journal.txt" for 14.
std::string PaperPath(int port);
// The printer can take a line: its paper file can be written.
bool PaperReady(int port);
// Renders printer bytes of printer type `type` onto the port's paper.
// 0, or -151 when the paper file cannot be written. The paper file stays
// open; what is answered as printed is in the file (not in this process).
int PaperWrite(int port, int type, const uint8_t* data, int length);
// PaperWrite with the driver record of the printer type already read (its
// 110 bytes; nullptr: none), as a printed line reads it once for all its
// writes.
int PaperWriteDrv(int port, const uint8_t* drv, const uint8_t* data, int length);
// Two writes one after the other, as two calls would make them (the second
// only when the first succeeds), taking the paper lock once: a line and the
// station select before it.
int PaperWriteDrv(int port, const uint8_t* drv, const uint8_t* data, int length, const uint8_t* more,
                  int more_length);
// A printed line written as PaperWriteDrv(port, drv, select, select_length,
// prefix + line) with the station select `select` ahead of it writes it, when
// a batch gathers the port's writes and no tap watches them: `prefix` is the
// printer's commands ahead of the characters, `line` the characters (bytes
// from 0x20 on), at least four of them, and a line feed. True when the line
// was gathered; false when nothing was written (no batch, a tap, or a line of
// another form), and the line is to be written the general way.
bool PaperGatherLine(int port, const uint8_t* drv, const uint8_t* select, int select_length, const uint8_t* prefix,
                     int prefix_length, const uint8_t* line, int line_length);
// PaperGatherLine of lines one after the other, the first with its own
// prefix (the printer's INITIALIZE ahead of the others' commands), checked
// once for all of them: the number of lines gathered from the first on (0:
// none, and they are to be written the general way; fewer than `count`: the
// next line is of another form).
int PaperGatherLines(int port, const uint8_t* drv, const uint8_t* select, int select_length,
                     const uint8_t* first_prefix, int first_prefix_length, const uint8_t* prefix, int prefix_length,
                     const uint8_t* const* lines, const int* lengths, int count);

// Gathers the paper writes of port 13 or 14 from its making to End() (or
// its end), and then writes them to the file with one call: the lines of
// one print packet. A write gathered answers 0; End() answers 0, or -151
// when the gathered text could not be written, and then none of it is on
// the paper (the packet prints again whole). Any other port, or a file
// that cannot be opened, gathers nothing: the writes go on one by one.
// `continues`: a later packet of the print job whose first packet began a
// batch on the port; the file found writable then is taken as writable
// still (a file removed since is made afresh all the same).
class PaperBatch {
 public:
  explicit PaperBatch(int port, bool continues = false);
  ~PaperBatch();
  PaperBatch(const PaperBatch&) = delete;
  PaperBatch& operator=(const PaperBatch&) = delete;
  int End();

 private:
  int port_;  // 0: gathering nothing
};
// Receives the raw printer bytes of every paper write (a paper viewer, a
// test), as the printer gets them: what was written before is on the paper
// by then, gathered or not. nullptr stops it.
using PaperTap = void (*)(int port, const uint8_t* data, int length);
void SetPaperTap(PaperTap tap);
