// Watches of the programmed data: called after a record file was written or
// cleared through the record file calls or the option setters (file -1: the
// programmed data was attached or laid out anew, any file and the system
// variables may have changed). A task that waits for a setting of the
// programmed data installs one instead of looking again and again.
#pragma once

#include <cstdint>

using FileChangeWatch = void (*)(int file);
inline constexpr int kFileWatches = 8;
// Installs fn once (a second call with it does nothing); at most
// kFileWatches. A watch runs on the writer's thread and must not block.
void AddFileChangeWatch(FileChangeWatch fn);
// Calls every watch with `file`.
void FileChanged(int file);

// A count that changes with every write of `file` reported through
// FileChanged (its own, or one of the whole programmed data, file -1) and
// when ZeroFile empties it. A reader that keeps a copy of a record across
// reads keeps it only while the count stays the one it read before copying.
uint32_t FileWrites(int file);
