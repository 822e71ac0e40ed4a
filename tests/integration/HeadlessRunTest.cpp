#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// The real executable, as a player or a balance run starts it.
class HeadlessRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("zrv-headless-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Runs the game with `options` on the data directory `data` (runs with the same one share a save).
    nlohmann::json Run(const std::string& minutes, const std::string& name,
                       const std::string& options = "--ads complete", const std::string& data = "data") {
        const fs::path report = _dir / (name + ".json");
        const std::string command = "./zorvane --headless --quiet --minutes " + minutes + " " + options +
                                    " --data-dir '" + (_dir / data).string() + "' --report '" +
                                    report.string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::ifstream in(report);
        return nlohmann::json::parse(in, nullptr, false);
    }

    fs::path _dir;
};

TEST_F(HeadlessRunTest, CarsEarnOnTheTrackAndASecondRunContinuesFromTheSave) {
    const nlohmann::json first = Run("1", "first");
    ASSERT_FALSE(first.is_discarded());
    EXPECT_EQ(first["scene"], "Main");
    EXPECT_EQ(first["frames"], 3600);
    ASSERT_TRUE(first.contains("money"));
    EXPECT_FALSE(first["location"].get<std::string>().empty());
    EXPECT_GE(first["vehicles"].get<int>(), 1);
    ASSERT_TRUE(first.contains("upgrades"));
    EXPECT_TRUE(fs::exists(_dir / "data" / "saves" / "game.save"));

    const nlohmann::json second = Run("0.05", "second");
    ASSERT_FALSE(second.is_discarded());
    EXPECT_EQ(second["location"], first["location"]);
    EXPECT_EQ(second["level"], first["level"]);
    EXPECT_EQ(second["upgrades"], first["upgrades"]);
    // The money of the first run is kept (and may have grown by the offline payout and new laps).
    EXPECT_GE(std::stoll(second["money"].get<std::string>()), std::stoll(first["money"].get<std::string>()));
}

TEST_F(HeadlessRunTest, AnAutoplayedRunLevelsUpAndBuysUpgradesAndNeverGetsAVideoWhenNoneIsAvailable) {
    struct Case {
        const char* Ads;
        bool ExpectVideos;
    };
    for (const Case& c : {Case{"complete", true}, Case{"unavailable", false}}) {
        SCOPED_TRACE(c.Ads);
        const nlohmann::json report =
            Run("5", std::string("autoplay-") + c.Ads, std::string("--autoplay --ads ") + c.Ads,
                std::string("data-") + c.Ads);
        ASSERT_FALSE(report.is_discarded());
        EXPECT_GT(report["level"].get<int>(), 1);
        EXPECT_GT(report["autoplay"]["upgrades"].get<int>(), 0);
        EXPECT_GT(report["vehicles"].get<int>(), 1);
        EXPECT_EQ(report["autoplay"]["videos_accepted"].get<int>() > 0, c.ExpectVideos);
    }
}

TEST_F(HeadlessRunTest, ADesignerPicksTheStartTrackAndItsCarsLevel) {
    const nlohmann::json report = Run("0.2", "quarry", "--location Quarry --cars-level 5", "data-quarry");
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["location"], "Quarry");
    EXPECT_EQ(report["upgrades"]["cars"], 5);

    const std::string unknown = "./zorvane --headless --quiet --location Nowhere --data-dir '" +
                                (_dir / "data-unknown").string() + "' 2>/dev/null";
    const int status = std::system(unknown.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
