/*
 * Converts record fields to JSON and JSON values to short display text. Value picks the conversion
 * by the field's type, sending floats through Number and enums through Member. Text works on the
 * resulting JSON alone and needs no knowledge of the field's type.
 */
#include "app/sheets/RecordJson.h"

#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "common/BoosterType.h"
#include "common/Money.h"
#include "common/VehicleType.h"
#include "engine/math/Vector2.h"

namespace app::sheets {
namespace {

// The double whose shortest decimal form is the float's own shortest form, so JSON shows 2.1, not
// 2.0999999046325684, and reads back to the same float.
RecordJson::Json Number(float value) {
    return std::stod(fmt::format("{}", value));
}

// ToString also answers "Undefined" for a value it has no name for. Such a value is written as its
// number, so 42 without a name stays 42 and is not mixed up with the real Undefined.
template <typename E>
RecordJson::Json Member(E value) {
    const std::string_view name = ToString(value);
    if (name == "Undefined" && value != E::Undefined) {
        return static_cast<int32_t>(value);
    }
    return std::string(name);
}

}  // namespace

// `field` must point to an object of exactly the type in `kind`, since the casts are unchecked. A
// field type without a branch here comes out as null, the same as an optional string without a
// value.
RecordJson::Json RecordJson::Value(std::type_index kind, const void* field) {
    if (kind == typeid(int32_t)) {
        return *static_cast<const int32_t*>(field);
    }
    if (kind == typeid(int64_t)) {
        return *static_cast<const int64_t*>(field);
    }
    if (kind == typeid(bool)) {
        return *static_cast<const bool*>(field);
    }
    if (kind == typeid(float)) {
        return Number(*static_cast<const float*>(field));
    }
    if (kind == typeid(std::string)) {
        return *static_cast<const std::string*>(field);
    }
    if (kind == typeid(std::optional<std::string>)) {
        const auto& text = *static_cast<const std::optional<std::string>*>(field);
        return text ? Json(*text) : Json(nullptr);
    }
    if (kind == typeid(std::vector<std::string>)) {
        return *static_cast<const std::vector<std::string>*>(field);
    }
    // Converted one by one, because handing over the whole vector would skip Number and bring back
    // the long decimals.
    if (kind == typeid(std::vector<float>)) {
        Json array = Json::array();
        for (float value : *static_cast<const std::vector<float>*>(field)) {
            array.push_back(Number(value));
        }
        return array;
    }
    if (kind == typeid(engine::Vector2)) {
        const auto& vector = *static_cast<const engine::Vector2*>(field);
        return Json::array({Number(vector.x), Number(vector.y)});
    }
    if (kind == typeid(zrv::Money)) {
        return static_cast<const zrv::Money*>(field)->ToString();
    }
    if (kind == typeid(zrv::BoosterType)) {
        return Member(*static_cast<const zrv::BoosterType*>(field));
    }
    if (kind == typeid(zrv::VehicleType)) {
        return Member(*static_cast<const zrv::VehicleType*>(field));
    }
    return nullptr;
}

// Strings lose their quotes and arrays their brackets, so [0.5,1.5] reads "0.5,1.5". An empty
// array gives empty text, while null gives "-".
std::string RecordJson::Text(const Json& value) {
    if (value.is_null()) {
        return "-";
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_array()) {
        std::string text;
        for (const Json& item : value) {
            text += (text.empty() ? "" : ",") + Text(item);
        }
        return text;
    }
    if (value.is_number_float()) {
        return fmt::format("{}", value.get<double>());
    }
    // Integers, booleans and objects are left, and they keep their JSON spelling.
    return value.dump();
}

}  // namespace app::sheets
