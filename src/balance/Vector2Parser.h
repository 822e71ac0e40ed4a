#pragma once

#include "balance/ICustomStringParser.h"

namespace zrv {

// Two-component vector cells: "x,y"; further pieces are ignored, an unreadable component reads as 0.
// Fails for an empty cell or a single piece.
class Vector2Parser final : public ICustomStringParser {
  public:
    [[nodiscard]] bool IsOfType(std::type_index kind) const override;
    [[nodiscard]] bool TryParse(std::string_view text, std::any& value) const override;
};

}  // namespace zrv
