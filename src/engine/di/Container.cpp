/*
 * Resolves services by type through a map of getter functions and creates single services on first
 * use, so that what a service needs is finished before the service itself. A type must be bound
 * before something asks for it. Injection walks object trees and lets components fetch their
 * dependencies, while Initialize creates the remaining services and starts them in rank order. The
 * recorded creation order drives teardown, and a process-wide registry leads from a scene to its
 * container.
 */
#include "engine/di/Container.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace engine {
namespace {

std::string TypeName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    // The demangled text comes from malloc and has been copied into `name`, so it is freed here;
    // free accepts the null of a failed call.
    std::free(demangled);
    return name;
}

// Goes depth first: an object's own components are injected before those of its children.
void InjectTree(Container& container, GameObject& object) {
    // By index: an injection may add components or children.
    for (size_t i = 0; i < object.Components().size(); ++i) {
        object.Components()[i]->InjectDependencies(container);
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        InjectTree(container, *object.Child(i));
    }
}

}  // namespace

namespace {

// The container of each live scene, for tools and tests that reach a running scene from outside.
std::unordered_map<const Scene*, Container*>& Registry() {
    static std::unordered_map<const Scene*, Container*> registry;
    return registry;
}

}  // namespace

Container::Container(Scene& scene) : _scene(scene) {
    // The container binds itself, so a service or component can ask for Container& like any other
    // dependency.
    BindInstance<Container>(*this);
    Registry()[&scene] = this;
}

Container* Container::Of(const Scene& scene) {
    const auto found = Registry().find(&scene);
    return found != Registry().end() ? found->second : nullptr;
}

Container::~Container() {
    // A later container for the same scene may have taken over the entry, so it is erased only
    // while it still points here.
    if (auto found = Registry().find(&_scene); found != Registry().end() && found->second == this) {
        Registry().erase(found);
    }
    // Services go in reverse order of creation: a later one may use an earlier one while it shuts down.
    for (size_t i = _creationOrder.size(); i-- > 0;) {
        _singles[_creationOrder[i]]->Instance.reset();
    }
}

Container& Container::CreateFor(Scene& scene) {
    auto container = std::make_shared<Container>(scene);
    // The reference is taken before the pointer is moved into the scene, which keeps the container
    // from then on.
    Container& ref = *container;
    scene.Keep(std::move(container));
    return ref;
}

void Container::AddBinding(std::type_index type, std::function<void*()> get) {
    const bool inserted = _bindings.try_emplace(type, std::move(get)).second;
    if (inserted) {
        _bindingOrder.push_back(type);
    } else {
        Log::Error("Container: {} is bound twice; the first binding stays.", TypeName(type));
        assert(false && "type bound twice");
    }
}

void* Container::Find(std::type_index type) {
    const auto it = _bindings.find(type);
    return it == _bindings.end() ? nullptr : it->second();
}

void* Container::ResolveSingle(size_t index) {
    Single& single = *_singles[index];
    if (!single.Instance) {
        // Coming back to a service whose own Create is still running means a cycle, such as A
        // needing B and B needing A; going on would recurse without end.
        if (single.IsCreating) {
            Log::Error("Container: dependency cycle while creating {}.", TypeName(single.Type));
            assert(false && "dependency cycle");
            std::abort();
        }
        single.IsCreating = true;
        single.Create(single);
        single.IsCreating = false;
        // Added only after Create returns, so dependencies made on the way come first: if A needs
        // B, the order is B, A, and the destructor releases A before B.
        _creationOrder.push_back(index);
    }
    return single.Instance.get();
}

void Container::FailMissing(std::type_index type) {
    Log::Error("Container: nothing is bound for {}.", TypeName(type));
    assert(false && "missing binding");
    std::abort();
}

void Container::InjectGameObject(GameObject& object) {
    InjectTree(*this, object);
}

void Container::InjectScene() {
    for (size_t i = 0; i < _scene.Roots().size(); ++i) {
        InjectTree(*this, *_scene.Roots()[i]);
    }
}

GameObject& Container::InstantiateTemplate(const Template& tmpl, GameObject* parent, bool active) {
    return _scene.Instantiate(
        tmpl, parent, [this](GameObject& root) { InjectGameObject(root); }, active);
}

void Container::Initialize() {
    assert(!_isInitialized && "container initialised twice");
    if (_isInitialized) {
        return;
    }
    _isInitialized = true;
    // All services are created before the first Initialize call, so that call can rely on the
    // others existing. The size is read again on each pass, which also covers services bound while
    // another is being created.
    for (size_t i = 0; i < _singles.size(); ++i) {
        ResolveSingle(i);
    }
    std::vector<Single*> ordered;
    for (const auto& single : _singles) {
        if (single->Initializable != nullptr) {
            ordered.push_back(single.get());
        }
    }
    // Stable: equal ranks and the unranked keep binding order.
    std::stable_sort(ordered.begin(), ordered.end(), [this](const Single* a, const Single* b) {
        const auto ra = _executionOrders.find(a->Type);
        const auto rb = _executionOrders.find(b->Type);
        const bool hasA = ra != _executionOrders.end();
        const bool hasB = rb != _executionOrders.end();
        // Exactly one of the two has a rank, and that one goes first. Ranks 5, none, -1, none in
        // binding order thus end up as -1, 5 and then the two unranked ones.
        if (hasA != hasB) {
            return hasA;
        }
        return hasA && ra->second < rb->second;
    });
    for (Single* single : ordered) {
        _initializationOrder.push_back(single->Type);
        single->Initializable->Initialize();
    }
}

}  // namespace engine
