#pragma once

#include "balance/ICustomStringParser.h"

namespace zrv {

// Money cells: an integer of any size.
class BigIntegerParser final : public ICustomStringParser {
  public:
    [[nodiscard]] bool IsOfType(std::type_index kind) const override;
    [[nodiscard]] bool TryParse(std::string_view text, std::any& value) const override;
};

}  // namespace zrv
