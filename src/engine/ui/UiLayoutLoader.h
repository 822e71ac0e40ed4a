#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/scene/Template.h"

namespace engine {

class GameObject;

// Builds widget trees from JSON layout descriptions (docs/ui-layout.md), so that windows are data. A
// layout is checked completely when it is loaded: any fault (bad JSON, an unknown key or widget type, a
// value of the wrong type or range) is an error naming the file and the JSON path, and no template is
// made. A loaded template builds the same tree every time it is instantiated.
class UiLayoutLoader {
  public:
    // Loads the shipped resource "ui/<name>.json"; none (with an error log line) when it is missing or bad.
    static std::optional<Template> Load(const std::string& name);
    // Parses layout text; `source` names it in the failure's message.
    static Result<Template> Parse(std::string_view text, const std::string& source);

    // The descendant of `root` at a '/'-separated path of object names ("Panel/OkButton"); null when
    // there is none.
    static GameObject* Find(GameObject& root, std::string_view path);
};

}  // namespace engine
