#include "document/material_index.h"

#include "json/error.h"
#include "json/reader.h"

#include <gtest/gtest.h>

#include <string>

namespace splicora {
namespace {

using json::Value;

TEST(MaterialIndex, FirstEntryOfEachId) {
    const Value materials = json::parse(R"({"speeds": [
        {"id": "A"}, {"id": "B"}, {"id": "A"}, "not an entry", {"id": 7}, {"id": ""}, {"name": "no id"},
        {"id": "a much longer identifier than fits inline"}]})");
    const MaterialIndex index(materials, "speeds", MaterialIndex::Mode::Lenient);
    EXPECT_EQ(index.size(), 4u);
    EXPECT_EQ(index.find("A"), 0u);  // the first of two
    EXPECT_EQ(index.find("B"), 1u);
    EXPECT_EQ(index.find("a much longer identifier than fits inline"), 7u);
    for (const char* absent : {"", "7", "C", "a", "A "}) EXPECT_FALSE(index.contains(absent)) << absent;
    // A reference names an entry by its id as it is, of any kind: the
    // number 7 is not the text "7".
    EXPECT_EQ(index.find_ref(Value(7)), 4u);
    EXPECT_EQ(index.find_ref(Value("B")), 1u);
    for (const Value& absent : {Value("7"), Value(7.0), Value(), Value("")}) EXPECT_FALSE(index.contains_ref(absent));

    // Lenient: nothing to index is an empty index. Strict: a list that is
    // there but not an array is an error.
    struct Case {
        const char* text;
        bool strict_fails;
    };
    for (const Case c : {Case{R"({})", false}, Case{R"({"speeds": null})", true}, Case{R"({"speeds": {}})", true},
                         Case{R"([])", false}, Case{R"({"speeds": []})", false}}) {
        const Value document = json::parse(c.text);
        EXPECT_TRUE(MaterialIndex(document, "speeds", MaterialIndex::Mode::Lenient).empty()) << c.text;
        if (c.strict_fails) {
            EXPECT_THROW(MaterialIndex(document, "speeds", MaterialIndex::Mode::Strict), json::DocumentError) << c.text;
        } else {
            EXPECT_TRUE(MaterialIndex(document, "speeds", MaterialIndex::Mode::Strict).empty()) << c.text;
        }
    }
}

TEST(MaterialIndex, FollowsAListThatGrows) {
    Value materials = json::parse(R"({"material_animations": [{"id": "X"}]})");
    Value& list = materials.at("material_animations");
    MaterialIndex index(materials, "material_animations", MaterialIndex::Mode::Strict);
    // Far past the first table size, with short (inline) and long ids.
    for (int i = 0; i < 3000; ++i) {
        Value entry = Value::object();
        entry.set("id", (i % 2 ? "id-" : "a-longer-identifier-") + std::to_string(i));
        list.push_back(std::move(entry));
        index.add(list.size() - 1);
    }
    Value again = Value::object();
    again.set("id", "X");
    list.push_back(std::move(again));
    index.add(list.size() - 1);  // an id it knows: the first stays
    EXPECT_EQ(index.size(), 3001u);
    EXPECT_EQ(index.find("X"), 0u);
    for (int i = 0; i < 3000; i += 7) {
        EXPECT_EQ(index.find((i % 2 ? "id-" : "a-longer-identifier-") + std::to_string(i)),
                  static_cast<std::size_t>(i + 1));
    }
    EXPECT_FALSE(index.contains("id-3000"));
}

}  // namespace
}  // namespace splicora
