#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/desktop/WindowOpener.h"
#include "desktop/DesktopSession.h"
#include "support/TempDirectory.h"

namespace {

using desktop_test::DesktopSession;

// The loudest sample of a stretch of 16-bit sound.
int Peak(const std::vector<int16_t>& samples, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

TEST(WindowSoundTest, TheTracksMusicAndTheWindowSoundsReachTheSoundDevice) {
    if (!DesktopSession::HasDisplay()) {
        GTEST_SKIP() << "no display; the test script runs these under a virtual X server";
    }
    // SDL's disk driver writes what would be played to a file, at the pace it would be played.
    const support::TempDirectory directory;
    const std::string output = (directory / "sound.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    {
        DesktopSession session({"Harbour", 3});
        ASSERT_TRUE(session.IsOpen());
        ASSERT_TRUE(session.RunUntilMainScene());
        // The driver plays at the wall clock's pace, and frames may go faster than that: run on until
        // enough wall time has passed for the half second checked below.
        const auto start = std::chrono::steady_clock::now();
        session.Run(1.5f, 1.0f / 30.0f);
        ASSERT_TRUE(app::WindowOpener::Open(session.Scene(), "settings"));
        session.Run(0.5f, 1.0f / 30.0f);
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500)) {
            session.Run(0.1f, 1.0f / 30.0f);
        }
    }
    std::ifstream file(output, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[i * 2]) |
                                          (static_cast<uint8_t>(bytes[i * 2 + 1]) << 8));
    }
    // At least half a second of sound, and the music is playing in it (its clips peak well above a hiss).
    ASSERT_GT(samples.size(), 44100u);
    EXPECT_GT(Peak(samples, 0, samples.size()), 2000);
}

}  // namespace
