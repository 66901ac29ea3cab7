// The screen file of the back-office PC link: the main window's picture.
#pragma once

// Lets the PC link read the main window (engine/net/pc_upload.h): the
// picture is taken in the GUI thread while the PC-link task waits. Called
// once the main window exists.
void InstallPcScreenGrab();
