#pragma once

#include <string>
#include <utility>
#include <vector>

namespace app::sheets {

// One chart of the progression report as inline SVG: game time on a logarithmic axis (a game's first
// minutes and its eighth hour both readable), values on a linear or logarithmic axis. Everything added is
// clipped to the plot; texts are escaped.
class SvgChart {
  public:
    static constexpr double WIDTH = 540.0;
    static constexpr double HEIGHT = 190.0;

    struct ValueAxis {
        double Min = 0.0;
        double Max = 1.0;
        bool IsLog = false;
        // Tick labels: "$1 K" for money.
        std::string Prefix;
        // Values are seconds, labelled as durations.
        bool IsDuration = false;

        static ValueAxis Linear(double min, double max) { return {min, max, false, "", false}; }
        static ValueAxis Log(double min, double max, std::string prefix) {
            return {min, max, true, std::move(prefix), false};
        }
        static ValueAxis LogSeconds(double min, double max) { return {min, max, true, "", true}; }
    };
    using Points = std::vector<std::pair<double, double>>;

    // The time axis runs from `fromSeconds` to `toSeconds`.
    SvgChart(std::string title, double fromSeconds, double toSeconds, ValueAxis values);

    // A line through (seconds, value) points; a step line holds each value until the next point.
    void AddLine(const Points& points, const std::string& colour, bool isStep, bool isDashed,
                 const std::string& name);
    // A dot at (seconds, value); a ring when `isHollow`.
    void AddDot(double seconds, double value, const std::string& colour, const std::string& name,
                bool isHollow = false);
    // A dashed horizontal line at a value, with its label.
    void AddThreshold(double value, const std::string& label);
    // A thin vertical line at a moment, with a short label at its top.
    void AddMoment(double seconds, const std::string& colour, const std::string& label,
                   const std::string& name);
    // A target: a hollow diamond at (seconds, value) with its label.
    void AddTarget(double seconds, double value, const std::string& label);
    // A short tick at the bottom of the plot (a booster granted, ...).
    void AddTick(double seconds, const std::string& colour, const std::string& name, int row = 0);
    // Names and colours under the plot.
    void AddLegend(const std::string& name, const std::string& colour, bool isDashed = false);

    std::string ToSvg() const;

    // "10 s", "3 min", "1 h", "8 h 20 min"
    static std::string Duration(double seconds);
    static std::string Escape(const std::string& text);

  private:
    double X(double seconds) const;
    double Y(double value) const;
    std::vector<double> ValueTicks() const;
    std::string ValueLabel(double value) const;

    std::string _title;
    double _from;
    double _to;
    ValueAxis _values;
    std::string _body;
    std::vector<std::pair<std::string, std::pair<std::string, bool>>> _legend;
};

}  // namespace app::sheets
