// An independent reading of a JSON text, for checking ours against it: the
// tree as RapidJSON's SAX reader gives it, under the rules our reader has
// always applied on top of it (numbers typed by their token, 64-bit
// integers, longer integer tokens kept as written, duplicate names merged
// at the first place with the last value, no byte-order mark, no NUL, no
// unpaired surrogate, at most kMaxDepth levels).
//
// One deliberate difference: a real beyond the double range that RapidJSON
// lets through ("2e308") used to be read as a zero; we refuse it.
// `rapidjson_tree` says so with Reading::out_of_range.
//
// Used by the fuzz targets and by the reader's tests.
#pragma once

#include "json/reader.h"
#include "json/value.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace splicora::oracle {

struct Reading {
    std::optional<json::Value> tree;  // nothing: refused
    bool out_of_range = false;        // refused for a real beyond the double range only
    std::string why;                  // for a refusal
};

namespace detail {

// A UTF-8 sequence for a code point in D800–DFFF: what RapidJSON makes of
// a lone \u escape of a surrogate.
inline bool has_encoded_surrogate(const char* s, std::size_t n) {
    for (std::size_t i = 0; i + 2 < n; ++i) {
        if (static_cast<unsigned char>(s[i]) == 0xED && (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0xA0) {
            return true;
        }
    }
    return false;
}

class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    std::vector<json::Value> stack;
    std::vector<std::size_t> counts;  // values per open container
    std::string failure;
    bool out_of_range = false;

    bool Null() { return push(json::Value()); }
    bool Bool(bool b) { return push(json::Value(b)); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) { return number(std::string_view(s, n)); }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        if (has_encoded_surrogate(s, n)) return stop("unpaired surrogate");
        return push(json::Value(std::string_view(s, n)));
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return String(s, n, copy); }
    bool StartObject() { return enter(); }
    bool StartArray() { return enter(); }
    bool EndArray(rapidjson::SizeType count) {
        json::Value array = json::Value::array();
        for (std::size_t i = stack.size() - count; i < stack.size(); ++i) array.push_back(std::move(stack[i]));
        stack.resize(stack.size() - count);
        counts.pop_back();
        return push(std::move(array));
    }
    bool EndObject(rapidjson::SizeType count) {
        json::Value object = json::Value::object();
        const std::size_t first = stack.size() - 2 * static_cast<std::size_t>(count);
        for (std::size_t i = first; i < stack.size(); i += 2) object.set(stack[i].as_string(), std::move(stack[i + 1]));
        stack.resize(first);
        counts.pop_back();
        return push(std::move(object));
    }

private:
    bool push(json::Value v) {
        stack.push_back(std::move(v));
        return true;
    }
    bool stop(std::string why) {
        failure = std::move(why);
        return false;
    }
    bool enter() {
        counts.push_back(0);
        if (counts.size() > static_cast<std::size_t>(json::kMaxDepth)) return stop("too deep");
        return true;
    }
    bool number(std::string_view token) {
        if (token == "NaN") return push(json::Value(std::numeric_limits<double>::quiet_NaN()));
        if (token == "Infinity") return push(json::Value(std::numeric_limits<double>::infinity()));
        if (token == "-Infinity") return push(json::Value(-std::numeric_limits<double>::infinity()));
        if (token.find_first_of("IN") != std::string_view::npos) return stop("invalid number");
        const char* b = token.data();
        const char* e = b + token.size();
        if (token.find_first_of(".eE") == std::string_view::npos) {
            std::int64_t i = 0;
            const auto [end, ec] = std::from_chars(b, e, i);
            if (ec == std::errc() && end == e) return push(json::Value(i));
            if (ec == std::errc::result_out_of_range) return push(json::Value::big_integer(token));
            return stop("invalid number");
        }
        double d = 0;
        const auto [end, ec] = std::from_chars(b, e, d);
        if (ec == std::errc::result_out_of_range) {
            // Tiny: a zero of the token's sign. Huge: refused (see above).
            if (huge(token)) {
                out_of_range = true;
                return stop("beyond the double range");
            }
            d = token.front() == '-' ? -0.0 : 0.0;
        } else if (ec != std::errc() || end != e) {
            return stop("invalid number");
        }
        return push(json::Value(d));
    }
    // Whether an out-of-range token is too large rather than too small: its
    // first significant digit stands at a power of ten of 0 or more.
    static bool huge(std::string_view t) {
        std::size_t i = t.front() == '-' ? 1 : 0;
        long long integer_digits = 0, leading_zeros = 0;
        bool found = false, after_point = false;
        for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
            if (t[i] == '.') {
                after_point = true;
            } else if (!found && t[i] == '0') {
                if (after_point) ++leading_zeros;
            } else {
                found = true;
                if (!after_point) ++integer_digits;
            }
        }
        long long position = integer_digits > 0 ? integer_digits - 1 : -(leading_zeros + 1);
        long long exponent = 0;
        bool negative = false;
        if (i < t.size()) {
            ++i;
            negative = t[i] == '-';
            if (t[i] == '+' || t[i] == '-') ++i;
            for (; i < t.size(); ++i) exponent = std::min<long long>(exponent * 10 + (t[i] - '0'), 1'000'000'000);
        }
        return position + (negative ? -exponent : exponent) >= 0;
    }
};

}  // namespace detail

inline Reading rapidjson_tree(std::string_view bytes) {
    Reading reading;
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) {
        reading.why = "byte-order mark";
        return reading;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        reading.why = "NUL byte";
        return reading;
    }
    // The reader stops at the first NUL, but its UTF-8 check takes a
    // sequence's continuation bytes before it looks: a text that ends inside
    // a sequence would be read past its end without NULs to spare.
    std::string text(bytes);
    text.append(4, '\0');
    rapidjson::StringStream stream(text.c_str());
    detail::TreeBuilder builder;
    rapidjson::Reader reader;
    constexpr unsigned kFlags =
        rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseNanAndInfFlag | rapidjson::kParseValidateEncodingFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, builder);
    if (result.IsError()) {
        reading.out_of_range = builder.out_of_range;
        reading.why = builder.failure.empty() ? rapidjson::GetParseError_En(result.Code()) : builder.failure;
        return reading;
    }
    reading.tree = std::move(builder.stack.back());
    return reading;
}

// Whether two trees hold the same values of the same kinds, members in the
// same order (reals compared bit for bit, NaN equal to NaN).
inline bool same_tree(const json::Value& a, const json::Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case json::Kind::Null:
            return true;
        case json::Kind::Bool:
            return a.as_bool() == b.as_bool();
        case json::Kind::Int:
            return a.as_int() == b.as_int();
        case json::Kind::Real: {
            const double x = a.as_real(), y = b.as_real();
            if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case json::Kind::BigInt:
            return a.big_integer_token() == b.big_integer_token();
        case json::Kind::String:
            return a.as_string() == b.as_string();
        case json::Kind::Array: {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!same_tree(a.items()[i], b.items()[i])) return false;
            }
            return true;
        }
        case json::Kind::Object: {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                const auto& x = a.members()[i];
                const auto& y = b.members()[i];
                if (x.key.as_string() != y.key.as_string() || !same_tree(x.value, y.value)) return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace splicora::oracle
