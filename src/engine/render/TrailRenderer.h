#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {

// A trail the front end draws behind its object while the component is enabled and active. Clear()
// erases what was drawn so far: the front end drops its recorded points when ClearCount changes.
class TrailRenderer : public Component {
  public:
    [[nodiscard]] bool IsEmitting() const { return IsActiveAndEnabled(); }
    void Clear() { ++_clearCount; }
    uint32_t ClearCount() const { return _clearCount; }

  private:
    uint32_t _clearCount = 0;
};

}  // namespace engine
