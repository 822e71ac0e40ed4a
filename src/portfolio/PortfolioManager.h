#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/Money.h"
#include "engine/EngineFwd.h"
#include "engine/core/Result.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "engine/storage/FileRead.h"
#include "portfolio/GameSave.h"
#include "portfolio/MapToken.h"

namespace zrv {

// Experience needed to finish a level: Bias + Step × level.
struct ExperienceTerms {
    int Bias = 0;
    int Step = 0;
};

// The player's progress: money, experience, level, the per-location records, the moment the game went
// offline and the last location shown, plus a few flags kept in the settings store. Reads the save file
// once when it is set up, saves on request and every 15 s of game time, and writes the file on a
// background thread from a snapshot taken on the main thread. Keeps the last three saves it wrote as
// "game.save.1" (newest) to ".3", taking a new one at most every BACKUP_INTERVAL of wall time, and loads
// the newest that reads when the save itself cannot be read.
//
// Threading: every member is main-thread only. The save thread touches only its snapshot, the save file
// and the save's start time; a new save never starts while one runs, so there is one writer at a time.
class PortfolioManager {
  public:
    static constexpr const char* SAVE_DIRECTORY = "/saves";
    static constexpr const char* SAVE_FILE_NAME = "/game.save";
    static constexpr float AUTOSAVE_INTERVAL_SECONDS = 15.0f;
    static constexpr int BACKUP_COUNT = 3;
    static constexpr std::chrono::minutes BACKUP_INTERVAL{5};

    static constexpr const char* IS_PLAYER_RATED_GAME_KEY = "zrv_is_game_rated";
    static constexpr const char* LAST_RATE_US_LEVEL_KEY = "zrv_last_rate_us_level";
    static constexpr const char* LAST_RATE_KEY = "zrv_last_rate";
    static constexpr const char* CAR_EVER_BOOSTED_KEY = "zrv_car_ever_boosted";
    static constexpr const char* CAR_EVER_RESCUED_KEY = "zrv_car_ever_rescued";

    // Writes a whole file; the default replaces it atomically (engine::AtomicFile::Write).
    using FileWriter =
        std::function<engine::Result<void>(const std::filesystem::path& path, std::string_view contents)>;
    // Reads a whole file; the default reads a regular file of at most GameSave::MAX_FILE_BYTES.
    using FileReader = std::function<engine::FileRead(const std::filesystem::path& path)>;

    // What a portfolio runs on. The game application fills these from the engine and the game balance.
    struct Dependencies {
        std::filesystem::path DataDirectory;
        // Runs the autosave timer and the deferred save requests; must outlive the portfolio.
        engine::Scheduler* Scheduler = nullptr;
        // The key/value store of the five flags; asked on every access.
        std::function<engine::SettingsStore&()> Settings;
        // Read on every CurrentLevelMaxExperience.
        std::function<ExperienceTerms()> Experience;
        // Wall clock, for the names of kept-aside save files. Defaults to the system clock.
        std::function<std::chrono::system_clock::time_point()> Clock;
        // Defaults to the atomic replace. Used for the save file; backups and kept-aside copies are
        // written directly.
        FileWriter WriteFile;
        // Defaults to engine::BoundedFile.
        FileReader ReadFile;
        // What a save may hold (upgrade maxima, vehicles per track); asked once per load. Unset: levels
        // are only kept at 1 or more, and vehicles are not capped.
        std::function<SaveLimits()> Limits;
    };

    // Sets up: reads the save file and starts the autosave.
    explicit PortfolioManager(Dependencies dependencies);
    // Waits for a running save.
    ~PortfolioManager();
    PortfolioManager(const PortfolioManager&) = delete;
    PortfolioManager& operator=(const PortfolioManager&) = delete;

    // The balance; notifies only on change.
    engine::ObservableValue<zrv::Money>& Money() { return _money; }
    // Experience collected towards the next level.
    engine::ObservableValue<int>& Experience() { return _experience; }
    // At least 1 once the save has been read.
    engine::ObservableValue<int>& Level() { return _level; }

    // Encoded as EncodeOfflineTime; 0 means never.
    int64_t OfflineModeStartTime() const { return _offlineModeStartTime; }
    void SetOfflineModeStartTime(int64_t value) { _offlineModeStartTime = value; }
    // Empty until a location has been shown.
    const std::string& LastOpenedLocation() const { return _lastOpenedLocation; }
    void SetLastOpenedLocation(std::string name) { _lastOpenedLocation = std::move(name); }

    // One record per location ever asked for, in registration order; replaced only by loading.
    const std::vector<std::shared_ptr<MapToken>>& Maps() const { return _maps; }
    // The first record with exactly this name, or null.
    std::shared_ptr<MapToken> GetMapData(std::string_view mapName) const;
    // Removes the first record of the same name, then appends this one: a record already listed moves
    // to the end.
    void UpdateMapData(std::shared_ptr<MapToken> mapToken);

    // Bias + Step × Level, evaluated on every read.
    int CurrentLevelMaxExperience() const;
    // Adds, stopping at a full bar (CurrentLevelMaxExperience).
    void AddExperience(int experience);
    // Needs a full bar: takes it from Experience, adds a level and saves. Otherwise logs an error.
    void LevelUp();

    // Requests a save and returns at once; does nothing while saving is refused. While a save runs the
    // request is retried on the next frames and performed once after it finished (requests made meanwhile
    // share that one save); a request still waiting when the portfolio goes is written before it does.
    void Save();
    // True while the save thread writes.
    [[nodiscard]] bool IsSaving() const { return _isSaving.load(std::memory_order_acquire); }
    // Saves that could not be written since set-up; whether the latest one was among them (the progress
    // on disk is then older than the game's). Read them after WaitForSave for a settled answer.
    [[nodiscard]] int FailedSaves() const { return _failedSaves.load(std::memory_order_acquire); }
    [[nodiscard]] bool IsLastSaveFailed() const { return _isLastSaveFailed.load(std::memory_order_acquire); }
    // Blocks until the running save (if any) has finished.
    void WaitForSave();
    // Blocks until the running save has finished and a request still waiting for it is written too: the
    // last state asked for is then on disk, or FailedSaves says it is not.
    void FinishSaves();
    // The state a save would write now.
    GameSaveData Snapshot() const;

    // Deletes the save file and starts a new game (level 1, no money, no records). The settings-backed
    // flags stay as they are.
    void ClearGameSave();

    // Full path of the save file.
    const std::filesystem::path& SaveFilePath() const { return _saveFile; }
    // Backup `n` (1 is the newest, up to BACKUP_COUNT): "game.save.n".
    std::filesystem::path BackupFilePath(int n) const;
    // True when the save file exists but may not be read (its permissions): it is left alone and this
    // portfolio never writes over it. Front ends refuse to start before it comes to this.
    [[nodiscard]] bool IsSavingRefused() const { return _isSavingRefused; }

    // The settings-backed flags. Writes are not flushed; the store persists them at its own pace.
    [[nodiscard]] bool IsPlayerRatedGame() const;
    void SetIsPlayerRatedGame(bool value);
    int LastRateUsLevel() const;
    void SetLastRateUsLevel(int value);
    int LastRate() const;
    void SetLastRate(int value);
    [[nodiscard]] bool CarEverBoosted() const;
    void SetCarEverBoosted(bool value);
    [[nodiscard]] bool CarEverRescued() const;
    void SetCarEverRescued(bool value);

    // OfflineModeStartTime's form: 100-ns ticks since 0001-01-01 00:00 UTC in bits 0 to 61, bit 63 set
    // as the local-time marker (so the value is negative).
    static int64_t EncodeOfflineTime(std::chrono::system_clock::time_point moment);
    // The moment back (an instant, so its local form is the device's business); none for 0, "never".
    // Moments outside the clock's range are clamped to it.
    static std::optional<std::chrono::system_clock::time_point> DecodeOfflineTime(int64_t value);

  private:
    void ReadSaveFile();
    void Apply(const GameSaveData& data);
    // Renames the save to a free "game.save.corrupt-<stamp>" name; none (logged) when it cannot.
    std::optional<std::filesystem::path> KeepCorruptFileAside(const std::string& reason);
    // Writes `text` (the save's bytes) to a free "game.save.corrupt-<stamp>" name; none when it cannot.
    std::optional<std::filesystem::path> KeepCopyAside(std::string_view text);
    std::filesystem::path FreeCorruptName() const;
    bool LoadNewestBackup(const SaveLimits& limits, const std::string& reason,
                          const std::optional<std::filesystem::path>& aside);
    void RemoveStaleTemporaryFiles();
    void StartSaveThread();
    [[nodiscard]] bool IsBackupDue();
    void WriteOnSaveThread(const GameSaveData& snapshot, bool isBackupDue);
    void RotateBackups(std::string_view text);
    [[nodiscard]] bool ReadFlag(const char* key) const;

    Dependencies _dependencies;
    std::filesystem::path _saveDirectory;
    std::filesystem::path _saveFile;

    engine::ObservableValue<zrv::Money> _money;
    engine::ObservableValue<int> _experience;
    engine::ObservableValue<int> _level;
    int64_t _offlineModeStartTime = 0;
    std::string _lastOpenedLocation;
    std::vector<std::shared_ptr<MapToken>> _maps;

    bool _isSavingRefused = false;
    // When the newest backup was taken (main thread); none before the first.
    std::optional<std::chrono::system_clock::time_point> _lastBackupAt;

    std::thread _saveThread;
    std::atomic<bool> _isSaving{false};
    std::atomic<int> _failedSaves{0};
    std::atomic<bool> _isLastSaveFailed{false};
    // Set on the main thread before the thread starts, read by the thread when it has written.
    std::chrono::steady_clock::time_point _saveStartedAt;
    engine::Subscription _deferredSave;
    engine::Subscription _autosave;
};

}  // namespace zrv
