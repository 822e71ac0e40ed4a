/*
 * Turns the findings gathered in a SheetReport into text and counts. Print writes the problems in
 * line order and closes with Summary, which words the sheet's size and contents differently for
 * multi-record and single-record sheets. Nothing here changes the report, so the checks must have
 * filled it before it is printed.
 */
#include "app/sheets/SheetReport.h"

#include <algorithm>

namespace app::sheets {
namespace {

std::string JoinOrNone(const std::vector<std::string>& items) {
    if (items.empty()) {
        return "none";
    }
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

}  // namespace

// Warnings don't count: a report holding nothing but warnings has no errors.
bool SheetReport::HasErrors() const {
    return ErrorCount() > 0;
}

size_t SheetReport::ErrorCount() const {
    return static_cast<size_t>(std::count_if(Problems.begin(), Problems.end(),
                                             [](const Problem& p) { return p.Level == Severity::Error; }));
}

std::string SheetReport::Summary() const {
    // Counted as a reader sees the sheet printed: the header apart from the rows below it.
    const size_t rows = HasHeader && Rows > 0 ? Rows - 1 : Rows;
    // Six lines with a header read as "a header and 5 rows"; without one, as "6 rows".
    std::string text =
        (HasHeader ? "a header and " : "") + std::to_string(rows) + (rows == 1 ? " row" : " rows");
    if (BlankRows > 0) {
        text += " (" + std::to_string(BlankRows) + " blank)";
    }
    text += ": ";
    if (IsMultiRecord) {
        text += std::to_string(Records) + (Records == 1 ? " record" : " records");
        text += ", duplicates: " + JoinOrNone(Duplicates);
        text += ", unknown columns: " + JoinOrNone(UnknownColumns);
    } else {
        text += std::to_string(Records) + (Records == 1 ? " field set" : " fields set");
        text += ", unknown names: " + JoinOrNone(UnknownColumns);
        text += ", left at new-record values: " + JoinOrNone(UnsetFields);
    }
    return text;
}

void SheetReport::Print(std::ostream& out, std::string_view source) const {
    std::vector<Problem> problems = Problems;
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.Line < b.Line; });
    for (const Problem& problem : problems) {
        out << source;
        if (problem.Line > 0) {
            out << ":" << problem.Line;
        }
        out << (problem.Level == Severity::Error ? ": error: " : ": warning: ") << problem.Text << "\n";
    }
    const size_t errors = ErrorCount();
    out << source << ": " << Summary();
    if (errors > 0) {
        out << "; " << errors << (errors == 1 ? " error" : " errors");
    }
    out << "\n";
}

}  // namespace app::sheets
