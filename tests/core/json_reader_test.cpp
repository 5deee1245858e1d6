#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace splicora::json {
namespace {

struct NumberCase {
    const char* token;
    Kind kind;
    const char* written;  // as our writer writes it back
};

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
    EXPECT_THROW(parse("1" + std::string(400, '0') + ".0"), ParseError);
    for (const NumberCase& c : cases) {
        const Value v = parse(std::string("[") + c.token + "]");
        EXPECT_EQ(v[0].kind(), c.kind) << c.token;
        EXPECT_EQ(to_text(v[0]), c.written) << c.token;
    }
    EXPECT_TRUE(std::isnan(parse("NaN").as_real()));
}

TEST(JsonReader, DuplicateNamesKeepFirstPlaceAndLastValue) {
    const Value v = parse(R"({"a":1,"b":2,"a":3,"c":4,"b":{"x":5}})");
    EXPECT_EQ(to_text(v), to_text(parse(R"({"a":3,"b":{"x":5},"c":4})")));
    // Large objects take another path to find duplicates.
    std::string big = "{";
    for (int i = 0; i < 100; ++i) big += "\"member_" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    big += "\"member_7\":\"last\"}";
    const Value w = parse(big);
    EXPECT_EQ(w.size(), 100u);
    EXPECT_EQ(w.members()[7].value.as_string(), "last");
    EXPECT_EQ(w.members()[99].name(), "member_99");
}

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

}  // namespace
}  // namespace splicora::json
