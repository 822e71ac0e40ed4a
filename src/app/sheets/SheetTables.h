#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "app/sheets/ISheetTable.h"

namespace app::sheets {

// The four balance tables, in the order the tool lists them.
class SheetTables {
  public:
    SheetTables();

    const std::vector<std::unique_ptr<ISheetTable>>& All() const { return _tables; }
    // By container name or short name, ignoring letter case; none for an unknown name.
    ISheetTable* Find(std::string_view name) const;
    // "GameBalanceConfig (game), BoostersBalanceConfig (boosters), ...".
    std::string Names() const;
    // Makes every table read its resources again on next access.
    void ResetAll() const;

  private:
    std::vector<std::unique_ptr<ISheetTable>> _tables;
};

}  // namespace app::sheets
