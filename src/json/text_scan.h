// The scan that both the parser and the writers make over text: up to the
// first byte that a JSON string cannot hold as it is (a quotation mark, a
// backslash, a control character below U+0020).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace splicora::json::detail {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

inline std::uint64_t load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// A mark in the high bit of every byte of w that stops the scan. The lowest
// mark is exact; marks above it may be false.
inline std::uint64_t stop_marks(std::uint64_t w) {
    const auto zero_in = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    return ((w - 0x20 * kOnes) & ~w & kHighs) | zero_in(w ^ ('"' * kOnes)) | zero_in(w ^ ('\\' * kOnes));
}

struct StopTable {
    std::array<bool, 256> stop{};
    constexpr StopTable() {
        for (int c = 0; c < 0x20; ++c) stop[c] = true;
        stop['"'] = stop['\\'] = true;
    }
};
inline constexpr StopTable kStops;

#if defined(__SSE2__)
// One bit per byte of the 16 at q that stops the scan.
inline unsigned stop_mask16(const char* q) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i control = _mm_set1_epi8(0x1F);
    const __m128i stops = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
        _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
}
#endif

// The first byte in [q, end) that stops the scan, or, when there is none,
// a place at most 7 bytes before end from which to go on byte by byte.
inline const char* skip_plain(const char* q, const char* end) {
#if defined(__SSE2__)
    while (end - q >= 16) {
        if (const unsigned mask = stop_mask16(q)) return q + __builtin_ctz(mask);
        q += 16;
    }
#endif
    while (end - q >= 8) {
        if (const std::uint64_t stops = stop_marks(load8(q))) return q + (__builtin_ctzll(stops) >> 3);
        q += 8;
    }
    return q;
}

// The first byte in [begin, end) that stops the scan, or end.
inline const char* find_stop(const char* begin, const char* end) {
    const char* q = skip_plain(begin, end);
    if (q == end || kStops.stop[static_cast<unsigned char>(*q)]) return q;
#if defined(__SSE2__)
    if (end - begin >= 16) {
        // The last 16 bytes, of which those before q were checked already.
        const char* last = end - 16;
        const unsigned mask = stop_mask16(last) & (~0u << (q - last));
        return mask ? last + __builtin_ctz(mask) : end;
    }
#endif
    while (q < end && !kStops.stop[static_cast<unsigned char>(*q)]) ++q;
    return q;
}

}  // namespace splicora::json::detail
