#pragma once

#include <imgui.h>

#include <array>
#include <cstdint>

namespace engine {
class ParticleEffect;
}

namespace app {

// The particle effects of the screen canvases, drawn in their widget's rect while they play: coins (money
// received, the reward booster), confetti (level-up window), fireworks (level-up effect), push (a pressed
// upgrade), shine (an upgrade that can be bought), sparkles (the experience booster, the investment
// button) and stars (a new star on the track). Each effect restarts when it is played again. Fixed pools:
// nothing is allocated while effects play.
class UiEffectsView {
  public:
    static constexpr size_t MAX_EMITTERS = 48;
    static constexpr size_t MAX_PARTICLES = 1536;

    // Moves every particle on by `dt` seconds of game time and forgets effects no longer drawn.
    void Update(float dt);
    // Draws (and feeds) `effect` over the rect (window pixels, y down). `scale` is pixels per canvas unit.
    void Draw(ImDrawList& drawList, const engine::ParticleEffect& effect, const ImVec2& min,
              const ImVec2& max, float alpha, float scale);

    // Particles alive now (tests).
    size_t LiveParticles() const;

  private:
    enum class Shape : uint8_t { Coin, Paper, Spark, Star, Dot };
    enum class Kind : uint8_t { Coins, Confetti, Fireworks, Push, Shine, Sparkles, Stars, Unknown };

    struct Emitter {
        const engine::ParticleEffect* Effect = nullptr;
        Kind EffectKind = Kind::Unknown;
        int PlayCount = -1;
        float Age = 0.0f;
        float Previous = 0.0f;  // the age at the last feed
        uint64_t LastFrame = 0;
        bool IsStarted = false;
        bool IsUsed = false;
    };
    struct Particle {
        float X = 0.0f;  // pixels from the rect's top-left corner
        float Y = 0.0f;
        float VelocityX = 0.0f;
        float VelocityY = 0.0f;
        float Gravity = 0.0f;
        float Age = 0.0f;
        float Life = 0.0f;
        float Size = 0.0f;
        float Angle = 0.0f;
        float Spin = 0.0f;
        ImU32 Color = 0;
        Shape Form = Shape::Dot;
        uint8_t Emitter = 0;
        bool IsAlive = false;
    };

    Emitter* Find(const engine::ParticleEffect& effect);
    void Feed(Emitter& emitter, uint8_t index, float width, float height, float scale);
    void Spawn(const Particle& particle);
    float Random();
    float Random(float low, float high) { return low + (high - low) * Random(); }

    std::array<Emitter, MAX_EMITTERS> _emitters{};
    std::array<Particle, MAX_PARTICLES> _particles{};
    size_t _nextParticle = 0;
    uint64_t _frame = 1;
    uint32_t _seed = 0x9E3779B9u;
};

}  // namespace app
