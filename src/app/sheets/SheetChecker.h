/*
 * Runs a sheet's rows through the same splitting, field lookup and parsing as the game and records
 * what it finds in a SheetReport. CheckObject walks name and value rows itself; CheckList first
 * maps header cells to fields, then checks cells against that map, then lets SheetParser build the
 * records so that CheckIds can judge their ids. That order matters, since CheckIds ties a record
 * to its line by position. Both entry points stop early on a sheet with nothing in it.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/sheets/CellCheck.h"
#include "app/sheets/SheetReport.h"
#include "balance/SheetField.h"
#include "balance/SheetFieldName.h"
#include "balance/SheetParser.h"

namespace app::sheets {

// Checks a sheet for the record type T the way the game parses it (SheetParser), and reports with line
// numbers what the parser would pass over in silence.
template <typename T>
class SheetChecker {
  public:
    using Rows = std::span<const std::string_view>;

    // A single-record sheet: one "name, value" row per field.
    static SheetReport CheckObject(Rows rows, std::string_view separator,
                                   const zrv::CustomParserList& parsers) {
        SheetReport report;
        report.IsMultiRecord = false;
        report.HasHeader = false;
        report.Rows = rows.size();
        if (IsBlank(rows)) {
            report.Fail(0, "the sheet is empty");
            return report;
        }
        const zrv::SheetFields<T>& fields = T::Fields();
        // Field name to the line that last set it. It serves the repeat warning, the count of set
        // fields and the search for unset ones.
        std::map<std::string_view, size_t> setOn;
        std::vector<std::string_view> cells;
        for (size_t i = 0; i < rows.size(); ++i) {
            const size_t line = i + 1;
            if (rows[i].empty()) {
                ++report.BlankRows;
                continue;
            }
            zrv::SheetParser::SplitCells(rows[i], separator, cells);
            const zrv::SheetField<T>* field = fields.Find(cells[0]);
            // A row without a second cell can't set a field, so it isn't entered in setOn and the
            // field may still be listed as unset. A lone cell naming no field passes without a
            // warning.
            if (cells.size() < 2) {
                if (field != nullptr) {
                    report.Warn(line, fmt::format("{} has no value cell; the row is skipped", field->Name));
                }
                continue;
            }
            if (field == nullptr) {
                // A first row naming no field is the sheet's header ("Field, Value"), unless it is a typo.
                if (line > 1 || NearMiss(cells[0]) != nullptr) {
                    NoteUnknownName(report, line, fmt::format("line {}", line), cells[0]);
                } else {
                    report.HasHeader = true;
                }
                continue;
            }
            if (const auto it = setOn.find(field->Name); it != setOn.end()) {
                report.Warn(line,
                            fmt::format("{} is set on line {} too; this row wins", field->Name, it->second));
            }
            // Stored after the lookup, so a third setting is reported against the second: for rows
            // 3, 5 and 8 the warnings set 5 against 3, then 8 against 5.
            setOn[field->Name] = line;
            CheckCell(report, line, *field, cells[1], parsers);
        }
        report.Records = setOn.size();
        for (const zrv::SheetField<T>& field : fields.All()) {
            // Fields whose kind can't be read from a sheet are left out, since no row could set
            // them.
            if (!setOn.contains(field.Name) && CellCheck::IsReadable(field.Kind, parsers)) {
                report.UnsetFields.emplace_back(field.Name);
            }
        }
        return report;
    }

    // A multi-record sheet: a header row of field names, then one row per record. `records` receives the
    // records the game would keep (records without an id dropped, duplicates kept in sheet order).
    static SheetReport CheckList(Rows rows, std::string_view separator, const zrv::CustomParserList& parsers,
                                 std::vector<std::unique_ptr<T>>& records) {
        SheetReport report;
        report.Rows = rows.size();
        records.clear();
        if (IsBlank(rows)) {
            report.Fail(0, "the sheet is empty");
            return report;
        }
        // One entry per header cell, in the same positions, with null where the cell names no
        // field. The blank check above makes sure that rows[0] exists.
        const std::vector<const zrv::SheetField<T>*> columns =
            CheckHeader(report, rows[0], separator, parsers);
        if (rows.size() == 1) {
            report.Fail(0, "the sheet has a header and no records");
        }
        std::vector<std::string_view> cells;
        for (size_t i = 1; i < rows.size(); ++i) {
            const size_t line = i + 1;
            // Skipping the cell checks keeps a blank line to this one error; ParseToList still
            // gets the row, so record positions stay in step.
            if (rows[i].empty()) {
                ++report.BlankRows;
                report.Fail(line, "blank row: the game makes a record of it; remove the row");
                continue;
            }
            zrv::SheetParser::SplitCells(rows[i], separator, cells);
            // Rows may be shorter or longer than the header. Cells past the header count only when
            // filled: under three header cells, "a,b,c,,x" has five cells and gives a warning for
            // one extra cell.
            const size_t count = std::min(cells.size(), columns.size());
            for (size_t j = 0; j < count; ++j) {
                if (columns[j] != nullptr) {
                    CheckCell(report, line, *columns[j], cells[j], parsers);
                }
            }
            const size_t extra = static_cast<size_t>(
                std::count_if(cells.begin() + static_cast<std::ptrdiff_t>(count), cells.end(),
                              [](std::string_view cell) { return !cell.empty(); }));
            if (extra > 0) {
                report.Warn(line, fmt::format("{} cell{} past the last header cell ignored", extra,
                                              extra == 1 ? "" : "s"));
            }
        }
        // Parsing gets all rows, blank ones too, because CheckIds takes record k to come from row
        // k + 1.
        zrv::SheetParser::ParseToList(records, rows, separator, parsers);
        CheckIds(report, rows, records);
        return report;
    }

  private:
    // Wider than a test for empty rows: a sheet of nothing but spaces, tabs and commas counts as
    // blank, and so does one with no rows at all.
    [[nodiscard]] static bool IsBlank(Rows rows) {
        return std::all_of(rows.begin(), rows.end(), [](std::string_view row) {
            return std::all_of(row.begin(), row.end(),
                               [](char c) { return c == ' ' || c == '\t' || c == ','; });
        });
    }

    // The field a cell was meant for when it differs only by spaces (no-break ones too) and case.
    static const zrv::SheetField<T>* NearMiss(std::string_view name) {
        std::string squeezed;
        for (size_t i = 0; i < name.size(); ++i) {
            // A no-break space is two bytes in UTF-8, so the extra step here and the loop's own
            // step pass over both.
            if (name.substr(i).starts_with("\xC2\xA0")) {
                ++i;
            } else if (!std::isspace(static_cast<unsigned char>(name[i]))) {
                squeezed.push_back(name[i]);
            }
        }
        // With no space removed there is nothing new to look up, so the result is null. " Speed"
        // shrinks from 6 to 5 characters and is looked up as "Speed".
        return squeezed.size() == name.size() ? nullptr : T::Fields().Find(squeezed);
    }

    // Lists the name in UnknownColumns either way, but a near miss is an error, since data meant
    // to be read would be lost, while another name is a warning.
    static void NoteUnknownName(SheetReport& report, size_t line, const std::string& where,
                                std::string_view name) {
        const std::string quoted = CellCheck::Quote(name);
        report.UnknownColumns.push_back(where + " " + quoted);
        if (const zrv::SheetField<T>* meant = NearMiss(name)) {
            report.Fail(line,
                        fmt::format("{} names no field, but looks like {} (spaces count); it is ignored",
                                    quoted, meant->Name));
        } else {
            report.Warn(line, fmt::format("{} names no field; it is ignored", quoted));
        }
    }

    static std::vector<const zrv::SheetField<T>*> CheckHeader(SheetReport& report, std::string_view header,
                                                              std::string_view separator,
                                                              const zrv::CustomParserList& parsers) {
        std::vector<std::string_view> cells;
        zrv::SheetParser::SplitCells(header, separator, cells);
        std::vector<const zrv::SheetField<T>*> columns;
        std::map<std::string_view, size_t> columnOf;
        for (size_t j = 0; j < cells.size(); ++j) {
            const std::string name = zrv::SheetParser::NormalizeHeaderCell(cells[j]);
            const zrv::SheetField<T>* field = name.empty() ? nullptr : T::Fields().Find(name);
            // Pushed before the early exits, so columns stays index for index with the cells of
            // the rows.
            columns.push_back(field);
            if (name.empty()) {
                continue;
            }
            if (field == nullptr) {
                NoteUnknownName(report, 1, fmt::format("column {}", j + 1), cells[j]);
                continue;
            }
            if (!CellCheck::IsReadable(field->Kind, parsers)) {
                report.Warn(1, fmt::format("column {}: {} is never set from a sheet", j + 1, field->Name));
            }
            if (const auto it = columnOf.find(field->Name); it != columnOf.end()) {
                report.Warn(1, fmt::format("column {} repeats {} of column {}; its cells win", j + 1,
                                           field->Name, it->second));
            }
            columnOf[field->Name] = j + 1;
        }
        if (columnOf.empty()) {
            report.Fail(1, "the first row is the header, but it names no field");
        }
        return columns;
    }

    static void CheckCell(SheetReport& report, size_t line, const zrv::SheetField<T>& field,
                          std::string_view cell, const zrv::CustomParserList& parsers) {
        if (const std::optional<std::string> problem = CellCheck::Problem(field.Kind, cell, parsers)) {
            report.Fail(line, fmt::format("{}: {}", field.Name, *problem));
        }
    }

    // Record k came from line k + 2. Mirrors the game's index: no id drops the record, the first of a
    // repeated id wins. Blank rows are reported already.
    static void CheckIds(SheetReport& report, Rows rows, std::vector<std::unique_ptr<T>>& records) {
        std::map<std::string, std::vector<size_t>> linesOf;
        std::vector<std::unique_ptr<T>> kept;
        for (size_t k = 0; k < records.size(); ++k) {
            const size_t line = k + 2;
            const std::optional<std::string> id = records[k]->UniqueId();
            if (rows[k + 1].empty()) {
                // The blank row's record is kept if it has an id, but stays out of linesOf, so it
                // is neither counted nor compared for repeats.
                if (id) {
                    kept.push_back(std::move(records[k]));
                }
                continue;
            }
            if (!id) {
                report.Fail(line, "the record has no id; the game drops it");
                continue;
            }
            if (id->empty()) {
                report.Fail(line, "the record's id is empty");
            }
            // operator[] creates the entry for a new id, so an empty vector means a first
            // sighting.
            std::vector<size_t>& lines = linesOf[*id];
            if (!lines.empty()) {
                report.Fail(line, fmt::format("id {} repeats line {}; the game looks up line {}",
                                              CellCheck::Quote(*id), lines.front(), lines.front()));
            }
            lines.push_back(line);
            kept.push_back(std::move(records[k]));
        }
        records = std::move(kept);
        report.Records = linesOf.size();
        for (const auto& [id, lines] : linesOf) {
            if (lines.size() > 1) {
                std::string where;
                for (size_t line : lines) {
                    where += (where.empty() ? "" : ", ") + std::to_string(line);
                }
                report.Duplicates.push_back(fmt::format("{} (lines {})", CellCheck::Quote(id), where));
            }
        }
    }
};

}  // namespace app::sheets
