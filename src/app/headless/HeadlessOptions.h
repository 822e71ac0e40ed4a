#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// What the command line asked for.
struct HeadlessOptions {
    bool IsHeadless = false;
    // Game minutes to simulate; the default is a few seconds' worth.
    double Minutes = 5.0 / 60.0;
    // The desktop game runs until its window closes unless minutes were given.
    bool IsMinutesSet = false;
    // Desktop: the last frame is written here as a PNG before the game stops.
    std::optional<std::string> ScreenshotPath;
    // Desktop: this window or effect is opened once the game runs (screenshots, layout work).
    std::optional<std::string> Window;
    // Desktop: the window's size in pixels (a phone held upright at half size when unset).
    std::optional<int> WindowWidth;
    std::optional<int> WindowHeight;
    // Desktop: print how long frames took and the CPU used at the end of the run.
    bool IsPrintingFrameStatistics = false;
    // Desktop: the racing view starts on this camera of the track (1 = its first).
    std::optional<int> Camera;
    std::optional<std::string> DataDirectory;
    // Plays on a fresh temporary data directory, removed when the game ends: the player's own save and
    // settings are never read or written.
    bool IsNewGame = false;
    // A folder of balance sheets read in place of the shipped ones (any of the four, named as shipped).
    std::optional<std::string> SheetsDirectory;
    std::optional<uint64_t> Seed;
    std::optional<std::string> ReportPath;
    bool IsQuiet = false;
    // Also prints the game's debug lines (every save, every tutorial tick, ...).
    bool IsVerbose = false;
    // How rewarded videos end: complete, decline, unavailable or random; the shipped setting when unset.
    std::optional<std::string> AdsPolicy;
    // Headless: a scripted player taps cars and presses the game's buttons, with this policy.
    bool IsAutoplay = false;
    std::string AutoplayPolicy = "basic";
    // Headless: start on this track (its record is made when missing) ...
    std::optional<std::string> Location;
    // ... with this cars level (a designer's override of the start track's record).
    std::optional<int> CarsLevel;
    // Headless: after this many game minutes the application goes to the background ...
    std::optional<double> PauseAtMinutes;
    // ... for this many seconds of the device clock, then comes back; both or neither are set.
    std::optional<double> PauseForSeconds;
    // Headless: the run's progression (money and level over time, track openings, upgrades, boosters,
    // stretches with nothing affordable) is written here as JSON.
    std::optional<std::string> ProgressionPath;
    // Lists the notifications scheduled in the data directory instead of running the game.
    bool IsListingNotifications = false;
};

}  // namespace app
