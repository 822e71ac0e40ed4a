#include "engine/net/InterfaceReachability.h"

#include <emscripten.h>

namespace engine {

// The browser's own word on whether it is online; a runtime without one (node) counts as online.
bool InterfaceReachability::IsReachable() const {
    return EM_ASM_INT({ return (typeof navigator == 'undefined' || navigator.onLine != false) ? 1 : 0; }) !=
           0;
}

}  // namespace engine
