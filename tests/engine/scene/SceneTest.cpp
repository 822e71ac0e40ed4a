/*
 * Checks the order in which a scene wakes, enables, disables and destroys components, and how
 * lookups move through the object tree. Components in the lifecycle tests append their hook calls
 * to a journal, which is then compared as a whole sequence, so a missing, extra or misplaced call
 * fails. The hierarchy tests compare the addresses of found components instead, which shows which
 * of several candidates a lookup picks.
 */
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace {

using Journal = std::vector<std::string>;

// Keeps a reference to the test's journal, so the journal must be declared before the scene:
// teardown still writes OnDisable and OnDestroy entries to it.
class Probe : public engine::Component {
  public:
    Probe(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    // The flag is read at the moment of waking, so the entry itself records whether the prepare
    // callback had reached this component by then.
    void Awake() override { _journal.push_back(_name + ".Awake(" + (IsPrepared ? "prepared" : "raw") + ")"); }
    void OnEnable() override { _journal.push_back(_name + ".OnEnable"); }
    void OnDisable() override { _journal.push_back(_name + ".OnDisable"); }
    void OnDestroy() override { _journal.push_back(_name + ".OnDestroy"); }

    bool IsPrepared = false;

  private:
    Journal& _journal;
    std::string _name;
};

class Marker : public engine::Component {};
class SubMarker : public Marker {};
class Seal final : public engine::Component {};

// Builds a root with one child, each with its own probe. The journal is captured by reference and
// must outlive every use of the template.
engine::Template ProbeTemplate(Journal& journal) {
    return {"Thing", [&journal](engine::GameObject& root) {
                root.AddComponent<Probe>(journal, "root");
                root.GetScene().CreateObject("Part", &root).AddComponent<Probe>(journal, "part");
            }};
}

TEST(SceneInstantiate, CopyWakesOnlyAfterPrepare) {
    Journal journal;
    engine::Scene scene("Test");
    scene.Awaken();
    engine::GameObject& copy =
        scene.Instantiate(ProbeTemplate(journal), nullptr, [&](engine::GameObject& root) {
            journal.push_back("prepare");
            std::vector<Probe*> probes;
            // The search has to reach the child too; otherwise its entry below would read
            // part.Awake(raw).
            root.GetComponentsInChildren(probes, true);
            for (Probe* p : probes) {
                p->IsPrepared = true;
            }
        });
    // Awake and OnEnable come in pairs, component by component, with the parent's pair before the
    // child's.
    EXPECT_EQ(journal, (Journal{"prepare", "root.Awake(prepared)", "root.OnEnable", "part.Awake(prepared)",
                                "part.OnEnable"}));
    EXPECT_EQ(copy.Name(), "Thing");
    EXPECT_TRUE(copy.IsActiveInHierarchy());
}

TEST(SceneInstantiate, InactiveCopyWakesWhenActivated) {
    Journal journal;
    engine::Scene scene("Test");
    scene.Awaken();
    engine::GameObject& group = scene.CreateObject("Group");
    engine::GameObject& copy = scene.Instantiate(ProbeTemplate(journal), &group, nullptr, false);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(copy.Parent(), &group);
    copy.SetActive(true);
    EXPECT_EQ(journal, (Journal{"root.Awake(raw)", "root.OnEnable", "part.Awake(raw)", "part.OnEnable"}));
    journal.clear();
    // The second activation logs no Awake: waking happens once, while OnEnable and OnDisable
    // follow each switch.
    copy.SetActive(false);
    copy.SetActive(true);
    EXPECT_EQ(journal, (Journal{"root.OnDisable", "part.OnDisable", "root.OnEnable", "part.OnEnable"}));
}

TEST(SceneInstantiate, ObjectsBuiltBeforeAwakenWaitForIt) {
    Journal journal;
    engine::Scene scene("Test");
    scene.Instantiate(ProbeTemplate(journal));
    EXPECT_TRUE(journal.empty());
    scene.Awaken();
    // Two probes with Awake and OnEnable each give 4 entries.
    EXPECT_EQ(journal.size(), 4u);
}

TEST(SceneHierarchy, ComponentInParentFindsTheNearestAncestor) {
    engine::Scene scene("Test");
    engine::GameObject& top = scene.CreateObject("Top");
    Marker& topMarker = top.AddComponent<Marker>();
    engine::GameObject& middle = scene.CreateObject("Middle", &top);
    engine::GameObject& leaf = scene.CreateObject("Leaf", &middle);
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &topMarker);
    // The same lookup is repeated after a closer match appears, so an answer remembered from the
    // first call would fail here.
    Marker& middleMarker = middle.AddComponent<Marker>();
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &middleMarker);
    EXPECT_EQ(scene.FindComponent<Marker>(), &topMarker);
}

TEST(SceneHierarchy, ALookupFindsAFinalTypeItselfAndAnyOtherTypeThroughItsSubclasses) {
    engine::Scene scene("Test");
    engine::GameObject& top = scene.CreateObject("Top");
    Seal& topSeal = top.AddComponent<Seal>();
    engine::GameObject& leaf = scene.CreateObject("Leaf", &top);
    SubMarker& sub = leaf.AddComponent<SubMarker>();
    // The leaf's parent has a Seal, yet GetComponent returns null because it looks at the leaf
    // alone.
    EXPECT_EQ(leaf.GetComponent<Seal>(), nullptr);
    EXPECT_EQ(leaf.GetComponentInParent<Seal>(), &topSeal);
    EXPECT_EQ(leaf.GetComponent<Marker>(), &sub);
    Seal& leafSeal = leaf.AddComponent<Seal>();
    EXPECT_EQ(leaf.GetComponent<Seal>(), &leafSeal);
    std::vector<Seal*> seals;
    top.GetComponentsInChildren(seals);
    EXPECT_EQ(seals, (std::vector<Seal*>{&topSeal, &leafSeal}));
}

TEST(SceneHierarchy, ReparentingUnderAnInactiveParentDisables) {
    Journal journal;
    engine::Scene scene("Test");
    scene.Awaken();
    engine::GameObject& hidden = scene.CreateObject("Hidden");
    hidden.SetActive(false);
    engine::GameObject& thing = scene.CreateObject("Thing");
    thing.AddComponent<Probe>(journal, "thing");
    // Drops the entries from adding the probe to an active object, leaving just those caused by
    // the two moves.
    journal.clear();
    thing.SetParent(&hidden);
    EXPECT_FALSE(thing.IsActiveInHierarchy());
    EXPECT_TRUE(thing.IsActiveSelf());
    thing.SetParent(nullptr);
    EXPECT_EQ(journal, (Journal{"thing.OnDisable", "thing.OnEnable"}));
}

TEST(SceneTeardown, EveryComponentHearsDisableThenDestroyBeforeKeptObjectsGo) {
    Journal journal;
    {
        engine::Scene scene("Test");
        scene.CreateObject("A").AddComponent<Probe>(journal, "a");
        scene.CreateObject("B").AddComponent<Probe>(journal, "b");
        // A shared_ptr built with a deleter runs it even for a null pointer, so the entry marks
        // when the last owner lets go.
        scene.Keep(std::shared_ptr<void>(nullptr, [&](void*) { journal.push_back("kept released"); }));
        scene.Awaken();
        journal.clear();
    }
    // Teardown goes in rounds: both components are disabled before either is destroyed, and the
    // kept object is released last.
    EXPECT_EQ(journal,
              (Journal{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy", "kept released"}));
}

}  // namespace
