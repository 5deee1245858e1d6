#include "base/utf8.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"

#include <gtest/gtest.h>

#include <string>

namespace splicora {
namespace {

// Every reader and writer of text agrees on what is UTF-8: the decoder,
// the JSON reader (which refuses a text) and the ASCII writer (which
// refuses a value).
TEST(Utf8, OneAnswerForWhatIsWellFormed) {
    struct Case {
        const char* bytes;
        char32_t code_point;  // 0: not well-formed
        std::size_t length;
    };
    const Case cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA1", U'\u00E1', 2},
        {"\xE1\xBB\xB1", U'\u1EF1', 3},                 // ự
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        {"\xC0\xA1", 0, 0},                             // overlong "!"
        {"\xC1\xBF", 0, 0},
        {"\xE0\x80\xAF", 0, 0},                         // overlong "/"
        {"\xF0\x8F\xBF\xBF", 0, 0},                     // overlong U+FFFF
        {"\xED\xA0\x80", 0, 0},                         // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},                     // above U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},
        {"\x80", 0, 0},                                 // a continuation byte first
        {"\xE1\xBB", 0, 0},                             // cut short
        {"\xC3\x41", 0, 0},                             // not continued
    };
    for (const Case& c : cases) {
        const std::string bytes = c.bytes;
        SCOPED_TRACE(testing::PrintToString(bytes));
        const auto decoded = utf8::decode(bytes, 0);
        const std::string in_json = "\"" + bytes + "\"";
        json::Value value(bytes);
        if (c.code_point) {
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->code_point, c.code_point);
            EXPECT_EQ(decoded->length, c.length);
            std::string encoded;
            utf8::append(encoded, c.code_point);
            EXPECT_EQ(encoded, bytes);
            EXPECT_EQ(json::parse(in_json).str(), bytes);
            EXPECT_NO_THROW(json::to_text(value, json::Layout::Ascii));
        } else {
            EXPECT_FALSE(decoded);
            EXPECT_THROW(json::parse(in_json), json::ParseError);
            EXPECT_THROW(json::to_text(value, json::Layout::Ascii), Error);
        }
    }
}

}  // namespace
}  // namespace splicora
