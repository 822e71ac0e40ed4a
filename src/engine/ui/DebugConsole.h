#pragma once

#include <array>
#include <mutex>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"

namespace engine {

class Text;

// An in-game console: keeps the latest lines of the engine log from its creation on (errors marked in
// red) and shows them in the text label at LINES_TEXT below its object while it is active. Lines may be
// logged from any thread; the label is rewritten on the main thread, in a frame after new lines came.
class DebugConsole : public Component, public ILogSink {
  public:
    static constexpr const char* LINES_TEXT = "Lines";
    static constexpr size_t MAX_LINES = 12;
    // Longer lines are cut to this many bytes.
    static constexpr size_t MAX_LINE_LENGTH = 160;

    DebugConsole();
    ~DebugConsole() override;

    void Awake() override;
    void OnEnable() override;
    void Update(float dt) override;

    void Write(const LogEntry& entry) override;

    // The text shown: the kept lines, oldest first, one a line, errors in red colour tags.
    std::string Contents() const;

  private:
    void Refresh();

    mutable std::mutex _mutex;
    std::array<LogEntry, MAX_LINES> _lines;
    size_t _first = 0;
    size_t _count = 0;
    bool _isDirty = true;
    Text* _text = nullptr;
};

}  // namespace engine
