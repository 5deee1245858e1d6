/*
 * Computes the "w" digest by streaming the bytes through four lanes in 32-byte stripes. A partial
 * stripe is buffered between add calls, so any split of the same bytes gives the same result.
 * result finishes the hash without changing the state. matches picks between this form and the
 * earlier FNV-1a form by the character after the colon.
 */
#include "store/digest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace splicora::backups {

namespace {

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5ull;

inline std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

inline std::uint64_t word(const unsigned char* p) {
    std::uint64_t w = 0;
    // Taking bytes from the highest index down makes p[0] the lowest byte, whatever the host byte
    // order.
    for (int i = 7; i >= 0; --i) w = (w << 8) | p[i];  // little-endian on every machine
    return w;
}

inline std::uint64_t mix(std::uint64_t lane, std::uint64_t w) { return rotl(lane + w * kP2, 31) * kP1; }

// The digest of earlier versions: "<size>:<FNV-1a in hex>".
std::string fnv_digest(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%llu:%016llx", static_cast<unsigned long long>(bytes.size()),
                  static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace

// The subtraction 0 - kP1 wraps modulo 2^64.
Digester::Digester() : lanes_{kP1 + kP2, kP2, 0, 0 - kP1} {}

void Digester::stripe(const unsigned char* p) {
    for (int i = 0; i < 4; ++i) lanes_[i] = mix(lanes_[i], word(p + 8 * i));
}

void Digester::add(std::string_view bytes) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    size_ += n;
    // Example: with 20 bytes pending, adding 40 bytes takes 12 to complete that stripe, hashes one
    // more full stripe, and leaves 8 bytes pending.
    if (pending_size_ > 0) {
        const std::size_t take = std::min(n, sizeof pending_ - pending_size_);
        std::memcpy(pending_ + pending_size_, p, take);
        pending_size_ += take;
        p += take;
        n -= take;
        if (pending_size_ < sizeof pending_) return;
        stripe(pending_);
        pending_size_ = 0;
    }
    // Whole stripes are hashed in place, without a copy.
    for (; n >= 32; p += 32, n -= 32) stripe(p);
    std::memcpy(pending_, p, n);
    pending_size_ = n;
}

std::string Digester::result() const {
    std::uint64_t h = rotl(lanes_[0], 1) + rotl(lanes_[1], 7) + rotl(lanes_[2], 12) + rotl(lanes_[3], 18);
    for (const std::uint64_t lane : lanes_) h = (h ^ mix(0, lane)) * kP1 + kP4;
    // Adding the size separates inputs whose stripes match but whose lengths differ.
    h += size_;
    const unsigned char* p = pending_;
    std::size_t n = pending_size_;
    // The pending tail is hashed as whole 8-byte words first, then as single bytes.
    for (; n >= 8; p += 8, n -= 8) h = rotl(h ^ mix(0, word(p)), 27) * kP1 + kP4;
    for (; n > 0; ++p, --n) h = rotl(h ^ (*p * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%llu:w%016llx", static_cast<unsigned long long>(size_),
                  static_cast<unsigned long long>(h));
    return buf;
}

std::string digest(std::string_view bytes) {
    Digester d;
    d.add(bytes);
    return d.result();
}

bool matches(std::string_view bytes, std::string_view recorded) {
    const std::size_t colon = recorded.find(':');
    // A size prefix that differs rejects the bytes before any hashing.
    if (colon == std::string_view::npos || recorded.substr(0, colon) != std::to_string(bytes.size())) return false;
    // A record with nothing after the colon counts as the current form, and it never matches.
    const bool earlier = colon + 1 < recorded.size() && recorded[colon + 1] != 'w';
    return (earlier ? fnv_digest(bytes) : digest(bytes)) == recorded;
}

}  // namespace splicora::backups
