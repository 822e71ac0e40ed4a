#include "portfolio/GameSave.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/Money.h"
#include "engine/log/Log.h"

namespace zrv {
namespace {

using nlohmann::json;

// A value of the file that does not fit the format; TryParse turns it into its error text.
class SaveFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

void AppendString(std::string& out, const std::string& text) {
    // The library's escaping; bytes that are not UTF-8 become U+FFFD so that the file always parses.
    out += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

template <typename T>
void AppendInteger(std::string& out, T value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, static_cast<size_t>(result.ptr - text));
}

bool IsFinite(const VehicleToken& v) {
    return std::isfinite(v.PositionX) && std::isfinite(v.PositionY) && std::isfinite(v.PositionZ) &&
           std::isfinite(v.RotationY);
}

void AppendVehicle(std::string& out, const VehicleToken& v) {
    out += "{\"NextWaypointIndex\":";
    AppendInteger(out, v.NextWaypointIndex);
    out += ",\"IsOnStartingPath\":";
    out += v.IsOnStartingPath ? "true" : "false";
    out += ",\"PositionX\":";
    GameSave::AppendFloat(out, v.PositionX);
    out += ",\"PositionY\":";
    GameSave::AppendFloat(out, v.PositionY);
    out += ",\"PositionZ\":";
    GameSave::AppendFloat(out, v.PositionZ);
    out += ",\"RotationY\":";
    GameSave::AppendFloat(out, v.RotationY);
    out += '}';
}

void AppendMap(std::string& out, const MapToken& map) {
    out += "{\"MapName\":";
    AppendString(out, map.MapName);
    out += ",\"RewardLevel\":";
    AppendInteger(out, map.RewardLevel);
    out += ",\"CarsLevel\":";
    AppendInteger(out, map.CarsLevel);
    out += ",\"DurabilityLevel\":";
    AppendInteger(out, map.DurabilityLevel);
    out += ",\"SpeedLevel\":";
    AppendInteger(out, map.SpeedLevel);
    out += ",\"IsEverOpenedByPlayer\":";
    out += map.IsEverOpenedByPlayer ? "true" : "false";
    out += ",\"Vehicles\":[";
    if (map.Vehicles) {
        bool isFirst = true;
        for (size_t i = 0; i < map.Vehicles->size(); ++i) {
            const VehicleToken& vehicle = (*map.Vehicles)[i];
            if (!IsFinite(vehicle)) {
                engine::Log::Error(
                    "Vehicle {} of map \"{}\" has a position or rotation that is not finite; not saved.", i,
                    map.MapName);
                continue;
            }
            if (!isFirst) {
                out += ',';
            }
            isFirst = false;
            AppendVehicle(out, vehicle);
        }
    }
    out += "]}";
}

// --- reading ---

const json* Find(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<int64_t> AsInt64(const json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int64_t>(u);
    }
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    return std::nullopt;  // floats (integers too long for 64 bits arrive as floats), strings, ...
}

template <typename T>
void ReadInteger(const json& object, const char* key, const std::string& where, T& out) {
    const json* value = Find(object, key);
    if (value == nullptr) {
        return;
    }
    const std::optional<int64_t> n = AsInt64(*value);
    if (!n || *n < std::numeric_limits<T>::min() || *n > std::numeric_limits<T>::max()) {
        throw SaveFormatError(
            fmt::format("\"{}{}\" is not a {}-bit integer: {}", where, key, sizeof(T) * 8, value->dump()));
    }
    out = static_cast<T>(*n);
}

void ReadString(const json& object, const char* key, const std::string& where, std::string& out) {
    if (const json* value = Find(object, key)) {
        if (!value->is_string()) {
            throw SaveFormatError(fmt::format("\"{}{}\" is not a string: {}", where, key, value->dump()));
        }
        out = value->get<std::string>();
    }
}

void ReadBool(const json& object, const char* key, const std::string& where, bool& out) {
    if (const json* value = Find(object, key)) {
        if (!value->is_boolean()) {
            throw SaveFormatError(
                fmt::format("\"{}{}\" is not true or false: {}", where, key, value->dump()));
        }
        out = value->get<bool>();
    }
}

// The array under `key`, or none when the key is missing.
const json* ReadArray(const json& object, const char* key, const std::string& where) {
    const json* value = Find(object, key);
    if (value != nullptr && !value->is_array()) {
        throw SaveFormatError(fmt::format("\"{}{}\" is not an array", where, key));
    }
    return value;
}

void RequireObject(const json& value, const std::string& where) {
    if (!value.is_object()) {
        throw SaveFormatError(fmt::format("\"{}\" is not an object", where));
    }
}

// The float a number reads as; none when it would be infinite.
std::optional<float> ToFiniteFloat(double value) {
    // Past FLT_MAX by half an ulp or more a double rounds to infinity; just below that, to FLT_MAX.
    constexpr double FLOAT_OVERFLOW = 0x1.ffffffp127;
    if (!std::isfinite(value) || std::fabs(value) >= FLOAT_OVERFLOW) {
        return std::nullopt;
    }
    if (std::fabs(value) > FLT_MAX) {
        return value > 0 ? FLT_MAX : -FLT_MAX;
    }
    return static_cast<float>(value);
}

// False when the number is there but not a finite float.
bool ReadFloat(const json& object, const char* key, const std::string& where, float& out) {
    const json* value = Find(object, key);
    if (value == nullptr) {
        return true;
    }
    if (!value->is_number()) {
        throw SaveFormatError(fmt::format("\"{}{}\" is not a number: {}", where, key, value->dump()));
    }
    const std::optional<float> f = ToFiniteFloat(value->get<double>());
    if (!f) {
        return false;
    }
    out = *f;
    return true;
}

// The vehicle, or none when one of its numbers is not a finite float.
std::optional<VehicleToken> ReadVehicle(const json& object, const std::string& where) {
    RequireObject(object, where);
    const std::string prefix = where + ".";
    VehicleToken v;
    ReadInteger(object, "NextWaypointIndex", prefix, v.NextWaypointIndex);
    ReadBool(object, "IsOnStartingPath", prefix, v.IsOnStartingPath);
    bool isFinite = ReadFloat(object, "PositionX", prefix, v.PositionX);
    isFinite = ReadFloat(object, "PositionY", prefix, v.PositionY) && isFinite;
    isFinite = ReadFloat(object, "PositionZ", prefix, v.PositionZ) && isFinite;
    isFinite = ReadFloat(object, "RotationY", prefix, v.RotationY) && isFinite;
    if (!isFinite) {
        return std::nullopt;
    }
    return v;
}

MapToken ReadMap(const json& object, const std::string& where) {
    RequireObject(object, where);
    const std::string prefix = where + ".";
    MapToken map;
    ReadString(object, "MapName", prefix, map.MapName);
    ReadInteger(object, "RewardLevel", prefix, map.RewardLevel);
    ReadInteger(object, "CarsLevel", prefix, map.CarsLevel);
    ReadInteger(object, "DurabilityLevel", prefix, map.DurabilityLevel);
    ReadInteger(object, "SpeedLevel", prefix, map.SpeedLevel);
    ReadBool(object, "IsEverOpenedByPlayer", prefix, map.IsEverOpenedByPlayer);
    if (const json* vehicles = ReadArray(object, "Vehicles", prefix)) {
        map.Vehicles.emplace();
        map.Vehicles->reserve(vehicles->size());
        for (size_t i = 0; i < vehicles->size(); ++i) {
            std::optional<VehicleToken> vehicle =
                ReadVehicle((*vehicles)[i], fmt::format("{}Vehicles[{}]", prefix, i));
            if (!vehicle) {
                engine::Log::Error(
                    "Saved vehicle {} of map \"{}\" has a number that is not a finite float; dropped.", i,
                    map.MapName);
                continue;
            }
            map.Vehicles->push_back(*vehicle);
        }
    }
    return map;
}

GameSaveData ReadSave(const json& root) {
    if (!root.is_object()) {
        throw SaveFormatError("the text is not a JSON object");
    }
    GameSaveData data;
    // An empty or missing balance keeps the default "0".
    std::string money;
    ReadString(root, "Money", "", money);
    if (!money.empty()) {
        const std::optional<Money> parsed = Money::TryParse(money);
        if (!parsed) {
            throw SaveFormatError(fmt::format("\"Money\" is not a decimal number: \"{}\"", money));
        }
        data.Money = parsed->ToString();
    }
    ReadInteger(root, "Experience", "", data.Experience);
    ReadInteger(root, "Level", "", data.Level);
    if (const json* maps = ReadArray(root, "Maps", "")) {
        data.Maps.reserve(maps->size());
        for (size_t i = 0; i < maps->size(); ++i) {
            data.Maps.push_back(ReadMap((*maps)[i], fmt::format("Maps[{}]", i)));
        }
    }
    ReadInteger(root, "OfflineModeStartTime", "", data.OfflineModeStartTime);
    ReadString(root, "LastOpenedLocation", "", data.LastOpenedLocation);
    return data;
}

}  // namespace

void GameSave::AppendFloat(std::string& out, float value) {
    assert(std::isfinite(value));
    char text[32];
    char* end = fmt::format_to(text, "{:.9g}", value);
    out.append(text, static_cast<size_t>(end - text));
    if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
        out += ".0";
    }
}

std::string GameSave::Serialize(const GameSaveData& data) {
    std::string out;
    size_t vehicleCount = 0;
    for (const MapToken& map : data.Maps) {
        vehicleCount += map.Vehicles ? map.Vehicles->size() : 0;
    }
    out.reserve(160 + data.Money.size() + data.LastOpenedLocation.size() + data.Maps.size() * 160 +
                vehicleCount * 150);
    out += "{\"Money\":";
    AppendString(out, data.Money);
    out += ",\"Experience\":";
    AppendInteger(out, data.Experience);
    out += ",\"Level\":";
    AppendInteger(out, data.Level);
    out += ",\"Maps\":[";
    for (size_t i = 0; i < data.Maps.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendMap(out, data.Maps[i]);
    }
    out += "],\"OfflineModeStartTime\":";
    AppendInteger(out, data.OfflineModeStartTime);
    out += ",\"LastOpenedLocation\":";
    AppendString(out, data.LastOpenedLocation);
    out += '}';
    return out;
}

engine::Result<GameSaveData> GameSave::TryParse(std::string_view text) {
    try {
        return ReadSave(json::parse(text));
    } catch (const json::exception& e) {
        return engine::Fail(e.what());
    } catch (const SaveFormatError& e) {
        return engine::Fail(e.what());
    }
}

}  // namespace zrv
