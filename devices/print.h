// The print path as the engine sees it: print lines collected into packets
// per job, routed to a system printer, filtered into the reprint buffer and
// the electronic journal, and turned into printer bytes on a port.
#pragma once
#include <cstddef>
#include <cstdint>

struct remote_global;

// In-band control codes of a print line.
enum : uint8_t {
  kPcLogo = 1, kPcKick = 2, kPcFeed = 12, kPcExpanded = 14, kPcReceipt = 16, kPcExpandedEnd = 17,
  kPcCut = 18, kPcRedRev = 19, kPcDouble = 20, kPcJournal = 21, kPcItf = 22, kPcSlip = 23, kPcLabel = 25,
  kPcEuro = 0xAC,
};

// Line kinds. kLineCopy marks a line that only a copy of the job prints
// (devices/print_hold.h); it never leaves the terminal: a packet is sent
// with those lines dropped or made normal lines.
enum : uint8_t {
  kLineOpen = 0, kLineNormal = 1, kLineNormal2 = 2, kLineNewJob = 3, kLineClose = 4, kLineNormal5 = 5,
  kLineCloseNoCut = 6, kLineCopy = 7, kLineBitmap = 55, kLineCancel = 99,
};

inline constexpr int kPacketLines = 49;
inline constexpr int kLineTextMax = 55;  // given text bytes kept in a text line

#pragma pack(push, 1)
struct print_line {
  char acText[59];  // NUL-terminated, in-band control bytes
  uint8_t ubKind;
};
struct print_packet {
  uint8_t ubSub;    // 6
  uint8_t ubPort;   // port on the owning terminal, 1..14
  uint8_t ubJob;    // 0 opens a job, else the kind that closed the last packet; bit 7 no cut; 99 cancel
  uint16_t uwFirst; // first line index to print
  uint16_t uwEnd;   // one past the last line, 1..49
  print_line axLine[kPacketLines];
};
// Electronic journal record (file 100).
struct ej_record {
  char acText[41];  // NUL-terminated when shorter than 41
  uint32_t ulKind;  // transaction kind bits
};
#pragma pack(pop)
static_assert(sizeof(print_line) == 60);
static_assert(sizeof(print_packet) == 7 + 60 * kPacketLines);
static_assert(sizeof(ej_record) == 45);

// Job codes handed to the printing side.
inline constexpr int kJobMiddle = 0, kJobStart = 4, kJobEnd = 8, kJobWhole = 12;

// Terminal-wide print state.
extern int16_t sw_step;          // kind of the first unsent line of the job, -1 none
extern uint8_t ubStopPrinter;    // 0 printing, 1 drop the rest of the job, 2 drop after this line
extern uint8_t ubUsingBackup;    // the current job prints on the backup printer
extern uint8_t ubNowPrtReg;      // register whose job holds a local port, 255 none
// The last printer found offline is kept in Shell().OffReg()/Shell().OffPort() (store/shell_state.h).
extern uint8_t aubNowSlip[14];   // slip mode per port
extern uint8_t ubChkPrt;         // a guest check prints on a slip printer
extern uint8_t ubTimeStrRepError;  // a timed string report failed to print
extern uint8_t ubGlNowPol;       // the back office is polling
extern uint8_t ubUDFlag;         // the current job prints upside down

// Lines of a job. `dest`: 0 nothing, a report-file destination ('a'..'d',
// '_': devices/report_file.h), else the packed-BCD system printer number.
// `counter` is the job's line count; it restarts at 0 once the job is closed
// (kind 4 or 6), cancelled (99) or refused. 0, or the negative result of a
// failed print the operator did not retry.
int MakePrtData(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int normalise, int kind);
int MakePrtline(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int kind);
// MakePrtline of a text whose length is known: `length` bytes, none of them
// a NUL, and a NUL after them.
int MakePrtText(remote_global* ctx, uint8_t dest, const char* text, int length, uint16_t* counter, int kind);
// Sends the lines of ctx's job to `dest` that have not gone out yet; the job
// stays open and its next packet starts at the next line. Nothing is sent
// while the job is held or printing is stopped. 0, or the error the operator
// did not retry.
int FlushPrtJob(remote_global* ctx, uint8_t dest);
int MakePrtOther(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int kind);
int MakePrtStartEnd(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int kind, int pass);
int SetReceipt(remote_global* ctx, uint8_t dest, uint16_t* counter, int receipt);

// Copies src into dst keeping double-width pairs (0x14 + character) whole;
// at most n bytes, then a NUL (dst holds n + 1).
void NormStr(char* dst, const char* src, int n);

// Sends a packet of ctx's job to the system printer `printer`, `kind` being
// the kind of the line that closed the packet; a failure asks the operator
// "RETRY?" as MakePrtData does. 0, or the error the operator did not retry
// (the job is then cancelled on the printer).
int SendPrintPacket(remote_global* ctx, int printer, print_packet* packet, int kind);
// Sends a packet to the system printer `printer` (1..40).
int IssuePrinter(int printer, print_packet* packet, int kind, uint16_t* failed, int flag);
// Prints a packet on local port `port` (1..14) for register `reg`.
int PrtPacket(int reg, int port, print_packet* packet, int job, uint16_t* failed);
// Sends a packet to the terminal that owns the printer.
int SendPrtPacket(int reg, int port, print_packet* packet, int job, uint16_t* failed, int flag);
// Takes the lock of port index (0..13) without waiting: 0, -7 while another
// job holds it, -57 on a kernel error.
int PrintTryTake(int index);
// Releases the port's lock and clears its slip mode; only the task that took
// the lock releases it (a call from any other task changes nothing).
void PrintRelease(int index);

// Print filter: reprint buffer, paid-order collection, electronic journal.
// pass 0/2 receipt printers, 1 detail printers, 5 electronic journal only.
// The electronic-journal lines join the reprint buffer when the receipt is
// not printed automatically (RCPT OFF, or option "22. PRINT RECEIPT
// AUTOMATICALLY" off), or as SetRcptAutomaticHere says.
int PrnFilter(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int kind, int spare,
              int pass);
// PrnFilter of a text whose length is known, as MakePrtText takes it.
int PrnFilterText(remote_global* ctx, uint8_t dest, const char* text, int length, uint16_t* counter, int kind,
                  int pass);

// For the calling thread only: the print filter takes the receipt as printed
// automatically (1) or not (0) instead of reading the option; -1 reads the
// option again. Working memory, never the stored option: a report that takes
// its lines for a reprint this way leaves nothing behind when the power goes
// in the middle of it, and a sale of another task meanwhile is not touched.
void SetRcptAutomaticHere(int automatic);

inline constexpr int kPaidLineLen = 40;
inline constexpr int kPaidLinesMax = 13;
// Electronic journal ring: capacity (allocation), write index, full mark.
uint32_t EjCapacity();
uint32_t EjWriteIndex();
uint8_t EjFullMark();
// Empties the ring: index, mark and records.
void ClearEj();
// Record `index` of the ring; false past the capacity.
bool ReadEjRecord(uint32_t index, ej_record* rec);
// The ring has wrapped since it was emptied: the records from the write
// index to the capacity are older than those before it. Unlike the full
// mark, which every closed job clears, this stays true.
bool EjLapped();

// Printer output of one line on port index+1.
int PrinterOut(int index, const char* text, int length, int init);
// The port record of port index + 1 and the driver record of its printer
// type, as a printed line reads them.
struct PrinterRecs {
  uint8_t port[24];
  uint8_t drv[110];
  bool has_drv = false;
};
// False when the port is no printer (as PrinterOut answers kErrNotReady).
bool ReadPrinterRecs(int index, PrinterRecs* recs);
// PrinterOut with the records read once for the lines of a print packet.
int PrinterOut(int index, const PrinterRecs& recs, const char* text, int length, int init);
// The lines at the start of `lines` (lengths: of their texts) that are plain
// (characters and a line feed) and of a printing kind, put on the internal
// printer's paper in the packet's batch as PrinterOut puts each, in one
// step: the number of lines printed (0: none; the next line prints through
// PrinterOut). *init: the next line initialises the printer, cleared when a
// line is printed.
int PrinterOutPlain(int index, const PrinterRecs& recs, const print_line* lines, const int* lengths, int count,
                    bool* init);
int SetPrtCmd(uint8_t argument, uint8_t* buffer, int type, int command, int cancel);
int SetPrtKick(int unused, uint8_t* buffer, int type);
int Set950RJ(uint8_t* buffer, int type, int station);
int SetUpDownCmd(uint8_t* buffer, int type);
uint8_t conv_ch(uint8_t c, int type);
int WritePrtPacket(int port, const uint8_t* data, int length, int flag);
int SpiWrite(int port, const uint8_t* data, int length, int flag);
// Writes to the parallel port (device setting "parallel.path", default
// "/dev/lp0"): the bytes written, -1 when the port does not open, -151 when
// the write fails or the printer takes no byte for "parallel.timeout_ms"
// (default 10000).
int ParallelWrite(const uint8_t* data, int length);
int PrintLfeed(int n, int index, int init);
int PrintCut(int index);
int PrintKick(int index);

// Printer commands of a command set.
enum : int {
  kCmdInitialize = 0, kCmdCompressed, kCmdRedRev, kCmdExpanded, kCmdBold, kCmdUnderline, kCmdLongFeed,
  kCmdFullCut, kCmdPartCut, kCmdStandard, kCmdLogo,
};
