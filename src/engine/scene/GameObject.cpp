/*
 * Keeps the object tree, its effective active state and its components in step as objects are
 * switched, moved or given components. Switching and reparenting both go through
 * RefreshActiveInHierarchy, which pushes the state down the tree and notifies components once the
 * scene is awake. The parent's child list or the scene's roots own each object, so a move hands
 * over the unique_ptr.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace engine {

namespace {
int NextInstanceId() {
    static int next = 0;
    return ++next;
}
}  // namespace

GameObject::GameObject(Scene& scene, std::string name)
    : _scene(scene), _instanceId(NextInstanceId()), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() {
    // Children first, then our own components, newest first.
    _children.clear();
    // The standard does not fix the order in which a vector destroys its elements, so popping
    // enforces it: of A, B, C added in turn, C goes first.
    while (!_components.empty()) {
        _components.pop_back();
    }
}

void GameObject::SetLayer(int layer) {
    if (_layer == layer) {
        return;
    }
    _layer = layer;
    for (size_t i = 0; i < _components.size(); ++i) {
        _components[i]->OnLayerChanged();
    }
}

void GameObject::SetActive(bool active) {
    if (_isActiveSelf == active || _isDestroyed) {
        return;
    }
    _isActiveSelf = active;
    RefreshActiveInHierarchy(_parent == nullptr ? true : _parent->_isActiveInHierarchy);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = _isActiveSelf && parentActive && !_isDestroyed;
    // An unchanged result ends the descent, since nothing below can change either: a child
    // switched off itself stays inactive when its parent wakes, and its subtree is not visited.
    if (now == _isActiveInHierarchy) {
        return;
    }
    _isActiveInHierarchy = now;
    if (_scene.IsAwake()) {
        // Walks by index because a hook may add a component, and the growing vector would
        // invalidate iterators.
        for (size_t i = 0; i < _components.size(); ++i) {
            Component& c = *_components[i];
            if (now) {
                _scene.WakeComponent(c);
            } else {
                NotifyDisabled(c);
            }
        }
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        _children[i]->RefreshActiveInHierarchy(now);
    }
}

void GameObject::NotifyEnabled(Component& c) {
    _scene.WakeComponent(c);
}

void GameObject::NotifyDisabled(Component& c) {
    if (c._isEnableNotified) {
        // Cleared before the hook runs, so a nested deactivation from OnDisable cannot deliver it
        // twice.
        c._isEnableNotified = false;
        _scene.MarkListsStale();
        c.OnDisable();
    }
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == _parent || parent == this) {
        return;
    }
    std::unique_ptr<GameObject> self;
    auto& oldList = _parent == nullptr ? _scene._roots : _parent->_children;
    const auto it = std::find_if(oldList.begin(), oldList.end(),
                                 [this](const std::unique_ptr<GameObject>& o) { return o.get() == this; });
    if (it == oldList.end()) {
        return;
    }
    self = std::move(*it);
    oldList.erase(it);
    // What was derived through the old parent is wrong from here on, even for reads before the bump below.
    _transform.DropWorldCache();
    _parent = parent;
    auto& newList = parent == nullptr ? _scene._roots : parent->_children;
    newList.push_back(std::move(self));
    RefreshActiveInHierarchy(parent == nullptr ? true : parent->_isActiveInHierarchy);
    _transform.SetLocalPosition(_transform.LocalPosition());  // bump the version: the world pose moved
}

// Searches direct children only; the first match in list order wins.
GameObject* GameObject::FindChild(const std::string& name) const {
    for (const auto& child : _children) {
        if (child->_name == name) {
            return child.get();
        }
    }
    return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Set before registering and waking, because GetGameObject() dereferences it and hooks may
    // call that.
    c._gameObject = this;
    _components.push_back(std::move(component));
    _scene.Register(c);
    if (_scene.IsAwake() && _isActiveInHierarchy) {
        _scene.WakeComponent(c);
    }
}

}  // namespace engine
