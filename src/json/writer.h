// Writing a value tree as text, in the two layouts Splicora writes.
//
// Both layouts: 4-space indent, every member and element on a line of its
// own, "name": value, "," at the end of a line, {} and [] for empty
// containers, CR LF line breaks, no line break after the last brace, no
// byte-order mark. Reals in their shortest round-trip digits:
//   -4 <= exponent < 16   fixed, at least one decimal:  1.0  0.0001  123.456
//   otherwise             exponent, two digits at least: 1e-05  1e+16
//   0.0, -0.0, NaN, Infinity, -Infinity
//
// Layout::Draft (timeline documents, the template library): text as UTF-8;
// only the quotation mark, the backslash and characters below U+0020 are
// escaped (\b \f \n \r \t, else \u00XX in lower case).
//
// Layout::Ascii (config.json): the same, and every character outside
// printable ASCII is written as \uXXXX in lower case, beyond U+FFFF as a
// surrogate pair.
#pragma once

#include "json/value.h"

#include <functional>
#include <string>
#include <string_view>

namespace splicora::json {

enum class Layout { Draft, Ascii };

std::string to_text(const Value& value, Layout layout = Layout::Draft);

// Writes in pieces of about 1 MB, so a large document never exists twice
// in memory.
void write(const Value& value, Layout layout, const std::function<void(std::string_view)>& sink);

// A real as the writers write it: format_real(10) == "10.0".
std::string format_real(double d);
void append_real(std::string& out, double d);

}  // namespace splicora::json
