/*
 * Generates low-poly bodies and wheels as vertex lists and keeps them for reuse. Body and Wheel
 * search the stored entries by style and measures; on a miss they add an entry and fill it through
 * BuildBody or BuildWheel, which draw with a MeshBuilder. Emit then moves a stored model into the
 * world and swaps slots for colours, so repeated drawing costs a transform per vertex, not a
 * rebuild. In model space x runs across the car, y up and z forward. Lengths and widths scale with
 * the collider, while heights are fixed numbers.
 */
#include "app/desktop/VehicleModels.h"

#include <cmath>

namespace app {
namespace {

using V = engine::Vector3;
using Slot = VehicleModels::Slot;

// The slot travels in the colour field until the palette replaces it.
uint32_t S(Slot slot) {
    return static_cast<uint32_t>(slot);
}

// Outlines passed to Profile here and in the other bodies are (z, y) pairs, and the number after
// the array counts points, not floats, so both must change together. Each outline runs
// counter-clockwise when seen with z to the right and y up; keep new ones in that order.
void Buggy(MeshBuilder& m, float length, float width) {
    const float l = length * 0.5f;
    const float w = width * 0.5f;
    // Floor pan, nose and tail.
    m.Box(V(0, 0.5f, 0), V(width * 0.7f, 0.14f, length * 0.8f), S(Slot::Trim));
    // With a length of 4, l is 2 and the nose runs through (0.7, 0.45), (1.96, 0.52), (1.84, 0.78)
    // and (0.6, 0.95).
    const float nose[] = {l * 0.35f, 0.45f, l * 0.98f, 0.52f, l * 0.92f, 0.78f, l * 0.3f, 0.95f};
    m.Profile(nose, 4, 0.0f, w * 0.72f, w * 0.55f, S(Slot::Paint), S(Slot::PaintDark));
    const float tail[] = {-l * 0.95f, 0.5f, -l * 0.35f, 0.45f, -l * 0.35f, 1.0f, -l * 0.85f, 0.95f};
    m.Profile(tail, 4, 0.0f, w * 0.7f, w * 0.6f, S(Slot::Paint), S(Slot::PaintDark));
    // Engine and exhausts behind the seat.
    m.Box(V(0, 1.08f, -l * 0.62f), V(width * 0.45f, 0.3f, length * 0.16f), S(Slot::Chrome));
    m.Cylinder(V(w * 0.3f, 1.0f, -l * 0.98f), 0.07f, 0.08f, 6, S(Slot::Chrome), S(Slot::Trim));
    m.Cylinder(V(-w * 0.3f, 1.0f, -l * 0.98f), 0.07f, 0.08f, 6, S(Slot::Chrome), S(Slot::Trim));
    // Seat and the driver's helmet.
    m.Box(V(0, 0.78f, -l * 0.12f), V(width * 0.36f, 0.3f, 0.5f), S(Slot::Seat));
    m.Box(V(0, 1.08f, -l * 0.25f), V(width * 0.36f, 0.6f, 0.14f), S(Slot::Seat));
    m.Rock(V(0, 1.32f, -l * 0.08f), V(0.36f, 0.36f, 0.36f), 7u, S(Slot::Stripe));
    // The roll cage: four posts, a roof frame and a cross brace.
    const float bar = 0.07f;
    const float cageTop = 1.72f;
    const float front = l * 0.2f;
    // Behind the middle, hence negative: front - back is then the positive length 0.62 * l that
    // the roof rails need.
    const float back = -l * 0.42f;
    const float side = w * 0.62f;
    for (const float x : {-side, side}) {
        // Box takes a centre and full sizes. A post from y 0.55 to 1.72 is therefore centred at
        // 1.135 and 1.17 high, and it follows cageTop if that changes.
        m.Box(V(x, (0.55f + cageTop) * 0.5f, front), V(bar, cageTop - 0.55f, bar), S(Slot::PaintDark));
        m.Box(V(x, (0.55f + cageTop) * 0.5f, back), V(bar, cageTop - 0.55f, bar), S(Slot::PaintDark));
        m.Box(V(x, cageTop, (front + back) * 0.5f), V(bar, bar, front - back), S(Slot::PaintDark));
    }
    m.Box(V(0, cageTop, front), V(side * 2.0f, bar, bar), S(Slot::PaintDark));
    m.Box(V(0, cageTop, back), V(side * 2.0f, bar, bar), S(Slot::PaintDark));
    // Bull bar and lamps on the front.
    m.Box(V(0, 0.62f, l * 1.02f), V(width * 0.7f, 0.08f, 0.08f), S(Slot::Chrome));
    // The lamps reach down to 1.71 and so overlap the front roof bar, whose top is at 1.755. Their
    // height is a plain number, so it has to be moved by hand when cageTop changes.
    m.Box(V(w * 0.3f, 1.78f, front), V(0.16f, 0.14f, 0.1f), S(Slot::HeadLight));
    m.Box(V(-w * 0.3f, 1.78f, front), V(0.16f, 0.14f, 0.1f), S(Slot::HeadLight));
}

void Saloon(MeshBuilder& m, float length, float width) {
    const float l = length * 0.5f;
    const float w = width * 0.5f;
    const float body[] = {-l, 0.32f, l, 0.32f, l, 0.66f, l * 0.82f, 0.86f, -l * 0.85f, 0.92f, -l, 0.74f};
    m.Profile(body, 6, 0.0f, w, w * 0.96f, S(Slot::Paint), S(Slot::Paint));
    // The whole cabin is one glass block. The painted roof and pillars are boxes laid over it, and
    // what they leave uncovered reads as windows.
    const float cabin[] = {l * 0.3f, 0.88f, l * 0.04f, 1.4f, -l * 0.42f, 1.4f, -l * 0.66f, 0.9f};
    m.Profile(cabin, 4, 0.0f, w * 0.9f, w * 0.76f, S(Slot::Glass), S(Slot::Glass));
    // Spans z from 0.06 * l to -0.44 * l, a little past the cabin's flat top (0.04 * l to -0.42 *
    // l) at both ends.
    m.Box(V(0, 1.41f, -l * 0.19f), V(width * 0.74f, 0.05f, l * 0.5f), S(Slot::Paint));
    // Pillars between the windows.
    for (const float x : {-w * 0.83f, w * 0.83f}) {
        // 0.83 is midway between the cabin's two width factors, 0.9 and 0.76, so the upright
        // pillar suits its sloping sides.
        m.Box(V(x, 1.15f, -l * 0.16f), V(0.04f, 0.46f, 0.12f), S(Slot::Paint));
    }
    m.Box(V(0, 0.42f, l + 0.02f), V(width * 0.96f, 0.2f, 0.1f), S(Slot::Trim));
    m.Box(V(0, 0.42f, -l - 0.02f), V(width * 0.96f, 0.2f, 0.1f), S(Slot::Trim));
    // The extra 0.02 of width lets the strip stand 0.01 out of the body on either side instead of
    // lying in the same plane.
    m.Box(V(0, 0.55f, 0), V(width + 0.02f, 0.06f, length * 0.7f), S(Slot::Trim));
    for (const float x : {-w * 0.68f, w * 0.68f}) {
        m.Box(V(x, 0.63f, l + 0.01f), V(0.34f, 0.12f, 0.06f), S(Slot::HeadLight));
        m.Box(V(x, 0.7f, -l - 0.01f), V(0.34f, 0.1f, 0.06f), S(Slot::TailLight));
    }
    m.Box(V(0, 0.6f, l + 0.03f), V(width * 0.3f, 0.1f, 0.04f), S(Slot::Chrome));
}

void Suv(MeshBuilder& m, float length, float width) {
    const float l = length * 0.5f;
    const float w = width * 0.5f;
    const float body[] = {-l, 0.45f, l, 0.45f, l, 0.9f, l * 0.78f, 1.1f, -l, 1.1f};
    m.Profile(body, 5, 0.0f, w, w, S(Slot::Paint), S(Slot::Paint));
    // The rear edge is nearly upright (-0.96 * l to -l), which gives the boxy tail; the saloon's
    // cabin slopes down well before its end.
    const float cabin[] = {l * 0.48f, 1.08f, l * 0.24f, 1.78f, -l * 0.96f, 1.8f, -l, 1.08f};
    m.Profile(cabin, 4, 0.0f, w * 0.96f, w * 0.9f, S(Slot::Glass), S(Slot::Glass));
    m.Box(V(0, 1.81f, -l * 0.36f), V(width * 0.9f, 0.06f, l * 1.18f), S(Slot::Paint));
    for (const float x : {-w * 0.93f, w * 0.93f}) {
        m.Box(V(x, 1.44f, -l * 0.3f), V(0.05f, 0.7f, 0.14f), S(Slot::Paint));
        m.Box(V(x, 1.44f, -l * 0.72f), V(0.05f, 0.7f, 0.14f), S(Slot::Paint));
        // Roof rails and the side steps.
        m.Box(V(x * 0.9f, 1.9f, -l * 0.36f), V(0.06f, 0.06f, l * 1.0f), S(Slot::Trim));
        // Scaling x by 1.04 moves the step out to about 0.967 * w, so its 0.16 width sticks out
        // beyond the body.
        m.Box(V(x * 1.04f, 0.5f, 0), V(0.16f, 0.05f, length * 0.45f), S(Slot::Chrome));
    }
    // Three cross bars at z -0.05 * l, -0.35 * l and -0.65 * l, all within the rails, which run
    // from 0.14 * l to -0.86 * l.
    for (int i = 0; i < 3; ++i) {
        m.Box(V(0, 1.9f, -l * 0.05f - static_cast<float>(i) * l * 0.3f), V(width * 0.82f, 0.05f, 0.06f),
              S(Slot::Trim));
    }
    // Bull bar, lamps, and the wide bumpers.
    m.Box(V(0, 0.7f, l + 0.12f), V(width * 0.8f, 0.35f, 0.08f), S(Slot::Chrome));
    m.Box(V(0, 0.5f, -l - 0.03f), V(width, 0.22f, 0.1f), S(Slot::Trim));
    for (const float x : {-w * 0.7f, w * 0.7f}) {
        m.Box(V(x, 0.95f, l * 0.86f), V(0.32f, 0.14f, 0.06f), S(Slot::HeadLight));
        m.Box(V(x, 0.95f, -l - 0.01f), V(0.2f, 0.3f, 0.06f), S(Slot::TailLight));
    }
}

void Muscle(MeshBuilder& m, float length, float width) {
    const float l = length * 0.5f;
    const float w = width * 0.5f;
    const float body[] = {-l, 0.3f, l, 0.3f, l, 0.62f, l * 0.92f, 0.78f, -l * 0.9f, 0.84f, -l, 0.72f};
    m.Profile(body, 6, 0.0f, w, w * 0.95f, S(Slot::Paint), S(Slot::Paint));
    // The glass starts just behind the middle, at -0.02 * l, leaving the front half of the car to
    // the hood.
    const float cabin[] = {-l * 0.02f, 0.8f, -l * 0.2f, 1.22f, -l * 0.5f, 1.22f, -l * 0.7f, 0.84f};
    m.Profile(cabin, 4, 0.0f, w * 0.86f, w * 0.72f, S(Slot::Glass), S(Slot::Glass));
    m.Box(V(0, 1.23f, -l * 0.35f), V(width * 0.7f, 0.04f, l * 0.3f), S(Slot::Paint));
    // Two racing stripes over hood, roof and trunk.
    for (const float x : {-w * 0.18f, w * 0.18f}) {
        m.Box(V(x, 0.81f, l * 0.45f), V(width * 0.1f, 0.02f, l * 0.95f), S(Slot::Stripe));
        // The painted roof ends at y 1.25 and the stripe fills 1.245 to 1.265: sunk slightly to
        // leave no gap, yet high enough to be seen. Raising the roof means raising this too.
        m.Box(V(x, 1.255f, -l * 0.35f), V(width * 0.1f, 0.02f, l * 0.3f), S(Slot::Stripe));
        m.Box(V(x, 0.855f, -l * 0.84f), V(width * 0.1f, 0.02f, l * 0.25f), S(Slot::Stripe));
    }
    // Hood scoop, spoiler on two posts, side pipes.
    m.Box(V(0, 0.86f, l * 0.35f), V(width * 0.3f, 0.1f, l * 0.35f), S(Slot::Trim));
    m.Box(V(0, 1.02f, -l * 0.94f), V(width * 0.92f, 0.05f, 0.3f), S(Slot::PaintDark));
    for (const float x : {-w * 0.7f, w * 0.7f}) {
        // The posts top out at 1.02, inside the spoiler, whose underside is at 0.995.
        m.Box(V(x, 0.93f, -l * 0.92f), V(0.06f, 0.18f, 0.12f), S(Slot::Trim));
        // 0.7 * 1.42 is 0.994, so the pipe's centre lies almost on the body side and about half of
        // it shows.
        m.Box(V(x * 1.42f, 0.4f, 0), V(0.1f, 0.1f, length * 0.5f), S(Slot::Chrome));
        m.Box(V(x, 0.58f, l + 0.01f), V(0.3f, 0.1f, 0.05f), S(Slot::HeadLight));
        m.Box(V(x, 0.7f, -l - 0.01f), V(0.42f, 0.08f, 0.05f), S(Slot::TailLight));
    }
    m.Box(V(0, 0.45f, l + 0.03f), V(width * 0.9f, 0.14f, 0.08f), S(Slot::Chrome));
    m.Box(V(0, 0.45f, -l - 0.03f), V(width * 0.9f, 0.14f, 0.08f), S(Slot::Chrome));
}

void Bolide(MeshBuilder& m, float length, float width) {
    const float l = length * 0.5f;
    const float w = width * 0.5f;
    // The narrow monocoque from the nose to the gearbox.
    const float tub[] = {-l * 0.85f, 0.22f, l * 0.98f, 0.2f, l * 0.98f,  0.3f,
                         l * 0.2f,   0.62f, -l * 0.5f, 0.7f, -l * 0.85f, 0.5f};
    // At 0.36 * w the tub is much narrower than the car, which leaves room beside it for the
    // uncovered wheels.
    m.Profile(tub, 6, 0.0f, w * 0.36f, w * 0.26f, S(Slot::Paint), S(Slot::Paint));
    // Sidepods, the airbox over the driver and the engine cover.
    const float pods[] = {-l * 0.45f, 0.18f, l * 0.12f, 0.18f, l * 0.12f, 0.48f, -l * 0.45f, 0.4f};
    m.Profile(pods, 4, 0.0f, w * 0.82f, w * 0.78f, S(Slot::Paint), S(Slot::PaintDark));
    // The peak, 0.98 at z -0.2 * l, lies behind and above the helmet, which is centred at z 0.02 *
    // l.
    const float airbox[] = {-l * 0.05f, 0.62f, -l * 0.2f, 0.98f, -l * 0.75f, 0.6f, -l * 0.2f, 0.6f};
    m.Profile(airbox, 4, 0.0f, w * 0.18f, w * 0.12f, S(Slot::PaintDark), S(Slot::PaintDark));
    // The driver's helmet in the open cockpit.
    m.Rock(V(0, 0.76f, l * 0.02f), V(0.3f, 0.3f, 0.32f), 3u, S(Slot::Stripe));
    // Front wing with end plates, rear wing on its pillar.
    m.Box(V(0, 0.12f, l * 0.95f), V(width * 1.02f, 0.04f, 0.42f), S(Slot::PaintDark));
    m.Box(V(0, 0.17f, l * 0.85f), V(width * 0.95f, 0.03f, 0.18f), S(Slot::Stripe));
    // The end plates span y 0.10 to 0.26 and so close off both wing elements, the lower of which
    // starts at 0.10.
    m.Box(V(w * 1.0f, 0.18f, l * 0.95f), V(0.03f, 0.16f, 0.46f), S(Slot::Trim));
    m.Box(V(-w * 1.0f, 0.18f, l * 0.95f), V(0.03f, 0.16f, 0.46f), S(Slot::Trim));
    // The pillar's top, 0.66 + 0.25 = 0.91, meets the underside of the rear wing, 0.94 - 0.03.
    // Change either height and the wing floats or is pierced.
    m.Box(V(0, 0.66f, -l * 0.95f), V(0.1f, 0.5f, 0.12f), S(Slot::Trim));
    m.Box(V(0, 0.94f, -l * 0.97f), V(width * 0.82f, 0.06f, 0.36f), S(Slot::PaintDark));
    m.Box(V(0, 1.02f, -l * 0.97f), V(width * 0.82f, 0.04f, 0.22f), S(Slot::Stripe));
    m.Box(V(w * 0.82f, 0.9f, -l * 0.97f), V(0.03f, 0.3f, 0.42f), S(Slot::Paint));
    m.Box(V(-w * 0.82f, 0.9f, -l * 0.97f), V(0.03f, 0.3f, 0.42f), S(Slot::Paint));
    m.Box(V(0, 0.3f, -l * 0.99f), V(0.14f, 0.1f, 0.04f), S(Slot::TailLight));
}

}  // namespace

// Compares lower-case prefixes only, so "musclecar_tyre" gives Muscle, and an empty or capitalised
// name falls through to Car. No prefix here begins another, so the order of the tests does not
// matter.
VehicleModels::Style VehicleModels::StyleOf(std::string_view meshName) {
    if (meshName.starts_with("buggy")) {
        return Style::Buggy;
    }
    if (meshName.starts_with("suv")) {
        return Style::Suv;
    }
    if (meshName.starts_with("muscle")) {
        return Style::Muscle;
    }
    if (meshName.starts_with("bolide")) {
        return Style::Bolide;
    }
    return Style::Car;
}

// Length comes from size.z and width from size.x. The height size.y is not read, which is why Body
// can leave it out of its key; a shape that used it would need it there as well.
void VehicleModels::BuildBody(Style style, const engine::Vector3& size, std::vector<WorldVertex>& out) {
    MeshBuilder m(out);
    switch (style) {
        case Style::Buggy:
            Buggy(m, size.z, size.x);
            break;
        case Style::Car:
            Saloon(m, size.z, size.x);
            break;
        case Style::Suv:
            Suv(m, size.z, size.x);
            break;
        case Style::Muscle:
            Muscle(m, size.z, size.x);
            break;
        case Style::Bolide:
            Bolide(m, size.z, size.x);
            break;
    }
}

void VehicleModels::BuildWheel(Style style, float radius, std::vector<WorldVertex>& out) {
    MeshBuilder m(out);
    // The width of the Car style, which keeps it; the other styles replace it below.
    float halfWidth = 0.13f;
    switch (style) {
        case Style::Buggy:
            halfWidth = 0.2f;
            break;
        case Style::Suv:
            halfWidth = 0.17f;
            break;
        case Style::Muscle:
            halfWidth = 0.16f;
            break;
        case Style::Bolide:
            halfWidth = 0.2f;
            break;
        case Style::Car:
            break;
    }
    m.Cylinder(V(0, 0, 0), radius, halfWidth, 12, S(Slot::Tyre), S(Slot::Tyre));
    // The rim on both faces, with spokes that show the wheel turning.
    m.Cylinder(V(0, 0, 0), radius * 0.62f, halfWidth + 0.012f, 8, S(Slot::Rim), S(Slot::Rim));
    for (int i = 0; i < 3; ++i) {
        // 1.0472 radians is 60 degrees. Each bar runs right across the hub, so three bars give six
        // evenly spaced spokes.
        const float angle = static_cast<float>(i) * 1.0472f;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float r = radius * 0.58f;
        const float t = radius * 0.09f;
        for (const float x : {-(halfWidth + 0.02f), halfWidth + 0.02f}) {
            // The corners are a bar of half length r and half thickness t turned by the angle. At
            // angle 0 they are (y, z) = (r, t), (r, -t), (-r, -t), (-r, t). The bar lies 0.008
            // outside the rim's face.
            m.Quad(V(x, c * r - s * t, s * r + c * t), V(x, c * r + s * t, s * r - c * t),
                   V(x, -c * r + s * t, -s * r - c * t), V(x, -c * r - s * t, -s * r + c * t), S(Slot::Trim));
        }
    }
}

// The returned reference stays valid for the life of this object, since entries are added at the
// end of the deque and never removed.
const VehicleModels::Model& VehicleModels::Body(Style style, const engine::Vector3& size) {
    for (const Entry& entry : _models) {
        // Floats are compared exactly: the same template measures find their model again, while a
        // size off by the last bit gets a model of its own.
        if (!entry.IsWheel && entry.Kind == style && entry.A == size.x && entry.B == size.z) {
            return entry.Built;
        }
    }
    // The entry goes in empty and is filled in place, so the vertices are never copied. A holds
    // the width and B the length, in the order the search above expects.
    Entry& entry = _models.emplace_back(Entry{style, false, size.x, size.z, {}});
    BuildBody(style, size, entry.Built.Vertices);
    return entry.Built;
}

const VehicleModels::Model& VehicleModels::Wheel(Style style, float radius) {
    for (const Entry& entry : _models) {
        // IsWheel has to be part of the test, because A is a radius here but a width in body
        // entries.
        if (entry.IsWheel && entry.Kind == style && entry.A == radius) {
            return entry.Built;
        }
    }
    Entry& entry = _models.emplace_back(Entry{style, true, radius, 0.0f, {}});
    BuildWheel(style, radius, entry.Built.Vertices);
    return entry.Built;
}

// Adds to the end of `out` without clearing it, so several bodies and wheels can share one buffer.
void VehicleModels::Emit(const Model& model, const Affine& pose, const Palette& palette,
                         std::vector<WorldVertex>& out) {
    for (const WorldVertex& v : model.Vertices) {
        const engine::Vector3 p = pose.Point({v.Position[0], v.Position[1], v.Position[2]});
        const engine::Vector3 n = pose.Direction({v.Normal[0], v.Normal[1], v.Normal[2]});
        // The remainder keeps the index inside the palette: slot 3 stays 3, while a stray 12 would
        // read entry 1 of the 11.
        out.push_back(WorldVertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, palette[v.Color % SlotCount]});
    }
}

}  // namespace app
