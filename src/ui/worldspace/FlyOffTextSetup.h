#pragma once

#include <string>
#include <utility>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace zrv {

// What one fly-off text shows and where it starts: a world position, the label text and its colour.
// Made for one text and never changed.
struct FlyOffTextSetup {
    FlyOffTextSetup(const engine::Vector3& position, std::string text, const engine::Color& color)
        : Position(position), Text(std::move(text)), Color(color) {}

    const engine::Vector3 Position;
    const std::string Text;
    const engine::Color Color;
};

}  // namespace zrv
