#pragma once

#include <functional>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

namespace zrv_test {

// Records the collision and trigger hooks its object receives; `OnEnter` runs inside each hook.
class ContactRecorder : public engine::Component {
  public:
    ContactRecorder() {
        Collisions.reserve(16);
        Triggers.reserve(16);
    }
    void OnCollisionEnter(const engine::Collision& collision) override {
        Collisions.push_back(collision);
        if (OnEnter) {
            OnEnter();
        }
    }
    void OnTriggerEnter(engine::Collider& other) override {
        Triggers.push_back(&other);
        if (OnEnter) {
            OnEnter();
        }
    }

    std::vector<engine::Collision> Collisions;
    std::vector<engine::Collider*> Triggers;
    std::function<void()> OnEnter;
};

}  // namespace zrv_test
