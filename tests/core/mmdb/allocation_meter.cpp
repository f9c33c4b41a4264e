#include "tests/core/mmdb/allocation_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_allocated{0};

void* allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocated.fetch_add(size, std::memory_order_relaxed);
    }
    // malloc(0) may return null; operator new must not.
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// Every ordinary form is replaced, so that memory from one family is never freed by another's
// allocator (the sanitizers report that as a mismatch).
void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace tovrel::test {

AllocationMeter::AllocationMeter() {
    g_allocated.store(0);
    g_counting.store(true);
}

AllocationMeter::~AllocationMeter() { g_counting.store(false); }

std::size_t AllocationMeter::allocatedBytes() const { return g_allocated.load(); }

}  // namespace tovrel::test
