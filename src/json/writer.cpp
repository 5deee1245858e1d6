#include "json/writer.h"

#include "json/error.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace splicora::json {
namespace {

constexpr std::size_t kFlushAt = 1u << 20;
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

void append_u_escape(std::string& out, unsigned unit) {
    char buf[6] = {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF],
                   kHex[unit & 0xF]};
    out.append(buf, 6);
}

class Writer {
public:
    Writer(Layout layout, const std::function<void(std::string_view)>* sink) : layout_(layout), sink_(sink) {
        out_.reserve(sink ? kFlushAt + 4096 : 4096);
    }

    void value(const Value& v, int depth) {
        switch (v.kind()) {
            case Kind::Null: out_.append("null", 4); break;
            case Kind::Bool: v.as_bool() ? out_.append("true", 4) : out_.append("false", 5); break;
            case Kind::Int: {
                char buf[24];
                auto r = std::to_chars(buf, buf + sizeof buf, v.as_int());
                out_.append(buf, r.ptr);
                break;
            }
            case Kind::Real: append_real(out_, v.as_real()); break;
            case Kind::BigInt: out_.append(v.big_integer_token()); break;
            case Kind::String: string(v.as_string()); break;
            case Kind::Array: {
                auto items = v.items();
                if (items.empty()) {
                    out_.append("[]", 2);
                    break;
                }
                out_.push_back('[');
                for (std::size_t i = 0; i < items.size(); ++i) {
                    if (i) out_.push_back(',');
                    newline(depth + 1);
                    value(items[i], depth + 1);
                }
                newline(depth);
                out_.push_back(']');
                break;
            }
            case Kind::Object: {
                auto members = v.members();
                if (members.empty()) {
                    out_.append("{}", 2);
                    break;
                }
                out_.push_back('{');
                for (std::size_t i = 0; i < members.size(); ++i) {
                    if (i) out_.push_back(',');
                    newline(depth + 1);
                    string(members[i].key.as_string());
                    out_.append(": ", 2);
                    value(members[i].value, depth + 1);
                }
                newline(depth);
                out_.push_back('}');
                break;
            }
        }
        if (sink_ && out_.size() >= kFlushAt) flush();
    }

    void flush() {
        if (sink_ && !out_.empty()) {
            (*sink_)(out_);
            out_.clear();
        }
    }

    std::string take() { return std::move(out_); }

private:
    Layout layout_;
    const std::function<void(std::string_view)>* sink_;
    std::string out_;

    void newline(int depth) {
        static const std::string spaces(4 * 64, ' ');
        out_.append("\r\n", 2);
        std::size_t n = static_cast<std::size_t>(depth) * 4;
        while (n > spaces.size()) {
            out_.append(spaces);
            n -= spaces.size();
        }
        out_.append(spaces.data(), n);
    }

    void string(std::string_view s) {
        const auto& table = layout_ == Layout::Ascii ? kEscape.ascii : kEscape.draft;
        out_.push_back('"');
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const std::size_t n = s.size();
        std::size_t run = 0;  // start of the bytes not yet written
        for (std::size_t i = 0; i < n;) {
            const unsigned char c = p[i];
            if (!table[c]) {
                ++i;
                continue;
            }
            out_.append(s.data() + run, i - run);
            if (c >= 0x80) {
                i = ascii_escape(s, i);
            } else {
                escape_ascii_char(c);
                ++i;
            }
            run = i;
        }
        out_.append(s.data() + run, n - run);
        out_.push_back('"');
    }

    void escape_ascii_char(unsigned char c) {
        switch (c) {
            case '"': out_.append("\\\"", 2); break;
            case '\\': out_.append("\\\\", 2); break;
            case '\b': out_.append("\\b", 2); break;
            case '\f': out_.append("\\f", 2); break;
            case '\n': out_.append("\\n", 2); break;
            case '\r': out_.append("\\r", 2); break;
            case '\t': out_.append("\\t", 2); break;
            default: append_u_escape(out_, c); break;  // other controls and U+007F
        }
    }

    // Decodes the UTF-8 sequence at s[i] and writes it as \u escapes;
    // returns the index after it.
    std::size_t ascii_escape(std::string_view s, std::size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const unsigned char c = p[i];
        std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (len == 0 || i + len > s.size()) throw Error("text is not valid UTF-8");
        unsigned cp = c & (0xFF >> (len + 1));
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) throw Error("text is not valid UTF-8");
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            append_u_escape(out_, 0xD800 + (cp >> 10));
            append_u_escape(out_, 0xDC00 + (cp & 0x3FF));
        } else {
            append_u_escape(out_, cp);
        }
        return i + len;
    }
};

}  // namespace

void append_real(std::string& out, double d) {
    if (std::isnan(d)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(d)) {
        out.append(d < 0 ? "-Infinity" : "Infinity");
        return;
    }
    if (d == 0) {
        out.append(std::signbit(d) ? "-0.0" : "0.0");
        return;
    }
    // Shortest round-trip digits in scientific form, e.g. "-1.2345e+02".
    char sci[40];
    auto r = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
    const char* p = sci;
    if (*p == '-') {
        out.push_back('-');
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
            out.append("0.");
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out.append(digits, nd);
        } else {
            const std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
            if (nd <= int_len) {
                out.append(digits, nd);
                out.append(int_len - nd, '0');
                out.append(".0");
            } else {
                out.append(digits, int_len);
                out.push_back('.');
                out.append(digits + int_len, nd - int_len);
            }
        }
    } else {
        out.push_back(digits[0]);
        if (nd > 1) {
            out.push_back('.');
            out.append(digits + 1, nd - 1);
        }
        out.push_back('e');
        out.push_back(exponent < 0 ? '-' : '+');
        const int a = exponent < 0 ? -exponent : exponent;
        if (a < 10) out.push_back('0');
        out.append(std::to_string(a));
    }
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
