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

// A uniform real in [low, high].
double uniform_real(double low, double high);
// A uniform whole number in [low, high], both included.
std::int64_t uniform_int(std::int64_t low, std::int64_t high);

}  // namespace splicora
