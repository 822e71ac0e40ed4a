// The portfolio's operations: experience and levels, the map records, save requests and the autosave,
// clearing the save, the settings-backed flags and the offline-time encoding.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/time/Scheduler.h"
#include "portfolio/GameSave.h"
#include "support/PortfolioTestFixture.h"

namespace zrv::testing {
namespace {

using namespace std::chrono;

using Portfolio = PortfolioFixture;

// Level 1 needs 13, so a gain of 20 fills the bar to 13 and the other 7 are lost. Levelling up
// then takes those 13, raises the need to 23 and requests one save.
TEST_F(Portfolio, ExperienceStopsAtAFullBarAndLevelUpTakesIt) {
    auto portfolio = MakePortfolio();
    ASSERT_EQ(portfolio->Level().Value(), 1);
    EXPECT_EQ(portfolio->CurrentLevelMaxExperience(), 13);

    portfolio->AddExperience(20);
    EXPECT_EQ(portfolio->Experience().Value(), 13);

    portfolio->LevelUp();
    EXPECT_EQ(portfolio->Experience().Value(), 0);
    EXPECT_EQ(portfolio->Level().Value(), 2);
    EXPECT_EQ(portfolio->CurrentLevelMaxExperience(), 23);
    EXPECT_EQ(Log.Count("Game is saving..."), 1u);

    // An empty bar is refused: one error is logged, level and experience stay, and the save count
    // does not move.
    portfolio->LevelUp();
    EXPECT_TRUE(Log.Contains("Not enough experience to level up!"));
    EXPECT_EQ(Log.ErrorCount(), 1u);
    EXPECT_EQ(portfolio->Experience().Value(), 0);
    EXPECT_EQ(portfolio->Level().Value(), 2);
    EXPECT_EQ(Log.Count("Game is saving..."), 1u);
}

TEST_F(Portfolio, LevelUpOneShortChangesNothingAndAFullerBarKeepsTheRest) {
    auto portfolio = MakePortfolio();
    portfolio->AddExperience(12);
    portfolio->LevelUp();
    EXPECT_EQ(portfolio->Level().Value(), 1);
    EXPECT_EQ(portfolio->Experience().Value(), 12);
    EXPECT_TRUE(Log.Contains("Not enough experience to level up!"));

    // A bar filled before the balance changed keeps what is above the new need.
    portfolio->AddExperience(1);
    // The bar holds 12 + 1 = 13 at this point. Under the new terms level 1 needs only 8, so the
    // level-up subtracts 8 and leaves 5; setting the bar to zero would lose them.
    Terms = {3, 5};
    EXPECT_EQ(portfolio->CurrentLevelMaxExperience(), 8);  // read again, not cached
    portfolio->LevelUp();
    EXPECT_EQ(portfolio->Experience().Value(), 5);
    EXPECT_EQ(portfolio->Level().Value(), 2);
}

// Both values sit at the edge of int. The need for the next level saturates at the int maximum,
// the gain on top of 2147483600 stops there too, and the level-up empties the bar while the level
// stays at the maximum without wrapping to a negative number.
TEST_F(Portfolio, HugeLevelsAndGainsDoNotOverflow) {
    WriteSaveFile(R"({"Level":2147483647,"Experience":2147483600})");
    auto portfolio = MakePortfolio();
    EXPECT_EQ(portfolio->CurrentLevelMaxExperience(), std::numeric_limits<int>::max());
    portfolio->AddExperience(std::numeric_limits<int>::max());
    EXPECT_EQ(portfolio->Experience().Value(), std::numeric_limits<int>::max());
    portfolio->LevelUp();
    EXPECT_EQ(portfolio->Experience().Value(), 0);
    EXPECT_EQ(portfolio->Level().Value(), std::numeric_limits<int>::max());
    portfolio->WaitForSave();
}

// Keeps the order of Maps(), which is what the test below checks: the most recently updated record
// stands last.
std::vector<std::string> Names(const PortfolioManager& portfolio) {
    std::vector<std::string> names;
    for (const auto& map : portfolio.Maps()) {
        names.push_back(map->MapName);
    }
    return names;
}

TEST_F(Portfolio, UpdateMapDataMovesAKnownRecordToTheEndAndAppendsANewOne) {
    auto portfolio = MakePortfolio();
    auto a = MapToken::CreateNew("A");
    portfolio->UpdateMapData(a);
    portfolio->UpdateMapData(MapToken::CreateNew("B"));
    portfolio->UpdateMapData(MapToken::CreateNew("C"));
    EXPECT_EQ(Names(*portfolio), (std::vector<std::string>{"A", "B", "C"}));

    portfolio->UpdateMapData(a);
    EXPECT_EQ(Names(*portfolio), (std::vector<std::string>{"B", "C", "A"}));

    portfolio->UpdateMapData(MapToken::CreateNew("D"));
    EXPECT_EQ(Names(*portfolio), (std::vector<std::string>{"B", "C", "A", "D"}));

    // Another object under a known name replaces the record.
    auto otherB = MapToken::CreateNew("B");
    otherB->SpeedLevel = 9;
    portfolio->UpdateMapData(otherB);
    EXPECT_EQ(Names(*portfolio), (std::vector<std::string>{"C", "A", "D", "B"}));
    // Shared pointers compare by address, so this proves that the portfolio holds the very object
    // passed in and not a copy of its values.
    EXPECT_EQ(portfolio->GetMapData("B"), otherB);

    // Names match exactly: a difference in case or a trailing space finds nothing and gives null.
    EXPECT_EQ(portfolio->GetMapData("A"), a);
    EXPECT_EQ(portfolio->GetMapData("a"), nullptr);
    EXPECT_EQ(portfolio->GetMapData("A "), nullptr);

    // The record is shared: a change through it is a portfolio change, and the file keeps the order.
    a->RewardLevel = 4;
    portfolio->Save();
    portfolio->WaitForSave();
    const engine::Result<GameSaveData> read = GameSave::TryParse(ReadSaveFile());
    ASSERT_TRUE(read) << read.Error();
    const GameSaveData& saved = read.Value();
    ASSERT_EQ(saved.Maps.size(), 4u);
    // The file follows the in-memory order C, A, D, B. Index 1 is therefore the record changed
    // through the pointer, with no further UpdateMapData call, and index 3 is the B that replaced
    // the first one.
    EXPECT_EQ(saved.Maps[0].MapName, "C");
    EXPECT_EQ(saved.Maps[1].MapName, "A");
    EXPECT_EQ(saved.Maps[1].RewardLevel, 4);
    EXPECT_EQ(saved.Maps[3].SpeedLevel, 9);
}

TEST_F(Portfolio, NewRecordStartsAtLevelOneNeverOpenedWithoutVehicles) {
    const auto token = MapToken::CreateNew("Harbour");
    EXPECT_EQ(token->MapName, "Harbour");
    EXPECT_EQ(token->RewardLevel, 1);
    EXPECT_EQ(token->CarsLevel, 1);
    EXPECT_EQ(token->DurabilityLevel, 1);
    EXPECT_EQ(token->SpeedLevel, 1);
    EXPECT_FALSE(token->IsEverOpenedByPlayer);
    EXPECT_FALSE(token->Vehicles.has_value());
}

// The gated writer holds the first write open, so Save returns while that write is still in
// progress. Later requests cannot start and leave one retry with the scheduler for the next frame,
// however many there are. The amounts 100, 200 and 300 mark which snapshot reached the disk: 200
// is never written, because it was replaced before the retry ran.
TEST_F(Portfolio, TwoSavesInOneFrameWriteTwiceOneAfterTheOther) {
    GatedWriter gate;
    auto portfolio = MakePortfolio(gate.Writer());
    portfolio->Money().Set(Money(100));
    portfolio->Save();
    portfolio->Money().Set(Money(200));
    portfolio->Save();
    portfolio->Save();  // a third request in the same frame rides on the same retry
    // Once the writer has been entered, the first snapshot is fixed at 100 and the save is certain
    // to be running.
    ASSERT_TRUE(gate.WaitForWrites(1));
    EXPECT_EQ(Log.Count("Game is saving..."), 1u);
    EXPECT_EQ(Engine.GetScheduler().PendingNextFrameCount(), 1u);

    // While the first write is held, the request is retried every frame.
    for (int frame = 0; frame < 3; ++frame) {
        // Each frame consumes the pending retry, finds the save still running and queues it again,
        // so the count stays at 1 and does not pile up.
        Engine.Frame(1.0f / 60.0f);
        EXPECT_TRUE(portfolio->IsSaving());
        EXPECT_EQ(Engine.GetScheduler().PendingNextFrameCount(), 1u);
    }
    EXPECT_EQ(Log.Count("Game is saving..."), 1u);
    portfolio->Money().Set(Money(300));

    gate.Open();
    // The first save must be over before the next frame runs, or the retry would be put off once
    // more and the count of 0 below would fail.
    ASSERT_TRUE(WaitUntilIdle(*portfolio));
    Engine.Frame(1.0f / 60.0f);  // the retry now finds no save running and performs it
    EXPECT_EQ(Engine.GetScheduler().PendingNextFrameCount(), 0u);
    portfolio->WaitForSave();
    // Spare frames give a leftover request the chance to run; the count of 2 below shows that the
    // third Save added no write of its own.
    for (int frame = 0; frame < 3; ++frame) {
        Engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(Log.Count("Game is saving..."), 2u);
    size_t savedLines = 0;
    for (const std::string& line : Log.Lines()) {
        // Only the start of the line is compared, since the time taken differs from run to run.
        savedLines += line.starts_with("Game saved. Time taken: ") ? 1 : 0;
    }
    EXPECT_EQ(savedLines, 2u);
    const std::vector<std::string> writes = gate.Contents();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(GameSave::TryParse(writes[0]).Value().Money, "100");
    // The retry takes its snapshot when it runs, so it carries what changed while it waited.
    EXPECT_EQ(GameSave::TryParse(writes[1]).Value().Money, "300");
    EXPECT_EQ(GameSave::TryParse(ReadSaveFile()).Value().Money, "300");
}

TEST_F(Portfolio, ASaveRequestedBehindARunningOneIsWrittenWhenThePortfolioGoes) {
    // The quit's save behind an autosave still in progress: no frame comes to retry it.
    GatedWriter gate;
    auto portfolio = MakePortfolio(gate.Writer());
    portfolio->Money().Set(Money(100));
    portfolio->Save();
    ASSERT_TRUE(gate.WaitForWrites(1));
    portfolio->Money().Set(Money(200));
    portfolio->Save();
    // Destroying the portfolio has to wait for the held write, so the gate is opened from another
    // thread; opening it after reset() on this one would never be reached. The result is the same
    // whichever thread gets there first, as no frame runs and only the destruction can carry out
    // the second save.
    std::thread opener([&gate] { gate.Open(); });
    portfolio.reset();
    opener.join();
    const std::vector<std::string> writes = gate.Contents();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(GameSave::TryParse(ReadSaveFile()).Value().Money, "200");
    // The queued retry went with the portfolio, so no later frame can call into a destroyed
    // object.
    EXPECT_EQ(Engine.GetScheduler().PendingNextFrameCount(), 0u);
}

TEST_F(Portfolio, AutosaveRunsEveryFifteenSecondsOfGameTime) {
    auto portfolio = MakePortfolio();
    for (int i = 0; i < 29; ++i) {
        Engine.Frame(0.5f);  // 14.5 s
    }
    EXPECT_EQ(Log.Count("Game is saving..."), 0u);
    // The thirtieth half second brings the total to exactly 15 s; 0.5 has an exact binary form, so
    // no rounding error builds up to shift the frame on which the save falls.
    Engine.Frame(0.5f);
    EXPECT_EQ(Log.Count("Game is saving..."), 1u);
    // Finishes this write first, so that the next autosave does not meet a running save and turn
    // into a retry.
    portfolio->WaitForSave();

    // Paused time does not count.
    Engine.SetApplicationPaused(true);
    // 100 s would be more than six autosave periods if paused frames counted.
    for (int i = 0; i < 100; ++i) {
        Engine.Frame(1.0f);
    }
    Engine.SetApplicationPaused(false);
    EXPECT_EQ(Log.Count("Game is saving..."), 1u);
    // Another 30 * 0.5 = 15 s of running time brings exactly one more save.
    for (int i = 0; i < 30; ++i) {
        Engine.Frame(0.5f);
    }
    EXPECT_EQ(Log.Count("Game is saving..."), 2u);
    portfolio->WaitForSave();

    // A destroyed portfolio leaves no timer behind.
    portfolio.reset();
    EXPECT_EQ(Engine.GetScheduler().TimerCount(), 0u);
}

TEST_F(Portfolio, ClearGameSaveStartsANewGameAndKeepsTheSettings) {
    WriteSaveFile(
        R"({"Money":"777","Experience":5,"Level":9,"Maps":[{"MapName":"A"}],"OfflineModeStartTime":-5,)"
        R"("LastOpenedLocation":"A"})");
    auto portfolio = MakePortfolio();
    // These five values live in the settings store and not in the save file, which is why they
    // must survive the clearing.
    portfolio->SetIsPlayerRatedGame(true);
    portfolio->SetLastRateUsLevel(19);
    portfolio->SetLastRate(3);
    portfolio->SetCarEverBoosted(true);
    portfolio->SetCarEverRescued(false);
    ASSERT_EQ(portfolio->Level().Value(), 9);
    int moneyNotifications = 0;
    // Subscribing calls the handler at once with the current value, so the counter already stands
    // at 1 before the clear.
    engine::Subscription watch = portfolio->Money().Subscribe([&](const Money&) { ++moneyNotifications; });
    // The location on screen keeps its record until its scene is replaced.
    const std::shared_ptr<MapToken> shown = portfolio->GetMapData("A");
    ASSERT_NE(shown, nullptr);
    // Moves the record away from its starting values, so that the comparison after the clear can
    // tell a reset from a record left alone.
    shown->CarsLevel = 6;

    portfolio->ClearGameSave();
    // The record is reset in place as well as dropped from the list, so whoever still holds the
    // pointer sees a new game's values. Both sides are dereferenced because the comparison is of
    // contents, not addresses.
    EXPECT_EQ(*shown, *MapToken::CreateNew("A"));

    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    EXPECT_TRUE(portfolio->Money().Value().IsZero());
    EXPECT_EQ(moneyNotifications, 2);  // the current value at subscription, then the reset
    EXPECT_EQ(portfolio->Level().Value(), 1);
    EXPECT_EQ(portfolio->Experience().Value(), 0);
    // 0 is the value that DecodeOfflineTime reads as no time at all.
    EXPECT_EQ(portfolio->OfflineModeStartTime(), 0);
    EXPECT_EQ(portfolio->LastOpenedLocation(), "");
    EXPECT_TRUE(portfolio->Maps().empty());
    EXPECT_TRUE(Log.Contains("Saves cleared."));

    EXPECT_TRUE(portfolio->IsPlayerRatedGame());
    EXPECT_EQ(portfolio->LastRateUsLevel(), 19);
    EXPECT_EQ(portfolio->LastRate(), 3);
    EXPECT_TRUE(portfolio->CarEverBoosted());
    EXPECT_FALSE(portfolio->CarEverRescued());
    EXPECT_EQ(Settings->GetInt("zrv_is_game_rated"), 1);
    // The -1 default tells a stored 0 from a missing key: the false written earlier is still
    // there.
    EXPECT_EQ(Settings->GetInt("zrv_car_ever_rescued", -1), 0);
}

// If the clear deleted the file without waiting, the held write would finish afterwards and bring
// the old save back.
TEST_F(Portfolio, ClearGameSaveWaitsForARunningSaveSoTheFileStaysDeleted) {
    GatedWriter gate;
    auto portfolio = MakePortfolio(gate.Writer());
    portfolio->Money().Set(Money(5));
    portfolio->Save();
    ASSERT_TRUE(gate.WaitForWrites(1));
    std::thread opener([&] {
        // The pause gives ClearGameSave time to begin while the write is still held. The gate must
        // open from this second thread, because the clearing one is blocked until the write ends.
        std::this_thread::sleep_for(milliseconds(20));
        gate.Open();
    });
    portfolio->ClearGameSave();
    opener.join();
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    EXPECT_TRUE(portfolio->Money().Value().IsZero());
}

// How each settings-backed flag reads what the store holds.
struct FlagCase {
    const char* Key;
    std::optional<int> Stored;  // none: the key is absent
    bool IsSet;
};

TEST_F(Portfolio, BooleanFlagsAreSetOnlyForAPositiveStoredValue) {
    const FlagCase cases[] = {
        {"zrv_is_game_rated", std::nullopt, false},
        {"zrv_is_game_rated", 0, false},
        {"zrv_is_game_rated", -1, false},
        {"zrv_is_game_rated", 1, true},
        {"zrv_is_game_rated", 7, true},
        {"zrv_car_ever_boosted", std::nullopt, false},
        {"zrv_car_ever_boosted", 2, true},
        {"zrv_car_ever_rescued", 0, false},
        {"zrv_car_ever_rescued", 1, true},
    };
    // Made once, before any row changes the store, so the flags must be read from the settings on
    // each call and not cached at construction.
    auto portfolio = MakePortfolio();
    const auto read = [&](const std::string& key) {
        if (key == "zrv_is_game_rated") {
            return portfolio->IsPlayerRatedGame();
        }
        return key == "zrv_car_ever_boosted" ? portfolio->CarEverBoosted() : portfolio->CarEverRescued();
    };
    for (const FlagCase& c : cases) {
        // Removes what the previous row stored; without this a row for an absent key would read
        // its predecessor's value.
        Settings->DeleteKey(c.Key);
        if (c.Stored) {
            Settings->SetInt(c.Key, *c.Stored);
        }
        // The -99 only labels an absent key in the failure message.
        EXPECT_EQ(read(c.Key), c.IsSet) << c.Key << " " << c.Stored.value_or(-99);
    }
}

TEST_F(Portfolio, FlagWritesStoreOneOrZeroAndNumbersAsGivenWithoutFlushing) {
    auto portfolio = MakePortfolio();
    // Numbers never written read as 0.
    EXPECT_EQ(portfolio->LastRateUsLevel(), 0);
    EXPECT_EQ(portfolio->LastRate(), 0);
    portfolio->SetIsPlayerRatedGame(true);
    portfolio->SetCarEverBoosted(false);
    portfolio->SetCarEverRescued(true);
    portfolio->SetLastRateUsLevel(29);
    portfolio->SetLastRate(5);
    // The -1 defaults make a missing key visible, so the stored 0 of the false flag is told apart
    // from a write that never happened.
    EXPECT_EQ(Settings->GetInt("zrv_is_game_rated", -1), 1);
    EXPECT_EQ(Settings->GetInt("zrv_car_ever_boosted", -1), 0);
    EXPECT_EQ(Settings->GetInt("zrv_car_ever_rescued", -1), 1);
    EXPECT_EQ(Settings->GetInt("zrv_last_rate_us_level", -1), 29);
    EXPECT_EQ(Settings->GetInt("zrv_last_rate", -1), 5);
    // The setters change the store in memory and mark it dirty; writing the settings file is a
    // separate step that none of them takes.
    EXPECT_TRUE(Settings->IsDirty());
    EXPECT_FALSE(std::filesystem::exists(Settings->File()));
}

// A tick is 100 ns, counted from the start of year one. The year 2000 begins 730119 days later,
// and 730119 * 864000000000 ticks a day gives 630822816000000000. The marker is bit 63, which
// makes the signed value negative, while bit 62 stays clear.
TEST(OfflineTime, EncodesUtcTicksSinceYearOneWithTheLocalMarker) {
    const system_clock::time_point y2k = sys_days{year{2000} / January / 1};
    const int64_t encoded = PortfolioManager::EncodeOfflineTime(y2k);
    EXPECT_EQ(static_cast<uint64_t>(encoded), 630822816000000000ULL | (1ULL << 63));
    EXPECT_LT(encoded, 0);
    EXPECT_EQ(static_cast<uint64_t>(encoded) & (1ULL << 62), 0u);
    EXPECT_EQ(PortfolioManager::DecodeOfflineTime(encoded), y2k);

    // 100-ns resolution: finer parts are dropped.
    const system_clock::time_point moment = y2k + nanoseconds(123456789);
    // 123456789 ns is 1234567.89 ticks; the encoding keeps 1234567 whole ticks, which decode to
    // 123456700 ns.
    EXPECT_EQ(PortfolioManager::DecodeOfflineTime(PortfolioManager::EncodeOfflineTime(moment)),
              y2k + nanoseconds(123456700));
    const system_clock::time_point unixEpoch{};
    // The marker bit is masked off to compare the bare ticks: 719162 days from year one to 1970,
    // times 864000000000.
    EXPECT_EQ(static_cast<uint64_t>(PortfolioManager::EncodeOfflineTime(unixEpoch)) & ~(1ULL << 63),
              621355968000000000ULL);

    // Zero stands for no stored time and decodes to nothing, unlike the nonzero values in the next
    // test.
    EXPECT_EQ(PortfolioManager::DecodeOfflineTime(0), std::nullopt);
}

// A clock that counts nanoseconds in 64 bits reaches only about 292 years either side of 1970,
// while ticks from year one cover far more, so a stored number may name a moment the clock cannot
// hold. Even then the decoder returns a time and not an empty result.
TEST(OfflineTime, DecodingAnyStoredValueStaysInsideTheClock) {
    // Values a file may hold that no clock of this kind can: far future, year one, no marker.
    for (const int64_t value : {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                int64_t{-1}, int64_t{1}, int64_t{630822816000000000}}) {
        const auto decoded = PortfolioManager::DecodeOfflineTime(value);
        ASSERT_TRUE(decoded.has_value()) << value;
        EXPECT_GE(*decoded, system_clock::time_point::min());
        EXPECT_LE(*decoded, system_clock::time_point::max());
    }
    // The marker is not required for decoding: the same ticks without bit 63 give the same moment,
    // with no time zone shift.
    EXPECT_EQ(PortfolioManager::DecodeOfflineTime(630822816000000000), sys_days{year{2000} / January / 1});
}

}  // namespace
}  // namespace zrv::testing
