// The frame's walks over the components that define a hook: which classes take part, the order of the
// calls, and what a component turned on or off in the middle of a walk or a round of starts sees.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

using Journal = std::vector<std::string>;
namespace Hooks = engine::ComponentHooks;

class Plain : public engine::Component {};
class OnlyUpdate : public engine::Component {
  public:
    void Update(float /*dt*/) override {}
};
class FromUpdateBase : public OnlyUpdate {};
class PrivateLate : public engine::Component {
    void LateUpdate(float /*dt*/) override {}
};
class StartAndFixed : public engine::Component {
  public:
    void Start() override {}
    void FixedUpdate(float /*dt*/) override {}
};

static_assert(Hooks::Of<Plain>() == 0);
static_assert(Hooks::Of<OnlyUpdate>() == Hooks::UPDATE);
static_assert(Hooks::Of<FromUpdateBase>() == Hooks::UPDATE);
// A hook that cannot be named from outside counts as defined.
static_assert((Hooks::Of<PrivateLate>() & Hooks::LATE_UPDATE) != 0);
static_assert(Hooks::Of<StartAndFixed>() == (Hooks::START | Hooks::FIXED_UPDATE));

// Writes its hooks to the journal; a test may hang an action on its Start or Update.
class Walker : public engine::Component {
  public:
    Walker(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    void Start() override {
        _journal.push_back(_name + ".Start");
        if (const std::function<void()> action = OnStart) {
            action();
        }
    }
    void FixedUpdate(float /*dt*/) override { _journal.push_back(_name + ".Fixed"); }
    void Update(float /*dt*/) override {
        _journal.push_back(_name + ".Update");
        if (const std::function<void()> action = OnUpdate) {  // a copy: the action may replace itself
            action();
        }
    }
    void LateUpdate(float /*dt*/) override { _journal.push_back(_name + ".Late"); }

    std::function<void()> OnStart;
    std::function<void()> OnUpdate;

  private:
    Journal& _journal;
    std::string _name;
};

class FrameWalk : public ::testing::Test {
  protected:
    FrameWalk() { Scene.Awaken(); }

    Walker& Add(const std::string& name, bool active = true) {
        engine::GameObject& object = Scene.CreateObject(name);
        Walker& walker = object.AddComponent<Walker>(Log, name);
        object.AddComponent<Plain>();
        object.SetActive(active);
        return walker;
    }

    void Frame() {
        Scene.RunPendingStarts();
        Scene.RunFixedUpdate(0.02f);
        Scene.RunUpdate(0.02f);
        Scene.RunLateUpdate(0.02f);
        Scene.ProcessDestroyed();
    }

    Journal Take() {
        Journal taken;
        taken.swap(Log);
        return taken;
    }

    Journal Log;
    engine::Scene Scene{"Test"};
};

TEST_F(FrameWalk, EveryWalkKeepsTheOrderOfAdditionWhateverTheOrderOfActivation) {
    Walker& a = Add("a", false);
    Add("b");
    Walker& c = Add("c", false);
    c.GetGameObject().SetActive(true);
    a.GetGameObject().SetActive(true);
    Frame();
    EXPECT_EQ(Take(), (Journal{"a.Start", "b.Start", "c.Start", "a.Fixed", "b.Fixed", "c.Fixed", "a.Update",
                               "b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}));

    // Off and on again, or disabled and enabled: back in its place, and no second Start.
    a.GetGameObject().SetActive(false);
    Frame();
    EXPECT_EQ(Take(), (Journal{"b.Fixed", "c.Fixed", "b.Update", "c.Update", "b.Late", "c.Late"}));
    c.SetEnabled(false);
    a.GetGameObject().SetActive(true);
    c.SetEnabled(true);
    Frame();
    EXPECT_EQ(Take(), (Journal{"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "c.Update", "a.Late",
                               "b.Late", "c.Late"}));

    // Destroyed: gone from every walk at the end of the frame.
    Scene.Destroy(c.GetGameObject());
    Frame();
    EXPECT_EQ(Take(), (Journal{"a.Fixed", "b.Fixed", "a.Update", "b.Update", "a.Late", "b.Late"}));
}

TEST_F(FrameWalk, AComponentTurnedOnOrOffDuringAWalkIsSeenOnlyAfterTheOneCalled) {
    Walker& a = Add("a");
    Walker& b = Add("b");
    Walker& c = Add("c");
    Add("d");
    Frame();
    Take();

    // b turns off a (already called) and c (not yet); both wake again in the next frame.
    b.OnUpdate = [&] {
        a.GetGameObject().SetActive(false);
        c.SetEnabled(false);
    };
    Frame();
    EXPECT_EQ(Take(), (Journal{"a.Fixed", "b.Fixed", "c.Fixed", "d.Fixed", "a.Update", "b.Update", "d.Update",
                               "b.Late", "d.Late"}));

    // b turns them on again: c, after it, is called in this walk; a, before it, from the next walk on.
    b.OnUpdate = [&] {
        a.GetGameObject().SetActive(true);
        c.SetEnabled(true);
        b.OnUpdate = nullptr;
    };
    Frame();
    EXPECT_EQ(Take(), (Journal{"b.Fixed", "d.Fixed", "b.Update", "c.Update", "d.Update", "a.Late", "b.Late",
                               "c.Late", "d.Late"}));
}

TEST_F(FrameWalk, ARoundOfStartsTakesLaterComponentsAtOnceAndEarlierOnesNextFrame) {
    Walker& a = Add("a", false);
    Walker& b = Add("b");
    Walker& c = Add("c", false);
    b.OnStart = [&] {
        a.GetGameObject().SetActive(true);
        c.GetGameObject().SetActive(true);
        Add("new");
    };
    Scene.RunPendingStarts();
    EXPECT_EQ(Take(), (Journal{"b.Start", "c.Start", "new.Start"}));
    Scene.RunUpdate(0.02f);
    EXPECT_EQ(Take(), (Journal{"b.Update", "c.Update", "new.Update"}));
    Scene.RunPendingStarts();
    Scene.RunUpdate(0.02f);
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update", "b.Update", "c.Update", "new.Update"}));

    // Made during a walk: starts in the next frame, not in the rest of this one.
    b.OnUpdate = [&] {
        Add("late");
        b.OnUpdate = nullptr;
    };
    Scene.RunUpdate(0.02f);
    Scene.RunLateUpdate(0.02f);
    EXPECT_EQ(Take(), (Journal{"a.Update", "b.Update", "c.Update", "new.Update", "a.Late", "b.Late", "c.Late",
                               "new.Late"}));
    Scene.RunPendingStarts();
    EXPECT_EQ(Take(), (Journal{"late.Start"}));
}

TEST_F(FrameWalk, AnObjectThatGoesOffBeforeItsFirstFrameStartsWhenItComesBack) {
    Walker& a = Add("a");
    a.GetGameObject().SetActive(false);
    Frame();
    EXPECT_TRUE(Take().empty());
    a.GetGameObject().SetActive(true);
    Frame();
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Fixed", "a.Update", "a.Late"}));
}

}  // namespace
