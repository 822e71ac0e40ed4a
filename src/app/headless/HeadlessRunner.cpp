#include "app/headless/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/headless/CommandLine.h"
#include "app/headless/HeadlessAutoplay.h"
#include "app/headless/HeadlessPause.h"
#include "app/headless/RunStatistics.h"
#include "app/headless/StartTrack.h"
#include "app/headless/TrackStatistics.h"
#include "game/GameApplication.h"
#include "engine/core/Engine.h"
#include "engine/device/VirtualDeviceClock.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"

namespace app {

uint64_t HeadlessRunner::FramesIn(double minutes) {
    return static_cast<uint64_t>(std::llround(minutes * static_cast<double>(FRAMES_PER_MINUTE)));
}

HeadlessRunner::HeadlessRunner(HeadlessOptions options) : _options(std::move(options)) {}

int HeadlessRunner::Run() {
    const auto wallStart = std::chrono::steady_clock::now();
    engine::Engine engine;
    zrv::GameApplication game(engine, LaunchOptionsFor(_options, true));
    if (std::optional<int> exitCode = ApplyStartTrack(_options)) {
        return *exitCode;
    }
    TrackStatistics trackStatistics(engine);
    game.Start();
    std::optional<HeadlessAutoplay> autoplay;
    if (_options.IsAutoplay) {
        // The command line only accepts known policy names.
        autoplay.emplace(engine,
                         AutoplayPolicyFromString(_options.AutoplayPolicy).value_or(AutoplayPolicy::Basic),
                         _options.Seed.value_or(1));
    }
    RunStatistics statistics(engine, game.Device(), _options.Minutes);
    std::optional<HeadlessPause> pause;
    if (_options.PauseAtMinutes && _options.PauseForSeconds) {
        pause.emplace(engine, *game.VirtualClock(), *_options.PauseAtMinutes,
                      FramesIn(*_options.PauseAtMinutes), *_options.PauseForSeconds, !_options.IsAutoplay);
    }

    const uint64_t frames = FramesIn(_options.Minutes);
    uint64_t frame = 0;
    for (; frame < frames && !engine.IsQuitRequested(); ++frame) {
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
        if ((frame + 1) % FRAMES_PER_MINUTE == 0) {
            statistics.RecordMinute(static_cast<int>((frame + 1) / FRAMES_PER_MINUTE));
        }
    }
    // A pause at the very end of the run.
    if (pause && !engine.IsQuitRequested()) {
        pause->BeforeFrame(frame);
    }
    game.Shutdown();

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
    engine::Log::Info("Headless run finished: {} frames, {:.1f} game seconds in {:.2f} s.", frame,
                      static_cast<double>(frame) / 60.0, wallSeconds);

    if (_options.ReportPath) {
        std::string error;
        if (!engine::AtomicFile::Write(*_options.ReportPath, report.dump(2) + "\n", &error)) {
            std::fprintf(stderr, "zorvane: cannot write the report: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace app
