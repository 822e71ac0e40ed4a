#pragma once

namespace engine {

class Container;
class GameObject;
class Scene;
class Collider;
struct Collision;

// Base of every scene component. The engine drives it through these hooks, all on the main thread:
// - Awake: once, when the object is first active in the hierarchy (after its template was built and the
//   container filled in its dependencies);
// - OnEnable / OnDisable: whenever the object becomes active or inactive in the hierarchy;
// - Start: once, at the beginning of the first frame in which the component is active;
// - FixedUpdate: every fixed step (0.02 s), before the physics step;
// - Update, then LateUpdate: every frame;
// - OnCollisionEnter / OnTriggerEnter: after the physics step, for new contacts and trigger entries;
// - OnApplicationPause(bool) and OnApplicationQuit: application lifecycle;
// - OnDestroy: once, when the object is destroyed (deferred to the end of the frame) or the scene ends.
class Component {
  public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate(float /*dt*/) {}
    virtual void Update(float /*dt*/) {}
    virtual void LateUpdate(float /*dt*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*isPaused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}
    // The object's layer changed (physics refreshes its filters).
    virtual void OnLayerChanged() {}
    // The container fills in dependencies here, before Awake: override with
    // `container.Call(this, &MyComponent::Construct);`.
    virtual void InjectDependencies(Container& /*container*/) {}

    GameObject& GetGameObject() const { return *_gameObject; }
    Scene& GetScene() const;
    [[nodiscard]] bool IsEnabled() const { return _isEnabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    [[nodiscard]] bool IsActiveAndEnabled() const;

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class Scene;

    GameObject* _gameObject = nullptr;
    bool _isEnabled = true;
    bool _isAwake = false;
    bool _isStarted = false;
    bool _isDestroyed = false;
    bool _isEnableNotified = false;  // OnEnable delivered and not yet matched by OnDisable
};

}  // namespace engine
