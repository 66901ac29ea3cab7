// Stored printer images (logos): printing one from the printer's image
// memory, and downloading the stored images into a printer.
#pragma once
#include <cstdint>
#include <functional>

// Entries of an image selection: a non-zero byte selects the stored image
// of the same position.
inline constexpr int kBitmapSelection = 300;

// Prints image n from the image memory of the printer on port 1..14: a line
// feed first when `feed` is set, the printer's image command, a line feed.
// The write result; -45 when the port holds no printer.
int OutBitMap(int port, int n, int feed);

// Called before each image is sent: images sent so far plus one, and the
// number of images to send.
using BitmapProgress = std::function<void(int done, int total)>;

// Sends the selected stored images, one after another, to the printer on
// `port` and records them in the port's image table. A failed write is
// shown as an error and ends the download; the table then lists the images
// sent before it. Answers the number of images sent, or a negative error
// when an image is not whole inside the store (nothing more is sent).
int SendBitmaps(int port, const uint8_t selection[kBitmapSelection], const BitmapProgress& progress = {});

// Downloads the selected stored images into the printer on `port`: the
// download head with their count, a wait box while the printer gets ready
// (setting "printer.bitmap_wait_ms", default 10000), the progress form of
// the screen (CreateProgress), which sends the images, and a closing line
// feed. The write result; -45 when the port holds no printer.
int BitMapDown(int port, const uint8_t selection[kBitmapSelection]);
