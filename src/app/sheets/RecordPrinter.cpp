/*
 * Turns JSON records into terminal output. PrintText flattens an object into name and value rows,
 * or an array into a header plus a row per record, passes the values through Printable and lets
 * PrintRows align the cells; PrintJson skips the table and dumps the JSON itself. In PrintText, a
 * value that is neither an object nor a filled array gives a "no records" line.
 */
#include "app/sheets/RecordPrinter.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/sheets/RecordJson.h"

namespace app::sheets {
namespace {

// A cell for the terminal: control bytes escaped.
std::string Printable(const RecordPrinter::Json& value) {
    std::string text;
    for (char c : RecordJson::Text(value)) {
        const auto byte = static_cast<unsigned char>(c);
        // The cast matters because char may be signed: bytes from 0x80 up would turn negative and
        // be escaped too, breaking UTF-8 text. A tab comes out as \x09.
        if (byte < 0x20 || byte == 0x7F) {
            text += fmt::format("\\x{:02X}", byte);
        } else {
            text.push_back(c);
        }
    }
    return text;
}

// Two passes: the first finds the widest cell of each column, in bytes, the second pads to that
// width plus two spaces.
void PrintRows(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> widths;
    for (const std::vector<std::string>& row : rows) {
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (size_t j = 0; j < row.size(); ++j) {
            widths[j] = std::max(widths[j], row[j].size());
        }
    }
    for (const std::vector<std::string>& row : rows) {
        std::string line;
        for (size_t j = 0; j < row.size(); ++j) {
            line += row[j];
            // The last cell gets no padding, so none trails the line.
            if (j + 1 < row.size()) {
                line.append(widths[j] - row[j].size() + 2, ' ');
            }
        }
        out << line << "\n";
    }
}

}  // namespace

void RecordPrinter::PrintText(std::ostream& out, const Json& records) {
    std::vector<std::vector<std::string>> rows;
    if (records.is_object()) {
        for (const auto& [name, value] : records.items()) {
            rows.push_back({name, Printable(value)});
        }
    } else if (records.is_array() && !records.empty()) {
        std::vector<std::string> header;
        // Column names come from the first record alone; the rows below follow their own field
        // order, so the records must share the same fields.
        for (const auto& [name, value] : records.front().items()) {
            header.push_back(name);
        }
        rows.push_back(std::move(header));
        for (const Json& record : records) {
            std::vector<std::string> row;
            for (const auto& [name, value] : record.items()) {
                row.push_back(Printable(value));
            }
            rows.push_back(std::move(row));
        }
    } else {
        out << "(no records)\n";
        return;
    }
    PrintRows(out, rows);
}

void RecordPrinter::PrintJson(std::ostream& out, const Json& records) {
    out << records.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
}

}  // namespace app::sheets
