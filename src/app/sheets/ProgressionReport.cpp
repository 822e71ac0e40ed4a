/*
 * Turns a set of finished runs into one HTML page. Html first sorts the successful runs into a
 * Column per ad mode, with a slot per sheet set, and then writes the target table, the failed runs
 * and the charts from those columns. A sheet set's index ties everything together: it picks the
 * slot, the name and the colour, so each Runs vector must be as long as Settings::SheetSets. The
 * columns only point into the caller's runs, and the progression JSON is read with defaults, so
 * absent entries show as zero or as nothing.
 */
#include "app/sheets/ProgressionReport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "app/sheets/PacingTargets.h"
#include "app/sheets/SvgChart.h"

namespace app::sheets {
namespace {

constexpr std::array<const char*, 5> COLOURS = {"#1f6fb4", "#e67e22", "#27ae60", "#8e44ad", "#7f8c8d"};
// Equals the limit of the longest stretch target in PacingTargets::All, and the "10 min" label in
// Charts spells it out; the three have to change together.
constexpr double LONG_STRETCH_SECONDS = 10.0 * 60.0;

const char* BoosterColour(const std::string& booster) {
    if (booster == "Reward") {
        return "#d4ac0d";
    }
    if (booster == "Cars") {
        return "#2e86c1";
    }
    if (booster == "Durability") {
        return "#229954";
    }
    if (booster == "Experience") {
        return "#a569bd";
    }
    return "#555";
}

std::string ModeName(const std::string& ads) {
    return ads == "complete" ? "With videos" : ads == "unavailable" ? "Without videos" : "Videos: " + ads;
}

// A decimal money text as a number for the chart (a double holds every money a run reaches).
double MoneyValue(const nlohmann::json& money) {
    // Anything that is not a non-negative number in text form becomes 0, including a value too
    // large for a double, where stod throws. One odd sample therefore cannot stop the whole
    // report.
    if (!money.is_string()) {
        return 0.0;
    }
    const std::string& text = money.get_ref<const std::string&>();
    if (text.empty() || text[0] == '-') {
        return 0.0;
    }
    try {
        return std::stod(text);
    } catch (...) {
        return 0.0;
    }
}

std::string Money(const nlohmann::json& money) {
    const double value = MoneyValue(money);
    static const char* const SUFFIXES[] = {"", " K", " M", " B", " T", " aa", " ab", " ac", " ad"};
    int group = 0;
    double shown = value;
    while (shown >= 1000.0 && group < 8) {
        shown /= 1000.0;
        ++group;
    }
    return group == 0 ? fmt::format("${:.0f}", shown) : fmt::format("${:.1f}{}", shown, SUFFIXES[group]);
}

// Lets callers loop without checking: a missing key or a value of another type gives the shared
// empty array. The result is a reference into `json`, so `json` must outlive its use.
const nlohmann::json& Array(const nlohmann::json& json, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    const auto it = json.find(key);
    return it != json.end() && it->is_array() ? *it : empty;
}

SvgChart::Points Series(const nlohmann::json& progression, const char* key) {
    SvgChart::Points points;
    for (const nlohmann::json& sample : Array(progression, "samples")) {
        // Money is stored as text, and reading it with a numeric default would throw a type error,
        // so it takes its own way through MoneyValue. The other keys are plain numbers.
        const double value = std::string_view(key) == "money"
                                 ? MoneyValue(sample.value("money", nlohmann::json()))
                                 : sample.value(key, 0.0);
        points.emplace_back(sample.value("seconds", 0.0), value);
    }
    return points;
}

// One ad mode's runs. Slot i belongs to settings.SheetSets[i], and the pointers lead into the
// vector given to Html, so a Column must not outlive that vector.
struct Column {
    std::string Ads;
    // Runs by sheet set; null where a set has no run in this mode.
    std::vector<const GameRun*> Runs;
};

// Highest value of one series over all runs of the column, used to size an axis. It is 0 for a
// column without runs, which is why the callers put a minimum under it.
double MaxOf(const Column& column, const char* key) {
    double max = 0.0;
    for (const GameRun* run : column.Runs) {
        if (run == nullptr) {
            continue;
        }
        for (const auto& [seconds, value] : Series(run->Progression, key)) {
            max = std::max(max, value);
        }
    }
    return max;
}

double MaxWait(const Column& column) {
    double max = 0.0;
    for (const GameRun* run : column.Runs) {
        if (run != nullptr) {
            for (const nlohmann::json& stretch : Array(run->Progression, "nothing_affordable")) {
                max = std::max(max, stretch.value("to", 0.0) - stretch.value("from", 0.0));
            }
        }
    }
    return max;
}

// Draws one ad mode as five charts over the same time span. The axes are sized from all runs of
// the column first, then each run adds its lines and marks, and the legends and SVG text come
// last.
std::string Charts(const Column& column, const ProgressionReport::Settings& settings, double from,
                   double to) {
    const std::string mode = ModeName(column.Ads);
    const auto legend = [&](SvgChart& chart) {
        for (size_t i = 0; i < column.Runs.size(); ++i) {
            if (column.Runs[i] != nullptr) {
                chart.AddLegend(settings.SheetSets[i].Name, ProgressionReport::Colour(i));
            }
        }
    };
    std::string html = "<div class=\"column\"><h3>" + SvgChart::Escape(mode) + "</h3>\n";

    // The top is one level above the highest reached, so 7 gives an axis from 1 to 8; a column
    // without runs still gets 1 to 2.
    SvgChart level(mode + ": level", from, to,
                   SvgChart::ValueAxis::Linear(1.0, std::max(2.0, MaxOf(column, "level") + 1.0)));
    SvgChart tracks(mode + ": tracks open", from, to, SvgChart::ValueAxis::Linear(0.0, 5.0));
    // A logarithmic axis cannot start at 0, so it starts at 1. The top is twice the largest
    // amount, or 10 if that is more.
    SvgChart money(mode + ": money (log scale)", from, to,
                   SvgChart::ValueAxis::Log(1.0, std::max(10.0, MaxOf(column, "money") * 2.0), "$"));
    SvgChart upgrades(mode + ": upgrades bought; boosters granted (ticks)", from, to,
                      SvgChart::ValueAxis::Linear(0.0, std::max(5.0, MaxOf(column, "upgrades") * 1.05)));
    // Starts at the shortest wait the progression lists. The top is 1.5 times the longest wait but
    // at least 1800 s, which keeps the 600 s threshold on the chart; a longest wait of 2400 s
    // gives 3600 s.
    SvgChart waits(mode + ": waits with nothing affordable (length, at their start)", from, to,
                   SvgChart::ValueAxis::LogSeconds(PacingTargets::LISTED_WAIT_SECONDS,
                                                   std::max(30.0 * 60.0, MaxWait(column) * 1.5)));
    waits.AddThreshold(LONG_STRETCH_SECONDS, "10 min");
    // These times and values repeat the limits in PacingTargets::All as literals (180 s, 2700 s,
    // 28800 s and 30 s). A limit changed there must be changed here too, or chart and table
    // disagree.
    level.AddTarget(180.0, 2.0, "level 2 by 3 min");
    tracks.AddTarget(45.0 * 60.0, 2.0, "2nd by 45 min");
    tracks.AddTarget(8.0 * 3600.0, 5.0, "5th by 8 h");
    upgrades.AddTarget(30.0, 1.0, "first by 30 s");

    for (size_t i = 0; i < column.Runs.size(); ++i) {
        const GameRun* run = column.Runs[i];
        if (run == nullptr) {
            continue;
        }
        const std::string colour = ProgressionReport::Colour(i);
        const std::string& name = settings.SheetSets[i].Name;
        const nlohmann::json& p = run->Progression;
        level.AddLine(Series(p, "level"), colour, true, false, name);
        tracks.AddLine(Series(p, "tracks"), colour, true, false, name);
        money.AddLine(Series(p, "money"), colour, false, false, name);
        upgrades.AddLine(Series(p, "upgrades"), colour, true, false, name);
        // Tracks are numbered by their place in the list, the same count PacingTargets uses. The
        // first opening gets no mark, so the numbers on the level chart begin at 2.
        int index = 0;
        for (const nlohmann::json& opening : Array(p, "track_openings")) {
            ++index;
            if (index > 1) {
                level.AddMoment(opening.value("seconds", 0.0), colour, std::to_string(index),
                                fmt::format("{}: track {} ({}) opens at {}", name, index,
                                            opening.value("location", std::string()),
                                            SvgChart::Duration(opening.value("seconds", 0.0))));
            }
        }
        // A tick takes its colour from the booster type, not from the sheet set, so the set is
        // told by the index passed along and by the name in the hover text.
        for (const nlohmann::json& booster : Array(p, "boosters")) {
            const std::string type = booster.value("booster", std::string());
            upgrades.AddTick(booster.value("seconds", 0.0), BoosterColour(type),
                             fmt::format("{}: {} booster at {}", name, type,
                                         SvgChart::Duration(booster.value("seconds", 0.0))),
                             static_cast<int>(i));
        }
        // A stretch from 600 to 1500 becomes a dot at 600 with a value of 900.
        for (const nlohmann::json& stretch : Array(p, "nothing_affordable")) {
            const double a = stretch.value("from", 0.0);
            const double b = stretch.value("to", 0.0);
            const bool isMaxed = stretch.value("maxed", false);
            waits.AddDot(a, b - a, colour,
                         fmt::format("{}: {} for {} from {}", name,
                                     isMaxed ? "every upgrade at its maximum" : "nothing affordable",
                                     SvgChart::Duration(b - a), SvgChart::Duration(a)),
                         isMaxed);
        }
    }
    // The legend has to be added before ToSvg writes the chart out. The order of this list is the
    // order on the page.
    for (SvgChart* chart : {&level, &tracks, &money, &upgrades, &waits}) {
        legend(*chart);
        html += chart->ToSvg();
    }
    return html + "</div>\n";
}

// Evaluate gives Met only together with a time, so that case reads Seconds unchecked. Missed can
// come without one, when the run went past the limit and the event never came; the cell then shows
// the run's length instead.
std::string Cell(const PacingTargets::Target& target, const GameRun& run) {
    const PacingTargets::Result result = PacingTargets::Evaluate(target, run.Progression);
    switch (result.Outcome) {
        case PacingTargets::Verdict::Met:
            return "<td class=\"met\">" + SvgChart::Duration(*result.Seconds) + " &#10003;</td>";
        case PacingTargets::Verdict::Missed:
            return "<td class=\"missed\">" +
                   (result.Seconds
                        ? SvgChart::Duration(*result.Seconds)
                        : "not in " + SvgChart::Duration(run.Progression.value("game_seconds", 0.0))) +
                   " &#10007;" + (result.IsAllMaxed ? " (all at their maximum)" : "") + "</td>";
        case PacingTargets::Verdict::Open:
            break;
    }
    return "<td class=\"open\">not yet (the run ends at " +
           SvgChart::Duration(run.Progression.value("game_seconds", 0.0)) + ")</td>";
}

}  // namespace

// The palette repeats: with five colours, the sixth set (index 5) gets the first colour again.
const char* ProgressionReport::Colour(size_t sheetSet) {
    return COLOURS[sheetSet % COLOURS.size()];
}

std::string ProgressionReport::Html(const Settings& settings, const std::vector<GameRun>& runs) {
    std::vector<Column> columns;
    for (const GameRun& run : runs) {
        auto column =
            std::find_if(columns.begin(), columns.end(), [&](const Column& c) { return c.Ads == run.Ads; });
        // A mode gets its column at its first run, even a failed one, so columns follow the order
        // of `runs`. push_back may move the storage and invalidate `column`, hence the new
        // iterator.
        if (column == columns.end()) {
            columns.push_back({run.Ads, std::vector<const GameRun*>(settings.SheetSets.size(), nullptr)});
            column = columns.end() - 1;
        }
        // Runs are matched to sets by name. A failed run leaves its slot null, and of several
        // successful runs with the same mode and name the last one stays.
        for (size_t i = 0; i < settings.SheetSets.size(); ++i) {
            if (settings.SheetSets[i].Name == run.SheetsName && run.Succeeded()) {
                column->Runs[i] = &run;
            }
        }
    }
    // The time axis is logarithmic, so its start must be above 0: a 2000th of the span, kept
    // within 1 to 10 s. One hour gives 3600 / 2000 = 1.8 s; eight hours would give 14.4 s and are
    // held at 10 s.
    const double to = std::max(60.0, settings.Hours * 3600.0);
    const double from = std::clamp(to / 2000.0, 1.0, 10.0);

    // This block is joined as plain text because fmt::format would take the braces of the style
    // rules for fields. The class names in it must match those written by Cell, Charts and the
    // table code below.
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Zorvane progression "
        "report</title>\n<style>\n"
        "body{font-family:sans-serif;margin:18px;color:#222;max-width:1140px}\n"
        "h1{font-size:20px;margin:0 0 4px}h2{font-size:16px;margin:18px 0 6px}h3{font-size:14px;margin:4px "
        "0}\n"
        "p.note{font-size:12px;color:#555;margin:2px 0}\n"
        "table{border-collapse:collapse;font-size:12px}td,th{border:1px solid #ccc;padding:3px "
        "7px;text-align:left}\n"
        "th{background:#f0f0f0}td.met{background:#e8f6ec}td.missed{background:#fbe4e1}td.open{color:#777}\n"
        ".columns{display:flex;gap:14px;flex-wrap:wrap}.column{flex:0 0 auto}.column svg{display:block}\n"
        ".swatch{display:inline-block;width:10px;height:10px;margin-right:4px;vertical-align:middle}\n"
        "</style></head><body>\n";
    html += fmt::format(
        "<h1>Progression report</h1>\n<p class=\"note\">{} of game time per run, seed {}, "
        "the basic autoplay; zorvane {}.</p>\n",
        SvgChart::Duration(settings.Hours * 3600.0), settings.Seed, SvgChart::Escape(settings.Version));
    for (size_t i = 0; i < settings.SheetSets.size(); ++i) {
        html += fmt::format(
            "<p class=\"note\"><span class=\"swatch\" style=\"background:{}\"></span><b>{}</b>: {}</p>\n",
            Colour(i), SvgChart::Escape(settings.SheetSets[i].Name),
            SvgChart::Escape(settings.SheetSets[i].Folder));
    }

    html += "<h2>Pacing targets</h2>\n<table><tr><th>Target</th><th>Limit</th>";
    // Filled while the header is written and reused for every row, so each cell lands under its
    // own run's heading.
    std::vector<const GameRun*> ordered;
    for (const Column& column : columns) {
        for (size_t i = 0; i < column.Runs.size(); ++i) {
            if (column.Runs[i] != nullptr) {
                ordered.push_back(column.Runs[i]);
                html += fmt::format("<th><span class=\"swatch\" style=\"background:{}\"></span>{}, {}</th>",
                                    Colour(i), SvgChart::Escape(ModeName(column.Ads)),
                                    SvgChart::Escape(settings.SheetSets[i].Name));
            }
        }
    }
    html += "</tr>\n";
    for (const PacingTargets::Target& target : PacingTargets::All()) {
        html += "<tr><td>" + SvgChart::Escape(target.Name) + "</td><td>&le; " +
                SvgChart::Duration(target.LimitSeconds) + "</td>";
        for (const GameRun* run : ordered) {
            html += Cell(target, *run);
        }
        html += "</tr>\n";
    }
    // Adds one line of plain figures. The empty second cell stands under "Limit", which these rows
    // do not have; without it the figures would shift one column to the left.
    const auto row = [&](const char* name, const auto& value) {
        html += std::string("<tr><td>") + name + "</td><td></td>";
        for (const GameRun* run : ordered) {
            html += "<td>" + SvgChart::Escape(value(*run)) + "</td>";
        }
        html += "</tr>\n";
    };
    row("Level at the end", [](const GameRun& r) { return std::to_string(r.Progression.value("level", 0)); });
    row("Tracks open at the end",
        [](const GameRun& r) { return std::to_string(r.Progression.value("tracks", 0)); });
    row("Money at the end",
        [](const GameRun& r) { return Money(r.Progression.value("money", nlohmann::json())); });
    row("Upgrades bought",
        [](const GameRun& r) { return std::to_string(r.Progression.value("upgrades", 0)); });
    row("Boosters granted",
        [](const GameRun& r) { return std::to_string(Array(r.Progression, "boosters").size()); });
    row("Investments taken",
        [](const GameRun& r) { return std::to_string(Array(r.Progression, "investments").size()); });
    row("Real time of the run", [](const GameRun& r) { return SvgChart::Duration(r.WallSeconds); });
    html += "</table>\n";

    // Failed runs have no slot in any column, so this is the only place where the page names them.
    std::string failed;
    for (const GameRun& run : runs) {
        if (!run.Succeeded()) {
            failed += "<p class=\"note\">" + SvgChart::Escape(run.Label) + ": the game failed (exit code " +
                      std::to_string(run.ExitCode) + ")</p>\n";
        }
    }
    html += failed;

    html += "<h2>Over time</h2>\n<div class=\"columns\">\n";
    // All modes get the same `from` and `to`, so charts in neighbouring columns can be compared by
    // position.
    for (const Column& column : columns) {
        html += Charts(column, settings, from, to);
    }
    html += "</div>\n";
    // The 5 s in this text is PacingTargets::LISTED_WAIT_SECONDS written out, so it has to follow
    // a change of that constant.
    html +=
        "<p class=\"note\">Game time runs on a logarithmic axis, so the first minutes and the last hours are "
        "both "
        "readable. The autoplay buys the cheapest upgrade as soon as its button takes a press, so a stretch "
        "with "
        "nothing affordable is the wait for the next purchase (a dot for each wait of 5 s or more; a ring "
        "when every upgrade of the track was at its maximum, so nothing was left to buy). Numbers "
        "on the "
        "level chart mark the moment a track opens. Hover over a line, a band or a tick for its "
        "figures.</p>\n";
    html += "</body></html>\n";
    return html;
}

}  // namespace app::sheets
