#include "engine/storage/StorageSync.h"

namespace engine {

// Files on a disk are durable once AtomicFile has synced them; nothing is copied.
void StorageSync::Mount(const std::filesystem::path&, ReadyCallback onReady, void* user) {
    onReady(user);
}

void StorageSync::NoteWritten() {}

uint64_t StorageSync::FlushCount() {
    return 0;
}

bool StorageSync::IsFlushPending() {
    return false;
}

}  // namespace engine
