#pragma once

#include <string>

namespace engine {

// How reading a whole file ended. The callers tell "not there" and "not ours to read" from damage: a file
// the user cannot read is theirs to fix, never one to replace.
enum class FileReadStatus {
    Read,
    Missing,
    AccessDenied,
    // A directory, a FIFO, a device (also through a symlink): never opened for reading.
    NotRegularFile,
    TooLarge,
    Failed,
};

// A whole file's bytes, or why there are none.
struct FileRead {
    FileReadStatus Status = FileReadStatus::Failed;
    std::string Text;
    // What went wrong, for a log line; empty when read.
    std::string Error;

    [[nodiscard]] bool IsRead() const { return Status == FileReadStatus::Read; }
};

}  // namespace engine
