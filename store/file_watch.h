// Watches of the programmed data: called after a record file was written or
// cleared through the record file calls or the option setters (file -1: the
// programmed data was attached or laid out anew, any file and the system
// variables may have changed). A task that waits for a setting of the
// programmed data installs one instead of looking again and again.
#pragma once

using FileChangeWatch = void (*)(int file);
inline constexpr int kFileWatches = 4;
// Installs fn once (a second call with it does nothing); at most
// kFileWatches. A watch runs on the writer's thread and must not block.
void AddFileChangeWatch(FileChangeWatch fn);
// Calls every watch with `file`.
void FileChanged(int file);
