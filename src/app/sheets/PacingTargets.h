#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::sheets {

// The pace a new player should feel, checked against a run's progression (zorvane --progression).
class PacingTargets {
  public:
    enum class Kind {
        // The game time at which something first happens must stay below the limit.
        FirstUpgrade,
        LevelReached,
        TracksOpen,
        // No stretch with nothing affordable may last longer than the limit.
        LongestUnaffordable,
    };
    enum class Verdict { Met, Missed, Open };
    // The progression lists the waits with nothing affordable from this length on.
    static constexpr double LISTED_WAIT_SECONDS = 5.0;

    struct Target {
        std::string Name;
        Kind What = Kind::FirstUpgrade;
        // The level or the count of open tracks to reach.
        int Count = 0;
        double LimitSeconds = 0.0;
    };
    struct Result {
        // When it happened, or how long the longest stretch was; none when it did not happen.
        std::optional<double> Seconds;
        // Open: it has not happened and the run ended before the limit, so the run cannot tell.
        Verdict Outcome = Verdict::Open;
        // The longest stretch was one with every upgrade at its maximum (nothing left to buy).
        bool IsAllMaxed = false;
    };

    // First upgrade by 30 s, level 2 by 3 min, a second track by 45 min, the fifth by 8 h, and never more
    // than 10 minutes with nothing to buy.
    static const std::vector<Target>& All();
    static Result Evaluate(const Target& target, const nlohmann::json& progression);
};

}  // namespace app::sheets
