#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/log/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through LogCapture; keep stderr quiet unless asked.
    engine::Log::SetStderrEnabled(std::getenv("ZRV_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
