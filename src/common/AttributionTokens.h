#pragma once

#include <string>
#include <string_view>

namespace zrv {

// The attribution event roles, in the table's order.
enum class AttributionRole {
    RewardedStart,
    RewardedSuccess,
    FifthLevelReached,
    SecondLocationOpened,
    ThirdLocationOpened,
    FourthLocationOpened,
    FifthLocationOpened,
    FifthLocation10CarsReached,
};

// The process-wide table of attribution tokens, one per role: six lower-case letters and digits each.
// The values are configuration shipped with the build ("config/attribution_tokens.json"), read on first
// use. A missing or malformed token is reported once and left empty; an empty token is never sent.
namespace AttributionTokens {

inline constexpr size_t ROLE_COUNT = 8;

const std::string& Get(AttributionRole role);
const char* RoleName(AttributionRole role);
bool IsValidToken(std::string_view token);
// Re-reads the table (tests point the resources elsewhere first).
void Reload();

}  // namespace AttributionTokens

}  // namespace zrv
