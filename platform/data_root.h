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
std::string SdDir();       // <root>/sd: mount point of the SD card
std::string UsbDir();      // <root>/usb: mount point of the USB disk

// Creates the folders above when missing; false when one cannot be made.
// From then on every file and folder this process creates is its owner's
// alone (0600 and 0700, whatever umask the process was started with): the
// images hold passwords, the program files the shop's prices.
bool MakeDataRootDirs();
