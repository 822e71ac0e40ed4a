#pragma once

namespace zrv {

// Base of every window's parameter record. A record is plain data made by the opener for one showing;
// the element keeps it while it is open and calls the callbacks in it.
struct AbstractUiSetup {
    virtual ~AbstractUiSetup() = default;
};

}  // namespace zrv
