/*
 * Makes the five vehicle types available by binding a pool and a factory for each. Install loads
 * the templates once, and each BindType call picks from that list the one whose type equals its
 * class's TYPE constant. The list may die when Install returns, since the built templates hold
 * their own copies of the descriptions.
 */
#include "world/VehiclePoolsInstaller.h"

#include <vector>

#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/pool/ObjectPool.h"
#include "world/Bolide.h"
#include "world/Buggy.h"
#include "world/Car.h"
#include "world/Musclecar.h"
#include "world/SUV.h"
#include "world/VehicleDescriptionReader.h"

namespace zrv {
namespace {

// Binds TVehicle's pool and factory from the shipped template of its type.
template <typename TVehicle>
void BindType(engine::Container& container, const std::vector<VehicleDescription>& descriptions,
              const char* group, const VehicleTemplateBuilder::AddDriving& addDriving,
              size_t initialPoolSize) {
    // The first description of the type wins; a second file with the same type is ignored without
    // a message.
    for (const VehicleDescription& description : descriptions) {
        if (description.Type == TVehicle::TYPE) {
            engine::BindPool<typename TVehicle::Pool>(
                container, {VehicleTemplateBuilder::Build(description, addDriving), initialPoolSize, group});
            container.BindSingle<typename TVehicle::Factory>();
            return;
        }
    }
    // Reached only when no description matched. Installation goes on with the other types, but
    // this one has neither pool nor factory.
    engine::Log::Error("Vehicle templates: none for {}; its pool is not made.", ToString(TVehicle::TYPE));
}

}  // namespace

void VehiclePoolsInstaller::Install(engine::Container& container,
                                    const VehicleTemplateBuilder::AddDriving& addDriving,
                                    size_t initialPoolSize) {
    const std::vector<VehicleDescription> descriptions = VehicleDescriptionReader::ReadShipped();
    BindType<Buggy>(container, descriptions, "Buggies", addDriving, initialPoolSize);
    BindType<Car>(container, descriptions, "Cars", addDriving, initialPoolSize);
    BindType<SUV>(container, descriptions, "SUVs", addDriving, initialPoolSize);
    BindType<Musclecar>(container, descriptions, "Musclecars", addDriving, initialPoolSize);
    BindType<Bolide>(container, descriptions, "Bolides", addDriving, initialPoolSize);
}

}  // namespace zrv
