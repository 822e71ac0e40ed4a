#pragma once

#include <cstdint>

namespace zrv_test {

// Counts heap allocations (global operator new, Bullet's and GMP's allocators) while a scope is alive.
// Main thread only.
class AllocationCounter {
  public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    uint64_t Count() const;
};

}  // namespace zrv_test
