/*
 * Gives each thread its own generator, seeded from four random_device draws, unless a
 * BorrowedEngine on that thread points random_engine() at another engine. Borrowers nest like a
 * stack: each one restores the pointer it found.
 */
#include "base/random.h"

namespace splicora {

namespace {

RandomEngine make_seeded() {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device()};
    return RandomEngine(seq);
}

thread_local RandomEngine* t_borrowed = nullptr;

}  // namespace

RandomEngine& random_engine() {
    if (t_borrowed) return *t_borrowed;
    // This is made on a thread's first unborrowed call, so a thread that only borrows never seeds
    // one.
    thread_local RandomEngine engine = make_seeded();
    return engine;
}

BorrowedEngine::BorrowedEngine(RandomEngine& engine) : outer_(t_borrowed) { t_borrowed = &engine; }

BorrowedEngine::~BorrowedEngine() { t_borrowed = outer_; }

void seed_random_engine(std::uint64_t seed) { random_engine().seed(seed); }

double uniform_real(double low, double high) {
    std::uniform_real_distribution<double> dist(low, high);
    return dist(random_engine());
}

std::int64_t uniform_int(std::int64_t low, std::int64_t high) {
    std::uniform_int_distribution<std::int64_t> dist(low, high);
    return dist(random_engine());
}

}  // namespace splicora
