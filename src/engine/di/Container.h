#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/di/IInitializable.h"

namespace engine {

class GameObject;
class Scene;
struct Template;

// A class that states its needs in its constructor declares them as `using Dependencies =
// std::tuple<A&, B&, C*>;` (a reference: required; a pointer: optional, null when unbound). A class may
// also (or instead) have one `Construct(A&, B*, ...)` member function, which the container calls after
// construction. Components opt in by overriding Component::InjectDependencies with
// `container.Call(this, &MyComponent::Construct);`.
template <typename T>
concept HasDeclaredDependencies = requires {
    typename T::Dependencies;
};
template <typename T>
concept HasConstructMethod = requires {
    &T::Construct;
};

// The scene's dependency-injection container. Binds scene instances and container-made single services
// (under their own type and any interfaces), resolves them, creates objects and template copies with
// their dependencies filled in, and initialises IInitializable services once in execution order: types
// with an order first, ascending; then the rest in binding order. A missing binding or a dependency
// cycle is a programmer error: a log line naming the type, then an assert (abort in release builds).
// Kept alive by its scene (Scene::Keep). Main thread only.
class Container {
  public:
    explicit Container(Scene& scene);
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // A container owned by `scene` (kept until the scene ends).
    static Container& CreateFor(Scene& scene);
    // The container made for `scene`, or null (tools and tests reaching a running scene).
    static Container* Of(const Scene& scene);

    Scene& GetScene() const { return _scene; }

    // Binds an object the scene owns under T and each of Interfaces.
    template <typename T, typename... Interfaces>
    void BindInstance(T& instance) {
        T* pointer = &instance;
        AddBinding(typeid(T), [pointer] { return static_cast<void*>(pointer); });
        (BindInterface<T, Interfaces>([pointer] { return pointer; }), ...);
    }

    // Binds a service the container creates on first use (or at Initialize), one instance for T and
    // each of Interfaces. Its constructor gets T::Dependencies; then T::Construct runs if it has one.
    template <typename T, typename... Interfaces>
    void BindSingle() {
        static_assert(!std::is_abstract_v<T>, "a single service must be a concrete class");
        BindSingleFrom<T, Interfaces...>([](Container& container) { return container.Instantiate<T>(); });
    }

    // Like BindSingle, but `make` builds the instance (services that need settings as well as
    // dependencies: pools).
    template <typename T, typename... Interfaces>
    void BindSingleFrom(std::function<std::unique_ptr<T>(Container&)> make) {
        const size_t index = _singles.size();
        auto single = std::make_unique<Single>();
        single->Type = typeid(T);
        single->Create = [this, make = std::move(make)](Single& s) {
            std::unique_ptr<T> made = make(*this);
            T* raw = made.get();
            if constexpr (std::is_base_of_v<IInitializable, T>) {
                s.Initializable = raw;
            }
            s.Instance = std::shared_ptr<void>(made.release(), [](void* p) { delete static_cast<T*>(p); });
        };
        _singles.push_back(std::move(single));
        AddBinding(typeid(T), [this, index] { return ResolveSingle(index); });
        (BindInterface<T, Interfaces>([this, index] { return static_cast<T*>(ResolveSingle(index)); }), ...);
    }

    // Initialisation rank of T (lower first). Types without one come after every type with one.
    template <typename T>
    void BindExecutionOrder(int order) {
        _executionOrders[typeid(T)] = order;
    }

    template <typename T>
    T& Resolve() {
        void* found = Find(typeid(T));
        if (found == nullptr) {
            FailMissing(typeid(T));
        }
        return *static_cast<T*>(found);
    }
    // Null when T is not bound.
    template <typename T>
    T* TryResolve() {
        return static_cast<T*>(Find(typeid(T)));
    }
    template <typename T>
    [[nodiscard]] bool HasBinding() const {
        return _bindings.contains(typeid(T));
    }

    // A new T with its dependencies filled in; the caller owns it.
    template <typename T>
    std::unique_ptr<T> Instantiate() {
        std::unique_ptr<T> made;
        if constexpr (HasDeclaredDependencies<T>) {
            made = MakeWith<T>(std::type_identity<typename T::Dependencies>{});
        } else {
            static_assert(std::is_default_constructible_v<T>,
                          "declare the constructor's needs as `using Dependencies = std::tuple<...>`");
            made = std::make_unique<T>();
        }
        Inject(*made);
        return made;
    }

    // Calls object.Construct with its dependencies if the class has such a member.
    template <typename T>
    void Inject(T& object) {
        if constexpr (HasConstructMethod<T>) {
            Call(&object, &T::Construct);
        }
    }

    // Calls a member function with every parameter resolved (A& required, A* optional).
    template <typename Object, typename Class, typename R, typename... Args>
    R Call(Object* object, R (Class::*method)(Args...)) {
        static_assert(std::is_base_of_v<Class, Object>);
        std::tuple<Args...> args{Supply<Args>()...};  // braces: resolved left to right
        return std::apply(
            [&](auto&&... a) -> R { return (object->*method)(std::forward<decltype(a)>(a)...); },
            std::move(args));
    }

    template <typename Object, typename Class, typename R, typename... Args>
    R Call(const Object* object, R (Class::*method)(Args...) const) {
        static_assert(std::is_base_of_v<Class, Object>);
        std::tuple<Args...> args{Supply<Args>()...};
        return std::apply(
            [&](auto&&... a) -> R { return (object->*method)(std::forward<decltype(a)>(a)...); },
            std::move(args));
    }

    // Calls InjectDependencies on every component of `object` and its descendants (inactive ones too).
    void InjectGameObject(GameObject& object);
    // Injects every object of the scene (composition, before the scene awakens).
    void InjectScene();
    // A copy of `tmpl` under `parent` whose components get their dependencies before any of them wakes.
    GameObject& InstantiateTemplate(const Template& tmpl, GameObject* parent = nullptr, bool active = true);

    // Creates every single service not made yet (binding order), then calls Initialize on the
    // initialisable ones in execution order. Once per container.
    void Initialize();
    [[nodiscard]] bool IsInitialized() const { return _isInitialized; }

    // What the composition did, for start-up checks: every bound type (interfaces included) in the order
    // of binding, and the initialisable services in the order they were initialised.
    const std::vector<std::type_index>& BindingOrder() const { return _bindingOrder; }
    const std::vector<std::type_index>& InitializationOrder() const { return _initializationOrder; }

  private:
    struct Single {
        std::type_index Type = typeid(void);
        std::function<void(Single&)> Create;
        std::shared_ptr<void> Instance;
        IInitializable* Initializable = nullptr;
        bool IsCreating = false;
    };

    template <typename T, typename Interface>
    void BindInterface(std::function<T*()> get) {
        static_assert(std::is_base_of_v<Interface, T>, "a type is bound only under interfaces it implements");
        AddBinding(typeid(Interface),
                   [get = std::move(get)] { return static_cast<void*>(static_cast<Interface*>(get())); });
    }

    template <typename T, typename... Args>
    std::unique_ptr<T> MakeWith(std::type_identity<std::tuple<Args...>>) {
        std::tuple<Args...> args{Supply<Args>()...};
        return std::apply([](auto&&... a) { return std::make_unique<T>(std::forward<decltype(a)>(a)...); },
                          std::move(args));
    }

    template <typename Arg>
    Arg Supply() {
        if constexpr (std::is_pointer_v<Arg>) {
            return TryResolve<std::remove_cv_t<std::remove_pointer_t<Arg>>>();
        } else {
            static_assert(std::is_lvalue_reference_v<Arg>, "dependencies are taken by reference or pointer");
            return Resolve<std::remove_cvref_t<Arg>>();
        }
    }

    void AddBinding(std::type_index type, std::function<void*()> get);
    void* Find(std::type_index type);
    void* ResolveSingle(size_t index);
    [[noreturn]] static void FailMissing(std::type_index type);

    Scene& _scene;
    std::unordered_map<std::type_index, std::function<void*()>> _bindings;
    std::unordered_map<std::type_index, int> _executionOrders;
    std::vector<std::unique_ptr<Single>> _singles;  // binding order; stable while one is being made
    std::vector<size_t> _creationOrder;             // indices into _singles, in the order they were made
    std::vector<std::type_index> _bindingOrder;
    std::vector<std::type_index> _initializationOrder;
    bool _isInitialized = false;
};

}  // namespace engine
