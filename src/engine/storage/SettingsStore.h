#pragma once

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
    explicit SettingsStore(std::filesystem::path file);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The process-wide store in the data directory ("settings.json"), opened on first use.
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
    bool Flush();

    const std::filesystem::path& File() const { return _file; }

  private:
    void Load();

    std::filesystem::path _file;
    mutable std::mutex _mutex;
    std::map<std::string, int> _values;
    bool _isDirty = false;
};

}  // namespace engine
