/*
 * Recomputes the upgrade prices, their sums and the finish reward from the balance tables and
 * reports the amounts that leave the finite float range. Check makes one Amounts pass with
 * multiplier 1, then one for each location whose multiplier differs, and keeps from the later
 * passes just what the first did not report. Within a pass the prices come first, because the sums
 * are built from the largest price of each upgrade. Describe shortens the resulting list to one
 * line of text.
 */
#include "balance/BalanceLimits.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

namespace zrv {
namespace {

constexpr size_t DESCRIBED_PROBLEMS = 3;
// The Reward booster doubles the doubled finish reward.
constexpr float BOOSTED_FINISH_FACTOR = 4.0f;
// A tripled level-up reward (the video) plus the first level's bonus.
constexpr float LEVEL_UP_VIDEO_FACTOR = 3.0f;
constexpr float FIRST_LEVEL_UP_BONUS = 15.0f;

// Pairs an upgrade's numbers with the names of the table fields they come from, so a problem can
// name the field to correct.
struct Upgrade {
    const char* Name;
    const char* BaseField;
    const char* CoefficientField;
    float BaseCost;
    float Coefficient;
    int MaxLevel;
};

// CheckAll and CheckSums index a float[4] in the order of this list, so a fifth upgrade needs
// those arrays and the sum extended too.
std::vector<Upgrade> UpgradesOf(const GameBalance& game) {
    return {
        {"Cars", "CarBaseCost", "CarCoefficient", game.CarBaseCost, game.CarCoefficient, game.MaxCarLevels},
        {"Durability", "DurabilityBaseCost", "DurabilityCoefficient", game.DurabilityBaseCost,
         game.DurabilityCoefficient, game.MaxDurabilityLevels},
        {"Speed", "SpeedBaseCost", "SpeedCoefficient", game.SpeedBaseCost, game.SpeedCoefficient,
         game.MaxSpeedLevels},
        {"Reward", "RewardBaseCost", "RewardCoefficient", game.RewardBaseCost, game.RewardCoefficient,
         game.MaxRewardLevels},
    };
}

// The highest level of a range that starts at 1.
int TopLevel(int maxLevel) {
    // A table maximum of 0 or less still means level 1; level 0 with a negative coefficient would
    // make the power infinite.
    return std::max(1, maxLevel);
}

// Expects a value that has already failed std::isfinite; a finite one would be called infinite.
const char* Kind(float value) {
    return std::isnan(value) ? "not a number" : "infinite";
}

std::string Where(const std::string& location) {
    return location.empty() ? "" : " on " + location;
}

// The amounts of one multiplier, each checked at both ends of its level range.
class Amounts {
  public:
    Amounts(const GameBalance& game, float modificatior, std::string location)
        : _game(game), _modificatior(modificatior), _location(std::move(location)) {}

    void CheckAll(std::vector<BalanceLimitProblem>& problems) const {
        float largest[4] = {};
        const std::vector<Upgrade> upgrades = UpgradesOf(_game);
        bool isEveryPriceFinite = true;
        for (size_t i = 0; i < upgrades.size(); ++i) {
            if (std::optional<BalanceLimitProblem> problem = CheckPrice(upgrades[i], largest[i])) {
                problems.push_back(std::move(*problem));
                isEveryPriceFinite = false;
            }
        }
        // Sums of prices of which one is out of range already say nothing new.
        if (isEveryPriceFinite) {
            if (std::optional<BalanceLimitProblem> problem = CheckSums(upgrades, largest)) {
                problems.push_back(std::move(*problem));
            }
        }
        // Runs even after a price has failed, since the finish reward is built from RewardDelta
        // and not from the prices.
        if (std::optional<BalanceLimitProblem> problem = CheckFinishReward()) {
            problems.push_back(std::move(*problem));
        }
    }

  private:
    BalanceLimitProblem Make(std::string amount, std::string field, std::string text) const {
        return {std::move(amount), std::move(field), _location, std::move(text)};
    }

    // Stops at the first level that fails, so an upgrade gives at most one problem, and level 1 is
    // the one named when both ends fail. `largest` is complete only when nothing is returned.
    std::optional<BalanceLimitProblem> CheckPrice(const Upgrade& upgrade, float& largest) const {
        for (const int level : {1, TopLevel(upgrade.MaxLevel)}) {
            const float price = BalanceLimits::UpgradePrice(upgrade.BaseCost, level, upgrade.Coefficient,
                                                            _modificatior, 1.0f);
            if (!std::isfinite(price)) {
                // Chooses the field to blame. With coefficient 40, 20 ^ 40 is about 1.1e52, above
                // the float limit of about 3.4e38, so the coefficient is named; when the power
                // alone is finite the base cost is named, even if the multiplier tipped the
                // product over.
                const bool isPowerAtFault =
                    !std::isfinite(powf(static_cast<float>(level), upgrade.Coefficient));
                return Make(std::string(upgrade.Name) + " price",
                            isPowerAtFault ? upgrade.CoefficientField : upgrade.BaseField,
                            fmt::format("the {} price at level {}{} is {}: {} {:g} x {} ^ {} {:g} x "
                                        "Modificatior {:g}",
                                        upgrade.Name, level, Where(_location), Kind(price), upgrade.BaseField,
                                        upgrade.BaseCost, level, upgrade.CoefficientField,
                                        upgrade.Coefficient, _modificatior));
            }
            // The absolute value makes a negative price count by its size, so the sum below is the
            // largest that the four prices can reach.
            largest = std::max(largest, std::fabs(price));
        }
        return std::nullopt;
    }

    // The investment and the level-up reward add the four prices up; each at its largest.
    std::optional<BalanceLimitProblem> CheckSums(const std::vector<Upgrade>& upgrades,
                                                 const float (&largest)[4]) const {
        // Four finite prices can still overflow together: four of 1e38 pass the limit of about
        // 3.4e38.
        const float sum = ((largest[0] + largest[1]) + largest[2]) + largest[3];
        if (!std::isfinite(sum)) {
            // The upgrade with the largest price is blamed; on a tie max_element takes the first
            // in list order.
            const size_t biggest = static_cast<size_t>(std::max_element(largest, largest + 4) - largest);
            return Make("price sum", upgrades[biggest].BaseField,
                        fmt::format("the sum of the four upgrade prices at their top levels{} is {} (the "
                                    "investment and the level-up reward add them up)",
                                    Where(_location), Kind(sum)));
        }
        // The sum is finite from here on, so a failure comes from multiplying by the coefficient.
        const float investment = _game.InvestmentCoefficient * sum;
        if (!std::isfinite(investment)) {
            return Make("investment", "InvestmentCoefficient",
                        fmt::format("the investment at the top upgrade levels{} is {}: InvestmentCoefficient "
                                    "{:g} x {:g}",
                                    Where(_location), Kind(investment), _game.InvestmentCoefficient, sum));
        }
        // The coefficient farther from zero gives the larger reward, whichever column holds it:
        // with min -3 and max 2 the factor is -3, used as 3 below.
        const bool isMinLarger =
            std::fabs(_game.LevelRewardCoefficientMin) > std::fabs(_game.LevelRewardCoefficientMax);
        const float factor = isMinLarger ? _game.LevelRewardCoefficientMin : _game.LevelRewardCoefficientMax;
        // A quarter of the sum is the average price. With an average of 100 and a factor of 2 this
        // gives (2 x 100 + 15) x 3 = 645.
        const float reward =
            (std::fabs(factor) * (sum * 0.25f) + FIRST_LEVEL_UP_BONUS) * LEVEL_UP_VIDEO_FACTOR;
        if (!std::isfinite(reward)) {
            const char* field = isMinLarger ? "LevelRewardCoefficientMin" : "LevelRewardCoefficientMax";
            return Make("level-up reward", field,
                        fmt::format("the tripled level-up reward at the top upgrade levels{} is {}: {} "
                                    "{:g} x the average price {:g} x 3",
                                    Where(_location), Kind(reward), field, factor, sum * 0.25f));
        }
        return std::nullopt;
    }

    // The finish reward, boosted, and what offline income makes of it per lap of every car.
    std::optional<BalanceLimitProblem> CheckFinishReward() const {
        // The car count is fixed at its top, so only the reward level varies. With RewardDelta 2,
        // level 10, multiplier 1.5 and 20 cars: 20, then 30, then 30 x 4 x 20 = 2400.
        const int cars = TopLevel(_game.MaxCarLevels);
        for (const int level : {1, TopLevel(_game.MaxRewardLevels)}) {
            const float perLevel = _game.RewardDelta * static_cast<float>(level);
            const float located = perLevel * _modificatior;
            const float perLap = located * BOOSTED_FINISH_FACTOR * static_cast<float>(cars);
            if (!std::isfinite(perLap)) {
                return Make("finish reward", "RewardDelta",
                            fmt::format("the boosted finish reward of {} cars at reward level {}{} is {}: "
                                        "RewardDelta {:g} x {} x Modificatior {:g} x 4 x {}",
                                        cars, level, Where(_location), Kind(perLap), _game.RewardDelta, level,
                                        _modificatior, cars));
            }
        }
        return std::nullopt;
    }

    // Held by reference, so the balance must outlive this object; Check uses each Amounts as a
    // temporary within one statement.
    const GameBalance& _game;
    float _modificatior;
    std::string _location;
};

}  // namespace

float BalanceLimits::UpgradePrice(float baseCost, int level, float coefficient, float modificatior,
                                  float discount) {
    const float power = powf(static_cast<float>(level), coefficient);
    const float scaled = baseCost * power;
    const float located = scaled * modificatior;
    return located * discount;
}

std::vector<BalanceLimitProblem> BalanceLimits::Check(const GameBalance& game,
                                                      std::span<const LocationBalance* const> locations) {
    std::vector<BalanceLimitProblem> problems;
    Amounts(game, 1.0f, "").CheckAll(problems);
    // Marks the end of the multiplier-1 problems. Comparing against the whole growing list instead
    // would let one location's problem hide the same amount at the next location.
    const size_t unscaled = problems.size();
    for (const LocationBalance* location : locations) {
        // Null entries are skipped, and a multiplier of exactly 1 would only repeat the first
        // pass.
        if (location == nullptr || location->Modificatior == 1.0f) {
            continue;
        }
        std::vector<BalanceLimitProblem> found;
        Amounts(game, location->Modificatior, location->LocationName.value_or("")).CheckAll(found);
        for (BalanceLimitProblem& problem : found) {
            // An amount already out of range without the multiplier is the game balance's fault alone.
            const bool isKnown =
                std::any_of(problems.begin(), problems.begin() + static_cast<std::ptrdiff_t>(unscaled),
                            [&](const BalanceLimitProblem& p) { return p.Amount == problem.Amount; });
            // The match is by amount name alone, so a location's "price sum" is dropped once the
            // first pass has reported one, whatever its text says.
            if (!isKnown) {
                problems.push_back(std::move(problem));
            }
        }
    }
    return problems;
}

// Five problems give three texts and "; and 2 more"; an empty list gives an empty string.
std::string BalanceLimits::Describe(const std::vector<BalanceLimitProblem>& problems) {
    std::string text;
    for (size_t i = 0; i < problems.size() && i < DESCRIBED_PROBLEMS; ++i) {
        text += (i == 0 ? "" : "; ") + problems[i].Text;
    }
    if (problems.size() > DESCRIBED_PROBLEMS) {
        text += fmt::format("; and {} more", problems.size() - DESCRIBED_PROBLEMS);
    }
    return text;
}

}  // namespace zrv
