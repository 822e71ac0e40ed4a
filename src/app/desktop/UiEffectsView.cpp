/*
 * Simulates and paints short-lived particles for UI effects, using one emitter slot per playing
 * effect and one particle pool shared by them all. Update runs once a frame before the Draw calls:
 * it ages the emitters, moves the particles and frees slots that have not been drawn lately. Draw
 * finds or claims the effect's slot, has Feed spawn what fell due since the last feed, then paints
 * the slot's particles. Particles carry their slot's index and an offset from the rect's corner,
 * so they follow a widget that moves. The frame counter links the two halves: Draw stamps it and
 * Update compares it.
 */
#include "app/desktop/UiEffectsView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/ParticleEffect.h"

namespace app {
namespace {

constexpr float PI = 3.14159265f;

// Takes the colour as 0xRRGGBB: 0xFFC107 gives red 255, green 193, blue 7. Alpha is clamped first
// and then truncated, so 0.5 becomes 127.
ImU32 Rgba(int hex, float alpha) {
    const auto a = static_cast<int>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    return IM_COL32((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF, a);
}

// Scales the alpha the colour already has instead of replacing it: 200 with a factor of 0.5 gives
// 100. The colour bits stay as they are.
ImU32 WithAlpha(ImU32 color, float alpha) {
    const auto a = static_cast<unsigned>(static_cast<float>((color >> IM_COL32_A_SHIFT) & 0xFF) *
                                         std::clamp(alpha, 0.0f, 1.0f));
    return (color & ~IM_COL32_A_MASK) | (a << IM_COL32_A_SHIFT);
}

// Ten rim points 36 degrees apart alternate between the outer and inner radius. The quarter turn
// taken off the angle makes the first tip point up at angle 0, because y grows downwards.
void StarShape(ImDrawList& drawList, const ImVec2& centre, float outer, float inner, float angle,
               ImU32 color) {
    ImVec2 points[10];
    for (int i = 0; i < 10; ++i) {
        const float radius = i % 2 == 0 ? outer : inner;
        const float a = angle - PI * 0.5f + static_cast<float>(i) * PI / 5.0f;
        points[i] = ImVec2(centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius);
    }
    // A star is not convex, so it is filled as a fan of triangles from its centre. The modulo
    // joins the last point back to the first.
    for (int i = 0; i < 10; ++i) {
        drawList.AddTriangleFilled(centre, points[i], points[(i + 1) % 10], color);
    }
}

constexpr int CONFETTI_COLORS[] = {0xFF5252, 0xFFD740, 0x69F0AE, 0x40C4FF, 0xE040FB, 0xFF6E40, 0xFFFFFF};
constexpr int FIREWORK_COLORS[] = {0xFF5252, 0xFFD740, 0x69F0AE, 0x40C4FF, 0xE040FB, 0xFFAB40};

}  // namespace

// A xorshift generator: its state must not be zero, or it would stay zero for good. The low 24
// bits fit a float exactly, so the result runs from 0 up to but not including 1, which the colour
// picks in Feed rely on.
float UiEffectsView::Random() {
    _seed ^= _seed << 13;
    _seed ^= _seed >> 17;
    _seed ^= _seed << 5;
    return static_cast<float>(_seed & 0xFFFFFF) / static_cast<float>(0x1000000);
}

size_t UiEffectsView::LiveParticles() const {
    return static_cast<size_t>(
        std::count_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.IsAlive; }));
}

void UiEffectsView::Update(float dt) {
    ++_frame;
    for (size_t i = 0; i < _emitters.size(); ++i) {
        Emitter& emitter = _emitters[i];
        if (!emitter.IsUsed) {
            continue;
        }
        // An effect that was not drawn last frame is gone (closed, hidden): its particles go with it.
        if (emitter.LastFrame + 2 < _frame) {
            // A slot last drawn in frame 10 is kept in frames 11 and 12 and released in frame 13.
            // Its particles have to die with it: they know their owner by slot index alone, and
            // the next effect to claim the slot would otherwise draw them as its own.
            emitter = Emitter{};
            for (Particle& particle : _particles) {
                if (particle.IsAlive && particle.Emitter == i) {
                    particle.IsAlive = false;
                }
            }
            continue;
        }
        // Previous is left behind here on purpose: the gap between it and Age is the stretch of
        // time the next Feed has to fill.
        emitter.Age += dt;
    }
    for (Particle& p : _particles) {
        if (!p.IsAlive) {
            continue;
        }
        p.Age += dt;
        // Expiry is tested before moving, so a particle that survives has Age below Life. Draw
        // depends on that when it turns Age / Life into a fade.
        if (p.Age >= p.Life) {
            p.IsAlive = false;
            continue;
        }
        // Velocity takes up gravity before the position uses it, so the order of these lines
        // affects the path. Positive gravity pulls down the screen.
        p.VelocityY += p.Gravity * dt;
        p.X += p.VelocityX * dt;
        p.Y += p.VelocityY * dt;
        p.Angle += p.Spin * dt;
    }
}

// Effects are told apart by address. Returns the slot the effect already holds, else claims the
// first free one, else null when all slots are taken; the caller then draws nothing and tries
// again on its next call.
UiEffectsView::Emitter* UiEffectsView::Find(const engine::ParticleEffect& effect) {
    Emitter* free = nullptr;
    for (Emitter& emitter : _emitters) {
        if (emitter.IsUsed && emitter.Effect == &effect) {
            return &emitter;
        }
        // The search goes on after a free slot is found, because the effect may hold a slot
        // further along; stopping here could give it two.
        if (!emitter.IsUsed && free == nullptr) {
            free = &emitter;
        }
    }
    if (free == nullptr) {
        return nullptr;
    }
    static constexpr std::pair<const char*, Kind> KINDS[] = {
        {"coins", Kind::Coins}, {"confetti", Kind::Confetti}, {"fireworks", Kind::Fireworks},
        {"push", Kind::Push},   {"shine", Kind::Shine},       {"sparkles", Kind::Sparkles},
        {"stars", Kind::Stars}};
    *free = Emitter{};
    // The freshly reset slot keeps PlayCount at -1, which tells Draw that this is a first play and
    // not a replay.
    free->IsUsed = true;
    free->Effect = &effect;
    // The name is matched once, when the slot is claimed, and the kind then stays for as long as
    // the slot is held. A name not in the table leaves Unknown, which spawns nothing.
    for (const auto& [name, kind] : KINDS) {
        if (effect.EffectName() == name) {
            free->EffectKind = kind;
        }
    }
    return free;
}

// Searches the pool as a ring from where the last search stopped, so dead slots are usually found
// quickly. Living particles are not overwritten: when a whole lap finds no dead slot, the new
// particle is dropped.
void UiEffectsView::Spawn(const Particle& particle) {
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

// Turns the time between the last feed and now into new particles. Both ends are copied before
// Previous moves up to Age, so no stretch of time is fed twice.
void UiEffectsView::Feed(Emitter& emitter, uint8_t index, float width, float height, float scale) {
    const float from = emitter.Previous;
    const float to = emitter.Age;
    const bool isFirst = !emitter.IsStarted;
    emitter.Previous = to;
    emitter.IsStarted = true;
    // Particles due between the last feed and now, `rate` a second from `start` to `end` seconds.
    auto due = [&](float rate, float start, float end) {
        // Flooring both ends carries fractions over from frame to frame, so the rate holds at any
        // frame length: at 5 a second, going from 0.38 s to 0.41 s gives floor(2.05) - floor(1.9)
        // = 1. Once both ends are past `end` they clamp to the same value and give 0. The first
        // feed adds one so that something shows at once.
        const float a = std::clamp(from, start, end);
        const float b = std::clamp(to, start, end);
        return static_cast<int>(std::floor(b * rate)) - static_cast<int>(std::floor(a * rate)) +
               (isFirst ? 1 : 0);
    };
    // A burst at `at` seconds fires once: in the first feed for 0, else in the feed that passes it.
    auto crosses = [&](float at) { return at == 0.0f ? isFirst : from < at && to >= at; };
    // One particle serves as the template for the whole feed and Spawn copies it. Fields that a
    // case leaves alone, such as Angle and Spin for fireworks, keep their zero defaults, and Age
    // stays 0.
    Particle p;
    p.Emitter = index;
    switch (emitter.EffectKind) {
        case Kind::Coins: {
            // Dividing by scale gives canvas units, so the choice does not depend on the window's
            // size: 1200 pixels at scale 2 are 600 units and count as big.
            const bool isBig = width / scale > 500.0f;
            if (isBig) {
                for (const float at : {0.0f, 0.35f, 0.7f}) {
                    if (!crosses(at)) {
                        continue;
                    }
                    for (int i = 0; i < 26; ++i) {
                        // With y down, negative angles point up: this is a fan from 27 to 153
                        // degrees above the horizontal.
                        const float angle = Random(-PI * 0.85f, -PI * 0.15f);
                        // Speed and gravity are shares of the rect's height, so the fountain keeps
                        // its shape at any size. The fastest coin going straight up climbs 0.99 *
                        // 0.99 / (2 * 1.3), about 0.38 heights, and turns at about 0.24 from the
                        // top.
                        const float speed = Random(0.5f, 1.1f) * height * 0.9f;
                        p.X = width * 0.5f + Random(-0.05f, 0.05f) * width;
                        p.Y = height * 0.62f;
                        p.VelocityX = std::cos(angle) * speed;
                        p.VelocityY = std::sin(angle) * speed;
                        p.Gravity = height * 1.3f;
                        p.Life = Random(1.2f, 1.9f);
                        p.Size = Random(22.0f, 34.0f) * scale;
                        p.Spin = Random(6.0f, 12.0f);
                        p.Angle = Random(0.0f, 6.0f);
                        p.Form = Shape::Coin;
                        p.Color = Rgba(0xFFC107, 1.0f);
                        Spawn(p);
                    }
                }
            } else {
                // A steady trickle: the huge end time means it lasts as long as the effect plays
                // and is drawn.
                for (int i = due(5.0f, 0.0f, 1e9f); i > 0; --i) {
                    p.X = Random(0.2f, 0.8f) * width;
                    p.Y = height * 0.7f;
                    p.VelocityX = Random(-0.5f, 0.5f) * width;
                    // At 2.5 heights a second against a gravity of 5, a coin peaks after 0.5 s,
                    // 0.625 heights above its start, and is already falling when its 0.7 s are
                    // over.
                    p.VelocityY = -Random(1.5f, 2.5f) * height;
                    p.Gravity = height * 5.0f;
                    p.Life = 0.7f;
                    p.Size = Random(10.0f, 16.0f) * scale;
                    p.Spin = Random(6.0f, 12.0f);
                    p.Form = Shape::Coin;
                    p.Color = Rgba(0xFFD54F, 1.0f);
                    Spawn(p);
                }
            }
            break;
        }
        case Kind::Confetti:
            // Paper is released for the first 2.6 s, and with lives of up to 3 s the last pieces
            // are gone by about 5.6 s.
            for (int i = due(45.0f, 0.0f, 2.6f); i > 0; --i) {
                p.X = Random(0.0f, 1.0f) * width;
                p.Y = Random(-0.05f, 0.05f) * height;
                p.VelocityX = Random(-0.1f, 0.1f) * width;
                p.VelocityY = Random(0.18f, 0.32f) * height;
                p.Gravity = height * 0.08f;
                p.Life = Random(2.0f, 3.0f);
                p.Size = Random(14.0f, 22.0f) * scale;
                p.Angle = Random(0.0f, 6.28f);
                p.Spin = Random(-8.0f, 8.0f);
                p.Form = Shape::Paper;
                p.Color = Rgba(CONFETTI_COLORS[static_cast<int>(Random() * 7.0f) % 7], 1.0f);
                Spawn(p);
            }
            break;
        case Kind::Fireworks:
            // A long frame that passes two of these times fires both bursts.
            for (const float at : {0.0f, 0.45f, 0.9f, 1.4f, 1.9f, 2.4f}) {
                if (!crosses(at)) {
                    continue;
                }
                // Place and colour are drawn once per burst, outside the spark loop, so that its
                // 48 sparks share them.
                const float x = Random(0.2f, 0.8f) * width;
                const float y = Random(0.12f, 0.45f) * height;
                const int color = FIREWORK_COLORS[static_cast<int>(Random() * 6.0f) % 6];
                for (int i = 0; i < 48; ++i) {
                    // Sparks sit 7.5 degrees apart, with a little jitter so the ring does not look
                    // mechanical. Their speed follows the canvas scale and not the rect, so bursts
                    // are equally large in small and wide widgets.
                    const float angle = static_cast<float>(i) / 48.0f * 2.0f * PI + Random(-0.05f, 0.05f);
                    const float speed = Random(0.6f, 1.0f) * 460.0f * scale;
                    p.X = x;
                    p.Y = y;
                    p.VelocityX = std::cos(angle) * speed;
                    p.VelocityY = std::sin(angle) * speed;
                    p.Gravity = 220.0f * scale;
                    p.Life = Random(0.9f, 1.3f);
                    p.Size = Random(10.0f, 16.0f) * scale;
                    p.Form = Shape::Spark;
                    p.Color = Rgba(color, 1.0f);
                    Spawn(p);
                }
            }
            break;
        case Kind::Push:
            if (crosses(0.0f)) {
                for (int i = 0; i < 10; ++i) {
                    const float angle = static_cast<float>(i) / 10.0f * 2.0f * PI;
                    p.X = width * 0.5f;
                    p.Y = height * 0.5f;
                    // In 0.45 s at 1.2 widths a second a star travels 0.54 widths, just past the
                    // button's side edge, which lies 0.5 from the middle.
                    p.VelocityX = std::cos(angle) * width * 1.2f;
                    p.VelocityY = std::sin(angle) * width * 1.2f;
                    p.Gravity = 0.0f;
                    p.Life = 0.45f;
                    p.Size = 16.0f * scale;
                    p.Spin = 4.0f;
                    p.Form = Shape::Star;
                    p.Color = Rgba(0xFFF59D, 1.0f);
                    Spawn(p);
                }
            }
            break;
        case Kind::Sparkles:
            // At 7 a second and a mean life of 0.8 s, about five or six sparkles are alive at a
            // time.
            for (int i = due(7.0f, 0.0f, 1e9f); i > 0; --i) {
                p.X = Random(0.0f, 1.0f) * width;
                p.Y = Random(0.0f, 1.0f) * height;
                p.VelocityX = 0.0f;
                p.VelocityY = -12.0f * scale;
                p.Gravity = 0.0f;
                p.Life = Random(0.6f, 1.0f);
                p.Size = Random(12.0f, 20.0f) * scale;
                p.Angle = Random(0.0f, 1.0f);
                p.Spin = 1.5f;
                p.Form = Shape::Star;
                p.Color = Rgba(0xFFFFFF, 1.0f);
                Spawn(p);
            }
            break;
        case Kind::Stars:
            if (crosses(0.0f)) {
                for (int i = 0; i < 14; ++i) {
                    const float angle = Random(0.0f, 2.0f * PI);
                    const float speed = Random(120.0f, 260.0f) * scale;
                    p.X = width * 0.5f;
                    p.Y = height * 0.5f;
                    p.VelocityX = std::cos(angle) * speed;
                    // The constant lift shifts the whole burst upwards before gravity bends it
                    // down.
                    p.VelocityY = std::sin(angle) * speed - 80.0f * scale;
                    p.Gravity = 300.0f * scale;
                    p.Life = Random(0.7f, 1.1f);
                    p.Size = Random(16.0f, 26.0f) * scale;
                    p.Spin = Random(-5.0f, 5.0f);
                    p.Form = Shape::Star;
                    p.Color = Rgba(0xFFEB3B, 1.0f);
                    Spawn(p);
                }
            }
            break;
        // Shine needs no particles: Draw paints its band from the emitter's age alone.
        case Kind::Shine:
        case Kind::Unknown:
            break;
    }
}

void UiEffectsView::Draw(ImDrawList& drawList, const engine::ParticleEffect& effect, const ImVec2& min,
                         const ImVec2& max, float alpha, float scale) {
    // Returning here leaves LastFrame unstamped, so an effect that stops or is fully transparent
    // loses its slot and its particles after a few updates.
    if (!effect.IsPlaying() || alpha <= 0.0f) {
        return;
    }
    Emitter* emitter = Find(effect);
    if (emitter == nullptr) {
        return;
    }
    const auto index = static_cast<uint8_t>(emitter - _emitters.data());
    // A new slot with a count of -1 just takes over the effect's count, since its clock is already
    // at zero. On a replay the clock is rewound so that the bursts fire again, while particles
    // from the earlier play live out their time.
    if (emitter->PlayCount != effect.PlayCount()) {
        // Played again: the effect starts over.
        if (emitter->PlayCount >= 0) {
            emitter->Age = 0.0f;
            emitter->Previous = 0.0f;
            emitter->IsStarted = false;
        }
        emitter->PlayCount = effect.PlayCount();
    }
    const float width = max.x - min.x;
    const float height = max.y - min.y;
    Feed(*emitter, index, width, height, scale);
    emitter->LastFrame = _frame;

    const float age = emitter->Age;
    if (emitter->EffectKind == Kind::Push) {
        // A ring that swells from the middle of the button and fades.
        const float t = std::min(age / 0.5f, 1.0f);
        // Over 0.5 s the radius grows from 0.2 to 0.7 of the longer side while the line thins to
        // one pixel. Halfway, at 0.25 s, the radius is 0.45 and the opacity 0.45 before the
        // widget's alpha. From then on t stays at 1, where the ring is fully transparent.
        const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
        drawList.AddCircle(centre, std::max(width, height) * (0.2f + 0.5f * t),
                           Rgba(0xFFFFFF, (1.0f - t) * 0.9f * alpha), 40, 10.0f * scale * (1.0f - t) + 1.0f);
    } else if (emitter->EffectKind == Kind::Shine) {
        // A band of light sweeps across every 2.4 s.
        const float t = std::fmod(age, 2.4f) / 0.7f;
        // The sweep fills the first 0.7 s of each 2.4 s; for the other 1.7 s t is 1 or more and
        // nothing is drawn.
        if (t < 1.0f) {
            // The band starts 0.4 widths left of the rect and ends 0.4 widths right of it, so it
            // slides in and out instead of popping up. The clip rect hides the parts outside and
            // has to be popped again before anything else is drawn.
            const float x = min.x - width * 0.4f + (width * 1.8f) * t;
            const float band = width * 0.18f;
            drawList.PushClipRect(min, max, true);
            drawList.AddQuadFilled(ImVec2(x, min.y), ImVec2(x + band, min.y),
                                   ImVec2(x + band - height * 0.4f, max.y), ImVec2(x - height * 0.4f, max.y),
                                   Rgba(0xFFFFFF, 0.22f * alpha));
            drawList.PopClipRect();
        }
    }
    for (const Particle& p : _particles) {
        if (!p.IsAlive || p.Emitter != index) {
            continue;
        }
        const float life = p.Age / p.Life;
        // Full strength for the first 70 percent of the life, then a linear fade: at 0.85 the
        // factor is 0.15 / 0.3 = 0.5.
        const float fade = life > 0.7f ? (1.0f - life) / 0.3f : 1.0f;
        const ImVec2 at(min.x + p.X, min.y + p.Y);
        const ImU32 color = WithAlpha(p.Color, fade * alpha);
        switch (p.Form) {
            case Shape::Coin: {
                // A spinning coin: an ellipse whose width follows the turn.
                const float squeeze = std::fabs(std::cos(p.Angle));
                // The lower limit keeps a coin seen edge-on visible as a thin sliver.
                const float rx = p.Size * 0.5f * std::max(0.15f, squeeze);
                const float ry = p.Size * 0.5f;
                for (int i = 0; i < 16; ++i) {
                    const float a = static_cast<float>(i) / 16.0f * 2.0f * PI;
                    drawList.PathLineTo(ImVec2(at.x + std::cos(a) * rx, at.y + std::sin(a) * ry));
                }
                // Filling also empties the path, so the second ellipse starts afresh. The dark one
                // goes first and shows as a rim around the smaller face.
                drawList.PathFillConvex(WithAlpha(Rgba(0xE09000, 1.0f), fade * alpha));
                for (int i = 0; i < 16; ++i) {
                    const float a = static_cast<float>(i) / 16.0f * 2.0f * PI;
                    drawList.PathLineTo(
                        ImVec2(at.x + std::cos(a) * rx * 0.78f, at.y + std::sin(a) * ry * 0.78f));
                }
                drawList.PathFillConvex(color);
                break;
            }
            case Shape::Paper: {
                const float flutter = std::fabs(std::sin(p.Angle * 1.7f));
                const float c = std::cos(p.Angle);
                const float s = std::sin(p.Angle);
                const float hx = p.Size * 0.5f;
                // The height follows a faster wave than the rotation, so the paper seems to tumble
                // as well as turn; it does not get thinner than a fifth of its full height.
                const float hy = p.Size * 0.3f * std::max(0.2f, flutter);
                // The four corners are (±hx, ±hy) turned by Angle, listed in order around the
                // outline so that the quad does not cross itself.
                drawList.AddQuadFilled(ImVec2(at.x - c * hx + s * hy, at.y - s * hx - c * hy),
                                       ImVec2(at.x + c * hx + s * hy, at.y + s * hx - c * hy),
                                       ImVec2(at.x + c * hx - s * hy, at.y + s * hx + c * hy),
                                       ImVec2(at.x - c * hx - s * hy, at.y - s * hx + c * hy), color);
                break;
            }
            case Shape::Spark: {
                // The tail covers the last 0.05 s of travel at the present velocity: 460 pixels a
                // second give 23 pixels.
                const float length = 0.05f;
                drawList.AddLine(at, ImVec2(at.x - p.VelocityX * length, at.y - p.VelocityY * length), color,
                                 p.Size * 0.45f);
                drawList.AddCircleFilled(at, p.Size * 0.35f, WithAlpha(Rgba(0xFFFFFF, 1.0f), fade * alpha),
                                         8);
                break;
            }
            case Shape::Star: {
                // A star grows from nothing to full size at half its life and shrinks back, so it
                // is still invisible in the frame that spawns it.
                const float twinkle = std::sin(std::min(life, 1.0f) * PI);
                StarShape(drawList, at, p.Size * 0.5f * twinkle, p.Size * 0.18f * twinkle, p.Angle, color);
                break;
            }
            case Shape::Dot:
                drawList.AddCircleFilled(at, p.Size * 0.5f, color, 12);
                break;
        }
    }
}

}  // namespace app
