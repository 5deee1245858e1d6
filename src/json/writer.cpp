#include "json/writer.h"

#include "base/utf8.h"

#include "json/error.h"
#include "json/text_scan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace splicora::json {
namespace {

// Small enough to stay in the allocator's reused memory (a larger buffer is
// fresh pages, zeroed and faulted in, for every document written).
constexpr std::size_t kFlushAt = 1u << 17;
constexpr const char* kHex = "0123456789abcdef";

// What a byte needs when written inside quotes: 0 = itself, 1 = escape.
struct EscapeTable {
    std::array<unsigned char, 256> draft{};
    std::array<unsigned char, 256> ascii{};
    EscapeTable() {
        for (int c = 0; c < 0x20; ++c) draft[c] = ascii[c] = 1;
        draft['"'] = ascii['"'] = 1;
        draft['\\'] = ascii['\\'] = 1;
        for (int c = 0x7F; c < 0x100; ++c) ascii[c] = 1;
    }
};
const EscapeTable kEscape;

constexpr char kSpaces[] = "                ";  // 16
using detail::kHighs;
using detail::kOnes;

// Eight bytes at once: a mark in the high bit of every byte that needs an
// escape (the lowest mark is exact; marks above it may be false).
inline std::uint64_t escape_marks(std::uint64_t w, bool ascii) {
    std::uint64_t marks = detail::stop_marks(w);
    if (ascii) marks |= (w & kHighs) | (((w ^ (0x7F * kOnes)) - kOnes) & ~(w ^ (0x7F * kOnes)) & kHighs);
    return marks;
}

// `d` as the writers spell it, written at `out` (room for 32 bytes); returns
// the end.
char* put_real(char* out, double d) {
    if (std::isnan(d)) return std::copy_n("NaN", 3, out);
    if (std::isinf(d)) return d < 0 ? std::copy_n("-Infinity", 9, out) : std::copy_n("Infinity", 8, out);
    if (d == 0) return std::signbit(d) ? std::copy_n("-0.0", 4, out) : std::copy_n("0.0", 3, out);
    // Whole numbers below 2^53 are their own shortest digits: 1.0, 1080.0.
    if (std::fabs(d) < 9007199254740992.0 && d == std::trunc(d)) {
        out = std::to_chars(out, out + 24, static_cast<std::int64_t>(d)).ptr;
        return std::copy_n(".0", 2, out);
    }
    // Shortest round-trip digits in scientific form, e.g. "-1.2345e+02".
    char sci[40];
    auto r = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
    const char* p = sci;
    if (*p == '-') {
        *out++ = '-';
        ++p;
    }
    char digits[24];
    std::size_t nd = 0;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p != '.') digits[nd++] = *p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exponent);
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            out = std::copy_n("0.", 2, out);
            out = std::fill_n(out, -exponent - 1, '0');
            return std::copy_n(digits, nd, out);
        }
        const std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
        if (nd <= int_len) {
            out = std::copy_n(digits, nd, out);
            out = std::fill_n(out, int_len - nd, '0');
            return std::copy_n(".0", 2, out);
        }
        out = std::copy_n(digits, int_len, out);
        *out++ = '.';
        return std::copy_n(digits + int_len, nd - int_len, out);
    }
    *out++ = digits[0];
    if (nd > 1) {
        *out++ = '.';
        out = std::copy_n(digits + 1, nd - 1, out);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int a = exponent < 0 ? -exponent : exponent;
    if (a < 10) *out++ = '0';
    return std::to_chars(out, out + 4, a).ptr;
}

// Writes into one buffer that it hands to the sink each time it passes
// kFlushAt (or keeps whole, without a sink). Every token first makes room
// for itself; short pieces are then copied in fixed-size blocks that may
// run past their end (the room covers it, the next piece overwrites it).
class Writer {
public:
    Writer(Layout layout, const std::function<void(std::string_view)>* sink)
        : ascii_(layout == Layout::Ascii), sink_(sink) {
        buffer_.resize(sink ? kFlushAt + 4096 : 4096);
        at_ = buffer_.data();
    }

    void value(const Value& v, int depth) {
        switch (v.kind()) {
            case Kind::Null: put("null", 4); break;
            case Kind::Bool: v.as_bool() ? put("true", 4) : put("false", 5); break;
            case Kind::Int:
                room(kNumberRoom);
                at_ = std::to_chars(at_, at_ + kNumberRoom, v.as_int()).ptr;
                break;
            case Kind::Real:
                room(kNumberRoom);
                at_ = put_real(at_, v.as_real());
                break;
            case Kind::BigInt: {
                const std::string_view token = v.big_integer_token();
                put(token.data(), token.size());
                break;
            }
            case Kind::String: text(v); break;
            case Kind::Array: {
                auto items = v.items();
                if (items.empty()) {
                    put("[]", 2);
                    break;
                }
                put("[", 1);
                for (std::size_t i = 0; i < items.size(); ++i) {
                    line(depth + 1, i > 0);
                    value(items[i], depth + 1);
                }
                line(depth, false);
                put("]", 1);
                break;
            }
            case Kind::Object: {
                auto members = v.members();
                if (members.empty()) {
                    put("{}", 2);
                    break;
                }
                put("{", 1);
                for (std::size_t i = 0; i < members.size(); ++i) {
                    line(depth + 1, i > 0);
                    text(members[i].key);
                    put(": ", 2);
                    value(members[i].value, depth + 1);
                }
                line(depth, false);
                put("}", 1);
                break;
            }
        }
        if (sink_ && used() >= kFlushAt) flush();
    }

    void flush() {
        if (sink_ && used() > 0) {
            (*sink_)(std::string_view(buffer_.data(), used()));
            at_ = buffer_.data();
        }
    }

    std::string take() {
        buffer_.resize(used());
        return std::move(buffer_);
    }

private:
    static constexpr std::size_t kNumberRoom = 32;  // the longest number, with room to spare
    bool ascii_;
    const std::function<void(std::string_view)>* sink_;
    std::string buffer_;  // its size is the room; used() bytes are written
    char* at_ = nullptr;

    std::size_t used() const { return static_cast<std::size_t>(at_ - buffer_.data()); }

    // Makes room for n more bytes.
    void room(std::size_t n) {
        if (static_cast<std::size_t>(buffer_.data() + buffer_.size() - at_) < n) make_room(n);
    }
    [[gnu::noinline]] void make_room(std::size_t n) {
        if (sink_ && used() > 0) flush();
        const std::size_t need = used() + n;
        if (need > buffer_.size()) {
            const std::size_t kept = used();
            buffer_.resize(std::max(need, buffer_.size() * 2));
            at_ = buffer_.data() + kept;
        }
    }

    void put(const char* s, std::size_t n) {
        room(n);
        std::memcpy(at_, s, n);
        at_ += n;
    }

    // 16 bytes from s, of which n count.
    void put16(const char* s, std::size_t n) {
        std::memcpy(at_, s, 16);
        at_ += n;
    }

    // The comma that ends the line before (when `comma`), a line break and
    // the indent of `depth` levels.
    void line(int depth, bool comma) {
        const std::size_t indent = 4 * static_cast<std::size_t>(depth);
        room(indent + 3 + 16);
        if (comma) *at_++ = ',';
        at_[0] = '\r';
        at_[1] = '\n';
        at_ += 2;
        char* const stop = at_ + indent;
        while (at_ < stop) put16(kSpaces, 16);
        at_ = stop;
    }

    // The bytes of s from `from` up to the first one that needs an escape.
    std::size_t plain_run(std::string_view s, std::size_t from) const {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const std::size_t n = s.size();
        if (!ascii_) {
            // The draft layout escapes what the scan stops at.
            return static_cast<std::size_t>(detail::find_stop(s.data() + from, s.data() + n) - s.data());
        }
        std::size_t i = from;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (const std::uint64_t marks = escape_marks(w, ascii_)) {
                return i + static_cast<std::size_t>(__builtin_ctzll(marks) >> 3);
            }
        }
        const auto& table = ascii_ ? kEscape.ascii : kEscape.draft;
        while (i < n && !table[p[i]]) ++i;
        return i;
    }

    void text(const Value& v) {
        const std::string_view s = v.as_string();
        if (v.inline_text() && !needs_escape16(s.data(), s.size())) {
            // Short text: all 16 bytes of the Value copied at once.
            room(18);
            *at_++ = '"';
            put16(s.data(), s.size());
            *at_++ = '"';
            return;
        }
        string(s);
    }

    // Whether any of the first n (at most 16) of the 16 bytes at p needs an
    // escape.
    bool needs_escape16(const char* p, std::size_t n) const {
        std::uint64_t w[2];
        std::memcpy(w, p, 16);
        const std::uint64_t keep_low = n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
        const std::uint64_t keep_high = n <= 8 ? 0 : n >= 16 ? ~0ull : (1ull << (8 * (n - 8))) - 1;
        return ((escape_marks(w[0], ascii_) & keep_low) | (escape_marks(w[1], ascii_) & keep_high)) != 0;
    }

    void string(std::string_view s) {
        room(s.size() + 2);
        *at_++ = '"';
        std::size_t i = 0;
        for (;;) {
            const std::size_t stop = plain_run(s, i);
            put(s.data() + i, stop - i);
            if (stop == s.size()) break;
            const auto c = static_cast<unsigned char>(s[stop]);
            room(12);
            if (c >= 0x80) {
                i = ascii_escape(s, stop);
            } else {
                escape_ascii_char(c);
                i = stop + 1;
            }
        }
        put("\"", 1);
    }

    void escape_ascii_char(unsigned char c) {
        const char* two = nullptr;
        switch (c) {
            case '"': two = "\\\""; break;
            case '\\': two = "\\\\"; break;
            case '\b': two = "\\b"; break;
            case '\f': two = "\\f"; break;
            case '\n': two = "\\n"; break;
            case '\r': two = "\\r"; break;
            case '\t': two = "\\t"; break;
            default: u_escape(c); return;  // other controls and U+007F
        }
        std::memcpy(at_, two, 2);
        at_ += 2;
    }

    void u_escape(unsigned unit) {
        const char buf[6] = {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF],
                             kHex[unit & 0xF]};
        std::memcpy(at_, buf, 6);
        at_ += 6;
    }

    // Decodes the UTF-8 sequence at s[i] and writes it as \u escapes (room
    // for 12 bytes is made); returns the index after it.
    std::size_t ascii_escape(std::string_view s, std::size_t i) {
        const std::optional<utf8::Decoded> sequence = utf8::decode(s, i);
        if (!sequence) throw Error("text is not valid UTF-8");
        auto cp = static_cast<unsigned>(sequence->code_point);
        const std::size_t len = sequence->length;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            u_escape(0xD800 + (cp >> 10));
            u_escape(0xDC00 + (cp & 0x3FF));
        } else {
            u_escape(cp);
        }
        return i + len;
    }
};

}  // namespace

void append_real(std::string& out, double d) {
    char buf[32];
    out.append(buf, put_real(buf, d));
}

std::string format_real(double d) {
    std::string s;
    append_real(s, d);
    return s;
}

std::string to_text(const Value& value, Layout layout) {
    Writer w(layout, nullptr);
    w.value(value, 0);
    return w.take();
}

void write(const Value& value, Layout layout, const std::function<void(std::string_view)>& sink) {
    Writer w(layout, &sink);
    w.value(value, 0);
    w.flush();
}

}  // namespace splicora::json
