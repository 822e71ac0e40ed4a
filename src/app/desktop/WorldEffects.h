#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/desktop/ParticleVertex.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class ParticleEffect;
class Scene;
}  // namespace engine

namespace zrv {
class TrackOutline;
}

namespace app {

// The particle effects of the racing world, simulated on the CPU and drawn as camera-facing quads: damage
// smoke in three stages, the tap and booster boosts' flames, collision sparks, the explosion of a destroyed
// vehicle (fire, smoke and debris, then smoke while it burns out), the shield of the durability booster and
// the sparkles over the finish line while the experience booster runs. An effect restarts when it is played
// again. Fixed pools: nothing is allocated while effects play.
class WorldEffects {
  public:
    // What the fragment shader draws for a particle.
    enum Shape : int { Puff = 0, Glow = 1, Spark = 2, Bubble = 3, ShieldIcon = 4, Chip = 5 };

    static constexpr size_t MAX_EMITTERS = 96;
    static constexpr size_t MAX_PARTICLES = 3072;

    // Finds the playing effects of the scene, moves the simulation on by `dt` (game seconds) and fills the
    // quads as a camera with axes `right` and `up` sees them.
    void Update(engine::Scene& scene, float dt, const engine::Vector3& right, const engine::Vector3& up);
    const std::vector<ParticleVertex>& Vertices() const { return _vertices; }
    size_t LiveParticles() const;

  private:
    enum class Kind : uint8_t {
        SmokeLight,
        SmokeMedium,
        SmokeHeavy,
        TapBoost,
        BoosterBoost,
        Collision,
        Explosion,
        Shield,
        FinishSparkles,
        Unknown
    };

    struct Emitter {
        const void* Source = nullptr;
        Kind EffectKind = Kind::Unknown;
        int PlayCount = -1;
        float Age = 0.0f;
        float Previous = 0.0f;
        bool IsStarted = false;
        bool IsSeen = false;
        bool IsUsed = false;
        engine::Vector3 Position;
        engine::Vector3 Forward;
        engine::Vector3 Velocity;
    };
    struct Particle {
        engine::Vector3 Position;
        engine::Vector3 Velocity;
        float Gravity = 0.0f;
        float Drag = 0.0f;
        float Age = 0.0f;
        float Life = 1.0f;
        float Size0 = 1.0f;
        float Size1 = 1.0f;
        uint32_t Color0 = 0;
        uint32_t Color1 = 0;
        Shape Look = Puff;
        bool IsAlive = false;
    };

    Emitter* Find(const void* source, Kind kind);
    void Track(const void* source, Kind kind, int playCount, const engine::GameObject& object);
    void Feed(Emitter& emitter, float dt);
    void Spawn(const Particle& particle);
    float Random();
    float Random(float low, float high) { return low + (high - low) * Random(); }
    engine::Vector3 RandomDirection();

    std::array<Emitter, MAX_EMITTERS> _emitters{};
    std::array<Particle, MAX_PARTICLES> _particles{};
    std::vector<engine::ParticleEffect*> _effects;
    std::vector<zrv::TrackOutline*> _tracks;
    std::vector<ParticleVertex> _vertices;
    size_t _nextParticle = 0;
    uint32_t _seed = 0x2545F491u;
};

}  // namespace app
