/*
 * Tests the number-ordering operations and the helpers they rest on. extract_number reads a clip's
 * number from its file name, material_name and material_index reach that name through the clip's
 * material id, and FileNumber compares the numbers by value. sort_by_number, fit_video_to_audio,
 * fit_subs_to_audio and fit_video_to_subs then reorder, retime or speed up clips on the main
 * tracks, logging one line per fitted pair plus a summary. When there is nothing to work on they
 * throw CannotDo and leave the document unchanged, while malformed members surface as
 * json::DocumentError naming the member's path.
 */
#include "base/texts.h"
#include "operations/number_order.h"
#include "document/check.h"
#include "document/material_index.h"

#include "support/draft_builder.h"
#include "json/error.h"
#include "json/reader.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace splicora {
namespace {

using json::Value;
using test::clip;
using test::document;
using test::text_clip;
using test::Times;
using test::track;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One second in the timeline's units, as the test comments count time in seconds.
constexpr std::int64_t S = 1000000;

TEST(ExtractNumber, NamesAndTheirNumbers) {
    // The extension is dropped first and the last run of digits left is taken, leading zeros
    // trimmed. So "12.5.mp4" yields 5 and "0000.mp3" yields 0, while "clip.000" loses ".000",
    // keeps no digits and gets the no-number value 999999. Digit runs longer than any machine
    // integer are kept whole as text.
    const std::pair<std::optional<std::string_view>, const char*> cases[] = {
        {"clip007.mp4", "7"},
        {"2024_video_12.mp4", "12"},
        {"scene4.cut9.mp4", "9"},
        {"12.5.mp4", "5"},
        {".mp4", "4"},  // a leading dot starts no extension
        {"..7", "7"},   // only leading dots: nothing dropped
        {"intro.mp4", "999999"},
        {"", "999999"},
        {std::nullopt, "999999"},
        {"clip.000", "999999"},  // the digits are the extension
        {"0000.mp3", "0"},
        {"C:\\Videos\\tập 3\\clip.mp4", "3"},  // the folder's number, when the name has none
        {"v2.0/clip", "0"},                    // a dot in a folder is no extension
        {"bài_٣٤.mp4", "34"},                  // Arabic-Indic digits
        {"ｃｌｉｐ１２.mp4", "12"},            // full-width digits
        {"clip_00000000000000000000000123456789012345678901.mp4", "123456789012345678901"},
        {"clip\xC0\xB7.mp4", "999999"},  // an overlong '7' is no digit
        {"a\xEF\xBC" "5.mp4", "5"},      // a cut-off sequence swallows no digit after it
    };
    for (const auto& [name, digits] : cases) {
        // A null name is printed as "null" in the failure message, since the empty optional cannot
        // be streamed.
        EXPECT_EQ(operations::extract_number(name).digits(), digits) << (name ? *name : "null");
    }
    // A name without a number reports the digits 999999 yet is marked none, unlike a name with a
    // real number.
    EXPECT_TRUE(operations::extract_number("intro.mp4").is_none());
    EXPECT_FALSE(operations::extract_number("1.mp4").is_none());
}

// The list crosses 18446744073709551615, the largest unsigned 64-bit value, so the order must hold
// past any fixed-width integer.
TEST(ExtractNumber, NumbersOfAnyLengthOrderByValue) {
    const char* ascending[] = {"0",
                               "2",
                               "9",
                               "10",
                               "999998",
                               "999999",
                               "1000000",
                               "18446744073709551615",
                               "18446744073709551616",
                               "99999999999999999999999"};
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        // Both operators are checked so that < and > agree for each neighbouring pair.
        EXPECT_LT(operations::FileNumber(ascending[i]), operations::FileNumber(ascending[i + 1])) << ascending[i];
        EXPECT_GT(operations::FileNumber(ascending[i + 1]), operations::FileNumber(ascending[i]));
    }
    // Leading zeros do not change the value, and a default FileNumber equals 999999, so a clip
    // without a number sorts after 999998 and before 1000000.
    EXPECT_EQ(operations::FileNumber("007"), operations::FileNumber("7"));
    EXPECT_EQ(operations::FileNumber(), operations::FileNumber("999999"));
}

// Videos look up material_name first and audios name first, each falling back to the other member.
// A present preferred member wins even when it is empty or null: an empty string is returned as
// is, a null gives nullopt without trying the fallback, and having neither gives an empty string.
TEST(MaterialNames, PreferredMemberByList) {
    struct Case {
        const char* material;
        const char* list;
        std::optional<std::string_view> name;
    };
    const Case cases[] = {
        {R"({"id":"a","material_name":"m.mp4","name":"n.mp4"})", "videos", "m.mp4"},
        {R"({"id":"a","material_name":"m.mp4","name":"n.mp4"})", "audios", "n.mp4"},
        {R"({"id":"a","name":"n.mp4"})", "videos", "n.mp4"},
        {R"({"id":"a","material_name":"m.mp3"})", "audios", "m.mp3"},
        {R"({"id":"a","material_name":"","name":"n.mp4"})", "videos", ""},  // present counts, even empty
        {R"({"id":"a"})", "videos", ""},
        {R"({"id":"a","name":null,"material_name":"m.mp3"})", "audios", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(operations::material_name(json::parse(c.material), c.list), c.name) << c.material;
    // A member that is neither a string nor null is a document error, not a missing name.
    EXPECT_THROW(operations::material_name(json::parse(R"({"material_name":12})"), "videos"), json::DocumentError);
}

// material_index maps each id in a material list ("videos" unless another list is named) to its
// first entry. A missing list or missing materials give an empty index.
TEST(MaterialNames, IndexByIdFirstEntryWins) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    const Value doc = json::parse(
        R"({"materials":{"videos":[{"id":"a","material_name":"1.mp4"},{"id":"b"},{"id":"a","material_name":"2.mp4"}]}})");
    const MaterialIndex videos = operations::material_index(doc);
    ASSERT_EQ(videos.size(), 2u);
    ASSERT_NE(videos.entry("a"), nullptr);
    EXPECT_EQ(videos.entry("a")->string_at("material_name"), "1.mp4");
    EXPECT_EQ(videos.entry("c"), nullptr);
    EXPECT_TRUE(operations::material_index(doc, "audios").empty());
    EXPECT_TRUE(operations::material_index(json::parse(R"({"tracks":[]})")).empty());
    // A materials member that is not an object is refused rather than read as empty.
    EXPECT_THROW(operations::material_index(json::parse(R"({"materials":[]})")), json::DocumentError);
    try {
        operations::material_index(json::parse(R"({"materials":{"videos":[{"id":"a"},{"name":"x"}]}})"));
        ADD_FAILURE() << "an entry without id was taken";
    } catch (const json::DocumentError& e) {
        // The path names the list and the entry's index, so the second entry appears as [1].
        EXPECT_STREQ(e.what(), "materials.videos[1]: member 'id' missing");
    }
}

// A numbered project: videos and audios named by the caller, one material each.
struct Numbered {
    Value doc;
    // Leaves the project with empty audios, speeds and videos lists, so that name() and the speed
    // fitting can append to them.
    explicit Numbered(std::vector<Value> tracks) : doc(document(std::move(tracks))) {
        Value& m = doc.object_at("materials");
        m.set("audios", Value::array());
        m.set("speeds", Value::array());
        m.set("videos", Value::array());
    }
    // A video clip of material "M-<id>" (named by name()).
    static Value video(const std::string& id, std::int64_t start, std::int64_t length, std::int64_t source_length) {
        // Each clip's material id is "M-" plus the clip id, which name() must repeat. The source
        // duration is set apart from the placed length, so a test can give a clip more or less
        // source than screen time.
        Value v = clip(id, start, length, 0, "M-" + id);
        v.object_at("source_timerange").set("duration", source_length);
        v.set("extra_material_refs", Value::array());
        return v;
    }
    // Stores the file name under the member each list prefers in material_name: name for audios,
    // material_name for videos.
    void name(const std::string& id, const std::string& file, bool audio) {
        Value m = Value::object();
        m.set("id", "M-" + id);
        m.set(audio ? "name" : "material_name", file);
        doc.object_at("materials").array_at(audio ? "audios" : "videos").push_back(std::move(m));
    }
};

// The clip ids of a track in list order, for checking the order an operation leaves.
std::vector<std::string> ids(const Value& track) {
    std::vector<std::string> out;
    for (const Value& s : track.array_at("segments").items()) out.emplace_back(s.string_at("id"));
    return out;
}

TEST(ArrangeByNumber, OrdersVideoAndGathersAudio) {
    Numbered p(
        {track("video", {Numbered::video("a", 0, 4 * S, 4 * S), Numbered::video("b", 4 * S, 2 * S, 2 * S),
                         Numbered::video("c", 6 * S, 3 * S, 3 * S), Numbered::video("d", 9 * S, S, S),
                         Numbered::video("e", 20 * S, 5 * S, 5 * S)}),
         track("video", {Numbered::video("o", 0, S, S)}, 2),
         track("audio", {clip("x", 0, 2 * S, 0, "M-x"), clip("y", 2 * S, S, 0, "M-y")}),
         track("audio", {clip("z", 9 * S, 3 * S, 0, "M-z")}, 1), track("text", {text_clip("t", 0, S)})});
    p.name("a", "10.mp4", false);
    p.name("b", "intro.mp4", false);
    p.name("c", "clip_2.mp4", false);
    p.name("d", "1.mp4", false);
    p.name("e", "3.mp4", false);
    p.name("o", "0.mp4", false);
    p.name("x", "03.mp3", true);
    p.name("y", "bgm.mp3", true);
    p.name("z", "1.mp3", true);
    p.doc.array_at("tracks")[0].array_at("segments")[4].set("material_id", "M-c");  // a second "2"
    const Value before = p.doc;
    test::LogLines log;

    // The numbers read are a 10, b none, c 2, d 1 and e 2 (re-pointed at c's material), so the
    // video order is d, c, e, a, b, with c and e keeping their listed order. Packed from 0, the
    // lengths 1, 3, 5, 4 and 2 s end at 15 s.
    ASSERT_TRUE(operations::sort_by_number(p.doc, log.func()));

    EXPECT_THAT(log.lines, ElementsAre("   -> Đã sắp xếp Video và Audio thẳng hàng."));
    const auto& tracks = p.doc.array_at("tracks");
    EXPECT_EQ(ids(tracks[0]), (std::vector<std::string>{"d", "c", "e", "a", "b"}));  // 1, 2, 2, 10, intro
    EXPECT_EQ(test::target_times(tracks[0]),
              (Times{{0, S}, {S, 3 * S}, {4 * S, 5 * S}, {9 * S, 4 * S}, {13 * S, 2 * S}}));
    EXPECT_EQ(ids(tracks[2]), (std::vector<std::string>{"z", "x", "y"}));  // 1, 3, bgm
    EXPECT_EQ(test::target_times(tracks[2]), (Times{{0, 3 * S}, {3 * S, 2 * S}, {5 * S, S}}));
    // Clip z (1) on the second main audio track joins x (3) and y (none) on the first, so this
    // track is left empty.
    EXPECT_TRUE(tracks[3].array_at("segments").empty());
    EXPECT_EQ(tracks[1], before.array_at("tracks")[1]);  // overlays stay
    EXPECT_EQ(tracks[4], before.array_at("tracks")[4]);
    EXPECT_EQ(p.doc.at("materials"), before.at("materials"));
    EXPECT_EQ(p.doc.int_at("duration"), 15 * S);  // raised to the packed video's end

    // Nothing numbered (no clip at all, or none with a number): the project
    // cannot be sorted and stays as it was.
    Numbered unnumbered({track("video", {Numbered::video("a", 0, S, S)}), track("audio", {clip("x", 0, S, 0, "M-x")})});
    unnumbered.name("a", "intro.mp4", false);
    unnumbered.name("x", "bgm.mp3", true);
    for (Value nothing : {document({track("text", {text_clip("t", 0, S)})}), unnumbered.doc}) {
        const Value was = nothing;
        test::LogLines quiet;
        try {
            operations::sort_by_number(nothing, quiet.func());
            ADD_FAILURE() << "no skip";
        } catch (const CannotDo& e) {
            // The skip line travels in the exception and is not logged, so the log stays empty.
            EXPECT_EQ(e.line(), "   ⚠️ Không có video hay âm thanh nào mang số trong tên tệp.");
        }
        EXPECT_TRUE(quiet.lines.empty());
        EXPECT_EQ(nothing, was);
    }
}

// A material id given twice names its first entry, as the check reads it
// (it reports the second as the repeat): the clip's number comes from that
// entry, and a fitted speed goes to that entry.
TEST(NumberOrder, RepeatedMaterialIdsNameTheirFirstEntry) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    Numbered p({track("video", {Numbered::video("a", 0, 6 * S, 6 * S), Numbered::video("b", 6 * S, 6 * S, 6 * S)})});
    p.name("a", "3.mp4", false);
    p.name("b", "2.mp4", false);
    p.name("a", "1.mp4", false);  // the repeat: clip a would sort first by it
    std::vector<std::string> repeats;
    // check_document reports only the later entry, index 2, as the repeat, while the index keeps
    // the first.
    for (const DocumentProblem& problem : check_document(p.doc)) {
        if (problem.kind == DocumentProblem::Kind::DuplicateId) repeats.push_back(problem.line());
    }
    EXPECT_EQ(repeats, std::vector<std::string>{"materials.videos[2]: id used more than once"});
    test::LogLines log;
    ASSERT_TRUE(operations::sort_by_number(p.doc, log.func()));
    // Clip a sorts by the first entry's 3.mp4, after b's 2, and not by the repeat's 1.mp4.
    EXPECT_EQ(ids(p.doc.array_at("tracks")[0]), (std::vector<std::string>{"b", "a"}));  // 2, 3

    Value subs = document({track("video", {Numbered::video("v", 0, 6 * S, 6 * S)}),
                           track("text", {text_clip("t", 0, 2 * S)})});
    // Two speed materials share the id SPD. Fitting the 6 s source to the 2 s subtitle writes 6 /
    // 2 = 3.0 into the first one only.
    subs.object_at("materials").set("speeds", json::parse(R"([{"id":"SPD","speed":1.0},{"id":"SPD","speed":1.0}])"));
    subs.array_at("tracks")[0].array_at("segments")[0].array_at("extra_material_refs").push_back("SPD");
    ASSERT_TRUE(operations::fit_video_to_subs(subs, log.func()));
    const Value& speeds = subs.object_at("materials").array_at("speeds");
    ASSERT_EQ(speeds.size(), 2u);  // found, none added
    EXPECT_DOUBLE_EQ(speeds[0].number_at("speed"), 3.0);
    EXPECT_DOUBLE_EQ(speeds[1].number_at("speed"), 1.0);
}

TEST(FitVideoToAudio, ClipsTakeTheirAudioLengthAndSpeed) {
    // Videos 3 (10 s of source), 5 (no audio), 3 again; audio intro, 3 (5 s), 7.
    Numbered p(
        {track("video", {Numbered::video("v3", 0, 10 * S, 10 * S), Numbered::video("v5", 10 * S, 4 * S, 4 * S),
                         Numbered::video("w3", 14 * S, 6 * S, 3 * S)}),
         track("audio", {clip("intro", 0, 2 * S, 0, "M-intro"), clip("a3", 2 * S, 5 * S, 0, "M-a3")}),
         track("audio", {clip("a7", 0, S, 0, "M-a7")}, 1)});
    p.name("v3", "3.mp4", false);
    p.name("v5", "5.mp4", false);
    p.name("w3", "clip3.mov", false);
    p.name("intro", "intro.mp3", true);
    p.name("a3", "3.mp3", true);
    p.name("a7", "7.mp3", true);
    // The third clip already has a speed material: it is updated, not added.
    Value speed = json::parse(R"({"curve_speed":null,"id":"SPD","mode":0,"speed":1.0,"type":"speed"})");
    p.doc.object_at("materials").array_at("speeds").push_back(speed);
    p.doc.array_at("tracks")[0].array_at("segments")[2].array_at("extra_material_refs").push_back("OTHER");
    p.doc.array_at("tracks")[0].array_at("segments")[2].array_at("extra_material_refs").push_back("SPD");
    test::LogLines log;

    // Each video is paired with the audio of the same number, and its speed is its source length
    // over that audio's length: v3 gives 10 s / 5 s = 2.00x and w3 gives 3 s / 5 s = 0.60x. v5 has
    // no audio of its number and keeps its 4 s.
    ASSERT_TRUE(operations::fit_video_to_audio(p.doc, log.func()));

    EXPECT_THAT(log.lines,
                ElementsAre("      + Video [3] theo MP3 [3] -> 2.00x", "      + Video [3] theo MP3 [3] -> 0.60x",
                            "   -> Đã chuẩn hóa Video theo MP3 cho 2 cặp."));
    const auto& tracks = p.doc.array_at("tracks");
    // Each paired video takes its audio's 5 s, and the clips are packed: v3 at 0 to 5 s, v5 at 5
    // to 9 s, w3 at 9 to 14 s.
    EXPECT_EQ(test::target_times(tracks[0]), (Times{{0, 5 * S}, {5 * S, 4 * S}, {9 * S, 5 * S}}));
    // The audio 3 once, under the first video 3; the leftovers in gathering order after the last video.
    EXPECT_EQ(ids(tracks[1]), (std::vector<std::string>{"a3", "intro", "a7"}));
    // The last video ends at 14 s, so intro (2 s) starts there and a7 (1 s) follows at 16 s.
    EXPECT_EQ(test::target_times(tracks[1]), (Times{{0, 5 * S}, {14 * S, 2 * S}, {16 * S, S}}));
    EXPECT_TRUE(tracks[2].array_at("segments").empty());

    const Value& speeds = p.doc.object_at("materials").array_at("speeds");
    ASSERT_EQ(speeds.size(), 2u);
    // The existing SPD material of w3 takes 0.6. v3 had no speed material, so a new one is
    // appended.
    EXPECT_DOUBLE_EQ(speeds[0].number_at("speed"), 0.6);
    Value made = speeds[1];
    const std::string made_id(made.string_at("id"));
    // The new material gets a generated 36-character id, so only its length is checked before the
    // id is replaced for the comparison.
    EXPECT_EQ(made_id.size(), 36u);
    made.set("id", "X");
    EXPECT_EQ(made, json::parse(R"({"curve_speed":null,"id":"X","mode":0,"speed":2.0,"type":"speed"})"));
    // The new id is the only reference on v3, while w3 keeps both OTHER and SPD.
    EXPECT_THAT(tracks[0].array_at("segments")[0].array_at("extra_material_refs").items(), ElementsAre(Value(made_id)));
    EXPECT_EQ(tracks[0].array_at("segments")[2].array_at("extra_material_refs").size(), 2u);
    // The segments' own speed member is not the speed material.
    EXPECT_DOUBLE_EQ(tracks[0].array_at("segments")[0].number_at("speed"), 1.0);

    // Run again: the speed materials are reused, none is added.
    test::LogLines again;
    ASSERT_TRUE(operations::fit_video_to_audio(p.doc, again.func()));
    EXPECT_EQ(p.doc.object_at("materials").array_at("speeds").size(), 2u);
    // The lines repeat because the speed comes from the unchanged source length: v3 still has 10 s
    // of source over 5 s of audio.
    EXPECT_EQ(again.lines, log.lines);
}

TEST(FitVideoToAudio, ZeroLengthAudioAndMissingMembers) {
    Numbered p(
        {track("video", {Numbered::video("v1", 0, 4 * S, 4 * S)}), track("audio", {clip("a1", 0, 0, 0, "M-a1")})});
    p.name("v1", "1.mp4", false);
    p.name("a1", "1.mp3", true);
    p.doc.erase("materials");
    // Without the materials the names are gone: no pair, and nothing to fit
    // to. The project is skipped as it was (no speed list added).
    const Value unnamed = p.doc;
    test::LogLines log;
    try {
        operations::fit_video_to_audio(p.doc, log.func());
        ADD_FAILURE() << "no skip";
    } catch (const CannotDo& e) {
        EXPECT_EQ(e.line(), "   ⚠️ Không có video nào cùng số với một đoạn âm thanh.");
    }
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(p.doc, unnamed);

    Numbered zero(
        {track("video", {Numbered::video("v1", 0, 4 * S, 4 * S)}), track("audio", {clip("a1", 0, 0, 0, "M-a1")})});
    zero.name("v1", "1.mp4", false);
    zero.name("a1", "1.mp3", true);
    test::LogLines zero_log;
    // A zero-length audio gives no ratio: the speed is logged as 1.00x and the video takes the
    // audio's length of 0.
    ASSERT_TRUE(operations::fit_video_to_audio(zero.doc, zero_log.func()));
    EXPECT_EQ(zero_log.lines.front(), "      + Video [1] theo MP3 [1] -> 1.00x");
    EXPECT_EQ(zero.doc.array_at("tracks")[0].array_at("segments")[0].int_at("target_timerange", "duration"), 0);

    struct Broken {
        const char* name;
        void (*spoil)(Value&);
        const char* message_part;
    };
    // Each case spoils one otherwise valid project so that a single malformed member is reported,
    // and matches a part of the message that holds its path.
    const Broken cases[] = {
        {"speed material without id",
         [](Value& d) { d.object_at("materials").array_at("speeds").push_back(json::parse(R"({"speed":1.0})")); },
         "materials.speeds[0]: thiếu mục 'id'"},
        {"materials that is a list", [](Value& d) { d.set("materials", Value::array()); },
         "mục 'materials' là một danh sách, cần một đối tượng"},
        {"video without source range",
         [](Value& d) { d.array_at("tracks")[0].array_at("segments")[0].erase("source_timerange"); },
         "tracks[0].segments[0]: thiếu mục 'source_timerange'"},
    };
    for (const Broken& c : cases) {
        Numbered b({track("video", {Numbered::video("v1", 0, 4 * S, 4 * S)}),
                    track("audio", {clip("a1", 0, S, 0, "M-a1")})});
        b.name("v1", "1.mp4", false);
        b.name("a1", "1.mp3", true);
        c.spoil(b.doc);
        test::LogLines l;
        try {
            operations::fit_video_to_audio(b.doc, l.func());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const json::DocumentError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message_part)) << c.name;
        }
    }
    // A project whose only track is an empty text track is skipped without logging.
    Value empty = document({track("text", {})});
    test::LogLines quiet;
    EXPECT_THROW(operations::fit_video_to_audio(empty, quiet.func()), CannotDo);
    EXPECT_TRUE(quiet.lines.empty());
}

// Builds clips with the ids prefix1, prefix2 and so on at the given starts and lengths, as
// subtitles when text is set.
std::vector<Value> spans(const std::string& prefix, const Times& times, bool text) {
    std::vector<Value> out;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const std::string id = prefix + std::to_string(i + 1);
        out.push_back(text ? text_clip(id, times[i].first, times[i].second)
                           : clip(id, times[i].first, times[i].second));
    }
    return out;
}

TEST(AlignSubtitlesToAudio, SubtitlesTakeTheAudioTimesInStartOrder) {
    // Audio over two tracks, out of order; subtitles out of order.
    const Times audio1{{10 * S, 4 * S}, {0, 3 * S}};
    // Taken together and in start order, the audio times are 0 to 3 s, 5 to 7 s and 10 to 14 s.
    const Times audio2{{5 * S, 2 * S}};
    struct Case {
        Times subs;
        Times expected;  // sorted subtitles afterwards
        std::string line;
    };
    const Case cases[] = {
        {{{9 * S, S}, {S, S}}, {{0, 3 * S}, {5 * S, 2 * S}}, "   -> Đã chuẩn hóa 2 đoạn Sub khớp y hệt MP3."},
        {{{9 * S, S}, {S, S}, {30 * S, S}, {20 * S, 2 * S}, {40 * S, S}},
         {{0, 3 * S}, {5 * S, 2 * S}, {10 * S, 4 * S}, {30 * S, S}, {40 * S, S}},
         "   -> Đã chuẩn hóa 3 đoạn Sub khớp y hệt MP3."},
        // A subtitle beyond the audio's count keeps its time: the fitted
        // one before it ends where it begins.
        {{{S, S}, {6 * S, 2 * S}, {12 * S, S}, {13 * S, S}},
         {{0, 3 * S}, {5 * S, 2 * S}, {10 * S, 3 * S}, {13 * S, S}},
         "   -> Đã chuẩn hóa 3 đoạn Sub khớp y hệt MP3."},
    };
    for (const Case& c : cases) {
        Value doc = document({track("audio", spans("A", audio1, false)), track("text", spans("T", c.subs, true)),
                              track("audio", spans("B", audio2, false), 1), track("text", spans("U", {{0, S}}, true))});
        const Value before = doc;
        test::LogLines log;
        // Only the first text track is fitted: its subtitles, in start order, take the audio times
        // in turn and are left sorted by start, while both audio tracks and the second text track
        // stay as they were. In the second case five subtitles meet three audio clips, so the last
        // two keep 30 s and 40 s and the count is 3.
        ASSERT_TRUE(operations::fit_subs_to_audio(doc, log.func()));
        EXPECT_THAT(log.lines, ElementsAre(c.line));
        EXPECT_EQ(test::target_times(doc.array_at("tracks")[1]), c.expected);
        for (std::size_t t : {0u, 2u, 3u}) EXPECT_EQ(doc.array_at("tracks")[t], before.array_at("tracks")[t]);
    }
    // The first text track is empty while a later one has subtitles.
    Value first_empty = document(
        {track("audio", spans("A", audio1, false)), track("text", {}), track("text", spans("T", {{0, S}}, true))});
    Value no_audio = document({track("text", spans("T", {{0, S}}, true))});
    // Only the first text track is looked at, so an empty one there skips the project even though
    // the next track has a subtitle. A project with no audio is skipped the same way.
    for (Value* doc : {&first_empty, &no_audio}) {
        const Value was = *doc;
        test::LogLines log;
        try {
            operations::fit_subs_to_audio(*doc, log.func());
            ADD_FAILURE() << "no skip";
        } catch (const CannotDo& e) {
            EXPECT_EQ(e.line(), "   [LỖI] Không tìm thấy Audio hoặc Subtitle để đồng bộ.");
        }
        EXPECT_EQ(*doc, was);
    }
}

// Audio clips that play together (voice over a music bed) would lay
// subtitles over one another: they follow one another instead, each ending
// where the next begins; those that begin together share the time up to
// the next one, the shortest first.
TEST(AlignSubtitlesToAudio, SubtitlesNeverOverlap) {
    struct Case {
        const char* name;
        Times voice, music, subs;
        Times expected;  // the subtitles in start order afterwards
    };
    // In the first case the voice and the music both begin at 0. The shorter voice keeps 0 to 3 s,
    // the music takes 3 to 10 s up to the next start, and the voice at 10 s keeps its 4 s. In the
    // second case the two 4 s clips at 0 split 0 to 4 s into 2 s each, and the clip at 8 s keeps
    // its time.
    const Case cases[] = {
        {"music bed under the voice", {{0, 3 * S}, {10 * S, 4 * S}}, {{0, 20 * S}},
         {{0, S}, {S, S}, {2 * S, S}},
         {{0, 3 * S}, {3 * S, 7 * S}, {10 * S, 4 * S}}},
        {"two clips with the same times", {{0, 4 * S}, {8 * S, 2 * S}}, {{0, 4 * S}},
         {{0, S}, {S, S}, {2 * S, S}},
         {{0, 2 * S}, {2 * S, 2 * S}, {8 * S, 2 * S}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value doc = document({track("audio", spans("A", c.voice, false)), track("audio", spans("B", c.music, false), 1),
                              track("text", spans("T", c.subs, true))});
        doc.set("duration", 20 * S);
        // baseline_of records the problems the project already has, so only problems added by the
        // fitting fail the test.
        const Baseline before = baseline_of(doc);
        ASSERT_TRUE(operations::fit_subs_to_audio(doc, [](const std::string&) {}));
        Times got = test::target_times(doc.array_at("tracks")[2]);
        // Sorted so the comparison does not depend on the order in which the subtitles are left.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected);
        const auto added = new_problems(before, check_document(doc));
        EXPECT_TRUE(added.empty()) << added.front().line();
    }
}

TEST(FitVideoToSubtitles, VideosAndSubtitlesPackedTogether) {
    struct Case {
        const char* name;
        int videos, subs;
        Times video_times, sub_times;
        std::size_t fitted;
    };
    // Videos of 6 s (source 6 s), subtitles of 2 s, 3 s, 2 s, ... (1 + i % 2 + 1).
    const Case cases[] = {
        {"more subtitles",
         4,
         6,
         {{0, 2 * S}, {2 * S, 3 * S}, {5 * S, 2 * S}, {7 * S, 3 * S}},
         {{0, 2 * S}, {2 * S, 3 * S}, {5 * S, 2 * S}, {7 * S, 3 * S}, {10 * S, 2 * S}, {12 * S, 3 * S}},
         4},
        {"more videos",
         6,
         4,
         {{0, 2 * S}, {2 * S, 3 * S}, {5 * S, 2 * S}, {7 * S, 3 * S}, {10 * S, 6 * S}, {16 * S, 6 * S}},
         {{0, 2 * S}, {2 * S, 3 * S}, {5 * S, 2 * S}, {7 * S, 3 * S}},
         4},
    };
    for (const Case& c : cases) {
        Times video_times, sub_times;
        for (int i = c.videos - 1; i >= 0; --i) video_times.emplace_back(i * 6 * S, 6 * S);  // reversed in the list
        for (int i = 0; i < c.subs; ++i) sub_times.emplace_back(i * 10 * S, (2 + i % 2) * S);
        Value doc =
            document({track("video", spans("V", video_times, false)), track("text", spans("T", sub_times, true))});
        test::LogLines log;
        // Videos in start order are paired with subtitles in start order. Each fitted video takes
        // its subtitle's length at 6 s / 2 s = 3.00x or 6 s / 3 s = 2.00x, and both tracks are
        // packed from 0. The unpaired rest keep their lengths and follow: extra subtitles at 10 s
        // and 12 s, or extra 6 s videos at 10 s and 16 s.
        ASSERT_TRUE(operations::fit_video_to_subs(doc, log.func())) << c.name;
        EXPECT_EQ(test::target_times(doc.array_at("tracks")[0]), c.video_times) << c.name;
        EXPECT_EQ(test::target_times(doc.array_at("tracks")[1]), c.sub_times) << c.name;
        // One line per fitted pair plus the summary, which makes four pairs in either case.
        ASSERT_EQ(log.lines.size(), c.fitted + 1) << c.name;
        EXPECT_EQ(log.lines[0], "      + Video [1] ép tốc độ theo Sub [1] -> 3.00x");
        EXPECT_EQ(log.lines[1], "      + Video [2] ép tốc độ theo Sub [2] -> 2.00x");
        EXPECT_EQ(log.lines.back(), "   -> Đã ép Tốc Độ Video theo Sub cho 4 đoạn.");
        // The first video in start order is the one placed first.
        EXPECT_EQ(doc.array_at("tracks")[0].array_at("segments")[0].string_at("id"), "V" + std::to_string(c.videos));
        // One speed material is added per fitted video, since the project starts with none.
        EXPECT_EQ(doc.object_at("materials").array_at("speeds").size(), c.fitted);
    }
    Value no_video = document({track("video", {}), track("text", spans("T", {{0, S}}, true))});
    test::LogLines log;
    try {
        operations::fit_video_to_subs(no_video, log.func());
        ADD_FAILURE() << "no skip";
    } catch (const CannotDo& e) {
        EXPECT_EQ(e.line(), "   [LỖI] Không tìm thấy Subtitle hoặc Video để đồng bộ.");
        EXPECT_EQ(e.reason(), "không có phụ đề hoặc video để khớp");
    }
    // The skip reaches the caller only through the exception, and nothing is logged.
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace splicora
