#include "world/track/TrackLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace zrv {
namespace {

constexpr double DEG_TO_RAD = std::numbers::pi / 180.0;

// A point moving along the centre line, integrated in double precision so that long laps still close.
struct Cursor {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    // Degrees, not wrapped: after a closed lap of right turns it stands 360 above where it began,
    // so compare headings through HeadingGap.
    double Heading = 0.0;
    double Distance = 0.0;

    engine::Vector3 Position() const {
        return {static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z)};
    }
};

// Where `start` is after `along` metres of `segment`.
Cursor Advance(const Cursor& start, const TrackDescription::Segment& segment, double along) {
    Cursor c = start;
    c.Distance = start.Distance + along;
    const double h0 = start.Heading * DEG_TO_RAD;
    // Only the sign of Turn counts here: zero is a straight, and on an arc the angle comes from
    // along / Radius.
    if (segment.Turn == 0.0f) {
        c.X += std::sin(h0) * along;
        c.Z += std::cos(h0) * along;
        return c;
    }
    // Right turns circle a centre on the right, left turns one on the left.
    const double side = segment.Turn > 0.0f ? 1.0 : -1.0;
    const double r = segment.Radius;
    const double swept = side * along / r;
    // The centre lies one radius to the side, along Right(heading). From (0, 0) heading 0, a right
    // turn of radius 10 has its centre at (10, 0); after 15.708 m swept is pi / 2, which gives the
    // point (10, 10) and heading 90.
    const double cx = start.X + side * r * std::cos(h0);
    const double cz = start.Z - side * r * std::sin(h0);
    const double h = h0 + swept;
    c.X = cx - side * r * std::cos(h);
    c.Z = cz + side * r * std::sin(h);
    c.Heading = start.Heading + swept / DEG_TO_RAD;
    return c;
}

// Smallest angle between two headings, however many full turns apart. fmod keeps the sign of a -
// b, so both ends need folding: 359.5 against 0 becomes -0.5 and returns 0.5.
double HeadingGap(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) {
        d -= 360.0;
    } else if (d < -180.0) {
        d += 360.0;
    }
    return std::fabs(d);
}

// Ignores y. t is where p projects onto a-b, clamped so that points beyond an end measure to that
// end; a segment of zero length measures to a.
float DistanceToSegment(const engine::Vector3& p, const engine::Vector3& a, const engine::Vector3& b) {
    const float abx = b.x - a.x;
    const float abz = b.z - a.z;
    const float lengthSquared = abx * abx + abz * abz;
    float t = lengthSquared > 0.0f ? ((p.x - a.x) * abx + (p.z - a.z) * abz) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = p.x - (a.x + abx * t);
    const float dz = p.z - (a.z + abz * t);
    return std::sqrt(dx * dx + dz * dz);
}

// On the inside of a bend the barrier's outer face is half a width plus its thickness from the
// centre line. A smaller radius would push it past the turning centre and fold the wall: a 10 m
// road with 0.5 m barriers needs 5.5 m.
engine::Result<void> CheckCorners(const TrackDescription& d) {
    const float tightest = d.Width * 0.5f + d.BarrierThickness;
    for (size_t i = 0; i < d.Loop.size(); ++i) {
        const TrackDescription::Segment& s = d.Loop[i];
        if (s.Turn != 0.0f && s.Radius < tightest) {
            return engine::Fail(
                fmt::format("loop.segments[{}].radius: {} m is too tight for a {} m road with {} m barriers "
                            "(at least {} m)",
                            i, s.Radius, d.Width, d.BarrierThickness, tightest));
        }
    }
    return {};
}

// Two stretches of road closer than a road and two barriers would overlap. Samples closer along the lap
// than a quarter turn of the tightest allowed corner are neighbours, not a crossing.
engine::Result<void> CheckClearance(const TrackLayout& layout, float barrierThickness) {
    const float clearance = layout.Width + 2.0f * barrierThickness;
    // Equals a half turn at the smallest radius CheckCorners accepts. With clearance 11 that
    // radius is 5.5 and the arc 17.28 m, whose ends are just 11 m apart, so a tight hairpin is not
    // reported.
    const float neighbourhood = std::numbers::pi_v<float> * clearance * 0.5f;
    const std::vector<TrackLayout::Sample>& line = layout.CentreLine;
    for (size_t i = 0; i < line.size(); ++i) {
        for (size_t j = i + 1; j < line.size(); ++j) {
            const float along = line[j].Distance - line[i].Distance;
            // The lap is closed, so the shorter way round counts; without it the last and first
            // samples would look like a crossing.
            if (std::min(along, layout.Length - along) <= neighbourhood) {
                continue;
            }
            const float dx = line[i].Position.x - line[j].Position.x;
            const float dz = line[i].Position.z - line[j].Position.z;
            if (dx * dx + dz * dz < clearance * clearance) {
                return engine::Fail(
                    fmt::format("loop: the road runs into itself near ({:.1f}, {:.1f}) and ({:.1f}, {:.1f}): "
                                "{:.1f} m apart, at least {:.1f} m needed",
                                line[i].Position.x, line[i].Position.z, line[j].Position.x,
                                line[j].Position.z, std::sqrt(dx * dx + dz * dz), clearance));
            }
        }
    }
    return {};
}

engine::Result<void> CheckOnRoad(const TrackLayout& layout, const engine::Vector3& point,
                                 const std::string& what, float maxHeight) {
    const float offset = layout.DistanceToCentreLine(point);
    const float limit = layout.Width * 0.5f - TrackLayout::ROAD_CLEARANCE;
    if (offset > limit) {
        return engine::Fail(
            fmt::format("{}: lies {:.1f} m from the centre line, more than {:.1f} m (off the {} m road)",
                        what, offset, limit, layout.Width));
    }
    const float height = point.y - layout.GroundHeight;
    // The centimetre of slack keeps a point on the ground from failing through rounding.
    if (height < -0.01f || height > maxHeight) {
        return engine::Fail(
            fmt::format("{}: lies {:.2f} m above the ground, expected 0 to {} m", what, height, maxHeight));
    }
    return {};
}

float DistanceToPolyline(const engine::Vector3& p, const std::vector<TrackLayout::Sample>& line) {
    float best = INFINITY;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        best = std::min(best, DistanceToSegment(p, line[i].Position, line[i + 1].Position));
    }
    return best;
}

// Where the line through `p` along `d` crosses the line x = `x` of the local frame (x, z).
std::pair<float, float> CrossAtX(std::pair<float, float> p, std::pair<float, float> d, float x) {
    const float s = (x - p.first) / d.first;
    return {x, p.second + s * d.second};
}

// Where the lead-in runs in the lap's left lane: this far inside the road's edge, for this long, ending
// at least MIN_FINAL_APPROACH before the finish line.
constexpr float LANE_OFFSET = 2.5f;
constexpr float LANE_RUN = 8.0f;
constexpr float MIN_FINAL_APPROACH = 8.0f;
// From the spawn point to the pit lane's first waypoint.
constexpr float FIRST_WAYPOINT_AHEAD = 4.0f;

// The pit lane, worked out in the frame of the lap start (x to the right, z along the last straight,
// which ends at the finish line) and then placed in the track's space.
engine::Result<TrackLayout::PitLane> BuildPit(const TrackDescription& d, const TrackLayout& layout,
                                              TrackDescription::Pose& spawn,
                                              std::vector<TrackDescription::Waypoint>& lead) {
    const TrackDescription::PitLane& pit = *d.Pit;
    const TrackDescription::Segment& last = d.Loop.back();
    const float half = d.Width * 0.5f;
    const float t = d.BarrierThickness;
    const float theta = pit.Angle * static_cast<float>(DEG_TO_RAD);
    const float across = pit.Offset - half;  // the slip road's sideways run
    const float along = across / std::tan(theta);
    const float wallOffset = pit.Width * 0.5f + t * 0.5f;
    if (across < TrackLayout::SPAWN_CLEARANCE) {
        return engine::Fail(
            fmt::format("pitLane.offset: {} m puts the spawn point {:.1f} m from the road's edge; "
                        "at least {} m keeps the spawn zone off the lap",
                        pit.Offset, across, TrackLayout::SPAWN_CLEARANCE));
    }
    if (last.Turn != 0.0f) {
        return engine::Fail("pitLane: the lap's last segment must be a straight for the slip road to join");
    }
    const engine::Vector3 origin = d.LoopStart.Position;
    const engine::Vector3 forward = TrackLayout::Forward(d.LoopStart.Heading);
    const engine::Vector3 right = TrackLayout::Right(d.LoopStart.Heading);
    auto place = [&](float x, float z) { return origin + right * x + forward * z; };
    using P2 = std::pair<float, float>;
    const P2 dir{std::sin(theta), std::cos(theta)};      // along the slip road, towards the lap
    const P2 normal{std::cos(theta), -std::sin(theta)};  // to the right of the slip road
    const P2 join{-half, -pit.Join};
    const P2 kink{-pit.Offset, -pit.Join - along};
    const float back = kink.second - pit.Length;
    const float slipHeading = d.LoopStart.Heading + pit.Angle;

    TrackLayout::PitLane out;
    out.Width = pit.Width;
    // The slip road ends in the lap's left lane, LANE_OFFSET inside the edge; the lead-in then runs on
    // along that lane for LANE_RUN before it turns for the finish line, so a joining car meets the field
    // running beside it rather than across its path.
    const float intoRoad = LANE_OFFSET / dir.first;
    const P2 inside{join.first + dir.first * intoRoad, join.second + dir.second * intoRoad};
    const P2 lane{inside.first, inside.second + LANE_RUN};
    if (lane.second > -MIN_FINAL_APPROACH) {
        return engine::Fail(
            fmt::format("pitLane.join: {} m is too near the finish line: the lead-in runs on in "
                        "the left lane to {:.1f} m before the line, at least {} m needed",
                        pit.Join, -lane.second, MIN_FINAL_APPROACH));
    }
    out.Line.push_back({place(kink.first, back), d.LoopStart.Heading, 0.0f});
    out.Line.push_back({place(kink.first, kink.second), slipHeading, pit.Length});
    out.Line.push_back(
        {place(inside.first, inside.second), slipHeading, pit.Length + (across + LANE_OFFSET) / dir.first});

    // The walls: beside the straight and the slip road, mitred at the kink, ending on the barrier's centre;
    // and one across the closed back end.
    const float barrierX = -half - t * 0.5f;
    float gapFrom = INFINITY;
    float gapTo = -INFINITY;
    for (const float side : {-1.0f, 1.0f}) {
        const float o = side * wallOffset;
        // The straight's wall at x = kink.x + o; the slip road's wall through join + normal * o.
        const P2 slipPoint{join.first + normal.first * o, join.second + normal.second * o};
        const P2 corner = CrossAtX(slipPoint, dir, kink.first + o);
        const P2 end = CrossAtX(slipPoint, dir, barrierX);
        out.Walls.push_back({place(kink.first + o, back - t * 0.5f), place(corner.first, corner.second),
                             place(end.first, end.second)});
        // Where the wall's faces cross the barrier's: the opening is between the walls' centres.
        gapFrom = std::min(gapFrom, end.second);
        gapTo = std::max(gapTo, end.second);
    }
    out.Walls.push_back({place(kink.first - wallOffset - t * 0.5f, back - t * 0.5f),
                         place(kink.first + wallOffset + t * 0.5f, back - t * 0.5f)});
    if (-gapFrom > last.Length - 1.0f || gapTo > -4.0f) {
        return engine::Fail(
            fmt::format("pitLane.join: the slip road's opening, {:.1f} to {:.1f} m before the "
                        "finish line, must lie on the last straight ({} m) and end 4 m before "
                        "the line",
                        -gapTo, -gapFrom, last.Length));
    }
    out.GapFrom = layout.Length + gapFrom;
    out.GapTo = layout.Length + gapTo;

    // Spawn on the straight, a car length from the back wall; wait at the mouth of the slip road.
    spawn.Position = place(kink.first, back + 6.0f);
    spawn.Heading = d.LoopStart.Heading;
    const float holdBack = t + 2.0f;
    lead.clear();
    // A waypoint just ahead of the spawn point: a car's speed factor takes effect at the first waypoint it
    // reaches, so this one keeps the car at pit speed from its first metres.
    lead.push_back({place(kink.first, back + 6.0f + FIRST_WAYPOINT_AHEAD), pit.Speed});
    lead.push_back({place(kink.first, kink.second), pit.Speed});
    lead.push_back(
        {place(join.first - dir.first * holdBack, join.second - dir.second * holdBack), pit.Speed});
    lead.push_back({place(inside.first, inside.second), 1.0f});
    lead.push_back({place(lane.first, lane.second), 1.0f});
    out.HoldNode = 2;
    // The lap's left lane for 14 m upstream of the join, and the slip road's mouth.
    const float boxLeft = -half - 1.0f;
    const float boxRight = -half + 3.5f;
    const float boxBack = -pit.Join - 14.0f;
    const float boxFront = -pit.Join + 4.0f;
    out.MergeCentre =
        place((boxLeft + boxRight) * 0.5f, (boxBack + boxFront) * 0.5f) + engine::Vector3{0, 1.25f, 0};
    out.MergeHalfExtents = {(boxRight - boxLeft) * 0.5f, 1.25f, (boxFront - boxBack) * 0.5f};
    out.MergeHeading = d.LoopStart.Heading;
    return out;
}
}  // namespace

engine::Vector3 TrackLayout::Forward(float heading) {
    const double h = heading * DEG_TO_RAD;
    return {static_cast<float>(std::sin(h)), 0.0f, static_cast<float>(std::cos(h))};
}

engine::Vector3 TrackLayout::Right(float heading) {
    const double h = heading * DEG_TO_RAD;
    return {static_cast<float>(std::cos(h)), 0.0f, static_cast<float>(-std::sin(h))};
}

int TrackLayout::LeftBarrierSpans(float from, float to, std::array<Span, 2>& spans) const {
    if (!Pit || to <= Pit->GapFrom || from >= Pit->GapTo) {
        spans[0] = {from, to};
        return 1;
    }
    int count = 0;
    if (from < Pit->GapFrom) {
        spans[count++] = {from, Pit->GapFrom};
    }
    if (to > Pit->GapTo) {
        spans[count++] = {Pit->GapTo, to};
    }
    return count;
}

float TrackLayout::DistanceToRoad(const engine::Vector3& point) const {
    const float lap = DistanceToCentreLine(point);
    if (!Pit) {
        return lap;
    }
    return std::min(lap, DistanceToPolyline(point, Pit->Line) - Pit->Width * 0.5f + Width * 0.5f);
}

// Tries the chord from each sample to the next, the last one back to the first. Returns infinity
// when there are no samples.
float TrackLayout::DistanceToCentreLine(const engine::Vector3& point) const {
    float best = INFINITY;
    for (size_t i = 0; i < CentreLine.size(); ++i) {
        const engine::Vector3& a = CentreLine[i].Position;
        const engine::Vector3& b = CentreLine[(i + 1) % CentreLine.size()].Position;
        best = std::min(best, DistanceToSegment(point, a, b));
    }
    return best;
}

engine::Result<TrackLayout> TrackLayout::Build(const TrackDescription& d) {
    if (d.Loop.empty()) {
        return engine::Fail("loop.segments: the lap has no segments");
    }
    if (engine::Result<void> corners = CheckCorners(d); !corners) {
        return engine::Fail(corners.Error());
    }
    TrackLayout layout;
    layout.Width = d.Width;
    layout.GroundHeight = d.LoopStart.Position.y;

    Cursor cursor{d.LoopStart.Position.x, d.LoopStart.Position.y, d.LoopStart.Position.z, d.LoopStart.Heading,
                  0.0};
    layout.Nodes.push_back({cursor.Position(), d.Loop.front().Speed});
    for (size_t i = 0; i < d.Loop.size(); ++i) {
        const TrackDescription::Segment& segment = d.Loop[i];
        const int samples = std::max(1, static_cast<int>(std::ceil(segment.Length / SAMPLE_STEP)));
        for (int k = 0; k < samples; ++k) {
            const Cursor at = Advance(cursor, segment, segment.Length * k / samples);
            layout.CentreLine.push_back(
                {at.Position(), static_cast<float>(at.Heading), static_cast<float>(at.Distance)});
        }
        // The node that ends a stretch starts the next one and takes its speed.
        const int pieces = std::max(1, static_cast<int>(std::ceil(segment.Length / segment.Spacing - 1e-4f)));
        const bool isLast = i + 1 == d.Loop.size();
        for (int k = 1; k <= pieces; ++k) {
            if (k == pieces && isLast) {
                break;  // the lap's end is node 0
            }
            const Cursor at = Advance(cursor, segment, static_cast<double>(segment.Length) * k / pieces);
            layout.Nodes.push_back({at.Position(), k == pieces ? d.Loop[i + 1].Speed : segment.Speed});
        }
        cursor = Advance(cursor, segment, segment.Length);
    }
    layout.Length = static_cast<float>(cursor.Distance);

    const double gap = std::hypot(cursor.X - d.LoopStart.Position.x, cursor.Z - d.LoopStart.Position.z);
    const double turn = HeadingGap(cursor.Heading, d.LoopStart.Heading);
    if (gap > CLOSURE_DISTANCE || turn > CLOSURE_HEADING) {
        return engine::Fail(
            fmt::format("loop: the lap ends at ({:.2f}, {:.2f}) heading {:.1f}, {:.2f} m and {:.1f} degrees "
                        "away from its start; it must end where it starts, facing the same way",
                        cursor.X, cursor.Z, std::fmod(cursor.Heading, 360.0), gap, turn));
    }

    const float reach = d.Width * 0.5f + d.BarrierThickness;
    layout.BoundsMin = {INFINITY, layout.GroundHeight, INFINITY};
    layout.BoundsMax = {-INFINITY, layout.GroundHeight, -INFINITY};
    for (const Sample& s : layout.CentreLine) {
        layout.BoundsMin.x = std::min(layout.BoundsMin.x, s.Position.x - reach);
        layout.BoundsMin.z = std::min(layout.BoundsMin.z, s.Position.z - reach);
        layout.BoundsMax.x = std::max(layout.BoundsMax.x, s.Position.x + reach);
        layout.BoundsMax.z = std::max(layout.BoundsMax.z, s.Position.z + reach);
    }

    if (engine::Result<void> clearance = CheckClearance(layout, d.BarrierThickness); !clearance) {
        return engine::Fail(clearance.Error());
    }
    if (d.Pit) {
        engine::Result<TrackLayout::PitLane> pit =
            BuildPit(d, layout, layout.SpawnPoint, layout.StartingPath);
        if (!pit) {
            return engine::Fail(pit.Error());
        }
        layout.Pit = std::move(pit).Value();
        // The pit lane must keep clear of every stretch of the lap but the one it joins.
        const float clearance = d.Width * 0.5f + layout.Pit->Width * 0.5f + 2.0f * d.BarrierThickness;
        const TrackLayout::Sample& a = layout.Pit->Line[0];
        const TrackLayout::Sample& b = layout.Pit->Line[1];
        for (float k = 0.0f; k <= 1.0f; k += 0.05f) {
            const engine::Vector3 p = a.Position + (b.Position - a.Position) * k;
            if (const float gap = layout.DistanceToCentreLine(p); gap < clearance) {
                return engine::Fail(
                    fmt::format("pitLane: the pit lane runs into the lap near ({:.1f}, {:.1f}): "
                                "{:.1f} m from its centre line, at least {:.1f} m needed",
                                p.x, p.z, gap, clearance));
            }
        }
        for (const auto& wall : layout.Pit->Walls) {
            for (const engine::Vector3& p : wall) {
                layout.BoundsMin.x = std::min(layout.BoundsMin.x, p.x - d.BarrierThickness);
                layout.BoundsMin.z = std::min(layout.BoundsMin.z, p.z - d.BarrierThickness);
                layout.BoundsMax.x = std::max(layout.BoundsMax.x, p.x + d.BarrierThickness);
                layout.BoundsMax.z = std::max(layout.BoundsMax.z, p.z + d.BarrierThickness);
            }
        }
        return layout;
    }
    layout.SpawnPoint = d.SpawnPoint;
    layout.StartingPath = d.StartingPath;
    if (engine::Result<void> spawn = CheckOnRoad(layout, d.SpawnPoint.Position, "spawnPoint", 3.0f); !spawn) {
        return engine::Fail(spawn.Error());
    }
    for (size_t i = 0; i < d.StartingPath.size(); ++i) {
        engine::Result<void> node =
            CheckOnRoad(layout, d.StartingPath[i].Position, fmt::format("startingPath[{}]", i), 1.0f);
        if (!node) {
            return engine::Fail(node.Error());
        }
    }
    return layout;
}

}  // namespace zrv
