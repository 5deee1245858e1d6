// The random numbers of the operations: clip lengths of the random cut, the
// shuffle, and new identifiers. One generator per thread, seeded from the
// system; tests seed it to get repeatable results.
#pragma once

#include <cstdint>
#include <random>

namespace splicora {

using RandomEngine = std::mt19937_64;

RandomEngine& random_engine();
void seed_random_engine(std::uint64_t seed);

// While it lives, random_engine() on the thread that made it is `engine`
// (another thread's): a batch's steps, each on a thread of its own and one
// after the other, draw from the batch's generator as if they ran on its
// thread, so that a seeded batch gives the same results.
class BorrowedEngine {
public:
    explicit BorrowedEngine(RandomEngine& engine);
    ~BorrowedEngine();
    BorrowedEngine(const BorrowedEngine&) = delete;
    BorrowedEngine& operator=(const BorrowedEngine&) = delete;

private:
    RandomEngine* outer_;
};

// A uniform real in [low, high].
double uniform_real(double low, double high);
// A uniform whole number in [low, high], both included.
std::int64_t uniform_int(std::int64_t low, std::int64_t high);

}  // namespace splicora
