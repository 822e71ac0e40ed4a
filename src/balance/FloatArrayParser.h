#pragma once

#include "balance/ICustomStringParser.h"

namespace zrv {

// List-of-floats cells: comma-separated floats; an unreadable piece reads as 0, an empty cell as an empty
// list. Never fails.
class FloatArrayParser final : public ICustomStringParser {
  public:
    [[nodiscard]] bool IsOfType(std::type_index kind) const override;
    [[nodiscard]] bool TryParse(std::string_view text, std::any& value) const override;
};

}  // namespace zrv
