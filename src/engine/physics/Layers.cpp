/*
 * Translates between layer names and numbers, and builds query masks from names.
 */
#include "engine/physics/Layers.h"

#include <array>

namespace engine {
namespace {
// The position is the layer number, so the first two must match DEFAULT and IGNORE_RAYCAST.
constexpr std::array<std::string_view, 4> NAMES = {"Default", "Ignore Raycast", "Terrain", "Vehicles"};
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    for (int i = 0; i < static_cast<int>(NAMES.size()); ++i) {
        if (NAMES[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    return layer >= 0 && layer < static_cast<int>(NAMES.size()) ? NAMES[static_cast<size_t>(layer)]
                                                                : std::string_view{};
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        // An unknown name gives -1, whose mask is 0, so it adds nothing. "Default" and "Terrain"
        // give 1 | 4 = 5.
        mask |= MaskOf(NameToLayer(name));
    }
    return mask;
}

}  // namespace engine
