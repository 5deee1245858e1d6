#include "base/texts.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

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

const BadCase kBadInputs[] = {
    {"\xEF\xBB\xBF{}", "line 1, column 1: the text begins with a byte-order mark"},
    {"\xEF\xBB\xBF", "line 1, column 1: the text begins with a byte-order mark"},
    {"{\"a\":\"\xC3\x28\"}", "line 1, column 7: invalid UTF-8"},
    {"{\"a\":\"\xC0\xAF\"}", "line 1, column 7: invalid UTF-8"},          // overlong
    {"{\"a\":\"\xE0\x80\xAF\"}", "line 1, column 7: invalid UTF-8"},      // overlong, three bytes
    {"{\"a\":\"\xF0\x80\x80\xAF\"}", "line 1, column 7: invalid UTF-8"},  // overlong, four bytes
    {"{\"a\":\"\xED\xA0\x80\"}", "line 1, column 7: invalid UTF-8"},      // raw surrogate
    {"{\"a\":\"\xF4\x90\x80\x80\"}", "line 1, column 7: invalid UTF-8"},  // above U+10FFFF
    {"{\"a\":\"\xF5\x80\x80\x80\"}", "line 1, column 7: invalid UTF-8"},  // no such lead byte
    {"[\"\x80\"]", "line 1, column 3: invalid UTF-8"},                    // continuation alone
    {"[\"\xE2\x82\"]", "line 1, column 3: invalid UTF-8"},                // truncated
    {"[\"\xF0\x9F\x98", "line 1, column 3: invalid UTF-8"},               // truncated by the end
    {"[\n\"\xC3\xA9\xE2\x82\xAC\",\n\"\xF0\x9F\x98\x80\xFF\"]", "line 3, column 3: invalid UTF-8"},
    {"{\n  \"a\": 1,\n  \"b\": \"\\udc00\"\n}", "line 3, column"},  // lone low surrogate
    {"[\"\\ud800\"]", "line 1, column"},                            // lone high surrogate
    {"[Inf]", "line 1, column"},
    {"[-NaN]", "line 1, column"},
    {"{\"a\":1,}", "line 1, column 8"},
    {"{\n\"a\":\n}", "line 3, column 1"},
    {"", "line 1, column 1"},
    {"[1] [2]", "line 1, column"},
    {"1\n\xFF", "line 2, column 1: invalid UTF-8"},  // after a whole value
    {std::string("[1,\0 2]", 7), "line 1, column 4: NUL character"},
    {std::string("1\0", 2), "line 1, column 2: NUL character"},
    // Bytes are checked before the JSON: a fault in the bytes is named,
    // wherever it is, before a fault in the JSON or a NUL.
    {"[1,]\n\xC0\xAF", "line 2, column 1: invalid UTF-8"},
    {std::string("[\0\n\xE2\x82]", 6), "line 2, column 1: invalid UTF-8"},
    {"[\"tab\there\"]", "line 1, column"},
};

std::string refusal(const std::function<Value()>& read, std::size_t* line = nullptr, std::size_t* column = nullptr) {
    try {
        read();
    } catch (const ParseError& e) {
        if (line) *line = e.line();
        if (column) *column = e.column();
        return e.what();
    }
    return "(accepted)";
}

TEST(JsonReader, RefusesWhatIsNotOurJsonAndNamesLineAndColumn) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    for (const BadCase& c : kBadInputs) {
        const std::string message = refusal([&] { return parse(c.text); });
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message << " for " << c.text;
    }
}

// The file reader takes the file in pieces; whatever piece a fault or a
// character falls into, it says what the in-memory reader says.
constexpr std::size_t kPieceSizes[] = {1, 2, 3, 7, 64, kFilePiece};

TEST(JsonReader, TheFileReaderRefusesTheSameAtEveryPieceSize) {
    test::TempDir dir;
    const std::string path = dir / "draft_content.json";
    for (const BadCase& c : kBadInputs) {
        test::write_text(path, c.text);
        std::size_t line = 0, column = 0;
        const std::string expected = refusal([&] { return parse(c.text); }, &line, &column);
        for (const std::size_t piece : kPieceSizes) {
            std::size_t file_line = 0, file_column = 0;
            EXPECT_EQ(refusal([&] { return parse_file(path, piece); }, &file_line, &file_column), expected)
                << "piece size " << piece << " for " << c.text;
            EXPECT_EQ(file_line, line);
            EXPECT_EQ(file_column, column);
        }
    }
}

TEST(JsonReader, Utf8FaultsAreFoundWhereverAPieceEnds) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    const std::string faults[] = {
        // overlong forms
        "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xE0\x9F\xBF", "\xF0\x80\x80\xAF", "\xF0\x8F\xBF\xBF",
        // surrogates, and above U+10FFFF
        "\xED\xA0\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF",
        // continuation bytes alone, and sequences cut short
        "\x80", "\xBF", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xE2\x82\x41", "\xF0\x9F\x41\x80"};
    test::TempDir dir;
    const std::string path = dir / "draft_content.json";
    for (const std::string& fault : faults) {
        // The fault after `shift` characters of one, then of two bytes, so
        // that its bytes fall on every side of a boundary.
        for (const char* filler : {"a", "\xC3\xA9"}) {
            for (int shift = 0; shift < 8; ++shift) {
                std::string text = "[\"";
                for (int i = 0; i < shift; ++i) text += filler;
                const std::string expected = "line 1, column " + std::to_string(3 + shift) + ": invalid UTF-8";
                for (const std::string& ending : {std::string("\"]"), std::string()}) {
                    const std::string bad = text + fault + ending;
                    EXPECT_EQ(refusal([&] { return parse(bad); }), expected) << bad;
                    test::write_text(path, bad);
                    for (std::size_t piece = 1; piece <= 5; ++piece) {
                        EXPECT_EQ(refusal([&] { return parse_file(path, piece); }), expected)
                            << "piece size " << piece << " for " << bad;
                    }
                }
            }
        }
    }
}

TEST(JsonReader, TheFileReaderReadsCharactersSplitBetweenPieces) {
    test::TempDir dir;
    const std::string path = dir / "draft_content.json";
    // U+0080, U+07FF, U+0800, U+FFFF, U+10000 and U+10FFFF: the edges of each length.
    const std::string characters =
        "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"
        "Vi\xE1\xBB\x87t \xE2\x86\x92 \xF0\x9F\x98\x80";
    for (int shift = 0; shift < 4; ++shift) {
        const std::string text = "{\"" + std::string(shift, 'k') + "\":[\"" + characters +
                                 "\", 1, 1.5, -0, 123456789012345678901234567890, "
                                 "NaN, -Infinity, true, null, {\"" +
                                 characters + "\": \"\\u00e9\\ud83d\\ude00\"}]}";
        test::write_text(path, text);
        const Value expected = parse(text);
        EXPECT_EQ(expected.array_at(std::string(shift, 'k'))[0].as_string(), characters);
        for (std::size_t piece = 1; piece <= 8; ++piece) {
            EXPECT_EQ(parse_file(path, piece), expected) << "piece size " << piece << ", shift " << shift;
        }
    }
}

TEST(JsonReader, RealDraftsReadInSmallPiecesAsInOne) {
    SPLICORA_REQUIRE_FIXTURES(dir);
    for (const std::string& name : test::readable_fixture_names()) {
        const std::string path = join_path(join_path(dir, name), "draft_content.json");
        EXPECT_EQ(parse_file(path, 509), parse(read_file(path))) << name;
    }
}

TEST(JsonReader, ValidSurrogatePairsAndEscapes) {
    const Value v = parse(R"(["\ud83d\ude00", "\u00e9\t\u001b\/"])");
    EXPECT_EQ(v[0].as_string(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(v[1].as_string(), "\xC3\xA9\t\x1b/");
}

TEST(JsonReader, NestingIsBounded) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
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
    // A real too large for a double is refused, whatever its spelling (one
    // such as 2e308 used to come back as a zero). So is a positive exponent
    // beyond 308 and the digits after the point, even on a zero, and an
    // integer of more than 308 digits, as they always were.
    for (const char* text : {"[2e308]", "[-2e308]", "[0.2e310]", "[17976931348623159e292]", "[0e400]",
                             "[-0.0e99999]", "[1e309]"}) {
        EXPECT_THROW(parse(text), ParseError) << text;
    }
    EXPECT_THROW(parse("[" + std::string(309, '9') + "]"), ParseError);
    EXPECT_EQ(parse("[0.000e310]")[0].as_real(), 0.0);
    const std::pair<const char*, const char*> zeros[] = {
        {"[1e-99999999999999999999]", "0.0"}, {"[-5e-400]", "-0.0"}, {"[-0.0e-99999]", "-0.0"}};
    for (const auto& [text, written] : zeros) EXPECT_EQ(to_text(parse(text)[0]), written) << text;
    EXPECT_EQ(to_text(parse("[1.7976931348623157e308]")[0]), "1.7976931348623157e+308");
}

// Tokens longer than a whole piece (a text of 700 KB with escapes, at the
// usual piece size) read as the same text in memory does.
TEST(JsonReader, AFileReadInPiecesEqualsTheTextInMemory) {
    std::string long_text(700 << 10, 'x');
    for (std::size_t i = 0; i < long_text.size(); i += 4099) long_text[i] = '"';  // escaped on the way out
    Value doc = Value::object();
    doc.set("long", long_text);
    Value numbers = Value::array();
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
