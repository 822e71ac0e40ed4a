/*
 * Turns the JSON text of a vehicle template into a VehicleDescription and loads the shipped set
 * through an index file. Read parses the text, checks the root object, then passes one Walker and
 * one description through ReadBody, ReadWheels, ReadLooks and ReadDrive. The Walker carries the
 * error state between them, so these readers return nothing and need no check after each field. A
 * failed step can leave the description half filled, which is why Read hands it out only after a
 * last look at the Walker.
 */
#include "world/VehicleDescriptionReader.h"

#include <cmath>
#include <initializer_list>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

namespace zrv {
namespace {

using Json = nlohmann::json;

// Walks one document, keeping the first error; after an error every step is a no-op returning false.
class Walker {
  public:
    // Returns false in every case, so that a check can end with "return Fail(...)". Later messages
    // are dropped: once "wheel.radius: missing" is kept, a failure under "drive" cannot replace
    // it.
    bool Fail(const std::string& path, const std::string& message) {
        if (_error.empty()) {
            _error = path + ": " + message;
        }
        return false;
    }
    bool IsOk() const { return _error.empty(); }
    // Moves the message out and leaves _error unspecified, so this must be the last call on a
    // Walker; IsOk tells nothing after it.
    std::string TakeError() { return std::move(_error); }

    // Checks that the node is an object and that it holds no key outside `keys`. A key that is
    // absent goes unnoticed here; the Member call that asks for it reports that. Run this on a
    // node before reading its fields.
    bool Object(const Json& node, const std::string& path, std::initializer_list<const char*> keys) {
        if (!IsOk()) {
            return false;
        }
        if (!node.is_object()) {
            return Fail(path, "must be an object");
        }
        for (const auto& item : node.items()) {
            bool isKnown = false;
            for (const char* key : keys) {
                isKnown = isKnown || item.key() == key;
            }
            if (!isKnown) {
                return Fail(Join(path, item.key()), "unknown key");
            }
        }
        return true;
    }

    // Finds a field without looking at its type. Null means either an error or an absent optional
    // field, and callers tell the two apart with IsOk. The pointer leads into the parsed document,
    // which must outlive it. A field written as JSON null counts as present, so it fails its type
    // check instead of taking the default.
    const Json* Member(const Json& object, const std::string& path, const char* key, bool isRequired) {
        if (!IsOk()) {
            return nullptr;
        }
        const auto it = object.find(key);
        if (it == object.end()) {
            if (isRequired) {
                Fail(Join(path, key), "missing");
            }
            return nullptr;
        }
        return &*it;
    }

    // A finite number in [min, max]; absent and optional leaves `out` as it is.
    bool Number(const Json& object, const std::string& path, const char* key, float min, float max,
                float& out, bool isRequired = true) {
        const Json* node = Member(object, path, key, isRequired);
        if (node == nullptr) {
            return IsOk();
        }
        if (!node->is_number()) {
            return Fail(Join(path, key), "must be a number");
        }
        const double value = node->get<double>();
        // Compared as a double, before the narrowing: 1e300 is refused here, while a cast made
        // first would go beyond what a float can hold.
        if (!std::isfinite(value) || value < min || value > max) {
            return Fail(Join(path, key), fmt::format("must lie in [{}, {}]", min, max));
        }
        out = static_cast<float>(value);
        return true;
    }

    bool Integer(const Json& object, const std::string& path, const char* key, int min, int max, int& out) {
        const Json* node = Member(object, path, key, true);
        if (node == nullptr) {
            return false;
        }
        // The JSON library stores a number written with a decimal point as floating point, so 2.0
        // fails here although its value is whole.
        if (!node->is_number_integer()) {
            return Fail(Join(path, key), "must be a whole number");
        }
        // Taken as 64 bits so that the range check sees the written value: 4294967298 narrowed to
        // a 32-bit int first would become 2 and pass as a wheel count.
        const int64_t value = node->get<int64_t>();
        if (value < min || value > max) {
            return Fail(Join(path, key), fmt::format("must lie in [{}, {}]", min, max));
        }
        out = static_cast<int>(value);
        return true;
    }

    bool Boolean(const Json& object, const std::string& path, const char* key, bool& out) {
        const Json* node = Member(object, path, key, false);
        if (node == nullptr) {
            return IsOk();
        }
        if (!node->is_boolean()) {
            return Fail(Join(path, key), "must be true or false");
        }
        out = node->get<bool>();
        return true;
    }

    bool Text(const Json& object, const std::string& path, const char* key, std::string& out) {
        const Json* node = Member(object, path, key, true);
        if (node == nullptr) {
            return false;
        }
        // The type test must come first, because get<std::string> throws on a node of another
        // kind.
        if (!node->is_string() || node->get<std::string>().empty()) {
            return Fail(Join(path, key), "must be a non-empty string");
        }
        out = node->get<std::string>();
        return true;
    }

    // Reads [x, y, z], holding the absolute value of each component to `limit`. `out` is written
    // only after all three pass, so a bad third number does not leave a mix of old and new
    // components.
    bool Vector(const Json& object, const std::string& path, const char* key, float limit,
                engine::Vector3& out, bool isRequired = true) {
        const Json* node = Member(object, path, key, isRequired);
        if (node == nullptr) {
            return IsOk();
        }
        if (!node->is_array() || node->size() != 3) {
            return Fail(Join(path, key), "must be an array of three numbers");
        }
        float v[3];
        for (size_t i = 0; i < 3; ++i) {
            const Json& c = (*node)[i];
            if (!c.is_number() || !std::isfinite(c.get<double>()) || std::fabs(c.get<double>()) > limit) {
                return Fail(Join(path, key), fmt::format("must hold numbers within ±{}", limit));
            }
            v[i] = static_cast<float>(c.get<double>());
        }
        out = {v[0], v[1], v[2]};
        return true;
    }

    // An empty path stands for the root, so a root field reads "mass" and not ".mass", while
    // "wheel" and "radius" give "wheel.radius".
    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

  private:
    std::string _error;
};

// Largest distance from zero on one axis for box sizes, centres and wheel mounts. Vector ignores
// the sign, so ReadBody has to refuse negative sizes itself.
constexpr float MAX_OFFSET = 10.0f;

void ReadBody(Walker& w, const Json& root, VehicleDescription& d) {
    const Json* body = w.Member(root, "", "body", true);
    if (body == nullptr || !w.Object(*body, "body", {"size", "center"})) {
        return;
    }
    w.Vector(*body, "body", "size", MAX_OFFSET, d.BodySize);
    w.Vector(*body, "body", "center", MAX_OFFSET, d.BodyCenter);
    // Needed on top of Vector's limit: a size of [1.8, 0, 4] lies within ±10 but has no height.
    if (w.IsOk() && (d.BodySize.x <= 0.0f || d.BodySize.y <= 0.0f || d.BodySize.z <= 0.0f)) {
        w.Fail("body.size", "must be positive on every axis");
    }
    const Json* bounds = w.Member(root, "", "bounds", true);
    if (bounds == nullptr || !w.Object(*bounds, "bounds", {"size", "center"})) {
        return;
    }
    w.Vector(*bounds, "bounds", "size", MAX_OFFSET, d.BoundsSize);
    w.Vector(*bounds, "bounds", "center", MAX_OFFSET, d.BoundsCenter);
    if (w.IsOk() && (d.BoundsSize.x <= 0.0f || d.BoundsSize.y <= 0.0f || d.BoundsSize.z <= 0.0f)) {
        w.Fail("bounds.size", "must be positive on every axis");
    }
}

void ReadWheels(Walker& w, const Json& root, VehicleDescription& d) {
    const Json* wheel = w.Member(root, "", "wheel", true);
    if (wheel == nullptr || !w.Object(*wheel, "wheel",
                                      {"radius", "suspensionRestLength", "suspensionStiffness",
                                       "dampingCompression", "dampingRelaxation", "maxSuspensionTravel",
                                       "maxSuspensionForce", "frictionSlip", "rollInfluence"})) {
        return;
    }
    engine::WheelSettings& s = d.Wheel;
    w.Number(*wheel, "wheel", "radius", 0.1f, 2.0f, s.Radius);
    w.Number(*wheel, "wheel", "suspensionRestLength", 0.05f, 2.0f, s.SuspensionRestLength);
    w.Number(*wheel, "wheel", "suspensionStiffness", 1.0f, 500.0f, s.SuspensionStiffness);
    w.Number(*wheel, "wheel", "dampingCompression", 0.0f, 100.0f, s.DampingCompression);
    w.Number(*wheel, "wheel", "dampingRelaxation", 0.0f, 100.0f, s.DampingRelaxation);
    w.Number(*wheel, "wheel", "maxSuspensionTravel", 0.01f, 2.0f, s.MaxSuspensionTravel);
    w.Number(*wheel, "wheel", "maxSuspensionForce", 100.0f, 1.0e7f, s.MaxSuspensionForce);
    w.Number(*wheel, "wheel", "frictionSlip", 0.1f, 50.0f, s.FrictionSlip);
    w.Number(*wheel, "wheel", "rollInfluence", 0.0f, 1.0f, s.RollInfluence);

    const Json* mounts = w.Member(root, "", "wheelMounts", true);
    if (mounts == nullptr || !w.Object(*mounts, "wheelMounts", {"x", "y", "frontZ", "rearZ"})) {
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    float frontZ = 0.0f;
    float rearZ = 0.0f;
    w.Number(*mounts, "wheelMounts", "x", 0.1f, MAX_OFFSET, x);
    w.Number(*mounts, "wheelMounts", "y", 0.0f, MAX_OFFSET, y);
    w.Number(*mounts, "wheelMounts", "frontZ", 0.1f, MAX_OFFSET, frontZ);
    w.Number(*mounts, "wheelMounts", "rearZ", -MAX_OFFSET, -0.1f, rearZ);
    // Four numbers are mirrored into four mounts: x 0.9, y 0.6 and frontZ 1.3 give (-0.9, 0.6,
    // 1.3) and (0.9, 0.6, 1.3). Keep the front pair first, because VehicleTemplateBuilder gives
    // steering pivots to indices 0 and 1 and trails to 2 and 3. After an error zeros can land
    // here, but Read then drops the description.
    d.WheelMounts = {engine::Vector3{-x, y, frontZ}, engine::Vector3{x, y, frontZ},
                     engine::Vector3{-x, y, rearZ}, engine::Vector3{x, y, rearZ}};
}

void ReadLooks(Walker& w, const Json& root, VehicleDescription& d) {
    const Json* meshes = w.Member(root, "", "meshes", true);
    if (meshes != nullptr && w.Object(*meshes, "meshes", {"bodies", "tyre"})) {
        const Json* bodies = w.Member(*meshes, "meshes", "bodies", true);
        if (bodies != nullptr) {
            // An empty list is legal: VehicleTemplateBuilder then uses the mesh that has the
            // template's own name. A list of one name is refused.
            if (!bodies->is_array() || bodies->size() == 1) {
                w.Fail("meshes.bodies", "must be an array of none or at least two mesh names");
            } else {
                for (const Json& mesh : *bodies) {
                    if (!mesh.is_string() || mesh.get<std::string>().empty()) {
                        w.Fail("meshes.bodies", "must hold non-empty strings");
                        break;
                    }
                    // Compares with the names taken so far: in ["a", "b", "a"] the third entry
                    // meets the first and fails. The loop may run on after that, since only the
                    // first message is kept.
                    for (const std::string& seen : d.BodyMeshes) {
                        if (seen == mesh.get<std::string>()) {
                            w.Fail("meshes.bodies", "\"" + seen + "\" appears twice");
                        }
                    }
                    d.BodyMeshes.push_back(mesh.get<std::string>());
                }
            }
        }
        w.Text(*meshes, "meshes", "tyre", d.TyreMesh);
    }
    const Json* materials = w.Member(root, "", "materials", true);
    if (materials != nullptr && w.Object(*materials, "materials", {"default", "invulnerable", "dead"})) {
        w.Text(*materials, "materials", "default", d.DefaultMaterial);
        w.Text(*materials, "materials", "invulnerable", d.InvulnerableMaterial);
        w.Text(*materials, "materials", "dead", d.DeadMaterial);
    }
}

// Only maxSpeed, maxMagnitude and motorizedWheels are required, as VehicleDriveTuning starts them
// at 0, which lies outside their ranges. The other ten fields may be left out and then keep the
// defaults of that struct.
void ReadDrive(Walker& w, const Json& root, VehicleDescription& d) {
    const Json* drive = w.Member(root, "", "drive", true);
    if (drive == nullptr ||
        !w.Object(*drive, "drive",
                  {"nodeReachAccuracy", "steering", "steeringSpeed", "torque", "centerOfMass", "maxSpeed",
                   "maxMagnitude", "motorizedWheels", "groundDetectionDistance", "avoidObstacles",
                   "obstacleDetectionDistance", "sideInterval", "sideIntervalAvoidingRatio"})) {
        return;
    }
    VehicleDriveTuning& t = d.Drive;
    const std::string p = "drive";
    w.Number(*drive, p, "nodeReachAccuracy", 0.1f, 50.0f, t.NodeReachAccuracy, false);
    w.Number(*drive, p, "steering", 1.0f, 60.0f, t.Steering, false);
    w.Number(*drive, p, "steeringSpeed", 1.0f, 1000.0f, t.SteeringSpeed, false);
    w.Number(*drive, p, "torque", 1.0f, 100000.0f, t.Torque, false);
    w.Vector(*drive, p, "centerOfMass", MAX_OFFSET, t.CenterOfMass, false);
    w.Number(*drive, p, "maxSpeed", 1.0f, 500.0f, t.MaxSpeed);
    w.Number(*drive, p, "maxMagnitude", 0.5f, 150.0f, t.MaxMagnitude);
    // The upper bound equals VehicleAI::MAX_MOTORIZED_WHEELS, the size of its wheel state array,
    // so the two constants have to change together.
    w.Integer(*drive, p, "motorizedWheels", 1, VehicleDescription::WHEEL_COUNT, t.MotorizedWheels);
    w.Number(*drive, p, "groundDetectionDistance", 0.1f, 10.0f, t.GroundDetectionDistance, false);
    w.Boolean(*drive, p, "avoidObstacles", t.AvoidObstacles);
    w.Number(*drive, p, "obstacleDetectionDistance", 0.1f, 100.0f, t.ObstacleDetectionDistance, false);
    w.Number(*drive, p, "sideInterval", 0.1f, 50.0f, t.SideInterval, false);
    w.Number(*drive, p, "sideIntervalAvoidingRatio", 0.0f, 1.0f, t.SideIntervalAvoidingRatio, false);
}

}  // namespace

engine::Result<VehicleDescription> VehicleDescriptionReader::Read(std::string_view json) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which is
    // tested next, instead of a throw.
    const Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded()) {
        return engine::Fail("not valid JSON");
    }
    Walker w;
    // "(file)" names the document in errors about the root itself, while the fields below pass an
    // empty path. An unknown root key thus reads "(file).colour: unknown key", but a bad mass
    // reads "mass: ...".
    if (!w.Object(root, "(file)",
                  {"name", "type", "mass", "maxHp", "body", "bounds", "wheel", "wheelMounts", "meshes",
                   "materials", "drive"})) {
        return engine::Fail(w.TakeError());
    }
    VehicleDescription d;
    w.Text(root, "", "name", d.Name);
    std::string type;
    if (w.Text(root, "", "type", type)) {
        const std::optional<VehicleType> parsed = VehicleTypeFromString(type);
        // Undefined is refused like an unknown name, because AddVehicle has no component for it
        // and would abort the program when a vehicle is built.
        if (!parsed || *parsed == VehicleType::Undefined) {
            w.Fail("type", "\"" + type + "\" is not a vehicle type");
        } else {
            d.Type = *parsed;
        }
    }
    w.Number(root, "", "mass", 1.0f, 100000.0f, d.Mass);
    w.Number(root, "", "maxHp", 1.0f, 100000.0f, d.MaxHp, false);
    ReadBody(w, root, d);
    ReadWheels(w, root, d);
    ReadLooks(w, root, d);
    ReadDrive(w, root, d);
    if (!w.IsOk()) {
        return engine::Fail(w.TakeError());
    }
    return d;
}

std::vector<VehicleDescription> VehicleDescriptionReader::ReadShipped() {
    std::vector<VehicleDescription> result;
    const std::optional<std::string> index = engine::Resources::ReadText(INDEX_FILE);
    if (!index) {
        engine::Log::Error("Vehicle templates: \"{}\" is missing.", INDEX_FILE);
        return result;
    }
    const Json list = Json::parse(*index, nullptr, false);
    // The order of these tests matters: contains is false for a document that is not an object,
    // which keeps operator[] away from a missing key.
    if (list.is_discarded() || !list.contains("vehicles") || !list["vehicles"].is_array()) {
        engine::Log::Error("Vehicle templates: \"{}\" must hold a \"vehicles\" list of file names.",
                           INDEX_FILE);
        return result;
    }
    for (const Json& file : list["vehicles"]) {
        if (!file.is_string()) {
            engine::Log::Error("Vehicle templates: \"{}\" lists a name that is not a string.", INDEX_FILE);
            continue;
        }
        const std::string relative = "scene/vehicles/" + file.get<std::string>();
        const std::optional<std::string> text = engine::Resources::ReadText(relative);
        if (!text) {
            engine::Log::Error("Vehicle templates: \"{}\" is missing.", relative);
            continue;
        }
        engine::Result<VehicleDescription> description = Read(*text);
        if (!description) {
            engine::Log::Error("Vehicle templates: \"{}\": {}", relative, description.Error());
            continue;
        }
        result.push_back(std::move(description).Value());
    }
    return result;
}

}  // namespace zrv
