#pragma once

#include <cstdint>

namespace zrv {

// What the driving AI last did to a driven wheel's motor. The torque is written only on a change of
// state, so the state doubles as a record of what the wheel carries.
enum class WheelState : int32_t {
    Powered = 0,    // motor torque set to the AI's torque
    Braking = 1,    // never set: the AI coasts instead of braking
    Free = 2,       // motor torque set to 0
    Reversing = 3,  // motor torque set to minus the AI's torque: backing out of a dead end
};

}  // namespace zrv
