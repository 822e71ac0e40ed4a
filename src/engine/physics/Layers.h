#pragma once

#include <cstdint>

namespace engine {

// Numbered object layers. Each layer is one collision filter bit; queries take a mask of layer bits. The
// engine uses two: "Default", where every object starts, and "Ignore Raycast", which queries without a
// mask skip. The game numbers its own layers from FIRST_FREE.
namespace Layers {

inline constexpr int DEFAULT = 0;
inline constexpr int IGNORE_RAYCAST = 1;
inline constexpr int FIRST_FREE = 2;
// Layers 0 to COUNT-1 exist.
inline constexpr int COUNT = 16;

inline constexpr uint32_t ALL_LAYERS = (1u << COUNT) - 1u;
constexpr uint32_t MaskOf(int layer) {
    return layer >= 0 && layer < COUNT ? 1u << layer : 0u;
}
// What a query without a mask sees: every layer but "Ignore Raycast".
inline constexpr uint32_t DEFAULT_QUERY_LAYERS = ALL_LAYERS & ~(1u << IGNORE_RAYCAST);

}  // namespace Layers

}  // namespace engine
