/*
 * Holds the fixed list of pacing limits and judges one of them at a time against a run's
 * progression JSON. Evaluate turns a target into a time or a length in seconds, finding first
 * events through FirstTime, and compares it with the limit, which itself still counts as met.
 * Nothing is kept between calls apart from the list, which is built on first use.
 */
#include "app/sheets/PacingTargets.h"

namespace app::sheets {
namespace {

// With a key, the event's own number is compared; with a null key, its position counted from 1.
// Passing `count` also matches, so a jump from level 1 to 3 answers for level 2.
std::optional<double> FirstTime(const nlohmann::json& events, const char* key, int count) {
    if (!events.is_array()) {
        return std::nullopt;
    }
    int index = 0;
    for (const nlohmann::json& event : events) {
        ++index;
        const int reached = key != nullptr ? event.value(key, 0) : index;
        if (reached >= count) {
            return event.value("seconds", 0.0);
        }
    }
    return std::nullopt;
}

}  // namespace

const std::vector<PacingTargets::Target>& PacingTargets::All() {
    static const std::vector<Target> targets = {
        {"First upgrade", Kind::FirstUpgrade, 1, 30.0},
        {"Level 2", Kind::LevelReached, 2, 3.0 * 60.0},
        {"Second track", Kind::TracksOpen, 2, 45.0 * 60.0},
        {"Fifth track", Kind::TracksOpen, 5, 8.0 * 3600.0},
        {"Longest stretch with nothing affordable", Kind::LongestUnaffordable, 0, 10.0 * 60.0},
    };
    return targets;
}

PacingTargets::Result PacingTargets::Evaluate(const Target& target, const nlohmann::json& progression) {
    Result result;
    switch (target.What) {
        case Kind::FirstUpgrade:
            if (progression.contains("first_upgrade_seconds") &&
                progression["first_upgrade_seconds"].is_number()) {
                result.Seconds = progression["first_upgrade_seconds"].get<double>();
            }
            break;
        case Kind::LevelReached:
            result.Seconds = target.Count <= 1 ? std::optional<double>(0.0)
                                               : FirstTime(progression.value("level_ups", nlohmann::json()),
                                                           "level", target.Count);
            break;
        case Kind::TracksOpen:
            result.Seconds =
                FirstTime(progression.value("track_openings", nlohmann::json()), nullptr, target.Count);
            break;
        // A length needs no event, so this case sets its own verdict and is never Open; a missing
        // entry counts as 0 s. A stretch from 100 to 760 lasts 660 s and misses a 600 s limit.
        case Kind::LongestUnaffordable: {
            const nlohmann::json longest =
                progression.value("longest_unaffordable", nlohmann::json::object());
            const double seconds = longest.value("to", 0.0) - longest.value("from", 0.0);
            result.Seconds = seconds;
            result.IsAllMaxed = longest.value("maxed", false);
            result.Outcome = seconds <= target.LimitSeconds ? Verdict::Met : Verdict::Missed;
            return result;
        }
    }
    if (result.Seconds) {
        result.Outcome = *result.Seconds <= target.LimitSeconds ? Verdict::Met : Verdict::Missed;
    } else {
        // Without the event, a 3600 s run has missed the second track's 2700 s but leaves the
        // fifth track's 28800 s open.
        result.Outcome =
            progression.value("game_seconds", 0.0) >= target.LimitSeconds ? Verdict::Missed : Verdict::Open;
    }
    return result;
}

}  // namespace app::sheets
