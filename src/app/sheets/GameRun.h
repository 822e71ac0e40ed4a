#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::sheets {

// One headless game played by the autoplay for the progression report: the real game program, on a data
// directory of its own, with a folder of balance sheets.
struct GameRun {
    // What the report calls it: "with videos, shipped sheets".
    std::string Label;
    // The name of the sheet set ("shipped", or the designer's folder).
    std::string SheetsName;
    // complete or unavailable.
    std::string Ads;
    std::filesystem::path Sheets;
    double Hours = 1.0;
    uint64_t Seed = 1;
    // Holds the run's data directory, report, progression and log.
    std::filesystem::path Folder;

    // Filled when it has run.
    int ExitCode = -1;
    double WallSeconds = 0.0;
    nlohmann::json Report;
    nlohmann::json Progression;
    // The end of the game's log, when it failed.
    std::string LogTail;

    // The game's command line (after the program).
    std::vector<std::string> Arguments() const;
    bool Succeeded() const { return ExitCode == 0 && Progression.is_object(); }

    // Plays every run with the game program `game`, at most `jobs` at a time, each in its own process;
    // `onDone` hears each run as it ends (main thread). False when a program could not be started.
    static bool PlayAll(const std::filesystem::path& game, std::vector<GameRun>& runs, int jobs,
                        const std::function<void(const GameRun&)>& onDone, std::string* error);
};

}  // namespace app::sheets
