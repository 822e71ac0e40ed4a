/*
 * Compares world position, rotation and scale in a three-level chain after a write with those of a
 * second chain given the same local values. One parameterised test runs each write in the same
 * order: build, read, write, build the second chain, copy the locals, compare. The read before the
 * write is essential, since without it there would be no kept value to go stale.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

// World values are kept between reads: after any write up the chain they must be exactly what a chain
// built afresh with the same local values derives.
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Holds plain pointers and owns nothing; they are usable only while the scene that created the
// objects keeps them.
struct Chain {
    GameObject* Top;
    GameObject* Middle;
    GameObject* Leaf;
};

// The top's scale is uneven and its children are rotated, so a mistake in combining scale with
// rotation shows up in the leaf's values.
Chain MakeChain(engine::Scene& scene) {
    GameObject& top = scene.CreateObject("Top");
    GameObject& middle = scene.CreateObject("Middle", &top);
    GameObject& leaf = scene.CreateObject("Leaf", &middle);
    top.GetTransform().SetLocalPosition({3.0f, -1.0f, 7.5f});
    top.GetTransform().SetLocalRotation(Quaternion::Euler(10.0f, 33.0f, -4.0f));
    top.GetTransform().SetLocalScale({1.5f, 1.5f, 0.75f});
    middle.GetTransform().SetLocalPosition({-2.0f, 0.3f, 1.1f});
    middle.GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, -71.0f, 12.0f));
    leaf.GetTransform().SetLocalPosition({0.7f, 0.2f, -3.3f});
    leaf.GetTransform().SetLocalRotation(Quaternion::Euler(5.0f, 140.0f, 0.0f));
    return {&top, &middle, &leaf};
}

// Copies the local values of `from` onto a fresh chain, whose reads derive everything anew.
void CopyLocals(const Chain& from, const Chain& to) {
    // The first element names std::pair so that the list's type can be deduced; the other two are
    // converted to it.
    for (auto [a, b] : {std::pair{from.Top, to.Top}, {from.Middle, to.Middle}, {from.Leaf, to.Leaf}}) {
        b->GetTransform().SetLocalPosition(a->GetTransform().LocalPosition());
        b->GetTransform().SetLocalRotation(a->GetTransform().LocalRotation());
        b->GetTransform().SetLocalScale(a->GetTransform().LocalScale());
    }
}

// No tolerance is given: both sides are derived from identical locals, so they are expected to
// agree without one.
void ExpectSameWorld(const Transform& kept, const Transform& fresh) {
    EXPECT_EQ(kept.Position(), fresh.Position());
    EXPECT_EQ(kept.Rotation(), fresh.Rotation());
    EXPECT_EQ(kept.LossyScale(), fresh.LossyScale());
}

struct WriteCase {
    std::string Name;
    std::function<void(const Chain&)> Write;
};

// GoogleTest finds this through the argument's namespace and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.Name;
}

class TransformCacheTest : public ::testing::TestWithParam<WriteCase> {
  protected:
    engine::Scene _scene{"transforms"};
};

TEST_P(TransformCacheTest, ReadsAfterAWriteUpTheChainMatchAFreshChain) {
    const Chain chain = MakeChain(_scene);
    // Fill what the reads keep, on every level.
    for (GameObject* o : {chain.Top, chain.Middle, chain.Leaf}) {
        // Comparing a transform with itself is done for the reads, which leave a kept value behind
        // at this level.
        ExpectSameWorld(o->GetTransform(), o->GetTransform());
    }
    GetParam().Write(chain);

    // Built after the write and not read until its locals are replaced, so nothing derived earlier
    // can affect it.
    const Chain fresh = MakeChain(_scene);
    CopyLocals(chain, fresh);
    // The leaf is read before the middle, so it must notice a change above it without a prior read
    // of its parent.
    ExpectSameWorld(chain.Leaf->GetTransform(), fresh.Leaf->GetTransform());
    ExpectSameWorld(chain.Middle->GetTransform(), fresh.Middle->GetTransform());
}

// Case names also become test name suffixes, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Writes, TransformCacheTest,
    ::testing::Values(WriteCase{"TopLocalPosition",
                                [](const Chain& c) {
                                    c.Top->GetTransform().SetLocalPosition({-4.0f, 2.0f, 0.5f});
                                }},
                      WriteCase{"TopLocalRotation",
                                [](const Chain& c) {
                                    c.Top->GetTransform().SetLocalRotation(Quaternion::Euler(0, 80, 5));
                                }},
                      WriteCase{"TopLocalScale",
                                [](const Chain& c) {
                                    c.Top->GetTransform().SetLocalScale({2, 0.5f, 1});
                                }},
                      WriteCase{"MiddleWorldPose",
                                [](const Chain& c) {
                                    // Writes a world pose beneath a rotated, scaled parent. The
                                    // locals that result are what CopyLocals carries over, so the
                                    // fresh chain must arrive at the same world values from them.
                                    c.Middle->GetTransform().SetPositionAndRotation(
                                        {9.0f, 1.0f, -6.0f}, Quaternion::Euler(3, 200, 0));
                                }},
                      WriteCase{"LeafLookAt",
                                [](const Chain& c) {
                                    c.Leaf->GetTransform().LookAt({40.0f, 0.0f, 40.0f});
                                }},
                      WriteCase{"MiddleToAnotherParent",
                                [](const Chain& c) {
                                    // Back under its own top after a read under the other parent: what was
                                    // kept there must not outlive the move.
                                    GameObject& other = c.Top->GetScene().CreateObject("Other");
                                    // The large offset makes the leaf's position under this parent
                                    // clearly different from the one before the move.
                                    other.GetTransform().SetLocalPosition({100.0f, 0.0f, 0.0f});
                                    const Vector3 before = c.Leaf->GetTransform().Position();
                                    c.Middle->SetParent(&other);
                                    // This read also leaves values derived under the other parent,
                                    // which the move back must discard.
                                    EXPECT_NE(c.Leaf->GetTransform().Position(), before);
                                    c.Middle->SetParent(c.Top);
                                }}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.Name; });

}  // namespace
