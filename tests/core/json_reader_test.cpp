/*
 * Tests json::parse, parse_file and to_text together. Numbers get their Kind from the token's form
 * and are written back in a fixed form. Duplicate names and copied objects behave as text, and
 * text that is not accepted fails with a ParseError naming line and column. Nesting stops at
 * kMaxDepth, and a large file read from disk must equal the same text parsed in memory.
 */
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace splicora::json {
namespace {

// One number token: the Kind it must parse to and the text to_text must give back.
struct NumberCase {
    const char* token;
    Kind kind;
    const char* written;  // as our writer writes it back
};

// A token with no '.' or exponent is an Int when it fits in 64 bits, so 9223372036854775807 is an
// Int and one more is a BigInt. Any '.' or exponent gives a Real, written with ".0" when whole;
// "1E5" becomes "100000.0". "-0" becomes Int 0, while "-0.0" keeps its sign. Values that
// underflow, such as 1e-400, become 0.0.
TEST(JsonReader, NumbersAreTypedByTheirToken) {
    const NumberCase cases[] = {
        {"1", Kind::Int, "1"},
        {"-0", Kind::Int, "0"},
        {"1.0", Kind::Real, "1.0"},
        {"1.50", Kind::Real, "1.5"},
        {"1E5", Kind::Real, "100000.0"},
        {"1e-7", Kind::Real, "1e-07"},
        {"-0.0", Kind::Real, "-0.0"},
        {"9223372036854775807", Kind::Int, "9223372036854775807"},
        {"-9223372036854775808", Kind::Int, "-9223372036854775808"},
        {"9223372036854775808", Kind::BigInt, "9223372036854775808"},
        {"-123456789012345678901234567890", Kind::BigInt, "-123456789012345678901234567890"},
        {"1e-400", Kind::Real, "0.0"},
        {"0.000000000000000000001e-400", Kind::Real, "0.0"},
        {"NaN", Kind::Real, "NaN"},
        {"Infinity", Kind::Real, "Infinity"},
        {"-Infinity", Kind::Real, "-Infinity"},
        {"2147483648", Kind::Int, "2147483648"},
        {"3.53076162924737e-7", Kind::Real, "3.53076162924737e-07"},
    };
    // Beyond the double range: refused rather than turned into an infinity.
    EXPECT_THROW(parse("[1e400]"), ParseError);
    // A "1" followed by 400 zeros and ".0" is about 1e400, past the largest double, so it is
    // refused even without an exponent.
    EXPECT_THROW(parse("1" + std::string(400, '0') + ".0"), ParseError);
    for (const NumberCase& c : cases) {
        const Value v = parse(std::string("[") + c.token + "]");
        EXPECT_EQ(v[0].kind(), c.kind) << c.token;
        EXPECT_EQ(to_text(v[0]), c.written) << c.token;
    }
    // The NaN token reads back as a Real holding a true NaN, not just as text that writes "NaN".
    EXPECT_TRUE(std::isnan(parse("NaN").as_real()));
}

// Each name keeps the place of its first appearance and the value of its last. Here "a" stays
// first with 3, and "b" stays second with {"x":5}.
TEST(JsonReader, DuplicateNamesKeepFirstPlaceAndLastValue) {
    const Value v = parse(R"({"a":1,"b":2,"a":3,"c":4,"b":{"x":5}})");
    EXPECT_EQ(to_text(v), to_text(parse(R"({"a":3,"b":{"x":5},"c":4})")));
    // Large objects take another path to find duplicates.
    std::string big = "{";
    // 100 distinct members and then member_7 again: the size stays 100, index 7 takes "last", and
    // member_99 stays at the end.
    for (int i = 0; i < 100; ++i) big += "\"member_" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    big += "\"member_7\":\"last\"}";
    const Value w = parse(big);
    EXPECT_EQ(w.size(), 100u);
    EXPECT_EQ(w.members()[7].value.as_string(), "last");
    EXPECT_EQ(w.members()[99].name(), "member_99");
}

// After copying, setting a member on the copy must leave the original's value and names as they
// were, for a name as long as "extra_material_refs".
TEST(JsonReader, LongMemberNamesAreSharedButBehaveAsText) {
    Value a = parse(R"({"extra_material_refs":["x"],"a_name_longer_than_fourteen":1})");
    Value b = a;
    b.set("extra_material_refs", "changed");
    EXPECT_EQ(a.members()[0].name(), "extra_material_refs");
    EXPECT_EQ(a.array_at("extra_material_refs").size(), 1u);
    EXPECT_EQ(b.string_at("extra_material_refs"), "changed");
    EXPECT_TRUE(a.contains("a_name_longer_than_fourteen"));
}

struct BadCase {
    std::string text;
    std::string message;  // the start of the error's description
};

// Each message must begin with the given prefix. Columns count bytes: in "{"a":"" the bad byte
// after the opening quote is column 7, and the NUL in "[1," is column 4. Raw control characters
// such as a tab in a string, trailing content, a trailing comma and an empty text are all refused.
TEST(JsonReader, RefusesWhatIsNotOurJsonAndNamesLineAndColumn) {
    const BadCase cases[] = {
        {"\xEF\xBB\xBF{}", "line 1, column 1: the text begins with a byte-order mark"},
        {"{\"a\":\"\xC3\x28\"}", "line 1, column 7: invalid UTF-8"},
        {"{\"a\":\"\xC0\xAF\"}", "line 1, column 7: invalid UTF-8"},           // overlong
        {"{\"a\":\"\xED\xA0\x80\"}", "line 1, column 7: invalid UTF-8"},       // raw surrogate
        {"{\"a\":\"\xF4\x90\x80\x80\"}", "line 1, column 7: invalid UTF-8"},   // above U+10FFFF
        {"[\"\xE2\x82\"]", "line 1, column 3: invalid UTF-8"},                 // truncated
        {"{\n  \"a\": 1,\n  \"b\": \"\\udc00\"\n}", "line 3, column"},           // lone low surrogate
        {"[\"\\ud800\"]", "line 1, column"},                                     // lone high surrogate
        {"[Inf]", "line 1, column"},
        {"[-NaN]", "line 1, column"},
        {"{\"a\":1,}", "line 1, column 8"},
        {"{\n\"a\":\n}", "line 3, column 1"},
        {"", "line 1, column 1"},
        {"[1] [2]", "line 1, column"},
        {std::string("[1,\0 2]", 7), "line 1, column 4: NUL character"},
        {"[\"tab\there\"]", "line 1, column"},
    };
    for (const BadCase& c : cases) {
        try {
            parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ParseError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what() << " for " << c.text;
        }
    }
}

TEST(JsonReader, ValidSurrogatePairsAndEscapes) {
    const Value v = parse(R"(["\ud83d\ude00", "\u00e9\t\u001b\/"])");
    EXPECT_EQ(v[0].as_string(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(v[1].as_string(), "\xC3\xA9\t\x1b/");
}

// Exactly kMaxDepth nested arrays are accepted, and one more is refused with a "nesting deeper
// than" message.
TEST(JsonReader, NestingIsBounded) {
    std::string deep(kMaxDepth, '[');
    deep += std::string(kMaxDepth, ']');
    EXPECT_NO_THROW(parse(deep));
    std::string deeper(kMaxDepth + 1, '[');
    deeper += std::string(kMaxDepth + 1, ']');
    try {
        parse(deeper);
        FAIL() << "no error";
    } catch (const ParseError& e) {
        EXPECT_NE(std::string(e.what()).find("nesting deeper than"), std::string::npos) << e.what();
    }
}

TEST(JsonReader, RealsBeyondTheDoubleRangeAreRefusedAndTinyOnesAreZero) {
    // A real too large for a double is refused wherever RapidJSON's own
    // check let it through (it used to come back as a zero).
    for (const char* text : {"[2e308]", "[-2e308]", "[0.2e310]", "[17976931348623159e292]"}) {
        EXPECT_THROW(parse(text), ParseError) << text;
    }
    // Underflow keeps the sign, so "-0.0e99999" and "-5e-400" write "-0.0". The largest finite
    // double below is accepted and written out in full.
    const std::pair<const char*, const char*> zeros[] = {
        {"[0e400]", "0.0"}, {"[-0.0e99999]", "-0.0"}, {"[1e-99999999999999999999]", "0.0"}, {"[-5e-400]", "-0.0"}};
    for (const auto& [text, written] : zeros) EXPECT_EQ(to_text(parse(text)[0]), written) << text;
    EXPECT_EQ(to_text(parse("[1.7976931348623157e308]")[0]), "1.7976931348623157e+308");
}

// A file is read in pieces: tokens that cross a piece, and texts longer
// than a piece, read as the same text in memory does.
TEST(JsonReader, AFileReadInPiecesEqualsTheTextInMemory) {
    // Text of 700 << 10 bytes with a '"' every 4099 characters. It is longer than a piece, and
    // each quote is written as an escape at shifting offsets.
    std::string long_text(700 << 10, 'x');
    for (std::size_t i = 0; i < long_text.size(); i += 4099) long_text[i] = '"';  // escaped on the way out
    Value doc = Value::object();
    doc.set("long", long_text);
    Value numbers = Value::array();
    // 60000 rounds give 120000 items: reals, integers beyond 32 bits, and non-ASCII strings. That
    // is enough to make the file over 2 MiB, so tokens cross piece boundaries.
    for (int i = 0; i < 60000; ++i) {
        numbers.push_back(i % 3 == 0 ? Value(1234567.0 + i / 7.0) : Value(std::int64_t{9000000000} + i));
        numbers.push_back("\u00e9 text " + std::to_string(i));
    }
    doc.set("numbers", std::move(numbers));
    doc.set("after", Value::array());
    const std::string text = to_text(doc);
    ASSERT_GT(text.size(), 2u << 20);
    test::TempDir dir;
    test::write_text(dir / "doc.json", text);
    const Value from_file = parse_file(dir / "doc.json");
    EXPECT_EQ(from_file, doc);
    EXPECT_EQ(to_text(from_file), text);
    // A fault far into the file is named at its place.
    test::write_text(dir / "bad.json", text.substr(0, text.size() - 1) + ",]");
    try {
        parse_file(dir / "bad.json");
        ADD_FAILURE() << "accepted";
    } catch (const ParseError& e) {
        EXPECT_EQ(e.line(), static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    }
}

}  // namespace
}  // namespace splicora::json
