#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

// Named object layers. Each layer is one collision filter bit; queries take a mask of layer bits.
class Layers {
  public:
    static constexpr int DEFAULT = 0;
    static constexpr int IGNORE_RAYCAST = 1;
    static constexpr int TERRAIN = 2;
    static constexpr int VEHICLES = 3;
    // Layers 0 to COUNT-1 exist; the four above have names.
    static constexpr int COUNT = 16;

    static constexpr uint32_t ALL_LAYERS = (1u << COUNT) - 1u;
    // What a query without a mask sees: every layer but "Ignore Raycast".
    static constexpr uint32_t DEFAULT_QUERY_LAYERS = ALL_LAYERS & ~(1u << IGNORE_RAYCAST);

    // The layer index of `name` ("Default", "Ignore Raycast", "Terrain", "Vehicles"), or -1.
    static int NameToLayer(std::string_view name);
    // The name of `layer`, or "" for an unknown index.
    static std::string_view LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t MaskOf(int layer) { return layer >= 0 && layer < COUNT ? 1u << layer : 0u; }
};

}  // namespace engine
