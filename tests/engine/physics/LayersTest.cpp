/*
 * Checks the layer bit masks: one bit for a layer in range, zero for a layer outside it, and a
 * default query mask that leaves out a single engine layer.
 */
#include "engine/physics/Layers.h"

#include <gtest/gtest.h>

namespace {

namespace Layers = engine::Layers;

TEST(Layers, MasksAreOneBitPerLayerAndNothingOutsideTheRange) {
    EXPECT_EQ(Layers::MaskOf(Layers::DEFAULT), 1u);
    EXPECT_EQ(Layers::MaskOf(Layers::COUNT - 1), 1u << (Layers::COUNT - 1));
    EXPECT_EQ(Layers::MaskOf(-1), 0u);
    EXPECT_EQ(Layers::MaskOf(Layers::COUNT), 0u);
    // The top bit joined with every bit below it, as 8 | 7 gives 15, must equal the all-layers
    // mask.
    EXPECT_EQ(Layers::MaskOf(Layers::COUNT - 1) | (Layers::MaskOf(Layers::COUNT - 1) - 1u),
              Layers::ALL_LAYERS);
}

TEST(Layers, AQueryWithoutAMaskSeesEveryLayerButIgnoreRaycast) {
    EXPECT_EQ(Layers::DEFAULT_QUERY_LAYERS & Layers::MaskOf(Layers::IGNORE_RAYCAST), 0u);
    EXPECT_EQ(Layers::DEFAULT_QUERY_LAYERS | Layers::MaskOf(Layers::IGNORE_RAYCAST), Layers::ALL_LAYERS);
    // The game's layers start after the engine's own.
    EXPECT_GT(Layers::FIRST_FREE, Layers::IGNORE_RAYCAST);
    EXPECT_NE(Layers::DEFAULT_QUERY_LAYERS & Layers::MaskOf(Layers::FIRST_FREE), 0u);
}

}  // namespace
