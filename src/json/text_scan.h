// The scan that both the parser and the writers make over text: up to the
// first byte that a JSON string cannot hold as it is (a quotation mark, a
// backslash, a control character below U+0020).
#pragma once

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

// The first byte in [q, end) that stops the scan, or, when there is none,
// a place at most 7 bytes before end from which to go on byte by byte.
inline const char* skip_plain(const char* q, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    while (end - q >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                           _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
        if (const int mask = _mm_movemask_epi8(stops)) return q + __builtin_ctz(static_cast<unsigned>(mask));
        q += 16;
    }
#endif
    while (end - q >= 8) {
        if (const std::uint64_t stops = stop_marks(load8(q))) return q + (__builtin_ctzll(stops) >> 3);
        q += 8;
    }
    return q;
}

}  // namespace splicora::json::detail
