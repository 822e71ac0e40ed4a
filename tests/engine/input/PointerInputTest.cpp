/*
 * Checks how queued pointer events are turned into one readable state per frame. Events are fed in
 * first, then BeginFrame takes as many as fit into one frame and leaves the rest for the next, so
 * that a quick press and release are both seen. Tests read phase, edges, position and movement
 * after each BeginFrame. The last test runs the same path through the engine's frame loop,
 * including a pause.
 */
#include "engine/input/PointerInput.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

using engine::PointerInput;
using engine::TouchPhase;
using engine::Vector2;

// One event fed to the pointer: 'D'own, 'M'ove, 'U'p or 'C'ancel.
struct Feed {
    char Kind;
    Vector2 At;
};

// What one frame reads: "-" (no touch) or the phase, with the edges and the position.
struct Seen {
    const char* Phase;
    bool Down;
    bool Held;
    bool Up;
    Vector2 At;
};

struct Frame {
    std::vector<Feed> Events;
    Seen Expect;
};

// The touch count is asked first because the phase describes a touch and has no meaning here
// without one.
const char* Name(const PointerInput& input) {
    if (input.TouchCount() == 0) {
        return "-";
    }
    switch (input.Phase()) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

// Delivers everything that arrives in one gap between frames, in the order given; the caller then
// calls BeginFrame. A cancel carries no position, so its At is ignored.
void FeedAll(PointerInput& input, const std::vector<Feed>& events) {
    for (const Feed& e : events) {
        switch (e.Kind) {
            case 'D':
                input.OnPointerDown(e.At);
                break;
            case 'M':
                input.OnPointerMove(e.At);
                break;
            case 'U':
                input.OnPointerUp(e.At);
                break;
            case 'C':
                input.OnPointerCancel();
                break;
        }
    }
}

TEST(PointerInputTest, EventsBecomeOnePressOrReleasePerFrame) {
    const Vector2 a{10, 20};
    const Vector2 b{30, 40};
    const Vector2 c{50, 60};
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    // A press and a release never share a frame. For a swipe fed as down at a, moves to b and c,
    // up at c, the first frame reads Began at a and the second Ended at c, with no frame for the
    // moves. After an up and a new down in one gap, the release is read first and the press a
    // frame later. A cancel takes over the last moved position but leaves the release edge false,
    // so code waiting for WentUp does not treat it as a tap.
    const std::vector<Case> cases = {
        {"press, hold, release",
         {{{{'D', a}}, {"Began", true, true, false, a}},
          {{}, {"Stationary", false, true, false, a}},
          {{{'M', b}}, {"Moved", false, true, false, b}},
          {{{'U', b}}, {"Ended", false, false, true, b}},
          {{}, {"-", false, false, false, b}}}},
        {"a click between two frames reads as down, then up",
         {{{{'D', a}, {'U', a}}, {"Began", true, true, false, a}},
          {{}, {"Ended", false, false, true, a}},
          {{}, {"-", false, false, false, a}}}},
        {"a swipe starts where it went down and ends where it was lifted",
         {{{{'D', a}, {'M', b}, {'M', c}, {'U', c}}, {"Began", true, true, false, a}},
          {{}, {"Ended", false, false, true, c}}}},
        {"moves before a press are merged into it",
         {{{{'M', a}, {'M', b}, {'D', c}}, {"Began", true, true, false, c}}}},
        {"release and press again in one gap",
         {{{{'D', a}}, {"Began", true, true, false, a}},
          {{{'U', a}, {'D', b}}, {"Ended", false, false, true, a}},
          {{}, {"Began", true, true, false, b}}}},
        {"a cancel ends the touch without a release",
         {{{{'D', a}, {'M', b}}, {"Began", true, true, false, a}},
          {{{'C', {}}}, {"Canceled", false, false, false, b}},
          {{{'U', c}}, {"-", false, false, false, c}}}},
        {"a second press while held is a move, a release while up only moves",
         {{{{'D', a}}, {"Began", true, true, false, a}},
          {{{'D', b}}, {"Moved", false, true, false, b}},
          {{{'U', b}}, {"Ended", false, false, true, b}},
          {{{'U', c}}, {"-", false, false, false, c}},
          {{{'C', {}}}, {"-", false, false, false, c}}}},
    };
    for (const Case& test : cases) {
        // Each case needs its own input, since position and waiting events carry over from frame
        // to frame.
        PointerInput input;
        for (size_t i = 0; i < test.frames.size(); ++i) {
            const Frame& frame = test.frames[i];
            FeedAll(input, frame.Events);
            input.BeginFrame();
            const std::string where = std::string(test.name) + ", frame " + std::to_string(i);
            // Compares the text, not the pointers; the added label names the case and frame that
            // failed.
            EXPECT_STREQ(Name(input), frame.Expect.Phase) << where;
            EXPECT_EQ(input.WentDown(), frame.Expect.Down) << where;
            EXPECT_EQ(input.IsHeld(), frame.Expect.Held) << where;
            EXPECT_EQ(input.WentUp(), frame.Expect.Up) << where;
            EXPECT_EQ(input.Position(), frame.Expect.At) << where;
        }
    }
}

TEST(PointerInputTest, DeltaIsTheMovementOfTheFrameAndZeroWhenItWentDown) {
    PointerInput input;
    // Places the pointer away from the coming press. The jump from (5, 5) to (10, 10) must not
    // count as movement, so the press frame reads a zero delta.
    input.OnPointerMove({5, 5});
    input.BeginFrame();
    input.OnPointerDown({10, 10});
    input.BeginFrame();
    EXPECT_EQ(input.Delta(), Vector2::Zero());
    // Two moves in one gap are merged: from (10, 10) to (15, 14) gives (5, 4), with the middle
    // point leaving no trace.
    input.OnPointerMove({12, 11});
    input.OnPointerMove({15, 14});
    input.BeginFrame();
    EXPECT_EQ(input.Delta(), Vector2(5, 4));
    // Without new events the delta returns to zero instead of repeating the last movement.
    input.BeginFrame();
    EXPECT_EQ(input.Delta(), Vector2::Zero());
}

TEST(PointerInputTest, InjectedTapsAndSwipesSpanTwoFrames) {
    PointerInput input;
    // Both gestures are queued before any frame runs and are played one after the other: the swipe
    // takes frames 0 and 1, the tap frames 2 and 3.
    input.InjectSwipe({100, 100}, {100, 300});
    input.InjectTap({7, 8});
    const Vector2 positions[] = {{100, 100}, {100, 300}, {7, 8}, {7, 8}};
    const bool downs[] = {true, false, true, false};
    for (size_t i = 0; i < 4; ++i) {
        input.BeginFrame();
        EXPECT_EQ(input.Position(), positions[i]) << i;
        EXPECT_EQ(input.WentDown(), downs[i]) << i;
        // In these four frames each one is either a press or a release, so the expected release is
        // just the opposite of the press.
        EXPECT_EQ(input.WentUp(), !downs[i]) << i;
    }
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST(PointerInputTest, AFullQueueDropsNewEventsAndCountsThem) {
    PointerInput input;
    // A tap is two events, a press and a release, so half the limit in taps fills the queue
    // exactly.
    for (size_t i = 0; i < PointerInput::MAX_QUEUED_EVENTS / 2; ++i) {
        input.InjectTap({static_cast<float>(i), 0});
    }
    input.OnPointerMove({1, 1});  // would follow a release: no move to merge with
    input.InjectTap({99, 99});
    // The move counts for one and the refused tap for two.
    EXPECT_EQ(input.DroppedEventCount(), 3u);

    size_t taps = 0;
    // Each tap needs two frames, so the stored taps need as many frames as the queue holds events.
    // The two extra frames would reveal a tap that should have been dropped.
    for (size_t i = 0; i < PointerInput::MAX_QUEUED_EVENTS + 2; ++i) {
        input.BeginFrame();
        taps += input.WentDown() ? 1 : 0;
    }
    EXPECT_EQ(taps, PointerInput::MAX_QUEUED_EVENTS / 2);
    // The queue ends on a complete tap, so the pointer is not left pressed.
    EXPECT_FALSE(input.IsHeld());

    input.Reset();
    EXPECT_EQ(input.DroppedEventCount(), 0u);
    EXPECT_EQ(input.Position(), Vector2::Zero());
}

TEST(PointerInputTest, FromTopLeftFlipsTheVerticalAxis) {
    // The new vertical value is the height minus the old one: 1920 - 0 = 1920 at the top edge and
    // 1920 - 1920 = 0 at the bottom. The horizontal value is unchanged.
    EXPECT_EQ(PointerInput::FromTopLeft(30, 0, 1920), Vector2(30, 1920));
    EXPECT_EQ(PointerInput::FromTopLeft(30, 1920, 1920), Vector2(30, 0));
}

// Notes what the pointer read in each Update.
class PointerProbe : public engine::Component {
  public:
    explicit PointerProbe(std::vector<std::string>& seen) : _seen(seen) {}
    void Update(float) override {
        const PointerInput& p = engine::Engine::Instance().Pointer();
        // The edges are tested before IsHeld because a press frame reports both WentDown and
        // IsHeld; the other order would turn "down" into "held".
        _seen.push_back(p.WentDown() ? "down" : p.WentUp() ? "up" : p.IsHeld() ? "held" : "-");
    }

  private:
    std::vector<std::string>& _seen;
};

TEST(PointerInputTest, TheFrameLoopTakesOneFrameOfEventsAndPausingCancelsAHeldPointer) {
    engine::Engine engine;
    std::vector<std::string> seen;
    engine.Scenes().RegisterScene("Test", [&seen](engine::Scene& scene) {
        scene.CreateObject("Probe").AddComponent<PointerProbe>(seen);
    });
    engine.Scenes().LoadSceneNow("Test");

    // Queued before the first frame, so the three Updates see the press, the release and then
    // nothing: each engine frame takes one frame of events.
    engine.Pointer().InjectTap({1, 1});
    for (int i = 0; i < 3; ++i) {
        engine.Frame(0.02f);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "-"}));

    seen.clear();
    engine.Pointer().OnPointerDown({2, 2});
    engine.Frame(0.02f);
    // The pointer is held at this point. Pausing cancels it, and the paused frame below adds no
    // entry because Update does not run.
    engine.SetApplicationPaused(true);
    engine.Pointer().OnPointerUp({3, 3});  // lifted while away: never reaches the game
    engine.Frame(0.02f);
    engine.SetApplicationPaused(false);
    engine.Frame(0.02f);
    // The Update after the resume reads neither "up" nor "held": the cancelled press is over and
    // yields no release.
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "-"}));
    EXPECT_FALSE(engine.Pointer().IsHeld());
}

}  // namespace
