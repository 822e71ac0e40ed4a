#pragma once

#include <string_view>

#include "engine/math/Vector3.h"

namespace app {

// What a track looks like: the colours of its ground, road, kerbs and barriers, its sky, fog and sun, and
// the kind of scenery placed around it. Chosen by the track's name; an unknown track gets one of the five
// by the vehicle kind it races, so a new track is themed too.
struct TrackTheme {
    enum class Scenery { Dunes, Suburbs, Quarry, Harbour, Speedway };

    Scenery Kind = Scenery::Speedway;
    engine::Vector3 Ground;
    // A second ground colour, mixed in patches.
    engine::Vector3 GroundPatch;
    // The flat land out to the horizon (water for the harbour).
    engine::Vector3 FarGround;
    bool IsFarGroundWater = false;
    engine::Vector3 Road;
    engine::Vector3 RoadLine;
    engine::Vector3 KerbA;
    engine::Vector3 KerbB;
    engine::Vector3 Barrier;
    engine::Vector3 BarrierStripe;
    engine::Vector3 SkyZenith;
    engine::Vector3 SkyHorizon;
    engine::Vector3 SunColor;
    // Towards the sun, normalised.
    engine::Vector3 SunDirection;
    // Share of the light that is ambient (sky) rather than direct sun.
    float Ambient = 0.4f;
    // Fog density per metre (exponential squared).
    float FogDensity = 0.004f;

    // The theme of the track named `name` racing `vehicleKind` ("Buggy", ...); see above.
    static const TrackTheme& For(std::string_view name, std::string_view vehicleKind = {});
    static const TrackTheme& Of(Scenery kind);
};

}  // namespace app
