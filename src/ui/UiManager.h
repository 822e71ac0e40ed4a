#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/EngineFwd.h"
#include "engine/scene/Component.h"
#include "ui/AbstractUiElement.h"
#include "ui/AbstractUiSetup.h"
#include "ui/CanvasType.h"
#include "ui/TypeNames.h"
#include "ui/UiViewPrefab.h"

namespace zrv {

class AudioManager;

// The window manager: opens every pop-up, the falling investment button and the celebration effects
// from templates, keeps the list of open elements (oldest first), plays the open/close sound and logs
// misuse. Callers ask for a kind, hand over a setup and hear back through the setup's callbacks.
// Searches take the oldest open element of a kind (the kind or one derived from it). Main thread only;
// an element's callbacks may open and close elements, this manager's stack included.
class UiManager : public engine::Component {
  public:
    void InjectDependencies(engine::Container& container) override;
    // Without an audio manager (tools, tests of other parts) windows open and close silently.
    void Construct(engine::Container& container, AudioManager* audio);

    // Scene data: one template per element kind, and the layer containers indexed by CanvasType.
    void SetViewPrefabs(std::vector<UiViewPrefab> prefabs) { _viewPrefabs = std::move(prefabs); }
    void SetTransforms(std::vector<engine::GameObject*> layers) { _transforms = std::move(layers); }
    engine::GameObject* LayerContainer(CanvasType layer) const;

    // Opens (or re-opens) the element of kind T: the open one is initialised again with the new setup
    // and shown again; otherwise a fresh copy of T's template is made in `layer`. Nothing, after an error
    // line, when there is no template of kind T or the element cannot be initialised with `setup`.
    template <typename T>
    T* Show(std::shared_ptr<AbstractUiSetup> setup = nullptr, CanvasType layer = CanvasType::BottomCanvas) {
        static_assert(std::is_base_of_v<AbstractUiElement, T>);
        AbstractUiElement* element = FindFirst([](const AbstractUiElement& e) { return IsKind<T>(e); });
        if (element == nullptr || !Exists(*element)) {
            const UiViewPrefab* prefab = nullptr;
            for (const UiViewPrefab& p : _viewPrefabs) {
                if (p.IsOfKind<T>()) {
                    prefab = &p;
                    break;
                }
            }
            if (prefab == nullptr) {
                ReportMissingTemplate(TypeNames::Of(typeid(T)));
                return nullptr;
            }
            element = CreateFrom(*prefab, layer);
            if (element == nullptr) {
                return nullptr;
            }
        }
        return dynamic_cast<T*>(Open(*element, setup));
    }

    // Closes the oldest open element of kind T; an error line when none is open.
    template <typename T>
    void Hide() {
        AbstractUiElement* element = FindFirst([](const AbstractUiElement& e) { return IsKind<T>(e); });
        if (element == nullptr || !Exists(*element)) {
            ReportKindNotOpen(TypeNames::Of(typeid(T)));
            return;
        }
        Close(*element);
    }

    // Closes this element; an error line when it is not open.
    void Hide(AbstractUiElement& element);

    // The oldest open, still existing element of kind T, or nothing. Never logs.
    template <typename T>
    T* GetWindow() const {
        return dynamic_cast<T*>(
            FindFirst([](const AbstractUiElement& e) { return Exists(e) && IsKind<T>(e); }));
    }

    // Closes every open element, without sound; entries whose element is gone are skipped.
    void HideAllWindows();

    // The open elements, oldest first (entries whose element is gone are left out).
    std::vector<AbstractUiElement*> OpenElements() const;
    [[nodiscard]] bool IsOpen(const AbstractUiElement& element) const;

  private:
    struct Entry {
        AbstractUiElement* Element = nullptr;
        engine::LifetimeToken::Watch Lifetime;
    };

    template <typename T>
    [[nodiscard]] static bool IsKind(const AbstractUiElement& element) {
        return dynamic_cast<const T*>(&element) != nullptr;
    }

    // Not destroyed, neither by the manager nor by other means.
    [[nodiscard]] static bool Exists(const AbstractUiElement& element);
    // The first element of the stack that matches; entries whose element was deleted are dropped first.
    AbstractUiElement* FindFirst(const std::function<bool(const AbstractUiElement&)>& matches) const;
    AbstractUiElement* CreateFrom(const UiViewPrefab& prefab, CanvasType layer);
    AbstractUiElement* Open(AbstractUiElement& element, const std::shared_ptr<AbstractUiSetup>& setup);
    void Close(AbstractUiElement& element);
    void Remove(const AbstractUiElement& element);
    void PlayWindowSound() const;
    static void ReportMissingTemplate(const std::string& kind);
    static void ReportKindNotOpen(const std::string& kind);

    engine::Container* _container = nullptr;
    std::vector<UiViewPrefab> _viewPrefabs;
    std::vector<engine::GameObject*> _transforms;
    AudioManager* _audio = nullptr;
    // Mutable: searches drop entries whose element was deleted by other means.
    mutable std::vector<Entry> _windowsStack;
};

}  // namespace zrv
