/*
 * Appends low-poly props to the caller's MeshBuilder as boxes, quads, columns, profiles and rocks,
 * placed in the builder's current frame. The seeded builders take the seed by value and draw from
 * it through Next, so calling one again with the same seed repeats the prop. The draws form one
 * sequence: adding, removing or reordering one changes what the later draws give. Colours start as
 * 0xRRGGBB numbers and are packed at once by C, or kept as vectors by Rgb when several shades of
 * one colour are needed. Ship calls ContainerStack through a copied builder; the other props stand
 * alone.
 */
#include "app/desktop/SceneryProps.h"

#include <cmath>

namespace app {
namespace {

using V = engine::Vector3;

// Red is the top byte of the low 24 bits and blue the lowest: 0xF9A825 gives 249, 168 and 37 over
// 255, about (0.98, 0.66, 0.15). Bits above the 24th are ignored.
engine::Vector3 Rgb(int hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f};
}

// The glow goes on to PackColor: lamps pass 1, windows and the white billboard panel 0.15 to 0.5,
// and plain surfaces leave it at 0.
uint32_t C(int hex, float glow = 0.0f) {
    return PackColor(Rgb(hex), glow);
}

// Moves the seed on by one draw. With 6 colours a draw of 0.7 gives 4.2 and so index 4; the modulo
// would wrap a product rounded up to the count back to 0. The count must be above zero.
int Pick(uint32_t& seed, const int* colors, int count) {
    return colors[static_cast<int>(SceneryProps::Next(seed) * static_cast<float>(count)) % count];
}

}  // namespace

// A linear congruential step that relies on unsigned arithmetic wrapping at 32 bits. The lowest 8
// bits are dropped because they repeat soonest in such a generator, and the 24 kept fit a float
// exactly, so the result cannot round up to 1. A seed of 0 becomes 1013904223, which gives 3960563
// / 16777216, about 0.236.
float SceneryProps::Next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>((seed >> 8) & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void SceneryProps::Cactus(MeshBuilder& m, uint32_t seed) {
    const float height = 2.2f + Next(seed) * 2.0f;
    const uint32_t green = C(0x5B8C3A);
    const uint32_t dark = C(0x477030);
    // Boxes are placed by their centre, so half the height as y puts the foot on the ground.
    m.Box(V(0, height * 0.5f, 0), V(0.5f, height, 0.5f), green, dark);
    for (const float side : {-1.0f, 1.0f}) {
        // Each arm has a 75% chance, so a cactus may have none. A skipped arm makes one draw
        // instead of three, which shifts the numbers the second arm gets.
        if (Next(seed) < 0.75f) {
            const float at = height * (0.35f + Next(seed) * 0.3f);
            const float up = 0.6f + Next(seed) * 0.8f;
            m.Box(V(side * 0.5f, at, 0), V(0.55f, 0.36f, 0.36f), green);
            // The upright part is centred half its length above the stub, so it starts at the
            // stub's middle height and forms an elbow.
            m.Box(V(side * 0.7f, at + up * 0.5f, 0), V(0.36f, up, 0.36f), green, dark);
        }
    }
}

void SceneryProps::Palm(MeshBuilder& m, uint32_t seed) {
    const float height = 5.0f + Next(seed) * 3.0f;
    const float lean = (Next(seed) - 0.5f) * 1.2f;
    const uint32_t trunk = C(0x8D6E4A);
    // Five segments, each moved sideways in proportion to its height and a little thinner than the
    // one below. Each is 0.21 of the height tall on a step of 0.2, and that overlap hides the
    // joints of a leaning trunk.
    for (int i = 0; i < 5; ++i) {
        const float y = height * static_cast<float>(i) / 5.0f;
        m.Box(V(lean * y / height, y + height * 0.1f, 0),
              V(0.42f - 0.04f * static_cast<float>(i), height * 0.21f, 0.42f), trunk);
    }
    const V top(lean, height, 0);
    const uint32_t leaf = C(0x4E9A3A);
    const uint32_t leafDark = C(0x3D7D2E);
    for (int i = 0; i < 7; ++i) {
        // 0.8976 is a seventh of a full turn in radians. The jitter of up to 0.3 is smaller than
        // that, so the leaves stay in order round the crown.
        const float a = static_cast<float>(i) * 0.8976f + Next(seed) * 0.3f;
        const V out(std::cos(a) * 3.2f, -1.2f, std::sin(a) * 3.2f);
        const V side(-std::sin(a) * 0.6f, 0.0f, std::cos(a) * 0.6f);
        // A leaf is folded at its middle. Halfway out the slope has dropped 0.6, and the added 0.6
        // brings the fold back level with the crown, while the tip hangs 1.2 below it. The two
        // halves swap greens so that the fold shows.
        const V middle = top + out * 0.5f + V(0, 0.6f, 0);
        m.Triangle(top, middle + side, middle - side, i % 2 == 0 ? leaf : leafDark);
        m.Triangle(middle + side, top + out, middle - side, i % 2 == 0 ? leafDark : leaf);
    }
}

void SceneryProps::Boulders(MeshBuilder& m, uint32_t seed, const engine::Vector3& color, float size) {
    // The draw times 3 is cut down to 0, 1 or 2, which makes one to three rocks.
    const int count = 1 + static_cast<int>(Next(seed) * 3.0f);
    for (int i = 0; i < count; ++i) {
        const float s = size * (0.5f + Next(seed) * 0.7f);
        const V at((Next(seed) - 0.5f) * size * 1.6f, s * 0.3f, (Next(seed) - 0.5f) * size * 1.6f);
        const float shade = 0.85f + Next(seed) * 0.25f;
        // Rock gets a copy of the seed, so nothing it does with it disturbs the draws of this
        // loop. The offset by index comes on top of the draws already made for this rock.
        m.Rock(at, V(s * 1.3f, s, s * 1.1f), seed + static_cast<uint32_t>(i) * 977u,
               PackColor(color * shade));
    }
}

void SceneryProps::House(MeshBuilder& m, uint32_t seed) {
    static constexpr int WALLS[] = {0xF5E6C8, 0xDCEBF5, 0xF7D9D9, 0xE8F0D8, 0xF2F2F2, 0xFFE9B0};
    static constexpr int ROOFS[] = {0xB5533C, 0x6D4C41, 0x546E7A, 0x8D3B2E, 0x455A64};
    const float width = 6.0f + Next(seed) * 3.0f;
    const float depth = 6.0f + Next(seed) * 2.5f;
    // Three houses in ten get a second storey: walls of 5.4 instead of 2.8. The upper windows
    // below depend on these two values lying on either side of 4.
    const float wall = 2.8f + (Next(seed) < 0.3f ? 2.6f : 0.0f);
    const uint32_t walls = C(Pick(seed, WALLS, 6));
    const uint32_t roof = C(Pick(seed, ROOFS, 5));
    m.Box(V(0, wall * 0.5f, 0), V(width, wall, depth), walls);
    // A gable roof over the width, eaves a little out.
    const float ridge = wall + 2.0f;
    const float hx = width * 0.5f + 0.35f;
    const float hz = depth * 0.5f + 0.35f;
    // Both slopes run from the eaves up to a ridge at z = 0. Their corners, like those of the
    // gables, go counter-clockwise seen from outside; keep that order when moving them so that the
    // four faces agree.
    m.Quad(V(-hx, wall, hz), V(hx, wall, hz), V(hx, ridge, 0), V(-hx, ridge, 0), roof);
    m.Quad(V(hx, wall, -hz), V(-hx, wall, -hz), V(-hx, ridge, 0), V(hx, ridge, 0), roof);
    // The gables close the ends at the wall line, not at the eaves, so the roof also overhangs
    // them by 0.35.
    m.Triangle(V(-width * 0.5f, wall, depth * 0.5f), V(-width * 0.5f, ridge, 0),
               V(-width * 0.5f, wall, -depth * 0.5f), walls);
    m.Triangle(V(width * 0.5f, wall, -depth * 0.5f), V(width * 0.5f, ridge, 0),
               V(width * 0.5f, wall, depth * 0.5f), walls);
    m.Box(V(width * 0.28f, ridge + 0.2f, -depth * 0.15f), V(0.6f, 1.4f, 0.6f), C(0x8D6E63));
    // Door and windows on the road side, a window on each side wall.
    m.Box(V(0, 1.0f, depth * 0.5f + 0.03f), V(1.0f, 2.0f, 0.08f), C(0x6D4C41));
    const uint32_t glass = C(0x9FD3F0, 0.25f);
    for (const float x : {-width * 0.3f, width * 0.3f}) {
        m.Box(V(x, 1.55f, depth * 0.5f + 0.03f), V(1.1f, 0.9f, 0.08f), glass);
        // True only for the 5.4 walls, where the upper windows span 3.65 to 4.55.
        if (wall > 4.0f) {
            m.Box(V(x, 4.1f, depth * 0.5f + 0.03f), V(1.1f, 0.9f, 0.08f), glass);
        }
    }
    m.Box(V(width * 0.5f + 0.03f, 1.55f, 0), V(0.08f, 0.9f, 1.2f), glass);
    m.Box(V(-width * 0.5f - 0.03f, 1.55f, 0), V(0.08f, 0.9f, 1.2f), glass);
    // A path to the road and a low fence with a gap.
    m.Box(V(0, 0.02f, depth * 0.5f + 1.5f), V(1.2f, 0.04f, 3.0f), C(0xBDBDBD));
    const uint32_t fence = C(0xFAFAFA);
    for (const float x : {-1.0f, 1.0f}) {
        // Each half runs from 1.5 off the middle to 0.3 past the house corner, leaving a gap of 3
        // for the path. For a width of 6 the centre is at 2.4 and the length 1.8, so it spans 1.5
        // to 3.3.
        m.Box(V(x * (width * 0.25f + 0.9f), 0.45f, depth * 0.5f + 3.0f), V(width * 0.5f - 1.2f, 0.9f, 0.1f),
              fence);
    }
}

void SceneryProps::Tree(MeshBuilder& m, uint32_t seed) {
    static constexpr int LEAVES[] = {0x3E8E41, 0x4CAF50, 0x2E7D32, 0x558B2F};
    const float height = 4.0f + Next(seed) * 3.0f;
    m.Column(V(0, 0, 0), 0.25f, 0.18f, height * 0.45f, 6, C(0x795548));
    const uint32_t leaves = C(Pick(seed, LEAVES, 4));
    if (Next(seed) < 0.5f) {
        // A fir: two cones.
        m.Column(V(0, height * 0.3f, 0), height * 0.32f, 0.0f, height * 0.5f, 7, leaves);
        // The lower cone covers 0.3 to 0.8 of the height and this one 0.58 to 1.03, so the
        // narrower top grows out of the lower cone, which also hides the trunk's end at 0.45.
        m.Column(V(0, height * 0.58f, 0), height * 0.24f, 0.0f, height * 0.45f, 7, leaves);
    } else {
        // The seed has moved on by now, and passing it here gives the crown's shape its own
        // variation.
        m.Rock(V(0, height * 0.7f, 0), V(height * 0.6f, height * 0.55f, height * 0.6f), seed, leaves);
    }
}

void SceneryProps::Hedge(MeshBuilder& m, uint32_t seed) {
    const float length = 4.0f + Next(seed) * 6.0f;
    m.Box(V(0, 0.55f, 0), V(length, 1.1f, 1.0f), C(0x33691E), C(0x558B2F));
}

void SceneryProps::Excavator(MeshBuilder& m, uint32_t seed) {
    const uint32_t yellow = C(0xF9A825);
    const uint32_t dark = C(0x37474F);
    // Swings only the arm, by up to 0.6 radians either way; the tracks and body stay square to the
    // frame. At 0 the arm points along +z.
    const float turn = (Next(seed) - 0.5f) * 1.2f;
    // Tracks and the turning body.
    for (const float x : {-1.3f, 1.3f}) {
        m.Box(V(x, 0.5f, 0), V(0.9f, 1.0f, 4.6f), dark);
    }
    m.Box(V(0, 1.5f, -0.3f), V(3.0f, 1.2f, 3.6f), yellow);
    m.Box(V(0.7f, 2.7f, 0.3f), V(1.4f, 1.4f, 1.6f), C(0x90CAF9, 0.2f));
    m.Box(V(0, 1.7f, -2.1f), V(2.8f, 1.4f, 0.6f), dark);
    // Boom, stick and bucket reaching forwards.
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    const V boomBase(-0.6f, 2.2f, 1.3f);
    // The boom goes 4 out and 2.2 up, the stick 2.4 further out and 2.6 down, so the wrist ends at
    // a height of 1.8 whatever the turn.
    const V elbow = boomBase + V(s * 4.0f, 2.2f, c * 4.0f);
    const V wrist = elbow + V(s * 2.4f, -2.6f, c * 2.4f);
    // Four long faces round the line from a to b, with the ends left open. The side vector is
    // level and at right angles to the arm's heading, so both ends must lie in the plane of the
    // turn. The thickness is a half width: 0.35 makes a beam 0.7 wide.
    auto beam = [&](const V& a, const V& b, float thickness) {
        const V side = V(c, 0, -s) * thickness;
        const V up(0, thickness, 0);
        m.Quad(a - side + up, b - side + up, b + side + up, a + side + up, yellow);
        m.Quad(a - side - up, a + side - up, b + side - up, b - side - up, yellow);
        m.Quad(a + side - up, a + side + up, b + side + up, b + side - up, yellow);
        m.Quad(a - side - up, b - side - up, b - side + up, a - side + up, yellow);
    };
    beam(boomBase, elbow, 0.35f);
    beam(elbow, wrist, 0.28f);
    m.Box(wrist + V(0, -0.3f, 0), V(1.4f, 0.8f, 0.9f), dark);
}

void SceneryProps::DumpTruck(MeshBuilder& m, uint32_t seed) {
    const uint32_t yellow = C(Next(seed) < 0.5f ? 0xFBC02D : 0xEF6C00);
    const uint32_t tyre = C(0x212121);
    for (const float z : {-2.0f, 2.2f}) {
        for (const float x : {-1.7f, 1.7f}) {
            // The radius equals the centre's height, so the wheels just touch the ground.
            m.Cylinder(V(x, 1.1f, z), 1.1f, 0.45f, 10, tyre, C(0x616161));
        }
    }
    m.Box(V(0, 1.9f, 0), V(3.2f, 0.6f, 6.4f), C(0x424242));
    // The tipping bed and the cab up front.
    const float bed[] = {-3.2f, 2.2f, 1.2f, 2.2f, 1.6f, 4.2f, -3.4f, 3.6f};
    // The pairs are z then y: a floor at 2.2 from z = -3.2 to 1.2, a front wall up to 4.2 and a
    // lower tail at 3.6. The half widths of 1.7 below and 1.8 above flare the sides outwards.
    m.Profile(bed, 4, 0.0f, 1.7f, 1.8f, yellow, yellow);
    m.Box(V(-0.7f, 3.0f, 2.6f), V(1.5f, 1.6f, 1.4f), yellow);
    m.Box(V(-0.7f, 3.3f, 3.32f), V(1.3f, 0.8f, 0.05f), C(0x90CAF9, 0.2f));
}

void SceneryProps::Conveyor(MeshBuilder& m, uint32_t seed) {
    const float length = 14.0f + Next(seed) * 8.0f;
    const float rise = 6.0f + Next(seed) * 3.0f;
    const V a(0, 0.6f, -length * 0.5f);
    const V b(0, rise, length * 0.5f);
    const V side(0.7f, 0, 0);
    const V up(0, 0.35f, 0);
    const uint32_t frame = C(0x546E7A);
    m.Quad(a - side + up, a + side + up, b + side + up, b - side + up, C(0x3E2723));
    m.Quad(a - side, b - side, b - side + up, a - side + up, frame);
    m.Quad(a + side, a + side + up, b + side + up, b + side, frame);
    for (int i = 1; i < 4; ++i) {
        // Legs stand at a quarter, a half and three quarters of the way, each as tall as the frame
        // is there. With a rise of 8 the middle leg is 0.6 + 7.4 / 2 = 4.3 tall.
        const V at = a + (b - a) * (static_cast<float>(i) / 4.0f);
        m.Box(V(0, at.y * 0.5f, at.z), V(1.2f, at.y, 0.3f), frame);
    }
    // The heap lies 2 beyond the upper end and stops 1 below it, as if poured from the belt.
    m.Column(V(0, 0, length * 0.5f + 2.0f), 4.0f, 0.3f, rise - 1.0f, 8, C(0xA1887F));
}

void SceneryProps::GravelHeap(MeshBuilder& m, uint32_t seed) {
    static constexpr int GRAVEL[] = {0xA1887F, 0x9E9E9E, 0xBCAAA4, 0x8D6E63};
    const float radius = 3.0f + Next(seed) * 3.0f;
    // The height follows the radius so that big and small heaps have a similar slope: a radius of
    // 4 gives a height of 3.
    m.Column(V(0, 0, 0), radius, 0.4f, radius * 0.75f, 9, C(Pick(seed, GRAVEL, 4)));
}

void SceneryProps::ContainerStack(MeshBuilder& m, uint32_t seed) {
    static constexpr int COLORS[] = {0xC62828, 0x1565C0, 0x2E7D32, 0xEF6C00,
                                     0x6A1B9A, 0x00838F, 0xF9A825, 0x5D4037};
    const int columns = 1 + static_cast<int>(Next(seed) * 3.0f);
    for (int column = 0; column < columns; ++column) {
        const int height = 1 + static_cast<int>(Next(seed) * 3.0f);
        // Drawn once a column, not once a container, so stacked containers have equal lengths and
        // none overhangs another.
        const bool isLong = Next(seed) < 0.6f;
        for (int level = 0; level < height; ++level) {
            const engine::Vector3 color = Rgb(Pick(seed, COLORS, 8));
            const float length = isLong ? 12.0f : 6.0f;
            // Centres the columns on x = 0: three stand at -2.6, 0 and 2.6, two at -1.3 and 1.3.
            // The steps of 2.6 are slightly more than a container's 2.44 width and 2.59 height, so
            // neighbours never share a face.
            const V center((static_cast<float>(column) - static_cast<float>(columns - 1) * 0.5f) * 2.6f,
                           1.3f + 2.6f * static_cast<float>(level), 0);
            m.Box(center, V(2.44f, 2.59f, length), PackColor(color), PackColor(color * 0.85f));
            // Ribs along the sides and the doors at the end.
            for (int rib = 1; rib < static_cast<int>(length); rib += 2) {
                // Ribs sit every 2 along the length: a container of 6 has them at -2, 0 and 2. At
                // 2.5 wide they stand 0.03 out of each side, and being lower than the container
                // they do not break through its top.
                const float z = -length * 0.5f + static_cast<float>(rib);
                m.Box(center + V(0, 0, z), V(2.5f, 2.4f, 0.12f), PackColor(color * 0.78f));
            }
            m.Box(center + V(0, 0, length * 0.5f + 0.02f), V(2.3f, 2.4f, 0.04f), PackColor(color * 0.7f));
        }
    }
}

void SceneryProps::Crane(MeshBuilder& m, uint32_t seed) {
    const float height = 16.0f + Next(seed) * 6.0f;
    const uint32_t red = C(0xD84315);
    const uint32_t white = C(0xECEFF1);
    for (const float x : {-5.0f, 5.0f}) {
        for (const float z : {-4.0f, 4.0f}) {
            m.Box(V(x, height * 0.5f, z), V(0.8f, height, 0.8f),
                  (static_cast<int>(x + z) & 1) != 0 ? red : red);
        }
        // A sill ties the two legs of each side together and runs 0.4 past their outer faces.
        m.Box(V(x, 0.6f, 0), V(1.2f, 1.2f, 9.6f), C(0x37474F));
    }
    // The beam across the top, reaching out over the quay, and the cabin hanging under it.
    m.Box(V(0, height + 0.6f, 0), V(11.0f, 1.2f, 9.0f), white);
    // Centred at 12 and 34 long, the boom spans z = -5 to 29: just behind the portal at the back
    // and far out in front.
    m.Box(V(0, height + 1.2f, 12.0f), V(2.4f, 1.2f, 34.0f), red);
    m.Box(V(0, height - 1.0f, 6.0f), V(2.0f, 2.0f, 2.2f), C(0xFFEB3B));
    m.Box(V(0, height - 4.0f, 12.0f), V(0.15f, 6.0f, 0.15f), C(0x212121));
}

void SceneryProps::Warehouse(MeshBuilder& m, uint32_t seed) {
    const float width = 22.0f + Next(seed) * 10.0f;
    const float depth = 14.0f + Next(seed) * 6.0f;
    const uint32_t walls = C(Next(seed) < 0.5f ? 0x90A4AE : 0xBCAAA4);
    m.Box(V(0, 4.0f, 0), V(width, 8.0f, depth), walls);
    // A sawtooth roof.
    const int teeth = static_cast<int>(width / 6.0f);
    // Widths of 22 to 32 give three to five teeth. Dividing the width by the whole number of teeth
    // makes the last one end exactly at the wall: a width of 22 has three of about 7.33.
    for (int i = 0; i < teeth; ++i) {
        const float x0 = -width * 0.5f + width * static_cast<float>(i) / static_cast<float>(teeth);
        const float x1 = x0 + width / static_cast<float>(teeth);
        m.Quad(V(x0, 8.0f, depth * 0.5f), V(x1, 10.0f, depth * 0.5f), V(x1, 10.0f, -depth * 0.5f),
               V(x0, 8.0f, -depth * 0.5f), C(0x607D8B));
        // The upright, slightly glowing face that drops from the tooth's peak at 10 back to the
        // wall top at 8.
        m.Quad(V(x1, 8.0f, depth * 0.5f), V(x1, 8.0f, -depth * 0.5f), V(x1, 10.0f, -depth * 0.5f),
               V(x1, 10.0f, depth * 0.5f), C(0xB3E5FC, 0.15f));
    }
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1.0f) * width * 0.3f;
        m.Box(V(x, 2.6f, depth * 0.5f + 0.05f), V(4.5f, 5.2f, 0.1f), C(0x455A64));
    }
}

void SceneryProps::LampPost(MeshBuilder& m) {
    m.Column(V(0, 0, 0), 0.12f, 0.1f, 6.0f, 6, C(0x455A64));
    m.Box(V(0, 6.0f, 0.6f), V(0.2f, 0.15f, 1.4f), C(0x455A64));
    // The lamp hangs under the far end of the arm, which reaches 1.3 towards +z.
    m.Box(V(0, 5.85f, 1.2f), V(0.5f, 0.12f, 0.4f), C(0xFFF59D, 1.0f));
}

void SceneryProps::Ship(MeshBuilder& m, uint32_t seed) {
    const float length = 70.0f + Next(seed) * 30.0f;
    const float half = length * 0.5f;
    // Pairs of z and y, with the keel 2 below the origin so the hull reaches under the water. The
    // keel ends 8 short of the deck, which gives the bow its rake.
    const float hull[] = {-half, -2.0f, half - 8.0f, -2.0f, half, 6.0f, -half, 6.0f};
    m.Profile(hull, 4, 0.0f, 8.0f, 10.0f, C(0x263238), C(0x263238));
    m.Box(V(0, 6.3f, 0), V(20.0f, 0.6f, length - 4.0f), C(0xB71C1C));
    m.Box(V(0, 12.0f, -half + 8.0f), V(16.0f, 11.0f, 8.0f), C(0xECEFF1));
    m.Box(V(0, 15.0f, -half + 12.05f), V(14.0f, 1.2f, 0.1f), C(0x81D4FA, 0.4f));
    m.Box(V(0, 20.0f, -half + 6.0f), V(2.5f, 6.0f, 2.5f), C(0xEF6C00));
    SceneryProps::Next(seed);
    for (int i = 0; i < 5; ++i) {
        // The copy refers to the same vertex list but has a frame of its own, so the stacks land
        // in the same mesh and the caller's frame stays as it was. The frame is lifted to the
        // deck's top at 6.6, and the step of 13 keeps containers of up to 12 clear of each other.
        MeshBuilder deck = m;
        deck.SetFrame(
            m.Frame().Then(Affine::Translation(V(0, 6.6f, -half + 22.0f + static_cast<float>(i) * 13.0f))));
        ContainerStack(deck, seed + static_cast<uint32_t>(i) * 31u);
    }
}

void SceneryProps::Grandstand(MeshBuilder& m, uint32_t seed, float length) {
    static constexpr int SEATS[] = {0xD32F2F, 0x1976D2, 0xFBC02D, 0xF5F5F5};
    static constexpr int CROWD[] = {0xFF5252, 0x448AFF, 0xFFEB3B, 0xFFFFFF, 0x69F0AE, 0xFF6E40, 0x212121};
    constexpr int TIERS = 6;
    constexpr float STEP = 1.3f;
    constexpr float RISE = 0.85f;
    const uint32_t concrete = C(0xB0BEC5);
    const uint32_t seats = C(Pick(seed, SEATS, 4));
    for (int tier = 0; tier < TIERS; ++tier) {
        const float z = -static_cast<float>(tier) * STEP;
        // Each tier is a solid block from the ground up, one step further back than the last: the
        // first is 1.65 high, the sixth 5.9.
        const float top = 0.8f + static_cast<float>(tier + 1) * RISE;
        m.Box(V(0, top * 0.5f, z - STEP * 0.5f), V(length, top, STEP), concrete, seats);
        // The crowd: a row of spectators on every tier.
        for (float x = -length * 0.5f + 0.6f; x < length * 0.5f - 0.4f; x += 0.9f + Next(seed) * 0.5f) {
            // A quarter of the places stay empty. The loop's own step still runs after the
            // continue, so the walk along the row goes on. Steps of 0.9 to 1.4 keep the 0.45 wide
            // spectators apart.
            if (Next(seed) < 0.25f) {
                continue;
            }
            m.Box(V(x, top + 0.35f, z - STEP * 0.45f), V(0.45f, 0.7f, 0.35f), C(Pick(seed, CROWD, 7)));
        }
    }
    const float back = -static_cast<float>(TIERS) * STEP;
    // Comes to 9.35, which leaves 3.45 above the top tier.
    const float roof = 0.8f + static_cast<float>(TIERS + 1) * RISE + 2.6f;
    m.Box(V(0, roof * 0.5f, back - 0.2f), V(length, roof, 0.4f), C(0x78909C));
    // Five posts at quarters of the length. The extra 0.1 keeps the last one when the repeated
    // additions round slightly past the end. The length must be above zero, since a step of zero
    // would never finish.
    for (float x = -length * 0.5f; x <= length * 0.5f + 0.1f; x += length / 4.0f) {
        m.Box(V(x, roof * 0.5f, back * 0.1f), V(0.3f, roof, 0.3f), C(0x607D8B));
    }
    m.Quad(V(-length * 0.5f - 0.5f, roof, 0.8f), V(length * 0.5f + 0.5f, roof, 0.8f),
           V(length * 0.5f + 0.5f, roof + 0.8f, back - 0.4f),
           V(-length * 0.5f - 0.5f, roof + 0.8f, back - 0.4f), C(0xECEFF1));
    m.Box(V(0, 0.5f, 0.4f), V(length, 1.0f, 0.2f), C(0x1976D2));
}

void SceneryProps::Floodlight(MeshBuilder& m) {
    const float height = 22.0f;
    m.Column(V(0, 0, 0), 0.45f, 0.3f, height, 8, C(0x90A4AE));
    m.Box(V(0, height + 1.2f, 0.2f), V(4.2f, 2.6f, 0.4f), C(0x546E7A));
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Two rows of four, 1 apart across and 1.2 apart in height, on the front of the panel.
            m.Box(
                V(-1.5f + static_cast<float>(column), height + 0.6f + static_cast<float>(row) * 1.2f, 0.45f),
                V(0.8f, 0.9f, 0.1f), C(0xFFFDE7, 1.0f));
        }
    }
}

void SceneryProps::PitBuilding(MeshBuilder& m, float length) {
    m.Box(V(0, 2.5f, -3.0f), V(length, 5.0f, 6.0f), C(0xECEFF1));
    m.Box(V(0, 5.3f, -3.0f), V(length + 0.6f, 0.6f, 6.6f), C(0xD32F2F));
    // The number of doors follows the length, with 1.1 of wall between neighbours. A length of 40
    // gives eight, from -17 to 14.5; a length of 4 or less gives none.
    for (float x = -length * 0.5f + 3.0f; x < length * 0.5f - 1.0f; x += 4.5f) {
        m.Box(V(x, 1.6f, 0.02f), V(3.4f, 3.2f, 0.08f), C(0x37474F));
    }
    m.Box(V(length * 0.3f, 7.5f, -3.0f), V(6.0f, 4.0f, 4.0f), C(0x263238));
    m.Box(V(length * 0.3f, 7.8f, -0.95f), V(5.4f, 2.2f, 0.1f), C(0x80DEEA, 0.5f));
}

void SceneryProps::Billboard(MeshBuilder& m, uint32_t seed) {
    static constexpr int BOARDS[] = {0xFFC107, 0x00BCD4, 0xE91E63, 0x8BC34A, 0xFF5722};
    for (const float x : {-3.0f, 3.0f}) {
        m.Box(V(x, 2.0f, -0.2f), V(0.3f, 4.0f, 0.3f), C(0x616161));
    }
    // Kept unpacked so that the board and its dark block are shades of the same pick.
    const engine::Vector3 color = Rgb(Pick(seed, BOARDS, 5));
    m.Box(V(0, 4.5f, 0), V(8.0f, 3.0f, 0.3f), PackColor(color * 0.9f));
    // The panels start 0.005 in front of the board's face, so the two do not flicker against each
    // other.
    m.Box(V(-1.6f, 4.5f, 0.18f), V(3.6f, 1.6f, 0.05f), C(0xFFFFFF, 0.3f));
    m.Box(V(2.0f, 4.5f, 0.18f), V(2.0f, 2.0f, 0.05f), PackColor(color * 0.5f));
}

}  // namespace app
