/*
 * Builds the mesh of a race track and its surroundings from a sampled centre line, appending what
 * lies on the ground to one vertex list and what stands up to another. Build checks the layout and
 * runs a short-lived builder, whose steps work in the layout's own coordinates and leave it to the
 * frames of the mesh builders to apply the pose. Steps that change the standing builder's frame
 * set it back to the pose, because later steps draw through it. Larger props are tested by IsFree
 * and recorded in _placed, so what is placed first keeps its room. Variation comes from hashing
 * integers, so equal input gives equal scenery.
 */
#include "app/desktop/TrackScenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "app/desktop/SceneryProps.h"
#include "engine/math/Quaternion.h"
#include "world/track/TrackLayout.h"

namespace app {
namespace {

using V = engine::Vector3;
using Sample = zrv::TrackLayout::Sample;

constexpr float PI = 3.14159265f;
// Ground cells (finer where dunes rise), and how far the drawn land reaches towards the horizon.
constexpr float GROUND_CELL = 5.0f;
constexpr float DUNE_CELL = 3.0f;
// Measured from the layout's origin, not from the edge of the land, so the land has to lie well
// within this distance on both axes for the far bands to surround it.
constexpr float HORIZON = 1600.0f;
// A corner, for kerbs: the heading turns faster than this (degrees a metre).
constexpr float CORNER_TURN = 0.8f;

// Mixes a cell and a salt into 32 repeatable bits. Negative cells are fine, as the cast to
// unsigned wraps in a defined way. Callers pass a different salt for each use, so that, say,
// ground patches and dune heights over the same cell are unrelated.
uint32_t Hash(int x, int z, uint32_t salt) {
    uint32_t h =
        static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Uses the low 24 bits because a float holds that many exactly: the largest result is 16777215 /
// 16777216, which stays below 1 instead of rounding up to it. Callers shift the hash first to draw
// a different number from it.
float Unit(uint32_t h) {
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Smooth value noise in [0, 1] with features `scale` metres across.
float Noise(float x, float z, float scale, uint32_t salt) {
    const float fx = x / scale;
    const float fz = z / scale;
    // Floor, not a plain cast, which would round towards zero and fold the cells on either side of
    // it together. With x = -3 and scale 14, fx is about -0.21, so the cell is -1 and tx about
    // 0.79.
    const int ix = static_cast<int>(std::floor(fx));
    const int iz = static_cast<int>(std::floor(fz));
    const float tx = fx - static_cast<float>(ix);
    const float tz = fz - static_cast<float>(iz);
    // The smoothstep curve has zero slope at 0 and 1, so neighbouring cells join without a visible
    // crease; plain linear weights would show the lattice.
    const float sx = tx * tx * (3.0f - 2.0f * tx);
    const float sz = tz * tz * (3.0f - 2.0f * tz);
    const float a = Unit(Hash(ix, iz, salt));
    const float b = Unit(Hash(ix + 1, iz, salt));
    const float c = Unit(Hash(ix, iz + 1, salt));
    const float d = Unit(Hash(ix + 1, iz + 1, salt));
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sz;
}

// The signed shortest turn from b to a, in degrees from -180 to 180. Headings 10 and 350 differ by
// -340, which becomes 20, so a bend across north does not look like almost a full turn.
float HeadingGap(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d < -180.0f) {
        d += 360.0f;
    }
    return d;
}

// Returns a at t = 0 and b at t = 1. t is not clamped here, so a caller whose weight may leave
// that range clamps it first, as Ground does.
V Mix(const V& a, const V& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// Dereferences shape.Layout at once, so it must not be null; Build checks this before
// constructing. The land's rectangle is the layout's bounds widened by GROUND_MARGIN, and Height,
// Ground, IsFree and the prop grid all measure from these same four edges.
TrackScenery::TrackScenery(const Shape& shape, const Affine& pose, const TrackTheme& theme,
                           std::vector<WorldVertex>& flat, std::vector<WorldVertex>& standing)
    : _layout(*shape.Layout),
      _theme(theme),
      _pose(pose),
      _flat(flat),
      _m(standing),
      _half(shape.Layout->Width * 0.5f),
      _thickness(shape.BarrierThickness),
      _barrierHeight(shape.BarrierHeight),
      _ground(shape.Layout->GroundHeight),
      _minX(shape.Layout->BoundsMin.x - GROUND_MARGIN),
      _maxX(shape.Layout->BoundsMax.x + GROUND_MARGIN),
      _minZ(shape.Layout->BoundsMin.z - GROUND_MARGIN),
      _maxZ(shape.Layout->BoundsMax.z + GROUND_MARGIN),
      _cameras(shape.Cameras) {
    _m.SetFrame(_pose);
    _flat.SetFrame(_pose);
}

// The flat list's order matters for drawing cost, as noted below. Props may come last because the
// road, walls and gantry are kept clear through distances in IsFree, not through entries in
// _placed.
void TrackScenery::Run() {
    // The road before the ground it lies on: drawn in this order, the depth test spares the ground.
    Road();
    PitLane();
    Ground();
    FarGround();
    Barriers();
    Gantry();
    Props();
}

// Degrees the heading turns per metre around sample i.
float TrackScenery::Turn(size_t i) const {
    const size_t n = Line().size();
    const Sample& before = At(i + n - 2);
    const Sample& after = At(i + 2);
    float span = after.Distance - before.Distance;
    // Across the start line the later sample has the smaller distance. On a 400 m lap with samples
    // at 398 and 2, the span is -396, and adding the length gives the true 4 m.
    if (span <= 0.0f) {
        span += _layout.Length;
    }
    return span > 0.0f ? std::fabs(HeadingGap(after.Heading, before.Heading)) / span : 0.0f;
}

// Even-odd test: counts how many edges of the centre line a ray from the point towards +x crosses,
// and an odd count means inside. j trails i and begins at the last sample, which closes the loop.
bool TrackScenery::IsInsideLoop(float x, float z) const {
    bool inside = false;
    const size_t n = Line().size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const V& a = Line()[i].Position;
        const V& b = Line()[j].Position;
        // The two comparisons differ only when the edge's ends have different z, so the division
        // cannot be by zero. Using > for both ends counts a corner shared by two edges correctly
        // when the ray passes through it.
        if ((a.z > z) != (b.z > z) && x < (b.x - a.x) * (z - a.z) / (b.z - a.z) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// A linear scan over the whole line, comparing squared distances since only their order matters.
// On a tie the first sample wins.
size_t TrackScenery::Nearest(float x, float z) const {
    size_t best = 0;
    float bestDistance = 1e30f;
    for (size_t i = 0; i < Line().size(); ++i) {
        const float dx = Line()[i].Position.x - x;
        const float dz = Line()[i].Position.z - z;
        const float d = dx * dx + dz * dz;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The heading from (x, z) towards the nearest point of the road.
float TrackScenery::FacingRoad(float x, float z) const {
    const V& p = Line()[Nearest(x, z)].Position;
    // The x difference goes first so that heading 0 points along +z and 90 along +x: a road point
    // 5 m away in +x gives atan2(5, 0), which is 90 degrees.
    return std::atan2(p.x - x, p.z - z) * engine::Quaternion::RAD_TO_DEG;
}

// The height of the land at a point, used both for the ground mesh and by Place to stand props on
// it, so the two agree. Outside the dunes theme it is constant.
float TrackScenery::Height(float x, float z) const {
    if (_theme.Kind != TrackTheme::Scenery::Dunes) {
        return _ground;
    }
    // Dunes rise away from the road and settle again before the edge of the land.
    const float d = _layout.DistanceToRoad(V(x, _ground, z));
    // Zero until 3 m beyond the cleared strip, then up to full height over the next 16 m. At
    // Clear() + 11 the rise is 0.5, which the smoothstep in the return leaves at 0.5, so the dune
    // has half its height.
    const float rise = std::clamp((d - Clear() - 3.0f) / 16.0f, 0.0f, 1.0f);
    // The distance to the closest of the four edges. Over the last 14 m it brings the dunes down
    // to the base height, so the land meets the flat ground outside without a step.
    const float edge = std::min(std::min(x - _minX, _maxX - x), std::min(z - _minZ, _maxZ - z));
    const float settle = std::clamp(edge / 14.0f, 0.0f, 1.0f);
    // Broad 22 m swells with 7 m ripples on top, from 1.5 up to 8 m before the two fades are
    // applied.
    const float dunes = 1.5f + 5.5f * Noise(x, z, 22.0f, 5u) + 1.0f * Noise(x, z, 7.0f, 9u);
    return _ground + rise * rise * (3.0f - 2.0f * rise) * settle * dunes;
}

void TrackScenery::Ground() {
    const float step = _theme.Kind == TrackTheme::Scenery::Dunes ? DUNE_CELL : GROUND_CELL;
    // The count is rounded up and the cells then shrunk to fit, so the grid ends exactly on the
    // land's edges. For example, 103 m at a 5 m step gives 21 columns of about 4.9 m.
    const int columns = std::max(1, static_cast<int>(std::ceil((_maxX - _minX) / step)));
    const int rows = std::max(1, static_cast<int>(std::ceil((_maxZ - _minZ) / step)));
    const float cellX = (_maxX - _minX) / static_cast<float>(columns);
    const float cellZ = (_maxZ - _minZ) / static_cast<float>(rows);
    // One height per grid corner, hence one more than the cells each way. Neighbouring cells read
    // the same stored value, so no cracks open between them, and the road distance is worked out
    // once per corner instead of up to four times.
    std::vector<float> heights(static_cast<size_t>((columns + 1) * (rows + 1)));
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            heights[static_cast<size_t>(r * (columns + 1) + c)] =
                Height(_minX + cellX * static_cast<float>(c), _minZ + cellZ * static_cast<float>(r));
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const float x0 = _minX + cellX * static_cast<float>(c);
            const float z0 = _minZ + cellZ * static_cast<float>(r);
            auto h = [&](int dc, int dr) {
                return heights[static_cast<size_t>((r + dr) * (columns + 1) + c + dc)];
            };
            // Three parts smooth noise to one part per-cell speckle. After the stretch below,
            // values under about 0.12 give the plain ground colour and those over about 0.88 the
            // full patch colour, so both appear unmixed in places.
            const float patch = Noise(x0, z0, 14.0f, 3u) * 0.75f + Unit(Hash(c, r, 11u)) * 0.25f;
            V color = Mix(_theme.Ground, _theme.GroundPatch, std::clamp(patch * 1.3f - 0.15f, 0.0f, 1.0f));
            // Sun-side dune slopes a touch lighter, so the shapes read from above.
            color = color * (0.97f + 0.06f * Unit(Hash(c, r, 17u)));
            const uint32_t packed = PackColor(color);
            _flat.Quad(V(x0, h(0, 0), z0), V(x0, h(0, 1), z0 + cellZ), V(x0 + cellX, h(1, 1), z0 + cellZ),
                       V(x0 + cellX, h(1, 0), z0), packed);
        }
    }
}

void TrackScenery::FarGround() {
    const bool isWater = _theme.IsFarGroundWater;
    // Dry far ground sits 2 cm below the land so the two surfaces do not flicker where they meet;
    // water sits 1.6 m below, and the quay walls cover that drop.
    const float y = isWater ? _ground - 1.6f : _ground - 0.02f;
    const uint32_t far = PackColor(_theme.FarGround);
    // Four wide bands round the land, out to the horizon.
    _flat.Quad(V(-HORIZON, y, _maxZ), V(-HORIZON, y, HORIZON), V(HORIZON, y, HORIZON), V(HORIZON, y, _maxZ),
               far);
    _flat.Quad(V(-HORIZON, y, -HORIZON), V(-HORIZON, y, _minZ), V(HORIZON, y, _minZ), V(HORIZON, y, -HORIZON),
               far);
    // The first two bands span the full width, corners included, so these two fill just the
    // stretch between _minZ and _maxZ and nothing overlaps.
    _flat.Quad(V(-HORIZON, y, _minZ), V(-HORIZON, y, _maxZ), V(_minX, y, _maxZ), V(_minX, y, _minZ), far);
    _flat.Quad(V(_maxX, y, _minZ), V(_maxX, y, _maxZ), V(HORIZON, y, _maxZ), V(HORIZON, y, _minZ), far);
    if (isWater) {
        // The quay's edge down to the water, and small waves out on it.
        const uint32_t wall = PackColor(_theme.Ground * 0.7f);
        _m.Quad(V(_minX, _ground, _minZ), V(_maxX, _ground, _minZ), V(_maxX, y, _minZ), V(_minX, y, _minZ),
                wall);
        _m.Quad(V(_maxX, _ground, _maxZ), V(_minX, _ground, _maxZ), V(_minX, y, _maxZ), V(_maxX, y, _maxZ),
                wall);
        _m.Quad(V(_minX, _ground, _maxZ), V(_minX, _ground, _minZ), V(_minX, y, _minZ), V(_minX, y, _maxZ),
                wall);
        _m.Quad(V(_maxX, _ground, _minZ), V(_maxX, _ground, _maxZ), V(_maxX, y, _maxZ), V(_maxX, y, _minZ),
                wall);
        const uint32_t foam = PackColor(Mix(_theme.FarGround, V(1, 1, 1), 0.25f));
        for (int i = 0; i < 160; ++i) {
            const float angle = Unit(Hash(i, 0, 23u)) * 2.0f * PI;
            // Waves are scattered around an ellipse that reaches 30 to 270 m further out than the
            // land's half extents, and lie 3 cm above the water so they show on it.
            const float reach = 30.0f + Unit(Hash(i, 1, 23u)) * 240.0f;
            const float cx = (_minX + _maxX) * 0.5f + std::cos(angle) * ((_maxX - _minX) * 0.5f + reach);
            const float cz = (_minZ + _maxZ) * 0.5f + std::sin(angle) * ((_maxZ - _minZ) * 0.5f + reach);
            _flat.Quad(V(cx - 2.5f, y + 0.03f, cz - 0.2f), V(cx - 2.5f, y + 0.03f, cz + 0.2f),
                       V(cx + 2.5f, y + 0.03f, cz + 0.2f), V(cx + 2.5f, y + 0.03f, cz - 0.2f), foam);
        }
        const uint32_t bollard = PackColor(V(0.2f, 0.22f, 0.25f));
        // Bollards stand along the two edges that run in x, 0.8 m in from the drop. A box is
        // placed by its centre, so 0.35 is half of its 0.7 m height.
        for (float x = _minX + 4.0f; x < _maxX - 2.0f; x += 10.0f) {
            _m.Box(V(x, _ground + 0.35f, _minZ + 0.8f), V(0.5f, 0.7f, 0.5f), bollard);
            _m.Box(V(x, _ground + 0.35f, _maxZ - 0.8f), V(0.5f, 0.7f, 0.5f), bollard);
        }
    }
    if (_theme.Kind == TrackTheme::Scenery::Quarry) {
        Cliffs();
    }
}

void TrackScenery::Cliffs() {
    // Rock faces all round the pit, just beyond the land's edge.
    const float step = 9.0f;
    int index = 0;
    auto face = [&](float x, float z) {
        // The running index gives each rock its own hash, so changing the order or number of calls
        // reshapes the rocks that follow.
        const uint32_t h = Hash(index++, 0, 31u);
        const float height = 14.0f + Unit(h) * 16.0f;
        const float shade = 0.75f + Unit(h >> 5) * 0.3f;
        // Rocks are 14 to 30 m high, and their centres are raised by only about a third of that,
        // which sinks the lower part into the ground.
        _m.Rock(V(x, _ground + height * 0.35f, z), V(16.0f, height, 14.0f), h,
                PackColor(_theme.GroundPatch * shade));
    };
    for (float x = _minX; x <= _maxX; x += step) {
        face(x, _minZ - 5.0f);
        face(x, _maxZ + 5.0f);
    }
    for (float z = _minZ; z <= _maxZ; z += step) {
        face(_minX - 5.0f, z);
        face(_maxX + 5.0f, z);
    }
}

void TrackScenery::Road() {
    const size_t n = Line().size();
    const bool isSand = _theme.Kind == TrackTheme::Scenery::Dunes;
    const bool hasCentreLine =
        _theme.Kind == TrackTheme::Scenery::Suburbs || _theme.Kind == TrackTheme::Scenery::Harbour;
    const uint32_t line = PackColor(_theme.RoadLine);
    const uint32_t ruts = PackColor(_theme.Road * 0.85f);
    for (size_t i = 0; i < n; ++i) {
        const Sample& a = At(i);
        const Sample& b = At(i + 1);
        const V ra = zrv::TrackLayout::Right(a.Heading);
        const V rb = zrv::TrackLayout::Right(b.Heading);
        // Draws a strip between two sideways offsets from the centre line, negative to the left.
        // Each end uses its own sample's right vector, so consecutive pieces share an edge and a
        // bend has no wedges missing. The lift layers the strips: the road at 0.03, ruts at 0.04,
        // lines at 0.045 and kerbs at 0.06, so paint never lies in the same plane as what it
        // covers.
        auto band = [&](float from, float to, float lift, uint32_t color) {
            const V up(0, lift, 0);
            _flat.Quad(a.Position + ra * from + up, a.Position + ra * to + up, b.Position + rb * to + up,
                       b.Position + rb * from + up, color);
        };
        const float shade = 0.97f + 0.06f * Unit(Hash(static_cast<int>(i), 0, 41u));
        band(-_half, _half, 0.03f, PackColor(_theme.Road * shade));
        const bool isCorner = Turn(i) > CORNER_TURN;
        // Kerb blocks follow distance, not sample number, so their length does not depend on how
        // densely the line is sampled. At 4 m the value is 2, which is even and takes KerbA; at 5
        // m it is 3 and takes KerbB.
        const auto stripe = static_cast<int>(std::floor(a.Distance / 1.5f));
        if (isCorner) {
            const uint32_t kerb = PackColor(stripe % 2 == 0 ? _theme.KerbA : _theme.KerbB);
            band(-_half, -_half + 0.9f, 0.06f, kerb);
            band(_half - 0.9f, _half, 0.06f, kerb);
        } else if (!isSand) {
            band(-_half + 0.5f, -_half + 0.75f, 0.045f, line);
            band(_half - 0.75f, _half - 0.5f, 0.045f, line);
        }
        if (isSand) {
            band(-_half * 0.45f - 0.4f, -_half * 0.45f + 0.4f, 0.04f, ruts);
            // Dashes of 3 m with 3 m between them: a piece starting at 7 m has the value 2 and is
            // painted, one at 4 m has 1 and is not. Corners go without.
            band(_half * 0.45f - 0.4f, _half * 0.45f + 0.4f, 0.04f, ruts);
        } else if (hasCentreLine && !isCorner && static_cast<int>(std::floor(a.Distance / 3.0f)) % 2 == 0) {
            band(-0.12f, 0.12f, 0.045f, line);
        }
    }
    // The chequered line across node 0.
    const Sample& start = At(0);
    const V forward = zrv::TrackLayout::Forward(start.Heading);
    const V right = zrv::TrackLayout::Right(start.Heading);
    // Squares of about 0.7 m, resized to fill the road's width exactly: a 10 m road gets 14
    // squares of about 0.714 m. The minimum of 2 also keeps the division below from being by zero.
    const int squares = std::max(2, static_cast<int>(_half * 2.0f / 0.7f));
    const float size = _half * 2.0f / static_cast<float>(squares);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < squares; ++column) {
            const float x0 = -_half + size * static_cast<float>(column);
            // One row lies before node 0 and one after it, so the line is centred on the start.
            // Its lift of 0.055 puts it above the painted lines.
            const float z0 = -size + size * static_cast<float>(row);
            const uint32_t color =
                PackColor((row + column) % 2 == 0 ? V(0.95f, 0.95f, 0.95f) : V(0.08f, 0.08f, 0.08f));
            const V up(0, 0.055f, 0);
            const V o = start.Position + up;
            _flat.Quad(o + right * x0 + forward * z0, o + right * x0 + forward * (z0 + size),
                       o + right * (x0 + size) + forward * (z0 + size),
                       o + right * (x0 + size) + forward * z0, color);
        }
    }
}

void TrackScenery::PitLane() {
    if (!_layout.Pit) {
        return;
    }
    const zrv::TrackLayout::PitLane& pit = *_layout.Pit;
    const float half = pit.Width * 0.5f;
    const uint32_t road = PackColor(_theme.Road * 0.93f);
    const uint32_t line = PackColor(_theme.RoadLine);
    const bool isSand = _theme.Kind == TrackTheme::Scenery::Dunes;
    // Written as i + 1 < size because size - 1 would wrap to a huge number for an empty line. With
    // fewer than two points no stretch is drawn.
    for (size_t i = 0; i + 1 < pit.Line.size(); ++i) {
        const V a = pit.Line[i].Position;
        const V b = pit.Line[i + 1].Position;
        V along = b - a;
        along.y = 0.0f;
        // Normalises in the ground plane. The floor on the length avoids dividing by zero when two
        // points coincide.
        along = along * (1.0f / std::max(1e-4f, std::hypot(along.x, along.z)));
        const V right(along.z, 0.0f, -along.x);
        // Each stretch a little longer so that the bend and the join with the lap's road close.
        const V a0 = a - along * (i == 0 ? 0.0f : half);
        const V b0 = b + along * half;
        auto band = [&](float from, float to, float lift, uint32_t color) {
            const V up(0, lift, 0);
            _flat.Quad(a0 + right * from + up, a0 + right * to + up, b0 + right * to + up,
                       b0 + right * from + up, color);
        };
        // Under the lap's road where the two meet: the lap's markings stay on top.
        band(-half, half, 0.02f, road);
        // The last stretch gets no edge lines, so a lane of four points has them on its first two
        // stretches only.
        if (!isSand && i + 2 < pit.Line.size()) {
            band(-half + 0.4f, -half + 0.6f, 0.035f, line);
            band(half - 0.6f, half - 0.4f, 0.035f, line);
        }
    }
    // Its walls, striped like the lap's barriers.
    const float top = _barrierHeight;
    const float t = _thickness * 0.5f;
    for (const auto& wall : pit.Walls) {
        for (size_t i = 0; i + 1 < wall.size(); ++i) {
            V along = wall[i + 1] - wall[i];
            along.y = 0.0f;
            const float length = std::hypot(along.x, along.z);
            // Repeated points give no direction to build along, so the segment is dropped before
            // the division below.
            if (length < 1e-4f) {
                continue;
            }
            along = along * (1.0f / length);
            const V side(along.z, 0.0f, -along.x);
            // The wall starts half a thickness early and, through the added 2t, ends half a
            // thickness late, so segments meeting at a corner overlap instead of leaving a notch.
            // The base is put at ground height whatever y the points have.
            const V p = V(wall[i].x, _ground, wall[i].z) - along * t;
            // Pieces are at most 2 m long and equal within a segment: 9 m with t = 0.2 makes 9.4
            // m, so five pieces of 1.88 m. The stripes start afresh with each segment.
            const int pieces = std::max(1, static_cast<int>(std::ceil((length + 2.0f * t) / 2.0f)));
            const float step = (length + 2.0f * t) / static_cast<float>(pieces);
            for (int k = 0; k < pieces; ++k) {
                const uint32_t color = PackColor(k % 2 == 0 ? _theme.BarrierStripe : _theme.Barrier);
                const uint32_t cap = PackColor((k % 2 == 0 ? _theme.BarrierStripe : _theme.Barrier) * 0.85f);
                const V a = p + along * (step * static_cast<float>(k));
                const V b = a + along * step;
                const V up(0, top, 0);
                const V al = a - side * t;
                const V ar = a + side * t;
                const V bl = b - side * t;
                const V br = b + side * t;
                _m.Quad(ar, br, br + up, ar + up, color);
                _m.Quad(al, al + up, bl + up, bl, color);
                _m.Quad(al + up, bl + up, br + up, ar + up, cap);
                // End faces are needed only on the first and last piece; between pieces they would
                // be hidden inside the wall.
                if (k == 0) {
                    _m.Quad(al, ar, ar + up, al + up, color);
                }
                if (k + 1 == pieces) {
                    _m.Quad(br, bl, bl + up, br + up, color);
                }
            }
        }
    }
}

void TrackScenery::Barriers() {
    const size_t n = Line().size();
    const float top = _barrierHeight;
    // Two samples a piece: the stripes are two metres long anyway.
    for (size_t i = 0; i < n; i += 2) {
        const Sample& a = At(i);
        // With an odd number of samples the last piece covers a single step. Index n is sample 0
        // again, which closes the ring at the start line.
        const Sample& b = At(std::min(i + 2, n));
        const V ra = zrv::TrackLayout::Right(a.Heading);
        const V rb = zrv::TrackLayout::Right(b.Heading);
        const bool isStripe = static_cast<int>(std::floor(a.Distance / 2.0f)) % 2 == 0;
        const uint32_t color = PackColor(isStripe ? _theme.BarrierStripe : _theme.Barrier);
        const uint32_t cap = PackColor((isStripe ? _theme.BarrierStripe : _theme.Barrier) * 0.85f);
        for (const float side : {-1.0f, 1.0f}) {
            const float inner = side * _half;
            const float outer = side * (_half + _thickness);
            const V up(0, top, 0);
            auto piece = [&](const V& pa, const V& pra, const V& pb, const V& prb) {
                const V ai = pa + pra * inner;
                const V ao = pa + pra * outer;
                const V bi = pb + prb * inner;
                const V bo = pb + prb * outer;
                _m.Quad(ai, bi, bi + up, ai + up, color);
                _m.Quad(ao, ao + up, bo + up, bo, color);
                _m.Quad(ai + up, bi + up, bo + up, ao + up, cap);
            };
            const float da = a.Distance;
            // The closing piece ends at sample 0, whose own distance would make the range run
            // backwards, so the lap's length stands in for it.
            const float db = i + 2 >= n ? _layout.Length : b.Distance;
            if (side > 0.0f) {
                piece(a.Position, ra, b.Position, rb);
                continue;
            }
            // The pit lane's opening: keep the parts of the piece outside it (it lies on a straight).
            auto at = [&](float d) {
                return d == da   ? a.Position
                       : d == db ? b.Position
                                 : a.Position + (b.Position - a.Position) * ((d - da) / (db - da));
            };
            std::array<zrv::TrackLayout::Span, 2> spans;
            // An opening in the middle of a piece leaves two parts, hence room for two. With a
            // piece from 10 to 14 m and an opening from 12 m on, the part kept is 10 to 12: it
            // starts at the sample's own position and ends at the midpoint.
            const int parts = _layout.LeftBarrierSpans(da, db, spans);
            for (int k = 0; k < parts; ++k) {
                piece(at(spans[k].From), spans[k].From == da ? ra : rb, at(spans[k].To),
                      spans[k].To == db ? rb : ra);
            }
        }
    }
}

void TrackScenery::Gantry() {
    const Sample& start = At(0);
    // In this frame x runs across the road and z along it, with the start sample as origin, so the
    // parts below can be given as plain offsets.
    const Affine frame = _pose.Then(Affine::Heading(start.Heading, start.Position));
    _m.SetFrame(frame);
    // The posts stand 1 m beyond the outer face of the barriers, leaving the road itself clear.
    const float reach = _half + _thickness + 1.0f;
    const uint32_t steel = PackColor(V(0.2f, 0.22f, 0.25f));
    for (const float x : {-reach, reach}) {
        _m.Box(V(x, 3.4f, 0), V(0.7f, 6.8f, 0.7f), steel);
    }
    _m.Box(V(0, 6.6f, 0), V(reach * 2.0f + 0.7f, 1.2f, 0.9f), PackColor(_theme.KerbA),
           PackColor(_theme.KerbA * 0.8f));
    // A chequered banner under the beam, and the start lights.
    const int squares = static_cast<int>(reach * 2.0f / 0.6f);
    for (int i = 0; i < squares; ++i) {
        for (int row = 0; row < 2; ++row) {
            // The rows are centred at 5.85 and 5.55 m, each 0.3 m high, so the banner fills 5.4 to
            // 6.0 m and touches the underside of the beam. Tiles at both signs of z make it
            // readable from either direction.
            const float x = -reach + 0.3f + static_cast<float>(i) * 0.6f;
            const uint32_t color =
                PackColor((i + row) % 2 == 0 ? V(0.95f, 0.95f, 0.95f) : V(0.06f, 0.06f, 0.06f));
            for (const float z : {0.47f, -0.47f}) {
                _m.Box(V(x, 5.85f - static_cast<float>(row) * 0.3f, z), V(0.6f, 0.3f, 0.04f), color);
            }
        }
    }
    for (int i = 0; i < 5; ++i) {
        const float x = (static_cast<float>(i) - 2.0f) * 0.9f;
        // The beam's faces are at z = 0.45 either way, so the lamps sit directly on them. The
        // first three are red and the other two green.
        for (const float z : {0.48f, -0.48f}) {
            _m.Box(V(x, 6.6f, z), V(0.45f, 0.45f, 0.06f),
                   PackColor(i < 3 ? V(1.0f, 0.2f, 0.15f) : V(0.2f, 1.0f, 0.3f), 1.0f));
        }
    }
    _m.SetFrame(_pose);
}

// Tells whether a circle fits: at least 1 m inside the land, off the cleared road strip, and away
// from the gantry, earlier props and cameras. Circles that just touch are allowed. It only tests;
// the caller records the spot in _placed, through Place or directly.
bool TrackScenery::IsFree(float x, float z, float radius) const {
    if (x - radius < _minX + 1.0f || x + radius > _maxX - 1.0f || z - radius < _minZ + 1.0f ||
        z + radius > _maxZ - 1.0f) {
        return false;
    }
    if (_layout.DistanceToRoad(V(x, _ground, z)) - radius < Clear()) {
        return false;
    }
    // Nothing in front of the start gantry's feet.
    const V& start = At(0).Position;
    if (std::hypot(x - start.x, z - start.z) < _half + radius + 6.0f) {
        return false;
    }
    for (const Placed& p : _placed) {
        if (std::hypot(x - p.X, z - p.Z) < radius + p.Radius) {
            return false;
        }
    }
    for (const V& camera : _cameras) {
        if (std::hypot(x - camera.x, z - camera.z) < radius + CAMERA_CLEARANCE) {
            return false;
        }
    }
    return true;
}

// Records the circle and draws the prop in a frame turned by `heading` degrees, without testing
// the spot, so call IsFree first. The 5 cm sink hides the gap under a flat base on uneven ground.
// `draw` is a plain function pointer, so a lambda passed here cannot capture anything.
void TrackScenery::Place(float x, float z, float radius, float heading, void (*draw)(MeshBuilder&, uint32_t),
                         uint32_t seed) {
    _placed.push_back({x, z, radius});
    _m.SetFrame(_pose.Then(Affine::Heading(heading, V(x, Height(x, z) - 0.05f, z))));
    draw(_m, seed);
    _m.SetFrame(_pose);
}

// Stands along the outside of every long straight, floodlights round the lap, the pits on the inside of
// the start straight.
void TrackScenery::SpeedwayStands() {
    const size_t n = Line().size();
    size_t runStart = 0;
    bool inRun = false;
    // Fills one straight with stands in 26 m slots, keeping 3 m free at each end. A 60 m straight
    // gives (60 - 6) / 26, so two stands, centred 16 m and 42 m from its beginning.
    auto flush = [&](size_t from, size_t to) {
        const float length = At(to).Distance - At(from).Distance;
        if (length < 30.0f) {
            return;
        }
        const int stands = static_cast<int>((length - 6.0f) / 26.0f);
        for (int s = 0; s < stands; ++s) {
            const float along = At(from).Distance + 3.0f + 13.0f + static_cast<float>(s) * 26.0f;
            size_t i = from;
            while (i < to && At(i).Distance < along) {
                ++i;
            }
            const Sample& at = At(i);
            const V right = zrv::TrackLayout::Right(at.Heading);
            for (const float side : {-1.0f, 1.0f}) {
                const V probe = at.Position + right * (side * (Clear() + 1.0f));
                // Tests a point just past the cleared strip on this side and skips it when it is
                // within the lap, which leaves the outside whichever way the track runs.
                if (IsInsideLoop(probe.x, probe.z)) {
                    continue;
                }
                const float offset = Clear() + 1.2f;
                const V base = at.Position + right * (side * offset);
                // Props face +z, so a stand on the right of a road heading 0 is turned to -90 and
                // looks left, back at the road.
                const float heading = at.Heading + (side > 0.0f ? -90.0f : 90.0f);
                const V centre = base - zrv::TrackLayout::Forward(heading) * 4.0f;
                if (!IsFree(centre.x, centre.z, 5.0f)) {
                    continue;
                }
                // Tested with a 5 m circle but recorded with 12 m. The next stand, 26 m on, still
                // passes since 5 + 12 is 17, while later props stay off the whole 24 m length.
                _placed.push_back({centre.x, centre.z, 12.0f});
                _m.SetFrame(_pose.Then(Affine::Heading(heading, V(base.x, _ground, base.z))));
                SceneryProps::Grandstand(_m, Hash(static_cast<int>(i), s, 51u), 24.0f);
                _m.SetFrame(_pose);
            }
        }
    };
    for (size_t i = 0; i < n; ++i) {
        const bool straight = Turn(i) < 0.15f;
        if (straight && !inRun) {
            runStart = i;
            inRun = true;
        } else if (!straight && inRun) {
            flush(runStart, i);
            inRun = false;
        }
    }
    // A straight still open at the last sample is closed here. One that runs across the start line
    // is therefore treated as two, each filled on its own.
    if (inRun) {
        flush(runStart, n - 1);
    }
    // The pits: on the inside of the start straight, a little after the line.
    const Sample& pits = At(std::min<size_t>(n - 1, 30));
    const V right = zrv::TrackLayout::Right(pits.Heading);
    for (const float side : {-1.0f, 1.0f}) {
        const V base = pits.Position + right * (side * (Clear() + 0.5f));
        if (!IsInsideLoop(base.x, base.z)) {
            continue;
        }
        const float heading = pits.Heading + (side > 0.0f ? -90.0f : 90.0f);
        const V centre = base - zrv::TrackLayout::Forward(heading) * 3.0f;
        if (IsFree(centre.x, centre.z, 6.0f)) {
            _placed.push_back({centre.x, centre.z, 12.0f});
            _m.SetFrame(_pose.Then(Affine::Heading(heading, V(base.x, _ground, base.z))));
            SceneryProps::PitBuilding(_m, 22.0f);
            _m.SetFrame(_pose);
        }
    }
    for (float along = 10.0f; along < _layout.Length; along += 48.0f) {
        // The index is estimated from the nominal sample spacing and held to the last sample, as
        // the estimate may run past the end near the close of the lap.
        const size_t i = std::min(n - 1, static_cast<size_t>(along / zrv::TrackLayout::SAMPLE_STEP));
        const Sample& at = At(i);
        const V right = zrv::TrackLayout::Right(at.Heading);
        for (const float side : {-1.0f, 1.0f}) {
            const V p = at.Position + right * (side * (Clear() + 15.0f));
            // Comes after the stands and pits, so a floodlight that would land in one of them is
            // left out.
            if (IsFree(p.x, p.z, 2.5f)) {
                Place(
                    p.x, p.z, 2.5f, FacingRoad(p.x, p.z),
                    [](MeshBuilder& m, uint32_t) { SceneryProps::Floodlight(m); }, 0u);
            }
        }
    }
}

void TrackScenery::Props() {
    using Draw = void (*)(MeshBuilder&, uint32_t);
    // Radius is the circle that IsFree tests and Place reserves. FacesRoad turns the prop's front
    // to the nearest road point; otherwise its heading is hashed.
    struct Choice {
        float Weight;
        float Radius;
        Draw Prop;
        bool FacesRoad;
    };
    static const Choice DUNES[] = {
        {0.35f, 2.8f,
         [](MeshBuilder& m, uint32_t s) { SceneryProps::Boulders(m, s, V(0.62f, 0.42f, 0.28f), 1.8f); },
         false},
        {0.35f, 1.5f, SceneryProps::Cactus, false},
        {0.2f, 3.0f, SceneryProps::Palm, false},
    };
    static const Choice SUBURBS[] = {
        {0.4f, 7.5f, SceneryProps::House, true},
        {0.45f, 2.8f, SceneryProps::Tree, false},
        {0.1f, 4.0f, SceneryProps::Hedge, true},
    };
    static const Choice QUARRY[] = {
        {0.16f, 6.5f, SceneryProps::Excavator, true},
        {0.16f, 5.0f, SceneryProps::DumpTruck, false},
        {0.1f, 11.0f, SceneryProps::Conveyor, false},
        {0.22f, 5.0f, SceneryProps::GravelHeap, false},
        {0.26f, 3.2f,
         [](MeshBuilder& m, uint32_t s) { SceneryProps::Boulders(m, s, V(0.55f, 0.5f, 0.46f), 2.2f); },
         false},
    };
    static const Choice HARBOUR[] = {
        {0.5f, 7.5f, SceneryProps::ContainerStack, true},
        {0.12f, 16.0f, SceneryProps::Crane, false},
        {0.12f, 16.0f, SceneryProps::Warehouse, true},
        {0.16f, 1.0f, [](MeshBuilder& m, uint32_t) { SceneryProps::LampPost(m); }, true},
    };
    static const Choice SPEEDWAY[] = {
        {0.45f, 2.8f, SceneryProps::Tree, false},
        {0.25f, 4.5f, SceneryProps::Billboard, true},
    };
    const Choice* choices = DUNES;
    size_t count = std::size(DUNES);
    float cell = 11.0f;
    switch (_theme.Kind) {
        case TrackTheme::Scenery::Dunes:
            break;
        case TrackTheme::Scenery::Suburbs:
            choices = SUBURBS;
            count = std::size(SUBURBS);
            cell = 12.0f;
            break;
        case TrackTheme::Scenery::Quarry:
            choices = QUARRY;
            count = std::size(QUARRY);
            cell = 14.0f;
            break;
        case TrackTheme::Scenery::Harbour:
            choices = HARBOUR;
            count = std::size(HARBOUR);
            cell = 13.0f;
            break;
        case TrackTheme::Scenery::Speedway:
            choices = SPEEDWAY;
            count = std::size(SPEEDWAY);
            cell = 13.0f;
            // Has to run before the grid below, so that trees and billboards find the stands'
            // circles already taken.
            SpeedwayStands();
            break;
    }
    if (_theme.Kind == TrackTheme::Scenery::Harbour) {
        // A ship moored off the long side.
        const bool alongX = (_maxX - _minX) >= (_maxZ - _minZ);
        // The 1.6 m drop matches the water level in FarGround; change both together or the ship
        // will float above or sink below the surface.
        const V at = alongX ? V((_minX + _maxX) * 0.5f, _ground - 1.6f, _maxZ + 26.0f)
                            : V(_maxX + 26.0f, _ground - 1.6f, (_minZ + _maxZ) * 0.5f);
        _m.SetFrame(_pose.Then(Affine::Heading(alongX ? 90.0f : 0.0f, at)));
        SceneryProps::Ship(_m, 77u);
        _m.SetFrame(_pose);
    }
    const int columns = static_cast<int>((_maxX - _minX) / cell);
    const int rows = static_cast<int>((_maxZ - _minZ) / cell);
    // Visits one candidate spot per cell. The limits are inclusive so the strip left over by
    // rounding down is covered too; spots beyond the land are refused by IsFree.
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            const uint32_t h = Hash(c, r, 61u + static_cast<uint32_t>(_theme.Kind));
            // Keeps the spot between 0.15 and 0.85 of the cell, which breaks up the grid without
            // letting neighbours fall together. With 11 m cells, column 2 and a hash value of 0.5,
            // x is 2.5 * 11 = 27.5 m from the edge.
            const float x = _minX + (static_cast<float>(c) + 0.15f + 0.7f * Unit(h)) * cell;
            const float z = _minZ + (static_cast<float>(r) + 0.15f + 0.7f * Unit(h >> 7)) * cell;
            float pick = Unit(h >> 13);
            const Choice* chosen = nullptr;
            for (size_t i = 0; i < count; ++i) {
                if (pick < choices[i].Weight) {
                    chosen = &choices[i];
                    break;
                }
                pick -= choices[i].Weight;
            }
            // A refused spot leaves its cell empty; no other position or smaller prop is tried.
            // Cells are taken row by row, so the earlier one wins where two circles would overlap.
            if (chosen == nullptr || !IsFree(x, z, chosen->Radius)) {
                continue;
            }
            const float heading = chosen->FacesRoad ? FacingRoad(x, z) : Unit(h >> 3) * 360.0f;
            // The cell's hash is also the prop's seed, so its look is tied to the cell and stays
            // the same when other cells change.
            Place(x, z, chosen->Radius, heading, chosen->Prop, h);
        }
    }
}

// The entry point. A null layout or fewer than three samples, too few to enclose an area, adds
// nothing. Otherwise vertices are appended after what the lists already hold, so a caller wanting
// a fresh mesh empties them first. The builder holds references to the lists and layout only for
// the length of this call.
void TrackScenery::Build(const Shape& shape, const Affine& pose, const TrackTheme& theme,
                         std::vector<WorldVertex>& flat, std::vector<WorldVertex>& standing) {
    if (shape.Layout == nullptr || shape.Layout->CentreLine.size() < 3) {
        return;
    }
    TrackScenery(shape, pose, theme, flat, standing).Run();
}

}  // namespace app
