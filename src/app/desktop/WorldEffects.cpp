/*
 * Turns the scene's playing effects into camera-facing quads, once per call of Update. Update
 * marks the emitters whose source is still showing, lets those feed new particles, then ages and
 * moves the whole particle pool and writes six vertices for each quad. Emitters carry age,
 * position and speed from one call to the next. Particles keep no link to their emitter, so smoke
 * and sparks outlast the effect that made them. Both pools have a fixed size, and a request that
 * finds its pool full is dropped.
 */
#include "app/desktop/WorldEffects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/UiLayoutLoader.h"
#include "world/track/TrackOutline.h"

namespace app {
namespace {

using V = engine::Vector3;

// Where a track keeps the object it shows while the experience booster runs.
constexpr const char* FINISH_LINE_EFFECT = "FinishLine/FinishLineEffect";

// Red goes in the lowest byte and alpha in the highest, the layout Lerp and ScaleAlpha rely on.
// Channels are clamped before rounding, so a caller may pass slightly more than 1 without spilling
// into the next byte; 0.5 becomes lround(127.5) = 128.
uint32_t Rgba(float r, float g, float b, float a) {
    auto c = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
}

// Blends the four bytes one by one, alpha included. `t` has to lie in 0 to 1: beyond that a
// channel could leave 0 to 255 and damage its neighbours. Update keeps to this, because a particle
// whose age reaches its life is dead before its colour is worked out.
uint32_t Lerp(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float x = static_cast<float>((a >> shift) & 0xFF);
        const float y = static_cast<float>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(std::lround(x + (y - x) * t)) << shift;
    }
    return out;
}

// Replaces only the top byte, so an alpha of 200 with a factor of 0.5 becomes 100 and the colour
// stays as it was. The shader multiplies the colour by alpha itself.
uint32_t ScaleAlpha(uint32_t color, float factor) {
    const float a = static_cast<float>(color >> 24) * std::clamp(factor, 0.0f, 1.0f);
    return (color & 0x00FFFFFFu) | (static_cast<uint32_t>(std::lround(a)) << 24);
}

}  // namespace

// A xorshift generator. Its state must not be 0, which would give 0 for good; a non-zero seed
// can't reach it, as each step can be undone. The low 24 bits fit a float exactly, so the result
// runs from 0 up to, but not including, 1.
float WorldEffects::Random() {
    _seed ^= _seed << 13;
    _seed ^= _seed >> 17;
    _seed ^= _seed << 5;
    return static_cast<float>(_seed & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Picks points in a cube and keeps the first one inside the unit ball, which makes all directions
// equally likely; normalising any cube point would favour the corners. Points very near the centre
// are refused, as dividing by a tiny length is inaccurate. About half the tries succeed, so eight
// misses in a row are rare, and then straight up will do.
V WorldEffects::RandomDirection() {
    for (int i = 0; i < 8; ++i) {
        const V d(Random(-1, 1), Random(-1, 1), Random(-1, 1));
        const float m = d.SqrMagnitude();
        if (m > 0.01f && m <= 1.0f) {
            return d / std::sqrt(m);
        }
    }
    return V(0, 1, 0);
}

// Counts by walking the whole pool, as no running total is kept.
size_t WorldEffects::LiveParticles() const {
    return static_cast<size_t>(
        std::count_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.IsAlive; }));
}

// Finds the emitter of `source`, or claims a free one for it. The whole pool is searched before a
// free slot is taken, because the source's own emitter may lie behind a slot that was released
// earlier. `kind` only matters for a newly claimed slot. Returns null when the source is new and
// the pool is full.
WorldEffects::Emitter* WorldEffects::Find(const void* source, Kind kind) {
    Emitter* free = nullptr;
    for (Emitter& e : _emitters) {
        if (e.IsUsed && e.Source == source) {
            return &e;
        }
        if (!e.IsUsed && free == nullptr) {
            free = &e;
        }
    }
    if (free != nullptr) {
        *free = Emitter{};
        free->IsUsed = true;
        free->Source = source;
        free->EffectKind = kind;
    }
    return free;
}

// Called for each showing source in each Update, before Feed. It brings the emitter's place up to
// date and marks it as seen, which keeps it from being released later in the same Update.
void WorldEffects::Track(const void* source, Kind kind, int playCount, const engine::GameObject& object) {
    Emitter* e = Find(source, kind);
    if (e == nullptr) {
        return;
    }
    // A new count means the effect was played again: age returns to 0 and the next Feed counts as
    // the first, so bursts go off once more. A fresh emitter holds -1, so a count of 0 also gets
    // through here. Particles already in flight are left alone.
    if (e->PlayCount != playCount) {
        e->PlayCount = playCount;
        e->Age = 0.0f;
        e->Previous = 0.0f;
        e->IsStarted = false;
    }
    const engine::Transform& transform = object.GetTransform();
    const V position = transform.Position();
    // Velocity is the distance moved per update, not per second; Feed divides it by `dt`.
    // Averaging with the last value smooths jumps: at a steady 1 unit per update it goes 0.5,
    // 0.75, 0.875. It waits for a started emitter, since before that there is no earlier position
    // to compare with.
    if (e->IsStarted) {
        e->Velocity = e->Velocity * 0.5f + (position - e->Position) * 0.5f;
    }
    e->Position = position;
    e->Forward = transform.Forward();
    e->IsSeen = true;
}

// Searches for a dead slot from where the last search stopped, going round the pool at most once.
// Slots tend to be freed in the order they were filled, so the search is usually short. When all
// are alive the new particle is dropped and the old ones stay.
void WorldEffects::Spawn(const Particle& particle) {
    for (size_t tries = 0; tries < _particles.size(); ++tries) {
        Particle& slot = _particles[_nextParticle];
        _nextParticle = (_nextParticle + 1) % _particles.size();
        if (!slot.IsAlive) {
            slot = particle;
            slot.IsAlive = true;
            return;
        }
    }
}

void WorldEffects::Update(engine::Scene& scene, float dt, const V& right, const V& up) {
    static constexpr std::pair<const char*, Kind> KINDS[] = {
        {"smoke_light", Kind::SmokeLight},     {"smoke_medium", Kind::SmokeMedium},
        {"smoke_heavy", Kind::SmokeHeavy},     {"tap_boost", Kind::TapBoost},
        {"booster_boost", Kind::BoosterBoost}, {"collision", Kind::Collision},
        {"explosion", Kind::Explosion},        {"shield", Kind::Shield}};
    // Marks are cleared here and set again by Track; whatever is still unmarked after both
    // searches has stopped, been hidden or gone, and is released below.
    for (Emitter& e : _emitters) {
        e.IsSeen = false;
    }
    // The lists are emptied first because the results of all roots are gathered in one vector,
    // which keeps its capacity between frames.
    _effects.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_effects);
    }
    for (const engine::ParticleEffect* effect : _effects) {
        // Effects under a canvas belong to the user interface and are left out of the world.
        if (!effect->IsPlaying() ||
            effect->GetGameObject().GetComponentInParent<engine::Canvas>() != nullptr) {
            continue;
        }
        // The effect's name picks the kind. A name outside the table gets no emitter, so it shows
        // nothing here.
        for (const auto& [name, kind] : KINDS) {
            if (effect->EffectName() == name) {
                Track(effect, kind, effect->PlayCount(), effect->GetGameObject());
                break;
            }
        }
    }
    // The finish line sparkles while its effect object is shown (the experience booster).
    _tracks.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_tracks);
    }
    // The track's effect object itself serves as the source. Its play count is a constant 0, so
    // the sparkles start when the object appears and restart only after it has been hidden and its
    // emitter released.
    for (zrv::TrackOutline* track : _tracks) {
        if (engine::GameObject* effect =
                engine::UiLayoutLoader::Find(track->GetGameObject(), FINISH_LINE_EFFECT);
            effect != nullptr && effect->IsActiveInHierarchy()) {
            Track(effect, Kind::FinishSparkles, 0, *effect);
        }
    }
    for (Emitter& e : _emitters) {
        if (!e.IsUsed) {
            continue;
        }
        if (!e.IsSeen) {
            // Gone or hidden: its particles live out their lives.
            e = Emitter{};
            continue;
        }
        // Age moves on before Feed, which spawns for the time between the emitter's previous age
        // and this one.
        e.Age += dt;
        Feed(e, dt);
    }
    // Particles fed just above are moved in this same pass, so they start life one `dt` old.
    for (Particle& p : _particles) {
        if (!p.IsAlive) {
            continue;
        }
        p.Age += dt;
        if (p.Age >= p.Life) {
            p.IsAlive = false;
            continue;
        }
        // Drag takes away a share of the speed, then gravity is added. The floor of 0 keeps a long
        // frame from turning the particle round: a drag of 2 with a `dt` of 0.6 would otherwise
        // give a factor of -0.2.
        p.Velocity = p.Velocity * std::max(0.0f, 1.0f - p.Drag * dt) + V(0, p.Gravity * dt, 0);
        p.Position += p.Velocity * dt;
    }

    _vertices.clear();
    // Points away from the viewer and is needed to flatten the sparks' flight onto the picture.
    const V forward = V::Cross(right, up);
    // The axes are half-extents, so a size of 1 makes a quad 2 units wide. Corner coordinates run
    // from -1 to 1 for the shader to shape the particle, and its look travels as a float on each
    // vertex.
    auto quad = [&](const V& centre, const V& axisX, const V& axisY, uint32_t color, Shape look) {
        const V corners[4] = {centre - axisX - axisY, centre + axisX - axisY, centre + axisX + axisY,
                              centre - axisX + axisY};
        static constexpr float UV[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        static constexpr int ORDER[6] = {0, 1, 2, 0, 2, 3};
        for (const int k : ORDER) {
            _vertices.push_back(ParticleVertex{{corners[k].x, corners[k].y, corners[k].z},
                                               {UV[k][0], UV[k][1]},
                                               color,
                                               static_cast<float>(look)});
        }
    };
    for (const Emitter& e : _emitters) {
        // Shields come from the emitter directly, so they follow the car without lag and vanish at
        // once when the effect stops.
        if (e.IsUsed && e.EffectKind == Kind::Shield) {
            // A bubble round the car below the badge, and the badge bobbing over it.
            const float pulse = 0.5f + 0.5f * std::sin(e.Age * 5.0f);
            const float bubble = 2.9f + 0.1f * pulse;
            quad(e.Position - V(0, 1.9f, 0), right * bubble, up * bubble,
                 Rgba(0.35f, 0.75f, 1.0f, 0.55f + 0.2f * pulse), Bubble);
            quad(e.Position + V(0, 0.15f * std::sin(e.Age * 3.0f), 0), right * 0.75f, up * 0.75f,
                 Rgba(0.3f, 0.65f, 1.0f, 1.0f), ShieldIcon);
        }
    }
    for (const Particle& p : _particles) {
        if (!p.IsAlive) {
            continue;
        }
        // The share of life used up, from 0 to just under 1. Opacity rises to full in the first
        // eighth, holds, and falls from 0.6 onwards: at 0.8 it is (1 - 0.8) / 0.4 = 0.5. Even
        // looks whose end colour is opaque fade out this way.
        const float t = p.Age / p.Life;
        const float size = p.Size0 + (p.Size1 - p.Size0) * t;
        const float fadeIn = std::min(1.0f, t * 8.0f);
        const float fadeOut = t > 0.6f ? (1.0f - t) / 0.4f : 1.0f;
        const uint32_t color = ScaleAlpha(Lerp(p.Color0, p.Color1, t), fadeIn * fadeOut);
        V axisX = right * size;
        V axisY = up * size;
        // The part of the flight towards or away from the viewer is removed, so a spark coming
        // straight at the camera keeps the plain square. Otherwise speed stretches it: a size of
        // 0.12 at speed 10 gives half a length of 0.52 and half a width of 0.03.
        if (p.Look == Spark) {
            // A streak along the spark's flight as the camera sees it.
            V along = p.Velocity - forward * V::Dot(p.Velocity, forward);
            const float speed = along.Magnitude();
            if (speed > 0.01f) {
                along = along / speed;
                axisX = along * (size + speed * 0.04f);
                axisY = V::Cross(forward, along) * (size * 0.25f);
            }
        }
        quad(p.Position, axisX, axisY, color, p.Look);
    }
}

// Spawns what one emitter owes for the time since its last call. The old age and the first-call
// flag are copied before the emitter is updated, because everything below works from those copies.
// One Particle is filled again and again, so each use must set all fields that differ from the
// last.
void WorldEffects::Feed(Emitter& e, float dt) {
    const float from = e.Previous;
    const float to = e.Age;
    const bool isFirst = !e.IsStarted;
    e.Previous = to;
    e.IsStarted = true;
    // Counts how many multiples of 1/rate were passed between the two ages, which keeps the rate
    // steady at any frame rate. At 5 per second, going from 0.19 to 0.21 passes 0.2 and gives one.
    // The first call adds one, so an effect shows at once. With no time passed the count is 0.
    auto due = [&](float rate) {
        return static_cast<int>(std::floor(to * rate)) - static_cast<int>(std::floor(from * rate)) +
               (isFirst ? 1 : 0);
    };
    Particle p;
    // From distance per update to units per second. While time stands still the speed is taken as
    // zero rather than divided by 0.
    const V carVelocity = dt > 0.0f ? e.Velocity / dt : V();
    switch (e.EffectKind) {
        case Kind::SmokeLight:
        case Kind::SmokeMedium:
        case Kind::SmokeHeavy: {
            const int stage = e.EffectKind == Kind::SmokeLight    ? 0
                              : e.EffectKind == Kind::SmokeMedium ? 1
                                                                  : 2;
            // A higher stage smokes faster, darker, longer and larger: the heaviest sends 18 puffs
            // a second that live 2.2 to 2.6 seconds and grow from 0.9 to 3.4.
            const float rate = stage == 0 ? 5.0f : stage == 1 ? 10.0f : 18.0f;
            const float grey = stage == 0 ? 0.82f : stage == 1 ? 0.5f : 0.16f;
            for (int i = due(rate); i > 0; --i) {
                p.Position = e.Position + V(Random(-0.25f, 0.25f), 0.1f, Random(-0.25f, 0.25f));
                p.Velocity =
                    V(Random(-0.3f, 0.3f), 1.2f + Random(0, 0.8f), Random(-0.3f, 0.3f)) + carVelocity * 0.2f;
                p.Gravity = 0.3f;
                p.Drag = 0.6f;
                p.Age = 0.0f;
                p.Life = 1.3f + static_cast<float>(stage) * 0.45f + Random(0, 0.4f);
                p.Size0 = 0.5f + static_cast<float>(stage) * 0.2f;
                p.Size1 = 1.6f + static_cast<float>(stage) * 0.9f;
                p.Color0 = Rgba(grey, grey, grey, 0.5f + static_cast<float>(stage) * 0.15f);
                p.Color1 = Rgba(grey * 1.1f, grey * 1.1f, grey * 1.1f, 0.0f);
                p.Look = Puff;
                Spawn(p);
            }
            // Only the heaviest stage also burns: small short-lived glows at the foot of the
            // smoke, counted separately at 8 a second.
            if (stage == 2) {
                for (int i = due(8.0f); i > 0; --i) {
                    p.Position = e.Position + V(Random(-0.3f, 0.3f), 0.1f, Random(-0.3f, 0.3f));
                    p.Velocity = V(Random(-0.4f, 0.4f), 1.5f, Random(-0.4f, 0.4f));
                    p.Gravity = 0.0f;
                    p.Drag = 1.0f;
                    p.Life = 0.45f;
                    p.Size0 = 0.45f;
                    p.Size1 = 0.15f;
                    p.Color0 = Rgba(1.0f, 0.55f, 0.12f, 0.9f);
                    p.Color1 = Rgba(1.0f, 0.2f, 0.05f, 0.0f);
                    p.Look = Glow;
                    Spawn(p);
                }
            }
            break;
        }
        case Kind::TapBoost:
        case Kind::BoosterBoost: {
            const bool isTap = e.EffectKind == Kind::TapBoost;
            // Each step due spawns a pair, one 0.4 to either side of the emitter, so 90 particles
            // a second. They keep 70 percent of the car's speed and are thrown backwards, which
            // draws the flame out behind it.
            for (int i = due(45.0f); i > 0; --i) {
                for (const float side : {-0.4f, 0.4f}) {
                    const V sideways = V::Cross(V(0, 1, 0), e.Forward) * side;
                    p.Position = e.Position + sideways;
                    p.Velocity = carVelocity * 0.7f - e.Forward * (5.0f + Random(0, 3.0f)) +
                                 V(Random(-0.5f, 0.5f), Random(0, 0.6f), Random(-0.5f, 0.5f));
                    p.Gravity = 0.0f;
                    p.Drag = 2.0f;
                    p.Life = 0.32f + Random(0, 0.12f);
                    p.Size0 = 0.55f;
                    p.Size1 = 0.1f;
                    p.Color0 = isTap ? Rgba(0.55f, 0.8f, 1.0f, 1.0f) : Rgba(1.0f, 0.75f, 0.2f, 1.0f);
                    p.Color1 = isTap ? Rgba(0.2f, 0.35f, 1.0f, 0.0f) : Rgba(1.0f, 0.25f, 0.05f, 0.0f);
                    p.Look = Glow;
                    Spawn(p);
                }
            }
            break;
        }
        case Kind::Collision:
            // A burst: one short flash and 22 sparks in the first call, then nothing until the
            // play count changes.
            if (isFirst) {
                p.Position = e.Position;
                p.Velocity = carVelocity * 0.5f;
                p.Gravity = 0.0f;
                p.Drag = 0.0f;
                p.Life = 0.15f;
                p.Size0 = 1.6f;
                p.Size1 = 2.4f;
                p.Color0 = Rgba(1.0f, 0.95f, 0.8f, 1.0f);
                p.Color1 = Rgba(1.0f, 0.8f, 0.4f, 0.0f);
                p.Look = Glow;
                Spawn(p);
                for (int i = 0; i < 22; ++i) {
                    V d = RandomDirection();
                    // Lifts the direction's height into 0.2 to 1, so no spark starts downwards
                    // into the road; gravity brings them back.
                    d.y = std::fabs(d.y) * 0.8f + 0.2f;
                    p.Position = e.Position;
                    p.Velocity = carVelocity * 0.5f + d * Random(4.0f, 10.0f);
                    p.Gravity = -14.0f;
                    p.Drag = 0.5f;
                    p.Life = Random(0.35f, 0.7f);
                    p.Size0 = 0.12f;
                    p.Size1 = 0.06f;
                    p.Color0 = Rgba(1.0f, 0.95f, 0.6f, 1.0f);
                    p.Color1 = Rgba(1.0f, 0.45f, 0.1f, 0.0f);
                    p.Look = Spark;
                    Spawn(p);
                }
            }
            break;
        case Kind::Explosion:
            // The burst takes 55 particles in one call: a flash, 36 fireballs and 18 bits of
            // debris.
            if (isFirst) {
                p.Position = e.Position;
                p.Velocity = V();
                p.Gravity = 0.0f;
                p.Drag = 0.0f;
                p.Life = 0.25f;
                p.Size0 = 3.0f;
                p.Size1 = 6.0f;
                p.Color0 = Rgba(1.0f, 0.9f, 0.6f, 1.0f);
                p.Color1 = Rgba(1.0f, 0.5f, 0.1f, 0.0f);
                p.Look = Glow;
                Spawn(p);
                for (int i = 0; i < 36; ++i) {
                    V d = RandomDirection();
                    // Mirrored upwards, the fireballs form a half dome over the ground. Strong
                    // drag stops them soon after they spread.
                    d.y = std::fabs(d.y);
                    p.Position = e.Position + d * 0.4f;
                    p.Velocity = d * Random(2.0f, 7.0f);
                    p.Gravity = 1.0f;
                    p.Drag = 2.2f;
                    p.Life = Random(0.6f, 1.1f);
                    p.Size0 = Random(1.0f, 1.6f);
                    p.Size1 = Random(2.4f, 3.6f);
                    p.Color0 = Rgba(1.0f, 0.75f, 0.25f, 1.0f);
                    p.Color1 = Rgba(0.8f, 0.15f, 0.05f, 0.0f);
                    p.Look = Glow;
                    Spawn(p);
                }
                for (int i = 0; i < 18; ++i) {
                    V d = RandomDirection();
                    // The extra height throws the debris up steeply before the heavy gravity pulls
                    // it down. Its size stays the same throughout, unlike the fire's.
                    d.y = std::fabs(d.y) + 0.5f;
                    p.Position = e.Position;
                    p.Velocity = d * Random(5.0f, 10.0f);
                    p.Gravity = -16.0f;
                    p.Drag = 0.2f;
                    p.Life = Random(0.9f, 1.5f);
                    p.Size0 = Random(0.15f, 0.3f);
                    p.Size1 = p.Size0;
                    p.Color0 = Rgba(0.15f, 0.13f, 0.12f, 1.0f);
                    p.Color1 = Rgba(0.1f, 0.1f, 0.1f, 1.0f);
                    p.Look = Chip;
                    Spawn(p);
                }
            }
            // The wreck smokes until it is taken away.
            for (int i = due(7.0f); i > 0; --i) {
                p.Position = e.Position + V(Random(-0.5f, 0.5f), 0.0f, Random(-0.5f, 0.5f));
                p.Velocity = V(Random(-0.3f, 0.3f), 2.0f + Random(0, 1.0f), Random(-0.3f, 0.3f));
                p.Gravity = 0.2f;
                p.Drag = 0.5f;
                p.Life = 2.4f;
                p.Size0 = 1.2f;
                p.Size1 = 4.5f;
                p.Color0 = Rgba(0.12f, 0.11f, 0.1f, 0.7f);
                p.Color1 = Rgba(0.3f, 0.3f, 0.3f, 0.0f);
                p.Look = Puff;
                Spawn(p);
            }
            break;
        case Kind::Shield:
            // Drawn afresh every frame from the emitter (see Update), never as particles.
            break;
        case Kind::FinishSparkles:
            // Spread over a strip 14 units across the track and 1 unit along it, rising slowly, in
            // one of two colours picked with equal chance.
            for (int i = due(30.0f); i > 0; --i) {
                p.Position = e.Position + e.Forward * Random(-0.5f, 0.5f) +
                             V::Cross(V(0, 1, 0), e.Forward) * Random(-7.0f, 7.0f);
                p.Velocity = V(0, Random(1.5f, 3.0f), 0);
                p.Gravity = 0.0f;
                p.Drag = 0.3f;
                p.Life = Random(0.8f, 1.4f);
                p.Size0 = 0.35f;
                p.Size1 = 0.05f;
                p.Color0 = Random() < 0.5f ? Rgba(0.85f, 0.5f, 1.0f, 1.0f) : Rgba(1.0f, 0.85f, 0.3f, 1.0f);
                p.Color1 = Rgba(1.0f, 1.0f, 1.0f, 0.0f);
                p.Look = Glow;
                Spawn(p);
            }
            break;
        case Kind::Unknown:
            break;
    }
}

}  // namespace app
