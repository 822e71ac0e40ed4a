#pragma once

#include <algorithm>
#include <any>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "balance/ICustomStringParser.h"
#include "balance/SheetField.h"

namespace zrv {

// Turns the rows of a sheet into records. A record type T lists its fields in `static const
// SheetFields<T>& Fields()`. Stateless: it never logs, throws or reports; a cell it cannot read leaves its
// field unchanged or stores a zero value. Rows are lines without their terminators; every character of
// `separator` separates cells (no quoting, no trimming, empty cells kept).
class SheetParser {
  public:
    using Rows = std::span<const std::string_view>;

    // A single-record sheet: each row names a field in its first cell and gives the value in its second.
    // Empty rows, rows of one cell and rows naming no field are skipped. Fills `record` in place.
    template <typename T>
    static T& ParseToObject(T& record, Rows rows, std::string_view separator,
                            const CustomParserList& parsers) {
        const SheetFields<T>& fields = T::Fields();
        std::vector<std::string_view> cells;
        for (std::string_view row : rows) {
            if (row.empty()) {
                continue;
            }
            SplitCells(row, separator, cells);
            if (cells.size() < 2) {
                continue;
            }
            if (const SheetField<T>* field = fields.Find(cells[0])) {
                SetField(*field, record, cells[1], parsers);
            }
        }
        return record;
    }

    // A multi-record sheet: a header row of field names, then one row per record. Row i updates the
    // list's element i - 1, or appends a new record when the list is shorter; elements past the last row
    // stay as they are. A sheet without rows leaves the list untouched.
    template <typename T>
    static void ParseToList(std::vector<T>& list, Rows rows, std::string_view separator,
                            const CustomParserList& parsers) {
        ParseRows<T>(rows, separator, parsers, [&list](size_t index) -> T& {
            if (index == list.size()) {
                list.emplace_back();
            }
            return list[index];
        });
    }
    // The same for a list of owned records (addresses stay stable); an empty slot gets a new record.
    template <typename T>
    static void ParseToList(std::vector<std::unique_ptr<T>>& list, Rows rows, std::string_view separator,
                            const CustomParserList& parsers) {
        ParseRows<T>(rows, separator, parsers, [&list](size_t index) -> T& {
            if (index == list.size()) {
                list.push_back(std::make_unique<T>());
            } else if (!list[index]) {
                list[index] = std::make_unique<T>();
            }
            return *list[index];
        });
    }

    // Converts one cell into one field: the first custom parser claiming the field's kind converts it
    // (failure leaves the field unchanged); then the built-in kinds apply: 32-bit integer and float
    // (unreadable: 0), list of texts, text. Fields of other kinds are never set.
    template <typename T>
    static void SetField(const SheetField<T>& field, T& target, std::string_view cell,
                         const CustomParserList& parsers) {
        SetValue(field.Kind, field.Address(target), field.Assign, cell, parsers);
    }

    // The lines of a text: a line ends at "\n", "\r\n" or a lone "\r"; a final terminator adds no empty
    // line. A leading UTF-8 byte-order mark is dropped.
    static std::vector<std::string_view> SplitLines(std::string_view text);
    // Splits `row` at every character of `separator` into `cells` (cleared first).
    static void SplitCells(std::string_view row, std::string_view separator,
                           std::vector<std::string_view>& cells);
    // A header cell with every no-break space (U+00A0) turned into an ordinary space.
    static std::string NormalizeHeaderCell(std::string_view cell);

  private:
    template <typename T, typename RecordAt>
    static void ParseRows(Rows rows, std::string_view separator, const CustomParserList& parsers,
                          RecordAt recordAt) {
        if (rows.empty()) {
            return;
        }
        const SheetFields<T>& fields = T::Fields();
        std::vector<std::string_view> cells;
        SplitCells(rows[0], separator, cells);
        std::vector<const SheetField<T>*> columns;
        columns.reserve(cells.size());
        for (std::string_view cell : cells) {
            const std::string name = NormalizeHeaderCell(cell);
            columns.push_back(name.empty() ? nullptr : fields.Find(name));
        }
        for (size_t i = 1; i < rows.size(); ++i) {
            SplitCells(rows[i], separator, cells);
            T& target = recordAt(i - 1);
            const size_t count = std::min(cells.size(), columns.size());
            for (size_t j = 0; j < count; ++j) {
                if (columns[j] != nullptr) {
                    SetField(*columns[j], target, cells[j], parsers);
                }
            }
        }
    }

    static void SetValue(std::type_index kind, void* field, void (*assign)(void*, std::any&&),
                         std::string_view cell, const CustomParserList& parsers);
};

}  // namespace zrv
