/*
 * Formats a signed microsecond count as [h:]m:ss[.mmm]. It truncates to whole milliseconds, splits
 * the value by integer division, and zero-pads each field after the first to a fixed width with
 * append_digits.
 */
#include "base/times.h"

#include <cstdint>

namespace splicora {
namespace {

void append_digits(std::string& out, std::uint64_t value, int width) {
    char buf[24];
    int n = 0;
    // The do-while writes at least one digit so that zero prints "0". Digits are gathered lowest
    // first and then copied back in reverse.
    do {
        buf[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 || n < width);
    while (n > 0) out += buf[--n];
}

}  // namespace

void append_time(std::string& out, std::int64_t micros, bool millis) {
    // The magnitude as unsigned, so that the most negative time has one too.
    std::uint64_t size = static_cast<std::uint64_t>(micros);
    if (micros < 0) {
        out += '-';
        // This is two's-complement negation in unsigned arithmetic, so INT64_MIN gives 2^63
        // without overflow.
        size = ~size + 1;
    }
    const std::uint64_t total_ms = size / 1000;
    const std::uint64_t total_s = total_ms / 1000;
    const std::uint64_t total_m = total_s / 60;
    const std::uint64_t h = total_m / 60;
    if (h > 0) {
        append_digits(out, h, 1);
        out += ':';
        append_digits(out, total_m % 60, 2);
    } else {
        append_digits(out, total_m % 60, 1);
    }
    out += ':';
    append_digits(out, total_s % 60, 2);
    if (millis) {
        out += '.';
        append_digits(out, total_ms % 1000, 3);
    }
}

std::string format_time(std::int64_t micros, bool millis) {
    std::string out;
    append_time(out, micros, millis);
    return out;
}

}  // namespace splicora
