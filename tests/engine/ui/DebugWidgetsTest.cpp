/*
 * Checks two on-screen debug aids: a console that shows the latest log lines and a counter of
 * frames per second. Both write to a Text component, and both do so during a scene's update, so
 * the tests drive frames by hand with Frame. The console collects log lines as they are logged,
 * from any thread, and Contents() shows them at once, while its label catches up in the next
 * frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/DebugConsole.h"
#include "engine/ui/FrameRateCounter.h"
#include "engine/ui/Text.h"

namespace {

void Frame(engine::Scene& scene, float dt) {
    // Starts that are still pending run before the update, so a new component is started before
    // its first update.
    scene.RunPendingStarts();
    scene.RunUpdate(dt);
}

// A console object with its label, awake and shown.
struct ConsoleScene {
    ConsoleScene() {
        engine::GameObject& object = Scene.CreateObject("DebugConsole");
        // The label is a child of the console's object under the name LINES_TEXT. The console is
        // never handed a pointer to it and has to find it itself, so the label is in place before
        // Awaken runs.
        Label = &Scene.CreateObject(engine::DebugConsole::LINES_TEXT, &object).AddComponent<engine::Text>();
        Console = &object.AddComponent<engine::DebugConsole>();
        Scene.Awaken();
    }
    engine::Scene Scene{"Test"};
    engine::Text* Label = nullptr;
    engine::DebugConsole* Console = nullptr;
};

TEST(DebugConsole, KeepsTheLatestLinesOldestFirstWithErrorsInRed) {
    ConsoleScene console;
    for (int i = 0; i < static_cast<int>(engine::DebugConsole::MAX_LINES) + 3; ++i) {
        engine::Log::Info("line {}", i);
    }
    engine::Log::Error("broken");
    const std::string contents = console.Console->Contents();
    // rfind with position 0 looks only at the start of the string, so this means "begins with".
    EXPECT_EQ(contents.rfind("line 4\nline 5\n", 0), 0u) << contents;
    EXPECT_NE(contents.find("line 14\n<color=red>broken</color>"), std::string::npos) << contents;
    EXPECT_EQ(contents.find("line 3\n"), std::string::npos);

    // The label follows in the next frame, and only after new lines.
    EXPECT_EQ(console.Label->GetText(), "");
    Frame(console.Scene, 0.1f);
    EXPECT_EQ(console.Label->GetText(), contents);
    // The color tags are markup for the label, so its plain text must not show them.
    EXPECT_EQ(console.Label->PlainText().find("<color"), std::string::npos);
}

TEST(DebugConsole, CutsLongLinesAndTakesLinesFromOtherThreads) {
    ConsoleScene console;
    std::thread worker([] { engine::Log::Info(std::string(1000, 'x')); });
    // After the join the line has been logged for certain, so the check does not depend on timing.
    worker.join();
    const std::string contents = console.Console->Contents();
    EXPECT_EQ(contents, std::string(engine::DebugConsole::MAX_LINE_LENGTH, 'x'));
}

TEST(FrameRateCounter, ShowsTheFramesOfEachHalfSecond) {
    engine::Scene scene("Test");
    engine::GameObject& object = scene.CreateObject("FpsCounter");
    engine::Text& label = object.AddComponent<engine::Text>();
    engine::FrameRateCounter& counter = object.AddComponent<engine::FrameRateCounter>();
    scene.Awaken();
    // 15 frames of 1/30 s fill one half second: 15 / 0.5 = 30.
    for (int i = 0; i < 15; ++i) {
        Frame(scene, 1.0f / 30.0f);
    }
    EXPECT_NEAR(counter.FramesPerSecond(), 30.0f, 0.01f);
    EXPECT_EQ(label.GetText(), "30 FPS");
    // 10 frames of 0.05 s fill the next half second: 10 / 0.5 = 20. A count that went on from the
    // start would show 25 frames in 1 s.
    for (int i = 0; i < 10; ++i) {
        Frame(scene, 0.05f);
    }
    EXPECT_EQ(label.GetText(), "20 FPS");
}

}  // namespace
