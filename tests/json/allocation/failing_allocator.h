// This test program's own operator new and delete, which can make an
// allocation of the calling thread fail. Kept to a program of its own: it
// replaces the sanitizers' checks of matching new and delete.
#pragma once

namespace splicora::test {

// While it lives, the `fail_at`-th allocation of this thread (1 for the next
// one) throws std::bad_alloc, and the thread's allocations not yet freed
// are counted.
class FailingAllocations {
public:
    explicit FailingAllocations(long fail_at);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    bool failed() const;  // the allocation did fail
    long held() const;    // allocated since the start and not freed
};

}  // namespace splicora::test
