/*
 * Drives an engine frame by frame with chosen deltas and checks which lifecycle calls, timers and
 * hooks run, in what order and how often. Recorder and PhysicsProbe append short names to one
 * shared journal, and scheduler callbacks in some tests write there too, so comparing the journal
 * with an expected list checks order and count together. LoadScene has already awakened the scene
 * when it returns, so a test interested only in later frames clears the journal first.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneSystem.h"

namespace {

using Journal = std::vector<std::string>;

// Writes every lifecycle call into a journal.
class Recorder : public engine::Component {
  public:
    Recorder(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}

    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void FixedUpdate(float) override { Note("FixedUpdate"); }
    void Update(float) override { Note("Update"); }
    void LateUpdate(float) override { Note("LateUpdate"); }
    void OnApplicationPause(bool isPaused) override { Note(isPaused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    // An empty name drops the prefix, giving "Update" instead of "parent.Update"; tests with a
    // single recorder use that to keep their lists short.
    void Note(const char* what) { _journal.push_back(_name.empty() ? what : _name + "." + what); }

    Journal& _journal;
    std::string _name;
};

// A scene system rather than a component, so the journal can show where OnFixedStep falls relative
// to the components' FixedUpdate.
class PhysicsProbe : public engine::SceneSystem {
  public:
    explicit PhysicsProbe(Journal& journal) : _journal(journal) {}
    void OnFixedStep(float) override { _journal.push_back("Physics"); }

  private:
    Journal& _journal;
};

class EngineTest : public ::testing::Test {
  protected:
    Journal _journal;  // outlives the engine: components write to it while the scene tears down
    engine::Engine _engine;

    // The build callback has run and its components have received Awake by the time this returns,
    // without any frame being run.
    engine::Scene& LoadScene(const std::function<void(engine::Scene&)>& build) {
        _engine.Scenes().RegisterScene("Test", build);
        return _engine.Scenes().LoadSceneNow("Test");
    }
};

TEST_F(EngineTest, FrameRunsItsPhasesInOrder) {
    LoadScene([&](engine::Scene& scene) {
        scene.CreateObject("Probe").AddComponent<Recorder>(_journal, "");
        scene.AddSystem<PhysicsProbe>(_journal);
    });
    engine::Scheduler& scheduler = _engine.GetScheduler();
    auto tick = scheduler.EveryFrame([&](float) { _journal.push_back("Tick"); });
    // The interval equals the delta of the single frame below, so the timer falls due in that very
    // frame.
    auto timer = scheduler.Every(0.02f, [&] { _journal.push_back("Timer"); });
    auto call = scheduler.NextFrame([&] { _journal.push_back("NextFrame"); });
    _engine.SetMainThreadDispatcher([&] { _journal.push_back("Dispatcher"); });
    auto hook = _engine.AddEndOfFrameHook([&] { _journal.push_back("EndOfFrame"); });
    // Removes the "Awake" written during the load, leaving only what the frame itself adds.
    _journal.clear();

    _engine.Frame(0.02f);

    // A delta of 0.02 yields exactly one fixed step, hence one FixedUpdate and one Physics entry.
    // Scheduler work sits between Update and LateUpdate, which other tests here rely on when they
    // create or destroy objects from a tick.
    EXPECT_EQ(_journal, (Journal{"Start", "FixedUpdate", "Physics", "Update", "Tick", "Timer", "NextFrame",
                                 "LateUpdate", "Dispatcher", "EndOfFrame"}));
}

// Total time decides the count, not the number of frames: 60 frames of 1/60 s make one second and
// 50 steps, so a step is 0.02 s. Three frames of 0.01 s give 0.03 s, which is one step with 0.01 s
// left over.
TEST_F(EngineTest, FixedStepsComeFromAnAccumulator) {
    struct Case {
        float Dt;
        int Frames;
        uint64_t FixedSteps;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 60, 50}, {1.0f / 30.0f, 30, 50},    {0.02f, 50, 50},
        {0.01f, 3, 1},          {1.0f / 120.0f, 240, 100},
    };
    for (const Case& c : cases) {
        // A new engine for each case starts the step count at zero and keeps one case's leftover
        // time out of the next.
        engine::Engine engine;
        engine.Scenes().RegisterScene("Empty", [](engine::Scene&) {});
        engine.Scenes().LoadSceneNow("Empty");
        for (int i = 0; i < c.Frames; ++i) {
            engine.Frame(c.Dt);
        }
        EXPECT_EQ(engine.FixedStepCount(), c.FixedSteps) << "dt " << c.Dt << " frames " << c.Frames;
    }
}

// One second would hold 50 steps of 0.02 s, but the first frame stops at the cap. The following
// 0.02 s frame adds just one step; if the backlog had been kept, it would add more.
TEST_F(EngineTest, LongStallRunsAtMostTheCapOfFixedStepsAndDropsTheRest) {
    LoadScene([](engine::Scene&) {});
    _engine.Frame(1.0f);
    EXPECT_EQ(_engine.FixedStepCount(), static_cast<uint64_t>(engine::Engine::MAX_FIXED_STEPS_PER_FRAME));
    _engine.Frame(0.02f);
    EXPECT_EQ(_engine.FixedStepCount(), static_cast<uint64_t>(engine::Engine::MAX_FIXED_STEPS_PER_FRAME) + 1);
}

TEST_F(EngineTest, StartRunsBeforeTheFirstFixedUpdateAndUpdate) {
    LoadScene([&](engine::Scene& scene) { scene.CreateObject("A").AddComponent<Recorder>(_journal, ""); });
    // Awake happened when the scene was awakened, during the load.
    EXPECT_EQ(_journal, (Journal{"Awake"}));
    _journal.clear();
    // 0.01 s is half a step, so this frame has Start, Update and LateUpdate but no FixedUpdate.
    // Start therefore does not wait for a fixed step. The second frame brings the accumulator to
    // 0.02 s and runs FixedUpdate ahead of Update.
    _engine.Frame(0.01f);  // no fixed step yet
    _engine.Frame(0.01f);  // the first fixed step
    EXPECT_EQ(_journal, (Journal{"Start", "Update", "LateUpdate", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(EngineTest, ObjectCreatedDuringAFrameStartsAtTheNextFrame) {
    engine::Scene& scene = LoadScene([](engine::Scene&) {});
    // The tick runs after Update and before LateUpdate. The new component gets Awake at once, yet
    // has no LateUpdate in the same frame because it has not started. The name lookup keeps later
    // ticks from creating a second object.
    auto call = _engine.GetScheduler().EveryFrame([&](float) {
        if (scene.FindObject("Late") == nullptr) {
            scene.CreateObject("Late").AddComponent<Recorder>(_journal, "late");
        }
    });
    _engine.Frame(0.02f);
    EXPECT_EQ(_journal, (Journal{"late.Awake"}));
    _engine.Frame(0.02f);
    EXPECT_EQ(_journal,
              (Journal{"late.Awake", "late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

TEST_F(EngineTest, PauseStopsGameTimeAndTimersAndTellsComponents) {
    LoadScene([&](engine::Scene& scene) { scene.CreateObject("A").AddComponent<Recorder>(_journal, ""); });
    // Uses up Start before the pause, so it cannot appear among the entries checked later.
    _engine.Frame(0.02f);
    int timerCalls = 0;
    int dispatcherCalls = 0;
    // Ten paused frames of 0.02 s would be 0.2 s, well past this delay, so a count of zero shows
    // that the timer stands still. After the resume, three frames give 0.06 s and it fires once.
    auto timer = _engine.GetScheduler().After(0.05f, [&] { ++timerCalls; });
    _engine.SetMainThreadDispatcher([&] { ++dispatcherCalls; });
    _journal.clear();

    _engine.SetApplicationPaused(true);
    _engine.SetApplicationPaused(true);  // repeated: delivered once
    const double pausedAt = _engine.Time();
    const uint64_t fixedAt = _engine.FixedStepCount();
    for (int i = 0; i < 10; ++i) {
        _engine.Frame(0.02f);
    }
    // Compared exactly, since no time at all may be added while paused; the check after the resume
    // needs a tolerance because it sums rounded deltas.
    EXPECT_EQ(_engine.Time(), pausedAt);
    EXPECT_EQ(_engine.FixedStepCount(), fixedAt);
    EXPECT_EQ(timerCalls, 0);
    EXPECT_EQ(dispatcherCalls, 10);  // main-thread work handed over by other threads still runs
    // Having no other entry also shows that neither Update nor LateUpdate ran in the ten paused
    // frames.
    EXPECT_EQ(_journal, (Journal{"Pause(true)"}));

    _journal.clear();
    _engine.SetApplicationPaused(false);
    for (int i = 0; i < 3; ++i) {
        _engine.Frame(0.02f);
    }
    EXPECT_EQ(timerCalls, 1);
    EXPECT_NEAR(_engine.Time(), pausedAt + 0.06, 1e-6);
    EXPECT_EQ(_journal.front(), "Pause(false)");
}

TEST_F(EngineTest, QuitIsDeliveredOnce) {
    LoadScene([&](engine::Scene& scene) { scene.CreateObject("A").AddComponent<Recorder>(_journal, ""); });
    _journal.clear();
    // Delivery happens inside the call: no frame runs in this test. The second call leaves the
    // request in place and sends nothing.
    _engine.Quit();
    _engine.Quit();
    EXPECT_TRUE(_engine.IsQuitRequested());
    EXPECT_EQ(_journal, (Journal{"Quit"}));
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrame) {
    engine::Scene& scene = LoadScene([&](engine::Scene& s) {
        engine::GameObject& parent = s.CreateObject("Parent");
        parent.AddComponent<Recorder>(_journal, "parent");
        s.CreateObject("Child", &parent).AddComponent<Recorder>(_journal, "child");
        s.CreateObject("Other").AddComponent<Recorder>(_journal, "other");
    });
    // Gets Start out of the way, so the second frame shows only its regular calls and the
    // destruction.
    _engine.Frame(0.02f);
    _journal.clear();
    bool childFoundDuringFrame = false;
    // Runs after every Update but before LateUpdate, which is why the parent and child still have
    // Update entries and lack LateUpdate ones.
    auto tick = _engine.GetScheduler().EveryFrame([&](float) {
        if (engine::GameObject* parent = scene.FindObject("Parent")) {
            // Destroying the parent takes the child with it, although the child is not named here.
            scene.Destroy(*parent);
            // Still there until the frame ends, but no longer active.
            childFoundDuringFrame = parent->FindChild("Child") != nullptr && !parent->IsActiveInHierarchy();
        }
    });
    _engine.Frame(0.02f);
    EXPECT_TRUE(childFoundDuringFrame);
    EXPECT_EQ(scene.FindObject("Parent"), nullptr);
    // The destroyed pair missed LateUpdate; OnDestroy came at the end of the frame, children first.
    EXPECT_EQ(_journal, (Journal{"parent.FixedUpdate", "child.FixedUpdate", "other.FixedUpdate",
                                 "parent.Update", "child.Update", "other.Update", "other.LateUpdate",
                                 "child.OnDestroy", "parent.OnDestroy"}));
    // Only the recorder on "Other" is left of the three.
    EXPECT_EQ(scene.ComponentCount(), 1u);
}

TEST_F(EngineTest, AsyncSceneLoadReportsProgressThenSwitches) {
    _engine.Scenes().RegisterScene(
        "First", [&](engine::Scene& s) { s.CreateObject("A").AddComponent<Recorder>(_journal, "first"); });
    _engine.Scenes().RegisterScene(
        "Second", [&](engine::Scene& s) { s.CreateObject("B").AddComponent<Recorder>(_journal, "second"); });
    _engine.Scenes().LoadSceneNow("First");
    auto op = _engine.Scenes().LoadSceneAsync("Second");
    // Starts below any valid progress, so the first comparison passes and later ones check that
    // progress never falls.
    float lastProgress = -1.0f;
    int frames = 0;
    // The limit of 100 frames turns a load that never completes into a failed assertion instead of
    // an endless loop.
    while (!op->IsDone && frames < 100) {
        EXPECT_GE(op->Progress, lastProgress);
        lastProgress = op->Progress;
        _engine.Frame(0.02f);
        ++frames;
    }
    ASSERT_TRUE(op->IsDone);
    EXPECT_EQ(op->Progress, 1.0f);
    EXPECT_EQ(_engine.ActiveScene()->Name(), "Second");
    EXPECT_NE(std::find(_journal.begin(), _journal.end(), "first.OnDestroy"), _journal.end());
    // As the last entry, it shows that the old scene was destroyed before the new one awoke, and
    // that Start had not yet run in the frame that finished the load.
    EXPECT_EQ(_journal.back(), "second.Awake");
}

}  // namespace
