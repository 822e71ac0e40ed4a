/*
 * Walks the system's list of interface addresses and stops at the first one that qualifies.
 */
#include "engine/net/InterfaceReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {

bool InterfaceReachability::IsReachable() const {
    ifaddrs* list = nullptr;
    // A failed query counts as unreachable, and there is no list to free.
    if (::getifaddrs(&list) != 0) {
        return false;
    }
    bool isReachable = false;
    for (const ifaddrs* entry = list; entry != nullptr && !isReachable; entry = entry->ifa_next) {
        // An interface may have no address, so this test must come before the family is read.
        if (entry->ifa_addr == nullptr) {
            continue;
        }
        const int family = entry->ifa_addr->sa_family;
        const unsigned flags = entry->ifa_flags;
        isReachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 &&
                      (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
    }
    ::freeifaddrs(list);
    return isReachable;
}

}  // namespace engine
