#pragma once

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/sheets/SheetReport.h"
#include "balance/SheetParserContainer.h"

namespace app::sheets {

// One balance table as the tool sees it, whatever its record type. Main thread only.
class ISheetTable {
  public:
    using Json = nlohmann::ordered_json;
    using Rows = std::span<const std::string_view>;

    // Fresh records parsed from a sheet, and what checking the sheet found.
    struct Parsed {
        SheetReport Report;
        // An array of records, or one object for a single-record table.
        Json Records;
    };

    virtual ~ISheetTable() = default;

    // The container's name: "GameBalanceConfig".
    virtual std::string_view Name() const = 0;
    // What designers may type instead: "game".
    virtual std::string_view ShortName() const = 0;
    [[nodiscard]] virtual bool IsMultiRecord() const = 0;
    // The game's container, loaded from the shipped resources on first use; none (after logging) when
    // they are missing or broken.
    virtual zrv::SheetParserContainer* Container() = 0;
    // The records the game holds in Container(); null without a container.
    virtual Json ContainerRecords() = 0;
    // Parses `rows` into fresh records, changing nothing the game holds.
    virtual Parsed Parse(Rows rows, std::string_view separator) const = 0;
    // Forgets the loaded container, so the next access reads the resources again.
    virtual void Reset() = 0;
};

}  // namespace app::sheets
