#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/AbstractUiElement.h"

namespace zrv {

// One entry of the window manager's template list: a widget tree with the element component of one kind
// on its root. The kind is known without building the tree, so the manager can match templates by kind
// (the kind itself or a kind derived from it).
class UiViewPrefab {
  public:
    // Builds `layout`, then adds a T to its root with the modal flag and the root's canvas group (if any);
    // `configure` sets the kind's own scene data on the new element.
    template <typename T>
    static UiViewPrefab Of(engine::Template layout, bool isModal, std::function<void(T&)> configure = {}) {
        static_assert(std::is_base_of_v<AbstractUiElement, T>);
        UiViewPrefab prefab;
        prefab._template.Name = layout.Name;
        prefab._template.Build = [layout = std::move(layout), isModal,
                                  configure = std::move(configure)](engine::GameObject& root) {
            if (layout.Build) {
                layout.Build(root);
            }
            T& element = root.AddComponent<T>();
            element.SetModal(isModal);
            element.SetCanvasGroup(root.GetComponent<engine::CanvasGroup>());
            if (configure) {
                configure(element);
            }
        };
        prefab._kindSample = std::make_shared<T>();
        return prefab;
    }

    const engine::Template& GetTemplate() const { return _template; }

    // The template's element is a T (or derives from T).
    template <typename T>
    [[nodiscard]] bool IsOfKind() const {
        return dynamic_cast<const T*>(_kindSample.get()) != nullptr;
    }

  private:
    UiViewPrefab() = default;

    engine::Template _template;
    // A detached element of the template's kind, never part of a scene; only its type is used.
    std::shared_ptr<const AbstractUiElement> _kindSample;
};

}  // namespace zrv
