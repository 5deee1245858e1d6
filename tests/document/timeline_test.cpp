/*
 * Exercises the timeline helpers that read and change a draft held as a json::Value. It covers id
 * creation, reading tracks and segments, and the walks that set json::Place while they visit. It
 * also covers the DocumentError messages, which carry that place, and the helpers that add or
 * refuse the materials and tracks members or reset a segment. Each test parses a small JSON text,
 * calls one helper and compares the return value, the thrown message or the written-out text.
 * Several tests then check that json::Place::current() is empty again, after a normal end and
 * after a throw.
 */
#include "base/texts.h"
#include "document/timeline.h"
#include "json/error.h"
#include "json/place.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/draft_builder.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <utility>

namespace splicora {
namespace {

using json::parse;

// Checks the id's shape: length 36, hyphens at 8, 13, 18 and 23, and upper-case hex digits
// elsewhere. It also wants the version digit '4' at index 14 and one of 8, 9, A or B at index 19.
// The 2000 ids must all differ, or the set ends up smaller.
TEST(Timeline, CreateIdIsAnUpperCaseVersion4Uuid) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = timeline::create_id();
        ASSERT_EQ(id.size(), 36u);
        for (std::size_t k = 0; k < id.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                ASSERT_EQ(id[k], '-') << id;
            } else {
                // The cast to unsigned char keeps isdigit defined for any char value; lower-case
                // hex digits fail this check.
                ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(id[k])) || (id[k] >= 'A' && id[k] <= 'F')) << id;
            }
        }
        ASSERT_EQ(id[14], '4') << id;
        ASSERT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000u);
}

// A video track counts as main when "flag" is absent or 0; flag 1, flag null, an audio track and a
// track with no "type" do not. A missing "tracks" or "segments" reads as empty, but "tracks": null
// throws.
TEST(Timeline, MainTracksAndAbsentMembers) {
    const json::Value doc = parse(R"({"tracks":[{"type":"video"},{"type":"video","flag":0},{"type":"video","flag":1},
        {"type":"video","flag":null},{"type":"audio"},{"flag":0}]})");
    const auto all = timeline::tracks(doc);
    std::vector<bool> main;
    for (const json::Value& t : all) main.push_back(timeline::is_main_video(t));
    EXPECT_EQ(main, (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_TRUE(timeline::tracks(parse("{}")).empty());
    EXPECT_TRUE(timeline::segments(all[0]).empty());
    EXPECT_THROW(timeline::tracks(parse(R"({"tracks":null})")), json::DocumentError);
    // 2.01 is held in binary as slightly less than 2.01, so times one million it falls just under
    // 2010000, and the expected 2009999 shows the fraction is cut off rather than rounded.
    EXPECT_EQ(timeline::seconds_to_micros(2.01), 2009999);
    EXPECT_EQ(timeline::seconds_to_micros(-1.5), -1500000);
}

// The walk names each place while it visits there, and only then; its
// variants stop where asked, find a track without naming it, and come back
// to a track found before.
TEST(Walk, NamesThePlaceWhileItVisits) {
    // Track 0 is video with clips A and B, 1 is audio with C, 2 is video with flag 1 and no
    // segments, and 3 is text with D.
    const json::Value doc = parse(R"({"tracks":[{"type":"video","segments":[{"id":"A"},{"id":"B"}]},
        {"type":"audio","segments":[{"id":"C"}]},{"type":"video","flag":1},{"type":"text","segments":[{"id":"D"}]}]})");
    std::vector<std::string> seen;
    // Only tracks that is_video keeps are walked. Track 2 passes but has no segments and adds
    // nothing, so only A and B are seen, each with the place "tracks[t].segments[s]".
    timeline::for_each_segment(doc, timeline::is_video, [&](const json::Value& segment, std::size_t t, std::size_t s) {
        seen.push_back(json::Place::current() + " " + std::string(segment.string_at("id")) + " " + std::to_string(t) +
                       "/" + std::to_string(s));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"tracks[0].segments[0] A 0/0", "tracks[0].segments[1] B 0/1"}));
    EXPECT_EQ(json::Place::current(), "");

    std::vector<std::string> visited;
    // The walk stops at the first track for which the callback returns true and returns that
    // index. Here that is 1, so tracks 2 and 3 are never named. With a filter that keeps no track,
    // the result is nullopt even though the callback would return true.
    const std::optional<std::size_t> stop =
        timeline::for_each_track_until(doc, timeline::any_track, [&](const json::Value& track, std::size_t) {
            visited.push_back(json::Place::current());
            return timeline::has_type(track, "audio");
        });
    EXPECT_EQ(stop, std::optional<std::size_t>(1));
    EXPECT_EQ(visited, (std::vector<std::string>{"tracks[0]", "tracks[1]"}));
    EXPECT_EQ(timeline::for_each_track_until(doc, timeline::of_type("sticker"), [](const json::Value&, std::size_t) {
                  return true;
              }),
              std::nullopt);

    std::vector<std::string> asked;
    // find_track asks the predicate about each track up to the match, four times for index 3, but
    // names no place while it asks.
    const auto text = timeline::find_track(doc, [&](const json::Value& track) {
        asked.push_back(json::Place::current());
        return timeline::has_type(track, "text");
    });
    EXPECT_EQ(text, std::optional<std::size_t>(3));
    EXPECT_EQ(asked, std::vector<std::string>(4, ""));
    EXPECT_EQ(timeline::find_track(doc, timeline::of_type("sticker")), std::nullopt);

    std::string back;
    // visit_track names "tracks[3]" for a track found before. The SegmentPlace adds "segments[4]"
    // for as long as it lives, even though this track has one clip, and both are gone once the
    // call returns.
    timeline::visit_track(doc, *text, [&](const json::Value& track, std::size_t t) {
        const timeline::SegmentPlace at_fifth(4);
        back = json::Place::current() + " " + std::string(track.string_at("type")) + " " + std::to_string(t);
    });
    EXPECT_EQ(back, "tracks[3].segments[4] text 3");
    EXPECT_EQ(json::Place::current(), "");
}

TEST(Walk, ErrorsNameTheTrackOrClip) {
    // The scope sets the language for this test only.
    const LanguageScope english(Language::English);  // the expectations are the English texts
    struct Case {
        const char* what;
        const char* doc;
        bool lenient;  // kept by has_segment_list instead of any_track
        const char* error;  // nullptr: none, every readable clip visited
    };
    // A message starts with the path of the track or clip being visited, and "member 'tracks'" has
    // no prefix because no track is being visited yet. In the lenient case has_segment_list passes
    // over the non-object track and the object and null segment lists, so only E is visited.
    const Case cases[] = {
        {"a clip's error", R"({"tracks":[{"segments":[{"id":"A"},{}]}]})", false, "tracks[0].segments[1]: member 'id' missing"},
        {"a track that is no object", R"({"tracks":[{"segments":[]},5]})", false, "tracks[1]: track is an integer, expected an object"},
        {"segments of the wrong kind", R"({"tracks":[{"segments":{}}]})", false,
         "tracks[0]: member 'segments' is an object, expected an array"},
        {"tracks of the wrong kind", R"({"tracks":{}})", false, "member 'tracks' is an object, expected an array"},
        {"passed over by the lenient keep", R"({"tracks":[5,{"segments":{}},{"segments":null},{"segments":[{"id":"E"}]}]})", true,
         nullptr},
    };
    for (const Case& c : cases) {
        const json::Value doc = parse(c.doc);
        std::vector<std::string> ids;
        // string_at throws when "id" is missing. Even though the throw comes from inside the
        // callback, the message still carries the clip's place.
        const auto visit = [&](const json::Value& segment, std::size_t, std::size_t) {
            ids.emplace_back(segment.string_at("id"));
        };
        try {
            if (c.lenient) {
                timeline::for_each_segment(doc, timeline::has_segment_list, visit);
            } else {
                timeline::for_each_segment(doc, timeline::any_track, visit);
            }
            // Only the lenient case reaches here, and it must have visited exactly E.
            EXPECT_EQ(c.error, nullptr) << c.what;
            EXPECT_EQ(ids, std::vector<std::string>{"E"}) << c.what;
        } catch (const json::DocumentError& e) {
            ASSERT_NE(c.error, nullptr) << c.what << ": " << e.what();
            EXPECT_STREQ(e.what(), c.error) << c.what;
        }
        EXPECT_EQ(json::Place::current(), "") << c.what;
    }
}

// An array, null or string "materials" is refused by both the const find and ensure_materials, and
// the document must be left as it was. std::as_const picks the const overload of find_materials.
TEST(Timeline, MaterialsOfTheWrongKindAreRefused) {
    for (const char* text : {R"({"materials":[]})", R"({"materials":null})", R"({"materials":"m"})"}) {
        json::Value doc = parse(text);
        const json::Value before = doc;
        EXPECT_THROW(timeline::find_materials(std::as_const(doc)), json::DocumentError) << text;
        EXPECT_THROW(timeline::ensure_materials(doc), json::DocumentError) << text;
        EXPECT_EQ(doc, before) << text;
    }
    json::Value none = parse(R"({"tracks":[]})");
    EXPECT_EQ(timeline::find_materials(none), nullptr);
    timeline::ensure_materials(none);
    timeline::ensure_tracks(none);
    // Comparing written text makes member order count: a missing "materials" is added as an empty
    // object after the existing "tracks", and ensure_tracks leaves an existing list alone.
    EXPECT_EQ(json::to_text(none), json::to_text(parse(R"({"tracks":[],"materials":{}})")));
    json::Value bare = parse("{}");
    timeline::ensure_tracks(bare);
    EXPECT_EQ(json::to_text(bare), json::to_text(parse(R"({"tracks":[]})")));
}

// attach creates "speeds" after the existing "videos" list and appends the material. It also
// appends the material's id to the segment's "extra_material_refs", created at the end of the
// segment.
TEST(Timeline, AttachingAddsTheListAndTheReferencesAtTheEnd) {
    json::Value doc = parse(R"({"materials":{"videos":[]},"seg":{"id":"S"}})");
    json::Value& materials = timeline::ensure_materials(doc);
    json::Value material = json::Value::object();
    material.set("id", "NEW");
    timeline::attach(materials, "speeds", doc.at("seg"), std::move(material));
    EXPECT_EQ(json::to_text(doc), json::to_text(parse(R"({"materials":{"videos":[],"speeds":[{"id":"NEW"}]},"seg":{"id":"S","extra_material_refs":["NEW"]}})")));
}

// A bare segment gains "clip", with scale 1, offset 0, rotation 0 and alpha 1, and then
// "common_keyframes" after its "id". A clip given as an array throws.
TEST(ResetSegment, AddsMissingMembersAtTheEndInOrderAndNeverAddsOptionalOnes) {
    json::Value bare = parse(R"({"id":"X"})");
    timeline::reset_segment(bare);
    EXPECT_EQ(json::to_text(bare),
              json::to_text(parse(R"({"id":"X","clip":{"scale":{"x":1.0,"y":1.0},"transform":{"x":0.0,"y":0.0},"rotation":0.0,"alpha":1.0},"common_keyframes":[]})")));
    json::Value full = test::placed_clip(0, 1000000);
    timeline::reset_segment(full);
    test::expect_reset(full);
    json::Value bad = parse(R"({"clip":[]})");
    EXPECT_THROW(timeline::reset_segment(bad), json::DocumentError);
}

}  // namespace
}  // namespace splicora
