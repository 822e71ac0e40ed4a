#pragma once

namespace engine {

// What the primary touch did in this frame.
enum class TouchPhase {
    Began,       // went down in this frame
    Moved,       // held, and moved since the last frame
    Stationary,  // held, in the same place as in the last frame
    Ended,       // lifted in this frame
    Canceled,    // taken away by the system (focus lost, application paused); not a release
};

}  // namespace engine
