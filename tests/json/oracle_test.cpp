// Our reader against an independent one: RapidJSON's SAX reader under the
// rules our reader has always applied (fuzz/rapidjson_oracle.h). Every text
// either both refuse or both read into the same tree: the same kinds
// (64-bit integer, real, long integer token), values and member order. The
// one difference we chose: a real beyond the double range, which used to
// come back as a zero, is refused.
#include "fuzz/rapidjson_oracle.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "base/files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace splicora::json {
namespace {

// Ours, whole in memory and from a file in pieces of `piece` bytes.
struct Ours {
    std::optional<Value> tree;
    std::string why;
};

Ours ours_in_memory(std::string_view text) {
    try {
        return {parse(text), {}};
    } catch (const ParseError& e) {
        return {std::nullopt, e.what()};
    }
}

Ours ours_from_file(const test::TempDir& dir, std::string_view text, std::size_t piece) {
    const std::string path = dir / "text.json";
    test::write_text(path, std::string(text));
    try {
        return {parse_file(path, piece), {}};
    } catch (const ParseError& e) {
        return {std::nullopt, e.what()};
    }
}

// The finding, or an empty text when the two agree.
std::string disagreement(std::string_view text, const Ours& ours) {
    const oracle::Reading theirs = oracle::rapidjson_tree(text);
    if (!theirs.tree) {
        if (ours.tree) return "RapidJSON refuses (" + theirs.why + "), ours reads it";
        return {};
    }
    if (!ours.tree) return "RapidJSON reads it, ours refuses: " + ours.why;
    if (!oracle::same_tree(*ours.tree, *theirs.tree)) return "the trees differ";
    return {};
}

TEST(JsonOracle, RealDraftsAndSamplesReadAsRapidJsonReadsThem) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    std::vector<std::string> files;
    for (const std::string& root : {fixtures, std::string(test::samples_dir())}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_from_utf8(root))) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(utf8_from_path(entry.path()));
        }
    }
    ASSERT_GT(files.size(), 10u);
    test::TempDir dir;
    for (const std::string& file : files) {
        const std::string text = read_file(file);
        const oracle::Reading theirs = oracle::rapidjson_tree(text);
        if (file.find("lv-encrypted") == std::string::npos) {
            ASSERT_TRUE(theirs.tree) << file << ": " << theirs.why;
        }
        EXPECT_EQ(disagreement(text, ours_in_memory(text)), "") << file;
        EXPECT_EQ(disagreement(text, ours_from_file(dir, text, 4096)), "") << file;
    }
}

TEST(JsonOracle, TheSameTextsAreRefusedAndTheSameTreesBuilt) {
    const std::string cases[] = {
        // numbers: kinds, limits, the spellings of reals
        "[0, -0, 1, -1, 9223372036854775807, -9223372036854775808, 9223372036854775808, -9223372036854775809]",
        "[18446744073709551615, 18446744073709551616, 123456789012345678901234567890]",
        "[1.0, 1.50, 1E5, 1e-05, -0.0, 0.1, 1e16, 1e15, 4503599627370497.5, 9007199254740993.0]",
        "[2.2250738585072014e-308, 4.9e-324, 2.4703282292062327e-324, 2.4703282292062328e-324, 1e-400, -5e-400]",
        "[1.7976931348623157e308, 0.000e310, 1e308, 0e-99999999999, 123.456e-789]",
        "[0e309]", "[-0.0e99999]", "[1e309]", "[" + std::string(309, '9') + "]", "[" + std::string(308, '9') + "]",
        "[" + std::string(400, '9') + ".5]", "[0." + std::string(800, '1') + "]", "[1." + std::string(30, '0') + "e300]",
        "[NaN, Infinity, -Infinity]", "[nan]", "[-NaN]", "[Infinityx]", "[-Inf]", "[1.]", "[.5]", "[1e]", "[1e+]",
        "[+1]", "[-]", "[01]", "[-01]", "[0x10]", "[1.5e3.2]",
        // strings and escapes
        R"(["\u0000\u001f\"\\\/\b\f\n\r\t\ud83d\ude00\u00e9"])", R"(["\ud800"])", R"(["\udc00x"])",
        R"(["\ud800\u0041"])", R"(["\x"])", R"(["\u12"])", R"(["\u12G4"])", "[\"a\tb\"]", "[\"a\x7f b\"]",
        "[\"unterminated]", "[\"Vi\xe1\xbb\x87t \xf0\x9f\x98\x80\"]", "[\"\xc3\x28\"]", "[\"\xc0\xaf\"]",
        "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xe2\x82\"]", "\xc3\xa9",
        // structure
        "", "   ", "\t\r\n [ 1 , 2 ]\n ", "{} x", "{}{}", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{1:2}", "['a']",
        "[1 /* c */]", "[true, false, null]", "[tru]", "[nul]", "\"abc\"", "42", "{\"a\":1,\"a\":{\"x\":1},\"b\":2,\"a\":[3]}",
        "{\"a\":{\"b\":1,\"b\":2},\"c\":[{\"d\":1,\"d\":null}]}", std::string(511, '[') + std::string(511, ']'),
        std::string(512, '[') + std::string(512, ']'), std::string(513, '[') + std::string(513, ']'),
        "\xef\xbb\xbf{}", std::string("[\"a\0b\"]", 7), std::string("[1]\0", 4),
    };
    test::TempDir dir;
    for (const std::string& text : cases) {
        const oracle::Reading theirs = oracle::rapidjson_tree(text);
        const Ours ours = ours_in_memory(text);
        if (theirs.out_of_range) {
            EXPECT_FALSE(ours.tree) << text;  // the one difference we chose
            continue;
        }
        EXPECT_EQ(disagreement(text, ours), "") << text;
        EXPECT_EQ(disagreement(text, ours_from_file(dir, text, 3)), "") << text;
    }
}

// Small texts built from JSON's own pieces, then damaged byte by byte: a
// few thousand texts that stay near the grammar's edges.
TEST(JsonOracle, DamagedTextsAreTreatedAlike) {
    const std::string pieces[] = {"{", "}", "[", "]", ",", ":", "\"", "\"a\"", "\"name\"", "1", "-", "0", ".",
                                  "e", "E", "+", "5", "1e308", "1e-400", "2e308", "9223372036854775808", "true",
                                  "null", "NaN", "-Infinity", " ", "\n", "\\", "\\u00e9", "\\ud800", "\\udc00",
                                  "\xc3\xa9", "\xed\xa0\x80", "\x01"};
    std::mt19937 random(16);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::size_t read_by_both = 0, refused_by_both = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = round % 2 ? R"({"a":[1,2.5,"x",{"b":null}],"c":-3e2})" : "[";
        const std::size_t edits = 1 + pick(6);
        for (std::size_t k = 0; k < edits; ++k) {
            const std::size_t at = text.empty() ? 0 : pick(text.size() + 1);
            switch (pick(3)) {
                case 0: text.insert(at, pieces[pick(std::size(pieces))]); break;
                case 1: if (at < text.size()) text.erase(at, 1 + pick(3)); break;
                default: if (at < text.size()) text[at] = pieces[pick(std::size(pieces))][0]; break;
            }
        }
        const oracle::Reading theirs = oracle::rapidjson_tree(text);
        const Ours ours = ours_in_memory(text);
        if (theirs.out_of_range) {
            EXPECT_FALSE(ours.tree) << text;
            continue;
        }
        ASSERT_EQ(disagreement(text, ours), "") << text;
        (theirs.tree ? read_by_both : refused_by_both) += 1;
    }
    // Both sides of the grammar were reached.
    EXPECT_GT(read_by_both, 100u);
    EXPECT_GT(refused_by_both, 100u);
}

}  // namespace
}  // namespace splicora::json
