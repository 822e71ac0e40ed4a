#pragma once

#include <ostream>

#include <nlohmann/json.hpp>

namespace app::sheets {

// Prints records as a table for people: one "field  value" line per field of a single record, or a
// header of field names over one line per record, in aligned columns.
namespace RecordPrinter {

using Json = nlohmann::ordered_json;

void PrintText(std::ostream& out, const Json& records);
// Pretty JSON; bytes that are not UTF-8 become U+FFFD rather than failing.
void PrintJson(std::ostream& out, const Json& records);

}  // namespace RecordPrinter

}  // namespace app::sheets
