/*
 * Parses JSON text into a TrackDescription, or gives back a single error message. Read parses the
 * text and hands the root to ReadDescription, which passes one Walker through the section readers;
 * these write straight into the description. Each reader checks an object's keys first, then pulls
 * values out by key, and stops at the first false through short-circuiting. The Walker holds the
 * error text that they share, and the path strings passed alongside serve only to name the field
 * in it. Checks that relate fields to the geometry of the lap are left to TrackLayout.
 */
#include "world/track/TrackDescriptionReader.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace zrv {
namespace {

using Json = nlohmann::json;

constexpr size_t MAX_SEGMENTS = 200;
constexpr size_t MAX_WAYPOINTS = 50;
constexpr size_t MAX_CAMERAS = 4;
// Shared limit in metres: it caps a single straight, a turn's radius, the node spacing and, in
// ReadLoop, the sum of the segment lengths.
constexpr float MAX_LENGTH = 5000.0f;
constexpr float MIN_SPACING = 1.0f;
constexpr float MAX_COORDINATE = 10000.0f;

// Walks one document, keeping the first error; every step after an error is a no-op returning false.
class Walker {
  public:
    // Returns false in all cases so that a caller can record the error and leave in one statement.
    // An empty path stands for the document root and adds no prefix.
    bool Fail(const std::string& path, const std::string& message) {
        if (_error.empty()) {
            _error = path.empty() ? message : path + ": " + message;
        }
        return false;
    }
    bool IsOk() const { return _error.empty(); }
    // Moves the text out, so IsOk no longer tells anything reliable afterwards; call it last.
    std::string TakeError() { return std::move(_error); }

    // The key list is a whitelist, not a list of required keys: an absent key passes here and is
    // caught, if required, by the read that follows. A new field must therefore be added both to
    // this list at the call site and as a read.
    bool ExpectObject(const Json& node, const std::string& path, std::initializer_list<const char*> keys) {
        if (!node.is_object()) {
            return Fail(path, "must be an object");
        }
        for (const auto& [key, value] : node.items()) {
            bool isKnown = false;
            for (const char* k : keys) {
                isKnown = isKnown || key == k;
            }
            if (!isKnown) {
                return Fail(Join(path, key), "unknown key");
            }
        }
        return true;
    }

    // Null has two meanings: a required key is missing and the error is recorded, or an optional
    // key is absent and nothing is recorded. A key whose value is JSON null counts as present and
    // then fails the caller's type check. The pointer refers into the parsed document, so it is
    // valid only while that document lives.
    const Json* Member(const Json& object, const std::string& path, const char* key, bool isRequired) {
        const auto it = object.find(key);
        if (it == object.end()) {
            if (isRequired) {
                Fail(Join(path, key), "missing");
            }
            return nullptr;
        }
        return &*it;
    }

    bool ReadText(const Json& object, const std::string& path, const char* key, std::string& out) {
        const Json* node = Member(object, path, key, true);
        if (node == nullptr) {
            return false;
        }
        // The type test must come first, because get_ref throws when the node holds another type.
        if (!node->is_string() || node->get_ref<const std::string&>().empty()) {
            return Fail(Join(path, key), "must be a non-empty text");
        }
        out = node->get<std::string>();
        return true;
    }

    // An optional true/false value; `out` keeps its value when the key is absent.
    bool ReadFlag(const Json& object, const std::string& path, const char* key, bool& out) {
        const Json* node = Member(object, path, key, false);
        if (node == nullptr) {
            return true;
        }
        if (!node->is_boolean()) {
            return Fail(Join(path, key), "must be true or false");
        }
        out = node->get<bool>();
        return true;
    }

    // A number in [min, max]; `isMinExcluded` makes the lower bound strict.
    bool ReadNumber(const Json& object, const std::string& path, const char* key, float& out, bool isRequired,
                    float min, float max, bool isMinExcluded = false) {
        const Json* node = Member(object, path, key, isRequired);
        if (node == nullptr) {
            // An absent optional number is a success and leaves `out` as the caller preset it; a
            // missing required one has already been recorded by Member.
            return !isRequired && IsOk();
        }
        return ToNumber(*node, Join(path, key), out, min, max, isMinExcluded);
    }

    bool ToNumber(const Json& node, const std::string& path, float& out, float min, float max,
                  bool isMinExcluded = false) {
        if (!node.is_number()) {
            return Fail(path, "must be a number");
        }
        // The range is tested on the double, before narrowing, so a value too large for a float is
        // rejected rather than converted. Integers are accepted too. The finite test is needed
        // because NaN compares false with both limits.
        const double value = node.get<double>();
        if (!std::isfinite(value) || value < min || value > max || (isMinExcluded && value <= min)) {
            return Fail(path, fmt::format("{} is out of range {}{}, {}]", value, isMinExcluded ? "(" : "[",
                                          min, max));
        }
        out = static_cast<float>(value);
        return true;
    }

    bool ReadVector(const Json& object, const std::string& path, const char* key, engine::Vector3& out) {
        const Json* node = Member(object, path, key, true);
        if (node == nullptr) {
            return false;
        }
        const std::string at = Join(path, key);
        if (!node->is_array() || node->size() != 3) {
            return Fail(at, "must be a list of three numbers [x, y, z]");
        }
        // Collected in a local array so that `out` changes only once all three components have
        // passed.
        float xyz[3] = {};
        for (size_t i = 0; i < 3; ++i) {
            if (!ToNumber((*node)[i], fmt::format("{}[{}]", at, i), xyz[i], -MAX_COORDINATE,
                          MAX_COORDINATE)) {
                return false;
            }
        }
        out = {xyz[0], xyz[1], xyz[2]};
        return true;
    }

    // A minCount of 0 also makes the key optional, so null may then mean simply absent; the caller
    // has to ask IsOk to tell that from an error. With a minCount of 1 or more, null is always an
    // error.
    const Json* ReadList(const Json& object, const std::string& path, const char* key, size_t minCount,
                         size_t maxCount) {
        const Json* node = Member(object, path, key, minCount > 0);
        if (node == nullptr) {
            return nullptr;
        }
        const std::string at = Join(path, key);
        if (!node->is_array()) {
            Fail(at, "must be a list");
            return nullptr;
        }
        if (node->size() < minCount || node->size() > maxCount) {
            Fail(at, fmt::format("must hold {} to {} entries, holds {}", minCount, maxCount, node->size()));
            return nullptr;
        }
        return node;
    }

    // Joining "loop" and "start" gives "loop.start"; at the root, where the path is empty, the key
    // stands alone.
    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string Index(const std::string& path, size_t i) { return fmt::format("{}[{}]", path, i); }

  private:
    // Empty means no error so far, so messages passed to Fail must not be empty.
    std::string _error;
};

// Serves both "loop.start" and the root's "spawnPoint", which is why the parent path is a
// parameter.
bool ReadPose(Walker& w, const Json& object, const std::string& path, const char* key,
              TrackDescription::Pose& out) {
    const Json* node = w.Member(object, path, key, true);
    if (node == nullptr) {
        return false;
    }
    const std::string at = Walker::Join(path, key);
    return w.ExpectObject(*node, at, {"position", "heading"}) &&
           w.ReadVector(*node, at, "position", out.Position) &&
           w.ReadNumber(*node, at, "heading", out.Heading, true, -360.0f, 360.0f);
}

bool ReadSegment(Walker& w, const Json& node, const std::string& at, TrackDescription::Segment& out) {
    if (!w.ExpectObject(node, at, {"straight", "turn", "radius", "speed", "spacing"})) {
        return false;
    }
    const bool isStraight = node.contains("straight");
    // A radius on its own counts as a turn, so the message then says that "turn" is missing.
    const bool isTurn = node.contains("turn") || node.contains("radius");
    // Equal flags mean that neither kind or both kinds were given.
    if (isStraight == isTurn) {
        return w.Fail(at, "must be either {\"straight\": length} or {\"turn\": degrees, \"radius\": metres}");
    }
    if (isStraight) {
        if (!w.ReadNumber(node, at, "straight", out.Length, true, 0.0f, MAX_LENGTH, true)) {
            return false;
        }
    } else {
        if (!w.ReadNumber(node, at, "turn", out.Turn, true, -360.0f, 360.0f) ||
            !w.ReadNumber(node, at, "radius", out.Radius, true, 0.0f, MAX_LENGTH, true)) {
            return false;
        }
        // Zero has to be refused because TrackLayout takes a Turn of 0 as the mark of a straight.
        // Testing the stored float also catches a value so tiny that it became 0 in the
        // conversion.
        if (out.Turn == 0.0f) {
            return w.Fail(Walker::Join(at, "turn"), "must not be 0 (use a straight)");
        }
        // Arc length from the angle in radians: a turn of -90 with radius 20 gives 20 * 90 * pi /
        // 180, about 31.4 m. The absolute value keeps left turns, which are negative, from
        // shortening the lap.
        out.Length = out.Radius * std::fabs(out.Turn) * std::numbers::pi_v<float> / 180.0f;
    }
    // Must be set before the read below, which leaves it alone when "spacing" is absent.
    out.Spacing =
        isStraight ? TrackDescription::DEFAULT_STRAIGHT_SPACING : TrackDescription::DEFAULT_TURN_SPACING;
    return w.ReadNumber(node, at, "speed", out.Speed, false, 0.0f, 1.0f, true) &&
           w.ReadNumber(node, at, "spacing", out.Spacing, false, MIN_SPACING, MAX_LENGTH);
}

bool ReadLoop(Walker& w, const Json& root, TrackDescription& out) {
    const Json* loop = w.Member(root, "", "loop", true);
    if (loop == nullptr || !w.ExpectObject(*loop, "loop", {"start", "segments"}) ||
        !ReadPose(w, *loop, "loop", "start", out.LoopStart)) {
        return false;
    }
    const Json* segments = w.ReadList(*loop, "loop", "segments", 1, MAX_SEGMENTS);
    if (segments == nullptr) {
        return false;
    }
    float total = 0.0f;
    for (size_t i = 0; i < segments->size(); ++i) {
        // A fresh segment each time, so an optional speed given for one does not carry over to the
        // next.
        TrackDescription::Segment segment;
        if (!ReadSegment(w, (*segments)[i], Walker::Index("loop.segments", i), segment)) {
            return false;
        }
        total += segment.Length;
        out.Loop.push_back(segment);
    }
    // Needed besides the limits on single values: two straights of 3000 m each pass alone but make
    // 6000 m, and a wide turn's arc can exceed the limit by itself.
    if (total > MAX_LENGTH) {
        return w.Fail("loop.segments",
                      fmt::format("the lap is {:.0f} m long, longer than {:.0f} m", total, MAX_LENGTH));
    }
    return true;
}

bool ReadStartingPath(Walker& w, const Json& root, TrackDescription& out) {
    const Json* list = w.ReadList(root, "", "startingPath", 0, MAX_WAYPOINTS);
    if (list == nullptr) {
        // An absent list is fine and leaves the path empty; a mistyped or overlong one has
        // recorded an error.
        return w.IsOk();
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = Walker::Index("startingPath", i);
        TrackDescription::Waypoint waypoint;
        if (!w.ExpectObject((*list)[i], at, {"position", "speed"}) ||
            !w.ReadVector((*list)[i], at, "position", waypoint.Position) ||
            !w.ReadNumber((*list)[i], at, "speed", waypoint.Speed, false, 0.0f, 1.0f, true)) {
            return false;
        }
        out.StartingPath.push_back(waypoint);
    }
    return true;
}

bool ReadCameras(Walker& w, const Json& root, TrackDescription& out) {
    const Json* list = w.ReadList(root, "", "cameras", 1, MAX_CAMERAS);
    if (list == nullptr) {
        return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = Walker::Index("cameras", i);
        TrackDescription::Camera camera;
        if (!w.ExpectObject((*list)[i], at, {"name", "position", "lookAt", "fov", "follow"}) ||
            !w.ReadText((*list)[i], at, "name", camera.Name) ||
            !w.ReadVector((*list)[i], at, "position", camera.Position) ||
            !w.ReadVector((*list)[i], at, "lookAt", camera.LookAt) ||
            !w.ReadNumber((*list)[i], at, "fov", camera.FieldOfView, false, 1.0f, 179.0f) ||
            !w.ReadFlag((*list)[i], at, "follow", camera.IsFollow)) {
            return false;
        }
        // Points that coincide give no direction to look in.
        if (engine::Vector3::Distance(camera.Position, camera.LookAt) < 0.1f) {
            return w.Fail(Walker::Join(at, "lookAt"), "must differ from the position");
        }
        out.Cameras.push_back(std::move(camera));
    }
    return true;
}

// Fills `out` piece by piece, so after a failure it is half written and must be dropped, as Read
// does.
bool ReadDescription(Walker& w, const Json& root, TrackDescription& out) {
    if (!w.ExpectObject(root, "",
                        {"name", "vehicleType", "icon", "width", "barrier", "groundMargin", "loop",
                         "startingPath", "spawnPoint", "pitLane", "cameras", "finishLine"})) {
        return false;
    }
    std::string vehicleType;
    if (!w.ReadText(root, "", "name", out.Name) || !w.ReadText(root, "", "vehicleType", vehicleType)) {
        return false;
    }
    const std::optional<zrv::VehicleType> type = VehicleTypeFromString(vehicleType);
    // Undefined is a value of the enum, so a successful lookup alone is not enough.
    if (!type || *type == zrv::VehicleType::Undefined) {
        return w.Fail("vehicleType",
                      "\"" + vehicleType + "\" is not a vehicle type (Buggy, Car, SUV, Musclecar, Bolide)");
    }
    out.VehicleType = *type;
    if (!w.ReadText(root, "", "icon", out.Icon) ||
        !w.ReadNumber(root, "", "width", out.Width, true, 2.0f, 100.0f) ||
        !w.ReadNumber(root, "", "groundMargin", out.GroundMargin, false, 1.0f, 1000.0f)) {
        return false;
    }
    // The block is optional, and so is each key in it: an empty object is valid and keeps the
    // defaults.
    if (const Json* barrier = w.Member(root, "", "barrier", false)) {
        if (!w.ExpectObject(*barrier, "barrier", {"height", "thickness"}) ||
            !w.ReadNumber(*barrier, "barrier", "height", out.BarrierHeight, false, 0.1f, 20.0f) ||
            !w.ReadNumber(*barrier, "barrier", "thickness", out.BarrierThickness, false, 0.05f, 10.0f)) {
            return false;
        }
    }
    if (const Json* finish = w.Member(root, "", "finishLine", false)) {
        if (!w.ExpectObject(*finish, "finishLine", {"depth", "height"}) ||
            !w.ReadNumber(*finish, "finishLine", "depth", out.FinishLineDepth, false, 0.1f, 20.0f) ||
            !w.ReadNumber(*finish, "finishLine", "height", out.FinishLineHeight, false, 0.5f, 50.0f)) {
            return false;
        }
    }
    if (!ReadLoop(w, root, out)) {
        return false;
    }
    if (const Json* pit = w.Member(root, "", "pitLane", false)) {
        // TrackLayout derives the spawn point and the lead-in from the pit lane, so values given
        // here would be ignored; they are refused instead.
        for (const char* given : {"spawnPoint", "startingPath"}) {
            if (root.contains(given)) {
                return w.Fail(given, "the pit lane places the spawn point and the lead-in: leave this out");
            }
        }
        TrackDescription::PitLane lane;
        // The limits on a given angle keep its sine and tangent well away from 0, since
        // TrackLayout divides by both.
        if (!w.ExpectObject(*pit, "pitLane", {"offset", "width", "join", "angle", "length", "speed"}) ||
            !w.ReadNumber(*pit, "pitLane", "offset", lane.Offset, true, 0.0f, 200.0f, true) ||
            !w.ReadNumber(*pit, "pitLane", "width", lane.Width, true, 3.0f, 30.0f) ||
            !w.ReadNumber(*pit, "pitLane", "join", lane.Join, true, 0.0f, 500.0f, true) ||
            !w.ReadNumber(*pit, "pitLane", "angle", lane.Angle, false, 10.0f, 60.0f) ||
            !w.ReadNumber(*pit, "pitLane", "length", lane.Length, true, 8.0f, 500.0f) ||
            !w.ReadNumber(*pit, "pitLane", "speed", lane.Speed, false, 0.0f, 1.0f, true)) {
            return false;
        }
        // Set only after all fields have passed, because TrackLayout takes a present Pit as the
        // order to build one.
        out.Pit = lane;
        // Returns here because the path below requires a "spawnPoint", which was just ruled out.
        return ReadCameras(w, root, out);
    }
    return ReadStartingPath(w, root, out) && ReadPose(w, root, "", "spawnPoint", out.SpawnPoint) &&
           ReadCameras(w, root, out);
}

}  // namespace

engine::Result<TrackDescription> TrackDescriptionReader::Read(std::string_view json) {
    // With exceptions turned off, a syntax error yields a discarded value, which has to be tested
    // before any use. The root stays alive to the end of the function, as the pointers from Member
    // need.
    const Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded()) {
        return engine::Fail("not valid JSON");
    }
    Walker walker;
    TrackDescription description;
    if (!ReadDescription(walker, root, description)) {
        std::string error = walker.TakeError();
        return engine::Fail(error.empty() ? "unreadable description" : std::move(error));
    }
    return description;
}

}  // namespace zrv
