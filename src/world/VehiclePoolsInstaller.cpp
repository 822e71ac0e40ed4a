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

template <typename TVehicle, typename TPool>
void BindType(engine::Container& container, const std::vector<VehicleDescription>& descriptions,
              VehicleType type, const char* group, const VehicleTemplateBuilder::AddDriving& addDriving,
              size_t initialPoolSize) {
    for (const VehicleDescription& description : descriptions) {
        if (description.Type == type) {
            engine::BindPool<TPool>(
                container, {VehicleTemplateBuilder::Build(description, addDriving), initialPoolSize, group});
            container.BindSingle<typename TVehicle::Factory>();
            return;
        }
    }
    engine::Log::Error("Vehicle templates: none for {}; its pool is not made.", ToString(type));
}

}  // namespace

void VehiclePoolsInstaller::Install(engine::Container& container,
                                    const VehicleTemplateBuilder::AddDriving& addDriving,
                                    size_t initialPoolSize) {
    const std::vector<VehicleDescription> descriptions = VehicleDescriptionReader::ReadShipped();
    BindType<Buggy, Buggy::BuggyPool>(container, descriptions, VehicleType::Buggy, "Buggies", addDriving,
                                      initialPoolSize);
    BindType<Car, Car::CarPool>(container, descriptions, VehicleType::Car, "Cars", addDriving,
                                initialPoolSize);
    BindType<SUV, SUV::SUVPool>(container, descriptions, VehicleType::SUV, "SUVs", addDriving,
                                initialPoolSize);
    BindType<Musclecar, Musclecar::MusclecarPool>(container, descriptions, VehicleType::Musclecar,
                                                  "Musclecars", addDriving, initialPoolSize);
    BindType<Bolide, Bolide::BolidePool>(container, descriptions, VehicleType::Bolide, "Bolides", addDriving,
                                         initialPoolSize);
}

}  // namespace zrv
