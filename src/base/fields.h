// Numbers typed into the tabs' fields: decimal, a point as the decimal
// separator, blanks (space, tab, line breaks) around allowed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace splicora::fields {

// "12", " -3 ", "+4": a whole number; "1.5", "", "1e3", "abc": nothing.
std::optional<std::int64_t> parse_whole(std::string_view text);

// "2", " 12.50 ", "-.5", "1e3": a real; "", "  ", "1,5", "nan", "abc": nothing.
std::optional<double> parse_real(std::string_view text);

}  // namespace splicora::fields
