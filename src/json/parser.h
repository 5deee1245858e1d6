// The JSON grammar, for the reader (reader.cpp): text in, value tree out.
//
// The parser reads a buffer that its source refills, so a text held whole
// in memory and a file read in pieces go through the same code. It builds
// the tree on a stack of values (a container is made in one exact-size
// block when it closes) and applies our rules: numbers are typed by their
// token, duplicate member names are merged, long member names are shared.
//
// The bytes it gets must already be UTF-8 without NUL (the reader checks
// them first); a NUL byte marks the end of the bytes ready.
#pragma once

#include "json/value.h"

#include <cstddef>
#include <string>

namespace splicora::json {

// How deep arrays and objects may nest in a text the reader accepts.
inline constexpr int kMaxDepth = 512;

}  // namespace splicora::json

namespace splicora::json::detail {

// Where the text comes from.
class TextSource {
public:
    virtual ~TextSource() = default;

    // The bytes ready are [begin(), end()); *end() is a NUL byte.
    const char* begin() const { return begin_; }
    const char* end() const { return end_; }
    // The offset in the text of begin().
    std::size_t offset() const { return offset_; }

    // More bytes: keeps [keep, end()) at the front of the buffer and adds
    // what follows it. True when begin() and end() may have changed (read
    // them again); false at the end of the text, with nothing moved.
    virtual bool refill(const char* keep) = 0;

protected:
    const char* begin_ = nullptr;
    const char* end_ = nullptr;
    std::size_t offset_ = 0;
};

// A text that is all there: one buffer, nothing to refill.
class WholeText final : public TextSource {
public:
    // text[size] must be a NUL byte.
    WholeText(const char* text, std::size_t size) {
        begin_ = text;
        end_ = text + size;
    }
    bool refill(const char*) override { return false; }
};

// Why a text was refused, and where (an offset in the text).
struct SyntaxError {
    std::size_t offset;
    std::string reason;
};

// Reads one JSON text from the source; throws SyntaxError.
Value parse_text(TextSource& source);

}  // namespace splicora::json::detail
