#pragma once

#include <array>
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
class AttributionTokens {
  public:
    static constexpr size_t ROLE_COUNT = 8;

    static const std::string& Get(AttributionRole role);
    static const char* RoleName(AttributionRole role);
    [[nodiscard]] static bool IsValidToken(std::string_view token);
    // Re-reads the table (tests point the resources elsewhere first).
    static void Reload();

  private:
    static std::array<std::string, ROLE_COUNT>& Table();
    static void Load(std::array<std::string, ROLE_COUNT>& table);
};

}  // namespace zrv
