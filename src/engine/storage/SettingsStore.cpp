/*
 * Keeps integer settings in a map that is loaded once in the constructor and written back whole by
 * Flush. Changes only touch memory and raise the dirty flag; Flush turns the map into JSON under
 * the lock and writes it after releasing the lock. The destructor flushes as well, so dropping a
 * store tries to save what is pending. One lazily opened store serves the whole process through
 * Default.
 */
#include "engine/storage/SettingsStore.h"

#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BoundedFile.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/DataDirectory.h"

namespace engine {
namespace {

std::unique_ptr<SettingsStore>& DefaultStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : _file(std::move(file)) {
    Load();
}

SettingsStore::~SettingsStore() {
    Flush();
}

SettingsStore& SettingsStore::Default() {
    std::unique_ptr<SettingsStore>& store = DefaultStore();
    if (!store) {
        store = std::make_unique<SettingsStore>(DataDirectory::Path() / DEFAULT_FILE_NAME);
    }
    return *store;
}

// Destroying the store flushes pending changes to the old file, whose path was fixed when the
// store was opened.
void SettingsStore::ResetDefault() {
    DefaultStore().reset();
}

void SettingsStore::FlushDefaultIfOpen() {
    if (DefaultStore()) {
        DefaultStore()->Flush();
    }
}

// Runs without the lock, since it is called from the constructor, before another thread can reach
// the object.
void SettingsStore::Load() {
    const FileRead file = BoundedFile::Read(_file, MAX_FILE_BYTES);
    // No file and an empty file are both a plain first start, so nothing is logged or set aside.
    if (file.Status == FileReadStatus::Missing || (file.IsRead() && file.Text.empty())) {
        return;
    }
    if (file.Status == FileReadStatus::AccessDenied) {
        // The user's file, unread: replacing it would lose it.
        _isWriteRefused = true;
        Log::Error("Settings file cannot be read ({}); it is left as it is and settings are not saved.",
                   file.Error);
        return;
    }
    Result<ParsedJson> parsed = file.IsRead() ? BoundedJson::Parse(file.Text) : Fail(file.Error);
    if (!parsed || !parsed.Value().Value.is_object()) {
        // Keep the damaged file for inspection; start from defaults.
        std::error_code ec;
        std::filesystem::rename(_file, _file.string() + ".bad", ec);
        Log::Error("Settings file {} is damaged ({}); kept as {}.bad, using defaults.", _file.string(),
                   parsed ? std::string("not an object") : parsed.Error(), _file.string());
        return;
    }
    for (const std::string& key : parsed.Value().DuplicateKeys) {
        Log::Error("Settings key \"{}\" comes again; the first is kept.", key);
    }
    for (const auto& [key, value] : parsed.Value().Value.items()) {
        if (value.is_number_integer()) {
            const auto v = value.get<long long>();
            // An int holds up to 2147483647, so 3000000000 is refused here and GetInt gives the
            // default for that key. Refused entries vanish from the file at the next write, which
            // holds the map only.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                _values[key] = static_cast<int>(v);
                continue;
            }
        }
        Log::Error("Settings key \"{}\" has a value that is not a 32-bit integer; ignored.",
                   BoundedJson::Shorten(key));
    }
}

bool SettingsStore::HasKey(const std::string& key) const {
    std::lock_guard lock(_mutex);
    return _values.contains(key);
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard lock(_mutex);
    const auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    std::lock_guard lock(_mutex);
    // A new key is dirty whatever its value; storing 5 over 5 changes nothing and causes no write.
    auto [it, inserted] = _values.try_emplace(key, value);
    if (inserted || it->second != value) {
        it->second = value;
        _isDirty = true;
    }
}

void SettingsStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(_mutex);
    if (_values.erase(key) > 0) {
        _isDirty = true;
    }
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(_mutex);
    if (!_values.empty()) {
        _values.clear();
        _isDirty = true;
    }
}

bool SettingsStore::IsDirty() const {
    std::lock_guard lock(_mutex);
    return _isDirty;
}

bool SettingsStore::Flush() {
    std::string text;
    {
        std::lock_guard lock(_mutex);
        if (!_isDirty) {
            return true;
        }
        if (_isWriteRefused) {
            return false;  // said once, at the load
        }
        // Starts as an object because a default json value is null: an empty store must be written
        // as {}, or the next Load would call it damaged.
        nlohmann::json json = nlohmann::json::object();
        for (const auto& [key, value] : _values) {
            json[key] = value;
        }
        text = json.dump(2);
        // Cleared before the write, so that a SetInt during the write raises it again and is not
        // lost.
        _isDirty = false;
    }
    if (const Result<void> written = AtomicFile::Write(_file, text); !written) {
        std::lock_guard lock(_mutex);
        _isDirty = true;
        Log::Error("Cannot write the settings: {}", written.Error());
        return false;
    }
    return true;
}

}  // namespace engine
