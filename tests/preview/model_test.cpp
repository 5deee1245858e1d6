// The timeline model: real drafts and samples give the tracks, times and
// decorations their documents hold; odd documents give what can be shown
// and one line per place that could not.
#include "base/texts.h"
#include "operations/animations.h"
#include "operations/keyframes.h"
#include "operations/transitions.h"
#include "preview/model.h"
#include "json/reader.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <map>

namespace splicora {
namespace {

using json::Value;

// Compared as a whole through the defaulted ==, so one EXPECT_EQ checks every count and the
// duration together.
struct Totals {
    std::size_t tracks, segments, keyframes, transitions, animations, muted, effects;
    std::int64_t duration;
    bool operator==(const Totals&) const = default;
};

// Lets gtest print both sides in full when two Totals differ.
std::ostream& operator<<(std::ostream& os, const Totals& t) {
    return os << "{tracks " << t.tracks << ", segments " << t.segments << ", keyframes " << t.keyframes
              << ", transitions " << t.transitions << ", animations " << t.animations << ", muted " << t.muted
              << ", effects " << t.effects << ", duration " << t.duration << "}";
}

// Combines the model's track count and duration with the per-segment counts that summarise gathers
// over all tracks.
Totals totals(const TimelineModel& model) {
    const TrackSummary s = summarise(model);
    return Totals{model.tracks.size(), s.segments, s.keyframes, s.transitions, s.animations, s.muted, s.effects,
                  model.duration};
}

// Counted from the documents with Python's json module (see PROVENANCE.md
// for the fixtures): tracks, segments, keyframe points, segments with a
// transition, animation entries, segments with volume 0, effect segments.
const std::map<std::string, Totals>& known_totals() {
    // Built once on the first call. Every document name checked below must have an entry here, or
    // the test fails with "no counts for". Durations are in microseconds, as in the 2 s equal to
    // 2000000 used further down.
    static const std::map<std::string, Totals> known = {
        {"cc150-win-multitrack-transitions", {9, 44, 0, 9, 0, 0, 0, 272200000}},
        {"cc210-win-subtitles", {2, 243, 0, 0, 0, 0, 0, 448800000}},
        {"cc220-mac-draft-info", {4, 5, 0, 0, 0, 0, 0, 6966666}},
        {"cc380-win-keyframes-audio", {8, 181, 39, 3, 0, 0, 0, 290633333}},
        {"cc580-win-effect-tracks", {32, 34, 0, 0, 0, 0, 32, 11500000}},
        {"cc580-win-transitions", {1, 7, 0, 6, 0, 0, 0, 26700000}},
        {"cc770-win-timelines-layout", {6, 278, 0, 0, 0, 0, 0, 612733333}},
        {"cc891-win-overlay-clips", {2, 146, 0, 0, 0, 0, 0, 3740100000}},
        {"lv341-win-subtitles-3mb", {2, 1387, 0, 0, 0, 0, 0, 3218300000}},
        {"lv550-win-muted-overlay", {2, 37, 0, 0, 0, 36, 0, 6703966666}},
        {"lv550-win-photo-audio", {2, 2, 0, 0, 1, 0, 0, 10000000}},
        {"lv560-win-audio-tracks", {9, 8, 0, 0, 0, 0, 0, 201666666}},
        {"sample-numbered", {4, 10, 0, 0, 0, 0, 0, 18000000}},
        {"sample-overlay", {4, 7, 0, 1, 2, 0, 1, 20000000}},
        {"sample-subtitles", {3, 10, 0, 0, 0, 0, 0, 30000000}},
        {"sample-timelines", {1, 1, 0, 0, 0, 0, 0, 17000000}},
    };
    return known;
}

// Every track and segment of the document, in order, at the document's times.
void expect_placed_as_in(const Value& doc, const TimelineModel& model, const std::string& where) {
    // The model must mirror the document exactly: the same number of tracks in the same order,
    // each track index equal to its position, a missing flag read as 0 and a missing speed as 1.0.
    const Value& tracks = doc.array_at("tracks");
    ASSERT_EQ(model.tracks.size(), tracks.size()) << where;
    std::int64_t end = 0;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const TimelineTrack& track = model.tracks[t];
        const Value& segments = tracks[t].array_at("segments");
        EXPECT_EQ(track.index, t) << where;
        EXPECT_EQ(track.type, tracks[t].string_at("type")) << where;
        EXPECT_EQ(track.flag, tracks[t].int_or("flag", 0)) << where;
        ASSERT_EQ(track.segments.size(), segments.size()) << where << " track " << t;
        for (std::size_t s = 0; s < segments.size(); ++s) {
            const TimelineSegment& seg = track.segments[s];
            EXPECT_EQ(seg.index, s);
            EXPECT_EQ(seg.start, segments[s].int_at("target_timerange", "start")) << where;
            EXPECT_EQ(seg.duration, segments[s].int_at("target_timerange", "duration")) << where;
            EXPECT_NE(seg.kind, MaterialKind::Unknown) << where << " track " << t << " segment " << s;
            EXPECT_EQ(seg.speed, segments[s].number_or("speed", 1.0)) << where;
            end = std::max(end, seg.end());
        }
    }
    // model.end must be the latest segment end (start plus duration) over all tracks, not the
    // document's declared duration; with no segments it stays 0.
    EXPECT_EQ(model.end, end) << where;
}

// The four samples are always checked. The real fixtures are added only when their folder exists,
// and each one must parse with no problem lines and no left-out places.
TEST(TimelineModel, RealDraftsAndSamplesAgreeWithTheirDocuments) {
    std::vector<std::pair<std::string, std::string>> documents;  // name, document path
    for (const char* sample : {"sample-numbered", "sample-overlay", "sample-subtitles", "sample-timelines"}) {
        documents.emplace_back(sample, join_path(join_path(test::samples_dir(), std::string("projects/") + sample), "draft_content.json"));
    }
    if (const auto fixtures = test::real_fixtures_dir()) {
        for (const std::string& name : test::readable_fixture_names()) {
            documents.emplace_back(name, join_path(join_path(*fixtures, name), "draft_content.json"));
        }
    } else {
        std::cout << "../shared/fixtures/real is absent: only the samples are checked\n";
    }
    for (const auto& [name, path] : documents) {
        SCOPED_TRACE(name);
        const Value doc = test::read_json(path);
        const TimelineModel model = build_timeline_model(doc);
        // problems.front() is evaluated only when the expectation fails, that is, when problems is
        // not empty.
        EXPECT_TRUE(model.problems.empty()) << model.problems.front();
        EXPECT_EQ(model.left_out, 0u);
        expect_placed_as_in(doc, model, name);
        const auto known = known_totals().find(name);
        ASSERT_NE(known, known_totals().end()) << "no counts for " << name;
        EXPECT_EQ(totals(model), known->second);
        // The span is the larger of the declared duration and the segments' end, so a document
        // whose clips run past its duration is still shown whole.
        EXPECT_EQ(model.span(), std::max(model.duration, model.end));
    }
}

TEST(TimelineModel, NamesMaterialsAsTheUserKnowsThem) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    auto model_of = [&](const char* name) {
        return build_timeline_model(test::read_json(join_path(join_path(fixtures, name), "draft_content.json")));
    };
    // Subtitle texts, from the newer JSON content and the older markup.
    EXPECT_EQ(model_of("cc380-win-keyframes-audio").tracks[1].segments.front().kind, MaterialKind::Text);
    // Both subtitle texts come from the text materials: one fixture holds the newer JSON content
    // and the other the older markup, and both yield the bare text.
    EXPECT_EQ(model_of("cc210-win-subtitles").tracks[1].segments.front().name, "[这才是让人羡慕的生活男人]");
    EXPECT_EQ(model_of("lv341-win-subtitles-3mb").tracks[1].segments.front().name, "这个是在1966年");

    const TimelineModel multitrack = model_of("cc150-win-multitrack-transitions");
    const TimelineSegment& first = multitrack.tracks[0].segments.front();
    EXPECT_EQ(first.kind, MaterialKind::Photo);
    EXPECT_EQ(first.name, "B&W");
    // Track 1 of this fixture is not the main track, and its flag is carried over from the
    // document as 2.
    EXPECT_FALSE(multitrack.tracks[1].main);
    EXPECT_EQ(multitrack.tracks[1].flag, 2);
    const TimelineSegment& music = multitrack.tracks[7].segments.front();
    EXPECT_EQ(music.kind, MaterialKind::Audio);
    EXPECT_FALSE(music.name.empty());

    // Transitions by name, into the next clip: never on the last one.
    const TimelineModel transitions = model_of("cc580-win-transitions");
    const auto& clips = transitions.tracks[0].segments;
    // Writing i + 1 < size leaves out the last clip and cannot wrap around on an empty list.
    for (std::size_t i = 0; i + 1 < clips.size(); ++i) {
        ASSERT_TRUE(clips[i].transition) << i;
        EXPECT_FALSE(clips[i].transition->name.empty());
        EXPECT_GT(clips[i].transition->duration, 0);
    }
    EXPECT_FALSE(clips.back().transition);

    // Effect tracks: one effect segment each, named after the effect.
    const TimelineModel effects = model_of("cc580-win-effect-tracks");
    // Starts at 1, so track 0 of this fixture is not checked as an effect track.
    for (std::size_t t = 1; t < effects.tracks.size(); ++t) {
        EXPECT_EQ(effects.tracks[t].type, "effect");
        for (const TimelineSegment& s : effects.tracks[t].segments) {
            EXPECT_EQ(s.kind, MaterialKind::Effect);
            EXPECT_FALSE(s.name.empty());
        }
    }

    // Keyframes: 39 points on the text segments, each time once per segment.
    const TimelineModel keyframed = model_of("cc380-win-keyframes-audio");
    // Counts segments with any keyframe points. keyframes holds each distinct time once, in order,
    // so it can be shorter than keyframe_points: scale x and scale y at one time give two points
    // but one time.
    std::size_t marked = 0;
    for (const TimelineTrack& t : keyframed.tracks) {
        for (const TimelineSegment& s : t.segments) {
            if (s.keyframe_points == 0) continue;
            ++marked;
            EXPECT_TRUE(std::is_sorted(s.keyframes.begin(), s.keyframes.end()));
            EXPECT_EQ(std::adjacent_find(s.keyframes.begin(), s.keyframes.end()), s.keyframes.end());
            EXPECT_LE(s.keyframes.size(), s.keyframe_points);
        }
    }
    EXPECT_EQ(marked, 6u);
}

// What the operations add shows in the model: a transition between every
// two clips of a video track, keyframes where the motion puts them, and the
// animation with its kind and length.
TEST(TimelineModel, ShowsWhatTheOperationsAdd) {
    // Applies three operations in turn to the sample, each of which must succeed, and then checks
    // that the model shows all of them.
    Value doc = test::read_json(join_path(test::samples_dir(), "projects/sample-subtitles/draft_content.json"));
    test::LogLines log;

    operations::TransitionOptions transitions;
    transitions.records.push_back(json::parse(
        R"({"name": "Hòa tan <mờ> & \"nhanh\"", "effect_id": "1", "resource_id": "2", "path": "p"})"));
    // 0.5 s becomes 500000 in the model's microseconds.
    transitions.duration_s = 0.5;
    ASSERT_TRUE(operations::add_transitions(doc, transitions, log.func()));

    operations::KeyframeOptions keyframes;
    // A zoom from 100% to 150% over 2 s, which puts its keyframes at offsets 0 and 2000000.
    keyframes.options["zoom_in"] = {{"Start(%)", 100.0}, {"End(%)", 150.0}};
    keyframes.anim_duration = 2.0;
    ASSERT_TRUE(operations::add_keyframes(doc, keyframes, log.func()));

    operations::AnimationOptions animations;
    animations.records.push_back(json::parse(R"({"name": "Mờ dần", "effect_id": "9", "path": "q"})"));
    animations.type = "out";
    // 50% of each clip: with a clip of 5, duration is 5 / 2 = 2 and start is 5 - 2 = 3, so the
    // animation ends exactly at the clip's end.
    animations.percent = 50.0;
    ASSERT_TRUE(operations::add_animations(doc, animations, log.func()));

    const TimelineModel model = build_timeline_model(doc);
    ASSERT_TRUE(model.problems.empty()) << model.problems.front();
    const TimelineTrack& video = model.tracks[0];
    ASSERT_EQ(video.type, "video");
    ASSERT_EQ(video.segments.size(), 3u);
    for (std::size_t i = 0; i < video.segments.size(); ++i) {
        const TimelineSegment& clip = video.segments[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(clip.transition.has_value(), i + 1 < video.segments.size());
        if (clip.transition) {
            EXPECT_EQ(clip.transition->name, "Hòa tan <mờ> & \"nhanh\"");
            EXPECT_EQ(clip.transition->duration, 500000);
        }
        // Two points per curve (scale x and y) at 0 and 2 s: two marks.
        EXPECT_EQ(clip.keyframes, (std::vector<std::int64_t>{0, 2000000}));
        EXPECT_EQ(clip.keyframe_points, 4u);
        ASSERT_EQ(clip.animations.size(), 1u);
        EXPECT_EQ(clip.animations[0].kind, AnimationKind::Out);
        EXPECT_EQ(clip.animations[0].name, "Mờ dần");
        EXPECT_EQ(clip.animations[0].duration, clip.duration / 2);
        EXPECT_EQ(clip.animations[0].start, clip.duration - clip.duration / 2);
    }
    const TrackSummary sum = summarise(video);
    EXPECT_EQ(sum.transitions, 2u);
    // 12 points are 3 clips times 4 points; 2 transitions are 3 clips less the last; 3 animations
    // are one per clip.
    EXPECT_EQ(sum.keyframes, 12u);
    EXPECT_EQ(sum.animations, 3u);
}

// A document with odd members: what can be placed is drawn, and each place
// that cannot gets one line naming it.
struct OddCase {
    // drawn counts segments in the model, left_out the tracks or segments that could not be
    // placed, and problems the exact lines in order.
    const char* name;
    const char* document;
    std::size_t drawn;        // segments in the model
    std::size_t left_out;
    std::vector<std::string> problems;
};

// The case's name in the test's line, not its bytes.
void PrintTo(const OddCase& c, std::ostream* os) { *os << c.name; }

// Runs each OddCase as its own test, named after the case by the instantiation's last argument.
class OddDocuments : public ::testing::TestWithParam<OddCase> {};

// Decorations that cannot be read add a problem line but do not count as left out; only places
// that are not drawn raise left_out.
TEST_P(OddDocuments, ShowWhatTheyCanAndNameThePlaceOfTheRest) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    const OddCase& c = GetParam();
    const TimelineModel model = build_timeline_model(json::parse(c.document));
    EXPECT_EQ(model.segment_count(), c.drawn);
    EXPECT_EQ(model.left_out, c.left_out);
    EXPECT_EQ(model.problems, c.problems);
    // Each case has fewer problems than the kept-line cap, so the count equals the number of
    // lines.
    EXPECT_EQ(model.problem_count, c.problems.size());
}

// Spliced in as an adjacent string literal, it gives material "V", so segments that refer to it
// get a name and add no problem.
#define MATERIALS R"("materials": {"videos": [{"id": "V", "material_name": "a.mp4"}]})"

// In "tracks_and_segments_of_the_wrong_kind", left_out is 3: track 7, the track whose segments are
// null, and the segment "x". A bad duration only adds a line. In the time cases,
// 9223372036854775000 + 9000 passes the int64 maximum of 9223372036854775807. An empty object
// gives no tracks and no problems.
INSTANTIATE_TEST_SUITE_P(
    TimelineModel, OddDocuments,
    ::testing::Values(
        OddCase{"missing_target_timerange",
                R"({"tracks": [{"type": "video", "segments": [
                    {"material_id": "V", "target_timerange": {"start": 0, "duration": 5}},
                    {"material_id": "V"},
                    {"material_id": "V", "target_timerange": {"start": 5, "duration": 5}}]}], )" MATERIALS "}",
                2, 1, {"tracks[0].segments[1]: member 'target_timerange' missing; not drawn"}},
        OddCase{"null_source_timerange_is_not_needed",
                R"({"tracks": [{"type": "video", "segments": [{"material_id": "V", "source_timerange": null,
                    "target_timerange": {"start": 0, "duration": 5}}]}], )" MATERIALS "}",
                1, 0, {}},
        OddCase{"unknown_material",
                R"({"tracks": [{"type": "video", "segments": [{"material_id": "GONE",
                    "target_timerange": {"start": 0, "duration": 5}}]}], )" MATERIALS "}",
                1, 0, {"tracks[0].segments[0]: its media 'GONE' is missing from the project; drawn without a name"}},
        OddCase{"times_that_are_not_whole_numbers",
                R"({"tracks": [{"type": "text", "segments": [
                    {"target_timerange": {"start": 1.5, "duration": 5}},
                    {"target_timerange": {"start": 0, "duration": -5}},
                    {"target_timerange": {"start": 9223372036854775000, "duration": 9000}},
                    {"target_timerange": null}]}]})",
                0, 4,
                {"tracks[0].segments[0]: member 'target_timerange.start' is a real, expected an integer; not drawn",
                 "tracks[0].segments[1]: target_timerange holds a negative time; not drawn",
                 "tracks[0].segments[2]: time values out of range (9223372036854775000 + 9000); not drawn",
                 "tracks[0].segments[3]: member 'target_timerange' is null, expected an object; not drawn"}},
        OddCase{"tracks_and_segments_of_the_wrong_kind",
                R"({"duration": "long", "tracks": [7, {"type": "audio", "segments": null},
                    {"type": "video", "segments": ["x", {"target_timerange": {"start": 0, "duration": 1}}]}]})",
                1, 3,
                {"member 'duration' is text, expected a whole number; the segments' end is used",
                 "tracks[0]: is an integer, expected an object; not drawn",
                 "tracks[1]: member 'segments' is null, expected an array; its segments are not drawn",
                 "tracks[2].segments[0]: is text, expected an object; not drawn"}},
        OddCase{"decorations_that_cannot_be_read",
                R"({"tracks": [{"type": "video", "segments": [{"material_id": "V", "speed": "fast",
                    "extra_material_refs": "T", "common_keyframes": [{"keyframe_list": [{"time_offset": 0}]},
                    {"property_type": "KFTypeScaleX"}], "target_timerange": {"start": 0, "duration": 5}}]}], )" MATERIALS "}",
                1, 0,
                {"tracks[0].segments[0]: member 'speed' is text, expected a number; its speed not shown",
                 "tracks[0].segments[0].common_keyframes[1]: member 'keyframe_list' missing; its keyframes not shown",
                 "tracks[0].segments[0]: member 'extra_material_refs' is text, expected an array; its transition, "
                 "animations and effects not shown"}},
        OddCase{"no_materials", R"({"materials": null, "tracks": [{"type": "video", "segments": [
                    {"target_timerange": {"start": 0, "duration": 5}}]}]})",
                1, 0, {"member 'materials' is null, expected an object; segments are drawn without names"}},
        OddCase{"tracks_of_the_wrong_kind", R"({"tracks": {"type": "video"}})", 0, 1,
                {"member 'tracks' is an object, expected an array; nothing drawn"}},
        OddCase{"not_an_object", R"([1, 2])", 0, 1, {"the document is an array, expected an object; nothing drawn"}},
        OddCase{"empty", R"({})", 0, 0, {}}),
    [](const ::testing::TestParamInfo<OddCase>& info) { return std::string(info.param.name); });

// Fifty segments lack target_timerange, so each is both a problem and left out. The lines are kept
// from the first in order, so the last kept line naming segments[19] means twenty lines are kept
// while the count still reaches 50.
TEST(TimelineModel, KeepsTheFirstProblemLinesAndCountsAll) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    std::string doc = R"({"tracks": [{"type": "video", "segments": [)";
    for (int i = 0; i < 50; ++i) doc += std::string(i ? "," : "") + R"({"id": "no times"})";
    doc += "]}]}";
    const TimelineModel model = build_timeline_model(json::parse(doc));
    EXPECT_EQ(model.problem_count, 50u);
    EXPECT_EQ(model.left_out, 50u);
    ASSERT_EQ(model.problems.size(), TimelineModel::kMaxProblemLines);
    EXPECT_EQ(model.problems.back(), "tracks[0].segments[19]: member 'target_timerange' missing; not drawn");
}

// The content is a JSON string held inside JSON. Its text member is decoded: the line break is
// shown as a space, the escaped quotes stay as quotes, and the escaped pair becomes one emoji.
TEST(TimelineModel, TextOfAContentWithEscapes) {
    const TimelineModel model = build_timeline_model(json::parse(R"({
        "materials": {"texts": [{"id": "T", "content": "{\"styles\":[{\"range\":[0,4]}],\"text\":\"Dòng 1\\nDòng \\\"2\\\" \\ud83d\\ude00\"}"}]},
        "tracks": [{"type": "text", "segments": [{"material_id": "T", "target_timerange": {"start": 0, "duration": 1}}]}]})"));
    ASSERT_EQ(model.segment_count(), 1u);
    EXPECT_EQ(model.tracks[0].segments[0].name, "Dòng 1 Dòng \"2\" 😀");
}

// What a subtitle shows, by the kind of its content.
TEST(TimelineModel, TextOfEachKindOfContent) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"text": "A\bB\u0001C\tD"})", "ABC D"},                 // control characters but tabs and breaks go
        {R"({"styles": [{"text": "style"}]})", ""},                   // only the top-level member counts
        {R"({"text": 5})", ""},
        {R"({"text": "Xin chà)", R"({"text": "Xin chà)"},           // cut short: shown as it is
        {R"({"text": "\ud83d"})", R"({"text": "\ud83d"})"},           // half a pair: shown as it is
        {"<font id=\"\"><size=5.0>Cũ</size></font>", "Cũ"},
        {"plain", "plain"},
        {"  ", ""},
    };
    for (const auto& [content, shown] : cases) {
        Value doc = json::parse(R"({"materials": {"texts": [{"id": "T"}]},
            "tracks": [{"type": "text", "segments": [{"material_id": "T", "target_timerange": {"start": 0, "duration": 1}}]}]})");
        // Setting content as a string value lets each case be written without escaping it for the
        // outer document.
        doc.object_at("materials").array_at("texts")[0].set("content", std::string(content));
        const TimelineModel model = build_timeline_model(doc);
        ASSERT_EQ(model.segment_count(), 1u);
        EXPECT_EQ(model.tracks[0].segments[0].name, shown) << content;
    }
}

// The segment under a time: overlaps, gaps and a document order that is not
// the order of time.
TEST(TimelineModel, SegmentAtATime) {
    // Document order is late(0), long(1), short(2), empty(3). The cases show that ends are
    // exclusive (15 and 30 find nothing), that a zero-length segment is never found (17), and that
    // inside long, from 5 to 6, short is the one returned.
    const TimelineModel model = build_timeline_model(json::parse(R"({"tracks": [{"type": "video", "segments": [
        {"id": "late",  "target_timerange": {"start": 20, "duration": 10}},
        {"id": "long",  "target_timerange": {"start": 0,  "duration": 15}},
        {"id": "short", "target_timerange": {"start": 5,  "duration": 2}},
        {"id": "empty", "target_timerange": {"start": 17, "duration": 0}}]}]})"));
    const TimelineTrack& track = model.tracks[0];
    const std::map<std::int64_t, int> expected = {{-1, -1}, {0, 1}, {4, 1}, {5, 2}, {6, 2},  {7, 1},
                                                  {14, 1},  {15, -1}, {17, -1}, {20, 0}, {29, 0}, {30, -1}};
    for (const auto& [time, index] : expected) {
        const TimelineSegment* s = track.segment_at(time);
        EXPECT_EQ(s ? static_cast<int>(s->index) : -1, index) << "at " << time;
    }
    // The track end is 30 from "late", although that segment comes first in the document.
    EXPECT_EQ(track.end, 30);
}

// Each step must keep ticks at least 90 units apart: width × step / span ≥ 90. For 1000000 on
// 1400, a step of 100000 gives 140. For 7000000 on 1400, 500000 gives 100. A zero span gives a
// step of 1000000.
TEST(TimelineModel, Rulers) {
    struct Ruler {
        std::int64_t span;
        double width;
        std::int64_t step;
    };
    // 90 units apart at least on 1,400 units: at most 15 ticks.
    for (const Ruler& r : {Ruler{1000000, 1400, 100000}, Ruler{7000000, 1400, 500000}, Ruler{30000000, 1400, 2000000},
                           Ruler{272200000, 1400, 30000000}, Ruler{3740100000, 1400, 300000000},
                           Ruler{10800000000, 1400, 900000000}, Ruler{10800000000, 300, 3600000000},
                           Ruler{0, 1400, 1000000}}) {
        EXPECT_EQ(ruler_step(r.span, r.width, 90), r.step) << r.span << " on " << r.width;
        if (r.span > 0) {
            EXPECT_GE(r.width * static_cast<double>(r.step) / static_cast<double>(r.span), 90);
        }
    }
    // A span far beyond a day still gets a step longer than a day, 86400000000 microseconds.
    EXPECT_GT(ruler_step(1000000000000000, 100, 90), 86400000000);  // far beyond a day: whole days
    // The labels show how the step chooses the format: m:ss.f when the step is under a second,
    // m:ss for whole seconds, and h:mm:ss once the time reaches an hour.
    EXPECT_EQ(ruler_label(1500000, 500000), "0:01.5");
    EXPECT_EQ(ruler_label(90000000, 30000000), "1:30");
    EXPECT_EQ(ruler_label(3600000000, 900000000), "1:00:00");
}

}  // namespace
}  // namespace splicora
