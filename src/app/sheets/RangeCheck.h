#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "app/sheets/SheetReport.h"
#include "balance/GameBalance.h"
#include "balance/LocationBalance.h"

namespace app::sheets {

// The balance range check (zrv::BalanceLimits) in a sheet's report: every price or reward that the
// sheet's values make infinite within the tables' levels is an error on the line of the cell at fault.
// The other table is the game's, as loaded from the resources. Main thread, or a download worker while
// the main thread waits and every table is loaded.
class RangeCheck {
  public:
    using Rows = std::span<const std::string_view>;

    // A game balance sheet, against the location table: on the line that sets the field at fault (line 0
    // when the sheet leaves it at its new-record value).
    static void Add(SheetReport& report, const zrv::GameBalance& record, Rows rows,
                    std::string_view separator);
    // A location sheet, against the game balance: on the line of each location whose multiplier puts an
    // amount out of range. What the game balance alone puts out of range is that sheet's error.
    static void Add(SheetReport& report, const std::vector<std::unique_ptr<zrv::LocationBalance>>& records,
                    Rows rows, std::string_view separator);
    // The other tables hold no money amounts.
    template <typename T>
    static void Add(SheetReport&, const T&, Rows, std::string_view) {}
};

}  // namespace app::sheets
