/*
 * Counts heap allocations by sending global operator new, Bullet's raw allocator and GMP's through
 * small wrappers over malloc that call Note first. Two atomics shared by the whole program hold
 * the state: a switch and a tally. Constructing an AllocationCounter installs the library hooks,
 * zeroes the tally and turns the switch on; destroying it turns the switch off and removes the
 * hooks. Because the state is not per object, scopes must not overlap: a second counter would zero
 * the first one's tally. Releases are not counted.
 */
#include "support/AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gmp.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_isCounting{false};
std::atomic<uint64_t> g_count{0};

// Runs on each allocation in the program, so outside a counting scope it costs one relaxed load.
// It must not allocate itself, or operator new would recurse.
void Note() {
    if (g_isCounting.load(std::memory_order_relaxed)) {
        g_count.fetch_add(1, std::memory_order_relaxed);
    }
}

void* Allocate(std::size_t size) {
    Note();
    // malloc(0) may return null, which would look like exhaustion here, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* TryAllocate(std::size_t size) noexcept {
    Note();
    return std::malloc(size == 0 ? 1 : size);
}

void* TryAllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    Note();
    // Raises small alignments to pointer size, then rounds the size up to a multiple of the
    // alignment, as aligned_alloc expects: 20 bytes at alignment 16 become 32, and 0 bytes become
    // 16.
    const auto a = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    return std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    // TryAllocateAligned has already noted the request, so calling Note here would count it twice.
    if (void* p = TryAllocateAligned(size, alignment)) {
        return p;
    }
    throw std::bad_alloc();
}

void* BulletAllocate(size_t size) {
    Note();
    return std::malloc(size);
}

void BulletFree(void* p) {
    std::free(p);
}

void* GmpAllocate(size_t size) {
    Note();
    return std::malloc(size);
}

void* GmpReallocate(void* p, size_t /*oldSize*/, size_t newSize) {
    // A resize counts as one allocation, even when realloc grows the block in place.
    Note();
    return std::realloc(p, newSize);
}

void GmpFree(void* p, size_t /*size*/) {
    std::free(p);
}
}  // namespace

// Replaces every global allocation function of this test program; all forward to malloc and free, so any
// pair of them matches.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return TryAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return TryAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return TryAllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return TryAllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
// Memory from aligned_alloc is released with plain free, so the alignment is not needed here.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace zrv_test {

AllocationCounter::AllocationCounter() {
    // Bullet's raw allocator and GMP's (the money type) forward to malloc and free as their defaults do,
    // so memory taken before the switch is still freed correctly.
    btAlignedAllocSetCustom(BulletAllocate, BulletFree);
    mp_set_memory_functions(GmpAllocate, GmpReallocate, GmpFree);
    // Zeroed before the switch goes on, so the tally starts with the scope.
    g_count = 0;
    g_isCounting = true;
}

AllocationCounter::~AllocationCounter() {
    g_isCounting = false;
    // Null arguments make both libraries return to their default allocators.
    btAlignedAllocSetCustom(nullptr, nullptr);
    mp_set_memory_functions(nullptr, nullptr, nullptr);
}

uint64_t AllocationCounter::Count() const {
    return g_count.load();
}

}  // namespace zrv_test
