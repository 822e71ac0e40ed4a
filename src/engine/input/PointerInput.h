#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/input/TouchPhase.h"
#include "engine/math/Vector2.h"

namespace engine {

// The primary pointer: the first touch, or the left mouse button (the desktop maps the mouse to a touch).
// The front end (or headless and test code) feeds events at any time between frames; the engine's frame
// loop calls BeginFrame at the start of every frame, and for the rest of that frame the queries describe
// what the pointer did in it. Positions are screen pixels, origin lower-left, y up.
//
// A frame takes at most one press or release: events after it wait for the next frame, so a press and
// release fed between two frames (a quick click, an injected tap) read as down in one frame and up in the
// next, as a touch screen reports them, and a swipe starts where the finger went down. Moves between two
// presses or releases are merged. Main thread only; no allocation.
class PointerInput {
  public:
    // Events waiting for later frames; more in one frame than this (after merging moves) are dropped.
    static constexpr size_t MAX_QUEUED_EVENTS = 64;

    // Front end. A press while pressed is a move; a release or cancel while not pressed is ignored.
    void OnPointerDown(Vector2 position);
    void OnPointerMove(Vector2 position);
    void OnPointerUp(Vector2 position);
    void OnPointerCancel();
    // A press and its release in the next frame (headless and tests).
    void InjectTap(Vector2 position);
    // Down at `from` in one frame, then moved to `to` and released there in the next (headless and tests).
    void InjectSwipe(Vector2 from, Vector2 to);
    // Converts a window position with the origin top-left (y down) into screen pixels.
    static Vector2 FromTopLeft(float x, float y, float screenHeight) { return {x, screenHeight - y}; }

    // Engine frame loop: takes the waiting events of one frame.
    void BeginFrame();
    // Forgets the pointer and every waiting event (a scene switch, tests).
    void Reset();

    // Went down in this frame.
    [[nodiscard]] bool WentDown() const { return _wentDown; }
    // Is down in this frame (including the frame it went down, not the frame it went up).
    [[nodiscard]] bool IsHeld() const { return _isHeld; }
    // Was released in this frame (a cancel is no release).
    [[nodiscard]] bool WentUp() const { return _wentUp; }
    // Where it is, or was last seen.
    Vector2 Position() const { return _position; }
    // Movement in this frame (zero in the frame it went down).
    Vector2 Delta() const { return _delta; }
    // 1 while there is a touch in this frame (its ending frame included), else 0.
    int TouchCount() const { return _hasTouch ? 1 : 0; }
    // The touch's phase; meaningful only when TouchCount() is 1.
    TouchPhase Phase() const { return _phase; }
    // Events lost because the queue was full.
    uint64_t DroppedEventCount() const { return _dropped; }

  private:
    enum class Kind : uint8_t { Down, Move, Up, Cancel };
    struct Event {
        Kind Type = Kind::Move;
        Vector2 Position;
    };

    void Enqueue(Kind kind, Vector2 position);
    Event& At(size_t i) { return _queue[(_head + i) % MAX_QUEUED_EVENTS]; }

    std::array<Event, MAX_QUEUED_EVENTS> _queue{};
    size_t _head = 0;
    size_t _count = 0;
    // Pressed after every waiting event: decides what a new event means.
    bool _isQueuedPressed = false;
    uint64_t _dropped = 0;

    bool _wentDown = false;
    bool _isHeld = false;
    bool _wentUp = false;
    bool _hasTouch = false;
    TouchPhase _phase = TouchPhase::Ended;
    Vector2 _position;
    Vector2 _delta;
};

}  // namespace engine
