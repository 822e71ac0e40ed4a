#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

// A template object ("prefab"): a named builder that fills a fresh, inactive root object with children
// and components from data. Scene::Instantiate makes a copy.
struct Template {
    std::string Name;
    std::function<void(GameObject& root)> Build;

    [[nodiscard]] bool IsValid() const { return static_cast<bool>(Build); }
};

}  // namespace engine
