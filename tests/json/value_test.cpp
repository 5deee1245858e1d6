/*
 * Exercises the document tree type Value: its kinds and scalar accessors, member order under set
 * and erase, deep copies, assignment from its own child, array editing, stable sorting and seeded
 * shuffling, typed accessors whose errors name the Place chain in scope, truthiness, and trees
 * handed between threads. Each check builds a tree directly or through parse, then reads it back
 * with accessors or compares to_text against the writing of a parsed expected text. Two trees are
 * compared with ==, which compares contents, so a copy equals its source until one of them is
 * edited.
 */
#include "base/texts.h"
#include "json/error.h"
#include "json/place.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace splicora::json {
namespace {

// Collects an object's member names in stored order, so a check can see that set keeps a replaced
// member where it stood and appends new ones at the end.
std::vector<std::string> names(const Value& object) {
    std::vector<std::string> out;
    for (const Member& m : object.members()) out.emplace_back(m.name());
    return out;
}

TEST(JsonValue, KindsAndScalars) {
    EXPECT_EQ(Value().kind(), Kind::Null);
    EXPECT_EQ(Value(true).kind(), Kind::Bool);
    EXPECT_EQ(Value(1).kind(), Kind::Int);
    EXPECT_EQ(Value(std::int64_t{1} << 40).as_int(), std::int64_t{1} << 40);
    EXPECT_EQ(Value(1.0).kind(), Kind::Real);
    EXPECT_EQ(Value("short").as_string(), "short");
    const std::string long_text(100, 'x');
    EXPECT_EQ(Value(long_text).as_string(), long_text);
    // Texts of exactly 14 bytes, of 15 and of 100 must all read back unchanged, whatever length
    // they are stored at.
    EXPECT_EQ(Value(std::string_view("exactly14bytes")).as_string(), "exactly14bytes");
    EXPECT_EQ(Value("fifteen bytes!!").as_string(), "fifteen bytes!!");
    // The accessors do not convert between kinds: text read as an integer and an integer read as
    // text both throw DocumentError. as_number is the exception and widens the integer 3 to 3.0.
    EXPECT_THROW(Value(1).as_string(), DocumentError);
    EXPECT_THROW(Value("1").as_int(), DocumentError);
    EXPECT_DOUBLE_EQ(Value(3).as_number(), 3.0);
}

TEST(JsonValue, SetKeepsPlaceAndAppendsNew) {
    Value v = Value::object();
    v.set("a", 1);
    v.set("b", 2);
    v.set("c", 3);
    // "b" already exists, so its value is replaced in place; the order stays a, b, c, and only "d"
    // is appended.
    v.set("b", "two");
    v.set("d", 4);
    EXPECT_EQ(names(v), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(v.at("b").as_string(), "two");
    // erase reports whether a member was removed; an absent name gives false and leaves the object
    // as it was.
    EXPECT_TRUE(v.erase("a"));
    EXPECT_FALSE(v.erase("zz"));
    EXPECT_EQ(names(v), (std::vector<std::string>{"b", "c", "d"}));
}

TEST(JsonValue, DeepCopySharesNothing) {
    Value original = parse(R"({"clip":{"scale":{"x":1.0}},"refs":["a","b"],"long":"a text longer than fourteen bytes"})");
    // The copy is then edited at three depths, in an array and in a long text; none of these edits
    // may reach original.
    Value copy = original;
    copy.object_at("clip").object_at("scale").set("x", 2.0);
    copy.array_at("refs").push_back("c");
    copy.set("long", "changed");
    EXPECT_EQ(original.object_at("clip").object_at("scale").at("x").as_real(), 1.0);
    EXPECT_EQ(original.array_at("refs").size(), 2u);
    EXPECT_EQ(original.string_at("long"), "a text longer than fourteen bytes");
    Value second = original;
    EXPECT_EQ(second, original);
    EXPECT_NE(copy, original);
}

TEST(JsonValue, AssignmentFromOwnChild) {
    Value v = parse(R"({"a":{"b":{"c":[1,2,3]}}})");
    // The source is a child of v itself, so its value has to be taken before v's old contents are
    // released; afterwards v must write exactly like the subtree {"b":{"c":[1,2,3]}}.
    v = v.at("a");  // copy from inside
    EXPECT_EQ(to_text(v), to_text(parse(R"({"b":{"c":[1,2,3]}})")));
    v = std::move(v.at("b"));  // move from inside
    EXPECT_EQ(v.array_at("c").size(), 3u);
    Value arr = parse(R"([[1],[2]])");
    // Moving arr[1] over its own parent leaves arr as [2], so its first element is 2.
    arr = std::move(arr[1]);
    EXPECT_EQ(arr[0].as_int(), 2);
}

TEST(JsonValue, ArrayOperations) {
    Value a = Value::array();
    for (int i = 0; i < 10; ++i) a.push_back(i);
    // Trace: after the pushes the array holds 0..9. Inserting "first" at 0 gives 11 elements, and
    // "last" at size() goes to index 11. "middle" at 5 then lands after 0,1,2,3 and pushes "last"
    // to index 12, for 13 in all.
    a.insert(0, "first");
    a.insert(a.size(), "last");
    a.insert(5, "middle");
    EXPECT_EQ(a.size(), 13u);
    EXPECT_EQ(a[0].as_string(), "first");
    EXPECT_EQ(a[5].as_string(), "middle");
    EXPECT_EQ(a[12].as_string(), "last");
    EXPECT_TRUE(a.remove_first(Value(3)));
    EXPECT_FALSE(a.remove_first(Value(3.0)));  // a real never equals an integer
    // After removing the 3 and then "first", the array reads 0,1,2,"middle",4..9,"last", so index
    // 0 holds the integer 0.
    a.erase(0);
    EXPECT_EQ(a[0].as_int(), 0);
    // An index past the end throws DocumentError instead of reading beyond the array.
    EXPECT_THROW(a[100], DocumentError);
    // The even integers 0,2,4,6,8 are removed and the count 5 is returned; texts fail is_int and
    // stay, leaving 1,"middle",5,7,9,"last".
    EXPECT_EQ(a.remove_if([](const Value& x) { return x.is_int() && x.as_int() % 2 == 0; }), 5u);
    EXPECT_EQ(to_text(a), to_text(parse(R"([1,"middle",5,7,9,"last"])")));
}

TEST(JsonValue, StableSortKeepsEqualKeysInOrder) {
    Value a = parse(R"([{"n":3,"t":"a"},{"n":1,"t":"b"},{"n":3,"t":"c"},{"n":1,"t":"d"},{"n":2,"t":"e"}])");
    // Keys 3,1,3,1,2 sort to 1,1,2,3,3. Equal keys keep their input order, so b precedes d and a
    // precedes c, spelling "bdeac".
    a.stable_sort_by([](const Value& x) { return x.int_at("n"); });
    std::string order;
    for (const Value& x : a.items()) order += x.string_at("t");
    EXPECT_EQ(order, "bdeac");
}

TEST(JsonValue, ShuffleIsRepeatableWithASeedAndKeepsElements) {
    Value a = Value::array();
    for (int i = 0; i < 50; ++i) a.push_back(i);
    Value b = a;
    // Two generators with the same seed 7 must give the same permutation. The sorted contents then
    // show that each of 0..49 is still present exactly once.
    std::mt19937_64 g1(7), g2(7);
    a.shuffle(g1);
    b.shuffle(g2);
    EXPECT_EQ(a, b);
    std::vector<std::int64_t> seen;
    for (const Value& x : a.items()) seen.push_back(x.as_int());
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], i);
}

TEST(JsonValue, TypedAccessNamesTheMemberAndThePlace) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    Value seg = parse(R"({"target_timerange":{"start":"zero"},"segments":null})");
    try {
        // While these Place objects live, an error raised by a typed accessor is prefixed with the
        // chain they form, "tracks[2].segments[5]: ". The message then gives the dotted member
        // path and the kind found against the kind expected.
        Place at_track("tracks", 2);
        Place at_segment("segments", 5);
        seg.int_at("target_timerange", "start");
        FAIL() << "no error";
    } catch (const DocumentError& e) {
        EXPECT_STREQ(e.what(),
                     "tracks[2].segments[5]: member 'target_timerange.start' is text, expected an integer");
    }
    try {
        // No Place is in scope here, so the message has no prefix. The first missing member ends
        // the lookup, so "start" is not named.
        seg.int_at("source_timerange", "start");
        FAIL() << "no error";
    } catch (const DocumentError& e) {
        EXPECT_STREQ(e.what(), "member 'source_timerange' missing");
    }
    // array_if throws when the member exists with another kind, here null, but returns nullptr
    // when the member is absent.
    EXPECT_THROW(seg.array_if("segments"), DocumentError);
    EXPECT_EQ(seg.array_if("absent"), nullptr);
    EXPECT_EQ(seg.int_or("absent", 7), 7);
}

TEST(JsonValue, TruthValue) {
    // False: null, false, a zero integer or real, an empty text, and an empty array or object.
    for (const char* falsy : {"null", "false", "0", "0.0", "\"\"", "[]", "{}"}) {
        EXPECT_FALSE(parse(falsy).truthy()) << falsy;
    }
    // True: a one-space text, containers with any element, and a number too large for a 64-bit
    // integer.
    for (const char* truthy : {"true", "1", "-0.5", "\" \"", "[0]", "{\"a\":null}", "99999999999999999999"}) {
        EXPECT_TRUE(parse(truthy).truthy()) << truthy;
    }
}

// Trees keep their blocks in per-thread lists of freed blocks: a tree made
// on one thread, changed and freed on another, and threads that end while
// their blocks live on, leave every tree whole.
TEST(JsonValue, TreesMadeOnOneThreadAndFreedOnAnother) {
    // Builds a tree whose content depends only on the seed. It holds texts of 0 to 299 bytes and
    // lists of 0 to 39 integers, so blocks of many sizes are taken and freed.
    const auto make = [](int seed) {
        Value doc = Value::object();
        Value items = Value::array();
        for (int i = 0; i < 2000; ++i) {
            Value item = Value::object();
            item.set("id", "A2713BEA-9750-457c-913D-" + std::to_string(1000000000 + seed * 10000 + i));
            item.set("name_longer_than_fourteen", std::string(static_cast<std::size_t>(i % 300), 'x'));
            Value list = Value::array();
            for (int k = 0; k < i % 40; ++k) list.push_back(k);
            item.set("list", std::move(list));
            items.push_back(std::move(item));
        }
        doc.set("items", std::move(items));
        return doc;
    };
    std::vector<std::string> expected;
    // The reference texts are made once on the main thread, before any other thread runs.
    for (int seed = 0; seed < 6; ++seed) expected.push_back(to_text(make(seed)));

    for (int round = 0; round < 3; ++round) {
        // Each round runs in three steps: six threads make the trees, six other threads edit them,
        // and then the main thread frees them.
        std::vector<Value> made(6);
        std::vector<std::thread> makers;
        for (int seed = 0; seed < 6; ++seed) {
            makers.emplace_back([&, seed] { made[static_cast<std::size_t>(seed)] = make(seed); });
        }
        for (std::thread& t : makers) t.join();  // their lists go to the threads that follow
        std::vector<std::thread> changers;
        for (int seed = 0; seed < 6; ++seed) {
            changers.emplace_back([&, seed] {
                Value& items = made[static_cast<std::size_t>(seed)].array_at("items");
                // Every even item first drops its list. It then gets a copy of the same list from
                // fresh, a tree made on this thread and freed when this lambda returns, so the
                // final text must still equal the reference.
                for (std::size_t i = 0; i < items.size(); i += 2) items[i].set("list", Value::array());
                const Value fresh = make(seed);  // made here, its copies kept, itself freed here
                for (std::size_t i = 0; i < items.size(); i += 2) {
                    items[i].set("list", fresh.array_at("items")[i].at("list"));
                }
            });
        }
        for (std::thread& t : changers) t.join();
        // This runs only after every changer has joined, so each tree is read whole.
        for (std::size_t seed = 0; seed < made.size(); ++seed) EXPECT_EQ(to_text(made[seed]), expected[seed]);
        made.clear();  // freed here, on this thread
    }
}

}  // namespace
}  // namespace splicora::json
