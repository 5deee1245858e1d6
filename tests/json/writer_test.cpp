/*
 * Checks the writer's exact output: the draft layout's indentation and line ends, the shortest
 * spelling of reals, escaping in the draft and ASCII layouts, the streaming write callback, and
 * round trips of real drafts. Expected values are full strings, so any change in spacing, line
 * ends or number form fails them. The tests pair to_text with parse to show that what is written
 * reads back to the same tree.
 */
#include "json/reader.h"
#include "json/writer.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace splicora::json {
namespace {

// Draft layout: CRLF line ends, four spaces per level, ": " after a name, and no comma after the
// last element. Empty containers stay on one line as [] and {}.
TEST(JsonWriter, DraftLayout) {
    const Value v = parse(R"({"a":[],"b":{},"c":[1,{"d":null,"e":[true,false]}],"f":"x"})");
    EXPECT_EQ(to_text(v),
              "{\r\n"
              "    \"a\": [],\r\n"
              "    \"b\": {},\r\n"
              "    \"c\": [\r\n"
              "        1,\r\n"
              "        {\r\n"
              "            \"d\": null,\r\n"
              "            \"e\": [\r\n"
              "                true,\r\n"
              "                false\r\n"
              "            ]\r\n"
              "        }\r\n"
              "    ],\r\n"
              "    \"f\": \"x\"\r\n"
              "}");
    // An empty object at the top, or a lone scalar, is written with no line break at all.
    EXPECT_EQ(to_text(Value::object()), "{}");
    EXPECT_EQ(to_text(Value("top")), "\"top\"");
}

// Each real gets the fewest digits that read back to the same double. A whole number keeps ".0" so
// it reads back as a real and not an integer. Exponents carry a sign and at least two digits; 1e15
// is written plainly while 1e16 takes an exponent, and likewise 0.0001 against 0.00001.
TEST(JsonWriter, RealsInTheirShortestForm) {
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0.30000000000000004"},
        {0.00001, "1e-05"},
        {0.0001, "0.0001"},
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {1.0, "1.0"},
        {10.0, "10.0"},
        {123.456, "123.456"},
        {2.5e-7, "2.5e-07"},
        {1.2345678901234568e+17, "1.2345678901234568e+17"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-1.5, "-1.5"},
        {1.0182337649086284, "1.0182337649086284"},
        {-1080.0, "-1080.0"},
        {123456789012345.0, "123456789012345.0"},
        {9007199254740991.0, "9007199254740991.0"},
        {9007199254740992.0, "9007199254740992.0"},
        {9007199254740994.0, "9007199254740994.0"},
        {0.6000000238418579, "0.6000000238418579"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1e100, "1e+100"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(format_real(value), text) << text;
}

TEST(JsonWriter, TextEscapesInBothLayouts) {
    const Value v("é\t\x1b/\x7f\xE2\x80\xA8\"\\\n😀");
    EXPECT_EQ(to_text(v, Layout::Draft), "\"é\\t\\u001b/\x7f\xE2\x80\xA8\\\"\\\\\\n😀\"");
    EXPECT_EQ(to_text(v, Layout::Ascii), "\"\\u00e9\\t\\u001b/\\u007f\\u2028\\\"\\\\\\n\\ud83d\\ude00\"");
}

// Text is scanned many bytes at a time: a character that needs an escape
// is found wherever it falls in the text.
TEST(JsonWriter, EscapesAtEveryPlaceOfAText) {
    const std::pair<std::string, std::string> specials[] = {
        {"\"", "\\\""}, {"\\", "\\\\"}, {"\n", "\\n"}, {std::string(1, '\0'), "\\u0000"}, {"\x1f", "\\u001f"}};
    // Every special character is tried at every position of texts of 1 to 40 bytes. It must be
    // escaped on the way out and restored on the way back, however its offset falls against the
    // scan's stride.
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const auto& [raw, escaped] : specials) {
                std::string text(length, 'a');
                text.replace(at, 1, raw);
                std::string expected(1, '"');
                // Example: length 3 at 1 with a newline gives the text a, newline, a, written as
                // quote, a, backslash, n, a, quote.
                expected.append(at, 'a').append(escaped).append(length - at - 1, 'a').push_back('"');
                ASSERT_EQ(to_text(Value(text)), expected) << "length " << length << " at " << at;
                ASSERT_EQ(parse(expected).as_string(), text) << "length " << length << " at " << at;
            }
        }
        // Bytes from U+0080 up pass unchanged in the draft layout.
        const std::string plain = std::string(length, 'b') + "\xC3\xA9\x7F";
        ASSERT_EQ(to_text(Value(plain)), std::string(1, '"').append(plain).append(1, '"'));
    }
}

TEST(JsonWriter, AsciiLayoutOfTheSettingsFile) {
    Value config = Value::object();
    config.set("capcut_path", "C:\\Dự án");
    config.set("export_path", "");
    EXPECT_EQ(to_text(config, Layout::Ascii),
              "{\r\n    \"capcut_path\": \"C:\\\\D\\u1ef1 \\u00e1n\",\r\n    \"export_path\": \"\"\r\n}");
}

TEST(JsonWriter, StreamedOutputEqualsTheWholeText) {
    Value big = Value::array();
    for (int i = 0; i < 50000; ++i) big.push_back(parse(R"({"id":"A1B2C3D4-0000-4000-8000-000000000000","n":1.5})"));
    std::string streamed;
    std::size_t pieces = 0;
    // write hands the output to the callback in pieces. Joined, they must equal to_text, and for
    // this 50,000-element array there must be more than one.
    write(big, Layout::Draft, [&](std::string_view piece) {
        streamed.append(piece);
        ++pieces;
    });
    EXPECT_EQ(streamed, to_text(big));
    EXPECT_GT(pieces, 1u);
}

TEST(JsonWriter, RealDraftsReadBackUnchangedAndWriteStably) {
    SPLICORA_REQUIRE_FIXTURES(dir);
    for (const std::string& name : test::readable_fixture_names()) {
        const std::string path = join_path(join_path(dir, name), "draft_content.json");
        // Each draft is read, written, read and written again. Both trees are equal and the second
        // text equals the first, so one pass through the writer is already stable.
        const Value first = parse_file(path);
        const std::string once = to_text(first);
        const Value second = parse(once);
        EXPECT_EQ(first, second) << name;
        EXPECT_EQ(to_text(second), once) << name;
    }
}

}  // namespace
}  // namespace splicora::json
