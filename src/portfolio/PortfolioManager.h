#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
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
// once when it is set up, saves on request and every 15 s of game time, and writes the file on its save
// thread from a snapshot taken on the main thread.
//
// Threading: every member is main-thread only. The save thread lives as long as the portfolio and is fed
// one snapshot at a time: a request hands over its snapshot and returns, the thread logs, serialises and
// writes it. It touches only the queued snapshot (under the queue's lock), the save file and the log, so
// there is one writer at a time.
class PortfolioManager {
  public:
    static constexpr const char* SAVE_DIRECTORY = "/saves";
    static constexpr const char* SAVE_FILE_NAME = "/game.save";
    static constexpr float AUTOSAVE_INTERVAL_SECONDS = 15.0f;

    static constexpr const char* IS_PLAYER_RATED_GAME_KEY = "zrv_is_game_rated";
    static constexpr const char* LAST_RATE_US_LEVEL_KEY = "zrv_last_rate_us_level";
    static constexpr const char* LAST_RATE_KEY = "zrv_last_rate";
    static constexpr const char* CAR_EVER_BOOSTED_KEY = "zrv_car_ever_boosted";
    static constexpr const char* CAR_EVER_RESCUED_KEY = "zrv_car_ever_rescued";

    // Writes a whole file; the default replaces it atomically (engine::AtomicFile::Write).
    using FileWriter =
        std::function<engine::Result<void>(const std::filesystem::path& path, std::string_view contents)>;

    // What a portfolio runs on. The game application fills these from the engine and the game balance.
    struct Dependencies {
        std::filesystem::path DataDirectory;
        // Runs the autosave timer; must outlive the portfolio.
        engine::Scheduler* Scheduler = nullptr;
        // The key/value store of the five flags; asked on every access.
        std::function<engine::SettingsStore&()> Settings;
        // Read on every CurrentLevelMaxExperience.
        std::function<ExperienceTerms()> Experience;
        // Wall clock, for the names of kept-aside save files. Defaults to the system clock.
        std::function<std::chrono::system_clock::time_point()> Clock;
        // Defaults to the atomic replace.
        FileWriter WriteFile;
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

    // Requests a save: takes the snapshot and hands it to the save thread. While a save is written the
    // snapshot waits and is written next; a newer request replaces a waiting one (it holds everything the
    // older held). A snapshot still waiting when the portfolio goes is written before it does.
    void Save();
    // True from a request until the save thread has written everything handed to it.
    [[nodiscard]] bool IsSaving() const { return _isSaving.load(std::memory_order_acquire); }
    // Blocks until the save thread has written everything handed to it.
    void WaitForSave();
    // The state a save would write now.
    GameSaveData Snapshot() const;

    // Deletes the save file and starts a new game (level 1, no money, no records). The settings-backed
    // flags stay as they are.
    void ClearGameSave();

    // Full path of the save file.
    const std::filesystem::path& SaveFilePath() const { return _saveFile; }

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
    void KeepCorruptFileAside(const std::string& reason);
    void RemoveStaleTemporaryFiles();
    // Copies the state into `data`, reusing its memory.
    void FillSnapshot(GameSaveData& data) const;
    [[nodiscard]] bool StartSaveThread();
    void RunSaveThread();
    void WriteOnSaveThread(const GameSaveData& snapshot, std::chrono::steady_clock::time_point requestedAt);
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

    // The save queue: one waiting snapshot at most, under `_saveMutex`.
    std::mutex _saveMutex;
    std::condition_variable _saveRequested;  // a snapshot waits, or the thread is to stop
    std::condition_variable _saveDone;       // the queue ran empty
    GameSaveData _queued;
    std::chrono::steady_clock::time_point _queuedAt;
    bool _hasQueued = false;
    bool _isWriting = false;
    bool _isStopping = false;
    std::atomic<bool> _isSaving{false};
    std::thread _saveThread;
    engine::Subscription _autosave;
};

}  // namespace zrv
