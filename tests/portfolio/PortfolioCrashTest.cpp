// Crash safety of the save: a child process saves in a loop and is killed at random moments; the file
// left on disk must always be one of the states it wrote, whole.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "portfolio/GameSave.h"
#include "support/PortfolioTestFixture.h"

namespace zrv::testing {
namespace {

constexpr long MONEY_STEP = 1000003;

// The k-th state the child writes; every field depends on k so that a mix of two states shows.
GameSaveData StateNumber(long k) {
    GameSaveData data;
    data.Money = std::to_string(k * MONEY_STEP);
    data.Experience = static_cast<int>(k % 13);
    data.Level = static_cast<int>(2 + k % 50);
    for (int m = 0; m < 3; ++m) {
        MapToken map;
        map.MapName = "Track" + std::to_string(m);
        map.RewardLevel = static_cast<int>(1 + (k + m) % 40);
        map.CarsLevel = static_cast<int>(1 + k % 25);
        map.DurabilityLevel = 1 + m;
        map.SpeedLevel = static_cast<int>(1 + (k * 7 + m) % 30);
        map.IsEverOpenedByPlayer = (k + m) % 2 == 0;
        map.Vehicles.emplace();
        for (int v = 0; v < 25; ++v) {
            const float f = static_cast<float>(k) * 0.1f + static_cast<float>(v);
            map.Vehicles->push_back(
                VehicleToken{v, v % 3 == 0, f, -f / 7.0f, f * 1e-3f, static_cast<float>(v) * 14.4f});
        }
        data.Maps.push_back(std::move(map));
    }
    data.OfflineModeStartTime = -k;
    data.LastOpenedLocation = "Track" + std::to_string(k % 3);
    return data;
}

long StateNumberOf(const GameSaveData& data) {
    return std::stol(data.Money) / MONEY_STEP;
}

void Apply(PortfolioManager& portfolio, const GameSaveData& state) {
    portfolio.Money().Set(*Money::TryParse(state.Money));
    portfolio.Experience().Set(state.Experience);
    portfolio.Level().Set(state.Level);
    for (const MapToken& map : state.Maps) {
        portfolio.UpdateMapData(std::make_shared<MapToken>(map));
    }
    portfolio.SetOfflineModeStartTime(state.OfflineModeStartTime);
    portfolio.SetLastOpenedLocation(state.LastOpenedLocation);
}

using PortfolioCrash = PortfolioFixture;

// The child: continue from the state on disk, then write the next states until killed, sending a byte
// down `reportFd` after each finished save.
[[noreturn]] void SaveUntilKilled(PortfolioCrash& fixture, int reportFd) {
    auto portfolio = fixture.MakePortfolio();
    long k = portfolio->Money().Value().IsZero() ? 0 : StateNumberOf(portfolio->Snapshot());
    for (int i = 0; i < 100000; ++i) {
        Apply(*portfolio, StateNumber(++k));
        portfolio->Save();
        portfolio->WaitForSave();
        const char done = 1;
        if (::write(reportFd, &done, 1) != 1) {
            break;
        }
    }
    ::_exit(0);
}

// Reads one report byte; false when none came within ten seconds.
bool AwaitReport(int fd) {
    pollfd p{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&p, 1, 10000) == 1 && ::read(fd, &byte, 1) == 1;
}

TEST_F(PortfolioCrash, AKilledSaverAlwaysLeavesAWholeStateItWrote) {
    constexpr int KILLS = 200;
    std::mt19937 random(7);
    long lastState = 0;
    long saveMicros = 0;
    for (int run = 0; run < KILLS; ++run) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveUntilKilled(*this, fds[1]);
        }
        ::close(fds[1]);
        // The first run times one save; every run then waits for a finished save and kills the child
        // anywhere in the next two.
        ASSERT_TRUE(AwaitReport(fds[0]));
        if (run == 0) {
            const auto first = std::chrono::steady_clock::now();
            ASSERT_TRUE(AwaitReport(fds[0]));
            saveMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - first)
                             .count();
        }
        std::uniform_int_distribution<long> delay(0, 2 * saveMicros);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own, status " << status;

        const std::string text = ReadSaveFile();
        const engine::Result<GameSaveData> data = GameSave::TryParse(text);
        ASSERT_TRUE(data) << "run " << run << ": " << data.Error();
        const long k = StateNumberOf(data.Value());
        ASSERT_GE(k, lastState + 1) << "run " << run << " lost a finished save";
        ASSERT_EQ(text, GameSave::Serialize(StateNumber(k))) << "run " << run << " left a state nobody wrote";
        lastState = k;
    }
    for (const auto& file : OtherSaveDirectoryFiles()) {
        const std::string name = file.filename().string();
        EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace zrv::testing
