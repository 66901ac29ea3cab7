// Port definitions: the 24-byte record of each of the 14 ports (record
// file PORT_TBL, record n-1 for port n), the names the port dialogs show,
// the device kind and type lists, the network printer address table and
// SetPortParm, which stores edited records and applies them to the ports.
#pragma once
#include <atomic>
#include <cstdint>

inline constexpr int kPortCount = 14;
inline constexpr int kEtherPorts = 7;      // Ethernet ports 1-7 are ports 6-12
inline constexpr int kFirstEtherIndex = 5;  // port index (port - 1) of Ethernet port 1
inline constexpr int kIntReceiptIndex = 12, kIntJournalIndex = 13;

#pragma pack(push, 1)
struct port_para {
  char aubDesc[12];      // NUL-terminated when shorter than 12
  uint8_t aubBaud[3];    // 6 packed-BCD digits, right-aligned
  uint8_t ubLine;        // kLine* bits
  uint8_t ubPrt;         // kPrt* bits
  uint8_t ubRetry;       // 2 packed-BCD digits
  uint8_t ubFeedBefore;  // 2 packed-BCD digits
  uint8_t ubFeedAfter;   // 2 packed-BCD digits
  uint8_t ubSlipLines;   // 2 packed-BCD digits
  uint8_t ubDevice;      // device kind, index of xDevMenu
  uint8_t ubDevType;     // meaning by kind
  uint8_t ubSpare;
};
#pragma pack(pop)
static_assert(sizeof(port_para) == 24);

// Byte 15.
inline constexpr uint8_t kLineJournal = 0x01;  // port 1 only: an internal journal printer is fitted
inline constexpr uint8_t kLine7Bits = 0x02, kLine2Stop = 0x04, kLineCut = 0x08, kLineParity = 0x60,
                         kLineUpside = 0x80;
inline constexpr int kLineParityShift = 5;
// Byte 16.
inline constexpr uint8_t kPrtLogoSize = 0x0E, kPrtBitmap = 0x20, kPrtKick = 0x40, kPrtRf = 0x80;
inline constexpr int kPrtLogoShift = 1;

// Device kinds (byte 21), the index of xDevMenu.
inline constexpr int kKindCount = 12;
inline constexpr const char* xDevMenu[kKindCount] = {
    "DISABLE", "PRINTER", "VIDEO", "POLLING", "SCALE", "SCANNER", "EFT TERMINAL", "CHANGER", "POLE DISPLAY",
    "LIQUOR",  "NOT USED", "ETC"};

// Port names: serial 1-4, internal printers, an empty text, Ethernet 1-7, heading.
inline constexpr const char* xPortDevMenu[15] = {
    "SERIAL PORT#1",   "SERIAL PORT#2",   "SERIAL PORT#3",   "SERIAL PORT#4",   "INTERNAL PRT (R)",
    "INTERNAL PRT (J)", "",                "ETHERNET PORT#1", "ETHERNET PORT#2", "ETHERNET PORT#3",
    "ETHERNET PORT#4", "ETHERNET PORT#5", "ETHERNET PORT#6", "ETHERNET PORT#7", "PORT#"};
inline constexpr int kPortHeading = 14;

inline constexpr int kBaudRates = 7;
inline constexpr const char* xBaudRate[kBaudRates + 1] = {"1200",  "2400",  "9600",  "19200",
                                                          "38400", "57600", "115200", "BAUD RATE"};
inline constexpr const char* xParity[3] = {"NONE", "EVEN", "ODD"};
inline constexpr const char* aubLogoSizeDesc[4] = {"NORMAL", "DOUBLE WIDTH", "DOUBLE HEIGHT", "QUADRUPLE"};

// Device type lists of the kinds that have one, code = position.
inline constexpr const char* xPrtDrvMenu[22] = {
    "MORAV 10",     "MORAV 20/30/40", "BRO SRP-270", "BRO SRP-350", "CITIZEN 3551", "CITIZEN 810",
    "CITIZEN 230",  "EPSON T88-2",    "EPSON U200",  "EPSON U295",  "EPSON U300",   "EPSON U325",
    "EPSON U375",   "STAR SP-200",    "STAR SP-298", "STAR SP-300", "STAR TSP-200", "GENERIC #1",
    "EPSON U950",   "GENERIC #3",     "GENERIC #4",  "PRINTER TYPE"};
inline constexpr const char* xScaleDevMenu[6] = {"SCALE TYPE", "NCI IS-4100", "CAS", "AVERY", "RUBY",
                                                 "AVERY(WEIGHT ONLY)"};
inline constexpr const char* xScanerMenu[3] = {"SCANNER TYPE", "DEFAULT", "LS6000Z"};
inline constexpr const char* xEftTerminalMenu[9] = {"CHECKLINE", "TELEPAS III", "GELDKARTE", "INGENICO", "XCHEQUER",
                                                    " ",         " ",           " ",         "EFT TERMINAL TYPE"};
inline constexpr const char* xPoleDisDevMenu[6] = {"POLE DISPLAY TYPE", "EPSON", "ICD", "BRONFEL", "BUILTIN POLE",
                                                   "WPOLE-120"};
inline constexpr const char* xEtcDevMenu[4] = {"OTHER DEVICES", "ORDERMAN", "NO DEVICE", "NO DEVICE"};

// Name of port index i (port i+1): "SERIAL PORT#1" .. "ETHERNET PORT#7",
// "" for the parallel port and out of range.
const char* PortName(int index);
// Heading of the type list of a device kind, "" for a kind without one.
const char* DevTypeHeading(int kind);
// Number of types of a kind's list, 0 for a kind without one.
int DevTypeCount(int kind);
// Name of type `type` of `kind`, "" when the kind has no list or the type is not in it.
const char* DevTypeName(int kind, int type);

// Network printer address table: 7 entries of 4 octets in dotted order
// (0.0.0.0 none), entry e for port e+6; nullptr while the print options are
// not allocated.
inline constexpr int kEtherIpOffset = 60;  // in the print option record
uint8_t* EtherPrtIPTable();

// Working copy of the 14 records, edited by the port dialog.
extern port_para axDefPort[kPortCount];

// For each port in turn: with `save`, stores its working copy; then (all
// but port 5) resets its receive framing for its stored kind and applies
// its line settings.
void SetPortParm(uint8_t save);

// Set once a serial port holds the handheld order base station; the
// handheld order task waits for it.
extern std::atomic<uint8_t> ubOrdInit;
