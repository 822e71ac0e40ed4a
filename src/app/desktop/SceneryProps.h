#pragma once

#include <cstdint>

#include "app/desktop/MeshBuilder.h"

namespace app {

// The props the tracks are dressed with, each built in the builder's current frame with its base at the
// origin, facing +z (towards the road when the frame is turned so): desert plants and rocks, suburban
// houses and trees, quarry machines, harbour containers and cranes, speedway stands and floodlights.
// `seed` varies sizes and colours so no two props look alike.
class SceneryProps {
  public:
    static void Cactus(MeshBuilder& m, uint32_t seed);
    static void Palm(MeshBuilder& m, uint32_t seed);
    static void Boulders(MeshBuilder& m, uint32_t seed, const engine::Vector3& color, float size);
    static void House(MeshBuilder& m, uint32_t seed);
    static void Tree(MeshBuilder& m, uint32_t seed);
    static void Hedge(MeshBuilder& m, uint32_t seed);
    static void Excavator(MeshBuilder& m, uint32_t seed);
    static void DumpTruck(MeshBuilder& m, uint32_t seed);
    static void Conveyor(MeshBuilder& m, uint32_t seed);
    static void GravelHeap(MeshBuilder& m, uint32_t seed);
    static void ContainerStack(MeshBuilder& m, uint32_t seed);
    static void Crane(MeshBuilder& m, uint32_t seed);
    static void Warehouse(MeshBuilder& m, uint32_t seed);
    static void LampPost(MeshBuilder& m);
    static void Ship(MeshBuilder& m, uint32_t seed);
    // Seating that rises away from the road (towards -z), `length` metres long, with a roof and a crowd.
    static void Grandstand(MeshBuilder& m, uint32_t seed, float length);
    static void Floodlight(MeshBuilder& m);
    static void PitBuilding(MeshBuilder& m, float length);
    static void Billboard(MeshBuilder& m, uint32_t seed);

    // A number in [0, 1) from `seed`, moving it on.
    static float Next(uint32_t& seed);
};

}  // namespace app
