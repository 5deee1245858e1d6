// The errors of JSON text and of a document's shape, over the one error
// hierarchy of base/error.h (Error, IoError, InvalidInput, describe).
#pragma once

#include "base/error.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace splicora {

namespace json {

// Bytes that are not a JSON text we accept: names the line and column.
class ParseError : public Error {
public:
    ParseError(std::string message, std::size_t line, std::size_t column)
        : Error(std::move(message)), line_(line), column_(column) {}
    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }

private:
    std::size_t line_;
    std::size_t column_;
};

// A document that parses but does not have the shape an operation needs:
// a missing member, or a member of the wrong kind. The message starts with
// the place in the document that was being worked on (see place.h).
class DocumentError : public Error {
public:
    explicit DocumentError(std::string_view detail);
};

}  // namespace json

}  // namespace splicora
