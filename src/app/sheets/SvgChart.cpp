/*
 * Builds a small SVG line chart as text, with a logarithmic time axis across and a linear or
 * logarithmic value axis up. The constructor settles both axis ranges, and X and Y then map
 * seconds and values to drawing coordinates for everything else. The Add methods turn their input
 * into markup at once and append it to _body, so call order is paint order; legend entries are
 * kept aside in _legend. ToSvg wraps frame, grid, body and legend into one document and changes no
 * state.
 */
#include "app/sheets/SvgChart.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace app::sheets {
namespace {

// Margins around the plot area. The left one holds the value labels, the top one the title and the
// moment labels, the bottom one the time labels and the legend row.
constexpr double LEFT = 56.0;
constexpr double RIGHT = 14.0;
constexpr double TOP = 26.0;
constexpr double BOTTOM = 44.0;

// "1 K", "10 M": the thousands suffixes a player reads on the money label.
std::string Short(double value) {
    static const char* const SUFFIXES[] = {"", " K", " M", " B", " T", " aa", " ab", " ac", " ad"};
    int group = 0;
    // The limit of 8 keeps the index inside SUFFIXES, so still larger values stay in the last
    // group. 1234567 is divided twice and gives "1.2 M".
    while (std::fabs(value) >= 1000.0 && group < 8) {
        value /= 1000.0;
        ++group;
    }
    return fmt::format("{:g}{}", std::round(value * 10.0) / 10.0, SUFFIXES[group]);
}

}  // namespace

// The ranges are widened here so that X and Y never take the logarithm of zero or divide by an
// empty range. Times 0 to 0 become 0.1 to 0.2, a log axis of 0 to 5 becomes 1 to 10, and a linear
// axis of 5 to 5 becomes 5 to 6.
SvgChart::SvgChart(std::string title, double fromSeconds, double toSeconds, ValueAxis values)
    : _title(std::move(title)),
      _from(std::max(fromSeconds, 0.1)),
      _to(std::max(toSeconds, std::max(fromSeconds, 0.1) * 2.0)),
      _values(values) {
    if (_values.IsLog) {
        _values.Min = std::max(_values.Min, 1.0);
        _values.Max = std::max(_values.Max, _values.Min * 10.0);
    } else if (_values.Max <= _values.Min) {
        _values.Max = _values.Min + 1.0;
    }
}

// Times outside the range land on the nearer plot edge, so callers that want them left out must
// test first. With a range of 1 to 100 s, 10 s falls at (1 - 0) / (2 - 0) = 0.5, the middle of the
// plot.
double SvgChart::X(double seconds) const {
    const double t = std::clamp(seconds, _from, _to);
    return LEFT + (std::log10(t) - std::log10(_from)) / (std::log10(_to) - std::log10(_from)) *
                      (WIDTH - LEFT - RIGHT);
}

double SvgChart::Y(double value) const {
    double share = 0.0;
    if (_values.IsLog) {
        const double v = std::clamp(value, _values.Min, _values.Max);
        share =
            (std::log10(v) - std::log10(_values.Min)) / (std::log10(_values.Max) - std::log10(_values.Min));
    } else {
        share = (std::clamp(value, _values.Min, _values.Max) - _values.Min) / (_values.Max - _values.Min);
    }
    // SVG's y grows downwards, so share 0 is the plot's bottom line and share 1 its top.
    return HEIGHT - BOTTOM - share * (HEIGHT - BOTTOM - TOP);
}

// Works in a single pass, so the ampersands it writes are not escaped again: "a<b" becomes
// "a&lt;b".
std::string SvgChart::Escape(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped.push_back(c);
        }
    }
    return escaped;
}

std::string SvgChart::Duration(double seconds) {
    if (seconds < 60.0) {
        return fmt::format("{:.0f} s", seconds);
    }
    if (seconds < 3600.0) {
        const double minutes = seconds / 60.0;
        // Below ten minutes a decimal is shown unless the value is within 0.05 of a whole minute:
        // 90 s gives "1.5 min", 120 s gives "2 min".
        return minutes < 10.0 && std::fabs(minutes - std::round(minutes)) > 0.05
                   ? fmt::format("{:.1f} min", minutes)
                   : fmt::format("{:.0f} min", minutes);
    }
    // Rounding to whole minutes before the split keeps the remainder below 60: 7190 s becomes 120
    // minutes and prints "2 h", not "1 h 60 min".
    const auto total = static_cast<long long>(std::round(seconds / 60.0));
    return total % 60 == 0 ? fmt::format("{} h", total / 60)
                           : fmt::format("{} h {} min", total / 60, total % 60);
}

void SvgChart::AddLine(const Points& points, const std::string& colour, bool isStep, bool isDashed,
                       const std::string& name) {
    std::string path;
    bool isFirst = true;
    for (const auto& [seconds, value] : points) {
        // A step line keeps its points from before the range, because X moves them to the left
        // edge and the last of them sets the value the chart starts with.
        if (seconds < _from && !isStep) {
            continue;
        }
        const double x = X(seconds);
        const double y = Y(value);
        if (isFirst) {
            path += fmt::format("M{:.1f},{:.1f}", x, y);
            isFirst = false;
        } else if (isStep) {
            // Horizontal first, then vertical: the old value holds until the new point's time and
            // jumps there.
            path += fmt::format(" H{:.1f} V{:.1f}", x, y);
        } else {
            path += fmt::format(" L{:.1f},{:.1f}", x, y);
        }
    }
    if (path.empty()) {
        return;
    }
    // The last value is held to the right edge of the chart.
    if (isStep) {
        path += fmt::format(" H{:.1f}", X(_to));
    }
    _body += fmt::format(
        "<path d=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"1.8\"{}><title>{}</title></path>\n", path,
        colour, isDashed ? " stroke-dasharray=\"5 3\"" : "", Escape(name));
}

void SvgChart::AddDot(double seconds, double value, const std::string& colour, const std::string& name,
                      bool isHollow) {
    // Left out rather than clamped, since X would otherwise draw the dot at an edge, at a time it
    // does not have.
    if (seconds < _from || seconds > _to) {
        return;
    }
    _body += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{}\" {}><title>{}</title></circle>\n",
                         X(seconds), Y(value), isHollow ? "3.2" : "2.2",
                         isHollow ? fmt::format("fill=\"none\" stroke=\"{}\" stroke-width=\"1.4\"", colour)
                                  : fmt::format("fill=\"{}\" fill-opacity=\"0.75\"", colour),
                         Escape(name));
}

void SvgChart::AddThreshold(double value, const std::string& label) {
    // Y clamps, so a threshold beyond the value axis is drawn along the plot's top or bottom edge.
    const double y = Y(value);
    _body += fmt::format(
        "<g><title>target: {0}</title><line x1=\"{1:.1f}\" y1=\"{2:.1f}\" x2=\"{3:.1f}\" y2=\"{2:.1f}\" "
        "stroke=\"#c0392b\" stroke-width=\"1.2\" stroke-dasharray=\"4 3\"/><text x=\"{4:.1f}\" y=\"{5:.1f}\" "
        "font-size=\"9\" fill=\"#c0392b\">{0}</text></g>\n",
        Escape(label), LEFT, y, WIDTH - RIGHT, LEFT + 4.0, y - 3.0);
}

void SvgChart::AddMoment(double seconds, const std::string& colour, const std::string& label,
                         const std::string& name) {
    if (seconds < _from || seconds > _to) {
        return;
    }
    const double x = X(seconds);
    _body += fmt::format(
        "<g><title>{}</title><line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\" "
        "stroke-width=\"1\" stroke-dasharray=\"2 2\"/><text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"9\" "
        "fill=\"{}\" text-anchor=\"middle\">{}</text></g>\n",
        Escape(name), x, TOP, x, HEIGHT - BOTTOM, colour, x, TOP - 3.0, colour, Escape(label));
}

void SvgChart::AddTarget(double seconds, double value, const std::string& label) {
    // The small slack at the end keeps a target set at the very end of the range despite rounding;
    // X then clamps it to the edge.
    if (seconds < _from || seconds > _to * 1.001) {
        return;
    }
    const double x = X(seconds);
    const double y = Y(value);
    // Labels near the right edge go to the diamond's left.
    const bool isLeft = x > WIDTH - RIGHT - 90.0;
    // The path starts at the diamond's top corner, 5 above the point, so its centre lies on the
    // target.
    _body += fmt::format(
        "<g><title>target: {}</title><path d=\"M{:.1f},{:.1f} l5,5 l-5,5 l-5,-5 z\" fill=\"white\" "
        "stroke=\"#c0392b\" stroke-width=\"1.6\"/><text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"9\" "
        "fill=\"#c0392b\" text-anchor=\"{}\">{}</text></g>\n",
        Escape(label), x, y - 5.0, isLeft ? x - 7.0 : x + 7.0, y - 6.0, isLeft ? "end" : "start",
        Escape(label));
}

void SvgChart::AddTick(double seconds, const std::string& colour, const std::string& name, int row) {
    if (seconds < _from || seconds > _to) {
        return;
    }
    const double x = X(seconds);
    // Row 0 stands on the time axis and each further row is 7 higher. Ticks are 6 tall, which
    // leaves a gap of 1 between rows.
    const double bottom = HEIGHT - BOTTOM - static_cast<double>(row) * 7.0;
    _body += fmt::format(
        "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\" stroke-width=\"1.2\">"
        "<title>{}</title></line>\n",
        x, bottom - 6.0, x, bottom, colour, Escape(name));
}

// The name is stored unescaped because ToSvg spaces the entries by its length and escapes it only
// on writing.
void SvgChart::AddLegend(const std::string& name, const std::string& colour, bool isDashed) {
    _legend.push_back({name, {colour, isDashed}});
}

std::vector<double> SvgChart::ValueTicks() const {
    std::vector<double> ticks;
    if (_values.IsDuration) {
        for (const double seconds :
             {1.0, 5.0, 10.0, 30.0, 60.0, 180.0, 600.0, 1800.0, 3600.0, 3.0 * 3600.0}) {
            if (seconds >= _values.Min * 0.999 && seconds <= _values.Max * 1.001) {
                ticks.push_back(seconds);
            }
        }
        return ticks;
    }
    if (_values.IsLog) {
        // The 1e-9 keeps a limit that is itself a power of ten from being lost to rounding in
        // log10.
        const int low = static_cast<int>(std::ceil(std::log10(_values.Min) - 1e-9));
        const int high = static_cast<int>(std::floor(std::log10(_values.Max) + 1e-9));
        // The decades divided by six, rounded up, which gives at most seven ticks: 0 to 15 has a
        // step of 3 and ticks at exponents 0, 3, 6, 9, 12 and 15.
        const int step = std::max(1, (high - low + 5) / 6);
        for (int e = low; e <= high; e += step) {
            ticks.push_back(std::pow(10.0, e));
        }
        return ticks;
    }
    const double range = _values.Max - _values.Min;
    const double rough = range / 5.0;
    // The step is the first of 1, 2, 5 or 10 times this power of ten that reaches a fifth of the
    // range. For 0 to 70 the fifth is 14 and the power 10, so the step is 20 and the ticks are 0,
    // 20, 40 and 60.
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    for (const double nice : {1.0, 2.0, 5.0, 10.0}) {
        if (nice * magnitude >= rough) {
            step = nice * magnitude;
            break;
        }
    }
    // Starts at the first multiple of the step not below Min; the tolerance keeps a last tick that
    // summing has pushed slightly past Max.
    for (double v = std::ceil(_values.Min / step) * step; v <= _values.Max + step * 1e-6; v += step) {
        ticks.push_back(v);
    }
    return ticks;
}

std::string SvgChart::ValueLabel(double value) const {
    return _values.IsDuration ? Duration(value) : _values.Prefix + Short(value);
}

std::string SvgChart::ToSvg() const {
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" height=\"{1:.0f}\" viewBox=\"0 0 "
        "{0:.0f} "
        "{1:.0f}\" font-family=\"sans-serif\">\n"
        "<text x=\"{2:.0f}\" y=\"14\" font-size=\"12\" font-weight=\"bold\" fill=\"#222\">{3}</text>\n",
        WIDTH, HEIGHT, LEFT, Escape(_title));
    const double plotBottom = HEIGHT - BOTTOM;
    svg += fmt::format(
        "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#fafafa\" "
        "stroke=\"#ccc\"/>\n",
        LEFT, TOP, WIDTH - LEFT - RIGHT, plotBottom - TOP);
    for (const double value : ValueTicks()) {
        const double y = Y(value);
        svg += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{2:.1f}\" y2=\"{1:.1f}\" stroke=\"#e4e4e4\"/>"
            "<text x=\"{3:.1f}\" y=\"{4:.1f}\" font-size=\"9\" fill=\"#555\" "
            "text-anchor=\"end\">{5}</text>\n",
            LEFT, y, WIDTH - RIGHT, LEFT - 4.0, y + 3.0, Escape(ValueLabel(value)));
    }
    for (const double seconds : {1.0, 3.0, 10.0, 30.0, 60.0, 180.0, 600.0, 1800.0, 3600.0, 3.0 * 3600.0,
                                 8.0 * 3600.0, 24.0 * 3600.0, 72.0 * 3600.0}) {
        if (seconds < _from * 0.999 || seconds > _to * 1.001) {
            continue;
        }
        const double x = X(seconds);
        svg += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" stroke=\"#e4e4e4\"/>"
            "<text x=\"{0:.1f}\" y=\"{3:.1f}\" font-size=\"9\" fill=\"#555\" "
            "text-anchor=\"middle\">{4}</text>\n",
            x, TOP, plotBottom, plotBottom + 11.0, Duration(seconds));
    }
    // The body comes after the background and the grid because SVG paints later elements over
    // earlier ones.
    svg += _body;
    double x = LEFT;
    for (const auto& [name, style] : _legend) {
        svg += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{2:.1f}\" y2=\"{1:.1f}\" stroke=\"{3}\" "
            "stroke-width=\"2\"{4}/>"
            "<text x=\"{5:.1f}\" y=\"{6:.1f}\" font-size=\"9\" fill=\"#333\">{7}</text>\n",
            x, HEIGHT - 12.0, x + 16.0, style.first, style.second ? " stroke-dasharray=\"5 3\"" : "",
            x + 20.0, HEIGHT - 9.0, Escape(name));
        // Estimates the text width at 5.2 per byte of the name; the 28 covers the line sample and
        // gaps. A five-letter name moves the next entry by 54.
        x += 28.0 + 5.2 * static_cast<double>(name.size());
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace app::sheets
