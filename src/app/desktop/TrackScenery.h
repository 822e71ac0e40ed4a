#pragma once

#include <vector>

#include "app/desktop/MeshBuilder.h"
#include "app/desktop/TrackTheme.h"
#include "world/track/TrackLayout.h"

namespace app {

// The drawn track, built from its outline when it is first shown: ground (dunes rise in the desert, water
// surrounds the harbour's quay, cliffs ring the quarry), the road with its lines, kerbs in the corners and a
// chequered start, the barriers in the theme's colours, a start/finish gantry across node 0, and the theme's
// props scattered off the racing line (never within reach of the road), all in world space. Only the track's
// description shapes it, so a track whose shape changes is dressed to match.
class TrackScenery {
  public:
    // Room kept between the barriers' outer faces and any prop.
    static constexpr float CLEARANCE = 3.0f;
    // Drawn ground beyond the road's extent on every side.
    static constexpr float GROUND_MARGIN = 45.0f;

    // Room kept round a fixed camera, so no prop stands in front of its lens.
    static constexpr float CAMERA_CLEARANCE = 18.0f;

    struct Shape {
        const zrv::TrackLayout* Layout = nullptr;
        float BarrierHeight = 1.2f;
        float BarrierThickness = 0.6f;
        // Where the track's fixed cameras stand, in the track's own frame.
        std::vector<engine::Vector3> Cameras;
    };

    // Appends the whole track, placed by `pose` (the track root's): what lies flat (ground, water, road,
    // lines, kerbs) to `flat`, which only receives shadows, and what stands up (barriers, the gantry, props)
    // to `standing`, which also casts them.
    static void Build(const Shape& shape, const Affine& pose, const TrackTheme& theme,
                      std::vector<WorldVertex>& flat, std::vector<WorldVertex>& standing);

  private:
    // A prop's footprint, to keep the next ones off it.
    struct Placed {
        float X;
        float Z;
        float Radius;
    };

    TrackScenery(const Shape& shape, const Affine& pose, const TrackTheme& theme,
                 std::vector<WorldVertex>& flat, std::vector<WorldVertex>& standing);

    void Run();
    const std::vector<zrv::TrackLayout::Sample>& Line() const { return _layout.CentreLine; }
    const zrv::TrackLayout::Sample& At(size_t i) const { return Line()[i % Line().size()]; }
    float Clear() const { return _half + _thickness + CLEARANCE; }
    // Degrees the heading turns per metre around sample i.
    float Turn(size_t i) const;
    bool IsInsideLoop(float x, float z) const;
    size_t Nearest(float x, float z) const;
    // The heading from (x, z) towards the nearest point of the road.
    float FacingRoad(float x, float z) const;
    float Height(float x, float z) const;
    void Ground();
    void FarGround();
    void Cliffs();
    void Road();
    // The pit lane's road and walls, when the track has one.
    void PitLane();
    void Barriers();
    void Gantry();
    bool IsFree(float x, float z, float radius) const;
    void Place(float x, float z, float radius, float heading, void (*draw)(MeshBuilder&, uint32_t),
               uint32_t seed);
    // Stands along the outside of every long straight, floodlights round the lap, the pits on the inside of
    // the start straight.
    void SpeedwayStands();
    void Props();

    const zrv::TrackLayout& _layout;
    const TrackTheme& _theme;
    Affine _pose;
    MeshBuilder _flat;
    MeshBuilder _m;
    float _half;
    float _thickness;
    float _barrierHeight;
    float _ground;
    float _minX;
    float _maxX;
    float _minZ;
    float _maxZ;
    const std::vector<engine::Vector3>& _cameras;
    std::vector<Placed> _placed;
};

}  // namespace app
