/*
 * Holds the player's money, level, experience and map records and keeps them in a save file. The
 * constructor loads that file, or failing that the newest readable backup. Save then copies the
 * live values into a queue with room for one snapshot, and a thread of its own writes it out and,
 * when due, rotates the backups. _saveMutex guards the queue and its flags; the save thread does
 * not touch the live values. The rating and boost flags bypass all this and go to the settings
 * store.
 */
#include "portfolio/PortfolioManager.h"

#include <cassert>
#include <ctime>
#include <limits>
#include <ratio>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BoundedFile.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/DirectoryLock.h"
#include "engine/storage/SettingsStore.h"
#include "engine/time/Scheduler.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

// 100-ns ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000LL;
// The low 62 bits hold the ticks, bit 62 stays 0 and the top bit is the marker. Present-day ticks,
// about 6.4e17, are far below 2^62, about 4.6e18.
constexpr uint64_t TICKS_MASK = (uint64_t{1} << 62) - 1;
constexpr uint64_t LOCAL_TIME_MARKER = uint64_t{1} << 63;
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// Callers compute in 64 bits, where their int operands cannot overflow, and come back to int here:
// 2147483648 becomes 2147483647.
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
    // These three must be given. Clock, WriteFile and ReadFile get defaults below, which have to
    // be in place before ReadSaveFile runs; Limits may stay empty.
    assert(_dependencies.Scheduler != nullptr && _dependencies.Settings && _dependencies.Experience);
    if (!_dependencies.Clock) {
        _dependencies.Clock = [] { return std::chrono::system_clock::now(); };
    }
    if (!_dependencies.WriteFile) {
        _dependencies.WriteFile = [](const fs::path& path, std::string_view contents) {
            return engine::AtomicFile::Write(path, contents);
        };
    }
    if (!_dependencies.ReadFile) {
        _dependencies.ReadFile = [](const fs::path& path) {
            return engine::BoundedFile::Read(path, GameSave::MAX_FILE_BYTES);
        };
    }
    ReadSaveFile();
    // A restart within the interval takes no new backup: the newest one's age counts.
    std::error_code ec;
    // With no backup yet the call sets ec, _lastBackupAt stays empty, and the first save is due
    // for a backup.
    const fs::file_time_type newest = fs::last_write_time(BackupFilePath(1), ec);
    if (!ec) {
#if defined(__EMSCRIPTEN__)
        // The browser's library has no file_clock::to_sys; its file clock counts from the Unix epoch too.
        _lastBackupAt = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(newest.time_since_epoch()));
#else
        _lastBackupAt = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::file_clock::to_sys(newest));
#endif
    }
    // The callback holds this, so the timer must be disposed of before the object goes.
    _autosave = _dependencies.Scheduler->Every(AUTOSAVE_INTERVAL_SECONDS, [this] { Save(); });
}

PortfolioManager::~PortfolioManager() {
    // The timer goes first: an autosave after FinishSaves could start a new save thread, and
    // destroying a std::thread that is still joinable ends the program.
    _autosave.Dispose();
    FinishSaves();
}

void PortfolioManager::FinishSaves() {
    if (!_saveThread.joinable()) {
        return;
    }
    // The thread writes what still waits (the quit's save behind an autosave) before it stops.
    {
        // Set under the mutex, so that the change cannot fall between the thread's test of the
        // flag and its going to sleep. That would lose the wake-up and leave the join waiting
        // forever.
        std::lock_guard lock(_saveMutex);
        _isStopping = true;
    }
    _saveRequested.notify_one();
    _saveThread.join();
    // A save requested after this starts a save thread of its own again.
    _isStopping = false;
}

std::shared_ptr<MapToken> PortfolioManager::GetMapData(std::string_view mapName) const {
    // Hands out the record itself, not a copy, so what the caller writes into it goes into the
    // next save. nullptr means there is no record of that name.
    for (const std::shared_ptr<MapToken>& map : _maps) {
        if (map->MapName == mapName) {
            return map;
        }
    }
    return nullptr;
}

void PortfolioManager::UpdateMapData(std::shared_ptr<MapToken> mapToken) {
    assert(mapToken != nullptr);
    // The record of the same name goes out and the new one joins at the end, so the order in the
    // file can change. Passing the registered record again works, as mapToken keeps it alive
    // through the erase. The loop must stop there because erase invalidates its iterator.
    for (auto it = _maps.begin(); it != _maps.end(); ++it) {
        if ((*it)->MapName == mapToken->MapName) {
            _maps.erase(it);
            break;
        }
    }
    _maps.push_back(std::move(mapToken));
}

int PortfolioManager::CurrentLevelMaxExperience() const {
    // The maximum rises in a straight line with the level: a Bias of 100 and a Step of 50 give 250
    // at level 3.
    const ExperienceTerms terms = _dependencies.Experience();
    return ClampToInt(int64_t{terms.Bias} + int64_t{terms.Step} * _level.Value());
}

void PortfolioManager::AddExperience(int experience) {
    const int64_t max = CurrentLevelMaxExperience();
    int64_t sum = int64_t{_experience.Value()} + experience;
    // Experience above the level's maximum is lost, not carried over: at 240 of 250, adding 30
    // gives 250.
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
    // max was read before _level changes, as it depends on it. After AddExperience has capped the
    // sum this leaves 0; a loaded save may hold more, and then the rest carries over, 300 of 250
    // leaving 50.
    _experience.Set(ClampToInt(int64_t{_experience.Value()} - max));
    _level.Set(ClampToInt(int64_t{_level.Value()} + 1));
    Save();
}

void PortfolioManager::Save() {
    if (_isSavingRefused) {
        return;  // said once, when the file could not be read
    }
    // The thread starts with the first save and is kept. This comes before IsBackupDue so that a
    // failed start does not use up a backup that is due.
    if (!_saveThread.joinable() && !StartSaveThread()) {
        return;
    }
    const bool isBackupDue = IsBackupDue();
    {
        // Everything is copied on the calling thread. The wait for the lock is short, as the save
        // thread lets go of it while writing.
        std::lock_guard lock(_saveMutex);
        // In place: the thread hands back the memory of the snapshot it wrote last.
        FillSnapshot(_queued);
        _queuedAt = std::chrono::steady_clock::now();
        // A newer request replaces a waiting one, and takes over its turn for a backup.
        _isQueuedBackupDue = _isQueuedBackupDue || isBackupDue;
        _hasQueued = true;
        // Raised under the lock that the save thread also holds when it lowers the flag, so a
        // request just queued cannot have its flag cleared.
        _isSaving.store(true, std::memory_order_release);
    }
    _saveRequested.notify_one();
}

bool PortfolioManager::StartSaveThread() {
    try {
        _saveThread = std::thread([this] { RunSaveThread(); });
        return true;
    } catch (const std::system_error& e) {
        // Counts like a failed write. _saveThread stays not joinable, so the next Save tries
        // again.
        _failedSaves.fetch_add(1, std::memory_order_acq_rel);
        _isLastSaveFailed.store(true, std::memory_order_release);
        engine::Log::Error("Game save failed: cannot start the save thread: {}", e.what());
        return false;
    }
}

// More than a question: a yes also stamps the time, so it must be followed by a request. The
// interval therefore runs from the request, not from the finished backup.
bool PortfolioManager::IsBackupDue() {
    const std::chrono::system_clock::time_point now = _dependencies.Clock();
    // A clock set back counts as due once, so that it cannot hold the backups still for long.
    if (_lastBackupAt && now >= *_lastBackupAt && now - *_lastBackupAt < BACKUP_INTERVAL) {
        return false;
    }
    _lastBackupAt = now;
    return true;
}

void PortfolioManager::RunSaveThread() {
    GameSaveData snapshot;
    std::unique_lock lock(_saveMutex);
    for (;;) {
        _saveRequested.wait(lock, [this] { return _hasQueued || _isStopping; });
        // Awake with nothing queued means stopping. A waiting save is taken first, which is how
        // FinishSaves gets the last one written.
        if (!_hasQueued) {
            return;
        }
        std::swap(snapshot, _queued);
        const auto requestedAt = _queuedAt;
        const bool isBackupDue = _isQueuedBackupDue;
        // Cleared before the lock is released, so that a Save during the write can raise them
        // anew. Three saves during one write overwrite each other in the queue and lead to one
        // more write.
        _hasQueued = false;
        _isQueuedBackupDue = false;
        _isWriting = true;
        lock.unlock();
        WriteOnSaveThread(snapshot, requestedAt, isBackupDue);
        lock.lock();
        _isWriting = false;
        // A request that came in during the write keeps _isSaving up and the waiters asleep until
        // it is written too.
        if (!_hasQueued) {
            _isSaving.store(false, std::memory_order_release);
            _saveDone.notify_all();
        }
    }
}

void PortfolioManager::WriteOnSaveThread(const GameSaveData& snapshot,
                                         std::chrono::steady_clock::time_point requestedAt,
                                         bool isBackupDue) {
    engine::Log::Debug("Game is saving...");
    const std::string text = GameSave::Serialize(snapshot);
    if (const engine::Result<void> written = _dependencies.WriteFile(_saveFile, text); !written) {
        _failedSaves.fetch_add(1, std::memory_order_acq_rel);
        _isLastSaveFailed.store(true, std::memory_order_release);
        engine::Log::Error("Game save failed: {}", written.Error());
        return;
    }
    _isLastSaveFailed.store(false, std::memory_order_release);
    // Only a save that was written becomes a backup: every backup is a whole file this game wrote.
    if (isBackupDue) {
        RotateBackups(text);
    }
    // Includes the time spent waiting behind an earlier write. The steady clock does not jump when
    // the time of day is changed.
    const auto elapsed = std::chrono::steady_clock::now() - requestedAt;
    engine::Log::Debug("Game saved. Time taken: {} milliseconds.",
                       std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void PortfolioManager::RotateBackups(std::string_view text) {
    // Runs from the oldest down: with three backups, .2 replaces .3, .1 replaces .2, and the new
    // text becomes .1. The other way round .1 would be carried to the end and wipe out the rest.
    for (int n = BACKUP_COUNT; n > 1; --n) {
        std::error_code ec;
        if (fs::exists(BackupFilePath(n - 1), ec)) {
            fs::rename(BackupFilePath(n - 1), BackupFilePath(n), ec);
            if (ec) {
                engine::Log::Error("Game save backup {} cannot be moved on: {}",
                                   BackupFilePath(n - 1).string(), ec.message());
            }
        }
    }
    // Goes straight to AtomicFile; the WriteFile dependency is given only the save itself.
    if (const engine::Result<void> written = engine::AtomicFile::Write(BackupFilePath(1), text); !written) {
        engine::Log::Error("Game save backup failed: {}", written.Error());
    }
}

fs::path PortfolioManager::BackupFilePath(int n) const {
    return _saveFile.string() + "." + std::to_string(n);
}

void PortfolioManager::WaitForSave() {
    std::unique_lock lock(_saveMutex);
    // Both flags are needed, as the queue is already empty while the thread writes. Returns at
    // once when no save is under way. Calling it on the save thread would make that thread wait
    // for itself.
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
    // Resizing and assigning reuse the strings and vectors already in data, which spares the queue
    // new memory at each save. The records are copied whole, so later changes do not reach the
    // snapshot. The entries of _maps must not be null.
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
    // A new game has no earlier saves to fall back on.
    for (int n = 1; n <= BACKUP_COUNT; ++n) {
        fs::remove(BackupFilePath(n), ec);
    }
    // With no last time set, the first save of the new game is due for a backup.
    _lastBackupAt.reset();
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
    // Comes after the records were reset, since it drops the portfolio's hold on them. With the
    // file gone it also lifts an earlier refusal to save.
    ReadSaveFile();
    engine::Log::Info("Saves cleared.");
}

void PortfolioManager::ReadSaveFile() {
    // Only the one game of the data directory may decide that a temporary file is stale: another
    // game's may be a save in progress.
    if (engine::DirectoryLock::IsHeld(_dependencies.DataDirectory)) {
        RemoveStaleTemporaryFiles();
    }
    // Apply appends to _maps, so the list must be empty first. Money, experience and the remaining
    // values are not reset here; ClearGameSave does that before calling.
    _maps.clear();
    _isSavingRefused = false;
    _level.Set(1);
    const engine::FileRead file = _dependencies.ReadFile(_saveFile);
    if (file.Status == engine::FileReadStatus::Missing) {
        return;
    }
    if (file.Status == engine::FileReadStatus::AccessDenied) {
        // Not damage: the player's file, unread. Writing over it would lose it for good.
        _isSavingRefused = true;
        engine::Log::Error("Game save cannot be read ({}); it is left as it is and this game is not saved.",
                           file.Error);
        return;
    }
    const SaveLimits limits = _dependencies.Limits ? _dependencies.Limits() : SaveLimits{};
    if (file.IsRead() && file.Text.empty()) {
        // A new game, as ever; but the game never writes an empty save, so one beside backups lost its
        // contents.
        LoadNewestBackup(limits, "it is empty", std::nullopt);
        return;
    }
    // A file that failed to read for a reason not handled above takes the same path as a damaged
    // one, with the file error as the reason.
    engine::Result<GameSaveRead> read =
        file.IsRead() ? GameSave::Read(file.Text, limits) : engine::Fail(file.Error);
    if (!read) {
        // Moved away before the backups are tried, because the next save goes to the same path and
        // would replace it.
        const std::optional<fs::path> aside = KeepCorruptFileAside(read.Error());
        if (!LoadNewestBackup(limits, read.Error(), aside)) {
            engine::Log::Error("Game save cannot be read ({}); {} and started a new game.", read.Error(),
                               aside ? "kept it as " + aside->string() : std::string("it stays where it is"));
        }
        return;
    }
    const std::vector<std::string>& repairs = read.Value().Repairs;
    if (!repairs.empty()) {
        for (const std::string& repair : repairs) {
            engine::Log::Error("Game save: {}.", repair);
        }
        // A copy, not a move: the file still holds a usable save and stays in place until the next
        // save writes the mended values over it.
        const std::optional<fs::path> copy = KeepCopyAside(file.Text);
        if (copy) {
            engine::Log::Error("Game save mended; the file as it was is kept as {}.", copy->string());
        }
    }
    Apply(read.Value().Data);
    engine::Log::Info("Game save has been loaded.");
}

void PortfolioManager::Apply(const GameSaveData& data) {
    _money.Set(*zrv::Money::TryParse(data.Money));  // the reader checked it
    // A save without the key holds level 0, which becomes 1 here.
    _level.Set(data.Level < 2 ? 1 : data.Level);
    _experience.Set(data.Experience);
    _offlineModeStartTime = data.OfflineModeStartTime;
    _lastOpenedLocation = data.LastOpenedLocation;
    _maps.reserve(data.Maps.size());
    for (const MapToken& map : data.Maps) {
        _maps.push_back(std::make_shared<MapToken>(map));
    }
}

bool PortfolioManager::LoadNewestBackup(const SaveLimits& limits, const std::string& reason,
                                        const std::optional<fs::path>& aside) {
    // The newest backup that parses wins, even if it had to be mended. Its file is left as it is,
    // and the save file gets the values with the next save. aside only shapes the message.
    for (int n = 1; n <= BACKUP_COUNT; ++n) {
        const fs::path backup = BackupFilePath(n);
        const engine::FileRead file = _dependencies.ReadFile(backup);
        // A missing number does not end the search: .1 is absent when RotateBackups moved the
        // files on and then failed to write.
        if (file.Status == engine::FileReadStatus::Missing) {
            continue;
        }
        engine::Result<GameSaveRead> read =
            file.IsRead() ? GameSave::Read(file.Text, limits) : engine::Fail(file.Error);
        if (!read) {
            engine::Log::Error("Game save backup {} cannot be read either ({}).", backup.string(),
                               read.Error());
            continue;
        }
        for (const std::string& repair : read.Value().Repairs) {
            engine::Log::Error("Game save backup {}: {}.", backup.string(), repair);
        }
        engine::Log::Error("Game save cannot be read ({}); {}loaded the backup {}.", reason,
                           aside ? "kept it as " + aside->string() + " and " : std::string(),
                           backup.string());
        Apply(read.Value().Data);
        engine::Log::Info("Game save has been loaded from {}.", backup.string());
        return true;
    }
    return false;
}

fs::path PortfolioManager::FreeCorruptName() const {
    const std::string stem = _saveFile.string() + ".corrupt-" + UtcStamp(_dependencies.Clock());
    fs::path name = stem;
    std::error_code ec;
    // exists follows links and says no when the target is gone, so is_symlink is asked too. The
    // stamp has whole seconds, so a second file within one gets "-2", the next "-3".
    for (int n = 2; fs::exists(name, ec) || fs::is_symlink(name, ec); ++n) {
        name = stem + "-" + std::to_string(n);
    }
    return name;
}

std::optional<fs::path> PortfolioManager::KeepCorruptFileAside(const std::string& reason) {
    const fs::path backup = FreeCorruptName();
    std::error_code ec;
    // If the rename fails, the file remains at its path and the empty result tells the caller so.
    fs::rename(_saveFile, backup, ec);
    if (ec) {
        engine::Log::Error("Game save cannot be read ({}) nor kept aside ({}).", reason, ec.message());
        return std::nullopt;
    }
    return backup;
}

std::optional<fs::path> PortfolioManager::KeepCopyAside(std::string_view text) {
    const fs::path copy = FreeCorruptName();
    if (const engine::Result<void> written = engine::AtomicFile::Write(copy, text); !written) {
        engine::Log::Error("Game save mended, but the file as it was cannot be kept aside: {}",
                           written.Error());
        return std::nullopt;
    }
    return copy;
}

void PortfolioManager::RemoveStaleTemporaryFiles() {
    // A write cut short by a crash leaves its temporary file behind; no save runs at this point.
    const std::string save = _saveFile.filename().string();
    // Matches by prefix: for a save called s, the names s.tmp.x and s.1.tmp.x go, while s, s.1 and
    // the .corrupt- files stay.
    const auto isTemporary = [&save](const std::string& name) {
        if (name.starts_with(save + ".tmp.")) {
            return true;
        }
        for (int n = 1; n <= BACKUP_COUNT; ++n) {
            if (name.starts_with(save + "." + std::to_string(n) + ".tmp.")) {
                return true;
            }
        }
        return false;
    };
    std::error_code ec;
    for (fs::directory_iterator it(_saveDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        if (isTemporary(it->path().filename().string())) {
            // Has its own error code, so that one file that cannot be removed does not end the
            // loop through ec.
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

bool PortfolioManager::ReadFlag(const char* key) const {
    const engine::SettingsStore& settings = _dependencies.Settings();
    // A key never written counts as false, as does 0 or a negative number. ClearGameSave does not
    // reset these settings.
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
    // floor, not a cast, so that moments before 1970 also go to the earlier tick instead of toward
    // zero.
    const int64_t sinceUnix = std::chrono::floor<Ticks>(moment.time_since_epoch()).count();
    int64_t ticks = sinceUnix + UNIX_EPOCH_TICKS;  // no overflow: the clock spans a few centuries
    if (ticks < 0) {
        ticks = 0;
    }
    // The marker is set in each result, so no moment encodes to 0, which DecodeOfflineTime reads
    // as none. 1970-01-01 gives 621355968000000000 with the top bit set, which as a signed number
    // is -8602016068854775808.
    return static_cast<int64_t>((static_cast<uint64_t>(ticks) & TICKS_MASK) | LOCAL_TIME_MARKER);
}

std::optional<std::chrono::system_clock::time_point> PortfolioManager::DecodeOfflineTime(int64_t value) {
    if (value == 0) {
        return std::nullopt;
    }
    using Clock = std::chrono::system_clock;
    // Both top bits are masked off whatever they hold, so the marker is not checked. The
    // difference lies between -621355968000000000 and 2^62 and cannot overflow.
    const int64_t sinceUnix =
        static_cast<int64_t>(static_cast<uint64_t>(value) & TICKS_MASK) - UNIX_EPOCH_TICKS;
    // Clamp to what the clock can hold before converting when its unit is finer than a tick (GCC's
    // library counts nanoseconds). A coarser clock (LLVM's counts microseconds) holds every tick count,
    // and its range in ticks would not fit the integer.
    int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t highest = std::numeric_limits<int64_t>::max();
    if constexpr (std::ratio_less_equal_v<Clock::period, Ticks::period>) {
        // ceil at the low end and floor at the high end keep both limits inside the clock's range.
        // For a 64-bit nanosecond clock they are 92233720368547758 ticks on either side of 1970.
        lowest = std::chrono::ceil<Ticks>(Clock::time_point::min().time_since_epoch()).count();
        highest = std::chrono::floor<Ticks>(Clock::time_point::max().time_since_epoch()).count();
    }
    // A moment out of the clock's reach gives its nearest end, not an empty result: on a
    // nanosecond clock the year 1 becomes a moment in 1677.
    const int64_t clamped = sinceUnix < lowest ? lowest : (sinceUnix > highest ? highest : sinceUnix);
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ticks(clamped)));
}

}  // namespace zrv
