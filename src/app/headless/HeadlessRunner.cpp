/*
 * Drives one simulated game from its launch options to an exit code. It applies the start track,
 * starts the game, sets up the optional players and recorders, then steps frames of a fixed length
 * and lets these act around each one. Whether the frames run out, the game asks to quit or a
 * signal comes, the same ending follows: the progression is collected, the game shuts down, its
 * saves finish and the files are written. That order matters, because the report and the exit code
 * tell how the saves ended.
 */
#include "app/headless/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/headless/CommandLine.h"
#include "app/headless/ExitCode.h"
#include "app/headless/HeadlessAutoplay.h"
#include "app/headless/HeadlessPause.h"
#include "app/headless/InterruptSignals.h"
#include "app/headless/ProgressDisplay.h"
#include "app/headless/ProgressionRecorder.h"
#include "app/headless/RunStatistics.h"
#include "app/headless/StartTrack.h"
#include "app/headless/TrackStatistics.h"
#include "engine/core/Engine.h"
#include "engine/device/VirtualDeviceClock.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "game/GameApplication.h"
#include "portfolio/PortfolioManager.h"

namespace app {

// Rounds instead of cutting off, so that a product a hair below a whole number does not lose a
// frame: the default 5/60 minutes times 3600 gives 300 frames. The result is unsigned, so the
// minutes must not be negative.
uint64_t HeadlessRunner::FramesIn(double minutes) {
    return static_cast<uint64_t>(std::llround(minutes * static_cast<double>(FRAMES_PER_MINUTE)));
}

HeadlessRunner::HeadlessRunner(HeadlessOptions options) : _options(std::move(options)) {}

int HeadlessRunner::Run() {
    const auto wallStart = std::chrono::steady_clock::now();
    engine::Engine engine;
    zrv::GameApplication game(engine, LaunchOptionsFor(_options, true));
    // Done before Start, so the game starts with the changed records. An exit code from here ends
    // the run with no frame played and no report written.
    if (std::optional<int> exitCode = ApplyStartTrack(_options, game.Portfolio())) {
        return *exitCode;
    }
    TrackStatistics trackStatistics(engine);
    game.Start();
    std::optional<HeadlessAutoplay> autoplay;
    // Without a seed on the command line the scripted player gets 1, so its own choices do not
    // differ from run to run for want of a seed.
    if (_options.IsAutoplay) {
        // The command line only accepts known policy names.
        autoplay.emplace(engine,
                         AutoplayPolicyFromString(_options.AutoplayPolicy).value_or(AutoplayPolicy::Basic),
                         _options.Seed.value_or(1));
    }
    RunStatistics statistics(engine, game, _options.Minutes);
    std::optional<ProgressionRecorder> progression;
    if (_options.ProgressionPath) {
        progression.emplace(engine, _options.Minutes);
    }
    ProgressDisplay progress(!_options.IsQuiet && ProgressDisplay::IsTerminal(), _options.Minutes * 60.0);
    std::optional<HeadlessPause> pause;
    if (_options.PauseAtMinutes && _options.PauseForSeconds) {
        // The last argument is the reverse of the autoplay option: a scripted player deals with
        // windows itself, and two of them pressing the same one would get in each other's way.
        pause.emplace(engine, *game.VirtualClock(), *_options.PauseAtMinutes,
                      FramesIn(*_options.PauseAtMinutes), *_options.PauseForSeconds, !_options.IsAutoplay);
    }

    const uint64_t frames = FramesIn(_options.Minutes);
    uint64_t frame = 0;
    // Ctrl+C or a TERM: stop at the end of a frame, then save and report as at the end of the run.
    InterruptSignals::Install();
    // The stop conditions are read between frames only, so a frame that has begun also gets its
    // clock step and its statistics.
    for (; frame < frames && !engine.IsQuitRequested() && !InterruptSignals::IsInterrupted(); ++frame) {
        if (pause) {
            pause->BeforeFrame(frame);
        }
        engine.Frame(FRAME_SECONDS);
        // The device clock moves with simulated time, as a phone's would while it plays.
        game.VirtualClock()->AdvanceSeconds(FRAME_SECONDS);
        statistics.Update();
        if (pause) {
            pause->AfterFrame();
        }
        if (autoplay) {
            autoplay->Update();
        }
        // Comes after the autoplay, so the recorder sees the game as this frame's press left it.
        if (progression) {
            progression->Update();
        }
        progress.Update(static_cast<double>(frame + 1) * FRAME_SECONDS, game.PortfolioIfSetUp());
        // frame + 1 is the number of frames finished, so minute 1 is recorded after the frame with
        // index 3599. A last minute cut short gets no record here.
        if ((frame + 1) % FRAMES_PER_MINUTE == 0) {
            statistics.RecordMinute(static_cast<int>((frame + 1) / FRAMES_PER_MINUTE));
        }
    }
    progress.Clear();
    // Read once and kept, so that a signal arriving during the shutdown cannot make the report and
    // the exit code disagree.
    const bool isInterrupted = InterruptSignals::IsInterrupted();
    // A pause at the very end of the run.
    if (pause && !engine.IsQuitRequested() && !isInterrupted) {
        // The loop's last call passes frames - 1, so a pause at minute 5 of a 5 minute run (frame
        // 18000) is still due here. If the trip was already made, this does nothing. No AfterFrame
        // follows, so a window opened by this resume stays unanswered.
        pause->BeforeFrame(frame);
    }
    nlohmann::ordered_json progressionJson;
    if (progression) {
        progressionJson["version"] = ZRV_VERSION;
        progressionJson["seed"] = _options.Seed ? nlohmann::ordered_json(*_options.Seed) : nullptr;
        progressionJson["ads"] = _options.AdsPolicy.value_or("shipped");
        progressionJson["autoplay"] = _options.IsAutoplay ? _options.AutoplayPolicy : "none";
        progressionJson["sheets"] = _options.SheetsDirectory.value_or("");
        // Merges the recorder's keys into the ones above; where both have a key, the recorder's
        // value wins.
        progressionJson.update(progression->ToJson());
    }
    game.Shutdown();
    // The quit's save, and one still waiting behind an autosave, are on disk (or have failed) now.
    zrv::PortfolioManager& portfolio = game.Portfolio();
    portfolio.FinishSaves();
    // Only after the saves have finished: until then a first Ctrl+C sets the flag and does not cut
    // a save off.
    InterruptSignals::Restore();

    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    nlohmann::ordered_json report;
    report["version"] = ZRV_VERSION;
    report["frames"] = frame;
    report["game_seconds"] = static_cast<double>(frame) / 60.0;
    report["wall_seconds"] = wallSeconds;
    game.FillReport(report);
    statistics.FillReport(report);
    trackStatistics.FillReport(report);
    if (pause) {
        pause->FillReport(report);
    }
    if (autoplay) {
        autoplay->FillReport(report);
    }
    // Present only when something went wrong, so that a good run's report stays as it was.
    if (portfolio.FailedSaves() > 0) {
        report["saves_failed"] = portfolio.FailedSaves();
    }
    if (isInterrupted) {
        report["interrupted"] = true;
    }
    engine::Log::Info("Headless run finished: {} frames, {:.1f} game seconds in {:.2f} s.", frame,
                      static_cast<double>(frame) / 60.0, wallSeconds);

    // A failure here returns at once, before the report is written.
    if (_options.ProgressionPath) {
        const engine::Result<void> written =
            engine::AtomicFile::Write(*_options.ProgressionPath, progressionJson.dump(1) + "\n");
        if (!written) {
            std::fprintf(stderr, "zorvane: cannot write the progression: %s\n", written.Error().c_str());
            return 1;
        }
    }
    if (_options.ReportPath) {
        const engine::Result<void> written =
            engine::AtomicFile::Write(*_options.ReportPath, report.dump(2) + "\n");
        if (!written) {
            std::fprintf(stderr, "zorvane: cannot write the report: %s\n", written.Error().c_str());
            return static_cast<int>(ExitCode::ReportNotWritten);
        }
    }
    // Looks at the last save alone: two failed autosaves followed by a good final save print
    // nothing here and exit with Ok, while the report still has saves_failed at 2.
    if (portfolio.IsLastSaveFailed()) {
        std::fprintf(stderr,
                     "zorvane: the game could not be saved (%d failed saves, the last one too); the progress "
                     "in %s is older than this run.\n",
                     portfolio.FailedSaves(), portfolio.SaveFilePath().c_str());
    }
    // An interruption outranks a failed save in the exit code; the message above has been printed
    // either way.
    if (isInterrupted) {
        return static_cast<int>(ExitCode::Interrupted);
    }
    return static_cast<int>(portfolio.IsLastSaveFailed() ? ExitCode::SaveFailed : ExitCode::Ok);
}

}  // namespace app
