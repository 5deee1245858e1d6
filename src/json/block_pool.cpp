#include "json/block_pool.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

// On Windows too: with the MinGW runtime a thread's thread_local storage
// may be gone before the destructors that hand its lists on run, so the
// lists would be used after they are freed (and the system's heap has its
// own per-size lists there).
#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
#define SPLICORA_SYSTEM_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPLICORA_SYSTEM_BLOCKS 1
#endif
#endif

namespace splicora::json::detail {

#ifdef SPLICORA_SYSTEM_BLOCKS

void* allocate_block(std::size_t size) { return ::operator new(size); }

void free_block(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr std::size_t kLargestPooled = 8192;
constexpr std::size_t kPiece = 1u << 20;  // cut up in order into new blocks
// Sizes: multiples of 16 bytes up to 1 KB, of 128 bytes up to 8 KB.
constexpr std::size_t kClasses = 64 + 56;

constexpr std::size_t class_of(std::size_t size) {
    if (size == 0) size = 1;
    return size <= 1024 ? (size - 1) / 16 : 64 + (size - 1025) / 128;
}

constexpr std::size_t class_size(std::size_t c) { return c < 64 ? (c + 1) * 16 : 1024 + (c - 63) * 128; }

static_assert(class_of(16) == 0 && class_of(17) == 1 && class_of(1024) == 63 && class_of(1025) == 64);
static_assert(class_of(kLargestPooled) == kClasses - 1 && class_size(kClasses - 1) == kLargestPooled);

struct FreeBlock {
    FreeBlock* next;
};

// Freed blocks of one size, as a list with its last element.
struct List {
    FreeBlock* head = nullptr;
    FreeBlock* tail = nullptr;
};

// What threads that ended left behind, for the threads that follow.
class Shared {
public:
    static Shared& instance() {
        static Shared* shared = new Shared;  // outlives every thread and every static tree
        return *shared;
    }

    bool has(std::size_t c) const { return available_[c].load(std::memory_order_relaxed); }

    List take(std::size_t c) {
        std::lock_guard lock(mutex_);
        available_[c].store(false, std::memory_order_relaxed);
        return std::exchange(lists_[c], List{});
    }

    void give(std::size_t c, List list) {
        if (!list.head) return;
        std::lock_guard lock(mutex_);
        list.tail->next = lists_[c].head;
        if (!lists_[c].head) lists_[c].tail = list.tail;
        lists_[c].head = list.head;
        available_[c].store(true, std::memory_order_relaxed);
    }

    std::pair<char*, char*> take_rest() {
        std::lock_guard lock(mutex_);
        if (rests_.empty()) return {nullptr, nullptr};
        const auto rest = rests_.back();
        rests_.pop_back();
        return rest;
    }

    void give_rest(char* begin, char* end) {
        if (end - begin < 64) return;
        std::lock_guard lock(mutex_);
        rests_.emplace_back(begin, end);
    }

    // For a thread whose own lists are gone (static trees freed at exit).
    void* allocate_locked(std::size_t c) {
        {
            std::lock_guard lock(mutex_);
            if (FreeBlock* b = lists_[c].head) {
                lists_[c].head = b->next;
                return b;
            }
        }
        return ::operator new(class_size(c));
    }

    void free_locked(std::size_t c, void* block) {
        auto* b = static_cast<FreeBlock*>(block);
        b->next = nullptr;
        give(c, List{b, b});
    }

private:
    std::mutex mutex_;
    List lists_[kClasses];
    std::atomic<bool> available_[kClasses] = {};
    std::vector<std::pair<char*, char*>> rests_;
};

// A thread's own lists. Plain data, so that it stays usable until the
// thread's last moment; the Reaper hands it on when the thread ends.
struct Local {
    List lists[kClasses];
    char* next = nullptr;  // the piece being cut up
    char* end = nullptr;
    bool started = false;
    bool ended = false;
};
thread_local Local t_local;

struct Reaper {
    ~Reaper() {
        Shared& shared = Shared::instance();
        for (std::size_t c = 0; c < kClasses; ++c) shared.give(c, std::exchange(t_local.lists[c], List{}));
        shared.give_rest(t_local.next, t_local.end);
        t_local.next = t_local.end = nullptr;
        t_local.ended = true;
    }
};
thread_local Reaper t_reaper;

void* cut(Local& local, std::size_t size) {
    if (static_cast<std::size_t>(local.end - local.next) < size) {
        Shared& shared = Shared::instance();
        auto piece = shared.take_rest();
        if (static_cast<std::size_t>(piece.second - piece.first) < size) {
            if (piece.first) shared.give_rest(piece.first, piece.second);
            piece.first = static_cast<char*>(::operator new(kPiece));
            piece.second = piece.first + kPiece;
        }
        shared.give_rest(local.next, local.end);
        local.next = piece.first;
        local.end = piece.second;
    }
    void* block = local.next;
    local.next += size;
    return block;
}

}  // namespace

// The first use of a thread's lists, by an allocation or a free (a tree
// made on one thread may be freed on another): the hand-over at the
// thread's end is registered.
static void start_lists(Local& local) {
    if (!local.started) {
        local.started = true;
        Reaper* volatile registered = &t_reaper;
        (void)registered;
    }
}

void* allocate_block(std::size_t size) {
    if (size > kLargestPooled) return ::operator new(size);
    const std::size_t c = class_of(size);
    Local& local = t_local;
    if (local.ended) return Shared::instance().allocate_locked(c);
    start_lists(local);
    List& list = local.lists[c];
    if (!list.head && Shared::instance().has(c)) list = Shared::instance().take(c);
    if (FreeBlock* b = list.head) {
        list.head = b->next;
        if (!list.head) list.tail = nullptr;
        return b;
    }
    return cut(local, class_size(c));
}

void free_block(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargestPooled) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = class_of(size);
    Local& local = t_local;
    if (local.ended) {
        Shared::instance().free_locked(c, block);
        return;
    }
    start_lists(local);
    auto* b = static_cast<FreeBlock*>(block);
    List& list = local.lists[c];
    b->next = list.head;
    if (!list.head) list.tail = b;
    list.head = b;
}

#endif

}  // namespace splicora::json::detail
