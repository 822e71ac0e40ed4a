#include "app/headless/HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/headless/HeadlessAutoplay.h"
#include "core/GameApplication.h"
#include "engine/core/Engine.h"
#include "engine/device/VirtualDeviceClock.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"

namespace app {

HeadlessRunner::HeadlessRunner(HeadlessOptions options) : _options(std::move(options)) {}

int HeadlessRunner::Run() {
    const auto wallStart = std::chrono::steady_clock::now();
    engine::Engine engine;
    zrv::GameLaunchOptions launch;
    launch.IsHeadless = true;
    if (_options.AdsPolicy) {
        launch.AdsPolicy = engine::AdOutcomePolicyFromString(*_options.AdsPolicy);
    }
    zrv::GameApplication game(engine, launch);
    game.Start();
    std::optional<HeadlessAutoplay> autoplay;
    if (_options.IsAutoplay) {
        autoplay.emplace(engine);
    }

    const auto frames = static_cast<uint64_t>(std::llround(_options.Minutes * 60.0 * 60.0));
    uint64_t frame = 0;
    for (; frame < frames && !engine.IsQuitRequested(); ++frame) {
        engine.Frame(FRAME_SECONDS);
        // The device clock moves with simulated time, as a phone's would while it plays.
        game.VirtualClock()->AdvanceSeconds(FRAME_SECONDS);
        if (autoplay) {
            autoplay->Update();
        }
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
