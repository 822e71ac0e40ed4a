/*
 * Checks how pacing targets judge a run of the game, how the HTML report shows several runs, and
 * when a program may use its checkout's resources. The Progression helper builds the JSON behind
 * the first two: the target test varies its figures, and the report test adds samples, boosters
 * and waits. The location test stands apart and works on a tree of temporary folders.
 */
#include "app/sheets/ProgressionReport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sheets/PacingTargets.h"
#include "app/sheets/ProgramLocation.h"
#include "support/TempDirectory.h"

namespace app::sheets {
namespace {

using Verdict = PacingTargets::Verdict;

// A run's progression as the game writes it, with the figures the targets read.
nlohmann::json Progression(double gameSeconds, std::optional<double> firstUpgrade,
                           std::vector<double> levelUps, std::vector<double> trackOpenings,
                           double longestWait) {
    nlohmann::json p;
    p["game_seconds"] = gameSeconds;
    // The key is present even when nothing was bought; null then says so.
    p["first_upgrade_seconds"] = firstUpgrade ? nlohmann::json(*firstUpgrade) : nullptr;
    p["level_ups"] = nlohmann::json::array();
    for (size_t i = 0; i < levelUps.size(); ++i) {
        // Level 1 is where a run starts, so the first entry is the step to level 2, hence index +
        // 2.
        p["level_ups"].push_back({{"seconds", levelUps[i]}, {"level", static_cast<int>(i) + 2}});
    }
    p["track_openings"] = nlohmann::json::array();
    for (const double seconds : trackOpenings) {
        p["track_openings"].push_back({{"seconds", seconds}, {"location", "T"}, {"level", 1}});
    }
    // Only the span matters, not its start: a wait of 601 s is written as 100 to 701.
    p["longest_unaffordable"] = {{"from", 100.0}, {"to", 100.0 + longestWait}};
    return p;
}

TEST(PacingTargetsTest, EachTargetIsMetMissedOrLeftOpenByTheRun) {
    const std::vector<PacingTargets::Target>& targets = PacingTargets::All();
    // The cases list their verdicts in the order of the targets, so adding, removing or moving a
    // target means changing each list.
    ASSERT_EQ(targets.size(), 5u);
    struct Case {
        const char* What;
        nlohmann::json Progression;
        std::vector<Verdict> Verdicts;  // first upgrade, level 2, second track, fifth track, longest wait
    };
    // Open marks a target whose time had not run out when the run ended. With one track, a 600 s
    // run leaves the second track Open and a 3600 s run misses it; the fifth track is settled only
    // in the eight-hour runs. A late result is Missed even in a short run, such as level 2 at 200
    // s.
    const std::vector<Case> cases = {
        {"a quick start in a short run",
         Progression(600.0, 12.0, {90.0}, {0.0}, 40.0),
         {Verdict::Met, Verdict::Met, Verdict::Open, Verdict::Open, Verdict::Met}},
        {"a slow start",
         Progression(600.0, 31.0, {200.0}, {0.0}, 601.0),
         {Verdict::Missed, Verdict::Missed, Verdict::Open, Verdict::Open, Verdict::Missed}},
        {"nothing bought in a long run",
         Progression(3600.0, std::nullopt, {}, {0.0}, 3600.0),
         {Verdict::Missed, Verdict::Missed, Verdict::Missed, Verdict::Open, Verdict::Missed}},
        {"eight hours, four tracks",
         Progression(8 * 3600.0, 6.0, {80.0}, {0.0, 600.0, 4000.0, 9000.0}, 500.0),
         {Verdict::Met, Verdict::Met, Verdict::Met, Verdict::Missed, Verdict::Met}},
        {"five tracks in time",
         Progression(8 * 3600.0, 6.0, {80.0}, {0.0, 600.0, 4000.0, 9000.0, 28000.0}, 60.0),
         {Verdict::Met, Verdict::Met, Verdict::Met, Verdict::Met, Verdict::Met}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        for (size_t i = 0; i < targets.size(); ++i) {
            EXPECT_EQ(PacingTargets::Evaluate(targets[i], c.Progression).Outcome, c.Verdicts[i])
                << targets[i].Name;
        }
    }
    // The track open at 0 s counts as the first, so the second track's time is the next entry, 600
    // s.
    EXPECT_EQ(PacingTargets::Evaluate(targets[2], cases[3].Progression).Seconds, 600.0);
    // A long wait with every upgrade at its maximum is still a miss, and the table says why.
    nlohmann::json maxed = cases[1].Progression;
    // Progression never writes this key, so the last check also shows that a wait without it
    // counts as not maxed.
    maxed["longest_unaffordable"]["maxed"] = true;
    EXPECT_TRUE(PacingTargets::Evaluate(targets[4], maxed).IsAllMaxed);
    EXPECT_FALSE(PacingTargets::Evaluate(targets[4], cases[1].Progression).IsAllMaxed);
}

TEST(ProgressionReportTest, APageWithoutOutsideFilesHoldsEveryRunAndTheTargets) {
    ProgressionReport::Settings settings;
    settings.Hours = 1.0;
    settings.Seed = 7;
    settings.Version = "9.9";
    // The second set's name and path hold characters that HTML treats specially; unescaped, the
    // name would be read as a tag.
    settings.SheetSets = {{"shipped", "resources/balance"}, {"<doubled>", "/tmp/a&b"}};
    std::vector<GameRun> runs;
    for (const char* ads : {"complete", "unavailable"}) {
        for (const char* sheets : {"shipped", "<doubled>"}) {
            GameRun run;
            run.Ads = ads;
            run.SheetsName = sheets;
            run.ExitCode = 0;
            // The second track opens at 700 s, which is 11.7 minutes and must appear as "12 min"
            // with a check mark.
            run.Progression = Progression(3600.0, 6.0, {80.0}, {0.0, 700.0}, 90.0);
            run.Progression["samples"] = {
                {{"seconds", 1.0}, {"money", "0"}, {"level", 1}, {"upgrades", 0}, {"tracks", 1}},
                {{"seconds", 3600.0}, {"money", "123456"}, {"level", 9}, {"upgrades", 80}, {"tracks", 2}}};
            run.Progression["boosters"] = {{{"seconds", 50.0}, {"booster", "Reward"}, {"level", 1}}};
            run.Progression["nothing_affordable"] = {{{"from", 100.0}, {"to", 190.0}}};
            runs.push_back(run);
        }
    }
    runs.back().ExitCode = 1;  // a failed run is named, not drawn
    runs.back().Label = "without videos, <doubled>";
    const std::string html = ProgressionReport::Html(settings, runs);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("src="), std::string::npos);
    EXPECT_EQ(html.find("<doubled>"), std::string::npos) << "names are escaped";
    EXPECT_NE(html.find("&lt;doubled&gt;"), std::string::npos);
    EXPECT_NE(html.find("/tmp/a&amp;b"), std::string::npos);
    for (const char* text :
         {"Pacing targets", "First upgrade", "Fifth track", "With videos", "Without videos",
          "12 min &#10003;", "the game failed (exit code 1)", "money (log scale)"}) {
        EXPECT_NE(html.find(text), std::string::npos) << text;
    }
    // Two columns of five charts each.
    size_t charts = 0;
    // Searching on from at + 1 steps past the tag just found; from at itself the loop would never
    // end.
    for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) {
        ++charts;
    }
    // Four runs, one of them failed, still give ten charts: runs share a chart instead of each
    // bringing five.
    EXPECT_EQ(charts, 10u);
}

TEST(ProgramLocationTest, TheCheckoutsResourcesServeAProgramBuiltInIt) {
    support::TempDirectory dir;
    const std::filesystem::path source = dir / "checkout";
    std::filesystem::create_directories(source / "resources" / "balance");
    std::filesystem::create_directories(source / "build" / "release" / "bin");
    std::filesystem::create_directories(dir / "elsewhere" / "bin");
    const std::filesystem::path build = source / "build" / "release";
    // The program's folder lies inside the build tree and the source tree has resources, and both
    // are needed: each of the next two calls breaks one condition and gets nullopt. The expected
    // path is made canonical because a temporary folder may be reached through a symbolic link.
    EXPECT_EQ(CheckoutResources(build / "bin", source, build),
              std::filesystem::weakly_canonical(source / "resources"));
    EXPECT_EQ(CheckoutResources(dir / "elsewhere" / "bin", source, build), std::nullopt)
        << "an installed copy";
    EXPECT_EQ(CheckoutResources(build / "bin", dir / "elsewhere", build), std::nullopt)
        << "no resources there";
    EXPECT_EQ(CheckoutResources(build / "bin", "", ""), std::nullopt);
}

}  // namespace
}  // namespace app::sheets
