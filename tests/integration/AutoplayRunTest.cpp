#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct AutoplayCase {
    const char* Ads;
    bool IsVideoAvailable;
};

// Long enough for the level that opens the second track with videos; a run without them gets there too,
// but later and with less to spare, so only its progress is asked for.
constexpr const char* MINUTES = "25";
constexpr const char* SECOND_TRACK = "Suburbs";

void PrintTo(const AutoplayCase& c, std::ostream* os) {
    *os << "--ads " << c.Ads;
}

// The real executable played by `--autoplay basic` from a fresh data directory, as a balance run does.
class AutoplayRunTest : public ::testing::TestWithParam<AutoplayCase> {
  protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("zrv-autoplay-" + std::string(GetParam().Ads) + "-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    nlohmann::json Run(const std::string& options) {
        const fs::path report = _dir / "report.json";
        const std::string command = "./zorvane --headless --quiet " + options + " --data-dir '" +
                                    (_dir / "data").string() + "' --report '" + report.string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::ifstream in(report);
        return nlohmann::json::parse(in, nullptr, false);
    }

    // The values of the tutorial's analytics events in the run's data directory.
    std::set<std::string> CompletedTutorialSteps() const {
        std::set<std::string> steps;
        std::ifstream in(_dir / "data" / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            if (!event.is_discarded() && event.value("event", "") == "Tutorial" &&
                event.value("parameter", "") == "TutorialStepCompleted" && event["value"].is_string()) {
                steps.insert(event["value"].get<std::string>());
            }
        }
        return steps;
    }

    fs::path _dir;
};

TEST_P(AutoplayRunTest, AFreshGameProgressesThroughTapsAndPressesOnly) {
    const AutoplayCase& c = GetParam();
    const nlohmann::json report =
        Run(std::string("--minutes ") + MINUTES + " --autoplay basic --seed 7 --ads " + c.Ads);
    ASSERT_FALSE(report.is_discarded());
    const nlohmann::json& autoplay = report["autoplay"];
    EXPECT_EQ(autoplay["policy"], "basic");

    EXPECT_GT(report["level"].get<int>(), 4);
    EXPECT_GT(autoplay["upgrades"].get<int>(), 20);
    EXPECT_EQ(autoplay["level_ups"].get<int>(), report["level"].get<int>() - 1);
    EXPECT_GT(report["vehicles"].get<int>(), 3);
    // Every tap aimed at a car, and the game's own tap detection made boosts of them (a tap reaches every
    // car near the point, so there may be more boosts than taps).
    EXPECT_EQ(autoplay["taps"], autoplay["boosts_tried"].get<int>() + autoplay["rescues_tried"].get<int>());
    EXPECT_GT(autoplay["boosts"].get<int>(), autoplay["boosts_tried"].get<int>() / 2);
    EXPECT_EQ(autoplay["videos_accepted"].get<int>() > 0, c.IsVideoAvailable);
    // The player follows the tutorial's finger (and gives it a moment to show the first upgrade and the
    // first level-up), so the steps end as the player does what they ask, with or without videos. The
    // rescue step waits for a car standing still off the start, which a run may go without (cars slide
    // along the barriers); once the player has had a car to rescue, it has ended too.
    const std::set<std::string> steps = CompletedTutorialSteps();
    for (const char* step : {"Upgrade", "LevelUp", "SecondLocationOpen", "BoostVehicle"}) {
        EXPECT_TRUE(steps.count(step)) << "tutorial step not completed: " << step;
    }
    const bool hadRescue = autoplay["rescues_tried"].get<int>() > 0;
    EXPECT_EQ(steps.count("RescueVehicle") == 1, hadRescue) << "rescues tried: " << autoplay["rescues_tried"];
    EXPECT_EQ(report["tutorial_steps_completed"], hadRescue ? 5 : 4);
    if (c.IsVideoAvailable) {
        // Boosters are offered once a video has loaded; investments from level 3.
        EXPECT_GT(autoplay["boosters_offered"].get<int>(), 0);
        EXPECT_GT(autoplay["investments_offered"].get<int>(), 0);
        // The map's alert led to the map, and its go-to button to the second track, where play goes on.
        EXPECT_GE(autoplay["maps_opened"].get<int>(), 1);
        EXPECT_EQ(autoplay["locations_opened"], 1);
        EXPECT_EQ(report["location"], SECOND_TRACK);
    } else {
        EXPECT_EQ(autoplay["boosters_offered"], 0);
        EXPECT_EQ(autoplay["investments_offered"], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ads, AutoplayRunTest,
                         ::testing::Values(AutoplayCase{"complete", true},
                                           AutoplayCase{"unavailable", false}),
                         [](const ::testing::TestParamInfo<AutoplayCase>& info) {
                             return std::string(info.param.Ads);
                         });

TEST(AutoplayOptionTest, AnUnknownPolicyIsACommandLineError) {
    const int status = std::system("./zorvane --headless --quiet --autoplay fancy --minutes 0 2>/dev/null");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
