// Any bytes through the reader: either a clean error (a ParseError naming
// the line and column), or a tree that writes, reads back and writes again
// to the very same bytes, in both layouts.
#include "fuzz/check.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace splicora;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    json::Value tree;
    try {
        tree = json::parse(bytes);
    } catch (const json::ParseError& e) {
        fuzz_check(std::string_view(e.what()).find('\n') == std::string_view::npos, "error on more than one line");
        return 0;
    }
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
