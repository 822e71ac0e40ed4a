#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

// Named object layers. Each layer is one collision filter bit; queries take a mask of layer bits.
namespace Layers {

inline constexpr int DEFAULT = 0;
inline constexpr int IGNORE_RAYCAST = 1;
inline constexpr int TERRAIN = 2;
inline constexpr int VEHICLES = 3;
// Layers 0 to COUNT-1 exist; the four above have names.
inline constexpr int COUNT = 16;

inline constexpr uint32_t ALL_LAYERS = (1u << COUNT) - 1u;
// What a query without a mask sees: every layer but "Ignore Raycast".
inline constexpr uint32_t DEFAULT_QUERY_LAYERS = ALL_LAYERS & ~(1u << IGNORE_RAYCAST);

// The layer index of `name` ("Default", "Ignore Raycast", "Terrain", "Vehicles"), or -1.
int NameToLayer(std::string_view name);
// The name of `layer`, or "" for an unknown index.
std::string_view LayerToName(int layer);
// The mask of the named layers; unknown names add nothing.
uint32_t GetMask(std::initializer_list<std::string_view> names);
constexpr uint32_t MaskOf(int layer) {
    return layer >= 0 && layer < COUNT ? 1u << layer : 0u;
}

}  // namespace Layers

}  // namespace engine
