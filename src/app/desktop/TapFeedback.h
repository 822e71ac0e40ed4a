#pragma once

#include <imgui.h>

#include <array>

namespace app {

// A ring that swells and fades where a click or tap lands, so the player sees the touch was taken.
class TapFeedback {
  public:
    static constexpr float SECONDS = 0.4f;

    void Add(const ImVec2& position, float scale);
    // Ages the rings by `dt` wall seconds and draws the live ones.
    void Draw(ImDrawList& drawList, float dt);

  private:
    struct Ring {
        ImVec2 Position;
        float Age = SECONDS;
        float Scale = 1.0f;
    };
    std::array<Ring, 8> _rings{};
    size_t _next = 0;
};

}  // namespace app
