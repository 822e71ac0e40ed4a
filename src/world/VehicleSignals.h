#pragma once

namespace zrv {

class Vehicle;

// The four signals of the main scene's bus that carry a vehicle (the other six are in common/Signals.h).

// A collider tagged "Vehicle" entered the current track's finish line.
struct FinishLineCrossedSignal {
    zrv::Vehicle* Vehicle = nullptr;
};

// A vehicle finished its death sequence.
struct VehicleDestroyedSignal {
    zrv::Vehicle* Vehicle = nullptr;
};

// A tap boost started on a vehicle.
struct VehicleBoostedSignal {
    zrv::Vehicle* Vehicle = nullptr;
};

// A stuck vehicle was returned to the track.
struct VehicleRescuedSignal {
    zrv::Vehicle* Vehicle = nullptr;
};

}  // namespace zrv
