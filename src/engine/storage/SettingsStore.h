#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace engine {

// The key/value settings store: integer values by text key, kept in a JSON file that is replaced
// atomically. Writes are kept in memory and persisted by Flush(), which the engine calls at its own
// pace (about once a second when something changed, and on pause and quit). Main thread; the lock only
// guards against a flush from another thread.
class SettingsStore {
  public:
    // The process-wide store's file in the data directory.
    static constexpr const char* DEFAULT_FILE_NAME = "settings.json";
    // The largest settings file read; a real one holds a few dozen keys.
    static constexpr size_t MAX_FILE_BYTES = 1u << 20;

    // Reads the file (a regular file of at most MAX_FILE_BYTES); a damaged one is kept aside as
    // "<file>.bad" and the store starts empty. A file that exists but may not be read is left alone: the
    // store then never writes it.
    explicit SettingsStore(std::filesystem::path file);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The process-wide store in the data directory (DEFAULT_FILE_NAME), opened on first use.
    static SettingsStore& Default();
    // Drops the process-wide store (after the data directory changed); the next Default() reopens it.
    static void ResetDefault();
    // Flushes the process-wide store if it has been opened; never opens it.
    static void FlushDefaultIfOpen();

    [[nodiscard]] bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    [[nodiscard]] bool IsDirty() const;
    // Writes the file if anything changed since the last flush. Returns false when the write failed; the
    // failure is logged here and the changes are written at the next flush, so callers may ignore it.
    // Also false, silently, while writing is refused (the file could not be read).
    bool Flush();

    const std::filesystem::path& File() const { return _file; }

  private:
    void Load();

    std::filesystem::path _file;
    mutable std::mutex _mutex;
    std::map<std::string, int> _values;
    bool _isDirty = false;
    bool _isWriteRefused = false;
};

}  // namespace engine
