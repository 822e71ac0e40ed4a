/*
 * Formats log lines for stderr and hands them to the registered sinks, with all shared settings in
 * one LogState behind one mutex. The level functions end in Write, which prints first and then
 * calls the sinks, still holding the lock. LogCapture is such a sink: it registers itself on
 * construction, copies entries under its own mutex and answers queries from them.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::mutex Mutex;
    std::vector<ILogSink*> Sinks;
    bool IsStderrEnabled = true;
    bool IsStderrErrorsOnly = false;
    bool IsStderrDebugEnabled = false;
    std::string StatusLine;
};

// Back to the start of the line and clear it (the status line's place).
constexpr const char* CLEAR_LINE = "\r\033[K";

// Each prefix is seven characters wide, so the texts line up.
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "[debug]";
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Error:
            return "[error]";
    }
    return "[info] ";
}

LogState& State() {
    // Built on first use, and by one thread only, so logging works even from another static
    // object's constructor.
    static LogState state;
    return state;
}

}  // namespace

void Log::Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}

void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    // Errors-only wins over the debug switch: with both on, debug lines stay hidden.
    const bool isShown = level == LogLevel::Debug ? state.IsStderrDebugEnabled && !state.IsStderrErrorsOnly
                                                  : level == LogLevel::Error || !state.IsStderrErrorsOnly;
    const bool hasStatus = !state.StatusLine.empty();
    if (state.IsStderrEnabled && isShown) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%s %.*s\n", hasStatus ? CLEAR_LINE : "", Prefix(level),
                     static_cast<int>(text.size()), text.data());
        if (hasStatus) {
            std::fputs(state.StatusLine.c_str(), stderr);
            // The status line has no newline to end it, so it is flushed to appear at once.
            std::fflush(stderr);
        }
    }
    // Without sinks, the copy of the text is never made.
    if (state.Sinks.empty()) {
        return;
    }
    const LogEntry entry{level, std::string(text)};
    // Sinks run under a non-recursive mutex, so one that logs, adds or removes a sink here would
    // lock it twice.
    for (ILogSink* sink : state.Sinks) {
        sink->Write(entry);
    }
}

void Log::AddSink(ILogSink* sink) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    state.Sinks.push_back(sink);
}

void Log::RemoveSink(ILogSink* sink) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    // Removes every registration of this sink; an unknown pointer changes nothing. The lock also
    // means no Write to it is still running once this returns.
    std::erase(state.Sinks, sink);
}

void Log::SetStderrEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    state.IsStderrEnabled = enabled;
}

void Log::SetStderrErrorsOnly(bool errorsOnly) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    state.IsStderrErrorsOnly = errorsOnly;
}

void Log::SetStderrDebugEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    state.IsStderrDebugEnabled = enabled;
}

void Log::SetStatusLine(std::string_view text) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    // Nothing is drawn and nothing is to be drawn, so no escape codes are sent.
    if (text.empty() && state.StatusLine.empty()) {
        return;
    }
    // assign() keeps the capacity: a progress display redrawn a few times a second allocates once.
    state.StatusLine.assign(text);
    std::fprintf(stderr, "%s%s", CLEAR_LINE, state.StatusLine.c_str());
    std::fflush(stderr);
}

bool Log::IsStderrEnabled() {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    return state.IsStderrEnabled;
}

LogCapture::LogCapture() {
    Log::AddSink(this);
}

LogCapture::~LogCapture() {
    // Must run before the members go: it waits for a Write in progress on another thread.
    Log::RemoveSink(this);
}

void LogCapture::Write(const LogEntry& entry) {
    std::lock_guard lock(_mutex);
    _entries.push_back(entry);
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(_mutex);
    // Returns a copy, so the caller can read it while other threads keep logging.
    return _entries;
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> lines;
    lines.reserve(_entries.size());
    for (const LogEntry& e : _entries) {
        lines.push_back(e.Text);
    }
    return lines;
}

bool LogCapture::Contains(std::string_view text) const {
    // Takes no lock itself, since Count locks the same non-recursive mutex.
    return Count(text) > 0;
}

bool LogCapture::ContainsFragment(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    // An empty fragment matches as soon as one entry exists.
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const LogEntry& e) { return e.Text.find(fragment) != std::string::npos; });
}

size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(
        std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.Text == text; }));
}

size_t LogCapture::ErrorCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(),
                                             [](const LogEntry& e) { return e.Level == LogLevel::Error; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

}  // namespace engine
