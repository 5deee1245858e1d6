// UTF-8 as RFC 3629 has it, for everything that reads or writes text: no
// overlong forms, no surrogates (U+D800..U+DFFF), nothing above U+10FFFF.
// The JSON reader checks with lead() as bytes arrive, the writer and the SVG
// picture decode with decode(), the parser and the preview encode with
// encode() / append().
//
//   lead(0xE0) == {3, 0xA0, 0xBF}   three bytes; the second in A0..BF
//   decode("\xC3\xA1", 0) == {U+00E1, 2}     decode("\xC0\xA1", 0): nothing (overlong)
//   append(out, U+1F600)  ->  F0 9F 98 80
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace splicora::utf8 {

// How a sequence that starts with `c` goes on: its length in bytes and the
// range its second byte must be in (later bytes are 0x80..0xBF). Length 0:
// `c` cannot start a sequence (a continuation byte, C0, C1, F5..FF).
struct Lead {
    unsigned char length;
    unsigned char low, high;
};

constexpr Lead lead(unsigned char c) {
    if (c < 0x80) return {1, 0, 0};
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    const auto byte = [](int b) { return static_cast<unsigned char>(b); };
    if (c >= 0xE0 && c <= 0xEF) return {3, byte(c == 0xE0 ? 0xA0 : 0x80), byte(c == 0xED ? 0x9F : 0xBF)};
    if (c >= 0xF0 && c <= 0xF4) return {4, byte(c == 0xF0 ? 0x90 : 0x80), byte(c == 0xF4 ? 0x8F : 0xBF)};
    return {0, 0, 0};
}

struct Decoded {
    char32_t code_point;
    std::size_t length;  // bytes
};

// The well-formed sequence that starts at s[at], or nothing (a bad lead, a
// bad or missing continuation, an overlong form, a surrogate).
constexpr std::optional<Decoded> decode(std::string_view s, std::size_t at) {
    if (at >= s.size()) return std::nullopt;
    const auto c = static_cast<unsigned char>(s[at]);
    const Lead l = lead(c);
    if (l.length == 0 || at + l.length > s.size()) return std::nullopt;
    if (l.length == 1) return Decoded{c, 1};
    char32_t cp = c & (0xFFu >> (l.length + 1));
    for (std::size_t k = 1; k < l.length; ++k) {
        const auto b = static_cast<unsigned char>(s[at + k]);
        if (k == 1 ? (b < l.low || b > l.high) : (b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    return Decoded{cp, l.length};
}

// Writes the code point (at most U+10FFFF, not a surrogate) as 1 to 4 bytes
// at `out`; returns how many.
constexpr std::size_t encode(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

inline void append(std::string& out, char32_t cp) {
    char bytes[4];
    out.append(bytes, encode(cp, bytes));
}

}  // namespace splicora::utf8
