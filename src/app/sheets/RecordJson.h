#pragma once

#include <memory>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "balance/SheetField.h"

namespace app::sheets {

// Records as JSON objects keyed by their field names, in field order. Numbers are written in their
// shortest form that reads back to the same 32-bit value; money as decimal text; enumerations by member
// name (a value that names no member as its number); an absent text as null.
class RecordJson {
  public:
    using Json = nlohmann::ordered_json;

    static Json Value(std::type_index kind, const void* field);

    template <typename T>
    static Json Of(const T& record) {
        Json object = Json::object();
        for (const zrv::SheetField<T>& field : T::Fields().All()) {
            object[std::string(field.Name)] = Value(field.Kind, field.ConstAddress(record));
        }
        return object;
    }

    template <typename T>
    static Json Of(const std::vector<std::unique_ptr<T>>& records) {
        Json array = Json::array();
        for (const std::unique_ptr<T>& record : records) {
            if (record) {
                array.push_back(Of(*record));
            }
        }
        return array;
    }

    // Text of a value for the table view: strings bare, null as "-", lists comma-separated.
    static std::string Text(const Json& value);
};

}  // namespace app::sheets
