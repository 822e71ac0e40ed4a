/*
 * Collects log lines in a ring buffer under a mutex and copies them to a label from Update. Write
 * marks the buffer dirty, and Refresh rebuilds the text only then.
 */
#include "engine/ui/DebugConsole.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"

namespace engine {

DebugConsole::DebugConsole() {
    Log::AddSink(this);
}

DebugConsole::~DebugConsole() {
    Log::RemoveSink(this);
}

void DebugConsole::Awake() {
    if (GameObject* lines = UiLayoutLoader::Find(GetGameObject(), LINES_TEXT)) {
        _text = lines->GetComponent<Text>();
    }
}

void DebugConsole::OnEnable() {
    std::lock_guard lock(_mutex);
    // Forces one rewrite after activation, even if no line arrived.
    _isDirty = true;
}

void DebugConsole::Update(float /*dt*/) {
    Refresh();
}

void DebugConsole::Write(const LogEntry& entry) {
    std::lock_guard lock(_mutex);
    // Once full, the next slot is the oldest line: with _first at 3 and 12 lines kept, slot 3 is
    // overwritten and _first moves to 4.
    LogEntry& slot = _lines[(_first + _count) % MAX_LINES];
    if (_count < MAX_LINES) {
        ++_count;
    } else {
        _first = (_first + 1) % MAX_LINES;
    }
    slot.Level = entry.Level;
    slot.Text.assign(entry.Text, 0, MAX_LINE_LENGTH);
    _isDirty = true;
}

std::string DebugConsole::Contents() const {
    std::lock_guard lock(_mutex);
    std::string contents;
    for (size_t i = 0; i < _count; ++i) {
        const LogEntry& line = _lines[(_first + i) % MAX_LINES];
        if (i > 0) {
            contents += '\n';
        }
        // A line's own '<' could open a tag; the console shows log text as plain as it can.
        if (line.Level == LogLevel::Error) {
            contents += "<color=red>" + line.Text + "</color>";
        } else {
            contents += line.Text;
        }
    }
    return contents;
}

void DebugConsole::Refresh() {
    {
        std::lock_guard lock(_mutex);
        if (!_isDirty) {
            return;
        }
        // Cleared before the text is built, so a line arriving in between triggers another
        // rewrite. The lock must end here because Contents takes the same non-recursive mutex.
        _isDirty = false;
    }
    if (_text != nullptr) {
        _text->SetText(Contents());
    }
}

}  // namespace engine
