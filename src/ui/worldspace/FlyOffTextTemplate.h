#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Template.h"

namespace zrv {

// The fly-off text template as data: the widget layout (a world-space canvas with a canvas group and a
// label, `resources/ui/<Layout>.json`) and the flight, described in "scene/FlyOffText.json"
// (docs/architecture.md). The built template carries FlyOffText and LookAtCamera on its root, so every
// text faces the active camera.
class FlyOffTextTemplate {
  public:
    static constexpr const char* SHIPPED_FILE = "scene/FlyOffText.json";

    struct Description {
        std::string Layout;     // name of the widget layout
        std::string LabelPath;  // path of the label below the root; empty: no label
        float Scale = 1.0f;     // metres per canvas unit
        float FlyOffTime = 1.0f;
        engine::Vector3 FlyDirection;
        engine::AnimationCurve FlyCurve;
        engine::AnimationCurve FadeCurve;
    };

    // Reads a description strictly; the first bad field fails it with a message naming the field.
    static engine::Result<Description> Read(std::string_view text);
    // The template of `description` over its widget layout. Fails when the layout's root is not a
    // world-space canvas with a canvas group or the label path names no text.
    static engine::Result<engine::Template> Build(const Description& description,
                                                  const engine::Template& layout);
    // The shipped template; none (with an error line) when its files are missing or bad.
    static std::optional<engine::Template> LoadShipped();
};

}  // namespace zrv
