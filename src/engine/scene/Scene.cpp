/*
 * Owns the object tree and takes components through their life: awake, enabled, started, walked
 * each frame, destroyed. WakeComponent is the way in; components with hooks then wait in
 * `_pendingStart` until RunPendingStarts starts them and puts them in the lists that the fixed,
 * normal and late updates walk. Destroy silences and queues an object, and ProcessDestroyed later
 * sends OnDestroy and frees it. The registry holds the components in the order they were added,
 * with null holes until ProcessDestroyed closes them.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() {
    _isTearingDown = true;
    // Every live component hears OnDisable and OnDestroy before anything is deleted, so that components
    // may still talk to each other (and to the scene's services) while they shut down.
    for (Component* c : _registry) {
        if (c != nullptr && c->_isEnableNotified) {
            c->_isEnableNotified = false;
            c->OnDisable();
        }
    }
    for (Component* c : _registry) {
        if (c != nullptr && !c->_isDestroyed && c->_isAwake) {
            c->_isDestroyed = true;
            c->OnDestroy();
        }
    }
    _registry.clear();
    _pendingStart.clear();
    _nextRoundStarts.clear();
    // Clear writes to each listed component, so it has to run before the roots are deleted.
    _fixedUpdates.Clear();
    _updates.Clear();
    _lateUpdates.Clear();
    _destroyQueue.clear();
    _roots.clear();
    _systems.clear();
    // Emptied after the objects and systems, from the back, so an entry being destroyed can still
    // use those before it.
    while (!_kept.empty()) {
        _kept.pop_back();
    }
}

GameObject& Scene::CreateObject(const std::string& name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, name);
    GameObject& ref = *object;
    ref._parent = parent;
    // Set directly rather than through RefreshActiveInHierarchy: a new object has no components to
    // notify.
    ref._isActiveInHierarchy = parent == nullptr ? true : parent->_isActiveInHierarchy;
    if (parent == nullptr) {
        _roots.push_back(std::move(object));
    } else {
        parent->_children.push_back(std::move(object));
    }
    return ref;
}

GameObject& Scene::Instantiate(const Template& tmpl, GameObject* parent,
                               const std::function<void(GameObject&)>& prepare, bool active) {
    GameObject& root = CreateObject(tmpl.Name, parent);
    // Build inactive so that nothing wakes before the copy is complete and prepared.
    root._isActiveSelf = false;
    root._isActiveInHierarchy = false;
    if (tmpl.Build) {
        tmpl.Build(root);
    }
    if (prepare) {
        prepare(root);
    }
    // Objects built under the root copied its inactive flag; this refreshes them too, and wakes
    // their components if the scene is awake. Under an inactive parent they stay asleep until that
    // parent is activated.
    if (active) {
        root.SetActive(true);
    }
    return root;
}

void Scene::Destroy(GameObject& object) {
    if (object._isDestroyed) {
        return;
    }
    // Deactivate first (OnDisable), then mark the whole subtree.
    object.SetActive(false);
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Marked after the deactivation, because SetActive ignores a destroyed object.
        o->_isDestroyed = true;
        for (auto& c : o->_components) {
            // Catches a component that some OnDisable woke again during the deactivation, so its
            // OnEnable still gets a matching OnDisable.
            if (c->_isEnableNotified) {
                c->_isEnableNotified = false;
                MarkListsStale();
                c->OnDisable();
            }
        }
        for (auto& child : o->_children) {
            stack.push_back(child.get());
        }
    }
    _destroyQueue.push_back(&object);
}

void Scene::Awaken() {
    if (_isAwake) {
        return;
    }
    // Set before the walk: `order` is a snapshot, so objects created by an Awake are missing from
    // it and rely on Attach to wake their components.
    _isAwake = true;
    // Hierarchy order, by index: an Awake may create objects.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack;
    // Pushed in reverse so that the first one pops first: roots A (with child A1) and B come out
    // as A, A1, B.
    for (size_t i = _roots.size(); i-- > 0;) {
        stack.push_back(_roots[i].get());
    }
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (size_t i = o->_children.size(); i-- > 0;) {
            stack.push_back(o->_children[i].get());
        }
    }
    for (GameObject* o : order) {
        if (!o->_isActiveInHierarchy || o->_isDestroyed) {
            continue;
        }
        for (size_t i = 0; i < o->_components.size(); ++i) {
            WakeComponent(*o->_components[i]);
        }
    }
}

GameObject* Scene::FindObject(const std::string& name) const {
    // Looks at the roots only, inactive ones included, not at their children.
    for (const auto& root : _roots) {
        if (root->Name() == name && !root->IsDestroyed()) {
            return root.get();
        }
    }
    return nullptr;
}

void Scene::Register(Component& component) {
    // Each number is higher than the last, so appending keeps the registry sorted by `_order`.
    component._order = ++_nextOrder;
    _registry.push_back(&component);
}

void Scene::Unregister(Component& component) {
    // The destructor empties the registry and the lists whole, so single removals are not needed
    // then.
    if (_isTearingDown) {
        return;
    }
    for (Component*& c : _registry) {
        if (c == &component) {
            // A hole instead of an erase keeps the other entries at their indexes for loops that
            // are walking the registry.
            c = nullptr;
            _hasRegistryHoles = true;
            break;
        }
    }
    // The flag covers both queues, so both are searched.
    if (component._isPendingStart) {
        component._isPendingStart = false;
        std::erase(_pendingStart, &component);
        std::erase(_nextRoundStarts, &component);
    }
    _fixedUpdates.Remove(component);
    _updates.Remove(component);
    _lateUpdates.Remove(component);
}

// Takes a component as far as its state allows. It can be called repeatedly: each step has a flag,
// set before its hook runs, so even a nested call does not repeat Awake or OnEnable.
void Scene::WakeComponent(Component& c) {
    if (c._isDestroyed || !c._gameObject->_isActiveInHierarchy) {
        return;
    }
    if (!c._isAwake) {
        c._isAwake = true;
        c.Awake();
        // Awake may have deactivated the object or disabled the component.
        if (c._isDestroyed || !c._gameObject->_isActiveInHierarchy) {
            return;
        }
    }
    if (c._isEnabled && !c._isEnableNotified) {
        c._isEnableNotified = true;
        c.OnEnable();
    }
    // OnEnable may have turned it off again; it comes back through here when it is turned on.
    if (c._hooks == 0 || !c.IsActiveAndEnabled()) {
        return;
    }
    // A component with no Start of its own queues as well, so its updates begin once
    // RunPendingStarts has reached it.
    if (!c._isStarted) {
        AddPendingStart(c);
        return;
    }
    if ((c._hooks & ComponentHooks::FIXED_UPDATE) != 0) {
        _fixedUpdates.Add(c);
    }
    if ((c._hooks & ComponentHooks::UPDATE) != 0) {
        _updates.Add(c);
    }
    if ((c._hooks & ComponentHooks::LATE_UPDATE) != 0) {
        _lateUpdates.Add(c);
    }
}

void Scene::AddPendingStart(Component& c) {
    if (c._isPendingStart) {
        return;
    }
    c._isPendingStart = true;
    if (!_isStarting) {
        _pendingStart.push_back(&c);
        return;
    }
    // During a round the components start in the order they were added: one added after the component
    // starting now still starts in this round, one added before it waits for the next frame's.
    if (c._order < _pendingStart[_startCursor]->_order) {
        _nextRoundStarts.push_back(&c);
        return;
    }
    // With orders 3, 7 and 9 queued and 7 starting, order 8 lands between 7 and 9, while order 5
    // took the branch above. Searching past the cursor leaves the entries already handled where
    // they are.
    const auto at = std::lower_bound(
        _pendingStart.begin() + static_cast<std::ptrdiff_t>(_startCursor) + 1, _pendingStart.end(), &c,
        [](const Component* a, const Component* b) { return a->_order < b->_order; });
    _pendingStart.insert(at, &c);
}

void Scene::StartComponent(Component& c) {
    // Marked and listed before Start runs, so a Start that turns the component off and on again
    // does not queue it a second time.
    c._isStarted = true;
    if ((c._hooks & ComponentHooks::FIXED_UPDATE) != 0) {
        _fixedUpdates.Add(c);
    }
    if ((c._hooks & ComponentHooks::UPDATE) != 0) {
        _updates.Add(c);
    }
    if ((c._hooks & ComponentHooks::LATE_UPDATE) != 0) {
        _lateUpdates.Add(c);
    }
    if ((c._hooks & ComponentHooks::START) != 0) {
        c.Start();
    }
}

void Scene::MarkListsStale() {
    // This sets flags and removes nothing, so it may happen during a walk.
    _fixedUpdates.MarkStale();
    _updates.MarkStale();
    _lateUpdates.MarkStale();
}

void Scene::RunPendingStarts() {
    if (_pendingStart.empty()) {
        return;
    }
    // Between rounds components are queued in the order they woke, which can differ from the order
    // they were added.
    std::sort(_pendingStart.begin(), _pendingStart.end(),
              [](const Component* a, const Component* b) { return a->_order < b->_order; });
    _isStarting = true;
    for (_startCursor = 0; _startCursor < _pendingStart.size(); ++_startCursor) {
        Component* c = _pendingStart[_startCursor];
        // Cleared before the check, so that a component skipped as inactive can be queued again
        // when it wakes.
        c->_isPendingStart = false;
        if (c->_isAwake && !c->_isStarted && c->IsActiveAndEnabled()) {
            StartComponent(*c);
        }
    }
    _isStarting = false;
    _pendingStart.clear();
    // `_pendingStart` is empty here, so the swap passes on the delayed components and leaves the
    // other queue empty.
    std::swap(_pendingStart, _nextRoundStarts);
}

void Scene::RunFixedUpdate(float dt) {
    _fixedUpdates.Walk([dt](Component& c) { c.FixedUpdate(dt); });
}

void Scene::RunSystems(float dt) {
    for (size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->OnFixedStep(dt);
    }
}

void Scene::RunUpdate(float dt) {
    _updates.Walk([dt](Component& c) { c.Update(dt); });
}

void Scene::RunLateUpdate(float dt) {
    _lateUpdates.Walk([dt](Component& c) { c.LateUpdate(dt); });
}

void Scene::RunApplicationPause(bool isPaused) {
    // The count is taken first, so components added by a hook are not called in this pass;
    // indexing survives the registry's growth.
    const size_t count = _registry.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _registry[i];
        if (c != nullptr && c->_isAwake && c->IsActiveAndEnabled()) {
            c->OnApplicationPause(isPaused);
        }
    }
}

void Scene::RunApplicationQuit() {
    const size_t count = _registry.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _registry[i];
        if (c != nullptr && c->_isAwake && c->IsActiveAndEnabled()) {
            c->OnApplicationQuit();
        }
    }
}

void Scene::DestroyNow(GameObject& object) {
    // Children hear OnDestroy before their parent. Nothing is freed here, so hooks can still reach
    // the rest of the subtree.
    for (auto& child : object._children) {
        DestroyNow(*child);
    }
    for (auto& c : object._components) {
        if (c->_isAwake && !c->_isDestroyed) {
            c->_isDestroyed = true;
            c->OnDestroy();
        }
        // A component that was never awake gets no OnDestroy, but it is still marked and
        // unregistered.
        c->_isDestroyed = true;
        Unregister(*c);
    }
}

void Scene::ProcessDestroyed() {
    // An OnDestroy may destroy further objects; they land in the emptied queue and the loop takes
    // them in another turn.
    while (!_destroyQueue.empty()) {
        std::vector<GameObject*> queue;
        std::swap(queue, _destroyQueue);
        // Only the tops of destroyed subtrees: their descendants go with them.
        std::vector<GameObject*> tops;
        for (GameObject* o : queue) {
            if (o->_parent == nullptr || !o->_parent->_isDestroyed) {
                // An object can be queued twice, when its own OnDisable calls Destroy on it during
                // the first Destroy.
                if (std::find(tops.begin(), tops.end(), o) == tops.end()) {
                    tops.push_back(o);
                }
            }
        }
        for (GameObject* o : tops) {
            DestroyNow(*o);
        }
        // A separate loop, so that all the hooks of this batch have run before the first object is
        // deleted.
        for (GameObject* o : tops) {
            auto& list = o->_parent == nullptr ? _roots : o->_parent->_children;
            std::erase_if(list, [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
        }
    }
    if (_hasRegistryHoles) {
        std::erase(_registry, nullptr);
        _hasRegistryHoles = false;
    }
}

size_t Scene::ComponentCount() const {
    return static_cast<size_t>(
        std::count_if(_registry.begin(), _registry.end(), [](Component* c) { return c != nullptr; }));
}

}  // namespace engine
