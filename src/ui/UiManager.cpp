/*
 * Keeps the list of open elements and moves each through its life: CreateFrom builds and lists it,
 * Open initialises and shows it, Close hides and unlists it. A list entry pairs a raw pointer with
 * a lifetime watch, and the watch must be asked before the pointer is followed, since an element
 * can be deleted by other means. InjectDependencies has to run before the first opening, because
 * new elements are made through the container.
 */
#include "ui/UiManager.h"

#include <algorithm>

#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "services/AudioManager.h"
#include "services/SoundType.h"

namespace zrv {

void UiManager::InjectDependencies(engine::Container& container) {
    container.Call(this, &UiManager::Construct);
}

void UiManager::Construct(engine::Container& container, AudioManager* audio) {
    _container = &container;
    _audio = audio;
}

// The cast to size_t turns a negative value into a huge index, so the single bound check rejects
// it too; with two layers set, 0 and 1 pass, while -1 and 2 give null.
engine::GameObject* UiManager::LayerContainer(CanvasType layer) const {
    const auto index = static_cast<size_t>(layer);
    return index < _transforms.size() ? _transforms[index] : nullptr;
}

void UiManager::Hide(AbstractUiElement& element) {
    if (!IsOpen(element)) {
        engine::Log::Error("The is no UI element {} in windows stack.", element.Description());
        return;
    }
    Close(element);
}

// Swaps the list into a local first, because Hide may run callbacks that open or close elements
// and would otherwise change the vector under the loop. Anything opened meanwhile lands in the
// emptied member list and stays open.
void UiManager::HideAllWindows() {
    std::vector<Entry> open;
    open.swap(_windowsStack);
    for (const Entry& entry : open) {
        if (entry.Lifetime.IsAlive() && Exists(*entry.Element)) {
            entry.Element->Hide();
        }
    }
}

std::vector<AbstractUiElement*> UiManager::OpenElements() const {
    std::vector<AbstractUiElement*> open;
    for (const Entry& entry : _windowsStack) {
        if (entry.Lifetime.IsAlive() && Exists(*entry.Element)) {
            open.push_back(entry.Element);
        }
    }
    return open;
}

// The watch is checked as well as the address, so a leftover entry of a deleted element does not
// count as open.
bool UiManager::IsOpen(const AbstractUiElement& element) const {
    return std::any_of(_windowsStack.begin(), _windowsStack.end(), [&element](const Entry& entry) {
        return entry.Element == &element && entry.Lifetime.IsAlive();
    });
}

// Follows the reference, so the element's memory must still be alive; callers test the entry's
// watch first or take the element from FindFirst, which has pruned dead entries.
bool UiManager::Exists(const AbstractUiElement& element) {
    return !element.GetGameObject().IsDestroyed();
}

AbstractUiElement* UiManager::FindFirst(const std::function<bool(const AbstractUiElement&)>& matches) const {
    std::erase_if(_windowsStack, [](const Entry& entry) { return !entry.Lifetime.IsAlive(); });
    for (const Entry& entry : _windowsStack) {
        if (matches(*entry.Element)) {
            return entry.Element;
        }
    }
    return nullptr;
}

// Lists the element before it is initialised, so Open has to unlist it again when Init fails.
AbstractUiElement* UiManager::CreateFrom(const UiViewPrefab& prefab, CanvasType layer) {
    engine::GameObject* parent = LayerContainer(layer);
    if (parent == nullptr || _container == nullptr) {
        engine::Log::Error("The window manager has no container for layer {} to open {} in.",
                           static_cast<int>(layer), prefab.GetTemplate().Name);
        return nullptr;
    }
    engine::GameObject& object = _container->InstantiateTemplate(prefab.GetTemplate(), parent);
    auto* element = object.GetComponent<AbstractUiElement>();
    _windowsStack.push_back({element, element->Lifetime()});
    return element;
}

AbstractUiElement* UiManager::Open(AbstractUiElement& element,
                                   const std::shared_ptr<AbstractUiSetup>& setup) {
    if (const engine::Result<void> initialised = element.Init(setup); !initialised) {
        engine::Log::Error("{} cannot be initialised: {}", element.Description(), initialised.Error());
        // The element cannot run with this setup: it leaves without a trace rather than half-working.
        Remove(element);
        element.GetGameObject().GetScene().Destroy(element.GetGameObject());
        return nullptr;
    }
    element.Show();
    PlayWindowSound();
    return &element;
}

// An element already destroyed is not hidden again but is still unlisted, and the sound plays
// either way.
void UiManager::Close(AbstractUiElement& element) {
    if (Exists(element)) {
        element.Hide();
    }
    Remove(element);
    PlayWindowSound();
}

// Compares addresses only and does nothing when there is no match, so it can follow a Hide whose
// callbacks have already unlisted the element.
void UiManager::Remove(const AbstractUiElement& element) {
    const auto it = std::find_if(_windowsStack.begin(), _windowsStack.end(),
                                 [&element](const Entry& entry) { return entry.Element == &element; });
    if (it != _windowsStack.end()) {
        _windowsStack.erase(it);
    }
}

void UiManager::PlayWindowSound() const {
    if (_audio != nullptr) {
        _audio->PlaySound(SoundType::WindowOpenedClosed);
    }
}

void UiManager::ReportMissingTemplate(const std::string& kind) {
    engine::Log::Error("There is NO window with type {}", kind);
}

void UiManager::ReportKindNotOpen(const std::string& kind) {
    engine::Log::Error("The is no UI element of type {} in windows stack.", kind);
}

}  // namespace zrv
