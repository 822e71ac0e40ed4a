#include "engine/physics/Layers.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

namespace Layers = engine::Layers;

struct LayerName {
    std::string_view Name;
    int Layer;
};

class LayerNameTest : public ::testing::TestWithParam<LayerName> {};

TEST_P(LayerNameTest, NameAndIndexMapBothWays) {
    EXPECT_EQ(Layers::NameToLayer(GetParam().Name), GetParam().Layer);
    EXPECT_EQ(Layers::LayerToName(GetParam().Layer), GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Named, LayerNameTest,
                         ::testing::Values(LayerName{"Default", Layers::DEFAULT},
                                           LayerName{"Ignore Raycast", Layers::IGNORE_RAYCAST},
                                           LayerName{"Terrain", Layers::TERRAIN},
                                           LayerName{"Vehicles", Layers::VEHICLES}));

TEST(Layers, UnknownNamesAndIndicesGiveNothing) {
    EXPECT_EQ(Layers::NameToLayer("terrain"), -1);  // names compare exactly
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(-1), "");
    EXPECT_EQ(Layers::LayerToName(Layers::COUNT), "");
    EXPECT_EQ(Layers::MaskOf(-1), 0u);
    EXPECT_EQ(Layers::MaskOf(Layers::COUNT), 0u);
}

TEST(Layers, MasksAreOneBitPerLayer) {
    EXPECT_EQ(Layers::GetMask({"Terrain"}), 1u << Layers::TERRAIN);
    EXPECT_EQ(Layers::GetMask({"Terrain", "Vehicles", "Nowhere"}),
              (1u << Layers::TERRAIN) | (1u << Layers::VEHICLES));
    EXPECT_EQ(Layers::DEFAULT_QUERY_LAYERS & Layers::MaskOf(Layers::IGNORE_RAYCAST), 0u);
    EXPECT_EQ(Layers::DEFAULT_QUERY_LAYERS | Layers::MaskOf(Layers::IGNORE_RAYCAST), Layers::ALL_LAYERS);
}

}  // namespace
