#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentHooks.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

// A node of the scene: name, tag, layer, active flag, parent and children, transform and components.
// Owned by its parent (or by the scene when it is a root). Create objects through Scene.
class GameObject {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return _name; }
    // A number unique to this object within the process, fixed at creation.
    int InstanceId() const { return _instanceId; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    [[nodiscard]] bool CompareTag(const std::string& tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    [[nodiscard]] bool IsActiveSelf() const { return _isActiveSelf; }
    [[nodiscard]] bool IsActiveInHierarchy() const { return _isActiveInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene& GetScene() const { return _scene; }

    GameObject* Parent() const { return _parent; }
    // Moves this object under `parent` (nullptr: a root of the scene), keeping the local transform.
    void SetParent(GameObject* parent);
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
    size_t ChildCount() const { return _children.size(); }
    GameObject* Child(size_t index) const { return _children[index].get(); }
    GameObject* FindChild(const std::string& name) const;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        static_cast<Component&>(ref)._hooks = ComponentHooks::Of<T>();
        Attach(std::move(component));
        return ref;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = As<T>(c.get()); t != nullptr && !c->_isDestroyed) {
                return t;
            }
        }
        return nullptr;
    }

    // The component on this object or its nearest ancestor that has one.
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o != nullptr; o = o->_parent) {
            if (T* t = o->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }

    // Every component of type T on this object and its descendants, in hierarchy order, appended to `out`.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_isActiveInHierarchy) {
            return;
        }
        for (const auto& c : _components) {
            if (auto* t = As<T>(c.get()); t != nullptr && !c->_isDestroyed) {
                out.push_back(t);
            }
        }
        for (const auto& child : _children) {
            child->GetComponentsInChildren(out, includeInactive);
        }
    }

    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_isActiveInHierarchy) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (const auto& child : _children) {
            if (T* t = child->template GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    [[nodiscard]] bool IsDestroyed() const { return _isDestroyed; }

  private:
    friend class Scene;
    friend class Component;

    // `c` as a T, or null. Nothing derives from a final component type, so comparing the exact type
    // gives what a dynamic_cast would, without its walk of the class tree.
    template <typename T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }

    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);
    void NotifyEnabled(Component& c);
    void NotifyDisabled(Component& c);

    Scene& _scene;
    int _instanceId;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _isActiveSelf = true;
    bool _isActiveInHierarchy = false;
    bool _isDestroyed = false;
    GameObject* _parent = nullptr;
    Transform _transform;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace engine
