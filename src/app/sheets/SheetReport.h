#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace app::sheets {

// What checking one sheet found: its size, what the game makes of it, and every problem with its line.
struct SheetReport {
    enum class Severity { Warning, Error };

    struct Problem {
        Severity Level = Severity::Error;
        // 1-based line of the sheet; 0 for the sheet as a whole.
        size_t Line = 0;
        std::string Text;
    };

    // Lines of the sheet, blank ones and the header included.
    size_t Rows = 0;
    // Whether the first line is a header (always for a multi-record sheet).
    bool HasHeader = true;
    // Lines after the header that hold nothing.
    size_t BlankRows = 0;
    // Multi-record: records the game indexes (distinct ids). Single-record: fields the sheet sets.
    size_t Records = 0;
    bool IsMultiRecord = true;
    // "Speed (lines 3, 7)".
    std::vector<std::string> Duplicates;
    // Header cells (or, single-record, name cells) that name no field: "column 4 'Notes'".
    std::vector<std::string> UnknownColumns;
    // Single-record: fields the sheet never names, so they keep their new-record values.
    std::vector<std::string> UnsetFields;
    std::vector<Problem> Problems;

    void Warn(size_t line, std::string text) {
        Problems.push_back({Severity::Warning, line, std::move(text)});
    }
    void Fail(size_t line, std::string text) { Problems.push_back({Severity::Error, line, std::move(text)}); }
    [[nodiscard]] bool HasErrors() const;
    size_t ErrorCount() const;

    // "source:line: error: text" lines, then a one-line summary.
    void Print(std::ostream& out, std::string_view source) const;
    // "a header and 5 rows: 5 records, duplicates: none, unknown columns: none".
    std::string Summary() const;
};

}  // namespace app::sheets
