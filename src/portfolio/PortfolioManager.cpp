#include "portfolio/PortfolioManager.h"

#include <cassert>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SettingsStore.h"
#include "engine/time/Scheduler.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

// 100-ns ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000LL;
constexpr uint64_t TICKS_MASK = (uint64_t{1} << 62) - 1;
constexpr uint64_t LOCAL_TIME_MARKER = uint64_t{1} << 63;
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

int ClampToInt(int64_t value) {
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// "20250102T030405Z": a UTC stamp that is safe in a file name.
std::string UtcStamp(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

PortfolioManager::PortfolioManager(Dependencies dependencies)
    : _dependencies(std::move(dependencies)),
      _saveDirectory(_dependencies.DataDirectory.string() + SAVE_DIRECTORY),
      _saveFile(_saveDirectory.string() + SAVE_FILE_NAME) {
    assert(_dependencies.Scheduler != nullptr && _dependencies.Settings && _dependencies.Experience);
    if (!_dependencies.Clock) {
        _dependencies.Clock = [] { return std::chrono::system_clock::now(); };
    }
    if (!_dependencies.WriteFile) {
        _dependencies.WriteFile = [](const fs::path& path, std::string_view contents) {
            return engine::AtomicFile::Write(path, contents);
        };
    }
    ReadSaveFile();
    _autosave = _dependencies.Scheduler->Every(AUTOSAVE_INTERVAL_SECONDS, [this] { Save(); });
}

PortfolioManager::~PortfolioManager() {
    _autosave.Dispose();
    if (!_saveThread.joinable()) {
        return;
    }
    // The thread writes what still waits (the quit's save behind an autosave) before it stops.
    {
        std::lock_guard lock(_saveMutex);
        _isStopping = true;
    }
    _saveRequested.notify_one();
    _saveThread.join();
}

std::shared_ptr<MapToken> PortfolioManager::GetMapData(std::string_view mapName) const {
    for (const std::shared_ptr<MapToken>& map : _maps) {
        if (map->MapName == mapName) {
            return map;
        }
    }
    return nullptr;
}

void PortfolioManager::UpdateMapData(std::shared_ptr<MapToken> mapToken) {
    assert(mapToken != nullptr);
    for (auto it = _maps.begin(); it != _maps.end(); ++it) {
        if ((*it)->MapName == mapToken->MapName) {
            _maps.erase(it);
            break;
        }
    }
    _maps.push_back(std::move(mapToken));
}

int PortfolioManager::CurrentLevelMaxExperience() const {
    const ExperienceTerms terms = _dependencies.Experience();
    return ClampToInt(int64_t{terms.Bias} + int64_t{terms.Step} * _level.Value());
}

void PortfolioManager::AddExperience(int experience) {
    const int64_t max = CurrentLevelMaxExperience();
    int64_t sum = int64_t{_experience.Value()} + experience;
    if (sum > max) {
        sum = max;
    }
    _experience.Set(ClampToInt(sum));
}

void PortfolioManager::LevelUp() {
    const int max = CurrentLevelMaxExperience();
    if (_experience.Value() < max) {
        engine::Log::Error("Not enough experience to level up!");
        return;
    }
    _experience.Set(ClampToInt(int64_t{_experience.Value()} - max));
    _level.Set(ClampToInt(int64_t{_level.Value()} + 1));
    Save();
}

void PortfolioManager::Save() {
    if (!_saveThread.joinable() && !StartSaveThread()) {
        return;
    }
    {
        std::lock_guard lock(_saveMutex);
        // In place: the thread hands back the memory of the snapshot it wrote last.
        FillSnapshot(_queued);
        _queuedAt = std::chrono::steady_clock::now();
        _hasQueued = true;
        _isSaving.store(true, std::memory_order_release);
    }
    _saveRequested.notify_one();
}

bool PortfolioManager::StartSaveThread() {
    try {
        _saveThread = std::thread([this] { RunSaveThread(); });
        return true;
    } catch (const std::system_error& e) {
        engine::Log::Error("Game save failed: cannot start the save thread: {}", e.what());
        return false;
    }
}

void PortfolioManager::RunSaveThread() {
    GameSaveData snapshot;
    std::unique_lock lock(_saveMutex);
    for (;;) {
        _saveRequested.wait(lock, [this] { return _hasQueued || _isStopping; });
        if (!_hasQueued) {
            return;
        }
        std::swap(snapshot, _queued);
        const auto requestedAt = _queuedAt;
        _hasQueued = false;
        _isWriting = true;
        lock.unlock();
        WriteOnSaveThread(snapshot, requestedAt);
        lock.lock();
        _isWriting = false;
        if (!_hasQueued) {
            _isSaving.store(false, std::memory_order_release);
            _saveDone.notify_all();
        }
    }
}

void PortfolioManager::WriteOnSaveThread(const GameSaveData& snapshot,
                                         std::chrono::steady_clock::time_point requestedAt) {
    engine::Log::Info("Game is saving...");
    const std::string text = GameSave::Serialize(snapshot);
    if (const engine::Result<void> written = _dependencies.WriteFile(_saveFile, text); !written) {
        engine::Log::Error("Game save failed: {}", written.Error());
        return;
    }
    const auto elapsed = std::chrono::steady_clock::now() - requestedAt;
    engine::Log::Info("Game saved. Time taken: {} milliseconds.",
                      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void PortfolioManager::WaitForSave() {
    std::unique_lock lock(_saveMutex);
    _saveDone.wait(lock, [this] { return !_hasQueued && !_isWriting; });
}

GameSaveData PortfolioManager::Snapshot() const {
    GameSaveData data;
    FillSnapshot(data);
    return data;
}

void PortfolioManager::FillSnapshot(GameSaveData& data) const {
    data.Money = _money.Value().ToString();
    data.Experience = _experience.Value();
    data.Level = _level.Value();
    data.Maps.resize(_maps.size());
    for (size_t i = 0; i < _maps.size(); ++i) {
        data.Maps[i] = *_maps[i];
    }
    data.OfflineModeStartTime = _offlineModeStartTime;
    data.LastOpenedLocation = _lastOpenedLocation;
}

void PortfolioManager::ClearGameSave() {
    // A save still running would bring the file back after the delete.
    WaitForSave();
    std::error_code ec;
    fs::remove(_saveFile, ec);
    if (ec) {
        engine::Log::Error("Cannot delete the game save {}: {}", _saveFile.string(), ec.message());
    }
    _money.Set(zrv::Money(0));
    _level.Set(1);
    _experience.Set(0);
    _offlineModeStartTime = 0;
    _lastOpenedLocation.clear();
    // The scene on screen holds these records until it is replaced at the end of the frame; as new
    // records, whatever it still writes back (a re-registered record, a save) belongs to the new game.
    for (const std::shared_ptr<MapToken>& map : _maps) {
        *map = *MapToken::CreateNew(map->MapName);
    }
    ReadSaveFile();
    engine::Log::Info("Saves cleared.");
}

void PortfolioManager::ReadSaveFile() {
    RemoveStaleTemporaryFiles();
    _maps.clear();
    std::error_code ec;
    if (!fs::exists(_saveFile, ec)) {
        _level.Set(1);
        return;
    }
    const std::optional<std::string> text = engine::AtomicFile::Read(_saveFile);
    if (text && text->empty()) {
        _level.Set(1);
        return;
    }
    const engine::Result<GameSaveData> read =
        text ? GameSave::TryParse(*text) : engine::Fail("the file cannot be read");
    if (!read) {
        KeepCorruptFileAside(read.Error());
        _level.Set(1);
        return;
    }
    const GameSaveData& data = read.Value();
    _money.Set(*zrv::Money::TryParse(data.Money));  // the reader checked it
    _level.Set(data.Level < 2 ? 1 : data.Level);
    _experience.Set(data.Experience);
    _offlineModeStartTime = data.OfflineModeStartTime;
    _lastOpenedLocation = data.LastOpenedLocation;
    _maps.reserve(data.Maps.size());
    for (const MapToken& map : data.Maps) {
        _maps.push_back(std::make_shared<MapToken>(map));
    }
    engine::Log::Info("Game save has been loaded.");
}

void PortfolioManager::KeepCorruptFileAside(const std::string& reason) {
    const std::string stem = _saveFile.string() + ".corrupt-" + UtcStamp(_dependencies.Clock());
    fs::path backup = stem;
    std::error_code ec;
    for (int n = 2; fs::exists(backup, ec); ++n) {
        backup = stem + "-" + std::to_string(n);
    }
    fs::rename(_saveFile, backup, ec);
    if (ec) {
        engine::Log::Error("Game save cannot be read ({}) nor kept aside ({}); starting a new game.", reason,
                           ec.message());
        return;
    }
    engine::Log::Error("Game save cannot be read ({}); kept it as {} and started a new game.", reason,
                       backup.string());
}

void PortfolioManager::RemoveStaleTemporaryFiles() {
    // A write cut short by a crash leaves its temporary file behind; no save runs at this point.
    const std::string prefix = _saveFile.filename().string() + ".tmp.";
    std::error_code ec;
    for (fs::directory_iterator it(_saveDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(prefix)) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

bool PortfolioManager::ReadFlag(const char* key) const {
    const engine::SettingsStore& settings = _dependencies.Settings();
    return settings.HasKey(key) && settings.GetInt(key) > 0;
}

bool PortfolioManager::IsPlayerRatedGame() const {
    return ReadFlag(IS_PLAYER_RATED_GAME_KEY);
}

void PortfolioManager::SetIsPlayerRatedGame(bool value) {
    _dependencies.Settings().SetInt(IS_PLAYER_RATED_GAME_KEY, value ? 1 : 0);
}

int PortfolioManager::LastRateUsLevel() const {
    return _dependencies.Settings().GetInt(LAST_RATE_US_LEVEL_KEY, 0);
}

void PortfolioManager::SetLastRateUsLevel(int value) {
    _dependencies.Settings().SetInt(LAST_RATE_US_LEVEL_KEY, value);
}

int PortfolioManager::LastRate() const {
    return _dependencies.Settings().GetInt(LAST_RATE_KEY, 0);
}

void PortfolioManager::SetLastRate(int value) {
    _dependencies.Settings().SetInt(LAST_RATE_KEY, value);
}

bool PortfolioManager::CarEverBoosted() const {
    return ReadFlag(CAR_EVER_BOOSTED_KEY);
}

void PortfolioManager::SetCarEverBoosted(bool value) {
    _dependencies.Settings().SetInt(CAR_EVER_BOOSTED_KEY, value ? 1 : 0);
}

bool PortfolioManager::CarEverRescued() const {
    return ReadFlag(CAR_EVER_RESCUED_KEY);
}

void PortfolioManager::SetCarEverRescued(bool value) {
    _dependencies.Settings().SetInt(CAR_EVER_RESCUED_KEY, value ? 1 : 0);
}

int64_t PortfolioManager::EncodeOfflineTime(std::chrono::system_clock::time_point moment) {
    const int64_t sinceUnix = std::chrono::floor<Ticks>(moment.time_since_epoch()).count();
    int64_t ticks = sinceUnix + UNIX_EPOCH_TICKS;  // no overflow: the clock spans a few centuries
    if (ticks < 0) {
        ticks = 0;
    }
    return static_cast<int64_t>((static_cast<uint64_t>(ticks) & TICKS_MASK) | LOCAL_TIME_MARKER);
}

std::optional<std::chrono::system_clock::time_point> PortfolioManager::DecodeOfflineTime(int64_t value) {
    if (value == 0) {
        return std::nullopt;
    }
    using Clock = std::chrono::system_clock;
    const int64_t sinceUnix =
        static_cast<int64_t>(static_cast<uint64_t>(value) & TICKS_MASK) - UNIX_EPOCH_TICKS;
    // Clamp to what the clock can hold before converting (its unit may be finer than a tick).
    const int64_t lowest = std::chrono::ceil<Ticks>(Clock::time_point::min().time_since_epoch()).count();
    const int64_t highest = std::chrono::floor<Ticks>(Clock::time_point::max().time_since_epoch()).count();
    const int64_t clamped = sinceUnix < lowest ? lowest : (sinceUnix > highest ? highest : sinceUnix);
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ticks(clamped)));
}

}  // namespace zrv
