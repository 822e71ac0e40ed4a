#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// The real game in a real window: needs a display (the test script provides a virtual one).
class DesktopWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "no display; the test script runs these under a virtual X server";
        }
        _dir = fs::temp_directory_path() / ("zrv-desktop-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Runs the game executable next to this test for `minutes` of game time and returns its exit code.
    int RunGame(const std::string& minutes, const fs::path& screenshot) {
        const std::string command =
            "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 timeout 300 ./zorvane --quiet --minutes " +
            minutes + " --data-dir '" + (_dir / "data").string() + "' --screenshot '" + screenshot.string() +
            "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // How many distinct colours a coarse sample of the picture holds.
    static int DistinctColours(const fs::path& png, int& width, int& height) {
        int channels = 0;
        unsigned char* pixels = stbi_load(png.string().c_str(), &width, &height, &channels, 3);
        if (pixels == nullptr) {
            return 0;
        }
        std::vector<unsigned> seen;
        for (int y = 0; y < height; y += 7) {
            for (int x = 0; x < width; x += 7) {
                const unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 3;
                const unsigned colour = (p[0] << 16) | (p[1] << 8) | p[2];
                if (std::find(seen.begin(), seen.end(), colour) == seen.end()) {
                    seen.push_back(colour);
                }
            }
        }
        stbi_image_free(pixels);
        return static_cast<int>(seen.size());
    }

    fs::path _dir;
};

TEST_F(DesktopWindowTest, TheFirstFrameShowsTheLoadingScreen) {
    const fs::path shot = _dir / "loading.png";
    ASSERT_EQ(RunGame("0", shot), 0);
    int width = 0;
    int height = 0;
    // Background, title, bar and version label: more than a blank window's single colour.
    EXPECT_GT(DistinctColours(shot, width, height), 3);
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);
}

TEST_F(DesktopWindowTest, TheGameRunsIntoTheMainSceneAndStopsCleanly) {
    const fs::path shot = _dir / "main.png";
    ASSERT_EQ(RunGame("0.05", shot), 0);
    int width = 0;
    int height = 0;
    EXPECT_GT(DistinctColours(shot, width, height), 0);
    EXPECT_TRUE(fs::exists(_dir / "data"));
}

TEST_F(DesktopWindowTest, AScreenshotIsTakenWhenTheWindowIsClosed) {
    const fs::path shot = _dir / "closed.png";
    // No --minutes: the game runs until it is closed. SDL turns SIGTERM into the same quit event as the
    // window's close button; it is sent once the game has saved, so the window is up by then.
    const std::string command =
        "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ./zorvane --quiet --data-dir '" +
        (_dir / "data").string() + "' --screenshot '" + shot.string() +
        "' & pid=$!; for i in $(seq 600); do [ -e '" + (_dir / "data" / "saves" / "game.save").string() +
        "' ] && break; sleep 0.1; done; kill -TERM $pid; wait $pid";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    int width = 0;
    int height = 0;
    EXPECT_GT(DistinctColours(shot, width, height), 3);
    EXPECT_EQ(width, 540);
}

}  // namespace

namespace {

// The colour at a pixel of a PNG (x right, y down), or none when unreadable or outside.
std::optional<std::array<int, 3>> PixelAt(const fs::path& png, int x, int y) {
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &width, &height, &channels, 3);
    if (pixels == nullptr || x < 0 || y < 0 || x >= width || y >= height) {
        stbi_image_free(pixels);
        return std::nullopt;
    }
    const unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 3;
    std::array<int, 3> colour = {p[0], p[1], p[2]};
    stbi_image_free(pixels);
    return colour;
}

TEST_F(DesktopWindowTest, TheHeadsUpDisplayShowsTheFourUpgradeButtonsAlongTheBottom) {
    const fs::path shot = _dir / "hud.png";
    ASSERT_EQ(RunGame("0.05", shot), 0);
    // The 540 x 960 window draws the 1080 x 1920 layout at half size; a point above each button's value.
    struct Button {
        const char* Name;
        int X;
        int Dominant;  // the strongest channel of its colour: 0 red, 1 green, 2 blue
    };
    const Button buttons[] = {{"cars", 20, 2}, {"durability", 155, 1}, {"speed", 290, 0}, {"reward", 425, 0}};
    for (const Button& b : buttons) {
        const std::optional<std::array<int, 3>> colour = PixelAt(shot, b.X, 830);
        ASSERT_TRUE(colour.has_value()) << b.Name;
        const int dominant =
            static_cast<int>(std::max_element(colour->begin(), colour->end()) - colour->begin());
        EXPECT_EQ(dominant, b.Dominant)
            << b.Name << ": " << (*colour)[0] << "," << (*colour)[1] << "," << (*colour)[2];
    }
}

}  // namespace
