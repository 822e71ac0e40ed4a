/*
 * Compares the exact bytes the log writes to stderr, and the entries a LogCapture receives, for
 * debug lines and for a redrawn status line. A fixture turns stderr output on, lets gtest capture
 * the stream and puts the log's static settings back afterwards. Captured() ends the capture, so a
 * test calls it once, after its last log call.
 */
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stderr as a user sees it, with the log's stderr output switched on for the test.
class LogStderrTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _wasEnabled = engine::Log::IsStderrEnabled();
        engine::Log::SetStderrEnabled(true);
        ::testing::internal::CaptureStderr();
    }
    void TearDown() override {
        // A test that stops before Captured() leaves the capture open, and gtest accepts one
        // stderr capture at a time.
        if (!_isCaptured) {
            ::testing::internal::GetCapturedStderr();
        }
        engine::Log::SetStatusLine("");
        engine::Log::SetStderrDebugEnabled(false);
        engine::Log::SetStderrEnabled(_wasEnabled);
    }
    std::string Captured() {
        _isCaptured = true;
        return ::testing::internal::GetCapturedStderr();
    }

    bool _wasEnabled = false;
    bool _isCaptured = false;
};

TEST_F(LogStderrTest, DebugLinesReachSinksAlwaysAndStderrOnlyWhenAskedFor) {
    engine::LogCapture capture;
    engine::Log::Debug("tick {}", 1);
    engine::Log::Info("started");
    engine::Log::SetStderrDebugEnabled(true);
    engine::Log::Debug("tick {}", 2);
    EXPECT_EQ(Captured(), "[info]  started\n[debug] tick 2\n");
    ASSERT_EQ(capture.Entries().size(), 3u);
    EXPECT_EQ(capture.Entries()[0].Level, engine::LogLevel::Debug);
    EXPECT_EQ(capture.Entries()[0].Text, "tick 1");
    EXPECT_EQ(capture.ErrorCount(), 0u);
}

TEST_F(LogStderrTest, StatusLineStaysUnderTheLogLines) {
    engine::Log::SetStatusLine("12:00 game");
    engine::Log::Error("broken");
    engine::Log::SetStatusLine("13:00 game");
    // An empty text erases the drawn line, which is why no clearing code precedes the next entry.
    engine::Log::SetStatusLine("");
    engine::Log::Info("done");
    // Each log line clears the status line's place first and draws it again after itself.
    EXPECT_EQ(Captured(),
              "\r\033[K12:00 game"
              "\r\033[K[error] broken\n12:00 game"
              "\r\033[K13:00 game"
              "\r\033[K"
              "[info]  done\n");
}

}  // namespace
