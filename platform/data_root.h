// Every path of the terminal lives under one data root (default /opt/zoq900).
#pragma once
#include <string>

void SetDataRoot(const std::string& root);
const std::string& DataRoot();

std::string ProgramDir();  // <root>/bin: program data files ("plu.pgm", ...)
std::string ImageDir();    // <root>/image
std::string EtcDir();      // <root>/etc
std::string CaptureDir();  // <root>/capture
std::string BackupDir();   // <root>/backup
std::string LibDir();      // <root>/lib
std::string SdDir();       // <root>/sd (removable medium mount point)

// Creates the folders above when missing; false when one cannot be made.
bool MakeDataRootDirs();
