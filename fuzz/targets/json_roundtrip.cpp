// Any bytes through the reader: either a clean error (a ParseError naming
// the line and column), or a tree that writes, reads back and writes again
// to the very same bytes, in both layouts. RapidJSON's reading of the same
// bytes (fuzz/rapidjson_oracle.h) must agree: both refuse, or both build
// the same tree.
#include "fuzz/check.h"
#include "fuzz/rapidjson_oracle.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace splicora;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const oracle::Reading theirs = oracle::rapidjson_tree(bytes);
    json::Value tree;
    try {
        tree = json::parse(bytes);
    } catch (const json::ParseError& e) {
        fuzz_check(std::string_view(e.what()).find('\n') == std::string_view::npos, "error on more than one line");
        if (theirs.tree) fuzz_fail("refused, while RapidJSON reads it", e.what());
        return 0;
    }
    if (!theirs.tree) {
        fuzz_fail(theirs.out_of_range ? "a real beyond the double range is read" : "read, while RapidJSON refuses it",
                  theirs.why);
    }
    fuzz_check(oracle::same_tree(tree, *theirs.tree), "another tree than RapidJSON's");
    for (const json::Layout layout : {json::Layout::Draft, json::Layout::Ascii}) {
        const std::string first = json::to_text(tree, layout);
        json::Value again;
        try {
            again = json::parse(first);
        } catch (const Error& e) {
            fuzz_fail("written text does not read back", e.what());
        }
        fuzz_check(json::to_text(again, layout) == first, "second write differs from the first");
    }
    return 0;
}
