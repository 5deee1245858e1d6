/*
 * Parses numbers typed into fields after trimming blanks: parse_whole hands the rest straight to
 * from_chars as a 64-bit integer, while parse_real first checks the text's shape by hand and only
 * then converts it with from_chars.
 */
#include "base/fields.h"

#include <charconv>
#include <cmath>

namespace splicora::fields {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int64_t> parse_whole(std::string_view text) {
    text = trim(text);
    // from_chars takes a '-' but not a '+', so the '+' is dropped here; a lone "+" leaves nothing
    // and is refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value past the 64-bit range and trailing characters, as in "12x", both give nothing.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parse_real(std::string_view text) {
    text = trim(text);
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    // [digits][.digits][e[sign]digits], with at least one digit in the mantissa.
    std::size_t i = 0, mantissa_digits = 0;
    while (i < body.size() && is_digit(body[i])) ++i, ++mantissa_digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && is_digit(body[i])) ++i, ++mantissa_digits;
    }
    // A lone "." or "e5" has no mantissa digit and is refused.
    if (mantissa_digits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < body.size() && is_digit(body[i])) ++i, ++exponent_digits;
        // An exponent marker needs digits after it: "1e" and "1e+" are refused.
        if (exponent_digits == 0) return std::nullopt;
    }
    // Trailing text, such as ",5" in "1,5", is refused here.
    if (i != body.size()) return std::nullopt;
    // from_chars takes no leading '+'.
    std::string_view number = text.front() == '+' ? text.substr(1) : text;
    double value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A value beyond the double range, e.g. "1e400", gives nothing rather than an infinity.
    if (ec == std::errc::result_out_of_range) return std::nullopt;
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace splicora::fields
