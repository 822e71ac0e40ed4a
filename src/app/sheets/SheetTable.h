/*
 * Joins a balance table's container to the tool behind the ISheetTable interface. Two paths stay
 * apart: ContainerRecords shows what the shared container instance holds, while Parse reads the
 * given rows into fresh records, checks them and returns a report with the records as JSON,
 * without storing them in the container. A compile-time flag picks the list or the single-object
 * branch in both.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/sheets/ISheetTable.h"
#include "app/sheets/RangeCheck.h"
#include "app/sheets/RecordJson.h"
#include "app/sheets/SheetChecker.h"
#include "balance/CustomParsers.h"
#include "balance/SheetDictionary.h"

namespace app::sheets {

// The tool's view of the balance table TConfig with records TRecord.
template <typename TConfig, typename TRecord>
class SheetTable final : public ISheetTable {
  public:
    // Decided by TConfig's base class: a table derived from SheetDictionary<TRecord> holds many
    // records, another holds one.
    static constexpr bool IS_MULTI_RECORD = std::is_base_of_v<zrv::SheetDictionary<TRecord>, TConfig>;

    // `expectedIds`: ids the game looks up, so a sheet without one of them is an error.
    explicit SheetTable(std::string_view shortName, std::vector<std::string> expectedIds = {})
        : _shortName(shortName), _expectedIds(std::move(expectedIds)) {}

    std::string_view Name() const override { return TConfig::NAME; }
    std::string_view ShortName() const override { return _shortName; }
    [[nodiscard]] bool IsMultiRecord() const override { return IS_MULTI_RECORD; }
    zrv::SheetParserContainer* Container() override { return TConfig::Instance(); }

    Json ContainerRecords() override {
        TConfig* container = TConfig::Instance();
        // Without a container the result is a JSON null rather than an empty list.
        if (container == nullptr) {
            return nullptr;
        }
        if constexpr (IS_MULTI_RECORD) {
            return RecordJson::Of(container->Items());
        } else {
            return RecordJson::Of(container->Record());
        }
    }

    Parsed Parse(Rows rows, std::string_view separator) const override {
        const zrv::CustomParserList& parsers = zrv::CustomParsers::Parsers();
        if constexpr (IS_MULTI_RECORD) {
            std::vector<std::unique_ptr<TRecord>> records;
            SheetReport report = SheetChecker<TRecord>::CheckList(rows, separator, parsers, records);
            // Skipped when the sheet failed and gave no records, where one missing-id error per
            // expected id would only bury the real cause. A record without an id never equals an
            // expected one.
            if (!report.HasErrors() || !records.empty()) {
                for (const std::string& id : _expectedIds) {
                    const bool isPresent =
                        std::any_of(records.begin(), records.end(),
                                    [&id](const auto& record) { return record->UniqueId() == id; });
                    if (!isPresent) {
                        report.Fail(0, "no record for " + id + ", which the game looks up");
                    }
                }
            }
            RangeCheck::Add(report, records, rows, separator);
            return {std::move(report), RecordJson::Of(records)};
        } else {
            TRecord record;
            zrv::SheetParser::ParseToObject(record, rows, separator, parsers);
            SheetReport report = SheetChecker<TRecord>::CheckObject(rows, separator, parsers);
            RangeCheck::Add(report, record, rows, separator);
            return {std::move(report), RecordJson::Of(record)};
        }
    }

    void Reset() override { TConfig::ResetInstance(); }

  private:
    // A view, not a copy: the text passed to the constructor must outlive the table, as a string
    // literal does.
    std::string_view _shortName;
    std::vector<std::string> _expectedIds;
};

}  // namespace app::sheets
