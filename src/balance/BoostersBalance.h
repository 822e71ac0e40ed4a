#pragma once

#include <optional>
#include <string>

#include "balance/IUniqueItem.h"
#include "balance/SheetField.h"
#include "common/BoosterType.h"

namespace zrv {

// One booster's row; its id is the name of its BoosterType member.
struct BoostersBalance : IUniqueItem {
    static constexpr const char* TYPE_NAME = "BoostersBalance";

    zrv::BoosterType BoosterType = zrv::BoosterType::Undefined;
    // Header text of the booster window.
    std::optional<std::string> Name;
    // Body text of the booster window; "{Duration}" stands for DurationMinutes as a whole number.
    std::optional<std::string> Description;
    // Running time one activation adds.
    float DurationMinutes = 0.0f;

    std::optional<std::string> UniqueId() const override { return std::string(ToString(BoosterType)); }

    static const SheetFields<BoostersBalance>& Fields();
};

}  // namespace zrv
