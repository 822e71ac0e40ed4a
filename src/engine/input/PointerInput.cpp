/*
 * Turns pointer events that arrive between frames into one steady state per frame, by way of a
 * fixed ring buffer. The event methods judge a new event against _isQueuedPressed, the state after
 * the whole queue, while BeginFrame pops from the front and updates _isHeld, the state as of this
 * frame. The two differ while a press or release is still waiting.
 */
#include "engine/input/PointerInput.h"

namespace engine {

void PointerInput::OnPointerDown(Vector2 position) {
    if (_isQueuedPressed) {
        Enqueue(Kind::Move, position);
        return;
    }
    Enqueue(Kind::Down, position);
}

void PointerInput::OnPointerMove(Vector2 position) {
    Enqueue(Kind::Move, position);
}

void PointerInput::OnPointerUp(Vector2 position) {
    if (!_isQueuedPressed) {
        // Still note where it is: a hover position is a position too.
        Enqueue(Kind::Move, position);
        return;
    }
    Enqueue(Kind::Up, position);
}

void PointerInput::OnPointerCancel() {
    if (_isQueuedPressed) {
        // A cancel brings no position, so it reuses the last queued one, or the current one, and
        // adds no movement.
        Enqueue(Kind::Cancel, _count > 0 ? At(_count - 1).Position : _position);
    }
}

void PointerInput::InjectTap(Vector2 position) {
    OnPointerDown(position);
    OnPointerUp(position);
}

void PointerInput::InjectSwipe(Vector2 from, Vector2 to) {
    OnPointerDown(from);
    OnPointerMove(to);
    OnPointerUp(to);
}

void PointerInput::Enqueue(Kind kind, Vector2 position) {
    // Only the newest event is merged into, so a move never crosses a press or release.
    if (kind == Kind::Move && _count > 0 && At(_count - 1).Type == Kind::Move) {
        At(_count - 1).Position = position;
        return;
    }
    // Returns before _isQueuedPressed changes, so the flag follows only events that were really
    // queued.
    if (_count == MAX_QUEUED_EVENTS) {
        ++_dropped;
        return;
    }
    At(_count) = Event{kind, position};
    ++_count;
    if (kind == Kind::Down) {
        _isQueuedPressed = true;
    } else if (kind == Kind::Up || kind == Kind::Cancel) {
        _isQueuedPressed = false;
    }
}

void PointerInput::BeginFrame() {
    const bool wasHeld = _isHeld;
    const Vector2 previous = _position;
    _wentDown = false;
    _wentUp = false;
    bool isCanceled = false;
    // Moves up to and including the first press, release or cancel.
    while (_count > 0) {
        // For InjectSwipe from (0,0) to (10,0), the first frame stops at Down; the next takes Move
        // and Up, giving delta (10,0) and Ended.
        const Event event = At(0);
        _head = (_head + 1) % MAX_QUEUED_EVENTS;
        --_count;
        _position = event.Position;
        if (event.Type == Kind::Down) {
            _wentDown = true;
            _isHeld = true;
            break;
        }
        if (event.Type == Kind::Up || event.Type == Kind::Cancel) {
            _wentUp = event.Type == Kind::Up;
            isCanceled = event.Type == Kind::Cancel;
            _isHeld = false;
            break;
        }
    }
    _delta = _wentDown ? Vector2::Zero() : _position - previous;
    _hasTouch = _isHeld || _wentUp || isCanceled;
    if (_wentDown) {
        _phase = TouchPhase::Began;
    } else if (_wentUp) {
        _phase = TouchPhase::Ended;
    } else if (isCanceled) {
        _phase = TouchPhase::Canceled;
    } else if (wasHeld) {
        _phase = _delta == Vector2::Zero() ? TouchPhase::Stationary : TouchPhase::Moved;
    }
}

void PointerInput::Reset() {
    *this = PointerInput();
}

}  // namespace engine
