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
// 0, or -151 when the paper file cannot be written.
int PaperWrite(int port, int type, const uint8_t* data, int length);
// Receives the raw printer bytes of every paper write (a paper viewer, a
// test); nullptr stops it.
using PaperTap = void (*)(int port, const uint8_t* data, int length);
void SetPaperTap(PaperTap tap);
