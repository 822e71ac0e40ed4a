#pragma once

#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/ui/UiLayoutLoader.h"

namespace zrv {

// Finds the widgets a window wires by their path in its layout.
namespace UiWidgets {

// The T on the object at `path` below `root`; null when there is no such object or it has no T.
template <typename T>
T* Find(engine::GameObject& root, std::string_view path) {
    engine::GameObject* object = engine::UiLayoutLoader::Find(root, path);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

}  // namespace UiWidgets

}  // namespace zrv
