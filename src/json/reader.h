// Reading JSON text into a value tree.
//
// Accepted: standard JSON in UTF-8, plus the tokens NaN, Infinity and
// -Infinity as reals. A number token without fraction and exponent is an
// integer (beyond 64 bits it is kept as its token), every other is a real:
// 1 is an integer, 1.0, 1.50 and 1E5 are reals; -0 is the integer 0.
// When an object holds a name twice, the member stands at the place of the
// first and holds the value of the last.
//
// Refused with a ParseError that names the line and column: a byte-order
// mark, bytes that are not UTF-8 (overlong forms, surrogates, code points
// above U+10FFFF and sequences cut short included), a NUL byte, a \u escape
// that leaves a surrogate unpaired, anything that is not JSON, and nesting
// deeper than kMaxDepth. The bytes are checked first: a fault in them is
// named (the first UTF-8 fault, else the first NUL) wherever it is, before
// any fault in the JSON. A UTF-8 fault is placed at the first byte of the
// sequence it breaks.
#pragma once

#include "json/parser.h"
#include "json/value.h"

#include <functional>
#include <string>
#include <string_view>

namespace splicora::json {

Value parse(const std::string& text);
Value parse(std::string_view text);  // copies the text first
Value parse(const char* text);

// Reads and parses a whole file, taking it in pieces of `piece_size` bytes
// (the tests take small ones). IoError when it cannot be read; otherwise
// the same tree or the same ParseError as parse() of the file's bytes, its
// line and column referring to the file.
inline constexpr std::size_t kFilePiece = 256u << 10;
Value parse_file(std::string_view path, std::size_t piece_size = kFilePiece);
// The same, showing `seen` every byte read from the file, in order, as it
// is read: a tree parsed whole was made of exactly the bytes seen (a
// digest of them tells later whether the file still holds them).
Value parse_file(std::string_view path, const std::function<void(std::string_view)>& seen,
                 std::size_t piece_size = kFilePiece);

}  // namespace splicora::json
