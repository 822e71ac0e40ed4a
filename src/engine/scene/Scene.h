#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/LiveComponentList.h"
#include "engine/scene/SceneSystem.h"
#include "engine/scene/Template.h"

namespace engine {

// A scene: a forest of game objects, the registry of their components, per-scene systems (physics) and
// objects the scene keeps alive (its composition). A scene starts "asleep": objects built into it get
// their Awake/OnEnable only when Awaken() runs, so that the composition can fill in dependencies first.
// Objects instantiated later are built inactive, prepared, then activated.
class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }

    // A new root object (or child of `parent`).
    GameObject& CreateObject(const std::string& name, GameObject* parent = nullptr);

    // A copy of `tmpl` under `parent`. `prepare` runs on the built, still inactive copy before it is
    // activated (the container fills in dependencies there). `active` false leaves the copy inactive.
    GameObject& Instantiate(const Template& tmpl, GameObject* parent = nullptr,
                            const std::function<void(GameObject&)>& prepare = nullptr, bool active = true);

    // Marks `object` and its descendants destroyed: they stop receiving callbacks now and are deleted at
    // the end of the frame (OnDestroy then).
    void Destroy(GameObject& object);

    // Runs Awake/OnEnable for everything built so far; from then on new objects wake at once.
    void Awaken();
    [[nodiscard]] bool IsAwake() const { return _isAwake; }

    // Whether a front end draws this scene (true unless told otherwise). Work that only changes how it
    // looks, and that nothing else reads, may be left undone while it is not drawn.
    [[nodiscard]] bool IsDrawn() const { return _isDrawn; }
    void SetDrawn(bool isDrawn) { _isDrawn = isDrawn; }

    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }
    GameObject* FindObject(const std::string& name) const;

    template <typename T>
    T* FindComponent() const {
        for (const auto& root : _roots) {
            if (T* t = root->GetComponentInChildren<T>(true)) {
                return t;
            }
        }
        return nullptr;
    }

    // Per-scene systems.
    template <typename T, typename... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        _systems.push_back(std::move(system));
        return ref;
    }
    template <typename T>
    T* GetSystem() const {
        for (const auto& s : _systems) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                return t;
            }
        }
        return nullptr;
    }

    // Keeps `object` alive until the scene ends; released after every game object, newest first.
    void Keep(std::shared_ptr<void> object) { _kept.push_back(std::move(object)); }

    // Frame phases, called by the engine loop.
    void RunPendingStarts();
    void RunFixedUpdate(float dt);
    void RunSystems(float dt);
    void RunUpdate(float dt);
    void RunLateUpdate(float dt);
    void RunApplicationPause(bool isPaused);
    void RunApplicationQuit();
    void ProcessDestroyed();

    size_t ComponentCount() const;

  private:
    friend class GameObject;
    friend class Component;

    void Register(Component& component);
    void Unregister(Component& component);
    void WakeComponent(Component& component);
    void AddPendingStart(Component& component);
    void StartComponent(Component& component);
    // A live component went inactive: the per-hook lists drop it before their next walk.
    void MarkListsStale();
    void DestroyNow(GameObject& object);

    std::string _name;
    bool _isAwake = false;
    bool _isDrawn = true;
    bool _isTearingDown = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
    // Every component, in the order added (holes until the end of the frame's destruction).
    std::vector<Component*> _registry;
    uint64_t _nextOrder = 0;
    // Awake and enabled components still waiting for their Start, by order while a round runs.
    std::vector<Component*> _pendingStart;
    // Those that came to life during a round behind the one starting: they start in the next frame.
    std::vector<Component*> _nextRoundStarts;
    bool _isStarting = false;
    size_t _startCursor = 0;
    LiveComponentList _fixedUpdates{ComponentHooks::FIXED_UPDATE};
    LiveComponentList _updates{ComponentHooks::UPDATE};
    LiveComponentList _lateUpdates{ComponentHooks::LATE_UPDATE};
    std::vector<GameObject*> _destroyQueue;
    bool _hasRegistryHoles = false;
    std::vector<std::unique_ptr<SceneSystem>> _systems;
    std::vector<std::shared_ptr<void>> _kept;
};

}  // namespace engine
