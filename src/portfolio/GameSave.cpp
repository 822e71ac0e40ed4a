/*
 * Turns a GameSaveData into the text of the save file and back. Writing appends to one string, key
 * by key. Reading parses the text into a JSON tree, which SaveReader walks from the root down to
 * the maps and their vehicles, replacing defaults with what it can read and noting what it had to
 * mend. TryParse is the same read with any mend counted as a failure.
 */
#include "portfolio/GameSave.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/Money.h"
#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"

namespace zrv {
namespace {

using nlohmann::json;

void AppendString(std::string& out, const std::string& text) {
    // The library's escaping; bytes that are not UTF-8 become U+FFFD so that the file always parses.
    out += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

template <typename T>
void AppendInteger(std::string& out, T value) {
    // The longest value, the lowest int64_t, takes 20 characters, so the call cannot run out of
    // room. std::to_chars also ignores the locale, which keeps digit grouping out of the JSON.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, static_cast<size_t>(result.ptr - text));
}

bool IsFinite(const VehicleToken& v) {
    return std::isfinite(v.PositionX) && std::isfinite(v.PositionY) && std::isfinite(v.PositionZ) &&
           std::isfinite(v.RotationY);
}

// Expects a vehicle that passed IsFinite, as AppendFloat asserts it. SaveReader::ReadVehicle
// compares with these same key names and skips unknown ones without a note, so a name changed on
// one side alone loses the field silently.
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
    // No list and an empty list are both written as [], which reads back as an empty list.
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
            // The comma depends on what was written, not on the index: with vehicle 0 skipped, a
            // test of i > 0 would open the list with a comma and spoil the file.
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
    // nullptr means the key is absent; a key holding null is returned as a null value. The pointer
    // leads into the parsed tree and is good only as long as that tree.
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

int64_t Saturate(double value) {
    // 2^63 as a double; every double below it converts exactly.
    constexpr double LIMIT = 9223372036854775808.0;
    // Casting a double outside the range of int64_t is undefined, so both ends are tested first;
    // -2^63 itself fits and goes through the cast. NaN would pass both tests, so PlainInteger
    // turns it away before calling.
    if (value >= LIMIT) {
        return std::numeric_limits<int64_t>::max();
    }
    if (value < -LIMIT) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

// The integer a value plainly says, saturated to 64 bits: a JSON integer, a finite number (truncated
// toward zero) or a text of digits. `isExact` tells a JSON integer within 64 bits from the rest.
std::optional<int64_t> PlainInteger(const json& value, bool& isExact) {
    isExact = false;
    // Unsigned goes first because the library counts an unsigned number as an integer too: in the
    // next branch 18446744073709551615 would wrap to -1. Here it becomes 9223372036854775807 with
    // isExact false.
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        constexpr auto MAX = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        isExact = u <= MAX;
        return u > MAX ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(u);
    }
    if (value.is_number_integer()) {
        isExact = true;
        return value.get<int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d)) {
            return std::nullopt;
        }
        return Saturate(std::trunc(d));
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        int64_t n = 0;
        // The whole text must be digits with at most a minus in front: "7" reads as 7, while "7 ",
        // "+7" and "7.5" give none. Digits beyond 64 bits also give none, not a saturated value.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
            return n;
        }
    }
    return std::nullopt;
}

// The decimal integer at the start of a number's text ("12", "-3.75" gives "-3"); none for other text.
std::optional<std::string> IntegerPartOfDecimal(const std::string& text) {
    // Takes an optional minus, at least one digit, then an optional point with or without digits:
    // "12." gives "12", while "-", ".5" and "1e5" give none.
    size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    const size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    if (i == digits) {
        return std::nullopt;
    }
    const size_t integerEnd = i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return text.substr(0, integerEnd);
}

// The float a number reads as; none when it would be infinite.
std::optional<float> ToFiniteFloat(double value) {
    // Past FLT_MAX by half an ulp or more a double rounds to infinity; just below that, to FLT_MAX.
    constexpr double FLOAT_OVERFLOW = 0x1.ffffffp127;
    // The bound lies midway between FLT_MAX and 2^128, and a tie there rounds to infinity, hence
    // >= and not >.
    if (!std::isfinite(value) || std::fabs(value) >= FLOAT_OVERFLOW) {
        return std::nullopt;
    }
    if (std::fabs(value) > FLT_MAX) {
        return value > 0 ? FLT_MAX : -FLT_MAX;
    }
    return static_cast<float>(value);
}

// Reads one save's values into GameSaveData, mending what does not fit and noting each mend.
class SaveReader {
  public:
    // Keeps a reference to the limits, so they must live as long as the reader. The repairs pile
    // up over calls, so one reader serves one save.
    explicit SaveReader(const SaveLimits& limits) : _limits(limits) {}

    std::vector<std::string>& Repairs() { return _repairs; }

    // Each method gets a field with its default already in place and leaves it alone when the key
    // is missing, so an empty object gives a default GameSaveData. The order of the calls is the
    // order of the repair lines.
    GameSaveData ReadRoot(const json& root) {
        GameSaveData data;
        ReadMoney(root, data.Money);
        // An Experience of -5 becomes 0 with a note. Level is held only to the range of int here;
        // PortfolioManager::Apply turns anything below 2 into 1.
        ReadInteger(root, "Experience", "", data.Experience, 0, std::numeric_limits<int>::max());
        ReadInteger(root, "Level", "", data.Level, std::numeric_limits<int>::min(),
                    std::numeric_limits<int>::max());
        if (const json* maps = ReadArray(root, "Maps", "")) {
            data.Maps.reserve(maps->size());
            for (size_t i = 0; i < maps->size(); ++i) {
                const std::string where = fmt::format("Maps[{}]", i);
                if (!(*maps)[i].is_object()) {
                    Mend(fmt::format("\"{}\" is {}, not a record; dropped", where, Describe((*maps)[i])));
                    continue;
                }
                data.Maps.push_back(ReadMap((*maps)[i], where));
            }
        }
        ReadOfflineTime(root, data.OfflineModeStartTime);
        ReadString(root, "LastOpenedLocation", "", data.LastOpenedLocation);
        return data;
    }

  private:
    static std::string Describe(const json& value) { return engine::BoundedJson::Excerpt(value); }

    void Mend(std::string line) { _repairs.push_back(std::move(line)); }

    // Reads an integer into [lo, hi]; false (the default kept) when the value says no integer.
    template <typename T>
    bool ReadInteger(const json& object, const char* key, const std::string& where, T& out, T lo, T hi) {
        const json* value = Find(object, key);
        if (value == nullptr) {
            return true;
        }
        bool isExact = false;
        const std::optional<int64_t> n = PlainInteger(*value, isExact);
        if (!n) {
            Mend(fmt::format("\"{}{}\" is {}, not an integer; kept {}", where, key, Describe(*value), out));
            return false;
        }
        // Clamped in 64 bits before narrowing: with a range of 1 to 50, 4294967297 gives 50, where
        // a cast to int first would give 1.
        const T clamped = static_cast<T>(std::clamp<int64_t>(*n, lo, hi));
        // One note at most: 99.5 against a maximum of 50 is reported as not an integer, with the
        // clamped 50 as the result.
        if (!isExact) {
            Mend(fmt::format("\"{}{}\" is {}, not an integer; read as {}", where, key, Describe(*value),
                             clamped));
        } else if (clamped != *n) {
            Mend(fmt::format("\"{}{}\" is {}, out of range; read as {}", where, key, *n, clamped));
        }
        out = clamped;
        return true;
    }

    void ReadLevel(const json& object, const char* key, const std::string& where, int maximum, int& out) {
        ReadInteger(object, key, where, out, 1, maximum > 0 ? maximum : std::numeric_limits<int>::max());
    }

    void ReadOfflineTime(const json& root, int64_t& out) {
        const json* value = Find(root, "OfflineModeStartTime");
        if (value == nullptr) {
            return;
        }
        // Stricter than ReadInteger, since a truncated or saturated number would name a different
        // moment. A negative number is normal here: PortfolioManager::EncodeOfflineTime sets the
        // top bit.
        bool isExact = false;
        const std::optional<int64_t> n = PlainInteger(*value, isExact);
        if (!n || !isExact) {
            // A moment that cannot be read pays for no time away.
            Mend(fmt::format("\"OfflineModeStartTime\" is {}, not a moment; read as 0 (never)",
                             Describe(*value)));
            return;
        }
        out = *n;
    }

    void ReadMoney(const json& root, std::string& out) {
        const json* value = Find(root, "Money");
        if (value == nullptr) {
            return;
        }
        // Text that Money parses is taken over in Money's own spelling without a note; the other
        // readable forms are noted. Whatever no branch can use falls through to the last line, and
        // out keeps the "0" it came with.
        if (value->is_string()) {
            const std::string& text = value->get_ref<const std::string&>();
            if (text.empty()) {
                return;  // the default "0"
            }
            if (const std::optional<Money> money = Money::TryParse(text)) {
                out = money->ToString();
                return;
            }
            // Where Money refuses "12.75" the amount becomes 12. The parsed result is unwrapped
            // untested, so IntegerPartOfDecimal must return nothing but digits with an optional
            // minus.
            if (const std::optional<std::string> integer = IntegerPartOfDecimal(text)) {
                out = Money::TryParse(*integer)->ToString();
                Mend(fmt::format("\"Money\" is {}, not a whole amount; read as {}", Describe(*value), out));
                return;
            }
        } else if (value->is_number_integer() || value->is_number_unsigned()) {
            out = value->dump();  // a JSON integer's digits are the amount
            Mend(fmt::format("\"Money\" is the number {}, not text; read as {}", out, out));
            return;
        } else if (value->is_number_float()) {
            if (const std::optional<Money> money = Money::TryFromDouble(value->get<double>())) {
                out = money->ToString();
                Mend(fmt::format("\"Money\" is the number {}, not text; read as {}", Describe(*value), out));
                return;
            }
        }
        Mend(fmt::format("\"Money\" is {}, not an amount; read as 0", Describe(*value)));
    }

    void ReadString(const json& object, const char* key, const std::string& where, std::string& out) {
        const json* value = Find(object, key);
        if (value == nullptr) {
            return;
        }
        if (!value->is_string()) {
            Mend(fmt::format("\"{}{}\" is {}, not text; read as \"{}\"", where, key, Describe(*value), out));
            return;
        }
        out = value->get<std::string>();
    }

    void ReadBool(const json& object, const char* key, const std::string& where, bool& out) {
        const json* value = Find(object, key);
        if (value == nullptr) {
            return;
        }
        if (value->is_boolean()) {
            out = value->get<bool>();
            return;
        }
        // The library compares numbers by value, so 0.0 and 1.0 count as well. A 2 or the text
        // "true" leaves the default in place.
        if (value->is_number() && (*value == 0 || *value == 1)) {
            out = *value == 1;
        }
        Mend(fmt::format("\"{}{}\" is {}, not true or false; read as {}", where, key, Describe(*value), out));
    }

    // The array under `key`; none when the key is missing, or (mended) when it holds something else.
    const json* ReadArray(const json& object, const char* key, const std::string& where) {
        const json* value = Find(object, key);
        if (value == nullptr || value->is_array()) {
            return value;
        }
        Mend(fmt::format("\"{}{}\" is {}, not a list; read as none", where, key, Describe(*value)));
        return nullptr;
    }

    // False when the number is there but not a finite float.
    static bool ReadFloat(const json& value, float& out) {
        // The caller has checked that value is a number, as get would throw on anything else. 1e39
        // is a finite double but too large for a float, so it gives false and out is left alone.
        const std::optional<float> f = ToFiniteFloat(value.get<double>());
        if (f) {
            out = *f;
        }
        return f.has_value();
    }

    // Why a saved vehicle cannot be read; none when `v` holds it.
    static std::optional<std::string> ReadVehicle(const json& object, VehicleToken& v) {
        if (!object.is_object()) {
            return fmt::format("is {}, not a vehicle", Describe(object));
        }
        bool isFinite = true;
        // Walks the keys the vehicle has, so a missing one keeps the token's default and an
        // unknown one is passed over. A value of the wrong type ends the read at once; v may then
        // be half filled and must not be used.
        for (const auto& [key, value] : object.items()) {
            if (key == "NextWaypointIndex") {
                bool isExact = false;
                const std::optional<int64_t> n = PlainInteger(value, isExact);
                // Nothing is mended here, unlike the levels: an index of 7.0, "7" or beyond int
                // costs the whole vehicle.
                if (!n || !isExact || *n < std::numeric_limits<int>::min() ||
                    *n > std::numeric_limits<int>::max()) {
                    return fmt::format("has a \"NextWaypointIndex\" of {}", Describe(value));
                }
                v.NextWaypointIndex = static_cast<int>(*n);
            } else if (key == "IsOnStartingPath") {
                if (!value.is_boolean()) {
                    return fmt::format("has an \"IsOnStartingPath\" of {}", Describe(value));
                }
                v.IsOnStartingPath = value.get<bool>();
            } else if (key == "PositionX" || key == "PositionY" || key == "PositionZ" || key == "RotationY") {
                if (!value.is_number()) {
                    return fmt::format("has a \"{}\" of {}", key, Describe(value));
                }
                float& field = key == "PositionX"   ? v.PositionX
                               : key == "PositionY" ? v.PositionY
                               : key == "PositionZ" ? v.PositionZ
                                                    : v.RotationY;
                // ReadFloat stands on the left so that it runs even after an earlier field failed.
                // The verdict waits for the end of the loop, so a value of the wrong type is
                // reported in preference.
                isFinite = ReadFloat(value, field) && isFinite;
            }
        }
        if (!isFinite) {
            return std::string("has a number that is not a finite float");
        }
        return std::nullopt;
    }

    MapToken ReadMap(const json& object, const std::string& where) {
        const std::string prefix = where + ".";
        MapToken map;
        // As a new record: a level the file leaves out is the first.
        map.RewardLevel = map.CarsLevel = map.DurabilityLevel = map.SpeedLevel = 1;
        ReadString(object, "MapName", prefix, map.MapName);
        ReadLevel(object, "RewardLevel", prefix, _limits.MaxRewardLevel, map.RewardLevel);
        ReadLevel(object, "CarsLevel", prefix, _limits.MaxCarsLevel, map.CarsLevel);
        ReadLevel(object, "DurabilityLevel", prefix, _limits.MaxDurabilityLevel, map.DurabilityLevel);
        ReadLevel(object, "SpeedLevel", prefix, _limits.MaxSpeedLevel, map.SpeedLevel);
        ReadBool(object, "IsEverOpenedByPlayer", prefix, map.IsEverOpenedByPlayer);
        const json* vehicles = Find(object, "Vehicles");
        // Null gets a note of its own ahead of ReadArray; the outcome is the same, a record
        // without a list.
        if (vehicles != nullptr && vehicles->is_null()) {
            Mend(fmt::format("\"{}Vehicles\" is null; read as none", prefix));
            return map;
        }
        vehicles = ReadArray(object, "Vehicles", prefix);
        if (vehicles == nullptr) {
            return map;
        }
        map.Vehicles.emplace();
        // Without a limit the cap is the length of the file's list. The kept vehicles cannot reach
        // that while one is still to come, so the test in the loop stays false.
        const size_t cap = _limits.MaxVehiclesPerMap > 0 ? _limits.MaxVehiclesPerMap : vehicles->size();
        map.Vehicles->reserve(std::min(cap, vehicles->size()));
        for (size_t i = 0; i < vehicles->size(); ++i) {
            VehicleToken vehicle;
            if (const std::optional<std::string> fault = ReadVehicle((*vehicles)[i], vehicle)) {
                Mend(fmt::format("vehicle {} of map \"{}\" {}; dropped", i,
                                 engine::BoundedJson::Shorten(map.MapName), *fault));
                continue;
            }
            // Tested after the vehicle was read, so dropped ones do not use up the cap. With a cap
            // of 3 and five vehicles, the second broken, the first, third and fourth are kept and
            // the fifth raises the note; exactly three good ones raise none.
            if (map.Vehicles->size() == cap) {
                Mend(fmt::format("\"{}Vehicles\" holds {}, more than a track shows ({}); the first {} kept",
                                 prefix, vehicles->size(), cap, cap));
                break;
            }
            map.Vehicles->push_back(vehicle);
        }
        return map;
    }

    const SaveLimits& _limits;
    std::vector<std::string> _repairs;
};

}  // namespace

void GameSave::AppendFloat(std::string& out, float value) {
    assert(std::isfinite(value));
    char text[32];
    char* end = fmt::format_to(text, "{:.9g}", value);
    out.append(text, static_cast<size_t>(end - text));
    // 2 prints as "2" and becomes "2.0"; 1e10 prints as "1e+10" and 0.1 as "0.100000001", which
    // need nothing added.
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
    // An estimate that saves regrowing the string: two maps with three vehicles between them
    // reserve 160 + 320 + 450 = 930 bytes besides the texts. Too low an estimate costs only time.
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

engine::Result<GameSaveRead> GameSave::Read(std::string_view text, const SaveLimits& limits) {
    // The reader works on pointers into the tree that parsed owns, so parsed must stay alive until
    // ReadRoot is done; the GameSaveData it returns holds copies.
    engine::Result<engine::ParsedJson> parsed = engine::BoundedJson::Parse(text);
    if (!parsed) {
        return engine::Fail(parsed.Error());
    }
    const json& root = parsed.Value().Value;
    if (!root.is_object()) {
        return engine::Fail("the text is not a JSON object");
    }
    SaveReader reader(limits);
    for (const std::string& path : parsed.Value().DuplicateKeys) {
        reader.Repairs().push_back(fmt::format("\"{}\" comes again; the first is kept", path));
    }
    // The listed paths may be fewer than the count: 25 repeats with 20 listed give a line for 5
    // more. The count must not be below the list's length, or the unsigned subtraction would wrap.
    if (const size_t more = parsed.Value().DuplicateKeyCount - parsed.Value().DuplicateKeys.size();
        more > 0) {
        reader.Repairs().push_back(fmt::format("{} more keys come again; the first of each is kept", more));
    }
    GameSaveRead read;
    read.Data = reader.ReadRoot(root);
    read.Repairs = std::move(reader.Repairs());
    return read;
}

engine::Result<GameSaveData> GameSave::TryParse(std::string_view text) {
    // Runs with default limits, so levels have no upper bound and tracks no cap, but a level below
    // 1 is still a repair and fails here.
    engine::Result<GameSaveRead> read = Read(text);
    if (!read) {
        return engine::Fail(read.Error());
    }
    if (!read.Value().Repairs.empty()) {
        return engine::Fail(read.Value().Repairs.front());
    }
    return std::move(read.Value().Data);
}

}  // namespace zrv
