/*
 * Turns the command line into HeadlessOptions and judges whether the options fit the way the game
 * will run. ParseCommandLine binds each option to a field and refuses bad values while parsing.
 * InapplicableOption works on the filled fields once the run mode is known, so it must come after
 * a parse that returned no exit code. LaunchOptionsFor then carries the few settings the game
 * itself needs into its launch options. Options held in a std::optional stay empty when not given,
 * and the later checks rely on that to tell given from default.
 */
#include "app/headless/CommandLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <span>

#include <CLI/CLI.hpp>

#include "app/headless/ExitCode.h"
#include "engine/ads/AdOutcomePolicy.h"

namespace app {
namespace {

// How long the window shows the loading screen at the least.
constexpr float DESKTOP_LOADING_SECONDS = 1.5f;

// A finite number of at least 0; the message names what was given.
const CLI::Validator NOT_NEGATIVE(
    [](std::string& input) -> std::string {
        // CLI11 takes an empty string from a validator as acceptance and any other text as the
        // error. The finite test matters because text such as "inf" can parse as a double and is
        // at least 0, yet would give a run or a pause without end. So "0" and "2.5" pass, while
        // "-1", "inf" and "abc" are refused.
        double value = 0.0;
        if (!CLI::detail::lexical_cast(input, value)) {
            return "not a number: " + input;
        }
        return std::isfinite(value) && value >= 0.0 ? ""
                                                    : "must be a finite number of at least 0, not " + input;
    },
    "NUMBER >= 0");

}  // namespace

// Registers every option with its checks, parses, then tests the one rule that spans two values.
// CLI11 writes straight into `options`, so the fields keep their initial values for whatever is
// not given. Failures from the checks, from excludes and from needs all arrive as a ParseError and
// end in code 2.
std::optional<int> ParseCommandLine(int argc, char** argv, HeadlessOptions& options) {
    CLI::App cli{"Zorvane, an idle racing game.", "zorvane"};
    cli.set_version_flag("--version", std::string("zorvane ") + ZRV_VERSION);
    cli.footer(EXIT_CODES_HELP);
    cli.add_flag("--headless", options.IsHeadless,
                 "Run without a window on a simulated clock (1/60 s per frame), as fast as the CPU allows");
    // The Option pointer is kept because Minutes is a plain number: its value alone cannot tell a
    // given --minutes from the default, so the count is read after parsing.
    CLI::Option* minutes = cli.add_option("--minutes", options.Minutes,
                                          "Game minutes to run (fractions allowed); headless default a few "
                                          "seconds, desktop until closed")
                               ->check(NOT_NEGATIVE);
    CLI::Option* dataDir = cli.add_option(
        "--data-dir", options.DataDirectory,
        "Persistent data directory: save, settings, logs of events (default: $ZRV_DATA_DIR, else "
        "$XDG_DATA_HOME/zorvane, else ~/.local/share/zorvane)");
    // Giving both --new-game and --data-dir is a parse error, since each of them chooses the
    // directory the game plays on.
    cli.add_flag("--new-game", options.IsNewGame,
                 "Play a new game on a temporary data directory, removed at the end; your own save is not "
                 "touched")
        ->excludes(dataDir);
    // A path that is missing or is a plain file is refused here, before the game starts; what the
    // sheets contain is not looked at during parsing.
    cli.add_option("--sheets", options.SheetsDirectory,
                   "Read the balance sheets found in this folder (GameBalanceConfig.tsv, ..., named as in "
                   "resources/balance) in place of the shipped ones")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--seed", options.Seed, "Seed of the random source, for repeatable runs");
    cli.add_option("--report", options.ReportPath, "Write a JSON report of the run to this file");
    cli.add_flag("--quiet", options.IsQuiet, "Print only the game log's error lines to stderr");
    cli.add_flag(
        "--verbose", options.IsVerbose,
        "Also print the game's debug lines (every save, every tutorial tick, every analytics event)");
    // LaunchOptionsFor converts this name with AdOutcomePolicyFromString and has no branch for an
    // unknown one, so a name added to this list must be known there too.
    cli.add_option("--ads", options.AdsPolicy, "How rewarded videos end in this run")
        ->check(CLI::IsMember({"complete", "decline", "unavailable", "random"}));

    // The policy name may be left out, so a bare --autoplay is accepted. A new policy needs its
    // name in this list as well as in AutoplayPolicyFromString.
    CLI::Option* autoplay =
        cli.add_option("--autoplay", options.AutoplayPolicy,
                       "Headless: a scripted player taps cars and presses buttons as a player would "
                       "(policy: basic, the default)")
            ->expected(0, 1)
            ->default_str("basic")
            ->check(CLI::IsMember({"basic"}));
    cli.add_option("--location", options.Location, "Start on this track (its name in the balance)");
    cli.add_option("--cars-level", options.CarsLevel, "The start track's cars level")
        ->check(CLI::Range(1, 1000));
    CLI::Option* pauseAt =
        cli.add_option("--pause-at", options.PauseAtMinutes,
                       "Headless: send the application to the background after this many game minutes")
            ->check(NOT_NEGATIVE);
    CLI::Option* pauseFor =
        cli.add_option(
               "--pause-for", options.PauseForSeconds,
               "Headless: seconds the device clock moves on while in the background (with --pause-at)")
            ->check(NOT_NEGATIVE);
    // The two go together: the moment of the pause means nothing without its length, nor the
    // length without the moment. Needs works one way only, hence one call for each direction.
    pauseAt->needs(pauseFor);
    pauseFor->needs(pauseAt);
    cli.add_flag(
        "--notifications", options.IsListingNotifications,
        "List the notifications scheduled in the data directory (local delivery time, text) and exit");
    cli.add_option("--progression", options.ProgressionPath,
                   "Headless: write the run's progression (money and level over time, track openings, "
                   "upgrades, boosters, stretches with nothing affordable) as JSON to this file");
    cli.add_option("--screenshot", options.ScreenshotPath,
                   "Window: write the last frame as a PNG to this file (after --minutes, or when the window "
                   "is closed)");
    // The bounds are inclusive: 200 is accepted and 199 is refused with code 2. Width and height
    // are independent, so one may be given without the other.
    cli.add_option("--width", options.WindowWidth, "Window: the window's width in pixels (default 540)")
        ->check(CLI::Range(200, 8192));
    cli.add_option("--height", options.WindowHeight, "Window: the window's height in pixels (default 960)")
        ->check(CLI::Range(200, 8192));
    cli.add_flag("--frame-stats", options.IsPrintingFrameStatistics,
                 "Window: print the frames' work time, the frame rate and the CPU used when the run ends");
    cli.add_option("--camera", options.Camera, "Window: start on this camera of the track (1 = its first)")
        ->check(CLI::Range(1, 9));
    cli.add_option(
           "--window", options.Window,
           "Window: open this window or effect two seconds into the game (level-up, level-up-effect, "
           "money-effect, booster, investment, investment-button, welcome-back, map, rate-us, settings, "
           "cheats, video)")
        ->check(CLI::IsMember({"level-up", "level-up-effect", "money-effect", "booster", "investment",
                               "investment-button", "welcome-back", "map", "rate-us", "settings", "cheats",
                               "video"}));

    try {
        cli.parse(argc, argv);
        // Counts are filled by parse, so these two flags can only be set after it. If parse throws
        // they keep their initial values, which does no harm as each handler returns an exit code.
        options.IsMinutesSet = minutes->count() > 0;
        options.IsAutoplay = autoplay->count() > 0;
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests derive from ParseError in CLI11, so their handlers must stand
        // before the general one; otherwise --help would end with code 2 and an error message. The
        // exit call prints the requested text.
        cli.exit(e);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        cli.exit(e);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "zorvane: " << e.what() << "\n"
                  << "Run 'zorvane --help' for the options.\n";
        return 2;
    }
    // Checked after parsing because it compares two options, which may come in either order. A
    // pause at the very end is allowed: with --minutes 10, --pause-at 10 passes and --pause-at
    // 10.5 is refused.
    if (options.PauseAtMinutes && *options.PauseAtMinutes > options.Minutes) {
        std::cerr << "zorvane: --pause-at " << *options.PauseAtMinutes << " is beyond the run's "
                  << options.Minutes << " game minutes (--minutes).\n";
        return 2;
    }
    return std::nullopt;
}

// Sorts the options into three lists and searches those that do not fit the mode. Only the first
// match is reported, so the order of the entries decides which option the user reads about.
// --data-dir, --quiet and --verbose are in none of the lists and go with every mode. A new option
// that suits only some modes needs an entry here, or it will be ignored silently in the others.
std::optional<std::string> InapplicableOption(const HeadlessOptions& options, RunMode mode) {
    struct Given {
        bool IsGiven;
        const char* Name;
        // Why it means nothing in the window.
        const char* InWindow;
    };
    // Only these entries carry an InWindow reason, because only the Window case below prints it;
    // the other lists leave it empty.
    const std::array<Given, 4> headlessOnly = {{
        {options.ReportPath.has_value(), "--report", "the window writes no report"},
        {options.ProgressionPath.has_value(), "--progression", "the window records no progression"},
        {options.IsAutoplay, "--autoplay", "in the window you are the player"},
        {options.PauseAtMinutes.has_value() || options.PauseForSeconds.has_value(), "--pause-at/--pause-for",
         "minimise the window to send the game to the background"},
    }};
    // The window's own: its shape, the first view, a window opened for a screenshot, frame times.
    const std::array<Given, 5> windowOnly = {{
        {options.WindowWidth.has_value() || options.WindowHeight.has_value(), "--width/--height", ""},
        {options.Camera.has_value(), "--camera", ""},
        {options.Window.has_value(), "--window", ""},
        {options.IsPrintingFrameStatistics, "--frame-stats", ""},
        {options.ScreenshotPath.has_value(), "--screenshot", ""},
    }};
    // These choose how a game is played, so they suit both window and headless runs and are
    // searched only when the notifications are listed.
    const std::array<Given, 9> runOnly = {{
        {options.IsHeadless, "--headless", ""},
        {options.IsMinutesSet, "--minutes", ""},
        {options.Seed.has_value(), "--seed", ""},
        {options.AdsPolicy.has_value(), "--ads", ""},
        {options.IsNewGame, "--new-game", ""},
        {options.SheetsDirectory.has_value(), "--sheets", ""},
        {options.Location.has_value(), "--location", ""},
        {options.CarsLevel.has_value(), "--cars-level", ""},
    }};
    // The result points into one of the arrays above and is valid only inside this function; the
    // messages copy the text into a string before returning.
    const auto firstGiven = [](std::span<const Given> list) -> const Given* {
        const auto it = std::find_if(list.begin(), list.end(), [](const Given& g) { return g.IsGiven; });
        return it != list.end() ? &*it : nullptr;
    };
    switch (mode) {
        case RunMode::Window:
            if (const Given* given = firstGiven(headlessOnly)) {
                return std::string(given->Name) +
                       " applies to headless runs only (add --headless): " + given->InWindow + ".";
            }
            return std::nullopt;
        case RunMode::Headless:
        case RunMode::HeadlessWithoutDisplay:
            // Tested ahead of the window-only list to give advice that fits the cause: without a
            // display, telling the user to drop --headless would not help. The screenshot entry in
            // that list therefore matters only for the Notifications case.
            if (options.ScreenshotPath) {
                return std::string("--screenshot needs the window: a headless run draws nothing") +
                       (mode == RunMode::HeadlessWithoutDisplay ? ", and there is no display to open one on "
                                                                  "(DISPLAY and WAYLAND_DISPLAY are unset)."
                                                                : " (drop --headless).");
            }
            if (const Given* given = firstGiven(windowOnly)) {
                return std::string(given->Name) + " needs the window: a headless run draws nothing.";
            }
            return std::nullopt;
        case RunMode::Notifications: {
            // The three lists are tried in turn until one yields a match. With --notifications
            // --report r.json --seed 5 the message names --seed, as the run options are searched
            // first.
            const Given* given = firstGiven(runOnly);
            if (given == nullptr) {
                given = firstGiven(headlessOnly);
            }
            if (given == nullptr) {
                given = firstGiven(windowOnly);
            }
            if (given != nullptr) {
                return std::string(given->Name) +
                       " does not apply with --notifications, which only lists the reminders scheduled in "
                       "the data directory and exits.";
            }
            return std::nullopt;
        }
    }
    // Every enumerator returns inside the switch, so this is reached only by a value outside the
    // enum.
    return std::nullopt;
}

// isHeadless is a parameter and not read from `options`, because a run can go headless without
// --headless, for instance when there is no display. An ads policy that was not given leaves the
// default of GameLaunchOptions in place.
zrv::GameLaunchOptions LaunchOptionsFor(const HeadlessOptions& options, bool isHeadless) {
    zrv::GameLaunchOptions launch;
    launch.IsHeadless = isHeadless;
    // A player in the window gets a moment to read the loading screen.
    launch.MinimumLoadingSeconds = isHeadless ? 0.0f : DESKTOP_LOADING_SECONDS;
    // The command line only accepts known policy names.
    if (options.AdsPolicy) {
        launch.AdsPolicy = engine::AdOutcomePolicyFromString(*options.AdsPolicy);
    }
    return launch;
}

}  // namespace app
