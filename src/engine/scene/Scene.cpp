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
    _destroyQueue.clear();
    _roots.clear();
    _systems.clear();
    while (!_kept.empty()) {
        _kept.pop_back();
    }
}

GameObject& Scene::CreateObject(const std::string& name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, name);
    GameObject& ref = *object;
    ref._parent = parent;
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
        o->_isDestroyed = true;
        for (auto& c : o->_components) {
            if (c->_isEnableNotified) {
                c->_isEnableNotified = false;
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
    _isAwake = true;
    // Hierarchy order, by index: an Awake may create objects.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack;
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
    for (const auto& root : _roots) {
        if (root->Name() == name && !root->IsDestroyed()) {
            return root.get();
        }
    }
    return nullptr;
}

void Scene::Register(Component& component) {
    _registry.push_back(&component);
    _pendingStart.push_back(&component);
}

void Scene::Unregister(Component& component) {
    if (_isTearingDown) {
        return;
    }
    for (Component*& c : _registry) {
        if (c == &component) {
            c = nullptr;
            _hasRegistryHoles = true;
            break;
        }
    }
    for (Component*& c : _pendingStart) {
        if (c == &component) {
            c = nullptr;
        }
    }
}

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
}

template <typename F>
void Scene::ForEachLive(F&& f) {
    const size_t count = _registry.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _registry[i];
        if (c != nullptr && c->_isStarted && c->IsActiveAndEnabled()) {
            f(*c);
        }
    }
}

void Scene::RunPendingStarts() {
    bool any = false;
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i];
        if (c == nullptr) {
            any = true;
            continue;
        }
        if (c->_isAwake && c->IsActiveAndEnabled() && !c->_isStarted) {
            c->_isStarted = true;
            _pendingStart[i] = nullptr;
            any = true;
            c->Start();
        }
    }
    if (any) {
        std::erase(_pendingStart, nullptr);
    }
}

void Scene::RunFixedUpdate(float dt) {
    ForEachLive([dt](Component& c) { c.FixedUpdate(dt); });
}

void Scene::RunSystems(float dt) {
    for (size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->OnFixedStep(dt);
    }
}

void Scene::RunUpdate(float dt) {
    ForEachLive([dt](Component& c) { c.Update(dt); });
}

void Scene::RunLateUpdate(float dt) {
    ForEachLive([dt](Component& c) { c.LateUpdate(dt); });
}

void Scene::RunApplicationPause(bool isPaused) {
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
    for (auto& child : object._children) {
        DestroyNow(*child);
    }
    for (auto& c : object._components) {
        if (c->_isAwake && !c->_isDestroyed) {
            c->_isDestroyed = true;
            c->OnDestroy();
        }
        c->_isDestroyed = true;
        Unregister(*c);
    }
}

void Scene::ProcessDestroyed() {
    while (!_destroyQueue.empty()) {
        std::vector<GameObject*> queue;
        std::swap(queue, _destroyQueue);
        // Only the tops of destroyed subtrees: their descendants go with them.
        std::vector<GameObject*> tops;
        for (GameObject* o : queue) {
            if (o->_parent == nullptr || !o->_parent->_isDestroyed) {
                if (std::find(tops.begin(), tops.end(), o) == tops.end()) {
                    tops.push_back(o);
                }
            }
        }
        for (GameObject* o : tops) {
            DestroyNow(*o);
        }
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
    return static_cast<size_t>(std::count_if(_registry.begin(), _registry.end(), [](Component* c) { return c != nullptr; }));
}

}  // namespace engine
