/*
 * Checks vehicle descriptions from both sides: the shipped set must load with usable values, and
 * damaged copies of one shipped JSON text must be refused. The second test parses a fresh copy for
 * each case, so no edit leaks into the next one. Its error check relies on the message starting
 * with the dotted path of the offending field.
 */
#include "world/VehicleDescriptionReader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/storage/Resources.h"

namespace zrv_test {
namespace {

using zrv::VehicleDescriptionReader;

TEST(VehicleDescriptionReaderTest, ShipsOneTemplatePerVehicleType) {
    std::set<zrv::VehicleType> types;
    for (const zrv::VehicleDescription& d : VehicleDescriptionReader::ReadShipped()) {
        types.insert(d.Type);
        // Exactly one body mesh is the count ruled out here.
        EXPECT_NE(d.BodyMeshes.size(), 1u) << d.Name;
        EXPECT_GE(d.Drive.NodeReachAccuracy, 3.0f) << d.Name;
        EXPECT_GE(d.Wheel.FrictionSlip, 3.0f) << d.Name;
        // A powered car must be able to reach its cap before the body-speed cut-off.
        EXPECT_GT(d.Drive.MaxMagnitude * 3.6f, d.Drive.MaxSpeed) << d.Name;
    }
    EXPECT_EQ(types.size(), 5u);
}

TEST(VehicleDescriptionReaderTest, RejectsBadFilesNamingTheField) {
    const std::optional<std::string> shipped = engine::Resources::ReadText("scene/vehicles/car.json");
    ASSERT_TRUE(shipped);
    struct Case {
        const char* Pointer;  // JSON pointer of the value to change, or to remove when Value is null
        nlohmann::json Value;
        const char* Field;
    };
    const Case cases[] = {
        {"/type", "Undefined", "type"},
        {"/type", "Tank", "type"},
        {"/mass", -5, "mass"},
        {"/wheel/radius", "big", "wheel.radius"},
        {"/wheel/frictionSlip", nullptr, "wheel.frictionSlip"},
        {"/wheelMounts/rearZ", 1.0, "wheelMounts.rearZ"},
        {"/meshes/bodies", nlohmann::json::array({"only_one"}), "meshes.bodies"},
        {"/meshes/bodies", nlohmann::json::array({"same", "same"}), "meshes.bodies"},
        {"/drive/motorizedWheels", 5, "drive.motorizedWheels"},
        {"/drive/maxSpeed", nullptr, "drive.maxSpeed"},
        {"/drive/torgue", 10, "drive.torgue"},
        {"/body/size", nlohmann::json::array({1, 2}), "body.size"},
    };
    for (const Case& c : cases) {
        nlohmann::json doc = nlohmann::json::parse(*shipped);
        const nlohmann::json::json_pointer pointer(c.Pointer);
        if (c.Value.is_null()) {
            // Erasing goes through the parent object: "/wheel/frictionSlip" drops the key
            // frictionSlip from "/wheel".
            doc[pointer.parent_pointer()].erase(pointer.back());
        } else {
            // Assigning through a pointer creates a key that is absent, so a misspelt name such as
            // "/drive/torgue" becomes an extra member.
            doc[pointer] = c.Value;
        }
        const auto read = VehicleDescriptionReader::Read(doc.dump());
        EXPECT_FALSE(read) << c.Pointer;
        // A backward search limited to position 0 can match only at the start, so 0 means the
        // message begins with the field.
        EXPECT_EQ(read.Error().rfind(c.Field, 0), 0u) << c.Pointer << ": " << read.Error();
    }
    EXPECT_FALSE(VehicleDescriptionReader::Read("{not json"));
    // The unedited text must pass, or the refusals above could stem from the base document instead
    // of the edits.
    const auto read = VehicleDescriptionReader::Read(*shipped);
    EXPECT_TRUE(read) << read.Error();
}

}  // namespace
}  // namespace zrv_test
