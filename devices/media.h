// Removable media (an SD card, a USB disk), screen grabs into BMP files,
// copies of captured screens, and the end of the process.
//
// Each medium has a folder: setting "media.sd_path" (default the data
// root's sd folder) and "media.usb_path" (default <root>/usb). On the board
// the folder is the medium's mount point and the device nodes are probed
// and mounted; elsewhere mounting is only logged (platform/child.h), so a
// medium counts as inserted exactly when its folder exists.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Mounts the SD card: 0, -1 when no card is there, or the non-zero status
// of the last of three mount attempts.
int SD_Open();
// Unmounts the SD card: 0, or the non-zero status of the unmount.
int SD_Close();
// Mounts the first (second = 0) or the second USB disk: 0, -1 when no disk
// is there, -7 while another task mounts one ("USBk"), -57 on a lock error,
// or the non-zero status of the last mount attempt.
int USB_Open(unsigned char second);
// Unmounts the USB disk: 0, or the non-zero status of the unmount.
int USB_Close();

// Folder of the medium opened last and not closed since; the SD card's
// folder when none is open.
std::string MediaDir();
std::string SdMediaDir();
std::string UsbMediaDir();
// The device node to mount for a disk: the first of partitions 1 to 4 of
// `disk` (a disk name ending in a digit takes "p" before the partition
// number) that exists, else the whole disk when it exists, else "".
std::string MediaDevice(const std::string& disk);

// Writes the screen as a 24-bit BMP file. The screen comes from the grabber
// when one is installed and it answers, else from the framebuffer (setting
// "display.fb_path", default "/dev/fb0", 16-bit RGB 5-6-5 pixels; a plain
// file stands for a screen of "display.width" x "display.height", default
// 800 x 480). Failures write a console line and leave no file.
void GetFb(const char* path);
using ScreenGrabber = std::function<bool(std::vector<uint16_t>& rgb565, int& width, int& height)>;
void SetScreenGrabber(ScreenGrabber grabber);
// The main window's picture from the installed grabber alone (no
// framebuffer): false without a grabber or when it does not answer.
bool GrabWindowScreen(std::vector<uint16_t>& rgb565, int& width, int& height);
// One 16-bit pixel (low byte first) to blue, green, red.
void GetTrueColor(const unsigned char* pixel, unsigned char* out);
// value in four bytes, least significant first.
void SaveLittleEndian(unsigned char* buf, int value);

// Copies the captured screens (*.png of the capture folder) into the folder
// "zoq900capture" of the mounted medium: 0, or non-zero when the folder
// cannot be made, no capture is there, or a copy fails.
int screencapture();

// Ends the process with `status` (through the hook when one is installed).
void exitprogram(int status);
void SetExitHook(std::function<void(int)> hook);
