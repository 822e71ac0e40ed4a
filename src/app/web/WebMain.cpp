// The browser's entry point: the page passes its address's query as arguments
// (?location=Speedway&cars-level=20 becomes --location Speedway --cars-level 20), the data directory is
// loaded from the browser's storage, then the game starts and the browser runs its frames.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/headless/CommandLine.h"
#include "app/headless/HeadlessOptions.h"
#include "app/web/WebGame.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/StorageSync.h"

namespace {

// Where the page keeps the game's files: on the browser's storage.
constexpr const char* DATA_DIRECTORY = "/data";

std::unique_ptr<app::WebGame>& Game() {
    static std::unique_ptr<app::WebGame> game;
    return game;
}

app::HeadlessOptions& Options() {
    static app::HeadlessOptions options;
    return options;
}

std::string& Reply() {
    static std::string reply;
    return reply;
}

void Fail(const char* why) {
    EM_ASM(
        {
            if (Module.onGameFailed) {
                Module.onGameFailed(UTF8ToString($0));
            }
        },
        why);
}

void StartGame(void*) {
    Game() = std::make_unique<app::WebGame>(Options());
    if (!Game()->Start()) {
        const bool hasUnknownTrack = Game()->HasUnknownTrack();
        Game().reset();
        Fail(hasUnknownTrack ? "the address asks for a track that does not exist"
                             : "this browser gives the page no WebGL2");
    }
}

}  // namespace

// The page's and the browser test's questions; the answer stays valid until the next question.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* zrv_page_state() {
    Reply() = Game() ? Game()->DescribeState() : std::string("{}");
    return Reply().c_str();
}

EMSCRIPTEN_KEEPALIVE const char* zrv_page_frames(int clear) {
    Reply() = Game() ? Game()->DescribeFrames(clear != 0) : std::string("{}");
    return Reply().c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    app::HeadlessOptions& options = Options();
    if (std::optional<int> exitCode = app::ParseCommandLine(argc, argv, options)) {
        if (*exitCode != 0) {
            Fail("the address has options the game does not know (see the console)");
        }
        return *exitCode;
    }
    engine::Log::SetStderrEnabled(!options.IsQuiet);
    engine::DataDirectory::Set(DATA_DIRECTORY);
    if (options.Seed) {
        engine::Random::Seed(*options.Seed);
    }
    // The saved game is read when the portfolio first starts, so the storage is loaded first.
    engine::StorageSync::Mount(DATA_DIRECTORY, &StartGame, nullptr);
    return 0;
}
