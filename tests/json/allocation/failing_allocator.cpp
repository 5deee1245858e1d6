/*
 * Replaces the program's global operator new and delete so that the calling thread's allocations
 * are counted and one chosen allocation can be made to fail. A FailingAllocations arms the
 * thread's counters when it is built and disarms them when it is destroyed; allocate and release
 * update the counters that failed() and held() read.
 */
#include "json/allocation/failing_allocator.h"

#include <cstdlib>
#include <new>

namespace {

// Plain data only: these are read inside operator new.
thread_local long t_countdown = 0;  // 0: no allocation fails
thread_local bool t_failed = false;
thread_local long t_held = 0;

void* allocate(std::size_t size) {
    // The countdown reaches zero on the fail_at-th call only and then stays there, so one
    // allocation fails per guard: with fail_at 2, the first call takes it to 1, the second to 0
    // and throws.
    if (t_countdown > 0 && --t_countdown == 0) {
        t_failed = true;
        throw std::bad_alloc();
    }
    // A zero-byte request still gets its own block, as operator new must return one.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    ++t_held;
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    --t_held;
    std::free(p);
}

}  // namespace

namespace splicora::test {

FailingAllocations::FailingAllocations(long fail_at) {
    t_failed = false;
    t_held = 0;
    t_countdown = fail_at;
}

// Later allocations on this thread succeed again; the counters keep their last values.
FailingAllocations::~FailingAllocations() {
    t_countdown = 0;
}

bool FailingAllocations::failed() const {
    return t_failed;
}

long FailingAllocations::held() const {
    return t_held;
}

}  // namespace splicora::test

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
