/*
 * Checks how a path collects the waypoints below it and splits them into lap nodes and starting
 * nodes. The fixture makes one path object, and the tests hang named nodes under it and compare
 * the names in the returned lists, so both membership and order are covered. Since the lists come
 * from the hierarchy, tests change objects between calls and expect the next call to show it.
 */
#include "world/Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "world/Node.h"

namespace {

// A path object with waypoint children built by name; names say where each node is meant to end up.
class PathTest : public ::testing::Test {
  protected:
    // The scene is declared before the path object reference, because the reference is initialised
    // from it.
    PathTest() : _scene("Paths"), _pathObject(_scene.CreateObject("Path")) {
        _path = &_pathObject.AddComponent<zrv::Path>();
    }

    zrv::Node& AddNode(const std::string& name, engine::GameObject* parent = nullptr,
                       bool isStarting = false) {
        // A null parent stands for the path object itself. Siblings keep their order of creation,
        // so the order of AddNode calls matters in the tests.
        engine::GameObject& object = _scene.CreateObject(name, parent == nullptr ? &_pathObject : parent);
        zrv::Node& node = object.AddComponent<zrv::Node>();
        node.IsStartingNode = isStarting;
        return node;
    }

    static std::vector<std::string> Names(const std::vector<zrv::Node*>& nodes) {
        std::vector<std::string> names;
        for (const zrv::Node* n : nodes) {
            names.push_back(n->GetGameObject().Name());
        }
        return names;
    }

    engine::Scene _scene;
    engine::GameObject& _pathObject;
    zrv::Path* _path = nullptr;
};

TEST_F(PathTest, HierarchyOrderParentBeforeChildrenSiblingsInOrder) {
    zrv::Node& a = AddNode("A");
    AddNode("A1", &a.GetGameObject());
    zrv::Node& a2 = AddNode("A2", &a.GetGameObject());
    AddNode("A2x", &a2.GetGameObject());
    AddNode("B");
    // A plain object between nodes contributes its node children in place.
    engine::GameObject& group = _scene.CreateObject("Group", &_pathObject);
    // The group has no Node of its own, yet C must still be found, between B and D.
    AddNode("C", &group);
    AddNode("D");

    // This is a depth-first walk: A, then A1, then A2 with its child A2x, and only then B.
    EXPECT_EQ(Names(_path->GetNodes()), (std::vector<std::string>{"A", "A1", "A2", "A2x", "B", "C", "D"}));
}

TEST_F(PathTest, StartingNodesAndLapNodesAreSeparated) {
    AddNode("S0", nullptr, true);
    AddNode("N0");
    AddNode("S1", nullptr, true);
    AddNode("N1");

    // The two kinds are interleaved in the hierarchy, and each list keeps its own relative order.
    EXPECT_EQ(Names(_path->GetNodes()), (std::vector<std::string>{"N0", "N1"}));
    EXPECT_EQ(Names(_path->GetStartingNodes()), (std::vector<std::string>{"S0", "S1"}));
}

TEST_F(PathTest, WithoutStartingNodesTheLeadInIsEmpty) {
    AddNode("N0");
    EXPECT_TRUE(_path->GetStartingNodes().empty());
}

TEST_F(PathTest, SwitchedOffWaypointsAndEverythingUnderThemAreSkipped) {
    AddNode("N0");
    zrv::Node& off = AddNode("Off");
    AddNode("UnderOff", &off.GetGameObject());
    // A starting node under the switched-off one shows that the skipping applies to both lists.
    AddNode("StartUnderOff", &off.GetGameObject(), true);
    AddNode("N1");
    // Only this object's own flag changes. The nodes below it stay active in themselves and must
    // be left out because of their parent.
    off.GetGameObject().SetActive(false);

    EXPECT_EQ(Names(_path->GetNodes()), (std::vector<std::string>{"N0", "N1"}));
    EXPECT_TRUE(_path->GetStartingNodes().empty());

    off.GetGameObject().SetActive(true);
    // Switched on again, the nodes return to their old places, while StartUnderOff belongs to the
    // other list.
    EXPECT_EQ(Names(_path->GetNodes()), (std::vector<std::string>{"N0", "Off", "UnderOff", "N1"}));
}

TEST_F(PathTest, NodeOnThePathObjectItselfBelongsToNeitherList) {
    for (const bool isStarting : {false, true}) {
        // Each pass uses a fresh scene, so the path object carries just one node of its own, first
        // a lap node and then a starting node.
        engine::Scene scene("Own");
        engine::GameObject& object = scene.CreateObject("Path");
        zrv::Path& path = object.AddComponent<zrv::Path>();
        object.AddComponent<zrv::Node>().IsStartingNode = isStarting;
        scene.CreateObject("N0", &object).AddComponent<zrv::Node>();

        // The one node counted is the child N0; the node on the path object is left out whichever
        // flag it has.
        EXPECT_EQ(path.GetNodes().size(), 1u) << "starting: " << isStarting;
        EXPECT_TRUE(path.GetStartingNodes().empty()) << "starting: " << isStarting;
    }
}

TEST_F(PathTest, EachCallHandsOutItsOwnList) {
    AddNode("N0");
    AddNode("N1");
    std::vector<zrv::Node*> first = _path->GetNodes();
    std::vector<zrv::Node*> second = _path->GetNodes();
    EXPECT_EQ(first, second);

    // Clearing one list and adding a node must leave the second list at two entries, while a new
    // call finds three.
    first.clear();
    AddNode("N2");
    EXPECT_EQ(second.size(), 2u);
    EXPECT_EQ(_path->GetNodes().size(), 3u);
}

TEST_F(PathTest, NodePositionFollowsTheWaypointObjectInTheWorld) {
    _pathObject.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    zrv::Node& a = AddNode("A");
    zrv::Node& b = AddNode("B", &a.GetGameObject());
    a.GetGameObject().GetTransform().SetLocalPosition({0.0f, 0.0f, 5.0f});
    b.GetGameObject().GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});

    // The offsets add up: the path at x = 10, A at z = 5 below it and B at x = 1 below A give (11,
    // 0, 5).
    EXPECT_EQ(b.Position(), (engine::Vector3{11.0f, 0.0f, 5.0f}));
    // Moving the parent from z = 5 to 7 must move B as well, so a position cannot be stored when
    // the node is created.
    a.GetGameObject().GetTransform().SetLocalPosition({0.0f, 0.0f, 7.0f});
    EXPECT_EQ(b.Position(), (engine::Vector3{11.0f, 0.0f, 7.0f}));
}

TEST(NodeDefaults, NoLimitAndOnTheLap) {
    engine::Scene scene("Defaults");
    zrv::Node& node = scene.CreateObject("N").AddComponent<zrv::Node>();
    // The default is exactly 1, which a float holds without rounding, so plain equality is enough.
    EXPECT_EQ(node.AfterNodeMaxSpeed, 1.0f);
    EXPECT_FALSE(node.IsStartingNode);
}

}  // namespace
