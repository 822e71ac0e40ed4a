/*
 * Checks the command line in two stages: ParseCommandLine turns arguments into options or an exit
 * code, and InapplicableOption then judges the parsed options against a run mode. The Parse helper
 * builds an argv and keeps stderr out of the test log. A table of argument lists drives the second
 * stage; the last test covers a combination that parsing itself turns down.
 */
#include "app/headless/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using app::RunMode;

// Parses `arguments` (after the program name); the exit code when parsing stops the program.
std::optional<int> Parse(std::vector<std::string> arguments, app::HeadlessOptions& options) {
    arguments.insert(arguments.begin(), "zorvane");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        // These pointers lead into the strings of the by-value copy, so they are writable and last
        // through the parse. Changing the vector after this loop would leave them dangling.
        argv.push_back(argument.data());
    }
    ::testing::internal::CaptureStderr();
    const std::optional<int> code =
        app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
    ::testing::internal::GetCapturedStderr();
    return code;
}

// Every option that cannot apply in a mode is refused, naming itself; what applies passes.
TEST(CommandLineTest, OptionsThatCannotApplyInTheModeAreRefused) {
    struct Case {
        std::vector<std::string> Arguments;
        // Handed straight to InapplicableOption rather than derived from the arguments, so one
        // list can be tried in several modes: --screenshot is refused in Headless and in
        // HeadlessWithoutDisplay with different words.
        RunMode Mode;
        // A fragment of the refusal; empty when the options apply.
        std::string Refusal;
    };
    const std::vector<Case> cases = {
        {{"--minutes", "1", "--screenshot", "a.png"}, RunMode::Window, ""},
        {{"--screenshot", "a.png"}, RunMode::Headless, "--screenshot needs the window"},
        {{"--screenshot", "a.png"}, RunMode::HeadlessWithoutDisplay, "there is no display"},
        {{"--report", "r.json"}, RunMode::Window, "--report applies to headless runs only"},
        {{"--progression", "p.json"}, RunMode::Window, "--progression applies to headless runs only"},
        {{"--autoplay"}, RunMode::Window, "--autoplay applies to headless runs only"},
        {{"--location", "Harbour", "--cars-level", "12", "--camera", "2", "--window", "map"},
         RunMode::Window,
         ""},
        {{"--width", "960", "--height", "540", "--frame-stats"}, RunMode::Window, ""},
        {{"--camera", "2"}, RunMode::Headless, "--camera needs the window"},
        {{"--width", "960"}, RunMode::HeadlessWithoutDisplay, "--width/--height needs the window"},
        {{"--window", "map"}, RunMode::Headless, "--window needs the window"},
        {{"--frame-stats"}, RunMode::Headless, "--frame-stats needs the window"},
        {{"--minutes", "9", "--pause-at", "1", "--pause-for", "60"},
         RunMode::Window,
         "--pause-at/--pause-for"},
        {{"--report", "r.json", "--autoplay", "--location", "Dunes", "--progression", "p.json"},
         RunMode::Headless,
         ""},
        {{"--sheets", ".", "--new-game", "--seed", "3", "--ads", "decline"}, RunMode::Window, ""},
        {{"--notifications", "--data-dir", "d", "--verbose"}, RunMode::Notifications, ""},
        {{"--notifications", "--minutes", "3"},
         RunMode::Notifications,
         "--minutes does not apply with --notifications"},
        {{"--notifications", "--report", "r.json"}, RunMode::Notifications, "--report does not apply"},
        {{"--notifications", "--new-game"}, RunMode::Notifications, "--new-game does not apply"},
        {{"--notifications", "--location", "Dunes"}, RunMode::Notifications, "--location does not apply"},
        {{"--notifications", "--camera", "2"}, RunMode::Notifications, "--camera does not apply"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.Arguments) {
            line += argument + " ";
        }
        SCOPED_TRACE(line);
        app::HeadlessOptions options;
        // Parsing succeeds even for lists that are refused next: "--camera 2" parses without an
        // exit code, and only the Headless mode then makes it "--camera needs the window".
        ASSERT_EQ(Parse(c.Arguments, options), std::nullopt);
        const std::optional<std::string> refusal = app::InapplicableOption(options, c.Mode);
        // An empty fragment would be found in any refusal, so the applicable cases are compared
        // with nullopt instead.
        if (c.Refusal.empty()) {
            EXPECT_EQ(refusal, std::nullopt);
        } else {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_NE(refusal->find(c.Refusal), std::string::npos) << *refusal;
        }
    }
}

TEST(CommandLineTest, ANewGameTakesNoDataDirectory) {
    app::HeadlessOptions options;
    EXPECT_EQ(Parse({"--new-game", "--data-dir", "/tmp/x"}, options), 2);
    // A fresh object, so nothing stored by the refused parse can reach the flags checked below.
    app::HeadlessOptions alone;
    EXPECT_EQ(Parse({"--new-game", "--verbose"}, alone), std::nullopt);
    EXPECT_TRUE(alone.IsNewGame);
    EXPECT_TRUE(alone.IsVerbose);
}

}  // namespace
