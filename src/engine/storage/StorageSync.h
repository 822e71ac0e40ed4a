#pragma once

#include <cstdint>
#include <filesystem>

namespace engine {

// Where written files become durable. On a desktop a synced file is on the disk already. A browser keeps
// the file system in memory and copies a mounted folder to its persistent store (IndexedDB) only when
// asked: the browser's version mounts the data directory there, loads it before the game starts, and
// after every write starts a copy on the main thread (one at a time; writes during a copy are taken by
// the next one), so a reload finds the last save.
class StorageSync {
  public:
    using ReadyCallback = void (*)(void* user);

    // Mounts `directory` on the persistent store and loads what it kept, then calls `onReady(user)` on
    // the main thread. Without a persistent store (a desktop) it calls it at once. Main thread, once.
    static void Mount(const std::filesystem::path& directory, ReadyCallback onReady, void* user);
    // A file was written or replaced. Any thread; nothing happens before Mount.
    static void NoteWritten();
    // Finished copies to the persistent store, and whether one is running or waiting (0 and false
    // without a persistent store).
    static uint64_t FlushCount();
    static bool IsFlushPending();
};

}  // namespace engine
